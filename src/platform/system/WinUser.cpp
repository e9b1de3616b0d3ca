// The window table and the system's user-interface calls: creation and destruction, window
// procedures and longs, visibility, enabling, activation, parenting, the cursor show count
// and the saver-running mark. Includes the window system's internal header.
#include <algorithm>
#include <thread>

#include "platform/system/Gdi.h"
#include "platform/system/WinInternal.h"

namespace {

// Keeps a table of window records keyed by handle and carries out the user-interface calls on it.
// CreateLayerWindow only fills a record; a native window is made later, when a top-level window is
// shown. Children have no native window and are drawn into the framebuffer of their top-level
// parent, so changes to them become invalid areas there. State sits in the one TWindowSystem that
// WS() returns, and handlers run in the middle of several calls here and may change it. The thread
// id is taken during static initialization, which normally runs on the main thread.
const std::thread::id MainThreadId = std::this_thread::get_id();

// Makes the native window from the record, so it can be called again at any time: an existing
// native window or a child is left alone, and a failed creation leaves Native at 0.
void CreateNative(TWindowRec& r) {
    if (r.Native != 0 || !r.TopLevel())
        return;
    NativeWindowSpec spec;
    spec.Style = r.Style;
    spec.Bounds = r.Bounds;
    spec.Caption = r.Caption;
    r.Native = Backend().CreateWindow(spec);
    if (r.Native == 0)
        return;
    if (r.ForeignParent)
        Backend().Reparent(r.Native, r.Parent, r.Fb.Width, r.Fb.Height);
    // A new native window shows nothing yet while the framebuffer may hold an earlier picture, so
    // the whole area is marked for presenting.
    r.Fb.MarkChanged(TRect{0, 0, r.Fb.Width, r.Fb.Height});
}

// Moves the foreground mark and tells the windows concerned. From no window to an own one:
// WM_ACTIVATEAPP with TRUE to the top-level windows, then WM_QUERYNEWPALETTE and WM_ACTIVATE to
// the new one. Between two own windows WM_ACTIVATEAPP is left out, since the process stays active.
void ActivateWindow(HWND hWnd) {
    TWindowSystem& ws = WS();
    const HWND old = ws.Foreground;
    if (old == hWnd)
        return;
    const bool wasOurs = IsOwnWindow(old), nowOurs = IsOwnWindow(hWnd);
    // Set before any message goes out, so a handler that asks for the foreground window gets the
    // new one, and asking for the same window again returns at once.
    ws.Foreground = hWnd;
    if (wasOurs)
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(hWnd));
    if (wasOurs != nowOurs) {
        // A copy, because a handler may create or destroy windows and so change the list during
        // the loop.
        std::vector<HWND> tops = ws.TopLevels;
        for (HWND t : tops)
            SendMessage(t, WM_ACTIVATEAPP, nowOurs ? TRUE : FALSE, 0);
    }
    // The window about to take the focus may realize its palette first.
    if (nowOurs && ws.Foreground == hWnd)
        SendMessage(hWnd, WM_QUERYNEWPALETTE, 0, 0);
    // Checked again after each message: if a handler moved the foreground elsewhere, this window
    // must not be told that it is active.
    if (nowOurs && ws.Foreground == hWnd)
        SendMessage(hWnd, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(old));
}

} // namespace

// Built on first use, so it is ready whichever caller comes first.
TWindowSystem& WS() {
    static TWindowSystem ws;
    return ws;
}

bool OnMainThread() {
    return std::this_thread::get_id() == MainThreadId;
}

// The pointer is good only while the record stays in the table. After sending a message, look the
// handle up again, as DestroyWindow does.
TWindowRec* FindRec(HWND hWnd) {
    auto& w = WS().Windows;
    auto it = w.find(hWnd);
    return it == w.end() ? nullptr : &it->second;
}

bool IsOwnWindow(HWND hWnd) {
    return hWnd != 0 && FindRec(hWnd) != nullptr;
}

