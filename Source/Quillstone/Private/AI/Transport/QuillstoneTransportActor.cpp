/*
 * Runs a transport on the road: three flags, enabled, active and defeated, decide whether its
 * formation group is out, and changes to them are written into a persistent record as well. The
 * setters end in SpawnTransport or DespawnTransport, which check the flags themselves and use
 * bSpawned to act once per change. BeginPlay restores the flags from the record before it builds
 * the community table, lays out the group and loads its state; only then may the transport start.
 * Tick picks up a postponed start, watches for a defeat and ends one after its delay. Requests
 * that arrive during a cinematic wait until it is over. The callbacks that save and load the
 * actor's and the group's records are registered here too.
 */
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActorPS.h"
#include "AI/Transport/QuillstoneTransportGroupPS.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "AI/Transport/QuillstoneTransportRoute.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "Actors/WayPoint.h"
#include "Cinematic/CinematicSubsystem.h"
#include "CommunityRow.h"
#include "Content/DataTable.h"
#include "Core/StringUtils.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAISubsystem.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraFormationGroup_PawnData.h"
#include "OstraRoadsSubsystemInterface.h"
#include "PersistencyComponent.h"
#include "PersistencySystemInterface.h"
#include "PersistentStateRegistry.h"
#include "SaveArchiveBase.h"
#include "Tags/GameplayTagsManager.h"

QS_IMPLEMENT_STRUCT(FQuillstoneTransportActorPS, "Quillstone", [](auto& S) { QS_PROPERTY(S, Subsystem); })

QS_IMPLEMENT_CLASS(AQuillstoneTransportRoute, "Quillstone", [](auto& C) { QS_PROPERTY(C, Waypoints); })

QS_IMPLEMENT_CLASS(AQuillstoneTransportActor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Route);
    QS_PROPERTY(C, Definition);
    QS_PROPERTY(C, TransportTags);
    QS_PROPERTY(C, TransportGuid);
    QS_PROPERTY(C, PersistencyComponent);
    QS_PROPERTY(C, GroupFormation);
    QS_PROPERTY(C, DataTableNames);
    QS_PROPERTY(C, TransportSubsystem);
    C.template Function<&AQuillstoneTransportActor::IsEnabled>("IsEnabled");
    C.template Function<&AQuillstoneTransportActor::IsActive>("IsActive");
    C.template Function<&AQuillstoneTransportActor::IsDefeated>("IsDefeated");
    C.template Function<&AQuillstoneTransportActor::OnTransportDefeatedEvent>("OnTransportDefeatedEvent");
})

namespace
{
// The tags of the spawn and action points of a transport's members: the prefix and the member's number.
constexpr const char* TransportDynamicSpawnPointPrefix = "Internal.Transport.DynamicSpawnPoint.";
constexpr const char* TransportDynamicActionPointPrefix = "Internal.Transport.DynamicActionPoint.";

// Between two tries of the pawn removal while a cinematic plays.
constexpr float TransportRemovePawnsRetry = 0.05f;

// The save writes the current leg position, which the service knows for a started transport.
bool SaveTransportActorPSInstance(void* Instance, SaveArchiveBase& Archive)
{
    auto& Record = *static_cast<FQuillstoneTransportActorPS*>(Instance);
    if (Record.Subsystem)
    {
        // The recorded index goes in as the second argument. Without a Subsystem the record is
        // written with the index it already holds.
        Record.LegStartIndex = Record.Subsystem->GetCurrentLegStartIndex(Record.TransportGuid, Record.LegStartIndex);
    }
    return SerializeTransportActorPS(Record, Archive);
}

bool LoadTransportActorPSInstance(void* Instance, SaveArchiveBase& Archive)
{
    SerializeTransportActorPS(*static_cast<FQuillstoneTransportActorPS*>(Instance), Archive);
    // A failed read shows in the archive's error state, not in this result.
    return true;
}

bool SaveTransportGroupPSInstance(void* Instance, SaveArchiveBase& Archive)
{
    auto& Record = *static_cast<FQuillstoneTransportGroupPS*>(Instance);
    // A group in the world fills its record first.
    if (UQuillstoneFormationGroup* Group = Record.Owner.Get())
    {
        Group->SyncPersistentState(false, true);
    }
    return SerializeTransportGroupPS(Record, Archive);
}

bool LoadTransportGroupPSInstance(void* Instance, SaveArchiveBase& Archive)
{
    SerializeTransportGroupPS(*static_cast<FQuillstoneTransportGroupPS*>(Instance), Archive);
    return true;
}

// The number is appended to the prefix, so the spawn point prefix with number 3 gives
// "Internal.Transport.DynamicSpawnPoint.3".
FGameplayTag TransportNumberedTag(const char* Prefix, size_t Number)
{
    // The numbered tags are made as the transports need them.
    return UGameplayTagsManager::Get().AddTag(FString(Prefix) + std::to_string(Number), "", EGameplayTagSourceType::Native, FName("Quillstone"));
}
} // namespace

