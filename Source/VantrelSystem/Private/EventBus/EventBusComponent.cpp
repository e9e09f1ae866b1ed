#include "EventBus/EventBusComponent.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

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
    if (const auto It = ListenersByEventClass.find(Event->GetClass()); It != ListenersByEventClass.end())
    {
        // A copy, so that listeners may register and unregister while it runs.
        const TMulticastDelegate<void(UBaseEvent*)> Snapshot = It->second;
        Snapshot.Broadcast(Event);
    }
    OnAnyEventReceived.Broadcast(Event);
}

FDelegateHandle UEventBusComponent::RegisterListenerForClass(const UClass* EventClass, FEventBusListener Listener)
{
    return ListenersByEventClass[AsEventClass(EventClass)].Add(std::move(Listener));
}

void UEventBusComponent::UnregisterListenerForClass(const UClass* EventClass, FDelegateHandle Handle)
{
    if (const auto It = ListenersByEventClass.find(AsEventClass(EventClass)); It != ListenersByEventClass.end())
    {
        It->second.Remove(Handle);
    }
}

int32 UEventBusComponent::NumListeners(const UClass* EventClass) const
{
    const auto It = ListenersByEventClass.find(AsEventClass(EventClass));
    return It != ListenersByEventClass.end() ? It->second.Num() : 0;
}
