/*
 * Populates a placed area while the player is in its outer box and its start conditions hold, and
 * takes the population down otherwise. Start builds or reuses a table with one row per entry,
 * registers the area as a data source, restores saved stub ids and, once the navigation mesh is
 * ready, lets OnReady make the points and schedule the activator. The code relies on table rows,
 * RowNames, GeneratedRows and ActiveEntries sharing one index order. What must outlast the actor
 * sits in the community system's area record, found by the actor's guid.
 */
#include "Actors/PopulationArea.h"

#include "ActorStub.h"
#include "Activators/Community_PopulationArea.h"
#include "Actors/ActionPoint.h"
#include "Actors/BoxContainment.h"
#include "Actors/FactValuePopulationAreaConditionType.h"
#include "Actors/GuardArea.h"
#include "Actors/PopulationAreaConditionType.h"
#include "Actors/SpawnPoint.h"
#include "Actors/WayPoint.h"
#include "Animation/AnimMontage.h"
#include "CommunityHelpers.h"
#include "CommunityRespawnServiceInterface.h"
#include "CommunitySaveRecords.h"
#include "CommunitySystemInterface.h"
#include "Content/Curves.h"
#include "Content/DataTable.h"
#include "Core/GuidBytes.h"
#include "Core/Hash.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Definitions/PawnDefinitionBase.h"
#include "Extensions/PopulationExtension.h"
#include "Extensions/PopulationExtensionComponent_Flags.h"
#include "Extensions/PopulationExtensionComponent_SpawnLocationProvider.h"
#include "Extensions/PopulationExtensionExecutionContext.h"
#include "FactsDB.h"
#include "Framework/WorldContextSubsystem.h"
#include "PopulationAreaManagerInterface.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/ChildActorComponent.h"
#include "Framework/CollisionQueries.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "GuardAreaReceiver.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "PersistencyComponent.h"
#include "PlayerCapsuleOverlap.h"
#include "PopulationLog.h"
#include "PopulationSettings.h"
#include "PopulationSystemInterface.h"
#include "PopulationTags.h"
#include "QuestSystemInterface.h"
#include "SaveSystemInterface.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FPopulationAreaEntry, "Population", [](auto& S) {
    QS_PROPERTY(S, PawnDefinition);
    QS_PROPERTY(S, AIDefinition);
    QS_PROPERTY(S, AIReactions);
    QS_PROPERTY(S, AIFaction);
    QS_PROPERTY(S, AITags);
    QS_PROPERTY(S, bIsHostile);
    QS_PROPERTY(S, DayPhaseActivity);
    QS_PROPERTY(S, NPCRole);
    QS_PROPERTY(S, RespawnPolicy);
    QS_PROPERTY(S, Behavior);
    QS_PROPERTY(S, Quantity).Within(0, FPopulationAreaEntry::MaxMembers);
    QS_PROPERTY(S, MaxQuantity).Within(0, FPopulationAreaEntry::MaxMembers);
    QS_PROPERTY(S, CrowdDefaultDayQuantityMin);
    QS_PROPERTY(S, CrowdDefaultDayQuantityMax);
    QS_PROPERTY(S, CrowdDefaultNightQuantityMin);
    QS_PROPERTY(S, CrowdDefaultNightQuantityMax);
    QS_PROPERTY(S, RainCurve);
    QS_PROPERTY(S, CommunityObjectTag);
    QS_PROPERTY(S, ActionPointChangeFrequency);
    // Holds actors found at run time from the component names below, so it is not saved;
    // ResolveAttachedPoints fills it.
    QS_PROPERTY(S, ActionPointOrderResolved, EPropertyFlags::Transient);
    QS_PROPERTY(S, ActionPointOrderComponentNames);
    QS_PROPERTY(S, Montages).MaxElements(FPopulationAreaEntry::MaxMontages);
    QS_PROPERTY(S, MontagelessActionPointNumberMultiplier).Within(0, FPopulationAreaEntry::MaxActionPointNumberMultiplier);
    QS_PROPERTY(S, PopulationExtensionConfig);
    QS_PROPERTY(S, SpawnMontage);
})
QS_IMPLEMENT_ABSTRACT_CLASS(APopulationArea, "Population", [](auto& C) {
    C.template Interface<IGuardAreaInterface>();
    QS_PROPERTY(C, Root);
    QS_PROPERTY(C, OuterCollisionComponent);
    QS_PROPERTY(C, InnerCollisionComponent);
    QS_PROPERTY(C, PersistencyComponent);
    QS_PROPERTY(C, bUseAttachedGuardArea);
    QS_PROPERTY(C, GuardArea);
    QS_PROPERTY(C, bIsOpenWorldEncounter);
    QS_PROPERTY(C, bPlayerCanEasilyEscape);
    QS_PROPERTY(C, Entries);
    QS_PROPERTY(C, StartConditions);
    QS_PROPERTY(C, MinDistanceFromSpawnPointToPlayer);
    // The copy of Entries taken at start. Row indices refer to this list.
    QS_PROPERTY(C, ActiveEntries);
    QS_PROPERTY(C, GeneratedDataTable);
    QS_PROPERTY(C, SpawnActivator);
    QS_PROPERTY(C, DespawnActivator);
    QS_PROPERTY(C, DynamicSpawnPoints);
    QS_PROPERTY(C, DynamicActionPoints);
    QS_PROPERTY(C, UsedLocations);
    QS_PROPERTY(C, ExtensionExecutionContext);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationAreaConditionType, "Population", [](auto& C) { QS_PROPERTY(C, PopulationArea); })
QS_IMPLEMENT_CLASS(UFactValuePopulationAreaConditionType, "Population", [](auto& C) {
    QS_PROPERTY(C, Fact);
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, Value);
})

namespace
{
// Depends on the order of the enum: a role placed at or before Crowd_NoSave counts as unsaved, so
// a new role's position decides whether its members are kept.
bool IsUnsavedRole(ENPCRole Role) { return Role <= ENPCRole::Crowd_NoSave; }

// A yaw in [-180, 180) from one draw of the shared generator.
float RandomAreaYaw() { return float(FMath::Rand()) * 0.010986663f - 180.0f; }

// One life phase by the entry's day activity.
FLifePhase AreaLifePhase(EPopulationDayPhaseActivity Activity)
{
    FLifePhase Life;
    switch (Activity)
    {
    case EPopulationDayPhaseActivity::OnlyDay:
        Life.Hour = ETimeOfDay::Hour_8;
        Life.EndHour = ETimeOfDay::Hour_20;
        break;
    case EPopulationDayPhaseActivity::OnlyNight:
        // The night phase ends at a smaller hour than it begins, as it runs over midnight from 20
        // to 8.
        Life.Hour = ETimeOfDay::Hour_20;
        Life.EndHour = ETimeOfDay::Hour_8;
        break;
    default:
        // Entries bound to neither day nor night get equal start and end hours.
        Life.Hour = ETimeOfDay::Hour_0;
        Life.EndHour = ETimeOfDay::Hour_0;
        break;
    }
    return Life;
}

bool UsesAttachedPoints(EPopulationAreaEntryBehavior Behavior)
{
    return Behavior == EPopulationAreaEntryBehavior::AttachedSpawnAndActionPoints || Behavior == EPopulationAreaEntryBehavior::AttachedSpawnAndActionPointsInOrder;
}

bool IsByTag(EPopulationAreaEntryBehavior Behavior)
{
    return Behavior == EPopulationAreaEntryBehavior::ActionPointsByTag || Behavior == EPopulationAreaEntryBehavior::WayPointsByTag;
}

// Re-enters a point that is registered already, so that a new area hash takes effect.
void SetPointAreaHash(ACommunityBasePoint& Point, uint32 Hash, UCommunitySystemInterface* Communities)
{
    if (Point.PopulationAreaHash == Hash)
    {
        return;
    }
    auto* Spawn = Cast<ASpawnPoint>(&Point);
    auto* Action = Cast<AActionPoint>(&Point);
    // A point that has not begun play is not treated as registered; it only takes the new hash.
    const bool bRegistered = Communities && Point.HasActorBegunPlay();
    if (bRegistered)
    {
        // The point is taken out while it still carries the hash it was registered with, then
        // changed, then entered again. Changing the hash first would make the removal work with a
        // hash the point was not entered under. A point that is neither a spawn nor an action
        // point only has its hash changed.
        Spawn ? (void)Communities->UnregisterSpawnPoint(Spawn) : Action ? (void)Communities->UnregisterActionPoint(Action) : void();
    }
    Point.PopulationAreaHash = Hash;
    if (bRegistered)
    {
        Spawn ? (void)Communities->RegisterSpawnPoint(Spawn) : Action ? (void)Communities->RegisterActionPoint(Action) : void();
    }
}
} // namespace