void RegisterTransportPersistentState()
{
    // The registry outlives a restarted engine, which starts the module again.
    if (!PersistentStateRegistry::Get().Find(FQuillstoneTransportActorPS::StaticStruct()->GetFName()))
    {
        RegisterPersistentStateType(FQuillstoneTransportActorPS::StaticStruct(), &SaveTransportActorPSInstance, &LoadTransportActorPSInstance);
    }
    if (!PersistentStateRegistry::Get().Find(FQuillstoneTransportGroupPS::StaticStruct()->GetFName()))
    {
        RegisterPersistentStateType(FQuillstoneTransportGroupPS::StaticStruct(), &SaveTransportGroupPSInstance, &LoadTransportGroupPSInstance);
    }
}

AQuillstoneTransportActor::AQuillstoneTransportActor()
{
    USceneComponent* Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);
    PersistencyComponent = UPersistencyComponent::CreateDefaultPersistencyComponent(this, "Persistency");
    PersistencyComponent->SetupAttachment(Root);
    PrimaryActorTick.bCanEverTick = true;
    // Ticking starts off and is switched on by SetEnabled, or by GetPersistentState when the
    // restored record is enabled. With the interval below, the checks in Tick run about once a
    // second, not once a frame.
    PrimaryActorTick.bStartWithTickEnabled = false;
    PrimaryActorTick.TickInterval = 1.0f;
}

// Looks the service up on first use and keeps it; a null result is not final, as the next call
// tries again. A record fetched before the service was found gets its pointer here, because the
// save asks the service through the record for the current leg.
UQuillstoneTransportSubsystem* AQuillstoneTransportActor::GetTransportSubsystem()
{
    if (!TransportSubsystem)
    {
        UWorld* World = GetWorld();
        TransportSubsystem = World ? World->GetSubsystem<UQuillstoneTransportSubsystem>() : nullptr;
        if (PersistentState)
        {
            PersistentState->Subsystem = TransportSubsystem;
        }
    }
    return TransportSubsystem;
}

// Makes the group on first use, owned by this actor and set up with the Definition held at that
// moment. A Definition assigned later does not reach an existing group through this method.
UQuillstoneFormationGroup* AQuillstoneTransportActor::GetFormationGroup()
{
    if (!GroupFormation)
    {
        GroupFormation = NewObject<UQuillstoneFormationGroup>(this);
        GroupFormation->SetFormationDefinition(Definition);
    }
    return GroupFormation;
}

