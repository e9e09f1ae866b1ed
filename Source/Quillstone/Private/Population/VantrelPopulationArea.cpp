/*
 * Ties a population area to the game around it: the area manager, the stored world state, the game
 * clock, NPC hostility and zone queries. While started, the area listens to the clock and
 * reschedules its spawn activator at each time change, until the community system reports that its
 * entries are all active. Spawned pawns take their attitude from the overrides first and from
 * their entry second. Spawn levels use day or night settings, chosen when the level function is
 * made.
 */
#include "Population/VantrelPopulationArea.h"
#include "ActorStub.h"
#include "CommunityRow.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Framework/BoxComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsQueries.h"
#include "PopulationAreaManagerInterface.h"
#include "TimeSystem/TimeSystemInterface.h"

QS_IMPLEMENT_CLASS(AVantrelPopulationArea, "Quillstone", [](auto& C) {
    C.template Interface<IZoneProviderInterface>();
    QS_PROPERTY(C, DaySpawnLevelSettings);
    QS_PROPERTY(C, NightSpawnLevelSettings);
})

namespace
{
UTimeSystemInterface* GameClockOf(const AActor& Actor)
{
    UGameInstance* GameInstance = Actor.GetGameInstance();
    return GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
}
} // namespace

void AVantrelPopulationArea::BeginPlay()
{
    // The base may start the area already; a stored disabled state then stops it at the next activation update.
    Super::BeginPlay();
    if (UPopulationAreaManagerInterface* Manager = GetPopulationAreaManager(this))
    {
        Manager->OnPopulationAreaBeginPlay(this);
    }
    UGameInstance* GameInstance = GetGameInstance();
    if (const auto* WorldState = GameInstance ? GameInstance->GetSubsystem<UWorldStateSystemInterface>() : nullptr)
    {
        bool bEnabled = true;
        // Activation permission changes only when the world state holds a value for this actor's
        // guid; otherwise it keeps the value it had.
        if (WorldState->GetPopulationAreaEnabled(PersistentActorGuid, bEnabled))
        {
            bActivationAllowed = bEnabled;
        }
    }
}

void AVantrelPopulationArea::EndPlay(EEndPlayReason Reason)
{
    if (UPopulationAreaManagerInterface* Manager = GetPopulationAreaManager(this))
    {
        Manager->OnPopulationAreaEndPlay(this);
    }
    // The clock belongs to the game instance, which can outlive this actor, so the subscription
    // has to be dropped here.
    CancelTimeSubscription();
    Super::EndPlay(Reason);
}

bool AVantrelPopulationArea::IsDayPhase() const
{
    const UTimeSystemInterface* Clock = GameClockOf(*this);
    // A missing clock counts as night, which also selects the night level settings.
    return Clock && Clock->IsDay();
}

void AVantrelPopulationArea::OnSpawnActivatorScheduled()
{
    if (UPopulationAreaManagerInterface* Manager = GetPopulationAreaManager(this))
    {
        Manager->OnPopulationAreaStart(this);
    }
    // A valid handle means the area already listens; subscribing again would overwrite the handle
    // and leave the first subscription impossible to remove. With all entries active there is
    // nothing left to wait for.
    if (TimeHandle.IsValid() || (CommunitySystem && CommunitySystem->AreAllEntriesActive(CommunityHandle)))
    {
        return;
    }
    if (UTimeSystemInterface* Clock = GameClockOf(*this))
    {
        TimeHandle = Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateUObject(this, &AVantrelPopulationArea::OnGameTimeChanged));
    }
}

void AVantrelPopulationArea::OnStopped()
{
    CancelTimeSubscription();
    if (UPopulationAreaManagerInterface* Manager = GetPopulationAreaManager(this))
    {
        Manager->OnPopulationAreaStop(this);
    }
}

void AVantrelPopulationArea::OnGameTimeChanged(int64, int64)
{
    if (bStarted)
    {
        ScheduleSpawnActivator();
    }
    // Checked after the rescheduling, so that entries activated by it right away already count and
    // end the subscription in the same call.
    if (CommunitySystem && CommunitySystem->AreAllEntriesActive(CommunityHandle))
    {
        CancelTimeSubscription();
    }
}

void AVantrelPopulationArea::CancelTimeSubscription()
{
    if (!TimeHandle.IsValid())
    {
        return;
    }
    if (UTimeSystemInterface* Clock = GameClockOf(*this))
    {
        Clock->RemoveOnDayTimeChanged(TimeHandle);
    }
    // Cleared even when the clock is gone, so that a later start is not mistaken for one that
    // already listens.
    TimeHandle = FDelegateHandle();
}

