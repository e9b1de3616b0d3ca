// The window system's shared state, for the handle-and-message level's own files only.
// Includes WinUser.h and the standard library.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/system/WinUser.h"

struct TWindowRec {
    HWND Handle = 0;
    HWND Parent = 0; // own window, foreign window, or 0
    bool ForeignParent = false;
    NativeWindow Native = 0;
    WNDPROC Proc = nullptr;
    LONG_PTR UserData = 0;
    LONG ExStyle = 0;
    String Caption;
    TRect Bounds;
    NativeStyle Style = NativeStyle::Framed;
    bool Visible = false;
    bool Enabled = true;
    TFramebuffer Fb; // top-level windows only
    TRect Invalid;
    bool Erase = false;
    std::vector<HWND> Children; // bottom to top

    bool TopLevel() const { return Parent == 0 || ForeignParent; }
};

struct TTimerRec {
    HWND Window = 0;
    UINT_PTR ID = 0;
    uint64_t IntervalMs = 0;
    uint64_t DeadlineMs = 0;
    bool Due = false;
};

struct TWindowSystem {
    std::map<HWND, TWindowRec> Windows;
    std::vector<HWND> TopLevels; // creation order
    HWND NextHandle = 0x100;
    HWND Foreground = 0;

    std::mutex PostLock;
    std::deque<MSG> Posted;
    bool QuitPending = false;

    uint32_t Shift = 0;
    WPARAM Buttons = 0;

    std::vector<TTimerRec> Timers;
    std::map<String, UINT> Registered;
    int CursorCount = 0;
    bool CursorShapeShown = true;
    bool SaverRunning = false;
};

TWindowSystem& WS();
TWindowRec* FindRec(HWND hWnd);
uint64_t NowMs();
void ApplyCursor();
void ClearInputQueue();
bool OnMainThread();
