#pragma once
// The wait utility of a quest condition that waits on an event of a component of the actors it names: its binding
// step visits each actor and binds the utility's handler to the event of the actor's component, keeping a record per
// binding. No caller until a quest condition waits on a component's event.
#include "Core/Delegate.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace QSQuestWaitDetail
{
template <typename TMember>
struct TMemberOf;
template <typename TClass, typename TValue>
struct TMemberOf<TValue TClass::*>
{
    using FClass = TClass;
    using FValue = TValue;
};
} // namespace QSQuestWaitDetail

// ComponentMember: the fixed member of the visited objects' class that holds the component; EventMember: the
// multicast event of TComponent that the handler is bound to.
template <typename TComponent, auto ComponentMember, auto EventMember>
class TQuestComponentEventWait
{
    using FOwner = typename QSQuestWaitDetail::TMemberOf<decltype(ComponentMember)>::FClass;
    using FEvent = typename QSQuestWaitDetail::TMemberOf<decltype(EventMember)>::FValue;
    static_assert(std::is_same_v<typename QSQuestWaitDetail::TMemberOf<decltype(EventMember)>::FClass, TComponent>,
                  "the event must be a member of the component class waited on");

public:
    using FHandler = typename FEvent::FDelegate;

    struct FBinding
    {
        TWeakObjectPtr<TComponent> Component;
        FDelegateHandle Handle;
        bool bFlag = false;
    };

    explicit TQuestComponentEventWait(FHandler InHandler) : Handler(std::move(InHandler)) {}

    // The visit's callback: true stops the visit. An object without a component of the class, or whose binding yields
    // no handle, stops it; a bound component is recorded and the visit goes on.
    bool Bind(UObject* Object)
    {
        auto* Owner = Cast<FOwner>(Object);
        TComponent* Component = Owner ? Cast<TComponent>(Owner->*ComponentMember) : nullptr;
        if (!Component)
        {
            return true;
        }
        const FDelegateHandle Handle = (Component->*EventMember).Add(Handler);
        if (!Handle.IsValid())
        {
            return true;
        }
        Bindings.push_back({Component, Handle, false});
        return false;
    }

    std::vector<FBinding>& GetBindings() { return Bindings; }
    const std::vector<FBinding>& GetBindings() const { return Bindings; }

private:
    FHandler Handler;
    std::vector<FBinding> Bindings;
};
