/*
 * Requests a member's pawn from its definition and reports the outcome to the group. SpawnPawnData
 * gives the member a spawner and starts it; Start stores two callbacks, requests actor stubs and
 * binds them. Stub events then travel through the callbacks to HandlePawnSpawned or
 * HandlePawnSpawnFailed, which end the pending request and let a later one through.
 */
#include "OstraFormationPopulationSimpleSpawner.h"
#include "AIReactionsConfig.h"
#include "ActorStub.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationGroup.h"
#include "OstraFormationGroup_PawnData.h"

QS_IMPLEMENT_CLASS(AOstraFormationPopulationSimpleSpawner, "OstraFormation")

bool AOstraFormationPopulationSimpleSpawner::Start(const FPopulationSimpleSpawnerEntry& EntryData, const FTransform& Transform, FSpawnedCallback Spawned,
                                                   FFailedCallback Failed)
{
    bStarted = true;
    SpawnLocation = Transform.GetLocation();
    SpawnRotation = Transform.Rotator();
    // Stored before any stub is requested or bound, so that a stub reporting early finds them.
    OnSpawned = std::move(Spawned);
    OnFailed = std::move(Failed);
    Entry = EntryData;
    std::vector<UActorStub*> Stubs;
    const uint32 Request = RequestSpawn(Transform, Stubs);
    // A request that yields nothing is reported by the return value alone, without calling
    // OnFailed; the caller has to handle it.
    if (Request == 0 || Stubs.empty())
    {
        return false;
    }
    RequestId = Request;
    SpawnedStubs = Stubs;
    for (UActorStub* Stub : SpawnedStubs)
    {
        if (Stub)
        {
            BindStub(*Stub);
        }
    }
    return true;
}

void AOstraFormationPopulationSimpleSpawner::OnStubPawnSpawned(UActorStub&, APawn& Pawn)
{
    if (OnSpawned)
    {
        OnSpawned(Pawn);
    }
}

void AOstraFormationPopulationSimpleSpawner::OnStubSpawnFailed(UActorStub&)
{
    if (OnFailed)
    {
        OnFailed();
    }
}

// Spawning one pawn data through its spawner (the group's step of SpawnPawns, SpawnPawn and UpdateSpawning).
void UOstraFormationGroup::SpawnPawnData(UOstraFormationGroup_PawnData* PawnData)
{
    UWorld* World = GetWorld();
    if (!PawnData || !World)
    {
        return;
    }
    if (!PawnData->Spawner)
    {
        PawnData->Spawner = World->SpawnActor<AOstraFormationPopulationSimpleSpawner>(nullptr, FTransform(FRotator(), FormationPositionData.SpawnPosition));
        if (!PawnData->Spawner)
        {
            return;
        }
    }
    // One request at a time: a second call while the first is pending would replace the spawner's
    // callbacks and stubs.
    if (PawnData->bSpawnRequested)
    {
        return;
    }
    // Set by an earlier successful spawn, whose stubs must go before new ones replace them.
    if (PawnData->bWantsPawn)
    {
        PawnData->Spawner->DespawnStubs();
    }
    // Both are set before Start, because a failure resets them and may already be handled before
    // Start returns.
    PawnData->bSpawnRequested = true;
    PawnData->PawnState = EOstraFormationPawnState::Spawning;

    const FOstraFormationPawnDefinition& Definition = PawnData->PawnSpawnData;
    FPopulationSimpleSpawnerEntry EntryData;
    EntryData.NPCDefinitionClass = Definition.NPCDefinitionClass;
    EntryData.AIDefinitionClass = Definition.AIDefinitionClass;
    EntryData.QuestTag = Definition.QuestTag;
    EntryData.OverrideIsEnemy = Definition.OverrideIsEnemy;
    EntryData.SpawnLevelSettings = Definition.SpawnLevelSettings;
    EntryData.AIFaction = Definition.AIFaction;
    const TSubclassOf<UAIReactionsConfig> Override(PawnData->OverridenReactionProfile.Get());
    // A reaction profile set on this member wins over the one in its definition.
    EntryData.ReactionConfig = Override ? TSubclassOf<UObject>(Override) : Definition.ReactionConfig;

    // The spawn may finish after the group or the member is gone. Weak pointers let the callbacks
    // notice this and do nothing.
    const TWeakObjectPtr<UOstraFormationGroup> WeakGroup(this);
    const TWeakObjectPtr<UOstraFormationGroup_PawnData> WeakData(PawnData);
    auto Spawned = [WeakGroup, WeakData](APawn& Pawn) {
        if (UOstraFormationGroup* Group = WeakGroup.Get(); Group && WeakData.IsValid())
        {
            Group->HandlePawnSpawned(WeakData.Get(), &Pawn);
        }
    };
    auto Failed = [WeakGroup, WeakData]() {
        if (UOstraFormationGroup* Group = WeakGroup.Get(); Group && WeakData.IsValid())
        {
            Group->HandlePawnSpawnFailed(WeakData.Get());
        }
    };
    if (!PawnData->Spawner->Start(EntryData, FTransform(FRotator(), FormationPositionData.SpawnPosition), std::move(Spawned), std::move(Failed)))
    {
        HandlePawnSpawnFailed(PawnData);
    }
}

void UOstraFormationGroup::HandlePawnSpawned(UOstraFormationGroup_PawnData* PawnData, APawn* Pawn)
{
    // The member is fully updated before OnPawnSpawned runs, so that step already finds the pawn
    // and no pending request.
    PawnData->bSpawnRequested = false;
    PawnData->bWantsPawn = true;
    PawnData->PawnPtr = Pawn;
    OnPawnSpawned(PawnData);
}

// A failed request must not leave the pawn data waiting for ever: it may be requested again.
void UOstraFormationGroup::HandlePawnSpawnFailed(UOstraFormationGroup_PawnData* PawnData)
{
    PawnData->bSpawnRequested = false;
    // Only a member still waiting falls back; one that has died or changed state meanwhile keeps
    // its state.
    if (PawnData->PawnState == EOstraFormationPawnState::Spawning)
    {
        PawnData->PawnState = EOstraFormationPawnState::NotExisting;
    }
}
