#pragma once
// Intermediate bases of game quest nodes: nodes that drive NPCs, that name a community entry (AI and spawn nodes),
// a transport, or an objective with its mappin, and the base of nodes built around conditions. Node kinds derive
// from them; none is a node of its own.
#include "Actors/ActorReference.h"
#include "CommunitySystemInterface.h"
#include "Core/Guid.h"
#include "Core/Text.h"
#include "QuestNode.h"

#include <memory>
#include <vector>

class AActor;
class AQuillstoneCharacterBase;
class FQuestStubSetObserver;
class FQuestTargetResolver;
class UDataTable;
class UOstraAIStub;
class UQuest;
class UWorld;

// A quest's objective and the mappin that marks it.
struct FSingleObjectiveMappinRow
{
    QS_STRUCT(FSingleObjectiveMappinRow)
    UQuest* Quest = nullptr;
    FText ObjectiveText;
    FGuid ObjectiveGuid;
    FText MappinText;
    FGuid MappinGuid;
};

// A node that orders the NPCs its reference names, following them as they stream in and out. The watcher and the
// list of driven stubs are runtime state of the node's activation, never saved.
class UQuestNodeNPCBase : public UQuestNodeWaitingBase_TEMP
{
    QS_CLASS(UQuestNodeNPCBase, UQuestNodeWaitingBase_TEMP)
public:
    // Creates NPCReference as the sub-object "NPCRef".
    UQuestNodeNPCBase();
    ~UQuestNodeNPCBase() override;

    // The node's target (a spline, an actor to reach or flee) resolved; null when it resolved to nothing.
    virtual void OnTargetResolved(AActor* Target) = 0;
    // A character of the reference is present (it was there when watching began, or it spawned).
    virtual void OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) = 0;
    // The character of that stub is gone.
    virtual void OnNPCLost(int32 StubId) = 0;
    // Gives the node's order to the NPC of that stub, whose AI stub is ready.
    virtual void ApplyToNPC(int32 StubId, UOstraAIStub* Stub) = 0;

    // The node's key, taken from its graph instance at the first activation and kept for its wake-ups.
    const FQuestNodeKey& KeepNodeKey();
    // Resolves the target reference in the world (once per activation) and hands the actor, or none, to
    // OnTargetResolved.
    void ResolveTarget(UWorld* World, const FActorReference& TargetReference);
    // Adds the stub id to the driven ones; false when it was there already.
    bool AddDrivenStub(int32 StubId);
    // Drops the stub id; whether it was driven.
    bool RemoveDrivenStub(int32 StubId);
    bool IsDriving(int32 StubId) const;
    // Drops the watcher and the resolver; the driven list is the node kind's to release first.
    void DropWatchers();

    // The NPCs the node drives: a community stub reference, which may match several NPCs.
    UCommunityStubReferenceType* NPCReference = nullptr;
    // Follows the NPCs of NPCReference while the node runs; null before the node starts watching.
    std::unique_ptr<FQuestStubSetObserver> NPCWatcher;
    // Resolves the node's target while the node runs; null before.
    std::unique_ptr<FQuestTargetResolver> TargetResolver;
    // The stub ids the node currently drives.
    std::vector<int32> DrivenStubIds;
    FQuestNodeKey NodeKey;
    bool bNodeKeyKnown = false;
};

// What AI and spawn nodes answer the community service with: the world's community system, their definition table
// and a filter that lets every stub through.
class FQuestNodeCommunityEntryOwner : public ICommunityResolveContext
{
public:
    const FActorStubFilter* GetStubFilter() const override { return &EveryStub; }
    UCommunitySystemInterface* GetCommunitySystem() const override;

protected:
    // The node itself, whose world holds the community system.
    virtual const UObject& GetOwningNode() const = 0;

private:
    FActorStubFilter EveryStub;
};

// A node that names one entry of a community definition table: input "In".
class UQuestNodeAIBase : public UQuestNode, public FQuestNodeCommunityEntryOwner
{
    QS_CLASS(UQuestNodeAIBase, UQuestNode)
public:
    UQuestNodeAIBase();
    const UObject* GetCommunityDefinition() const override;
    UObject* GetResolveOwner() const override { return const_cast<UQuestNodeAIBase*>(this); }

    UDataTable* Definition = nullptr;
    // The row of Definition.
    FName EntryName;

protected:
    const UObject& GetOwningNode() const override { return *this; }
};

// A waiting node that spawns or drives the entries of a community definition table: input "In".
class UQuestNodeSpawnBase : public UQuestNodeWaitingBase, public FQuestNodeCommunityEntryOwner
{
    QS_CLASS(UQuestNodeSpawnBase, UQuestNodeWaitingBase)
public:
    UQuestNodeSpawnBase();
    const UObject* GetCommunityDefinition() const override;
    UObject* GetResolveOwner() const override { return const_cast<UQuestNodeSpawnBase*>(this); }
    // The row names of Definition, in table order, for the designer to choose from; empty without a table.
    std::vector<FName> GetEntryNameOptions() const;

    UDataTable* Definition = nullptr;

protected:
    const UObject& GetOwningNode() const override { return *this; }
};

class UQuestNodeTransportBase : public UQuestNode
{
    QS_CLASS(UQuestNodeTransportBase, UQuestNode)
public:
    // The transport the node drives.
    FActorReference TransportReference;
    // Fixed once created.
    FGuid TransportGuid;
};

// Pins "In" and "Out".
class UQuestNodeMappinBase : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeMappinBase, UQuestNodeActionBase)
public:
    FSingleObjectiveMappinRow ObjectiveAndMappin;
};

class UQuestNodeConditionBased : public UQuestNode
{
    QS_CLASS(UQuestNodeConditionBased, UQuestNode)
};