// Fetches the record once and keeps the pointer. A persistent id of 0 means there is no record:
// the result is null and the next call tries again. With bRestore the record overwrites the
// actor's fields, so a restoring call must come before anything that acts on the flags, as it does
// in BeginPlay.
FQuillstoneTransportActorPS* AQuillstoneTransportActor::GetPersistentState(bool bRestore)
{
    if (!PersistentState)
    {
        UWorld* World = GetWorld();
        UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
        const int32 Id = Persistency && PersistencyComponent ? PersistencyComponent->GetPersistentId() : 0;
        if (Id == 0)
        {
            return nullptr;
        }
        PersistentState = Persistency->GetPersistentData<FQuillstoneTransportActorPS>(Id, true);
    }
    if (PersistentState && bRestore)
    {
        // Set here as well as in GetTransportSubsystem, which fills it in only when it looks the
        // service up. In BeginPlay the service is usually cached before the record exists.
        PersistentState->Subsystem = GetTransportSubsystem();
        PersistentState->TransportGuid = TransportGuid;
        bEnabled = PersistentState->bEnabled;
        bActive = PersistentState->bActive;
        bDefeated = PersistentState->bDefeated;
        WaypointIndex = PersistentState->WaypointIndex;
        LegStartIndex = PersistentState->LegStartIndex;
        DefeatTime = PersistentState->DefeatTime;
        if (bEnabled)
        {
            SetActorTickEnabled(true);
        }
    }
    return PersistentState;
}

void AQuillstoneTransportActor::SetWaypointIndex(int8 Index)
{
    // The field is set first because the lambda copies from the field, not from the parameter. The
    // other setters keep the same order.
    WaypointIndex = Index;
    WriteRecord([this](FQuillstoneTransportActorPS& Record) { Record.WaypointIndex = WaypointIndex; });
}

void AQuillstoneTransportActor::SetLegStartIndex(int32 Index)
{
    LegStartIndex = Index;
    WriteRecord([this](FQuillstoneTransportActorPS& Record) { Record.LegStartIndex = LegStartIndex; });
}

bool AQuillstoneTransportActor::IsCinematicPlaying() const
{
    const UWorld* World = GetWorld();
    const UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    // Without a world or a cinematic subsystem the answer is false, so requests are then carried
    // out at once.
    return Cinematics && Cinematics->IsDialogueActive();
}

// Does not stop when the flag is unchanged: the guards in SpawnTransport and DespawnTransport make
// a repeated call harmless to the group, and ticking is set again at the end. Enabling alone
// starts nothing unless the transport is also active and not defeated.
void AQuillstoneTransportActor::SetEnabled(bool bInEnabled)
{
    bEnabled = bInEnabled;
    WriteRecord([this](FQuillstoneTransportActorPS& Record) { Record.bEnabled = bEnabled; });
    if (bInEnabled)
    {
        SpawnTransport();
    }
    else
    {
        // For a defeated transport that resets without delay, this call runs SetDefeated(false)
        // and then SetEnabled(true) inside itself. It returns with bEnabled true although the
        // caller passed false.
        DespawnTransport();
    }
    // The despawn of a defeated transport may switch it on again meanwhile: ticking follows the flag as it ends up.
    SetActorTickEnabled(bEnabled);
}

void AQuillstoneTransportActor::SetActive(bool bInActive)
{
    if (IsCinematicPlaying())
    {
        // A quest's request must not be lost to the cinematic: it applies when the cinematic ends.
        PendingActiveRequest = bInActive;
        // The world cannot be null here, as IsCinematicPlaying returned true only after finding
        // one.
        UCinematicSubsystem* Cinematics = GetWorld()->GetSubsystem<UCinematicSubsystem>();
        // One subscription serves any number of requests, and the last request wins:
        // SetActive(true) followed by SetActive(false) in the same cinematic leaves only false to
        // apply.
        if (!CinematicEndHandle.IsValid())
        {
            CinematicEndHandle = Cinematics->OnDialogueFinished.AddWeakLambda(this, [this](UCinematicDialogue*, bool) { ApplyPendingActive(); });
        }
        return;
    }
    // A request carried out now replaces an older one still waiting, which would otherwise undo it
    // later.
    PendingActiveRequest.reset();
    bActive = bInActive;
    WriteRecord([this](FQuillstoneTransportActorPS& Record) { Record.bActive = bActive; });
    if (bInActive)
    {
        SpawnTransport();
    }
    else
    {
        DespawnTransport();
    }
}