// Adds a record and links it to its parent or to the top-level list. It sends no message and makes
// no native window. An unknown parent, foreign ones included, gives 0 before anything is stored;
// SetParent is the way into a foreign window.
HWND CreateLayerWindow(const TWindowParams& Params) {
    TWindowSystem& ws = WS();
    static bool hooked = false;
    if (!hooked) {
        // A realization that changed the system palette is announced to every window.
        SetPaletteChangedHook([](HWND Owner) {
            SendMessage(HWND_BROADCAST, WM_PALETTECHANGED, static_cast<WPARAM>(Owner), 0);
        });
        hooked = true;
    }
    TWindowRec* parent = Params.Parent != 0 ? FindRec(Params.Parent) : nullptr;
    if (Params.Parent != 0 && parent == nullptr)
        return 0;
    // Handles rise by 4 and are not given out again, even after ResetWindowSystem, so an old
    // handle does not come to mean a newer window.
    const HWND h = ws.NextHandle;
    ws.NextHandle += 4;
    TWindowRec& r = ws.Windows[h];
    r.Handle = h;
    r.Parent = Params.Parent;
    r.Proc = Params.WndProc;
    r.UserData = Params.UserData;
    r.Caption = Params.Caption;
    r.Bounds = Params.Bounds;
    r.Style = Params.Style;
    if (parent != nullptr)
        parent->Children.push_back(h);
    else {
        ws.TopLevels.push_back(h);
        // Reversed bounds are clamped to zero: Left 100 and Right 40 give width 0, not -60.
        r.Fb.Resize(std::max(0, Params.Bounds.Right - Params.Bounds.Left),
                    std::max(0, Params.Bounds.Bottom - Params.Bounds.Top));
    }
    return h;
}

// Destroys the children first, then sends WM_DESTROY while the record still exists, then unlinks
// the window everywhere. FALSE means the handle was unknown.
BOOL DestroyWindow(HWND hWnd) {
    TWindowSystem& ws = WS();
    TWindowRec* r = FindRec(hWnd);
    if (r == nullptr)
        return FALSE;
    // Each child takes itself out of this list when it goes, which is what moves the loop on. The
    // record is looked up again because a child's handler may have destroyed this window too.
    while (!r->Children.empty()) {
        DestroyWindow(r->Children.back());
        r = FindRec(hWnd);
        if (r == nullptr)
            return TRUE;
    }
    SendMessage(hWnd, WM_DESTROY, 0, 0);
    r = FindRec(hWnd);
    if (r == nullptr)
        return TRUE;
    // Must come before the record is erased: the parent needs the old bounds to repaint the area
    // the child covered.
    if (r->Visible && !r->TopLevel())
        InvalidateRect(r->Parent, &r->Bounds, TRUE);
    std::erase_if(ws.Timers, [hWnd](const TTimerRec& t) { return t.Window == hWnd; });
    if (TWindowRec* p = (!r->TopLevel() ? FindRec(r->Parent) : nullptr))
        std::erase(p->Children, hWnd);
    std::erase(ws.TopLevels, hWnd);
    if (r->Native != 0)
        Backend().DestroyWindow(r->Native);
    // The mark is simply cleared; no activation messages are sent on this path.
    if (ws.Foreground == hWnd)
        ws.Foreground = 0;
    // Comes last, since r points into the table and is invalid from here on.
    ws.Windows.erase(hWnd);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    if (hWnd == 0)
        return FALSE;
    if (IsOwnWindow(hWnd))
        return TRUE;
    // The size itself is not used; a handle that the backend can measure counts as an existing
    // foreign window.
    int32_t w = 0, h = 0;
    return Backend().ForeignClientSize(hWnd, w, h) ? TRUE : FALSE;
}

void SetWindowNativeStyle(HWND hWnd, NativeStyle Style) {
    TWindowRec* r = FindRec(hWnd);
    if (r == nullptr || r->Style == Style)
        return;
    r->Style = Style;
    // The style is passed only when a native window is created, so the old one is replaced.
    // Handle, framebuffer and visibility live in the record and carry over.
    if (r->Native != 0) {
        Backend().DestroyWindow(r->Native);
        r->Native = 0;
        CreateNative(*r);
        if (r->Visible && r->Native != 0)
            Backend().ShowWindow(r->Native, true);
    }
}

