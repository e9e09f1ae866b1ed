/*
 * Spawns one NPC from a definition by building a community for it at run time. Start and
 * StartEntry build a one-row table and pass it to StartRow, which registers this actor as the data
 * source, places the row's dynamic spawn points and then activates the community. Stop undoes
 * these steps and also runs at the head of each StartRow, so a spawner holds at most one
 * community. Population events are filtered through FindMember before they reach the caller's
 * callbacks. SpawnedStubIds is a separate list, filled by BindStub and emptied by DespawnStubs,
 * which Stop leaves alone.
 */
#include "Actors/PopulationSimpleSpawner.h"
#include "ActorStub.h"
#include "Activators/Community_PopulationArea.h"
#include "Actors/SpawnPoint.h"
#include "CommunityRow.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Core/StringUtils.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Framework/World.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "PopulationLog.h"
#include "PopulationSystemInterface.h"
#include "PopulationTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(APopulationSimpleSpawner, "Population", [](auto& C) {
    QS_PROPERTY(C, GeneratedDataTable);
    QS_PROPERTY(C, SpawnActivator);
    QS_PROPERTY(C, DespawnActivator);
    QS_PROPERTY(C, DynamicSpawnPoints);
})

namespace
{
// Null while the spawner has no world or the world lacks the subsystem, so callers test the result
// each time.
UPopulationSystemInterface* SpawnerPopulation(const AActor& Spawner)
{
    UWorld* World = Spawner.GetWorld();
    return World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
}

UCommunitySystemInterface* FindCommunities(const AActor& Spawner)
{
    UWorld* World = Spawner.GetWorld();
    return World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
}

// The spawner's one row: one unsaved NPC that appears at the row's dynamic spawn point and stays there.
FCommunityRow MakeSpawnerRow(const TSoftClassPtr<UObject>& PawnDefinition, const TSoftClassPtr<UObject>& AIDefinition)
{
    FCommunityRow Row;
    Row.PawnDefinition = PawnDefinition;
    // Only an AI definition is taken: the class is the AI module's, found by its path.
    const UClass* AIDefinitionBase = UClass::FindClass("/Script/OstraAI.AIDefinition");
    // The soft class is loaded synchronously because its parent can only be checked once it is in
    // memory. A null, unloadable or unrelated class leaves the row without an AI definition, and
    // the row is still built.
    const UClass* Given = AIDefinition.IsNull() ? nullptr : AIDefinition.LoadSynchronous();
    if (Given && AIDefinitionBase && Given->IsChildOf(AIDefinitionBase))
    {
        Row.AIDefinition = AIDefinition;
    }
    Row.NPCRole = ENPCRole::Crowd_NoSave;
    Row.SpawnPriority = ESpawnPriority::Default;
    Row.SpawnPlace = ECommunityObjectType::SpawnPoint;
    Row.SpawnStyle = ESpawnStyle::Auto;
    Row.RespawnPolicy = ERespawnPolicy::DoNotRespawn;
    Row.SpawnpointTag = TAG_Internal_DynamicSpawnPoint;
    FCommunityPhase Phase;
    Phase.PhaseName = FName("Phase");
    Phase.CommunityObjectTag = TAG_Internal_DynamicActionPoint;
    Phase.CommunityBehavior = ECommunityBehavior::Default;
    Phase.CommunityObjectSelectionPolicy = ECommunityObjectSelectionPolicy::Random;
    Phase.CommunityObjectType = ECommunityObjectType::SpawnPoint;
    Phase.ActionPointChangeFrequency = EActionPointChangeFrequency::Never;
    // StartRow places one spawn point for each unit of the first phase's quantity, so 1 here means
    // one point.
    Phase.Quantity = 1;
    Phase.LifeCycle = {FLifePhase{}};
    Row.Phases = {Phase};
    return Row;
}
} // namespace

bool APopulationSimpleSpawner::Start(const TSoftClassPtr<UObject>& PawnDefinitionClass, const TSoftClassPtr<UObject>& AIDefinitionClass, const FVector& Location,
                                     float Yaw, FOnStubSpawned InOnSpawned, FOnStubNotified InOnNotified)
{
    std::vector<uint32> Created;
    // The created ids are dropped here; a caller of Start learns of its stub through the two
    // callbacks instead.
    return StartRow(MakeSpawnerRow(PawnDefinitionClass, AIDefinitionClass), Location, Yaw, std::move(InOnSpawned), std::move(InOnNotified), Created);
}