void AQuillstoneTransportActor::ApplyPendingActive()
{
    // If another dialogue is already playing, both the request and the subscription stay, and the
    // next finish tries again.
    if (!PendingActiveRequest || IsCinematicPlaying())
    {
        return;
    }
    if (UCinematicSubsystem* Cinematics = GetWorld() ? GetWorld()->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->OnDialogueFinished.Remove(CinematicEndHandle);
    }
    CinematicEndHandle.Reset();
    // The handle is reset before this call, so SetActive can subscribe afresh if it has to wait
    // once more. The value is passed as a copy, so SetActive may clear the optional.
    SetActive(*PendingActiveRequest);
}

// Setting the defeat tells the listeners and stamps the time from which a delayed reset counts.
// Clearing it makes the group usable again but does not call SpawnTransport; that is left to the
// caller. Repeating the current value does nothing, so listeners hear of one defeat once.
void AQuillstoneTransportActor::SetDefeated(bool bInDefeated)
{
    if (bInDefeated == bDefeated)
    {
        return;
    }
    bDefeated = bInDefeated;
    WriteRecord([this](FQuillstoneTransportActorPS& Record) { Record.bDefeated = bDefeated; });
    if (bInDefeated)
    {
        HandleTransportDefeated();
        const UWorld* World = GetWorld();
        const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
        // Without a valid AI clock the stamp is 0.
        DefeatTime = AI && AI->IsAITimeValid() ? int32(AI->GetAITime()) : 0;
        WriteRecord([this](FQuillstoneTransportActorPS& Record) { Record.DefeatTime = DefeatTime; });
        return;
    }
    UQuillstoneFormationGroup* Group = GetFormationGroup();
    for (UOstraFormationGroup_PawnData* Data : Group->FormationPawnsData)
    {
        // Only dead members are changed; those still alive keep their state and stay in the world.
        if (Data && Data->PawnState == EOstraFormationPawnState::Dead)
        {
            Data->PawnState = EOstraFormationPawnState::NotExisting;
        }
    }
    if (!Group->HasLiveSpawnedMember())
    {
        Group->RequestDespawn();
    }
    const EOstraFormationState State = Group->GetFormationState();
    if (State == EOstraFormationState::Paused || State == EOstraFormationState::ForcePaused)
    {
        Group->ResumeTransport(false);
    }
}

// Uses the field and not GetFormationGroup, so a pause does not create a group; before there is
// one the call does nothing. The two resume methods below work the same way.
void AQuillstoneTransportActor::ForcePauseGroup()
{
    if (GroupFormation)
    {
        GroupFormation->PauseTransport(true);
    }
}

void AQuillstoneTransportActor::ForceResumeGroup()
{
    if (GroupFormation)
    {
        GroupFormation->ResumeTransport(true);
    }
}

void AQuillstoneTransportActor::ResumeGroup()
{
    if (GroupFormation)
    {
        GroupFormation->ResumeTransport(false);
    }
}

// The delegate goes first, the event second and the removal last, so listeners run before the
// pawns are asked to go. SetDefeated stamps DefeatTime only after this returns.
void AQuillstoneTransportActor::HandleTransportDefeated()
{
    OnTransportDefeated.Broadcast();
    OnTransportDefeatedEvent();
    if (Definition && Definition->bRemovePawnsOnDefeat)
    {
        RemovePawns();
    }
}

