#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSpot.h"
#include "QuestSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestComponent, "Quest", [](auto& C) { QS_PROPERTY(C, IDTags); })
QS_IMPLEMENT_CLASS(UQuestActorObserver, "Quest")
QS_IMPLEMENT_CLASS(AQuestSpot, "Quest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestSystemInterface, "Quest")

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
