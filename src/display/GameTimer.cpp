// The game timer: its client list, the idle handler that keeps the platform timer running
// while clients exist, and the tick. Includes GameTimer.h only.
#include "display/GameTimer.h"

int32_t TGameTimerClientList::IndexOfComponent(const TComponent* AComponent) const {
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Items[static_cast<size_t>(i)]->Component == AComponent)
            return i;
    return -1;
}

TGameTimer::TGameTimer(TComponent* AOwner)
    : TTimer(AOwner), ClientList(std::make_unique<TGameTimerClientList>()) {
    SetInterval(55);
}

TGameTimer::~TGameTimer() {
    ClientList.reset();
}

void TGameTimer::AddClient(TComponent* AComponent, TMethod<> AMethod) {
    if (!ClientList || ClientList->IndexOfComponent(AComponent) != -1)
        return;
    ClientList->Add(std::make_unique<TGameTimerClient>(AComponent, AMethod));
    SetOnTimer(GetOnTimer());
}

void TGameTimer::Notification(TComponent* AComponent, TOperation Operation) {
    TTimer::Notification(AComponent, Operation);
    if (Operation != opRemove || !ClientList)
        return;
    const int32_t i = ClientList->IndexOfComponent(AComponent);
    if (i < 0)
        return;
    ClientList->Delete(i);
    SetOnTimer(GetOnTimer());
}

void TGameTimer::Timer() {
    if (ClientList) {
        const int32_t count = ClientList->Count();
        for (int32_t i = 0; i < count; ++i) {
            // A client may go during the tick (its method frees a component): the list is
            // then shorter than it was, and the record itself may be freed by the call.
            if (!ClientList || i >= ClientList->Count())
                break;
            const TMethod<> method = ClientList->Get(i)->Method;
            if (method)
                method();
        }
    }
    TTimer::Timer();
}

TNotifyEvent TGameTimer::GetOnTimer() const {
    return TTimer::GetOnTimer();
}

void TGameTimer::SetOnTimer(TNotifyEvent Value) {
    if (Value == TNotifyEvent(this, &TGameTimer::IdleTimer))
        Value = nullptr;
    if (!Value && ClientList && ClientList->Count() > 0)
        Value = TNotifyEvent(this, &TGameTimer::IdleTimer);
    TTimer::SetOnTimer(Value);
}

void TGameTimer::IdleTimer(TObject* Sender) {
    (void)Sender;
}
