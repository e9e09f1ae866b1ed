#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSpot.h"
#include "QuestSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "Framework/World.h"

QS_IMPLEMENT_CLASS(UQuestComponent, "Quest", [](auto& C) { QS_PROPERTY(C, IDTags); })
QS_IMPLEMENT_CLASS(UQuestActorObserver, "Quest")
QS_IMPLEMENT_CLASS(AQuestSpot, "Quest")

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestSystemInterface, "Quest")
QS_IMPLEMENT_CLASS(UQuestSystem, "Quest")

FDelegateHandle UQuestSystemInterface::AddReadyCallback(TDelegate<void()> Callback)
{
    if (IsRunning())
    {
        Callback.ExecuteIfBound();
        return FDelegateHandle();
    }
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    ReadyCallbacks.emplace_back(Handle, std::move(Callback));
    return Handle;
}

void UQuestSystemInterface::RemoveReadyCallback(FDelegateHandle Handle)
{
    std::erase_if(ReadyCallbacks, [Handle](const auto& Entry) { return Entry.first == Handle; });
}

void UQuestSystemInterface::RunReadyCallbacks()
{
    auto Waiting = std::move(ReadyCallbacks);
    ReadyCallbacks.clear();
    for (auto& [Handle, Callback] : Waiting)
    {
        Callback.ExecuteIfBound();
    }
}

const FQuestComponentEntry* UQuestActorObserver::FindEntry(const FGameplayTag& Tag) const
{
    const auto It = TaggedQuestComponents.find(FQuestActorKey{Tag});
    return It != TaggedQuestComponents.end() ? &It->second : nullptr;
}


AQuestSpot::AQuestSpot()
{
    DummyRoot = CreateDefaultSubobject<USceneComponent>("DummyRoot");
    SetRootComponent(DummyRoot);
    QuestComponent = CreateDefaultSubobject<UQuestComponent>("QuestComponent");
}

