// The layer's modal box: a framed window with the text, wrapped at word boundaries to at most
// five eighths of the screen's width, and a row of buttons, answered by a click, Return (the
// default button), Escape or a button's key; it pumps messages without idle until answered.
// Includes WinUser.h and Gdi.h.
#include <algorithm>
#include <vector>

#include "platform/system/Gdi.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"

namespace {

// MessageBox turns its type word into a button list, and LayerModalBox lays out the box, creates
// its window and runs a nested message loop until an answer is there. The loop and BoxProc share
// one TBox on LayerModalBox's stack, which the window reaches through its user data. BoxProc
// stores the answer in it, and the loop sees the flag after the dispatch returns. Text is measured
// and drawn by the same backend call, so wrapping, box width and centred labels agree.
constexpr int32_t ButtonW = 84, ButtonH = 26, Gap = 10, Margin = 16, LineH = 18, TextSize = 14;

// Rects[i] is the area of Buttons[i]; both are complete before the window exists, since drawing
// and hit testing index one by the other.
struct TBox {
    std::vector<String> Lines; // the text as it is laid out
    std::vector<TBoxButton> Buttons;
    std::vector<TRect> Rects;
    // Default is an index into Buttons, while Escape is a result value; a negative Escape means
    // the box cannot be dismissed without choosing a button.
    int Default = 0;
    int Escape = -1;
    int Result = 0;
    bool Answered = false;
};

// Drops every ampersand, so "&Yes" is drawn as "Yes".
String Plain(const String& Label) {
    String s;
    for (char16_t c : Label)
        if (c != u'&')
            s.push_back(c);
    return s;
}

// The character after the first ampersand, with "a".."z" raised to capitals to match key codes:
// "&Yes" gives "Y", "Cancel" gives 0. An ampersand at the very end marks nothing.
char16_t KeyOf(const String& Label) {
    for (size_t i = 0; i + 1 < Label.size(); ++i)
        if (Label[i] == u'&')
            return Label[i + 1] >= u'a' && Label[i + 1] <= u'z' ? Label[i + 1] - 32 : Label[i + 1];
    return 0;
}

// With no pixels and an empty clip nothing is drawn; only the returned extent is used.
int32_t TextWidth(const String& Text) {
    return Backend().DrawUiText(nullptr, 0, 0, 0, TRect{}, 0, 0, Text, TextSize, 0).X;
}

// Breaks Word, wider than MaxWidth by itself, into pieces that fit (at least one character each);
// a character of two UTF-16 units stays whole.
void BreakWord(std::u16string_view Word, int32_t MaxWidth, std::vector<String>& Lines) {
    while (!Word.empty()) {
        // Starting from one whole character guarantees progress even when MaxWidth is narrower
        // than that character.
        size_t n = LeadingCharacters(Word, 1).size();
        while (n < Word.size()) {
            const size_t longer = n + LeadingCharacters(Word.substr(n), 1).size();
            if (TextWidth(String(Word.substr(0, longer))) > MaxWidth)
                break;
            n = longer;
        }
        Lines.emplace_back(Word.substr(0, n));
        Word.remove_prefix(n);
    }
}

// The text's lines: its own line breaks, and a break at a space wherever a line would grow
// wider than MaxWidth; the space at a break is dropped.
std::vector<String> WrapText(const String& Text, int32_t MaxWidth) {
    std::vector<String> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = Text.find(u'\n', start);
        String paragraph = Text.substr(start, end == String::npos ? end : end - start);
        if (!paragraph.empty() && paragraph.back() == u'\r')
            paragraph.pop_back();
        String line;
        // A flag rather than a test for an empty line: in " a" the first word is empty, and the
        // leading space must still be put back before "a".
        bool first = true;
        size_t at = 0;
        for (;;) {
            const size_t gap = paragraph.find(u' ', at);
            const String word = paragraph.substr(at, gap == String::npos ? gap : gap - at);
            const String longer = first ? word : line + u' ' + word;
            int32_t width = TextWidth(longer);
            // If "one two" measures 70 against a limit of 60, "one" is finished and "two" starts
            // the next line.
            if (first || width <= MaxWidth)
                line = longer;
            else {
                lines.push_back(line);
                line = word;
                width = TextWidth(line);
            }
            first = false;
            // A line too wide at this point is a single word. Its last piece is taken back out of
            // the list and stays the current line, so that the following words can still join it.
            if (width > MaxWidth) {
                BreakWord(line, MaxWidth, lines);
                line = lines.back();
                lines.pop_back();
            }
            if (gap == String::npos)
                break;
            at = gap + 1;
        }
        // Pushed even when empty, so blank lines keep their height and an empty Text still gives
        // one line.
        lines.push_back(line);
        if (end == String::npos)
            return lines;
        start = end + 1;
    }
}