void AVantrelPopulationArea::OnEntryPawnSpawned(APawn& Pawn, const FPopulationAreaEntry& Entry)
{
    // An entry that is not hostile leaves the pawn's attitude as it is; nothing is reset to
    // neutral.
    if (!IsEntryHostile(Entry))
    {
        return;
    }
    if (UNPCCombatComponent* Combat = Pawn.FindComponentByClass<UNPCCombatComponent>(); Combat && !Combat->IsBeingDestroyed())
    {
        Combat->SetAttitude(ECharacterAttitude::Hostile);
    }
}

bool AVantrelPopulationArea::IsEntryHostile(const FPopulationAreaEntry& Entry) const
{
    // An override without a pawn definition names no NPCs.
    for (const FPopulationAreaHostilityOverride& Override : HostilityOverrides)
    {
        // The first matching override decides, and it can also turn hostility off: an entry with
        // bIsHostile true and an override with bHostile false spawns its pawns without the hostile
        // attitude.
        if (!Override.PawnDefinition.IsNull() && Override.PawnDefinition.ToSoftObjectPath() == Entry.PawnDefinition.ToSoftObjectPath())
        {
            return Override.bHostile;
        }
    }
    return Entry.bIsHostile;
}

void AVantrelPopulationArea::SetEntryAttitude(ECharacterAttitude Attitude, FName RowName)
{
    // The row serves only to find the pawn definition. Since overrides are keyed by definition, a
    // change made through one row affects each entry of this area that spawns the same definition.
    const FCommunityRow* Row = GeneratedDataTable ? GeneratedDataTable->FindRow<FCommunityRow>(RowName, "AVantrelPopulationArea::SetEntryAttitude", false) : nullptr;
    if (!Row)
    {
        return;
    }
    // Aggressive NPCs attack on provocation only: they are not spawned hostile.
    const bool bHostile = Attitude == ECharacterAttitude::Hostile;
    for (FPopulationAreaHostilityOverride& Override : HostilityOverrides)
    {
        if (Override.PawnDefinition.ToSoftObjectPath() == Row->PawnDefinition.ToSoftObjectPath())
        {
            // Updated in place, so repeated calls for one definition do not pile up overrides
            // behind the first. Pawns already spawned are not touched here.
            Override.bHostile = bHostile;
            return;
        }
    }
    HostilityOverrides.push_back({TSoftClassPtr<UPawnDefinitionBase>(Row->PawnDefinition.ToSoftObjectPath()), bHostile});
}

AVantrelPopulationArea::FSpawnLevelFunction AVantrelPopulationArea::MakeSpawnLevelFunction() const
{
    const USceneComponent* Root = GetRootComponent();
    // Settings and place are captured by value when the function is made. One made by day keeps
    // the day settings after nightfall, and it does not need the area to exist when it runs.
    return [Settings = IsDayPhase() ? DaySpawnLevelSettings : NightSpawnLevelSettings,
            Place = Root ? Root->GetComponentLocation() : FVector::ZeroVector()](UActorStub& Stub, const UCommunityNPCDefinitionBase& Definition) {
        const uint8 Level = Definition.ComputeNPCLevelForStub(Stub, Place, Settings);
        Stub.SetLevel(Level);
        return Level;
    };
}

bool AVantrelPopulationArea::GetZoneBox(uint8 ZoneType, FTransform& OutTransform, FVector& OutExtent) const
{
    // Each zone type other than OuterBoxZoneType selects the inner box.
    const UBoxComponent* Box = ZoneType == OuterBoxZoneType ? OuterCollisionComponent : InnerCollisionComponent;
    if (!Box)
    {
        return false;
    }
    OutTransform = Box->GetComponentTransform();
    // Unscaled because the component transform already carries the scale. An extent of 100 at
    // scale 2 describes a half size of 200; a scaled extent would count the scale twice.
    OutExtent = Box->GetUnscaledBoxExtent();
    return true;
}

bool AVantrelPopulationArea::IsLocationInZone(uint8 ZoneType, const FVector& Location) const
{
    FTransform Transform;
    FVector Extent;
    // The box test runs only after GetZoneBox succeeded, since transform and extent are not filled
    // in otherwise.
    return GetZoneBox(ZoneType, Transform, Extent) && OstraRoads::IsPointInTransformedBox(Location, Transform, Extent);
}
