#include "EventBus/EventBusComponent.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UBaseEvent, "VantrelSystem", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UEventBusComponent, "VantrelSystem")

namespace
{
// Only event classes are keys; anything else reads as none.
const UClass* AsEventClass(const UClass* Class)
{
    return Class && Class->IsChildOf(UBaseEvent::StaticClass()) ? Class : nullptr;
}
} // namespace

void UEventBusComponent::SendEvent(UBaseEvent* Event)
{
    if (!Event)
    {
        return;
    }
    if (const auto It = ListenersByEventClass.find(Event->GetClass()); It != ListenersByEventClass.end() && !It->second.empty())
    {
        // The listeners of this moment: those added meanwhile wait for the next send, those removed are still called.
        std::vector<std::shared_ptr<const FEventBusListener>> Snapshot;
        Snapshot.reserve(It->second.size());
        for (const FListener& Listener : It->second)
        {
            Snapshot.push_back(Listener.Delegate);
        }
        for (auto Listener = Snapshot.rbegin(); Listener != Snapshot.rend(); ++Listener)
        {
            (*Listener)->ExecuteIfBound(Event);
        }
    }
    OnAnyEventReceived.Broadcast(Event);
}

FDelegateHandle UEventBusComponent::RegisterListenerForClass(const UClass* EventClass, FEventBusListener Listener)
{
    std::vector<FListener>& Listeners = ListenersByEventClass[AsEventClass(EventClass)];
    if (!Listener.IsBound())
    {
        return FDelegateHandle();
    }
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    Listeners.push_back({Handle, std::make_shared<const FEventBusListener>(std::move(Listener))});
    return Handle;
}

void UEventBusComponent::UnregisterListenerForClass(const UClass* EventClass, FDelegateHandle Handle)
{
    const auto It = ListenersByEventClass.find(AsEventClass(EventClass));
    if (It == ListenersByEventClass.end() || !Handle.IsValid())
    {
        return;
    }
    std::vector<FListener>& Listeners = It->second;
    const auto Found = std::find_if(Listeners.begin(), Listeners.end(), [Handle](const FListener& Listener) { return Listener.Handle == Handle; });
    if (Found != Listeners.end())
    {
        Listeners.erase(Found);
    }
}

int32 UEventBusComponent::NumListeners(const UClass* EventClass) const
{
    const auto It = ListenersByEventClass.find(AsEventClass(EventClass));
    return It != ListenersByEventClass.end() ? int32(It->second.size()) : 0;
}