// Starts the configured Entry and hands back its stubs directly, without callbacks. OutStubs is
// emptied first, so it holds nothing from an earlier call when the start fails.
bool APopulationSimpleSpawner::StartEntry(const FTransform& Transform, std::vector<UActorStub*>& OutStubs)
{
    OutStubs.clear();
    FCommunityRow Row = MakeSpawnerRow(TSoftClassPtr<UObject>(Entry.NPCDefinitionClass.ToSoftObjectPath()), Entry.AIDefinitionClass);
    Row.AIFaction = Entry.AIFaction;
    Row.SpawnLevelSettings = Entry.SpawnLevelSettings;
    Row.AIReactions = Entry.ReactionConfig.Get();
    std::vector<uint32> Created;
    if (!StartRow(std::move(Row), Transform.GetLocation(), float(Transform.Rotator().Yaw), nullptr, nullptr, Created))
    {
        return false;
    }
    UPopulationSystemInterface* Population = SpawnerPopulation(*this);
    for (const uint32 StubId : Created)
    {
        // Ids are resolved one at a time, and one that no longer has a stub is skipped, so
        // OutStubs can be shorter than the list of created ids even though the start succeeded.
        if (UActorStub* Stub = Population ? Population->FindStub(StubId) : nullptr)
        {
            OutStubs.push_back(Stub);
        }
    }
    return true;
}

// Takes the row by value because it is moved into the generated table. Returns false, with nothing
// left running, when there is no world or community system or when no community was registered.
bool APopulationSimpleSpawner::StartRow(FCommunityRow Row, const FVector& Location, float Yaw, FOnStubSpawned InOnSpawned, FOnStubNotified InOnNotified,
                                        std::vector<uint32>& OutCreated)
{
    // Has to come before the members are overwritten: Stop needs the old handle, table and spawn
    // points to take the previous community down.
    Stop();
    UCommunitySystemInterface* Communities = FindCommunities(*this);
    UWorld* World = GetWorld();
    if (!Communities || !World)
    {
        return false;
    }
    // Set before the first step that can fail, because Stop cleans up only when this flag is set.
    bStarted = true;
    SpawnLocation = Location;
    SpawnYaw = Yaw;
    OnSpawned = std::move(InOnSpawned);
    OnNotified = std::move(InOnNotified);
    GeneratedDataTable = NewObject<UDataTable>(this);
    GeneratedDataTable->SetRowStruct(FCommunityRow::StaticStruct());
    const FName RowName(QS::Printf("%d_%s", 0, Row.PawnDefinition.ToString().c_str()));
    GeneratedDataTable->AddRow(RowName, std::move(Row));
    RowNames.clear();
    std::vector<const FCommunityRow*> Rows;
    // The row is read back from the table, since the local one was moved away. Rows points into
    // the table, which must not change while the loop below uses it; RowNames is kept for
    // FindMember.
    GeneratedDataTable->ForeachRow<FCommunityRow>("CommunityRow", [&](FName Name, const FCommunityRow& Generated) {
        RowNames.push_back(Name);
        Rows.push_back(&Generated);
    });
    // A handle of 0 means no community, both here and in Stop, so an empty table takes the same
    // failure path as a refused registration.
    CommunityHandle = Rows.empty() ? 0 : Communities->RegisterDataSource(*this);
    if (CommunityHandle == 0)
    {
        QS_LOG(LogPopulation, Warning, "APopulationSimpleSpawner::Start: %s registered no community", GetName().c_str());
        Stop();
        return false;
    }
    const FTransform Transform(FRotator(0.0, Yaw, 0.0), Location);
    for (size_t RowIndex = 0; RowIndex < Rows.size(); ++RowIndex)
    {
        const FCommunityPhase* First = Rows[RowIndex]->GetPhase(0);
        for (uint32 Count = 0; Count < (First ? First->Quantity : 0u); ++Count)
        {
            // Spawning is deferred so that the tags and the index are in place before
            // FinishSpawning completes the actor.
            auto* Point = World->SpawnActorDeferred<ADynamicSpawnPoint>(ADynamicSpawnPoint::StaticClass(), Transform);
            if (!Point)
            {
                continue;
            }
            Point->DynamicCommunityTags = FGameplayTagContainer(Rows[RowIndex]->SpawnpointTag);
            // The index joins community and row: handle 7 with row 0 gives 7 * 1000 + 0 + 1 =
            // 7001. Points of the same row share one index.
            Point->TagIndex = CommunityHandle * 1000u + uint32(RowIndex) + 1u;
            Point->FinishSpawning(Transform);
            DynamicSpawnPoints.push_back(Point);
        }
    }
    FCommunityActivationReport Report;
    FCommunityActivationParams Params;
    Params.CommunityId = CommunityHandle;
    Params.Report = &Report;
    Params.Reason = FName("APopulationSimpleSpawner::Start");
    // The activation comes after the points are placed, because the row's stubs look for them. The
    // ids of the stubs it creates come back through Report.
    UCommunity_PopulationArea::ApplyTo(SpawnActivator, *this, ECommunityEntryOperation::PopulationArea, *Communities, Params);
    UPopulationSystemInterface* Population = SpawnerPopulation(*this);
    for (const uint32 StubId : Report.Created)
    {
        if (UActorStub* Stub = Population ? Population->FindStub(StubId) : nullptr)
        {
            Stub->MarkHighImportance();
        }
    }
    OutCreated = Report.Created;
    if (Population)
    {
        // Both handles are stored so that Stop can remove exactly these handlers before the next
        // start adds new ones.
        SpawnEventHandle = Population->AddSpawnEventHandler(
            [this](UPopulationSystemInterface::FOnSpawnEvent& Event) { return Event.AddUObject(this, &APopulationSimpleSpawner::OnSpawnEvent); });
        StubNotifiedHandle = Population->AddStubNotifiedHandler(
            [this](UPopulationSystemInterface::FOnStubNotified& Event) { return Event.AddUObject(this, &APopulationSimpleSpawner::OnStubNotified); });
    }
    return true;
}

