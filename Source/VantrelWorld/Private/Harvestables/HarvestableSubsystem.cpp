/*
 * Turns painted mesh instances near the player into harvestable actors and back again, and
 * remembers which spots have been harvested. OnGameLoaded binds the clock and runs the first
 * UpdateRange, which then keeps itself going by timer: it sends back the actors out of range, then
 * converts instances within it. Harvested spots are keyed by position, so the record outlives the
 * actors and passes through Save and Load. When a new game day begins, the set is cleared and the
 * plants are told through OnHarvestablesRegenerated.
 */
#include "Harvestables/HarvestableSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "EiiDataActor.h"
#include "EiiWorldSubsystem.h"
#include "Harvestables/Harvestable.h"
#include "Harvestables/HarvestableComponent.h"
#include "Harvestables/HarvestablesConfig.h"
#include "Pickups/GameDayNumber.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VantrelWorldSettings.h"
#include "WorldSubsystemRule.h"
#include "Core/ConsoleManager.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/InstancedStaticMeshComponent.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHarvestableSubsystem, "VantrelWorld", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
// Interval, freeze and range are read anew in each UpdateRange, so a change made at the console
// takes hold with the next pass.
TAutoConsoleVariable<float> CVarHarvestableSpawnUpdateInterval("harvestable.SpawnUpdateInterval", 1.0f, FConsoleVariableRange{0.0, 3600.0},
                                                               "Seconds between two range updates of the harvestable plants.");
TAutoConsoleVariable<bool> CVarHarvestableForceFreezeRangeUpdates("harvestable.ForceFreezeRangeUpdates", false,
                                                                  "Freezes the harvestable plants' range updates: none are added or removed.");
TAutoConsoleVariable<float> CVarHarvestableSpawnRange("harvestable.SpawnRange", 65.0f, FConsoleVariableRange{0.0, 100000.0},
                                                      "Horizontal distance from the player, in metres, within which painted plants become harvestable.");
// Registered for the debug views; nothing reads them.
TAutoConsoleVariable<bool> CVarHarvestableDebug("harvestable.Debug", false, "Shows the harvestable plants' debug view.");
TAutoConsoleVariable<bool> CVarHarvestableDebug3D("harvestable.Debug3D", false, "Shows the harvestable plants' debug view in the world.");

UTimeSystemInterface* ClockOf(const UWorld* World)
{
    return GetSubsystem<UTimeSystemInterface>(World);
}
} // namespace

bool UHarvestableSubsystem::ShouldCreateSubsystem(UObject* Outer) const { return Super::ShouldCreateSubsystem(Outer) && IsWorldObjectsGameWorld(Outer); }

void UHarvestableSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // UpdateRange converts and restores instances through this subsystem, so it is brought up
    // first.
    Collection.InitializeDependency(UEiiWorldSubsystem::StaticClass());
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        GameLoadedHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateWeakLambda(this, [this] { OnGameLoaded(); }));
        SaveSystem->RegisterSavable(this);
    }
}

void UHarvestableSubsystem::Deinitialize()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(RangeUpdateTimer);
    }
    // The clock is looked up just when a binding was made. The handle identifies that binding, so
    // it must be reset after the removal, not before.
    if (UTimeSystemInterface* Clock = GameTimeChangedHandle.IsValid() ? ClockOf(GetWorld()) : nullptr)
    {
        Clock->RemoveOnDayTimeChanged(GameTimeChangedHandle);
    }
    GameTimeChangedHandle.Reset();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnbindOnSaveSystemReady(GameLoadedHandle);
        SaveSystem->UnregisterSavable(this);
    }
    GameLoadedHandle.Reset();
    Super::Deinitialize();
}

