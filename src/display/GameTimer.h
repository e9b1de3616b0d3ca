// Unit GameTimer: the scene's heartbeat, a window-message timer that calls the methods other
// components registered with it, in registration order, before its own OnTimer event.
// Includes the platform's timer component and the standard library.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/forms/ExtCtrls.h"

// One registration: the component and the method called on every tick.
class TGameTimerClient : public TObject {
public:
    TGameTimerClient(TComponent* AComponent, TMethod<> AMethod)
        : Component(AComponent), Method(AMethod) {}
    TComponent* Component; // not owned
    TMethod<> Method;
    uint64_t Serial = 0; // order of registration, set by the list
};

// The registrations in registration order; owns its records. Each record gets the next
// serial number, so the list stays sorted by serial whatever is deleted.
class TGameTimerClientList {
public:
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    TGameTimerClient* Get(int32_t Index) const { return Items[static_cast<size_t>(Index)].get(); }
    void Add(std::unique_ptr<TGameTimerClient> Client);
    void Delete(int32_t Index) { Items.erase(Items.begin() + Index); }
    // The last record of AComponent, searching from the end; -1 when it has none.
    int32_t IndexOfComponent(const TComponent* AComponent) const;
    // The serial the next record will get.
    uint64_t NextSerial() const { return FNextSerial; }
    // The first record with a serial above After, or nullptr.
    TGameTimerClient* FirstAfter(uint64_t After) const;

private:
    std::vector<std::unique_ptr<TGameTimerClient>> Items;
    uint64_t FNextSerial = 1;
};

class TGameTimer : public TTimer {
public:
    explicit TGameTimer(TComponent* AOwner);
    ~TGameTimer() override;

    // Appends AComponent with AMethod unless it is registered already (its first method
    // stays), and keeps the timer running. Free notification is the caller's business.
    void AddClient(TComponent* AComponent, TMethod<> AMethod);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Timer() override;

    TNotifyEvent GetOnTimer() const override;
    // The idle handler counts as no handler; no handler while clients exist becomes the idle
    // handler, so that the timer keeps ticking for them.
    void SetOnTimer(TNotifyEvent Value) override;

    std::unique_ptr<TGameTimerClientList> ClientList;

private:
    void IdleTimer(TObject* Sender);
};