// Takes down the community first and the local state after it. Calling it on a spawner that is not
// started changes nothing, which lets StartRow and EndPlay call it without a check.
void APopulationSimpleSpawner::Stop()
{
    UCommunitySystemInterface* Communities = FindCommunities(*this);
    // After a failed registration the handle is 0, so this block is skipped and only the handlers,
    // pawns and points below are cleared.
    if (bStarted && GeneratedDataTable && CommunityHandle != 0 && Communities)
    {
        FCommunityActivationParams Params;
        Params.CommunityId = CommunityHandle;
        Params.Reason = FName("APopulationSimpleSpawner::Stop");
        // The community is deactivated while it is still registered; removing it first would leave
        // the despawn activator with a handle to nothing.
        UCommunity_PopulationArea::ApplyTo(DespawnActivator, *this, ECommunityEntryOperation::Deactivate, *Communities, Params);
        Communities->RemoveCommunity(CommunityHandle);
        Communities->UnregisterDataSource(this);
    }
    if (bStarted)
    {
        if (UPopulationSystemInterface* Population = SpawnerPopulation(*this))
        {
            Population->RemoveSpawnEventHandler(SpawnEventHandle);
            Population->RemoveStubNotifiedHandler(StubNotifiedHandle);
        }
        SpawnEventHandle = StubNotifiedHandle = FDelegateHandle();
        SpawnedPawns.clear();
        for (ADynamicSpawnPoint* Point : DynamicSpawnPoints)
        {
            if (Point)
            {
                Point->Destroy();
            }
        }
        DynamicSpawnPoints.clear();
        CommunityHandle = 0;
    }
    bStarted = false;
}

void APopulationSimpleSpawner::EndPlay(EEndPlayReason Reason)
{
    // Stop still needs the world and its subsystems, so it runs before the base class ends play.
    Stop();
    Super::EndPlay(Reason);
}