void UHarvestableSubsystem::OnGameLoaded()
{
    // Taken here rather than when the service is made: the settings' references load together, once play needs them.
    if (!HarvestablesConfig)
    {
        HarvestablesConfig = GetDefault<UVantrelWorldSettings>()->GetHarvestablesConfig();
    }
    // Raised again after every load: the clock is bound once.
    UTimeSystemInterface* Clock = ClockOf(GetWorld());
    // The valid handle is what stops a later load from binding a second time. While the clock is
    // not ready nothing is bound, and the next call of OnGameLoaded tries again.
    if (HarvestablesConfig && HarvestablesConfig->bRegenerateHarvestablesEveryDay && Clock && Clock->IsReady() && !GameTimeChangedHandle.IsValid())
    {
        GameTimeChangedHandle = Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateUObject(this, &UHarvestableSubsystem::OnGameTimeChanged));
    }
    // Called directly, so plants near the player are converted at once instead of after an
    // interval; the call also arms the timer.
    UpdateRange();
}

// The key comes from the root's position, not from the actor, so a plant converted anew at the
// same spot finds its old record. Two plants whose coordinates round to the same values share one
// record. Without an owner or a root, a default vector is used.
FHarvestedLocation UHarvestableSubsystem::LocationOf(const UHarvestableComponent& Harvestable)
{
    const AActor* Owner = Harvestable.GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    return FHarvestedLocation::Of(Root ? Root->GetComponentLocation() : FVector());
}

bool UHarvestableSubsystem::IsHarvested(const UHarvestableComponent& Harvestable) const { return HarvestedLocations.contains(LocationOf(Harvestable)); }

void UHarvestableSubsystem::MarkHarvested(const UHarvestableComponent& Harvestable) { HarvestedLocations.insert(LocationOf(Harvestable)); }

void UHarvestableSubsystem::OnGameTimeChanged(int64 OldTime, int64 NewTime)
{
    const UTimeSystemInterface* Clock = ClockOf(GetWorld());
    const int64 DayStart = Clock ? Clock->GetDayStartTime() : 0;
    // Just a higher day number regenerates the plants: changes within one day, or a clock set
    // back, leave the record alone, and a jump over several days clears it once.
    if (GameDayNumberOf(NewTime, DayStart) <= GameDayNumberOf(OldTime, DayStart))
    {
        return;
    }
    // Cleared before the broadcast, because the listening components ask IsHarvested and would
    // otherwise still find their plants picked.
    HarvestedLocations.clear();
    OnHarvestablesRegenerated.Broadcast();
}

bool UHarvestableSubsystem::IsOutOfRange(const FVector& Player, const FVector& Location, float RangeMetres)
{
    const double DX = Player.X - Location.X;
    const double DY = Player.Y - Location.Y;
    // The range is in metres and positions are in centimetres, so 0.0001 turns the squared
    // distance into square metres. With a range of 65, a plant 6600 cm away gives 4225 < 4356 and
    // is out of range, while one at 6400 cm gives 4225 < 4096, which is false, and stays in.
    // Height plays no part.
    return double(RangeMetres) * double(RangeMetres) < (DX * DX + DY * DY) * 0.0001;
}

