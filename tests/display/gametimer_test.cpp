// The game timer: clients before OnTimer in registration order, one record per component,
// the idle handler that keeps the timer running for clients, and clients that come or go
// during a tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/GameTimer.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Forms.h"

namespace {

std::vector<std::string> Calls;

class TClient : public TComponent {
public:
    TClient(TComponent* AOwner, std::string AName) : TComponent(AOwner), Label(std::move(AName)) {}
    std::string Label;
    TGameTimer* Timer = nullptr;
    TComponent* ToFree = nullptr;
    TClient* ToAdd = nullptr;
    void Tick() {
        Calls.push_back(Label);
        if (ToFree) {
            delete ToFree;
            ToFree = nullptr;
        }
        if (ToAdd) {
            Timer->AddClient(ToAdd, TMethod<>(ToAdd, &TClient::Tick));
            ToAdd = nullptr;
        }
    }
    void Other() { Calls.push_back(Label + " other"); }
    void OnTimer(TObject*) { Calls.push_back("timer"); }
};

class GameTimer : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        H = &ResetHeadless();
        InitForms();
        Application->CreateForm(Form);
        Owner = new TComponent(nullptr);
        Timer = new TGameTimer(Owner);
        Calls.clear();
    }
    void TearDown() override {
        delete Owner;
        DoneForms();
        ResetWindowSystem();
    }
    TClient* Client(const std::string& Name) {
        auto* c = new TClient(Owner, Name);
        c->Timer = Timer;
        return c;
    }
    void Register(TClient* C) { Timer->AddClient(C, TMethod<>(C, &TClient::Tick)); }
    THeadlessBackend* H = nullptr;
    TForm* Form = nullptr; // the loop runs while a main form exists
    TComponent* Owner = nullptr;
    TGameTimer* Timer = nullptr;
};

TEST_F(GameTimer, ClientsComeBeforeOnTimerInRegistrationOrder) {
    EXPECT_EQ(Timer->Interval(), 55u);
    TClient* a = Client("a");
    TClient* b = Client("b");
    Register(b);
    Register(a);
    Timer->AddClient(b, TMethod<>(b, &TClient::Other)); // already there: first method stays
    EXPECT_EQ(Timer->ClientList->Count(), 2);
    Timer->SetOnTimer(TNotifyEvent(a, &TClient::OnTimer));
    H->At(H->NowMs() + 2 * 55 + 5, [] { Application->Terminate(); });
    Application->Run();
    EXPECT_EQ(Calls, (std::vector<std::string>{"b", "a", "timer", "b", "a", "timer"}));
}

TEST_F(GameTimer, IdleHandlerKeepsTheTimerRunningWhileClientsExist) {
    EXPECT_FALSE(Timer->Running());
    EXPECT_FALSE(Timer->GetOnTimer());
    TClient* a = Client("a");
    Register(a);
    EXPECT_TRUE(Timer->Running());
    const TNotifyEvent idle = Timer->GetOnTimer();
    EXPECT_TRUE(idle);
    Timer->Timer();
    EXPECT_EQ(Calls, (std::vector<std::string>{"a"}));
    // Assigning the idle handler counts as assigning none: with a client it stays running.
    Timer->SetOnTimer(idle);
    EXPECT_TRUE(Timer->Running());
    delete a;
    EXPECT_EQ(Timer->ClientList->Count(), 0);
    EXPECT_FALSE(Timer->Running());
    EXPECT_FALSE(Timer->GetOnTimer());
    Timer->SetOnTimer(idle);
    EXPECT_FALSE(Timer->Running());
    EXPECT_FALSE(Timer->GetOnTimer());
}

TEST_F(GameTimer, UserHandlerStaysWhenTheLastClientGoes) {
    TClient* a = Client("a");
    Timer->SetOnTimer(TNotifyEvent(a, &TClient::OnTimer));
    TClient* b = Client("b");
    Register(b);
    delete b;
    EXPECT_TRUE(Timer->Running());
    Timer->Timer();
    EXPECT_EQ(Calls, (std::vector<std::string>{"timer"}));
}

TEST_F(GameTimer, ClientAddedDuringATickIsFirstCalledOnTheNext) {
    TClient* a = Client("a");
    TClient* b = Client("b");
    Register(a);
    a->ToAdd = b;
    Timer->Timer();
    Timer->Timer();
    EXPECT_EQ(Calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(GameTimer, AClientFreedDuringATickIsSkippedAndNoOtherIs) {
    struct {
        int freer, freed;
        std::vector<std::string> calls; // over two ticks
    } cases[] = {
        // A later client goes: c moves up into b's place and is still called.
        {0, 1, {"a", "c", "a", "c"}},
        // An earlier one goes: b and c each move up one place under the walk.
        {1, 0, {"a", "b", "c", "b", "c"}},
    };
    for (const auto& c : cases) {
        Calls.clear();
        TClient* clients[] = {Client("a"), Client("b"), Client("c")};
        for (TClient* client : clients)
            Register(client);
        clients[c.freer]->ToFree = clients[c.freed];
        Timer->Timer();
        Timer->Timer();
        EXPECT_EQ(Calls, c.calls) << c.freer << " frees " << c.freed;
        EXPECT_EQ(Timer->ClientList->Count(), 2);
        for (TClient* client : clients)
            if (client != clients[c.freed])
                delete client;
    }
}

TEST_F(GameTimer, DestroyingTheTimerFreesTheRecordsLeft) {
    Register(Client("a"));
    Register(Client("b"));
    delete Timer;
    Timer = nullptr;
    // The clients live on; what the timer held went with it (the leak checker watches).
    EXPECT_EQ(Owner->ComponentCount(), 2);
}

} // namespace
