// Components: ownership, the owner's component list, free notification, and the method
// pointers that events hold. Includes only platform/system headers and the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/system/Types.h"

// A method of an object: the object (Data) and the code (Code). Two values compare equal when
// their code is the same, whatever object they are bound to, so that a handler can be
// recognised by the method it runs.
template <typename... Args> struct TMethod {
    using TCode = void (TObject::*)(Args...);

    TCode Code = nullptr;
    TObject* Data = nullptr;

    constexpr TMethod() = default;
    constexpr TMethod(std::nullptr_t) {}
    template <class T, class C>
    requires std::is_base_of_v<TObject, C> && std::is_base_of_v<C, T>
    TMethod(T* Object, void (C::*Method)(Args...))
        : Code(static_cast<TCode>(Method)), Data(static_cast<C*>(Object)) {}

    bool Assigned() const { return Code != nullptr; }
    explicit operator bool() const { return Assigned(); }
    void operator()(Args... A) const { (Data->*Code)(std::forward<Args>(A)...); }

    friend bool operator==(const TMethod& L, const TMethod& R) { return L.Code == R.Code; }
};

// A parameterless method, and the event that passes its sender.
using TNotifyEvent = TMethod<TObject*>;

// Only removals are announced.
enum TOperation { opRemove };

// Component state bits. Nothing here is ever designed on a form, so csDesigning stays off.
enum : uint32_t {
    csDesigning = 1u << 0,
    csLoading = 1u << 1,
    csDestroying = 1u << 2,
    csFreeNotification = 1u << 3,
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Frees the component the way its owner does: BeforeDestruction, then the destructor.
    void Free();
    // Runs while the whole object still exists, before the destructor chain.
    virtual void BeforeDestruction();

    TComponent* Owner() const { return FOwner; }
    int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
    TComponent* Components(int32_t Index) const { return FComponents.at(Index); }
    uint32_t ComponentState() const { return FComponentState; }

    // Called once the owner and its components have been made and their stored properties set.
    virtual void Loaded();
    // Told when AComponent goes (opRemove): by free-notification partners, and by the owner
    // for each of its components. The base passes it on to the owned components.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Both components are told when the other is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees the owned components, last-created first, each taken out of its owner first.
    void DestroyComponents();

    String Name;
    intptr_t Tag = 0;

protected:
    void SetLoading(bool On);
    void SetDestroying() { FComponentState |= csDestroying; }

private:
    void RemoveFreeNotifications();
    void DropNotify(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    uint32_t FComponentState = 0;
};

// Clears the pointer, then frees the object (components through Free).
template <class T> void FreeAndNil(T*& P) {
    T* q = P;
    P = nullptr;
    if constexpr (requires { q->Free(); }) {
        if (q != nullptr)
            q->Free();
    } else {
        delete q;
    }
}