// A top-level window resizes its framebuffer and is invalidated whole. Inside a foreign parent the
// native window is not moved, though the record and framebuffer still change.
void SetWindowBounds(HWND hWnd, const TRect& Bounds) {
    TWindowRec* r = FindRec(hWnd);
    if (r == nullptr || r->Bounds == Bounds)
        return;
    const TRect old = r->Bounds;
    r->Bounds = Bounds;
    if (r->TopLevel()) {
        r->Fb.Resize(std::max(0, Bounds.Right - Bounds.Left),
                     std::max(0, Bounds.Bottom - Bounds.Top));
        if (r->Native != 0 && !r->ForeignParent)
            Backend().SetBounds(r->Native, Bounds);
        InvalidateRect(hWnd, nullptr, TRUE);
    } else if (r->Visible) {
        // Both places need painting in the parent: the area left behind and the area now covered.
        InvalidateRect(r->Parent, &old, TRUE);
        InvalidateRect(r->Parent, &Bounds, TRUE);
    }
}

TRect GetWindowBounds(HWND hWnd) {
    const TWindowRec* r = FindRec(hWnd);
    return r != nullptr ? r->Bounds : TRect{};
}

void SetWindowCaption(HWND hWnd, const String& Caption) {
    TWindowRec* r = FindRec(hWnd);
    if (r == nullptr)
        return;
    // Kept in the record as well, because CreateNative reads it whenever the native window is made
    // anew.
    r->Caption = Caption;
    if (r->Native != 0)
        Backend().SetCaption(r->Native, Caption);
}

String GetWindowCaption(HWND hWnd) {
    const TWindowRec* r = FindRec(hWnd);
    return r != nullptr ? r->Caption : String();
}

HWND GetParent(HWND hWnd) {
    const TWindowRec* r = FindRec(hWnd);
    return r != nullptr ? r->Parent : 0;
}

const std::vector<HWND>& LayerTopLevelWindows() {
    return WS().TopLevels;
}

HWND GetTopLevel(HWND hWnd) {
    const TWindowRec* r = FindRec(hWnd);
    while (r != nullptr && !r->TopLevel())
        r = FindRec(r->Parent);
    return r != nullptr ? r->Handle : 0;
}

// Adds up the bounds from hWnd upwards and stops before the top-level window, whose bounds are
// screen coordinates. A child at (10, 5) in a panel at (20, 30) gives (30, 35); an unknown handle
// gives (0, 0).
TPoint TopLevelOffset(HWND hWnd) {
    TPoint p;
    const TWindowRec* r = FindRec(hWnd);
    while (r != nullptr && !r->TopLevel()) {
        p.X += r->Bounds.Left;
        p.Y += r->Bounds.Top;
        r = FindRec(r->Parent);
    }
    return p;
}

bool IsWindowVisibleFlag(HWND hWnd) {
    const TWindowRec* r = FindRec(hWnd);
    return r != nullptr && r->Visible;
}

TFramebuffer* WindowFramebuffer(HWND hWnd) {
    TWindowRec* r = FindRec(hWnd);
    return r != nullptr && r->TopLevel() ? &r->Fb : nullptr;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int Index) {
    const TWindowRec* r = FindRec(hWnd);
    if (r == nullptr)
        return 0;
    switch (Index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(r->Proc);
    case GWLP_USERDATA:
        return r->UserData;
    case GWL_EXSTYLE:
        return r->ExStyle;
    default:
        return 0;
    }
}

// Returns the previous value, so code that replaces a window procedure can keep the old one and
// pass messages on through CallWindowProc. 0 also stands for an unknown window or index.
LONG_PTR SetWindowLongPtr(HWND hWnd, int Index, LONG_PTR NewLong) {
    TWindowRec* r = FindRec(hWnd);
    if (r == nullptr)
        return 0;
    LONG_PTR old = 0;
    switch (Index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(r->Proc);
        r->Proc = reinterpret_cast<WNDPROC>(NewLong);
        break;
    case GWLP_USERDATA:
        old = r->UserData;
        r->UserData = NewLong;
        break;
    case GWL_EXSTYLE:
        old = r->ExStyle;
        r->ExStyle = static_cast<LONG>(NewLong);
        break;
    default:
        break;
    }
    return old;
}

// Only the extended style fits a 32-bit LONG on every platform; procedures and user data are
// pointer-sized and get 0 here.
LONG GetWindowLong(HWND hWnd, int Index) {
    return Index == GWL_EXSTYLE ? static_cast<LONG>(GetWindowLongPtr(hWnd, Index)) : 0;
}

