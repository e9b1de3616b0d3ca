// One-shot multimedia timers: the callback runs on the layer's timer thread once the layer's
// clock reaches the deadline. Includes WinTypes.h.
#pragma once

#include "platform/system/WinTypes.h"

using DWORD_PTR = uintptr_t;
using LPTIMECALLBACK = void (*)(UINT TimerID, UINT Msg, DWORD_PTR User, DWORD_PTR Dw1,
                                DWORD_PTR Dw2);

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIMERR_NOERROR = 0;
constexpr UINT MMSYSERR_INVALPARAM = 11;

// Arms a one-shot timer Delay milliseconds from now (Resolution is accepted and not needed);
// answers its id, never 0, or 0 when refused: no callback, or a periodic timer, which the
// layer does not offer. The callback gets the id and User.
UINT timeSetEvent(UINT Delay, UINT Resolution, LPTIMECALLBACK Callback, DWORD_PTR User, UINT Event);
// Cancels a timer that has not fired. When its callback is running on the timer thread, waits
// until it has returned (unless called from that callback). MMSYSERR_INVALPARAM for an id
// that is neither pending nor running.
UINT timeKillEvent(UINT TimerID);
