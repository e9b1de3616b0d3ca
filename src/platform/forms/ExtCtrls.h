// The panel (bevels, border, auto-size), the paint box and the window-message timer.
// Includes Controls.h.
#pragma once

#include "platform/forms/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelInner() const { return FBevelInner; }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    int32_t BevelWidth() const { return FBevelWidth; }
    int32_t BorderWidth() const { return FBorderWidth; }
    bool AutoSize() const { return FAutoSize; }
    void SetBevelInner(TBevelCut V);
    void SetBevelOuter(TBevelCut V);
    void SetBevelWidth(int32_t V);
    void SetBorderWidth(int32_t V);
    // The panel takes the size of what it holds plus its frame.
    void SetAutoSize(bool V);
    bool FullRepaint = true;

    void AdjustClientRect(TRect& Rect) override;

protected:
    void PaintWindow() override;
    void ChildMoved(TControl* Child) override;

private:
    int32_t FrameWidth() const;
    void FitToChildren();
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int32_t FBevelWidth = 1;
    int32_t FBorderWidth = 0;
    bool FAutoSize = false;
};

class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner);
    void Paint() override;
    TNotifyEvent OnPaint;
};

// Runs only while Enabled is true, Interval is not 0 and OnTimer is assigned; changing any of
// them starts it afresh, so the next tick comes one full interval later. A tick that comes
// while the last one is still pending is merged into it.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool V);
    uint32_t Interval() const { return FInterval; }
    virtual void SetInterval(uint32_t V);
    virtual TNotifyEvent GetOnTimer() const { return FOnTimer; }
    // EOutOfResources when no timer can be made.
    virtual void SetOnTimer(TNotifyEvent V);
    // Whether the system timer runs now.
    bool Running() const { return FRunning; }

    // The tick: raises OnTimer.
    virtual void Timer();

protected:
    void UpdateTimer();

private:
    static LRESULT TimerProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    HWND FWindow = 0;
    bool FEnabled = true;
    uint32_t FInterval = 1000;
    TNotifyEvent FOnTimer;
    bool FRunning = false;
};
