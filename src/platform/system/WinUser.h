// The handle-and-message level: the table of the process's windows with their replaceable
// window procedures, the message queue and its loop primitives, window timers, invalid
// regions and painting, and the user-interface calls of the system (foreground, enabling,
// styles, parenting, cursor count, saver-running mark). Main thread only, except
// PostMessage. Includes WinTypes.h, Framebuffer.h and Backend.h.
#pragma once

#include <vector>

#include "platform/backend/Backend.h"
#include "platform/system/Framebuffer.h"
#include "platform/system/Gdi.h"
#include "platform/system/WinTypes.h"

constexpr int GWLP_USERDATA = -21;

// How the layer makes a window (the forms and the layer's own boxes call this).
struct TWindowParams {
    HWND Parent = 0; // 0: a top-level window; else a child drawn into its top-level parent
    TRect Bounds;    // screen coordinates for top-level windows, else parent client
    String Caption;
    WNDPROC WndProc = nullptr;
    LONG_PTR UserData = 0;
    NativeStyle Style = NativeStyle::Framed; // top-level windows only
};

HWND CreateLayerWindow(const TWindowParams& Params);
BOOL DestroyWindow(HWND hWnd);
// Own windows alive, and foreign windows of the display that exist.
BOOL IsWindow(HWND hWnd);
bool IsOwnWindow(HWND hWnd);
// Native look of a top-level window; a window already on the display is made anew.
void SetWindowNativeStyle(HWND hWnd, NativeStyle Style);
// Bounds as given at creation (screen for top-level, parent client for children).
void SetWindowBounds(HWND hWnd, const TRect& Bounds);
TRect GetWindowBounds(HWND hWnd);
void SetWindowCaption(HWND hWnd, const String& Caption);
String GetWindowCaption(HWND hWnd);
HWND GetParent(HWND hWnd);
// The process's top-level windows, in creation order.
const std::vector<HWND>& LayerTopLevelWindows();
// The top-level window that holds hWnd (hWnd itself for a top-level window).
HWND GetTopLevel(HWND hWnd);
// hWnd's client origin in its top-level window's client coordinates.
TPoint TopLevelOffset(HWND hWnd);
bool IsWindowVisibleFlag(HWND hWnd);
// The framebuffer of a top-level window (nullptr for children and unknown handles).
TFramebuffer* WindowFramebuffer(HWND hWnd);

// Window procedures.
LONG_PTR GetWindowLongPtr(HWND hWnd, int Index);
LONG_PTR SetWindowLongPtr(HWND hWnd, int Index, LONG_PTR NewLong);
LONG GetWindowLong(HWND hWnd, int Index);
LONG SetWindowLong(HWND hWnd, int Index, LONG NewLong);
LRESULT CallWindowProc(WNDPROC Proc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Messages. SendMessage calls the window procedure at once; PostMessage queues (any thread);
// HWND_BROADCAST posts to every top-level window of the process.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Stable numbers from 0xC000 per name (exact match); 0 for an empty name.
UINT RegisterWindowMessage(const String& Name);
void PostQuitMessage(int ExitCode);

// The loop's primitives. TakeMessage hands out one message, in this order: posted messages
// (first in, first out), the quit request, input (consecutive mouse moves of one window merge),
// paint (a visible top-level window with an invalid area), timers (one due flag per timer).
// It answers false when nothing is pending.
bool TakeMessage(MSG& Msg);
LRESULT DispatchMessage(const MSG& Msg);
// Blocks until input arrives, a message is posted or the next timer deadline passes.
void WaitMessage();
// Shows what was drawn since the last call in every top-level window.
void PresentChanges();

// Window timers: the first WM_TIMER comes one full interval after the call; a timer whose
// deadline passed again before its message was taken still has one message pending.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR IDEvent, UINT Elapse);
BOOL KillTimer(HWND hWnd, UINT_PTR IDEvent);
// False when the layer has no room for another timer (out of resources).
inline constexpr int MaxTimers = 256;

// Painting: the invalid area is kept as one rectangle per top-level window.
BOOL InvalidateRect(HWND hWnd, const TRect* Rect, BOOL Erase);
BOOL ValidateRect(HWND hWnd, const TRect* Rect);
// Takes the invalid area of a top-level window (empty when none) and validates it.
TRect TakeInvalidArea(HWND hWnd, bool& Erase);
BOOL GetClientRect(HWND hWnd, TRect& Rect);
// A context over the window's client area (0: the screen's context, which draws nothing);
// give it back with ReleaseDC.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC DC);

// The system's user interface.
HWND FindWindow(const char16_t* ClassName, const char16_t* WindowName);
BOOL ShowWindow(HWND hWnd, int CmdShow);
BOOL EnableWindow(HWND hWnd, BOOL Enable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
int ShowCursor(BOOL Show);
int CursorShowCount();
BOOL SystemParametersInfo(UINT Action, UINT Param, void* PvParam, UINT WinIni);
bool ScreenSaverRunningFlag();
// The cursor shape over the window under the mouse: false hides it (cursor "none").
void SetCursorShown(bool Shown);
// Shift bits (bit 0 shift, 1 control, 2 alt) and MK_* button bits of the input last taken.
uint32_t InputShiftState();
WPARAM InputButtonState();

// Mouse capture: while set, every mouse message of the capturing window's top-level window
// goes to it, in its client coordinates, wherever the mouse is.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

// The mouse position on the screen.
BOOL GetCursorPos(TPoint& Point);

// Message boxes: a modal box of the layer. It pumps messages (timers and paints of the other
// windows go on, no idle event), and the process's other windows take no input meanwhile.
// A quit request ends it and is posted again for the loop outside.
struct TBoxButton {
    String Label; // "&" marks the key that chooses it
    int Result = 0;
};
// EscapeResult: the answer to Escape and the frame's close button; -1: they do nothing.
int LayerModalBox(const String& Caption, const String& Text, const TBoxButton* Buttons, int Count,
                  int DefaultIndex, int EscapeResult);
// Type: MB_OK and the other button sets, MB_DEFBUTTON2 and 3; icons are not drawn.
int MessageBox(HWND hWnd, const String& Text, const String& Caption, UINT Type);

// Frees every window, timer, queued message and registered name: a test starts afresh.
void ResetWindowSystem();
