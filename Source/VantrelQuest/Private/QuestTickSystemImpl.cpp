/*
 * Calls the quest tick listeners from a core ticker. During a heartbeat, additions wait in a
 * second list and removals only invalidate a handle, so the list being walked keeps its size and
 * storage; OnTick settles both after the walk. A listener whose owner has died is dropped by the
 * same marking.
 */
#include "QuestTickSystemImpl.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <iterator>

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestTickSystemInterface, "VantrelQuest")
QS_IMPLEMENT_CLASS(UQuestTickSystemImpl, "VantrelQuest")

void UQuestTickSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UQuestTickSystemImpl::OnTick), TickInterval);
}

void UQuestTickSystemImpl::Deinitialize()
{
    FTSTicker::RemoveTicker(TickerHandle);
    TickerHandle.Reset();
    Listeners.clear();
    Added.clear();
    Super::Deinitialize();
}

FDelegateHandle UQuestTickSystemImpl::AddTickListener(TDelegate<void()> Listener)
{
    // An unbound delegate is not stored; its caller gets an invalid handle, which
    // RemoveTickListener ignores.
    if (!Listener.IsBound())
    {
        return FDelegateHandle();
    }
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    (bBroadcasting ? Added : Listeners).push_back({Handle, std::move(Listener)});
    return Handle;
}

void UQuestTickSystemImpl::RemoveTickListener(FDelegateHandle Handle)
{
    if (!Handle.IsValid())
    {
        return;
    }
    const auto Found = [Handle](const FListener& Listener) { return Listener.Handle == Handle; };
    // Added is searched first: its entries are not called during the current heartbeat, so they
    // can be erased at once.
    if (const auto It = std::find_if(Added.begin(), Added.end(), Found); It != Added.end())
    {
        Added.erase(It);
        return;
    }
    const auto It = std::find_if(Listeners.begin(), Listeners.end(), Found);
    if (It == Listeners.end())
    {
        return;
    }
    if (bBroadcasting)
    {
        // The binding may be running: it is only marked, and leaves when the heartbeat ends.
        It->Handle.Reset();
        bRemovedDuringBroadcast = true;
        return;
    }
    Listeners.erase(It);
}

bool UQuestTickSystemImpl::OnTick(float)
{
    // A tick arriving from inside a listener is skipped, so the walk does not nest; true keeps the
    // ticker registered.
    if (bBroadcasting)
    {
        return true;
    }
    bBroadcasting = true;
    // The test reads Index before lowering it: three listeners are visited as 2, 1, 0, and an
    // empty list skips the body.
    for (size_t Index = Listeners.size(); Index-- > 0;)
    {
        FListener& Listener = Listeners[Index];
        // A listener removed earlier in this heartbeat is no longer called.
        if (!Listener.Handle.IsValid())
        {
            continue;
        }
        if (!Listener.Delegate.GetOwner().IsAlive())
        {
            // Its owner is gone: the binding leaves with the removed ones.
            Listener.Handle.Reset();
            bRemovedDuringBroadcast = true;
            continue;
        }
        Listener.Delegate.GetFunction()();
    }
    bBroadcasting = false;
    if (bRemovedDuringBroadcast)
    {
        std::erase_if(Listeners, [](const FListener& Listener) { return !Listener.Handle.IsValid(); });
        bRemovedDuringBroadcast = false;
    }
    if (!Added.empty())
    {
        // Joining at the end keeps the newest-first order: with A and B listed and C added during
        // a heartbeat, the next one calls C, B, A.
        std::move(Added.begin(), Added.end(), std::back_inserter(Listeners));
        Added.clear();
    }
    return true;
}