LONG SetWindowLong(HWND hWnd, int Index, LONG NewLong) {
    return Index == GWL_EXSTYLE ? static_cast<LONG>(SetWindowLongPtr(hWnd, Index, NewLong)) : 0;
}

LRESULT CallWindowProc(WNDPROC Proc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return Proc != nullptr ? Proc(hWnd, Msg, wParam, lParam)
                           : DefWindowProc(hWnd, Msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (Msg) {
    case WM_PAINT:
        // Without this a window that ignores WM_PAINT would keep its invalid area, and TakeMessage
        // would hand out the paint again and again.
        ValidateRect(hWnd, nullptr);
        return 0;
    case WM_SYSCOMMAND:
        // Sent as a message rather than destroying directly, so the window's own procedure can
        // answer WM_CLOSE first. Only if that reaches the default is the window destroyed.
        if (wParam == SC_CLOSE)
            SendMessage(hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    default:
        return 0;
    }
}

// Own top-level windows are tried first, in creation order, with an exact caption match; only then
// is the display searched.
HWND FindWindow(const char16_t* ClassName, const char16_t* WindowName) {
    (void)ClassName;
    if (WindowName == nullptr)
        return 0;
    const String name(WindowName);
    for (HWND h : WS().TopLevels)
        if (FindRec(h)->Caption == name)
            return h;
    return Backend().FindForeignWindow(name);
}

BOOL ShowWindow(HWND hWnd, int CmdShow) {
    TWindowRec* r = FindRec(hWnd);
    if (r == nullptr)
        return FALSE;
    const bool was = r->Visible, show = CmdShow != SW_HIDE;
    if (was == show)
        return was ? TRUE : FALSE;
    r->Visible = show;
    if (!r->TopLevel()) {
        InvalidateRect(r->Parent, &r->Bounds, TRUE);
        return was ? TRUE : FALSE;
    }
    if (r->Style == NativeStyle::Hidden)
        return was ? TRUE : FALSE;
    if (show) {
        CreateNative(*r);
        if (r->Native != 0)
            Backend().ShowWindow(r->Native, true);
        InvalidateRect(hWnd, nullptr, TRUE);
        // A hint shows without taking the activation from the window under it.
        if (r->Enabled && !r->ForeignParent && CmdShow != SW_SHOWMINIMIZED &&
            r->Style != NativeStyle::Tooltip)
            ActivateWindow(hWnd);
    } else {
        if (r->Native != 0)
            Backend().ShowWindow(r->Native, false);
        if (WS().Foreground == hWnd)
            ActivateWindow(0);
    }
    return was ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL Enable) {
    TWindowRec* r = FindRec(hWnd);
    if (r == nullptr) {
        // Foreign windows: the answer (was it disabled?) is not known; say it was not.
        Backend().EnableForeignWindow(hWnd, Enable != FALSE);
        return FALSE;
    }
    // The result is the state before the call: disabling an enabled window returns FALSE.
    const bool wasDisabled = !r->Enabled;
    r->Enabled = Enable != FALSE;
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
    const TWindowRec* r = FindRec(hWnd);
    return r != nullptr && r->Enabled ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND hWnd) {
    if (IsOwnWindow(hWnd)) {
        // Only top-level windows become foreground, so a child passes the request up to the window
        // that holds it.
        ActivateWindow(GetTopLevel(hWnd));
        return TRUE;
    }
    if (hWnd == 0 || !Backend().RaiseForeignWindow(hWnd))
        return FALSE;
    // Recorded only after the raise succeeded. If an own window was in front, it is told that it
    // is inactive and the top-level windows get WM_ACTIVATEAPP with FALSE.
    ActivateWindow(hWnd);
    return TRUE;
}

HWND GetForegroundWindow() {
    return WS().Foreground;
}

// Handles two moves: a top-level window into a foreign window, and back out again. The result is
// the former parent, which is 0 for an ordinary top-level window, so 0 does not by itself mean
// refusal.
HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
    TWindowRec* r = FindRec(hWndChild);
    if (r == nullptr || hWndNewParent == hWndChild)
        return 0;
    const HWND old = r->Parent;
    if (hWndNewParent != 0 && !IsOwnWindow(hWndNewParent)) {
        int32_t w = 0, h = 0;
        if (!r->TopLevel() || !Backend().ForeignClientSize(hWndNewParent, w, h))
            return 0;
        r->Parent = hWndNewParent;
        r->ForeignParent = true;
        r->Style = NativeStyle::Borderless;
        if (r->Native != 0) {
            Backend().DestroyWindow(r->Native);
            r->Native = 0;
        }
        // Bounds now count from the host's corner: (300, 200, 940, 680) becomes (0, 0, 640, 480).
        const TRect size{0, 0, r->Bounds.Right - r->Bounds.Left, r->Bounds.Bottom - r->Bounds.Top};
        r->Bounds = size;
        r->Fb.Resize(size.Right, size.Bottom);
        CreateNative(*r);
        if (r->Visible && r->Native != 0)
            Backend().ShowWindow(r->Native, true);
        return old;
    }
    // The window keeps its borderless style and its bounds at the origin. If it is hidden, the
    // next ShowWindow makes the native window.
    if (hWndNewParent == 0 && r->ForeignParent) {
        r->Parent = 0;
        r->ForeignParent = false;
        if (r->Native != 0) {
            Backend().DestroyWindow(r->Native);
            r->Native = 0;
        }
        if (r->Visible)
            CreateNative(*r), Backend().ShowWindow(r->Native, true);
        return old;
    }
    // Moving a window between own parents is not needed by the program.
    return 0;
}

// A counter, not a switch: from 0, two hiding calls give -2, and two showing calls are needed
// before the cursor can appear again.
int ShowCursor(BOOL Show) {
    TWindowSystem& ws = WS();
    ws.CursorCount += Show ? 1 : -1;
    ApplyCursor();
    return ws.CursorCount;
}

int CursorShowCount() {
    return WS().CursorCount;
}

void SetCursorShown(bool Shown) {
    if (WS().CursorShapeShown == Shown)
        return;
    WS().CursorShapeShown = Shown;
    ApplyCursor();
}

void ApplyCursor() {
    const TWindowSystem& ws = WS();
    // Both conditions must hold, so neither the counter nor the shape can show a cursor that the
    // other hides.
    Backend().SetCursorVisible(ws.CursorCount >= 0 && ws.CursorShapeShown);
}

BOOL SystemParametersInfo(UINT Action, UINT Param, void* PvParam, UINT WinIni) {
    (void)WinIni;
    if (Action != SPI_SETSCREENSAVERRUNNING)
        return FALSE;
    // The old mark is handed out before the new one overwrites it.
    if (PvParam != nullptr)
        *static_cast<BOOL*>(PvParam) = WS().SaverRunning ? TRUE : FALSE;
    WS().SaverRunning = Param != 0;
    return TRUE;
}

bool ScreenSaverRunningFlag() {
    return WS().SaverRunning;
}

BOOL GetCursorPos(TPoint& Point) {
    Point = Backend().MousePosition();
    return TRUE;
}

uint32_t InputShiftState() {
    return WS().Shift;
}
WPARAM InputButtonState() {
    return WS().Buttons;
}

// Windows go first, because their WM_DESTROY handlers may still post messages or set timers; the
// clearing below then removes those too.
void ResetWindowSystem() {
    TWindowSystem& ws = WS();
    while (!ws.TopLevels.empty()) {
        const HWND h = ws.TopLevels.back();
        DestroyWindow(h);
        // DestroyWindow normally does this itself; repeating it makes sure the loop ends even if
        // the handle had no record.
        std::erase(ws.TopLevels, h);
    }
    ws.Windows.clear();
    ws.Foreground = 0;
    {
        // PostMessage may run on another thread, so the queue and the quit mark are cleared under
        // its lock.
        std::lock_guard<std::mutex> lock(ws.PostLock);
        ws.Posted.clear();
        ws.QuitPending = false;
    }
    ClearInputQueue();
    ws.Shift = 0;
    ws.Buttons = 0;
    ws.Timers.clear();
    ws.Registered.clear();
    ws.CursorCount = 0;
    ws.CursorShapeShown = true;
    ws.SaverRunning = false;
}
