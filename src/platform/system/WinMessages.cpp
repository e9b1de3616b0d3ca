// The message queue and the loop's primitives: posted messages, backend input turned into
// messages, invalid areas and WM_PAINT, window timers and WM_TIMER, sending and registering.
// Includes the window system's internal header.
#include <algorithm>
#include <limits>

#include "platform/system/WinInternal.h"

namespace {

// TakeMessage hands out one message per call from sources in a fixed order: posted messages, quit,
// backend input, painting, timers. Translate turns backend events into entries of the input queue,
// while paint and timer messages are never queued but made on demand from the windows' invalid
// areas and the timers' due flags. WaitMessage looks at the same sources and sleeps in the backend
// until an event or the nearest timer deadline. Posted messages and the quit state are guarded by
// PostLock because PostMessage may run on other threads; the rest is used without a lock and
// belongs to the main thread.
struct TInputMsg {
    MSG Msg;
    uint32_t Shift = 0;
};
std::deque<TInputMsg>& InputQueue() {
    static std::deque<TInputMsg> q;
    return q;
}

HWND TopForNative(NativeWindow N) {
    for (HWND h : WS().TopLevels) {
        const TWindowRec* r = FindRec(h);
        // An event without a window must not match a record whose native window is 0.
        if (r->Native == N && N != 0)
            return h;
    }
    return 0;
}

// The deepest visible child of hWnd under (X, Y) (hWnd's client coordinates), which become
// that child's client coordinates.
HWND ChildAt(HWND hWnd, int32_t& X, int32_t& Y) {
    const TWindowRec* r = FindRec(hWnd);
    // Children are stored bottom to top, so walking backwards finds the uppermost one first.
    for (auto it = r->Children.rbegin(); it != r->Children.rend(); ++it) {
        const TWindowRec* c = FindRec(*it);
        const TRect& b = c->Bounds;
        if (c->Visible && X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) {
            // A point (50, 40) over a child at (30, 30) becomes (20, 10) before the search goes on
            // inside that child. Disabled children are found too; Translate then drops the event
            // rather than passing it to what lies behind.
            X -= b.Left;
            Y -= b.Top;
            return ChildAt(*it, X, Y);
        }
    }
    return hWnd;
}

HWND CaptureWindow = 0;

// The window a mouse event at (X, Y) of top-level window Top goes to: the capturing window
// when it lies in Top, else the child under the point; X and Y become its client coordinates.
HWND MouseTarget(HWND Top, int32_t& X, int32_t& Y) {
    // A captured window may have been destroyed since; its handle is forgotten here and in
    // GetCapture, when next looked at.
    if (CaptureWindow != 0 && !IsOwnWindow(CaptureWindow))
        CaptureWindow = 0;
    if (CaptureWindow != 0 && GetTopLevel(CaptureWindow) == Top) {
        // The result may be negative or beyond the window's size, since a capturing window also
        // gets events from outside its area.
        const TPoint o = TopLevelOffset(CaptureWindow);
        X -= o.X;
        Y -= o.Y;
        return CaptureWindow;
    }
    return ChildAt(Top, X, Y);
}

// A window takes input only if it and each ancestor up to its top level are enabled. The walk ends
// there, so a foreign parent is never looked up.
bool EnabledChain(HWND hWnd) {
    for (const TWindowRec* r = FindRec(hWnd); r != nullptr;
         r = r->TopLevel() ? nullptr : FindRec(r->Parent))
        if (!r->Enabled)
            return false;
    return true;
}

// Button state comes from the presses and releases Translate has recorded, not from the event;
// Shift and Ctrl come from the event.
WPARAM KeyBits(uint32_t Shift) {
    WPARAM k = WS().Buttons;
    if (Shift & 1)
        k |= MK_SHIFT;
    if (Shift & 2)
        k |= MK_CONTROL;
    return k;
}

void QueueInput(HWND hWnd, UINT Message, WPARAM W, LPARAM L, uint32_t Shift) {
    InputQueue().push_back(TInputMsg{MSG{hWnd, Message, W, L}, Shift});
}

// A key let go after the window it went down in has gone (a hint that the key closed, before
// or after the release was queued) is let go in the window that has the keyboard now, if that
// takes keys: buttons act on the release. 0: nowhere.
HWND KeyUpWindow(HWND Pressed) {
    if (IsOwnWindow(Pressed))
        return Pressed;
    const HWND active = WS().Foreground;
    return IsOwnWindow(active) && EnabledChain(active) ? active : 0;
}

void Translate(const BackendEvent& E) {
    const HWND top = TopForNative(E.Window);
    // A release in a window that has gone is queued all the same: its taking finds its window.
    if (top == 0 && E.Kind != EventKind::KeyUp)
        return;
    // The key cases do not use rec, so a release without a window can pass through them.
    TWindowRec* rec = FindRec(top);
    switch (E.Kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp:
        if (top == 0 || EnabledChain(top))
            QueueInput(top, E.Kind == EventKind::KeyDown ? WM_KEYDOWN : WM_KEYUP,
                       static_cast<WPARAM>(E.Key),
                       ((E.Shift & 4) ? KF_ALTDOWN_BIT : 0) |
                           (E.Kind == EventKind::KeyDown && E.Repeat ? KF_REPEAT_BIT : 0),
                       E.Shift);
        break;
    case EventKind::Char:
        if (EnabledChain(top))
            QueueInput(top, WM_CHAR, static_cast<WPARAM>(E.Key), 0, E.Shift);
        break;
    case EventKind::MouseMove:
    case EventKind::MouseDown:
    case EventKind::MouseUp: {
        int32_t x = E.X, y = E.Y;
        // MouseTarget also rewrites x and y to the target's client coordinates, which the message
        // then carries.
        const HWND target = MouseTarget(top, x, y);
        UINT msg = WM_MOUSEMOVE;
        if (E.Kind != EventKind::MouseMove) {
            static constexpr UINT downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
            static constexpr UINT ups[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
            static constexpr WPARAM bits[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
            // Button numbers above 2 count as the middle button, keeping the table index in range.
            const int b = std::clamp(E.Button, 0, 2);
            msg = E.Kind == EventKind::MouseDown ? downs[b] : ups[b];
            // The state changes before KeyBits reads it, so a press message includes its own
            // button and a release does not. It changes even if the target is disabled, or a
            // button could seem held after its release.
            if (E.Kind == EventKind::MouseDown)
                WS().Buttons |= bits[b];
            else
                WS().Buttons &= ~bits[b];
        }
        if (EnabledChain(target))
            QueueInput(target, msg, KeyBits(E.Shift), MakeLParam(x, y), E.Shift);
        break;
    }
    case EventKind::MouseWheel: {
        // The delta goes in the high word. The cast to 16 bits keeps a negative delta's sign from
        // spreading upwards: -120 becomes 0xFF88 there.
        const WPARAM w =
            (static_cast<WPARAM>(static_cast<uint16_t>(E.WheelDelta)) << 16) | KeyBits(E.Shift);
        // Unlike the other mouse messages, the wheel goes to the top-level window with screen
        // coordinates: x 20 in a window at 100 gives 120.
        const TPoint p{rec->Bounds.Left + E.X, rec->Bounds.Top + E.Y};
        if (EnabledChain(top))
            QueueInput(top, WM_MOUSEWHEEL, w, MakeLParam(p.X, p.Y), E.Shift);
        break;
    }
    // Activation is queued for disabled windows as well, unlike keys and mouse.
    case EventKind::Activate:
        QueueInput(top, WM_ACTIVATE, WA_ACTIVE, 0, E.Shift);
        break;
    case EventKind::Deactivate:
        QueueInput(top, WM_ACTIVATE, WA_INACTIVE, 0, E.Shift);
        break;
    case EventKind::Expose:
        // The framebuffer still holds the picture: it only has to be sent again.
        rec->Fb.MarkChanged(TRect{E.X, E.Y, E.X + E.W, E.Y + E.H});
        break;
    case EventKind::CloseRequest:
        QueueInput(top, WM_SYSCOMMAND, SC_CLOSE, 0, E.Shift);
        break;
    // Wake has done its work by ending the backend's wait; it carries no message.
    case EventKind::None:
    case EventKind::Wake:
        break;
    }
}

} // namespace

HWND SetCapture(HWND hWnd) {
    const HWND old = CaptureWindow;
    // Zero or a handle that is not an own window ends the capture.
    CaptureWindow = IsOwnWindow(hWnd) ? hWnd : 0;
    return old;
}

BOOL ReleaseCapture() {
    CaptureWindow = 0;
    return TRUE;
}

HWND GetCapture() {
    if (CaptureWindow != 0 && !IsOwnWindow(CaptureWindow))
        CaptureWindow = 0;
    return CaptureWindow;
}

namespace {

void PumpBackend() {
    BackendEvent e;
    // A timeout of 0 takes what is there without waiting.
    while (Backend().WaitEvent(e, 0))
        Translate(e);
}

bool PostedPending() {
    TWindowSystem& ws = WS();
    std::lock_guard<std::mutex> lock(ws.PostLock);
    return !ws.Posted.empty() || ws.QuitPending;
}

// Reports the first visible window with an invalid area and leaves the area as it is. WM_PAINT
// therefore comes back until TakeInvalidArea or ValidateRect clears it. A null Msg only asks.
bool PaintPending(MSG* Msg) {
    for (HWND h : WS().TopLevels) {
        const TWindowRec* r = FindRec(h);
        if (r->Visible && !IsRectEmpty(r->Invalid)) {
            if (Msg != nullptr)
                *Msg = MSG{h, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

// A timer is due at most once, however late it is noticed, and its next deadline counts from now.
// With an interval of 100 and a deadline of 1000, noticing it at 1350 gives one message and a new
// deadline of 1450.
void MarkDueTimers(uint64_t Now) {
    for (TTimerRec& t : WS().Timers)
        if (!t.Due && Now >= t.DeadlineMs) {
            t.Due = true;
            t.DeadlineMs = Now + t.IntervalMs;
        }
}

// Empty rectangles are skipped; otherwise joining (0, 0, 0, 0) with (50, 50, 60, 60) would stretch
// the area to the origin.
TRect Bounding(const TRect& A, const TRect& B) {
    if (IsRectEmpty(A))
        return B;
    if (IsRectEmpty(B))
        return A;
    return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom)};
}

// Guarded by PostLock together with QuitPending.
int QuitCode = 0;

} // namespace

// Drops only input already translated; posted messages and events still in the backend remain.
void ClearInputQueue() {
    InputQueue().clear();
}

uint64_t NowMs() {
    return Backend().NowNs() / 1000000ull;
}

// Calls the window procedure directly and returns its result, ahead of anything queued.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        // A copy, because a handler may create or destroy windows and so change the list. A window
        // gone by its turn is not found and gives 0.
        std::vector<HWND> tops = WS().TopLevels;
        for (HWND h : tops)
            SendMessage(h, Msg, wParam, lParam);
        return 0;
    }
    const TWindowRec* r = FindRec(hWnd);
    if (r == nullptr)
        return 0;
    return CallWindowProc(r->Proc, hWnd, Msg, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TWindowSystem& ws = WS();
    // The window table is not touched from another thread, so the handle is not checked here;
    // DispatchMessage drops messages for windows it does not know. Wake gets a waiting main thread
    // out of WaitEvent, and is called after the lock is released.
    if (!OnMainThread()) {
        {
            std::lock_guard<std::mutex> lock(ws.PostLock);
            ws.Posted.push_back(MSG{hWnd, Msg, wParam, lParam});
        }
        Backend().Wake();
        return TRUE;
    }
    if (hWnd == HWND_BROADCAST) {
        std::lock_guard<std::mutex> lock(ws.PostLock);
        // Expanded now into one message per window, so windows created later do not get it.
        for (HWND h : ws.TopLevels)
            ws.Posted.push_back(MSG{h, Msg, wParam, lParam});
        return TRUE;
    }
    if (hWnd != 0 && !IsOwnWindow(hWnd))
        return FALSE;
    std::lock_guard<std::mutex> lock(ws.PostLock);
    ws.Posted.push_back(MSG{hWnd, Msg, wParam, lParam});
    return TRUE;
}

UINT RegisterWindowMessage(const String& Name) {
    if (Name.empty())
        return 0;
    auto& reg = WS().Registered;
    auto it = reg.find(Name);
    if (it != reg.end())
        return it->second;
    // Numbers run from 0xC000 in order of registration and end at 0xFFFF, after which 0 reports
    // failure. They derive from the map's size, so erasing an entry would hand out a number twice.
    const UINT id = 0xC000 + static_cast<UINT>(reg.size());
    if (id > 0xFFFF)
        return 0;
    reg.emplace(Name, id);
    return id;
}

void PostQuitMessage(int ExitCode) {
    TWindowSystem& ws = WS();
    std::lock_guard<std::mutex> lock(ws.PostLock);
    // A flag, not a queue entry: messages already posted come first, and several calls before it
    // is taken give one WM_QUIT with the last code.
    ws.QuitPending = true;
    QuitCode = ExitCode;
}

bool TakeMessage(MSG& Msg) {
    TWindowSystem& ws = WS();
    // Shows what handling the previous message has drawn before the next one is handed out.
    PresentChanges();
    {
        std::lock_guard<std::mutex> lock(ws.PostLock);
        if (!ws.Posted.empty()) {
            Msg = ws.Posted.front();
            ws.Posted.pop_front();
            return true;
        }
        if (ws.QuitPending) {
            ws.QuitPending = false;
            Msg = MSG{0, WM_QUIT, static_cast<WPARAM>(QuitCode), 0};
            return true;
        }
    }
    PumpBackend();
    auto& input = InputQueue();
    while (!input.empty()) {
        TInputMsg m = input.front();
        input.pop_front();
        // Successive moves for one window shrink to the latest. Any other message between them
        // stops this: moves to 10 and 20, a press, a move to 30 arrive as 20, the press, 30.
        while (m.Msg.message == WM_MOUSEMOVE && !input.empty() &&
               input.front().Msg.message == WM_MOUSEMOVE && input.front().Msg.hwnd == m.Msg.hwnd) {
            m = input.front();
            input.pop_front();
        }
        // The receiver is settled on taking, not on queueing, as the window may have gone in
        // between; the assignment replaces the handle, and 0 drops the release.
        if (m.Msg.message == WM_KEYUP && (m.Msg.hwnd = KeyUpWindow(m.Msg.hwnd)) == 0)
            continue;
        Msg = m.Msg;
        // The shared shift state follows the message being handled, not the newest event.
        ws.Shift = m.Shift;
        return true;
    }
    // Painting waits until no input is left, so repeated invalidations merge into fewer paints.
    if (PaintPending(&Msg))
        return true;
    MarkDueTimers(NowMs());
    for (TTimerRec& t : ws.Timers)
        if (t.Due) {
            // One timer per call; others that are due keep their flag for later calls.
            t.Due = false;
            Msg = MSG{t.Window, WM_TIMER, t.ID, 0};
            return true;
        }
    return false;
}

LRESULT DispatchMessage(const MSG& Msg) {
    // Messages without a window end here, as do those whose window was destroyed while they were
    // queued.
    if (Msg.hwnd == 0 || !IsOwnWindow(Msg.hwnd))
        return 0;
    return SendMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
}

// May return without a message being ready, so callers loop over TakeMessage and this.
void WaitMessage() {
    PresentChanges();
    if (PostedPending())
        return;
    PumpBackend();
    if (!InputQueue().empty() || PaintPending(nullptr))
        return;
    const uint64_t now = NowMs();
    // -1 stands for no timer and lets the backend wait without limit.
    int64_t timeout = -1;
    for (const TTimerRec& t : WS().Timers) {
        // The comparison comes before the subtraction, which is unsigned and would wrap for a
        // deadline already past. Timers with 40 and 15 left give a wait of 15.
        const int64_t left = t.Due || t.DeadlineMs <= now ? 0 : int64_t(t.DeadlineMs - now);
        if (timeout < 0 || left < timeout)
            timeout = left;
    }
    if (timeout == 0)
        return;
    BackendEvent e;
    const int32_t wait =
        static_cast<int32_t>(std::min<int64_t>(timeout, std::numeric_limits<int32_t>::max()));
    if (Backend().WaitEvent(e, wait))
        Translate(e);
}

void PresentChanges() {
    for (HWND h : WS().TopLevels) {
        TWindowRec* r = FindRec(h);
        // A hidden window keeps its list of changes, which is sent once it is visible.
        if (r->Native == 0 || !r->Visible || r->Fb.Changed.empty())
            continue;
        r->Fb.JoinChanged();
        Backend().Present(r->Native, r->Fb.Pixels.data(), r->Fb.Width, r->Fb.Height, r->Fb.Width,
                          r->Fb.Changed.data(), static_cast<int32_t>(r->Fb.Changed.size()));
        r->Fb.Changed.clear();
    }
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR IDEvent, UINT Elapse) {
    TWindowSystem& ws = WS();
    if (hWnd != 0 && !IsOwnWindow(hWnd))
        return 0;
    // Shorter intervals, 0 included, are raised to 10 milliseconds.
    const uint64_t interval = std::max<UINT>(Elapse, 10);
    const uint64_t now = NowMs();
    // Setting an existing timer again restarts it with the new interval and drops a tick not yet
    // taken.
    for (TTimerRec& t : ws.Timers)
        if (t.Window == hWnd && t.ID == IDEvent) {
            t.IntervalMs = interval;
            t.DeadlineMs = now + interval;
            t.Due = false;
            // ID 0 is reported as 1, since 0 means failure; the record keeps ID 0, which KillTimer
            // has to be given.
            return IDEvent != 0 ? IDEvent : 1;
        }
    if (ws.Timers.size() >= static_cast<size_t>(MaxTimers))
        return 0;
    // With the full capacity reserved, adding a timer later does not move the existing records.
    ws.Timers.reserve(MaxTimers);
    ws.Timers.push_back(TTimerRec{hWnd, IDEvent, interval, now + interval, false});
    return IDEvent != 0 ? IDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR IDEvent) {
    auto& timers = WS().Timers;
    // The due flag goes with the record, so a pending tick is cancelled too.
    const auto n = std::erase_if(
        timers, [&](const TTimerRec& t) { return t.Window == hWnd && t.ID == IDEvent; });
    return n > 0 ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND hWnd, const TRect* Rect, BOOL Erase) {
    if (hWnd == 0) {
        for (HWND h : WS().TopLevels)
            InvalidateRect(h, nullptr, Erase);
        return TRUE;
    }
    const TWindowRec* r = FindRec(hWnd);
    if (r == nullptr)
        return FALSE;
    // The invalid area is kept only on the top-level window, in its coordinates. For a child at
    // (100, 50), the area (10, 10, 30, 30) becomes (110, 60, 130, 80).
    TWindowRec* top = FindRec(GetTopLevel(hWnd));
    const TPoint off = TopLevelOffset(hWnd);
    const TRect client{off.X, off.Y, off.X + (r->Bounds.Right - r->Bounds.Left),
                       off.Y + (r->Bounds.Bottom - r->Bounds.Top)};
    TRect area = client;
    if (Rect != nullptr)
        area =
            TRect{Rect->Left + off.X, Rect->Top + off.Y, Rect->Right + off.X, Rect->Bottom + off.Y};
    TRect clipped;
    // An area wholly outside the window or the framebuffer changes nothing and still counts as
    // success. Using clipped as input and output works because IntersectRect writes its result
    // last.
    if (!IntersectRect(clipped, area, client) ||
        !IntersectRect(clipped, clipped, TRect{0, 0, top->Fb.Width, top->Fb.Height}))
        return TRUE;
    top->Invalid = Bounding(top->Invalid, clipped);
    // Once asked for, erasing stays requested until the area is taken or validated.
    top->Erase = top->Erase || Erase != FALSE;
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const TRect* Rect) {
    TWindowRec* top = FindRec(GetTopLevel(hWnd));
    if (top == nullptr)
        return FALSE;
    const TPoint off = TopLevelOffset(hWnd);
    const TWindowRec* r = FindRec(hWnd);
    TRect area{off.X, off.Y, off.X + (r->Bounds.Right - r->Bounds.Left),
               off.Y + (r->Bounds.Bottom - r->Bounds.Top)};
    // Without a Rect, a top-level window validates whatever is invalid, its children's areas
    // included; a child only its own client area.
    if (top == r && Rect == nullptr)
        area = top->Invalid;
    else if (Rect != nullptr)
        area =
            TRect{Rect->Left + off.X, Rect->Top + off.Y, Rect->Right + off.X, Rect->Bottom + off.Y};
    // One rectangle is kept, so only an area that covers it validates it.
    const TRect& inv = top->Invalid;
    // With (0, 0, 100, 100) invalid, validating (0, 0, 100, 50) leaves all of it invalid.
    if (area.Left <= inv.Left && area.Top <= inv.Top && area.Right >= inv.Right &&
        area.Bottom >= inv.Bottom) {
        top->Invalid = TRect{};
        top->Erase = false;
    }
    return TRUE;
}

TRect TakeInvalidArea(HWND hWnd, bool& Erase) {
    TWindowRec* r = FindRec(hWnd);
    Erase = false;
    // Children hold no invalid area of their own, so they get an empty one.
    if (r == nullptr || !r->TopLevel())
        return TRect{};
    const TRect area = r->Invalid;
    Erase = r->Erase;
    r->Invalid = TRect{};
    r->Erase = false;
    return area;
}

BOOL GetClientRect(HWND hWnd, TRect& Rect) {
    if (const TWindowRec* r = FindRec(hWnd)) {
        Rect = TRect{0, 0, r->Bounds.Right - r->Bounds.Left, r->Bounds.Bottom - r->Bounds.Top};
        return TRUE;
    }
    // Windows of other programs have no record here; the backend is asked for their size.
    int32_t w = 0, h = 0;
    if (hWnd == 0 || !Backend().ForeignClientSize(hWnd, w, h))
        return FALSE;
    Rect = TRect{0, 0, w, h};
    return TRUE;
}

HDC GetDC(HWND hWnd) {
    if (hWnd == 0)
        return CreateFramebufferDC(nullptr, TPoint{}, TRect{}, 0);
    const TWindowRec* r = FindRec(hWnd);
    TFramebuffer* fb = WindowFramebuffer(GetTopLevel(hWnd));
    if (r == nullptr || fb == nullptr)
        return nullptr;
    // Drawing is shifted to the window's origin in its top level's framebuffer and clipped to its
    // bounds, so a child draws in its own coordinates.
    const TPoint o = TopLevelOffset(hWnd);
    const TRect clip{o.X, o.Y, o.X + (r->Bounds.Right - r->Bounds.Left),
                     o.Y + (r->Bounds.Bottom - r->Bounds.Top)};
    return CreateFramebufferDC(fb, o, clip, hWnd);
}

int ReleaseDC(HWND hWnd, HDC DC) {
    (void)hWnd;
    return DeleteFramebufferDC(DC) ? 1 : 0;
}