void DrawText(TFramebuffer* Fb, int32_t X, int32_t Y, const String& Text, const TRect& Clip) {
    const TPoint size = Backend().DrawUiText(Fb->Pixels.data(), Fb->Width, Fb->Height, Fb->Width,
                                             Clip, X, Y, Text, TextSize, 0);
    // PresentChanges sends only areas marked as changed; without this the text would stay in the
    // framebuffer.
    Fb->MarkChanged(TRect{X, Y, X + size.X, Y + size.Y});
}

void DrawBox(HWND hWnd, TBox& Box) {
    TFramebuffer* fb = WindowFramebuffer(hWnd);
    if (fb == nullptr)
        return;
    const TRect all{0, 0, fb->Width, fb->Height};
    HDC dc = CreateFramebufferDC(fb, TPoint{}, all, hWnd);
    FillSolidRect(dc, all, RGB(192, 192, 192));
    int32_t y = Margin;
    for (const String& line : Box.Lines) {
        DrawText(fb, Margin, y, line, all);
        y += LineH;
    }
    for (size_t i = 0; i < Box.Buttons.size(); ++i) {
        const TRect& r = Box.Rects[i];
        FillSolidRect(dc, r, RGB(212, 208, 200));
        FrameSolidRect(dc, r, RGB(0, 0, 0));
        // The default button is told apart by a second frame one pixel inside the first.
        if (static_cast<int>(i) == Box.Default)
            FrameSolidRect(dc, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1},
                           RGB(0, 0, 0));
        const String label = Plain(Box.Buttons[i].Label);
        // The label is centred and clipped to its button: 24 pixels of text in a button 84 wide
        // start 30 from its left edge.
        DrawText(fb, r.Left + (r.Right - r.Left - TextWidth(label)) / 2, r.Top + 5, label, r);
    }
    DeleteFramebufferDC(dc);
}

void Answer(TBox& Box, int Result) {
    Box.Result = Result;
    Box.Answered = true;
}

LRESULT BoxProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Null once LayerModalBox has detached the box; messages from then on must not reach it.
    auto* box = reinterpret_cast<TBox*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    if (box == nullptr)
        return DefWindowProc(hWnd, Msg, wParam, lParam);
    switch (Msg) {
    case WM_KEYDOWN: {
        // A key held since before the box came up does not answer it.
        if (lParam & KF_REPEAT_BIT)
            return 0;
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            Answer(*box, box->Buttons[box->Default].Result);
            return 0;
        }
        // Without an escape result the key is swallowed and the box stays open.
        if (wParam == VK_ESCAPE) {
            if (box->Escape >= 0)
                Answer(*box, box->Escape);
            return 0;
        }
        for (const TBoxButton& b : box->Buttons)
            if (KeyOf(b.Label) == static_cast<char16_t>(wParam)) {
                Answer(*box, b.Result);
                break;
            }
        return 0;
    }
    // Only the release counts. The button areas are half-open and lie apart, so at most one can
    // match.
    case WM_LBUTTONUP: {
        const int32_t x = LoWordSigned(lParam), y = HiWordSigned(lParam);
        for (size_t i = 0; i < box->Rects.size(); ++i) {
            const TRect& r = box->Rects[i];
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
                Answer(*box, box->Buttons[i].Result);
        }
        return 0;
    }
    // Returning 0 in both cases keeps the default handling away: the window must last until
    // LayerModalBox destroys it.
    case WM_CLOSE:
        if (box->Escape >= 0)
            Answer(*box, box->Escape);
        return 0;
    case WM_PAINT: {
        bool erase = false;
        // Taking the area clears it; otherwise the queue would offer WM_PAINT again and again. The
        // area itself is not needed, as the whole box is redrawn.
        TakeInvalidArea(hWnd, erase);
        DrawBox(hWnd, *box);
        return 0;
    }
    default:
        return DefWindowProc(hWnd, Msg, wParam, lParam);
    }
}

} // namespace

