/*
 * Registers the shared quest node bases with reflection and implements the state they keep for
 * derived nodes. An NPC node caches its key, owns at most one resolver that looks for its target
 * actor, and keeps a list of driven stub ids without duplicates. The AI and spawn bases add an
 * "In" input pin and hand out their definition.
 */
#include "QuestNodeIntermediateBases.h"
#include "Conditions/QuestStubSetObserver.h"
#include "Quest.h"
#include "Content/DataTable.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuestTargetResolver.h"

#include <algorithm>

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
    // Created with this node as its outer, so each node has a reference object of its own.
    NPCReference = NewObject<UCommunityStubReferenceType>(this, UCommunityStubReferenceType::StaticClass(), FName("NPCRef"));
}

UQuestNodeNPCBase::~UQuestNodeNPCBase() = default;

const FQuestNodeKey& UQuestNodeNPCBase::KeepNodeKey()
{
    // The flag, not a reserved key value, marks the key as known; GetNodeKey runs once and later
    // calls return that first result.
    if (!bNodeKeyKnown)
    {
        NodeKey = GetNodeKey();
        bNodeKeyKnown = true;
    }
    return NodeKey;
}

void UQuestNodeNPCBase::ResolveTarget(UWorld* World, const FActorReference& TargetReference)
{
    // An existing resolver makes further calls do nothing, even with another reference or after
    // the target was delivered, until DropWatchers clears it.
    if (TargetResolver)
    {
        return;
    }
    TargetResolver = std::make_unique<FQuestTargetResolver>(World, TargetReference);
    // The answer can come inside Resolve or much later, when an actor registers; the weak pointer
    // turns a late answer into nothing once the node is gone.
    TWeakObjectPtr<UQuestNodeNPCBase> Self(this);
    TargetResolver->Resolve([Self](AActor* Target) {
        if (UQuestNodeNPCBase* Node = Self.Get())
        {
            Node->OnTargetResolved(Target);
        }
    });
}

bool UQuestNodeNPCBase::AddDrivenStub(int32 StubId)
{
    if (IsDriving(StubId))
    {
        return false;
    }
    DrivenStubIds.push_back(StubId);
    return true;
}

// The erased count tells the caller whether the id was driven at all: 1 gives true, 0 gives false.
bool UQuestNodeNPCBase::RemoveDrivenStub(int32 StubId) { return std::erase(DrivenStubIds, StubId) > 0; }

bool UQuestNodeNPCBase::IsDriving(int32 StubId) const { return std::find(DrivenStubIds.begin(), DrivenStubIds.end(), StubId) != DrivenStubIds.end(); }

void UQuestNodeNPCBase::DropWatchers()
{
    NPCWatcher.reset();
    // Destroying the resolver also ends its wait on the observer, and ResolveTarget may then start
    // a new one. The driven stubs and the cached key stay.
    TargetResolver.reset();
}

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