// --- construction and play -------------------------------------------------------------------------------------------

APopulationArea::APopulationArea()
{
    const UPopulationSettings* Settings = GetDefault<UPopulationSettings>();
    Root = CreateDefaultSubobject<USceneComponent>(FName("Root"));
    SetRootComponent(Root);
    OuterCollisionComponent = CreateDefaultSubobject<UBoxComponent>(FName("OuterCollisionComp"));
    OuterCollisionComponent->SetupAttachment(Root);
    OuterCollisionComponent->SetRelativeScale3D(FVector(5.0, 5.0, 5.0));
    OuterCollisionComponent->ShapeColor = Settings->OuterTriggerColor;
    OuterCollisionComponent->LineThickness = Settings->OuterTriggerLineThickness;
    OuterCollisionComponent->SetCollisionProfileName(FName("PawnTrigger"));
    OuterCollisionComponent->SetGenerateOverlapEvents(true);
    InnerCollisionComponent = CreateDefaultSubobject<UBoxComponent>(FName("InnerCollisionComp"));
    InnerCollisionComponent->SetupAttachment(Root);
    // The height scale matches the outer box but X and Y are 3 against 5, so with equal extents
    // the NPCs' box lies within the trigger and the player enters the trigger before reaching it.
    InnerCollisionComponent->SetRelativeScale3D(FVector(3.0, 3.0, 5.0));
    InnerCollisionComponent->ShapeColor = Settings->InnerTriggerColor;
    InnerCollisionComponent->LineThickness = Settings->InnerTriggerLineThickness;
    InnerCollisionComponent->SetGenerateOverlapEvents(false);
    // Only a shape to place NPCs in: it stops no one and leaves the navigation mesh as it is.
    InnerCollisionComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    PersistencyComponent = UPersistencyComponent::CreateDefaultPersistencyComponent(this, FName("PersistencyComp"));
    if (PersistencyComponent)
    {
        PersistencyComponent->SetupAttachment(Root);
    }
}

void APopulationArea::BeginPlay()
{
    Super::BeginPlay();
    // Guards against binding twice, which would make the area handle each overlap twice.
    if (OuterCollisionComponent && !bOverlapsBound)
    {
        OuterCollisionComponent->OnComponentBeginOverlap.AddUObject(this, &APopulationArea::OnBeginOverlapOuterBox);
        OuterCollisionComponent->OnComponentEndOverlap.AddUObject(this, &APopulationArea::OnEndOverlapOuterBox);
        bOverlapsBound = true;
    }
    // Attached points, conditions and entries are all prepared before the player is looked for,
    // because that check can start the area at once.
    ResolveAttachedPoints();
    for (UPopulationAreaConditionType* Condition : StartConditions)
    {
        if (Condition)
        {
            Condition->InitializeCondition(this);
        }
    }
    if (const UClass* ProcessorClass = GetDefault<UPopulationSettings>()->PopulationAreaEntryProcessorClass.Get())
    {
        // The processor's class default object does the work, so no instance is created. It
        // changes the entries in place, and that has to happen before Start copies them into
        // ActiveEntries.
        if (const auto* Processor = Cast<UPopulationAreaEntryProcessor>(ProcessorClass->GetDefaultObject()))
        {
            for (FPopulationAreaEntry& Entry : Entries)
            {
                Processor->ProcessEntry(Entry);
            }
        }
    }
    // A loaded game places the player later: the load's end looks again.
    if (USaveSystemInterface* Saves = GetSaveSystem(); Saves && Saves->IsLoadingGame())
    {
        WaitForGameLoaded(*Saves);
    }
    const APawn* Player = UGameplayStatics::GetPlayerPawn(this, 0);
    // The position is tested directly, so that a player who already stands in the box counts
    // without waiting for an overlap event.
    bPlayerInside = Player && OuterCollisionComponent && PopulationBoxes::IsInBox(*OuterCollisionComponent, Player->GetActorLocation(), true);
    if (bPlayerInside)
    {
        UpdateActivation();
    }
}

void APopulationArea::EndPlay(EEndPlayReason Reason)
{
    // Conditions, overlaps, the load callback and the leave timer are disconnected first, so that
    // none of them can start the area again after the Stop below.
    for (UPopulationAreaConditionType* Condition : StartConditions)
    {
        if (Condition)
        {
            Condition->DeinitializeCondition();
        }
    }
    if (OuterCollisionComponent)
    {
        OuterCollisionComponent->OnComponentBeginOverlap.RemoveAll(this);
        OuterCollisionComponent->OnComponentEndOverlap.RemoveAll(this);
    }
    bOverlapsBound = false;
    UnbindGameLoaded();
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(LeaveTimer);
    }
    // Has to precede the release: for saved entries Stop packs the ids out of the community, which
    // must still exist then.
    Stop();
    // The community goes with the area; its record keeps the packed ids for the area's next begin play.
    if (CommunityHandle != 0)
    {
        // Reached by areas with saved entries, whose community survives a stop. An area without
        // them has released its community in Stop and has a zero handle by now.
        ReleaseCommunity();
    }
    Super::EndPlay(Reason);
}

void APopulationArea::PostLoad()
{
    Super::PostLoad();
    UCurveFloat* DefaultRain = nullptr;
    for (FPopulationAreaEntry& Entry : Entries)
    {
        // An upper bound below its lower bound is raised to it, and the lower one is never
        // changed: Quantity 5 with MaxQuantity 3 becomes 5 and 5.
        Entry.MaxQuantity = std::max(Entry.MaxQuantity, Entry.Quantity);
        Entry.CrowdDefaultDayQuantityMax = std::max(Entry.CrowdDefaultDayQuantityMax, Entry.CrowdDefaultDayQuantityMin);
        Entry.CrowdDefaultNightQuantityMax = std::max(Entry.CrowdDefaultNightQuantityMax, Entry.CrowdDefaultNightQuantityMin);
        if (!Entry.RainCurve)
        {
            // The default curve is loaded on the first entry that lacks one and then shared by the
            // others. When no entry needs it, nothing is loaded.
            if (!DefaultRain)
            {
                DefaultRain = TSoftObjectPtr<UCurveFloat>(FSoftObjectPath(DefaultPopulationAreaRainCurve)).LoadSynchronous();
            }
            Entry.RainCurve = DefaultRain;
        }
    }
}

// Follows the order of the components, which decides which attached guard area is found first and
// how a route runs when no order is given. Components whose child actor does not exist are
// skipped.
std::vector<AActor*> APopulationArea::GetChildActors() const
{
    std::vector<AActor*> Children;
    for (UActorComponent* Component : GetComponents())
    {
        if (const auto* Child = Cast<UChildActorComponent>(Component))
        {
            if (AActor* Actor = Child->GetChildActor())
            {
                Children.push_back(Actor);
            }
        }
    }
    return Children;
}

void APopulationArea::ResolveAttachedPoints()
{
    const uint32 Hash = GetAreaHash();
    for (AActor* Child : GetChildActors())
    {
        if (auto* Point = Cast<ACommunityBasePoint>(Child))
        {
            // The same hash is what GetRowData reports for entries with attached points, and that
            // is how such a row is tied to the points of its own area.
            SetPointAreaHash(*Point, Hash, CommunitySystem);
        }
    }
    for (FPopulationAreaEntry& Entry : Entries)
    {
        if (Entry.Behavior != EPopulationAreaEntryBehavior::AttachedSpawnAndActionPointsInOrder)
        {
            continue;
        }
        // The list only grows here, to one slot per name, and slots filled earlier are kept. With
        // four names and two resolved points, two empty slots are added and searched for below.
        Entry.ActionPointOrderResolved.resize(std::max(Entry.ActionPointOrderResolved.size(), Entry.ActionPointOrderComponentNames.size()), nullptr);
        for (size_t Index = 0; Index < Entry.ActionPointOrderComponentNames.size(); ++Index)
        {
            if (Entry.ActionPointOrderResolved[Index])
            {
                continue;
            }
            for (UActorComponent* Component : GetComponents())
            {
                const auto* Child = Cast<UChildActorComponent>(Component);
                if (Child && Child->GetFName() == Entry.ActionPointOrderComponentNames[Index])
                {
                    Entry.ActionPointOrderResolved[Index] = Cast<AActionPoint>(Child->GetChildActor());
                    break;
                }
            }
        }
        // A name that matched no component, or one whose child is not an action point, leaves a
        // null. Dropping the nulls keeps the others in order, so a list of first, null, third
        // becomes first, third.
        std::erase(Entry.ActionPointOrderResolved, nullptr);
    }
    if (bUseAttachedGuardArea)
    {
        // Cleared before the search, so without an attached guard area the reference stays empty,
        // and spawned pawns are then given this area itself.
        GuardArea.Reset();
        for (AActor* Child : GetChildActors())
        {
            if (auto* Found = Cast<AGuardArea>(Child))
            {
                GuardArea = Found;
                break;
            }
        }
    }
}

