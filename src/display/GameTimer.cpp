// The game timer: its client list, the idle handler that keeps the platform timer running
// while clients exist, and the tick. Includes GameTimer.h and the standard library.
#include "display/GameTimer.h"

#include <algorithm>

void TGameTimerClientList::Add(std::unique_ptr<TGameTimerClient> Client) {
    Client->Serial = FNextSerial++;
    Items.push_back(std::move(Client));
}

TGameTimerClient* TGameTimerClientList::FirstAfter(uint64_t After) const {
    const auto it = std::upper_bound(
        Items.begin(), Items.end(), After,
        [](uint64_t serial, const auto& record) { return serial < record->Serial; });
    return it == Items.end() ? nullptr : it->get();
}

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
        // The clients of the tick's start, by serial rather than by place: a client may free
        // another during the tick, earlier or later in the list, and one added meanwhile
        // waits for the next tick.
        const uint64_t end = ClientList->NextSerial();
        uint64_t done = 0;
        while (ClientList) {
            TGameTimerClient* client = ClientList->FirstAfter(done);
            if (!client || client->Serial >= end)
                break;
            done = client->Serial;
            const TMethod<> method = client->Method;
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