// Returns the chosen button's result, or 0 when the window cannot be created. A Count of zero or
// less gives a single OK button.
int LayerModalBox(const String& Caption, const String& Text, const TBoxButton* Buttons, int Count,
                  int DefaultIndex, int EscapeResult) {
    const TPoint screen = Backend().ScreenSize();
    TBox box;
    box.Lines = WrapText(Text, screen.X * 5 / 8);
    box.Buttons.assign(Buttons, Buttons + std::max(Count, 0));
    if (box.Buttons.empty())
        box.Buttons.push_back(TBoxButton{u"OK", IDOK});
    // An index past the end picks the last button: 3 with two buttons becomes 1.
    box.Default = std::clamp(DefaultIndex, 0, static_cast<int>(box.Buttons.size()) - 1);
    box.Escape = EscapeResult;

    int32_t widest = 0;
    for (const String& line : box.Lines)
        widest = std::max(widest, TextWidth(line));
    const int32_t lines = static_cast<int32_t>(box.Lines.size());
    const int32_t n = static_cast<int32_t>(box.Buttons.size());
    // Three buttons take 3 * 84 + 2 * 10 = 272, so the box is at least 304 wide; a single line of
    // text makes it 16 + 18 + 16 + 26 + 16 = 92 high.
    const int32_t buttonsW = n * ButtonW + (n - 1) * Gap;
    const int32_t width = std::max({260, widest + 2 * Margin, buttonsW + 2 * Margin});
    const int32_t height = Margin + lines * LineH + Margin + ButtonH + Margin;
    int32_t x = (width - buttonsW) / 2;
    for (int32_t i = 0; i < n; ++i, x += ButtonW + Gap)
        box.Rects.push_back(TRect{x, height - Margin - ButtonH, x + ButtonW, height - Margin});

    TWindowParams p;
    p.Caption = Caption;
    p.Bounds = TRect{(screen.X - width) / 2, (screen.Y - height) / 2, 0, 0};
    p.Bounds.Right = p.Bounds.Left + width;
    p.Bounds.Bottom = p.Bounds.Top + height;
    p.WndProc = &BoxProc;
    p.UserData = reinterpret_cast<LONG_PTR>(&box);
    p.Style = NativeStyle::Framed;
    // Read before the new window can take the foreground, to be restored at the end.
    const HWND before = GetForegroundWindow();
    const HWND wnd = CreateLayerWindow(p);
    if (wnd == 0)
        return 0;

    // The other windows of the process wait for the answer.
    std::vector<HWND> disabled;
    // Only windows that were enabled are noted, so one already disabled, for instance by an outer
    // box, stays so afterwards.
    for (HWND h : LayerTopLevelWindows())
        if (h != wnd && IsWindowEnabled(h)) {
            EnableWindow(h, FALSE);
            disabled.push_back(h);
        }
    // The picture is in the framebuffer before the window is first shown.
    DrawBox(wnd, box);
    ShowWindow(wnd, SW_SHOW);
    while (!box.Answered) {
        MSG m;
        if (!TakeMessage(m)) {
            WaitMessage();
            continue;
        }
        // The quit request is posted again for the loop outside, with the same exit code, and the
        // box ends as if dismissed, or with its default button if it has no escape result.
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            Answer(box, box.Escape >= 0 ? box.Escape : box.Buttons[box.Default].Result);
            break;
        }
        DispatchMessage(m);
    }
    // A window may have been destroyed while the loop ran. Enabling comes before the foreground
    // change below, so input is accepted again by then.
    for (HWND h : disabled)
        if (IsOwnWindow(h))
            EnableWindow(h, TRUE);
    // Must come before DestroyWindow: messages sent during destruction would otherwise find the
    // box.
    SetWindowLongPtr(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
    if (IsOwnWindow(before))
        SetForegroundWindow(before);
    return box.Result;
}

// The low four bits of Type choose the buttons; escape keeps -1 for the sets that offer no way to
// cancel.
int MessageBox(HWND hWnd, const String& Text, const String& Caption, UINT Type) {
    (void)hWnd;
    std::vector<TBoxButton> b;
    int escape = -1;
    switch (Type & 0xF) {
    case MB_OKCANCEL:
        b = {{u"OK", IDOK}, {u"Cancel", IDCANCEL}};
        escape = IDCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        b = {{u"&Abort", IDABORT}, {u"&Retry", IDRETRY}, {u"&Ignore", IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        b = {{u"&Yes", IDYES}, {u"&No", IDNO}, {u"Cancel", IDCANCEL}};
        escape = IDCANCEL;
        break;
    case MB_YESNO:
        b = {{u"&Yes", IDYES}, {u"&No", IDNO}};
        break;
    case MB_RETRYCANCEL:
        b = {{u"&Retry", IDRETRY}, {u"Cancel", IDCANCEL}};
        escape = IDCANCEL;
        break;
    // Any unlisted type also becomes a plain OK box, where Escape and closing count as OK.
    default:
        b = {{u"OK", IDOK}};
        escape = IDOK;
        break;
    }
    // Bits 8 to 11 hold the default button's index: 0x100 selects the second. LayerModalBox limits
    // it to the buttons present.
    const int def = static_cast<int>((Type >> 8) & 0xF);
    return LayerModalBox(Caption, Text, b.data(), static_cast<int>(b.size()), def, escape);
}