void AQuillstoneTransportActor::RemovePawns()
{
    UWorld* World = GetWorld();
    if (World && IsCinematicPlaying())
    {
        // A one-shot timer that calls this method again, so the wait goes on in steps of 0.05
        // seconds until no cinematic plays. EndPlay clears it.
        World->GetTimerManager().SetTimer(RemovePawnsTimerHandle, this, &AQuillstoneTransportActor::RemovePawns, TransportRemovePawnsRetry, false);
        return;
    }
    UQuillstoneFormationGroup* Group = GetFormationGroup();
    Group->bRemovePawnsMarked = true;
    Group->RequestDespawn();
}

// Starts the transport only if it is enabled, active, not defeated and not already out. Callers
// can therefore call it after any change of a flag without checking first.
void AQuillstoneTransportActor::SpawnTransport()
{
    if (bSpawned || !bEnabled || !bActive || bDefeated)
    {
        return;
    }
    // Raised before the group, the service and the listeners are called, so that a nested call
    // ends at the guard above and does not start the transport twice.
    bSpawned = true;
    UQuillstoneFormationGroup* Group = GetFormationGroup();
    if (!Group->bRespawnBlocked)
    {
        for (UOstraFormationGroup_PawnData* Data : Group->FormationPawnsData)
        {
            // Members whose respawn type is OnActivation lose their dead state before the group is
            // activated; other dead members stay dead. A group with bRespawnBlocked skips this
            // altogether.
            if (Data && Data->PawnState == EOstraFormationPawnState::Dead && Data->PawnSpawnData.RespawnType == ERespawnType::OnActivation)
            {
                Data->PawnState = EOstraFormationPawnState::NotExisting;
            }
        }
    }
    Group->ActivateGroup();
    // Drops a mark left by an earlier RemovePawns, which would otherwise carry over into this run.
    Group->bRemovePawnsMarked = false;
    if (UQuillstoneTransportSubsystem* Subsystem = GetTransportSubsystem())
    {
        Subsystem->StartTransport(this);
    }
    OnTransportActivated.Broadcast();
}

void AQuillstoneTransportActor::DespawnTransport()
{
    // The second half is the opposite of the start condition: while the flags still allow the
    // transport to be out, nothing happens. The caller must lower a flag first.
    if (!bSpawned || (bEnabled && bActive && !bDefeated))
    {
        return;
    }
    // Lowered before the calls below, because SetEnabled and SetActive further down come back into
    // this method. They then stop at the guard, and the recursion ends.
    bSpawned = false;
    OnTransportDeactivated.Broadcast();
    if (UQuillstoneTransportSubsystem* Subsystem = GetTransportSubsystem())
    {
        Subsystem->StopTransport(this);
    }
    UQuillstoneFormationGroup* Group = GetFormationGroup();
    Group->DeactivateGroup();
    if (!Group->HasLiveSpawnedMember())
    {
        Group->bRemovePawnsMarked = false;
        Group->RequestDespawn();
    }
    if (!bDefeated)
    {
        return;
    }
    if (Group->ShouldResetAfterDefeat())
    {
        // The defeat is cleared before SetEnabled(true), since SpawnTransport refuses a defeated
        // transport. With a delay the defeat stays, and enabling serves to keep Tick running,
        // which clears it when the time is reached.
        if (!Group->ShouldResetAfterDelay())
        {
            SetDefeated(false);
        }
        SetEnabled(true);
    }
    else
    {
        SetActive(false);
        SetEnabled(false);
    }
}

// The comparison is strict: with DefeatTime 1000 and ResetAfterTime 600, a clock of 1600 is still
// too early and 1601 is enough. Without a group, a transport definition or a valid clock the
// answer is false, and the defeat remains.
bool AQuillstoneTransportActor::IsResetTimeReached() const
{
    if (!GroupFormation || !GroupFormation->GetTransportDefinition())
    {
        return false;
    }
    const UWorld* World = GetWorld();
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (!AI || !AI->IsAITimeValid())
    {
        return false;
    }
    // In 64 bits, signed: neither the sum nor a defeat time from before a clock restart wraps round.
    return int64(DefeatTime) + int64(GroupFormation->GetTransportDefinition()->ResetAfterTime) < int64(AI->GetAITime());
}