// --- activation --------------------------------------------------------------------------------------------------------

bool APopulationArea::IsPlayerCapsule(const AActor* OtherActor, const UPrimitiveComponent* OtherComponent) const
{
    // The world is checked here so that the overlap handlers can use it without a test of their
    // own.
    return GetWorld() && PopulationOverlaps::IsPlayerCapsule(OtherActor, OtherComponent);
}

void APopulationArea::ReportPlayerArea(ECombinedPopulationAreaConditionType Kind)
{
    if (UPopulationAreaManagerInterface* Manager = GetPopulationAreaManager(this))
    {
        Manager->OnPlayerAreaChanged(this, Kind);
    }
}

void APopulationArea::OnBeginOverlapOuterBox(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32, bool, const FHitResult&)
{
    if (!IsPlayerCapsule(OtherActor, OtherComponent))
    {
        return;
    }
    // Coming back cancels the pending stop: the area never stops with the player inside.
    GetWorld()->GetTimerManager().ClearTimer(LeaveTimer);
    // A started area already counts the player as inside, so cancelling the timer was all there
    // was to do.
    if (!bStarted)
    {
        // The earlier state is remembered so that the manager hears only of real changes. The
        // player may have been inside all along with the area not started, for instance because a
        // condition did not hold; coming in again is then no news. The report follows the update,
        // so the manager finds the area in its new state.
        const bool bWasInside = bPlayerInside;
        bPlayerInside = true;
        UpdateActivation();
        if (!bWasInside)
        {
            ReportPlayerArea(ECombinedPopulationAreaConditionType::PlayerInsideOrEnters);
        }
    }
}

void APopulationArea::OnEndOverlapOuterBox(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32)
{
    if (!IsPlayerCapsule(OtherActor, OtherComponent))
    {
        return;
    }
    FTimerManager& Timers = GetWorld()->GetTimerManager();
    // A further end overlap while the delay is running must not restart it, or the stop could be
    // put off again and again.
    if (Timers.IsTimerActive(LeaveTimer) && !Timers.IsTimerPaused(LeaveTimer))
    {
        return;
    }
    TWeakObjectPtr<AActor> Player(OtherActor);
    // Both ends are held weakly: the callback does not run once the area is gone, and a pawn that
    // no longer exists when the delay runs out is not counted as having left.
    Timers.SetTimer(LeaveTimer, FTimerDelegate::CreateWeakLambda(this, [this, Player] {
                        if (Player.IsValid())
                        {
                            OnLeaveTimer();
                        }
                    }),
                    LeaveDelay, false);
}

// An empty list holds, so an area without conditions depends on the player and bActivationAllowed
// alone. Empty slots in the list count as met.
bool APopulationArea::StartConditionsHold() const
{
    return std::all_of(StartConditions.begin(), StartConditions.end(),
                       [](const UPopulationAreaConditionType* Condition) { return !Condition || Condition->EvaluateCondition(); });
}

void APopulationArea::OnGameLoaded()
{
    UnbindGameLoaded();
    // The load may have moved the player without an overlap: where it stands now decides.
    const APawn* Player = UGameplayStatics::GetPlayerPawn(this, 0);
    // This check can only turn the flag on; a player already known to be inside stays so.
    bPlayerInside = bPlayerInside || (Player && OuterCollisionComponent && PopulationBoxes::IsInBox(*OuterCollisionComponent, Player->GetActorLocation(), true));
    // Starts directly instead of through UpdateActivation, which would bind another wait if the
    // save system still reported a load in progress at this moment.
    if (!bStarted && bPlayerInside && StartConditionsHold() && bActivationAllowed)
    {
        Start();
    }
}

void APopulationArea::WaitForGameLoaded(USaveSystemInterface& Saves)
{
    // BeginPlay and UpdateActivation can both ask for the wait during one load; only the first
    // call binds.
    if (!GameLoadedHandle.IsValid())
    {
        GameLoadedHandle = Saves.BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { OnGameLoaded(); }));
    }
}

void APopulationArea::UnbindGameLoaded()
{
    if (USaveSystemInterface* Saves = GetSaveSystem(); Saves && GameLoadedHandle.IsValid())
    {
        Saves->UnbindOnGameLoaded(GameLoadedHandle);
    }
    // Reset even when there is no save system to unbind from, since WaitForGameLoaded binds only
    // while the handle is invalid.
    GameLoadedHandle = FDelegateHandle();
}

void APopulationArea::OnLeaveTimer()
{
    const bool bWasInside = bPlayerInside;
    // The flag has to change before the update, because UpdateActivation stops the area only when
    // the player is outside, a condition fails or activation is not allowed.
    bPlayerInside = false;
    UpdateActivation();
    if (bWasInside)
    {
        ReportPlayerArea(ECombinedPopulationAreaConditionType::PlayerOutsideOrExits);
    }
}

bool APopulationArea::IsLeaveTimerPending() const
{
    const UWorld* World = GetWorld();
    // Only reads the timer's state; the cast is there to reach the timer manager from a const
    // method.
    return World && const_cast<UWorld*>(World)->GetTimerManager().IsTimerActive(LeaveTimer);
}

bool APopulationArea::IsWaitingForNavigation() const
{
    const UWorld* World = GetWorld();
    return World && const_cast<UWorld*>(World)->GetTimerManager().IsTimerActive(NavigationWaitTimer);
}

// Compares what should be with bStarted and acts only on a difference, so it can be called after
// any change, however often. A condition that turns false stops a started area at once, even with
// the player inside, while the player's leaving gets here only after the leave delay.
void APopulationArea::UpdateActivation()
{
    const bool bConditions = StartConditionsHold();
    if (bPlayerInside && bConditions && bActivationAllowed)
    {
        if (bStarted)
        {
            return;
        }
        // A save being restored brings the community's area records after the player: the start waits for the load's
        // end, so that the saved entries' stubs come back under their ids.
        if (USaveSystemInterface* Saves = GetSaveSystem(); Saves && Saves->IsLoadingGame())
        {
            WaitForGameLoaded(*Saves);
            return;
        }
        Start();
    }
    else if (bStarted)
    {
        Stop();
    }
}

// --- start ---------------------------------------------------------------------------------------------------------------

std::array<uint32, 4> APopulationArea::GetAreaGuidWords() const
{
    const FGuid& Guid = PersistentActorGuid;
    return {Guid.A, Guid.B, Guid.C, Guid.D};
}

// Marks what belongs to this area with one 32-bit value. Attached points, spawn points of entries
// that go by tag, and the row ids in GetRowData must all use it, or rows and points no longer
// match.
uint32 APopulationArea::GetAreaHash() const { return GetTypeHash(PersistentActorGuid); }

