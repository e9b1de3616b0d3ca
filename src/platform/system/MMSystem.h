// The system's multimedia interface as the music code uses it: the MIDI output device count
// and the messages and codes of the media control interface. Includes WinTypes.h.
#pragma once

#include "platform/system/WinTypes.h"

// The notice a media device posts to its window when a command given with notification ends:
// wParam is one of the MCI_NOTIFY_ codes, lParam the device id.
constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr UINT MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr UINT MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr UINT MCI_NOTIFY_ABORTED = 0x0004;
constexpr UINT MCI_NOTIFY_FAILURE = 0x0008;

// Error codes of the media control interface (0: none).
constexpr UINT MCIERR_BASE = 256;
constexpr UINT MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
constexpr UINT MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr UINT MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
constexpr UINT MCIERR_INVALID_FILE = MCIERR_BASE + 40;
constexpr UINT MCIERR_DEVICE_NOT_INSTALLED = MCIERR_BASE + 50;

// The number of MIDI output devices: 1 when the audio device opens and MIDI files can be
// synthesized (decoder and sound font present), else 0. A machine without sound has none.
UINT midiOutGetNumDevs();