// Builds a table with one row for each pawn of the two definitions and hands the faction and
// reactions chosen for a row to the matching runtime member. Without a Definition the earlier
// table and names are left alone.
void AQuillstoneTransportActor::GenerateCommunityDataTable()
{
    if (!Definition)
    {
        return;
    }
    CommunityDataTable = NewObject<UDataTable>(this);
    CommunityDataTable->SetRowStruct(FCommunityRow::StaticStruct());
    DataTableNames.clear();
    UQuillstoneFormationGroup* Group = GetFormationGroup();
    size_t MemberIndex = 0;
    const auto AddRows = [&](const UOstraFormationGroupDefinition* Pawns) {
        if (!Pawns)
        {
            return;
        }
        for (const FOstraFormationPawnDefinition& Pawn : Pawns->Pawns)
        {
            // Counts on across both definitions: with three group pawns, the first transport pawn
            // gets number 3, and its spawn and action point tags end in 3.
            const size_t Number = DataTableNames.size();
            // The leading row count keeps names apart when several pawns share an NPC class, for
            // example "[0]Guard" and "[1]Guard".
            const FString RowName = "[" + std::to_string(CommunityDataTable->GetRowNames().size()) + "]" + Pawn.NPCDefinitionClass.ToSoftObjectPath().GetAssetName();
            FCommunityRow Row;
            Row.PawnDefinition = TSoftClassPtr<UObject>(Pawn.NPCDefinitionClass.ToSoftObjectPath());
            Row.AIDefinition = Pawn.AIDefinitionClass;
            Row.AIFaction = Pawn.AIFaction.IsValid() ? Pawn.AIFaction : Definition->TransportAIFaction;
            // The member's own class only when it is a reactions configuration, else the transport's.
            Row.AIReactions = Pawn.ReactionConfig.Get();
            if (!Row.AIReactions)
            {
                Row.AIReactions = Definition->ReactionConfig.Get();
            }
            Row.NPCRole = ENPCRole::Follower_FullSave;
            Row.SpawnPriority = ESpawnPriority::AlwaysSpawned;
            Row.SpawnPlace = ECommunityObjectType::SpawnPoint;
            Row.SpawnStyle = ESpawnStyle::Instant;
            Row.RespawnPolicy = ERespawnPolicy::DoNotRespawn;
            Row.SpawnpointTag = TransportNumberedTag(TransportDynamicSpawnPointPrefix, Number);
            Row.bIgnoreGuardAreas = true;
            Row.SpawnLevelSettings = Pawn.SpawnLevelSettings;
            FCommunityPhase Phase;
            Phase.PhaseName = FName("Phase");
            Phase.CommunityObjectTag = TransportNumberedTag(TransportDynamicActionPointPrefix, Number);
            Phase.CommunityBehavior = ECommunityBehavior::Default;
            Phase.CommunityObjectSelectionPolicy = ECommunityObjectSelectionPolicy::Random;
            Phase.CommunityObjectType = ECommunityObjectType::None;
            Phase.ActionPointChangeFrequency = EActionPointChangeFrequency::Never;
            Phase.Quantity = 0;
            Phase.LifeCycle = {FLifePhase{}};
            Phase.LifeCycle[0].Hour = ETimeOfDay::Hour_0;
            // The weight goes to the first category a default life phase brings along; the check
            // guards the index when it brings none.
            if (!Phase.LifeCycle[0].WorkCategories.empty())
            {
                Phase.LifeCycle[0].WorkCategories[0].Weight = 1.0f;
            }
            Row.Phases = {Phase};
            CommunityDataTable->AddRow(FName(RowName), Row);
            DataTableNames.push_back(FName(RowName));
            // The member's runtime record fights for the same side.
            if (MemberIndex < Group->FormationPawnsData.size() && Group->FormationPawnsData[MemberIndex])
            {
                UOstraFormationGroup_PawnData* Data = Group->FormationPawnsData[MemberIndex];
                Data->PawnSpawnData.AIFaction = Row.AIFaction;
                Data->OverridenReactionProfile = Row.AIReactions;
            }
            // Advances even if this row had no runtime member, so that later rows still meet their
            // own.
            ++MemberIndex;
        }
    };
    // The order matters: row numbers, tags and the match with FormationPawnsData all count the
    // group's pawns first and the transport's after them.
    AddRows(Definition->GroupDefinition);
    AddRows(Definition->TransportDefinition);
}

