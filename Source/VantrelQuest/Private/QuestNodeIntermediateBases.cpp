#include "QuestNodeIntermediateBases.h"
#include "Conditions/QuestStubSetObserver.h"
#include "Quest.h"
#include "Content/DataTable.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSingleObjectiveMappinRow, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, Quest);
    QS_PROPERTY(S, ObjectiveText);
    QS_PROPERTY(S, ObjectiveGuid);
    QS_PROPERTY(S, MappinText);
    QS_PROPERTY(S, MappinGuid);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeTransportBase, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, TransportReference);
    QS_PROPERTY(C, TransportGuid);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeMappinBase, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, ObjectiveAndMappin); })
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeConditionBased, "VantrelQuest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeNPCBase, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, NPCReference, EPropertyFlags::Instanced); })
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeAIBase, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, Definition);
    QS_PROPERTY(C, EntryName);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeSpawnBase, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, Definition); })

UQuestNodeNPCBase::UQuestNodeNPCBase()
{
    NPCReference = NewObject<UCommunityStubReferenceType>(this, UCommunityStubReferenceType::StaticClass(), FName("NPCRef"));
}

UQuestNodeNPCBase::~UQuestNodeNPCBase() = default;

UCommunitySystemInterface* FQuestNodeCommunityEntryOwner::GetCommunitySystem() const
{
    UWorld* World = GetOwningNode().GetWorld();
    return World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
}

UQuestNodeAIBase::UQuestNodeAIBase() { AddInputPin(FName("In")); }

const UObject* UQuestNodeAIBase::GetCommunityDefinition() const { return Definition; }

UQuestNodeSpawnBase::UQuestNodeSpawnBase() { AddInputPin(FName("In")); }

const UObject* UQuestNodeSpawnBase::GetCommunityDefinition() const { return Definition; }

std::vector<FName> UQuestNodeSpawnBase::GetEntryNameOptions() const { return Definition ? Definition->GetRowNames() : std::vector<FName>{}; }