void APopulationArea::Start()
{
    if (!CommunitySystem)
    {
        QS_LOG(LogPopulation, Warning, "APopulationArea::Start: %s has no community system", GetName().c_str());
        return;
    }
    const std::array<uint32, 4> Guid = GetAreaGuidWords();
    // Taken for the time the area is started. Each successful take is paired with a
    // ReleaseAreaRecord, either in the failure branch below or in Stop.
    FCommunityAreaRecord* Record = CommunitySystem->FindOrAddAreaRecord(Guid);
    if (!Record)
    {
        return;
    }
    // True for an area without entries as well. Stop and both activations read the flag, so it is
    // worked out anew on each start.
    bAllEntriesNoSave = std::all_of(Entries.begin(), Entries.end(), [](const FPopulationAreaEntry& Entry) { return IsUnsavedRole(Entry.NPCRole); });
    bStarted = true;
    UDataTable* Kept = Record->GeneratedTable.Get();
    // A kept table is reused only while its row count equals the number of entries, as rows and
    // entries are matched by index. Otherwise a new one is generated and stored in the record.
    if (!Kept || Kept->GetNumRows() != int32(Entries.size()))
    {
        GenerateCommunityTable();
        Record->GeneratedTable = GeneratedDataTable;
    }
    else
    {
        GeneratedDataTable = Kept;
        // GenerateCommunityTable makes this copy itself; on the reuse path it has to be made here,
        // as everything below reads ActiveEntries.
        ActiveEntries = Entries;
    }
    RowNames = GeneratedDataTable ? GeneratedDataTable->GetRowNames() : std::vector<FName>();
    GeneratedRows.assign(RowNames.size(), false);
    // Needs ActiveEntries, and has to run before OnReady, whose point creation takes locations out
    // of these pools.
    FillSpawnLocationPools();
    ExtensionExecutionContext = NewObject<UPopulationExtensionExecutionContext>(this);
    ExtensionExecutionContext->Instigator = this;

    // The area itself is the data source. GetRowData answers out of ActiveEntries, so that list
    // must be filled by now.
    CommunityHandle = CommunitySystem->RegisterDataSource(*this);
    if (CommunityHandle == 0)
    {
        QS_LOG(LogPopulation, Warning, "APopulationArea::Start: %s registered no community", GetName().c_str());
        // Undoes what this call has done so far: the record is given back and the area counts as
        // not started, so a later UpdateActivation can try again.
        CommunitySystem->ReleaseAreaRecord(Guid);
        bStarted = false;
        return;
    }
    Record->CommunityId = CommunityHandle;
    std::vector<FCommunityEntry*> Made;
    CommunitySystem->GetEntries(CommunityHandle, Made);
    auto* Respawns = GetWorld()->GetSubsystem<UCommunityRespawnServiceInterface>();
    std::vector<FPackedAreaEntry> Packed;
    if (!Record->PackedData.empty() && !UnpackAreaEntries(Record->PackedData, Packed))
    {
        QS_LOG(LogPopulation, Warning, "APopulationArea::Start: %s's packed entries are damaged; its stubs take new ids", GetName().c_str());
        // Clearing the damaged data also makes OnReady pack the new entries in its place, when the
        // area has saved ones.
        Record->PackedData.clear();
    }
    if (!Packed.empty())
    {
        // Packed and live entries are paired by position, and the shorter list sets the limit, so
        // a surplus on either side is left alone.
        for (size_t Index = 0; Index < std::min(Made.size(), Packed.size()); ++Index)
        {
            FCommunityEntry& Entry = *Made[Index];
            // The saved respawn id is put back only if there is one and it differs from the
            // entry's current id. The entry takes it over only after the service has accepted it,
            // so a refused id leaves the entry as it was.
            if (Respawns && Packed[Index].RespawnId != 0 && Entry.RespawnId != Packed[Index].RespawnId && Respawns->ReRegisterEntry(Packed[Index].RespawnId, Entry))
            {
                Entry.RespawnId = Packed[Index].RespawnId;
                Entry.bRespawnIdRegistered = true;
            }
            // The entry is new and holds no stubs: the members packed while the area was started (a save taken
            // then) come back under their ids in their old order, as the saved free ids do, ahead of new ones.
            Entry.FreeStubIds = Packed[Index].FreeStubIds;
            // The stub ids are appended in reverse: free ids {7} and stubs {1, 2, 3} become {7, 3,
            // 2, 1}, which gives 1, 2, 3 and then 7 when taken from the back.
            Entry.FreeStubIds.insert(Entry.FreeStubIds.end(), Packed[Index].StubIds.rbegin(), Packed[Index].StubIds.rend());
            Entry.StubIds.clear();
        }
    }
    else
    {
        for (FCommunityEntry* Entry : Made)
        {
            // With nothing packed, entries get a fresh respawn id, except those that already have
            // one.
            if (Respawns && Entry->RespawnId == 0)
            {
                Entry->RespawnId = Respawns->RegisterEntry(*Entry);
                Entry->bRespawnIdRegistered = true;
            }
        }
    }
    if (NeedsNavigation())
    {
        // Asks again at a fixed period until the mesh is there. The timer is cleared by
        // OnNavigationWait when the wait ends, or by Stop when the area is given up before that.
        GetWorld()->GetTimerManager().SetTimer(NavigationWaitTimer, this, &APopulationArea::OnNavigationWait, NavigationWaitPeriod, true);
        return;
    }
    OnReady();
}

bool APopulationArea::NeedsNavigation() const
{
    // Only random points and entries by tag may place points on the mesh. Other areas, and those
    // without an inner box, never wait. If there is no navigation data at all, the answer stays
    // true and the area goes on waiting.
    const bool bPlacesOnMesh = std::any_of(ActiveEntries.begin(), ActiveEntries.end(), [](const FPopulationAreaEntry& Entry) {
        return Entry.Behavior == EPopulationAreaEntryBehavior::RandomPoints || IsByTag(Entry.Behavior);
    });
    if (!bPlacesOnMesh || !InnerCollisionComponent)
    {
        return false;
    }
    const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld());
    const ANavigationData* Data = Navigation ? Navigation->GetDefaultNavDataInstance() : nullptr;
    // Points are placed inside the inner box: that is what the mesh must cover.
    return !Data || !Data->IsReady() || !Data->CoversBox(InnerCollisionComponent->CalcWorldBounds());
}

void APopulationArea::OnNavigationWait()
{
    if (!NeedsNavigation())
    {
        // The timer repeats, so it is cleared first; otherwise OnReady would run again on each
        // period.
        GetWorld()->GetTimerManager().ClearTimer(NavigationWaitTimer);
        OnReady();
    }
}

void APopulationArea::OnReady()
{
    if (!bStarted || !GeneratedDataTable)
    {
        return;
    }
    // An area with saved entries keeps its points through a stop, while Start sets GeneratedRows
    // back to false. This check is therefore what keeps a restart from making a second set of
    // points.
    if (DynamicSpawnPoints.empty() && DynamicActionPoints.empty())
    {
        int32 RowIndex = 0;
        // The index counts the rows as they are visited and is then used on ActiveEntries, which
        // is why the rows must be added in the order of the entries.
        GeneratedDataTable->ForeachRow<FCommunityRow>("APopulationArea::OnReady", [&](FName, const FCommunityRow& Row) { CreateDynamicPoints(RowIndex++, Row); });
    }
    ScheduleSpawnActivator();
    const FCommunityAreaRecord* Record = CommunitySystem ? CommunitySystem->FindAreaRecord(GetAreaGuidWords()) : nullptr;
    // Fills an empty record only, so that saved entries have packed ids from their first start.
    // Data that is already there stays until Stop packs the entries again.
    if (!bAllEntriesNoSave && Record && Record->PackedData.empty())
    {
        WritePackedData();
    }
    // A valid handle means the area is listening already. Stop removes the handler and resets the
    // handle, so each start binds at most once.
    if (PopulationSystem && !SpawnEventHandle.IsValid())
    {
        SpawnEventHandle = PopulationSystem->AddSpawnEventHandler(
            [this](UPopulationSystemInterface::FOnSpawnEvent& Event) { return Event.AddUObject(this, &APopulationArea::OnSpawnEvent); });
    }
    OnSpawnActivatorScheduled();
}

void APopulationArea::ScheduleSpawnActivator()
{
    if (!CommunitySystem || CommunityHandle == 0)
    {
        return;
    }
    const FCommunityAreaRecord* Record = CommunitySystem->FindAreaRecord(GetAreaGuidWords());
    // Ids the record lists as dead are passed as exclusions. Stop empties that list for areas
    // without saved entries, so their next activation excludes none.
    const std::vector<uint32> Excluded = Record ? Record->DeadStubIds : std::vector<uint32>();
    FCommunityActivationParams Params;
    Params.CommunityId = CommunityHandle;
    Params.bNoSave = bAllEntriesNoSave;
    Params.ExcludedStubIds = Excluded;
    Params.Reason = FName("APopulationArea::ScheduleSpawnActivator");
    // Starting and stopping each have their own activator member, with the operation telling them
    // apart: PopulationArea here, Deactivate in Stop.
    UCommunity_PopulationArea::ApplyTo(SpawnActivator, *this, ECommunityEntryOperation::PopulationArea, *CommunitySystem, Params);
}

// --- stop ------------------------------------------------------------------------------------------------------------

void APopulationArea::Stop()
{
    // Makes the call harmless for an area that is not started, so EndPlay can make it without
    // checking.
    if (!bStarted)
    {
        return;
    }
    const std::array<uint32, 4> Guid = GetAreaGuidWords();
    if (CommunitySystem)
    {
        CommunitySystem->ReleaseAreaRecord(Guid);
        if (CommunityHandle != 0)
        {
            FCommunityActivationParams Params;
            Params.CommunityId = CommunityHandle;
            Params.bNoSave = bAllEntriesNoSave;
            Params.Reason = FName("APopulationArea::Stop");
            // The deactivation is addressed by the community id, so it has to come before
            // ReleaseCommunity, which sets the handle to zero.
            UCommunity_PopulationArea::ApplyTo(DespawnActivator, *this, ECommunityEntryOperation::Deactivate, *CommunitySystem, Params);
        }
        if (bAllEntriesNoSave)
        {
            // Without saved entries, nothing of the community is kept: the points go, and so do
            // the packed and dead ids, so the next start begins with a new community.
            ReleaseCommunity();
            if (FCommunityAreaRecord* Record = CommunitySystem->FindAreaRecord(Guid))
            {
                Record->PackedData.clear();
                Record->DeadStubIds.clear();
            }
        }
        else
        {
            // With saved entries, the community, its table and the dynamic points stay for the
            // next start, and the current ids are packed into the record.
            WritePackedData();
        }
    }
    if (PopulationSystem && SpawnEventHandle.IsValid())
    {
        PopulationSystem->RemoveSpawnEventHandler(SpawnEventHandle);
    }
    SpawnEventHandle = FDelegateHandle();
    // The handler has been removed by now, so no later spawn event can put a pawn back into the
    // emptied map.
    SpawnedCharacters.clear();
    UsedLocations.clear();
    if (UWorld* World = GetWorld())
    {
        // The area may be stopped while it still waits for the mesh; without this the timer would
        // go on polling for an area that is no longer started.
        World->GetTimerManager().ClearTimer(NavigationWaitTimer);
    }
    // Changed before OnStopped is called, so that code run from there sees the area as stopped.
    bStarted = false;
    OnStopped();
}