void UHarvestableSubsystem::UpdateRange()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // A one-shot timer, armed again before the returns below: set at the end instead, the updates
    // would stop for good on the first pass that is frozen or has no player pawn.
    World->GetTimerManager().SetTimer(RangeUpdateTimer, FTimerDelegate::CreateUObject(this, &UHarvestableSubsystem::UpdateRange),
                                      CVarHarvestableSpawnUpdateInterval.GetValueOnGameThread(), false);
    if (CVarHarvestableForceFreezeRangeUpdates.GetValueOnGameThread())
    {
        return;
    }
    UEiiWorldSubsystem* Kit = World->GetSubsystem<UEiiWorldSubsystem>();
    AEiiDataActor* Data = nullptr;
    // The walk goes on after a match, so the null check is what keeps the first data actor found.
    World->ForEachActor(AEiiDataActor::StaticClass(), [&Data](AActor* Actor) {
        if (!Data)
        {
            Data = Cast<AEiiDataActor>(Actor);
        }
    });
    const APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    const USceneComponent* PawnRoot = Pawn ? Pawn->GetRootComponent() : nullptr;
    // Without a pawn there is no centre to measure from, so the actors already spawned stay as
    // they are until a later pass.
    if (!Kit || !Data || !PawnRoot)
    {
        return;
    }
    const FVector Player = PawnRoot->GetComponentLocation();
    const float Range = CVarHarvestableSpawnRange.GetValueOnGameThread();

    // Goes backwards because a removal moves the last entry into the freed slot, and that entry
    // has already been looked at. With five entries and the first removal at index 2, entry 4
    // lands there and the loop goes on at 1.
    for (size_t Index = SpawnedHarvestables.size(); Index-- > 0;)
    {
        AActor* Harvestable = SpawnedHarvestables[Index].Get();
        if (Harvestable)
        {
            const USceneComponent* Root = Harvestable->GetRootComponent();
            if (!IsOutOfRange(Player, Root ? Root->GetComponentLocation() : FVector(), Range))
            {
                continue;
            }
            // Restored first, while the actor still exists to be turned back into an instance. An
            // entry whose actor is already gone skips both calls and just loses its slot.
            Kit->RestoreActorToInstance(Harvestable);
            Harvestable->Destroy();
        }
        SpawnedHarvestables[Index] = SpawnedHarvestables.back();
        SpawnedHarvestables.pop_back();
    }

    UClass* Configured = HarvestablesConfig ? HarvestablesConfig->HarvestableActor.Get() : nullptr;
    // A configured class that does not derive from AHarvestable is treated like none at all: null
    // is passed to the conversion.
    UClass* ActorClass = Configured && Configured->IsChildOf(AHarvestable::StaticClass()) ? Configured : nullptr;
    for (const FEiiComponentData& Entry : Data->RegisteredComponentsData)
    {
        UInstancedStaticMeshComponent* Component = Entry.Component.Get();
        if (!Component)
        {
            continue;
        }
        const int32 Count = Component->GetInstanceCount();
        for (int32 Instance = 0; Instance < Count; ++Instance)
        {
            // A converted instance leaves the component, so later indices may run past its end.
            FTransform Transform;
            if (Instance >= Component->GetInstanceCount() || !Component->GetInstanceTransform(Instance, Transform, true) ||
                IsOutOfRange(Player, Transform.Translation, Range))
            {
                continue;
            }
            auto* Harvestable = Cast<AHarvestable>(Kit->ConvertInstanceToActor(Component, Instance, ActorClass));
            if (!Harvestable)
            {
                continue;
            }
            // The config is chosen by the path of the instance's mesh, so all instances of one
            // component get the same items and quantities.
            const FHarvestableConfig Config = HarvestablesConfig ? HarvestablesConfig->FindConfig(Component->GetStaticMeshPath()) : FHarvestableConfig();
            Harvestable->InitializeFromInstance(Component->GetStaticMesh(), Config);
            SpawnedHarvestables.emplace_back(Harvestable);
        }
    }
}

bool UHarvestableSubsystem::Save(SaveArchiveBase& Archive) { return HarvestedLocationsRecord::Write(Archive, HarvestedLocations); }

bool UHarvestableSubsystem::Load(SaveArchiveBase& Archive)
{
    // An older save holds no such record, so nothing is read from the archive and the load still
    // counts as successful.
    if (Archive.GetSaveVersion() < ESaveVersion::SavingHarvestables)
    {
        return true;
    }
    // Read into a local set and moved over at the end, so a failed read leaves the present record
    // untouched.
    std::unordered_set<FHarvestedLocation> Read;
    if (!HarvestedLocationsRecord::Read(Archive, Read))
    {
        return false;
    }
    HarvestedLocations = std::move(Read);
    return true;
}
