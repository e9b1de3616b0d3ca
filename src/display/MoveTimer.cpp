// The worker thread's loop and the form palette routine. Includes MoveTimer.h, the library,
// the clocks and the window level.
#include "display/MoveTimer.h"

#include "imaging/KX7Lib.h"
#include "platform/system/Clock.h"
#include "platform/system/WinUser.h"

TMoveTimer::TMoveTimer(bool CreateSuspended) : TThread(true) {
    if (!CreateSuspended)
        Resume();
}

TMoveTimer::~TMoveTimer() {
    // The platform thread's destructor would do this too, but by then this object's part is
    // gone while Execute may still run on it.
    Terminate();
    if (Suspended())
        Resume();
    WaitFor();
}

TMethod<> TMoveTimer::OnMove() const {
    std::lock_guard<std::mutex> lock(FMoveLock);
    return FOnMove;
}

void TMoveTimer::SetOnMove(TMethod<> Value) {
    {
        std::lock_guard<std::mutex> lock(FMoveLock);
        FOnMove = Value;
    }
    Wake();
}

void TMoveTimer::Execute() {
    while (!Terminated()) {
        const TMethod<> move = OnMove();
        if (!move) {
            WaitForWake();
            continue;
        }
        Synchronize(move);
        Sleep(2);
    }
}

int32_t RealizeFormPalette(TForm* Form, TKX7Library* Library) {
    // A library that is not open has no palette to give.
    if (!Form || !Library || !Library->Palette)
        return 0;
    const HPALETTE palette = Library->GetHPal();
    if (!palette)
        return 0;
    const HDC dc = Form->Canvas()->Handle();
    const HPALETTE old = SelectPalette(dc, palette, FALSE);
    const auto result = static_cast<int32_t>(RealizePalette(dc));
    if ((result & 0xFFFF) != 0 && Form->HandleAllocated())
        InvalidateRect(Form->Handle(), nullptr, FALSE);
    SelectPalette(dc, old, FALSE);
    return result;
}