void APopulationArea::ReleaseCommunity()
{
    // The dynamic points are numbered by the community id: the next community gets new ones.
    for (AActor* Point : DynamicSpawnPoints)
    {
        if (Point)
        {
            Point->Destroy();
        }
    }
    for (AActor* Point : DynamicActionPoints)
    {
        if (Point)
        {
            Point->Destroy();
        }
    }
    DynamicSpawnPoints.clear();
    DynamicActionPoints.clear();
    // The flags go with the points they describe; Start sizes the list again from the row names.
    GeneratedRows.clear();
    if (CommunitySystem)
    {
        CommunitySystem->RemoveCommunity(CommunityHandle);
        CommunitySystem->UnregisterDataSource(this);
        if (FCommunityAreaRecord* Record = CommunitySystem->FindAreaRecord(GetAreaGuidWords()))
        {
            // With the table reference dropped, the next Start generates a new one. The packed ids
            // are left alone here, because saved entries need them after the area has ended play;
            // Stop clears them for the unsaved.
            Record->CommunityId = 0;
            Record->GeneratedTable.Reset();
        }
    }
    // Comes last because the removal above needs the id. Zero then tells EndPlay that there is
    // nothing left to release.
    CommunityHandle = 0;
}

void APopulationArea::WritePackedData()
{
    FCommunityAreaRecord* Record = CommunitySystem ? CommunitySystem->FindAreaRecord(GetAreaGuidWords()) : nullptr;
    if (!Record || CommunityHandle == 0)
    {
        return;
    }
    std::vector<FCommunityEntry*> Made;
    CommunitySystem->GetEntries(CommunityHandle, Made);
    // Replaces the earlier data with the entries as they are now, in the order GetEntries returns
    // them. Start matches by that same position, so changing the order here would hand saved ids
    // to the wrong entries.
    Record->PackedData = PackAreaEntries(std::vector<const FCommunityEntry*>(Made.begin(), Made.end()));
}

// --- the community table -------------------------------------------------------------------------------------------

UPopulationExtension* APopulationArea::GetEntryExtension(const FPopulationAreaEntry& Entry) const
{
    // Null if the entry has no extension config or there is no population system. Callers cast the
    // result to the interface they want and test that, so an entry without an extension is treated
    // like one whose extension lacks the interface.
    const auto* Config = Entry.PopulationExtensionConfig.GetPtr<FPopulationExtensionConfig>();
    return Config && PopulationSystem ? PopulationSystem->GetExtension(Config->ExtensionClass.Get()) : nullptr;
}

void APopulationArea::GenerateCommunityTable()
{
    ActiveEntries = Entries;
    // The table outlives the area in its community record, for the area's next start.
    GeneratedDataTable = NewObject<UDataTable>(CommunitySystem ? static_cast<UObject*>(CommunitySystem) : static_cast<UObject*>(this));
    GeneratedDataTable->SetRowStruct(FCommunityRow::StaticStruct());
    // Each entry becomes one row with a single phase, added in order, so that row index and entry
    // index are the same number.
    for (size_t Index = 0; Index < ActiveEntries.size(); ++Index)
    {
        const FPopulationAreaEntry& Entry = ActiveEntries[Index];
        FCommunityRow Row;
        Row.PawnDefinition = TSoftClassPtr<UObject>(Entry.PawnDefinition.ToSoftObjectPath());
        Row.AIDefinition = TSoftClassPtr<UObject>(Entry.AIDefinition.Get());
        Row.AIReactions = Entry.AIReactions.Get();
        Row.AIFaction = Entry.AIFaction;
        Row.AITags = Entry.AITags;
        Row.NPCRole = Entry.NPCRole;
        Row.RespawnPolicy = Entry.RespawnPolicy;
        Row.SpawnMontage = Entry.SpawnMontage;
        Row.PopulationExtensionConfig = Entry.PopulationExtensionConfig;
        Row.bIsOpenWorldEncounter = bIsOpenWorldEncounter;
        Row.bPlayerCanEasilyEscape = bPlayerCanEasilyEscape;
        Row.SpawnStyle = ESpawnStyle::Auto;
        Row.SpawnpointTag = TAG_Internal_DynamicSpawnPoint;
        // Entries with attached points spawn at action points, as CreateSpawnPoints makes no spawn
        // points for them. Other rows look for spawn points, which the area's dynamic ones match
        // through the tag set above.
        Row.SpawnPlace = UsesAttachedPoints(Entry.Behavior) ? ECommunityObjectType::ActionPoint : ECommunityObjectType::SpawnPoint;
        FCommunityPhase Phase;
        Phase.PhaseName = FName("Phase");
        // Random entries look for the internal tag instead of their own, because
        // CreateRandomActionPoints puts this phase's tag on the action points it makes. All other
        // behaviours search by the tag set in the entry.
        Phase.CommunityObjectTag = Entry.Behavior == EPopulationAreaEntryBehavior::RandomPoints ? FGameplayTag(TAG_Internal_DynamicActionPoint) : Entry.CommunityObjectTag;
        Phase.Quantity = Entry.Quantity;
        Phase.CrowdDefaultDayQuantityMin = Entry.CrowdDefaultDayQuantityMin;
        Phase.CrowdDefaultDayQuantityMax = Entry.CrowdDefaultDayQuantityMax;
        Phase.CrowdDefaultNightQuantityMin = Entry.CrowdDefaultNightQuantityMin;
        Phase.CrowdDefaultNightQuantityMax = Entry.CrowdDefaultNightQuantityMax;
        Phase.RainCurve = Entry.RainCurve;
        Phase.ActionPointChangeFrequency = Entry.ActionPointChangeFrequency;
        Phase.CommunityBehavior = Entry.Behavior == EPopulationAreaEntryBehavior::Crowd ? ECommunityBehavior::Crowd : ECommunityBehavior::Default;
        Phase.CommunityObjectType = Entry.Behavior == EPopulationAreaEntryBehavior::WayPointsByTag ? ECommunityObjectType::WayPoint : ECommunityObjectType::ActionPoint;
        // Route goes together with the numbering in NumberAttachedRoute, which gives the attached
        // points their position; the other behaviours need no order.
        Phase.CommunityObjectSelectionPolicy = Entry.Behavior == EPopulationAreaEntryBehavior::AttachedSpawnAndActionPointsInOrder ? ECommunityObjectSelectionPolicy::Route
                                                                                                                                : ECommunityObjectSelectionPolicy::Random;
        Phase.LifeCycle = {AreaLifePhase(Entry.DayPhaseActivity)};
        Row.Phases = {Phase};
        // The index in front keeps the names distinct when two entries use the same pawn
        // definition, which would otherwise share one row name. The first two rows begin with 0_
        // and 1_.
        GeneratedDataTable->AddRow(FName(QS::Printf("%d_%s", int32(Index), Entry.PawnDefinition.ToString().c_str())), Row);
    }
}

