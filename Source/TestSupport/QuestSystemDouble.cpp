#include "QuestSystemDouble.h"
#include "QuestComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestQuestSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestQuestMiddleman, "QSTestDoubles", [](auto& C) { C.TestDouble(); })

void UTestQuestSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UQuestSystemInterface::Initialize(Collection);
    Observer = NewObject<UQuestActorObserver>(this);
    Journal = NewObject<UJournal>(this);
    Facts = NewObject<UFactsDB>(this);
}

void UTestQuestSystem::Register(UQuestComponent* Component)
{
    for (const FGameplayTag& Tag : Component->IDTags)
    {
        Observer->TaggedQuestComponents[FQuestActorKey{Tag}].Components.emplace_back(Component);
    }
    Observer->OnQuestComponentRegistered.Broadcast(Component);
}
