#include "QuestTickSystemImpl.h"
#include "Object/ClassRegistration.h"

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
    TickListeners.Clear();
    Super::Deinitialize();
}

FDelegateHandle UQuestTickSystemImpl::AddTickListener(TDelegate<void()> Listener) { return TickListeners.Add(std::move(Listener)); }

void UQuestTickSystemImpl::RemoveTickListener(FDelegateHandle Handle)
{
    if (Handle.IsValid())
    {
        TickListeners.Remove(Handle);
    }
}

bool UQuestTickSystemImpl::OnTick(float)
{
    TickListeners.Broadcast();
    return true;
}