// Says which ids a row's spawn places (first) and action points (second) must carry. These have to
// agree with what CreateSpawnPoints and CreateRandomActionPoints write as TagIndex, and with the
// hash on attached points. An index out of range leaves both ids unused.
FCommunitySourceRowData APopulationArea::GetRowData(int32 VisitedIndex) const
{
    FCommunitySourceRowData Data;
    Data.RowIndex = uint16(VisitedIndex);
    if (VisitedIndex < 0 || size_t(VisitedIndex) >= ActiveEntries.size())
    {
        return Data;
    }
    const FPopulationAreaEntry& Entry = ActiveEntries[size_t(VisitedIndex)];
    UObject* Extension = GetEntryExtension(Entry);
    const bool bProvider = Cast<IPopulationExtensionInterface_BehaviorProvider>(Extension) != nullptr;
    // An explicit 0 in use stands for the base id, which the community system derives from the id it gives the area.
    if (bProvider || Entry.Behavior == EPopulationAreaEntryBehavior::RandomPoints)
    {
        Data.bFirstRowIdInUse = true;
        Data.bSecondRowIdInUse = Entry.Behavior == EPopulationAreaEntryBehavior::RandomPoints;
    }
    else if (IsByTag(Entry.Behavior))
    {
        // Only the spawn side is tied to this area. The second id stays unused, so the tagged
        // points the members go to are not limited by it.
        Data.FirstRowId = GetAreaHash();
        Data.bFirstRowIdInUse = true;
    }
    else if (UsesAttachedPoints(Entry.Behavior))
    {
        // Both sides carry the area hash, so members spawn at and use only points that belong to
        // this area.
        Data.FirstRowId = Data.SecondRowId = GetAreaHash();
        Data.bFirstRowIdInUse = Data.bSecondRowIdInUse = true;
    }
    return Data;
}

uint32 APopulationArea::GetSpawnKey(int32 RowIndex) const
{
    const FCommunitySourceRowData Data = GetRowData(RowIndex);
    // Three outcomes: 0 if the id is unused, the row's own id if it is not 0, and otherwise the
    // base id. A random entry gives its base id, and an entry by tag gives the area hash.
    return !Data.bFirstRowIdInUse ? 0 : Data.FirstRowId != 0 ? Data.FirstRowId : GetBaseId(RowIndex);
}

uint32 APopulationArea::GetObjectKey(int32 RowIndex) const
{
    const FCommunitySourceRowData Data = GetRowData(RowIndex);
    return !Data.bSecondRowIdInUse ? 0 : Data.SecondRowId != 0 ? Data.SecondRowId : GetBaseId(RowIndex);
}

// Gives the entry the same guid words that the area's record is looked up by, which ties the two
// together.
void APopulationArea::OnEntryCreated(FCommunityEntry& Entry) { Entry.AreaGuid = GetAreaGuidWords(); }

// --- dynamic points ----------------------------------------------------------------------------------------------------

bool APopulationArea::IsInside(const FVector& Location) const { return InnerCollisionComponent && PopulationBoxes::IsInBox(*InnerCollisionComponent, Location, false); }

bool APopulationArea::IsInsideCombatBuffer(const FVector& Location, float Radius) const
{
    // The buffer is a circle around the inner box's centre, or around the actor if there is no
    // box. Height is ignored, and a location exactly on the circle is inside.
    const FVector Center = InnerCollisionComponent ? InnerCollisionComponent->GetComponentLocation() : GetActorLocation();
    return FVector::Dist2D(Center, Location) <= double(Radius);
}

FVector APopulationArea::GetClosestCombatBufferEdgePoint(const FVector& Location, float Radius) const
{
    const FVector Center = InnerCollisionComponent ? InnerCollisionComponent->GetComponentLocation() : GetActorLocation();
    const FVector Flat(Location.X - Center.X, Location.Y - Center.Y, 0.0);
    const double SizeSquared = Flat.X * Flat.X + Flat.Y * Flat.Y;
    // Near the centre there is no direction to scale, so the point on the +X side is used, at the
    // centre's height. The limit applies to the square: 0.0001 stands for a distance of 0.01.
    if (SizeSquared < 0.0001)
    {
        return Center + FVector(double(Radius), 0.0, 0.0);
    }
    // Stretches the offset to the circle. With the centre at (0,0) and Radius 10, the location
    // (3,4) has length 5, so the scale is 2 and the result (6,8), at the location's own height.
    const double Scale = double(Radius) / std::sqrt(SizeSquared);
    return FVector(Center.X + Flat.X * Scale, Center.Y + Flat.Y * Scale, Location.Z);
}

float APopulationArea::GetCombatBufferRadius() const
{
    if (!InnerCollisionComponent)
    {
        return 0.0f;
    }
    const FVector Extent = InnerCollisionComponent->GetScaledBoxExtent();
    // Half the diagonal of the inner box, so the circle runs through its corners and covers it
    // all: scaled extents of 30 and 40 give a radius of 50.
    return float(std::sqrt(Extent.X * Extent.X + Extent.Y * Extent.Y));
}

FVector APopulationArea::GetClosestEdgePoint(const FVector& Location) const
{
    return InnerCollisionComponent ? AGuardArea::GetClosestBoxEdgePoint(*InnerCollisionComponent, Location) : Location;
}

// Draws candidates until one passes every test or the attempts run out. On failure it returns
// false and leaves OutLocation as it was, so callers must check the result.
bool APopulationArea::GetRandomLocationInsideInnerBoxComponent(const AActor* Context, FVector& OutLocation, EKeepDistanceToPoints KeepDistance, float Distance,
                                                              float MinDistance) const
{
    const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld());
    if (!Navigation || !InnerCollisionComponent)
    {
        return false;
    }
    const FVector Center = InnerCollisionComponent->GetComponentLocation();
    // The length of the whole extent reaches the corners, so no part of the box is out of range.
    // It also reaches beyond the sides, which is why each candidate is tested against the box
    // again.
    const float Radius = float(InnerCollisionComponent->GetScaledBoxExtent().Size());
    for (int32 Attempt = 0; Attempt < RandomLocationAttempts; ++Attempt)
    {
        FNavLocation Reachable;
        FNavLocation Projected;
        if (!Navigation->GetRandomReachablePointInRadius(Center, Radius, Reachable) ||
            !Navigation->ProjectPointToNavigation(Reachable.Location, Projected, FVector(40.0, 40.0, 90.0)) ||
            !PopulationBoxes::IsInBox(*InnerCollisionComponent, Projected.Location, true))
        {
            continue;
        }
        const FVector Found = Projected.Location;
        // Compares only with points this area has made, and only with the list the caller chose. A
        // candidate at exactly Distance passes, and null slots in the list are ignored.
        const auto Kept = [&](const auto& Points) {
            return std::all_of(Points.begin(), Points.end(), [&](const AActor* Point) { return !Point || FVector::Dist(Point->GetActorLocation(), Found) >= Distance; });
        };
        if ((KeepDistance == EKeepDistanceToPoints::DistanceToSpawnpoints && !Kept(DynamicSpawnPoints)) ||
            (KeepDistance == EKeepDistanceToPoints::DistanceToActionpoints && !Kept(DynamicActionPoints)))
        {
            continue;
        }
        // Zero switches this test off. With any other value a Context is required, and without one
        // each candidate is refused; a candidate at exactly MinDistance is refused too.
        if (MinDistance != 0.0f && (!Context || FVector::Dist(Context->GetActorLocation(), Found) <= MinDistance))
        {
            continue;
        }
        OutLocation = Found;
        return true;
    }
    return false;
}

ADynamicSpawnPoint* APopulationArea::SpawnDynamicSpawnPoint(const FVector& Location, const FRotator& Rotation, const FGameplayTag& Tag, uint32 TagIndex)
{
    UWorld* World = GetWorld();
    const FTransform Transform(Rotation, Location);
    // Spawning is deferred so that tag and index are in place before FinishSpawning; code that
    // runs as the point begins play then already sees them.
    auto* Point = World ? World->SpawnActorDeferred<ADynamicSpawnPoint>(ADynamicSpawnPoint::StaticClass(), Transform) : nullptr;
    if (!Point)
    {
        return nullptr;
    }
    Point->DynamicCommunityTags = FGameplayTagContainer(Tag);
    Point->TagIndex = TagIndex;
    Point->FinishSpawning(Transform);
    DynamicSpawnPoints.push_back(Point);
    return Point;
}

void APopulationArea::CreateDynamicPoints(int32 RowIndex, const FCommunityRow& Row)
{
    if (RowIndex < 0 || size_t(RowIndex) >= ActiveEntries.size())
    {
        return;
    }
    // Runs before the flag is set below, because random spawn points are skipped for rows marked
    // as generated. Setting the flag first would leave the row without them.
    CreateSpawnPoints(RowIndex, Row);
    if (ActiveEntries[size_t(RowIndex)].Behavior == EPopulationAreaEntryBehavior::RandomPoints && !GeneratedRows[size_t(RowIndex)])
    {
        CreateRandomActionPoints(RowIndex, Row);
        GeneratedRows[size_t(RowIndex)] = true;
    }
}