FCommunitySourceRowData APopulationSimpleSpawner::GetRowData(int32 VisitedIndex) const
{
    // The row's stubs look for its dynamic spawn point, numbered as the community system numbers the row.
    FCommunitySourceRowData Data;
    Data.RowIndex = uint16(VisitedIndex);
    Data.bFirstRowIdInUse = true;
    return Data;
}

// Looks a stub up among this spawner's own rows only. Population events are not limited to this
// spawner, so a null result is also the test that the stub belongs to someone else.
UActorStub* APopulationSimpleSpawner::FindMember(uint32 StubId) const
{
    UCommunitySystemInterface* Communities = FindCommunities(*this);
    UActorStub* Found = nullptr;
    for (const FName& RowName : RowNames)
    {
        if (Communities && !Found)
        {
            Communities->ForEachStubOfEntry(CommunityHandle, RowName, [&](UActorStub* Stub) -> uint8 {
                // Each visited stub overwrites Found, so the result holds only if the walk ends at
                // the match, which the returned 1 asks for.
                Found = Stub && Stub->GetStubId() == StubId ? Stub : nullptr;
                return Found ? 1 : 0;
            });
        }
    }
    return Found;
}

void APopulationSimpleSpawner::OnSpawnEvent(ESpawnEventType Type, uint32 StubId)
{
    if (Type == ESpawnEventType::Despawn)
    {
        // No membership test is needed: erasing an id that is not in the map does nothing.
        SpawnedPawns.erase(StubId);
        return;
    }
    UActorStub* Stub = bStarted ? FindMember(StubId) : nullptr;
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    if (!Pawn)
    {
        return;
    }
    // Recorded before the callback runs, so the pawn is already listed if the callback looks at
    // the spawner. A stub without a pawn never gets this far.
    SpawnedPawns[StubId] = Pawn;
    if (OnSpawned)
    {
        OnSpawned(Pawn, Stub);
    }
}

void APopulationSimpleSpawner::OnStubNotified(uint32 StubId)
{
    if (UActorStub* Stub = bStarted ? FindMember(StubId) : nullptr; Stub && OnNotified)
    {
        OnNotified(Stub);
    }
}

// Leaves the spawn to the population system and returns its id, or 0 with an empty OutStubs when
// there is no such system.
uint32 APopulationSimpleSpawner::RequestSpawn(const FTransform& Transform, std::vector<UActorStub*>& OutStubs)
{
    OutStubs.clear();
    UPopulationSystemInterface* Population = SpawnerPopulation(*this);
    return Population ? Population->RequestSimpleSpawn(*this, Transform, OutStubs) : 0;
}

void APopulationSimpleSpawner::BindStub(UActorStub& Stub)
{
    if (UPopulationSystemInterface* Population = SpawnerPopulation(*this))
    {
        Population->BindStubToSpawner(Stub, *this);
    }
    // The id is remembered even when no population system was there to bind the stub, so
    // FindSpawnerOfStub and DespawnStubs still know it.
    SpawnedStubIds.push_back(Stub.GetStubId());
}

APopulationSimpleSpawner* APopulationSimpleSpawner::FindSpawnerOfStub(const UWorld& World, uint32 StubId)
{
    APopulationSimpleSpawner* Found = nullptr;
    World.ForEachActor(StaticClass(), [&Found, StubId](AActor* Actor) {
        auto* Spawner = static_cast<APopulationSimpleSpawner*>(Actor);
        // The callback has no way to end the walk over the actors, so the Found test keeps the
        // first match and makes the remaining calls cheap.
        if (!Found && std::find(Spawner->SpawnedStubIds.begin(), Spawner->SpawnedStubIds.end(), StubId) != Spawner->SpawnedStubIds.end())
        {
            Found = Spawner;
        }
    });
    return Found;
}

void APopulationSimpleSpawner::DespawnStubs()
{
    // The ids are moved to a local list before any despawn, so a call that leads back to this
    // spawner can neither change the list being walked nor despawn a stub twice.
    const std::vector<uint32> StubIds = std::move(SpawnedStubIds);
    SpawnedStubIds.clear();
    if (UPopulationSystemInterface* Population = SpawnerPopulation(*this))
    {
        for (const uint32 StubId : StubIds)
        {
            Population->DespawnSimpleSpawnerStub(StubId);
        }
    }
}