void AQuillstoneTransportActor::BeginPlay()
{
    Super::BeginPlay();
    UQuillstoneTransportSubsystem* Subsystem = GetTransportSubsystem();
    if (Subsystem)
    {
        Subsystem->OnTransportBeginPlay(this);
    }
    GetPersistentState(true);
    UQuillstoneFormationGroup* Group = GetFormationGroup();
    GenerateCommunityDataTable();
    // The layout from the actor's own place comes before the load, so it cannot overwrite what the
    // load restores.
    Group->BuildColumns(GetActorLocation(), GetActorForwardVector());
    Group->LoadPersistentState();
    if (bEnabled && bActive)
    {
        const UOstraRoadsSubsystemInterface* Roads = Subsystem ? Subsystem->GetRoads() : nullptr;
        if (Roads && Roads->GetGraphData())
        {
            SpawnTransport();
        }
        else
        {
            // Without road data the start is left to Tick, which finds this flag raised.
            bActivationPending = true;
        }
    }
    if (bDefeated)
    {
        Group->PauseTransport(false);
    }
    bHasBegunPlay = true;
}

void AQuillstoneTransportActor::EndPlay(EEndPlayReason Reason)
{
    if (bEnabled && bActive && bHasBegunPlay)
    {
        // Off the road, its place in the leg kept; the record stays active, so that the transport travels on when
        // its level comes back or a save made meanwhile is loaded.
        bActive = false;
        // Lowering bActive lets this call past the guard in DespawnTransport. The field is set
        // directly because SetActive would also write the record, and during a cinematic would
        // only queue the request.
        DespawnTransport();
    }
    bHasBegunPlay = false;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(RemovePawnsTimerHandle);
        if (UCinematicSubsystem* Cinematics = CinematicEndHandle.IsValid() ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
        {
            Cinematics->OnDialogueFinished.Remove(CinematicEndHandle);
        }
    }
    CinematicEndHandle.Reset();
    // Comes after the despawn, so StopTransport reaches the service before it is told that the
    // actor ends.
    if (UQuillstoneTransportSubsystem* Subsystem = GetTransportSubsystem())
    {
        Subsystem->OnTransportEndPlay(this);
    }
    Super::EndPlay(Reason);
}

void AQuillstoneTransportActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UQuillstoneFormationGroup* Group = GetFormationGroup();
    if (bActivationPending)
    {
        if (bEnabled && bActive)
        {
            SpawnTransport();
            bActivationPending = false;
            // For a defeated transport the SpawnTransport above returned at its guard; the group
            // is paused instead, as in BeginPlay.
            if (bDefeated)
            {
                Group->PauseTransport(false);
            }
        }
    }
    else if (bEnabled && bHasBegunPlay && bActive)
    {
        if (!bDefeated && Group->AreAllMembersDefeated())
        {
            if (UQuillstoneTransportSubsystem* Subsystem = GetTransportSubsystem())
            {
                Subsystem->CheckTransportDefeated(this);
            }
        }
        Group->RefreshMemberTransforms();
    }
    // Stands outside the branches above, so a defeated transport that is not active can still
    // reset as long as it is enabled.
    if (bEnabled && bDefeated && Group->ShouldResetAfterDelay() && IsResetTimeReached())
    {
        SetDefeated(false);
    }
}