void APopulationArea::CreateSpawnPoints(int32 RowIndex, const FCommunityRow& Row)
{
    FPopulationAreaEntry& Entry = ActiveEntries[size_t(RowIndex)];
    const FCommunityPhase* First = Row.GetPhase(0);
    // The number of points follows the first phase's quantity; a row without a phase wants none.
    const int32 Wanted = First ? int32(First->Quantity) : 0;
    UObject* Extension = GetEntryExtension(Entry);
    const bool bLocationProvider = Cast<IPopulationExtensionInterface_SpawnLocationProvider>(Extension) != nullptr;
    std::vector<FPopulationSpawnLocation> Locations;
    // For a behaviour provider the entry's own behaviour is ignored: spawn points come from its
    // location provider or are not made at all. They carry the base id, as GetRowData reports for
    // such rows.
    if (Cast<IPopulationExtensionInterface_BehaviorProvider>(Extension))
    {
        if (bLocationProvider && TakeProviderLocations(RowIndex, Wanted, Locations))
        {
            for (const FPopulationSpawnLocation& Spot : Locations)
            {
                SpawnDynamicSpawnPoint(Spot.Location, Spot.Orientation.Rotation(), Row.SpawnpointTag, GetBaseId(RowIndex));
            }
        }
        return;
    }
    switch (Entry.Behavior)
    {
    case EPopulationAreaEntryBehavior::RandomPoints:
    {
        if (GeneratedRows[size_t(RowIndex)])
        {
            return;
        }
        const APawn* Player = UGameplayStatics::GetPlayerPawn(this, 0);
        int32 Made = 0;
        // Allows three tries per wanted point, so 4 wanted points get up to 12, and each try draws
        // several candidates itself. In a crowded box the loop may still end with fewer points
        // than wanted.
        for (int32 Attempt = 0; Attempt < 3 * Wanted && Made < Wanted; ++Attempt)
        {
            FVector Location;
            if (!GetRandomLocationInsideInnerBoxComponent(Player, Location, EKeepDistanceToPoints::DistanceToSpawnpoints, 50.0f, MinDistanceFromSpawnPointToPlayer))
            {
                continue;
            }
            const float Yaw = RandomAreaYaw();
            FHitResult Ground;
            // Looks for the ground from 100 above to 100 below and sets the point on it. Without a
            // blocking hit, the location from the navigation mesh is kept.
            if (GetWorld()->LineTraceSingleByChannel(Ground, Location + FVector(0.0, 0.0, 100.0), Location - FVector(0.0, 0.0, 100.0), ECollisionChannel(23)) &&
                Ground.bBlockingHit)
            {
                Location = Ground.Location;
            }
            if (SpawnDynamicSpawnPoint(Location, FRotator(0.0, Yaw, 0.0), Row.SpawnpointTag, GetBaseId(RowIndex)))
            {
                ++Made;
            }
        }
        return;
    }
    case EPopulationAreaEntryBehavior::ActionPointsByTag:
    case EPopulationAreaEntryBehavior::WayPointsByTag:
    {
        if (!First || First->CommunityBehavior == ECommunityBehavior::Crowd)
        {
            return;
        }
        const uint32 Hash = GetAreaHash();
        DynamicSpawnPoints.reserve(DynamicSpawnPoints.size() + size_t(std::max(Wanted, 0)));
        if (bLocationProvider)
        {
            if (TakeProviderLocations(RowIndex, Wanted, Locations))
            {
                for (const FPopulationSpawnLocation& Spot : Locations)
                {
                    SpawnDynamicSpawnPoint(Spot.Location, Spot.Orientation.Rotation(), Row.SpawnpointTag, Hash);
                }
            }
            // An entry with a location provider ends here even if the provider gave nothing; way
            // points and random places are not tried in its stead.
            return;
        }
        std::vector<AWayPoint*> Inside;
        if (CommunitySystem && InnerCollisionComponent)
        {
            CommunitySystem->ForEachWayPoint(Entry.CommunityObjectTag, 0, [&](AWayPoint* Point) {
                // Way points qualify by the entry's tag and by lying in the inner box, whichever
                // area they belong to.
                if (Point && Point->GetRootComponent() && PopulationBoxes::IsInBox(*InnerCollisionComponent, Point->GetRootComponent()->GetComponentLocation(), true))
                {
                    Inside.push_back(Point);
                }
                return false;
            }, false);
        }
        const APawn* Player = UGameplayStatics::GetPlayerPawn(this, 0);
        for (int32 Count = 0; Count < Wanted; ++Count)
        {
            if (!Inside.empty())
            {
                // Picks with repetition, so several spawn points can come from one way point, and
                // there can be more members than way points.
                const size_t Pick = CommunityHelpers::RandomIndex(Inside.size());
                const USceneComponent* PointRoot = Inside[Pick]->GetRootComponent();
                SpawnDynamicSpawnPoint(PointRoot ? PointRoot->GetComponentLocation() : FVector(), PointRoot ? PointRoot->GetComponentRotation() : FRotator(),
                                       Row.SpawnpointTag, Hash);
                continue;
            }
            FVector Location;
            // Without a way point in the box, a random place on the mesh is used. Each member gets
            // one call, so a failed one simply makes one spawn point fewer.
            if (GetRandomLocationInsideInnerBoxComponent(Player, Location, EKeepDistanceToPoints::DistanceToSpawnpoints, 50.0f, MinDistanceFromSpawnPointToPlayer))
            {
                SpawnDynamicSpawnPoint(Location, FRotator(0.0, 90.0, 0.0), Row.SpawnpointTag, Hash);
            }
        }
        return;
    }
    case EPopulationAreaEntryBehavior::AttachedSpawnAndActionPointsInOrder:
        // No point is created for this behaviour; the attached ones only receive their order.
        NumberAttachedRoute(Entry);
        return;
    default:
        return;
    }
}

void APopulationArea::NumberAttachedRoute(const FPopulationAreaEntry& Entry)
{
    std::vector<AActionPoint*> Attached;
    for (AActor* Child : GetChildActors())
    {
        if (auto* Point = Cast<AActionPoint>(Child))
        {
            Attached.push_back(Point);
        }
    }
    std::vector<AActionPoint*> Route;
    for (AActionPoint* Point : Entry.ActionPointOrderResolved)
    {
        // Keeps the resolved order but drops points that are not children of this area now. If
        // nothing remains, all attached points are used in component order.
        if (std::find(Attached.begin(), Attached.end(), Point) != Attached.end())
        {
            Route.push_back(Point);
        }
    }
    if (Route.empty())
    {
        Route = Attached;
    }
    for (size_t Index = 0; Index < Route.size(); ++Index)
    {
        // Positions count from 0 and only the final point is marked as last: three points get 0, 1
        // and 2, with the mark on 2. Attached points that the given order leaves out are not
        // touched.
        Route[Index]->IndexOnRoute = int16(Index);
        Route[Index]->bLastOnRoute = Index + 1 == Route.size();
    }
}

void APopulationArea::CreateRandomActionPoints(int32 RowIndex, const FCommunityRow& Row)
{
    const FPopulationAreaEntry& Entry = ActiveEntries[size_t(RowIndex)];
    const FCommunityPhase* First = Row.GetPhase(0);
    std::vector<TSoftObjectPtr<UAnimMontage>> Montages;
    for (const TSoftObjectPtr<UAnimMontage>& Montage : Entry.Montages)
    {
        // Every montage is repeated MaxQuantity times, so a full group could all play the same
        // one: two montages with MaxQuantity 3 ask for six points.
        Montages.insert(Montages.end(), Entry.MaxQuantity, Montage);
    }
    if (Entry.Montages.size() == 1)
    {
        // A single montage gets one extra point without any, so MaxQuantity 3 asks for four
        // points.
        Montages.emplace_back();
    }
    if (Entry.Montages.empty())
    {
        // With no montages the number comes from the multiplier, plus one and rounded down:
        // MaxQuantity 4 and a multiplier of 1.5 give 7. The added one means that even a
        // MaxQuantity of 0 asks for a point.
        Montages.resize(size_t(float(Entry.MaxQuantity) * Entry.MontagelessActionPointNumberMultiplier + 1.0f));
    }
    UWorld* World = GetWorld();
    for (const TSoftObjectPtr<UAnimMontage>& Montage : Montages)
    {
        FVector Location;
        // The player's distance plays no part here, unlike for spawn points. A montage that finds
        // no place loses its point, and the loop goes on with the next.
        if (!World || !GetRandomLocationInsideInnerBoxComponent(nullptr, Location, EKeepDistanceToPoints::DistanceToActionpoints, 50.0f, 0.0f))
        {
            continue;
        }
        FDynamicActionPointParams Params;
        Params.Location = Location;
        Params.Rotation = FRotator(0.0, RandomAreaYaw(), 0.0);
        if (First && First->CommunityObjectTag.IsValid())
        {
            Params.CommunityTags = FGameplayTagContainer(First->CommunityObjectTag);
        }
        // The base id matches what GetObjectKey returns for a random row, which keeps the points
        // of two random rows apart although both carry the same tag.
        Params.TagIndex = GetBaseId(RowIndex);
        Params.AnimMontage = Montage;
        if (ADynamicActionPoint* Point = ADynamicActionPoint::Create(*World, Params))
        {
            DynamicActionPoints.push_back(Point);
        }
    }
}

FPopulationSpawnLocationRequest APopulationArea::MakeLocationRequest(const FInstancedStruct* Config, int32 Count) const
{
    FPopulationSpawnLocationRequest Request;
    Request.World = GetWorld();
    Request.Area = const_cast<APopulationArea*>(this);
    if (InnerCollisionComponent)
    {
        Request.Volumes = {InnerCollisionComponent->GetComponentTransform()};
        // The extent is given without scale, since the transform in the request already contains
        // it.
        Request.VolumeExtents = {InnerCollisionComponent->BoxExtent};
    }
    // Only a pointer is stored, so the entry holding the config must stay in place for as long as
    // the request is used.
    Request.Config = Config;
    Request.Count = Count;
    return Request;
}

void APopulationArea::FillSpawnLocationPools()
{
    SpawnLocationPools.clear();
    std::map<const UClass*, std::pair<IPopulationExtensionInterface_SpawnLocationProvider*, std::pair<const FInstancedStruct*, int32>>> Groups;
    for (const FPopulationAreaEntry& Entry : ActiveEntries)
    {
        UPopulationExtension* Extension = GetEntryExtension(Entry);
        auto* Provider = Cast<IPopulationExtensionInterface_SpawnLocationProvider>(Extension);
        if (!Provider)
        {
            continue;
        }
        // Only providers that distribute over the whole group are pooled here. Those with the
        // Entry scope are asked later, row by row, in TakeProviderLocations.
        if (Provider->GetSpawnDistributionMethod(MakeLocationRequest(&Entry.PopulationExtensionConfig, int32(Entry.Quantity))) != EPopulationSpawnDistributionScope::EntryGroup)
        {
            continue;
        }
        auto& Group = Groups[Extension->GetClass()];
        if (!Group.first)
        {
            Group = {Provider, {&Entry.PopulationExtensionConfig, 0}};
        }
        // Entries whose extensions share a class become one request with the sum of their
        // quantities: 3 and 5 ask once for 8 locations. The config passed along is that of the
        // first entry.
        Group.second.second += int32(Entry.Quantity);
    }
    for (const auto& [Class, Group] : Groups)
    {
        const FPopulationSpawnLocationRequest Request = MakeLocationRequest(Group.second.first, Group.second.second);
        std::vector<FPopulationSpawnLocation>& Pool = SpawnLocationPools[Class];
        Group.first->ProvideLocations(Request, Pool);
        // Caps the pool whatever the provider returned; locations beyond the limit are dropped
        // from the end.
        if (Pool.size() > SpawnLocationPoolSize)
        {
            Pool.resize(SpawnLocationPoolSize);
        }
    }
}

bool APopulationArea::TakeProviderLocations(int32 RowIndex, int32 Count, std::vector<FPopulationSpawnLocation>& OutLocations)
{
    const FPopulationAreaEntry& Entry = ActiveEntries[size_t(RowIndex)];
    UPopulationExtension* Extension = GetEntryExtension(Entry);
    auto* Provider = Cast<IPopulationExtensionInterface_SpawnLocationProvider>(Extension);
    if (!Entry.PopulationExtensionConfig.IsValid() || !Provider)
    {
        return false;
    }
    const FPopulationSpawnLocationRequest Request = MakeLocationRequest(&Entry.PopulationExtensionConfig, Count);
    // The caller's list may already hold locations, so the limit and the result below count only
    // what this call adds.
    const size_t Before = OutLocations.size();
    switch (Provider->GetSpawnDistributionMethod(Request))
    {
    case EPopulationSpawnDistributionScope::EntryGroup:
    {
        std::vector<FPopulationSpawnLocation>& Pool = SpawnLocationPools[Extension->GetClass()];
        // Taken locations leave the pool, so no two rows get the same one: with 8 pooled, a row
        // that wants 3 leaves 5. Later rows get fewer, or none, once the pool is used up.
        for (int32 Taken = 0; Taken < Count && !Pool.empty(); ++Taken)
        {
            OutLocations.push_back(Pool.back());
            Pool.pop_back();
        }
        break;
    }
    case EPopulationSpawnDistributionScope::Entry:
        Provider->ProvideLocations(Request, OutLocations);
        break;
    default:
        break;
    }
    if (OutLocations.size() > Before + SpawnLocationPoolSize)
    {
        OutLocations.resize(Before + SpawnLocationPoolSize);
    }
    // True as soon as one location was added, even if fewer than Count were available.
    return OutLocations.size() > Before;
}

// --- spawned pawns -------------------------------------------------------------------------------------------------------

void APopulationArea::OnSpawnEvent(ESpawnEventType Type, uint32 StubId)
{
    if (Type == ESpawnEventType::Despawn)
    {
        // No check is needed that the stub is one of ours; erasing an id that is not in the map
        // does nothing.
        SpawnedCharacters.erase(StubId);
        return;
    }
    if (!CommunitySystem || CommunityHandle == 0)
    {
        return;
    }
    // A stub belongs to one entry: the walk ends at the entry that holds it.
    bool bFound = false;
    for (size_t RowIndex = 0; RowIndex < RowNames.size() && !bFound; ++RowIndex)
    {
        // The event brings only an id, so the area searches its own entries for it. A stub of some
        // other community is not found, and the event passes without effect.
        CommunitySystem->ForEachStubOfEntry(CommunityHandle, RowNames[RowIndex], [&](UActorStub* Stub) -> uint8 {
            APawn* Pawn = Stub && Stub->GetStubId() == StubId ? Stub->GetPawn() : nullptr;
            if (!Pawn)
            {
                return 0;
            }
            bFound = true;
            SpawnedCharacters[StubId] = Pawn;
            if (auto* Receiver = Cast<IGuardAreaReceiver>(Pawn))
            {
                AActor* Guard = GuardArea.Get();
                // An area without a guard area stands in for one itself, which it can do because
                // it carries the guard area interface too.
                Receiver->SetGuardArea(Guard ? static_cast<UObject*>(Guard) : static_cast<UObject*>(this));
            }
            // The row's position selects the entry, and the bounds check covers a table with more
            // rows than there are entries.
            if (RowIndex < ActiveEntries.size())
            {
                OnEntryPawnSpawned(*Pawn, ActiveEntries[RowIndex]);
            }
            return 1;
        });
    }
}

// --- the fact condition --------------------------------------------------------------------------------------------------

UFactsDB* UFactValuePopulationAreaConditionType::GetFactsDB() const
{
    const APopulationArea* Area = PopulationArea.Get();
    auto* Quests = GetSubsystem<UQuestSystemInterface>(Area);
    return Quests ? Quests->GetFactsDB() : nullptr;
}

bool UFactValuePopulationAreaConditionType::EvaluateCondition() const
{
    const UFactsDB* Facts = GetFactsDB();
    // Without a facts database the condition does not hold, so it keeps the area from starting.
    return Facts && CompareFactValue(Condition, Facts->FactGetInt(Fact), Value);
}

void UFactValuePopulationAreaConditionType::InitializeCondition(APopulationArea* InPopulationArea)
{
    // The base call comes first because GetFactsDB finds the database through PopulationArea.
    Super::InitializeCondition(InPopulationArea);
    // A bound observer means the fact is watched already, so a second initialization adds no
    // second observer.
    if (FactObserver.IsBound())
    {
        return;
    }
    FactObserver = TScriptDelegate<void(FGameplayTag)>::Create(this, FName("OnFactChanged"), &UFactValuePopulationAreaConditionType::OnFactChanged);
    if (UFactsDB* Facts = GetFactsDB())
    {
        Facts->AddFactObserver(Fact, FactObserver);
    }
}

void UFactValuePopulationAreaConditionType::DeinitializeCondition()
{
    if (UFactsDB* Facts = GetFactsDB(); Facts && FactObserver.IsBound())
    {
        // Removal needs the same delegate that was added, so it is reset only afterwards. The
        // reset also lets InitializeCondition bind again when the area next begins play.
        Facts->RemoveFactObserver(Fact, FactObserver);
    }
    FactObserver = TScriptDelegate<void(FGameplayTag)>();
}

void UFactValuePopulationAreaConditionType::OnFactChanged(FGameplayTag)
{
    if (APopulationArea* Area = PopulationArea.Get())
    {
        // The new value is not passed on: the area evaluates all its conditions again, and the
        // change may start it or stop it. Nothing happens if the area no longer exists.
        Area->UpdateActivation();
    }
}
