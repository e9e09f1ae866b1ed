/*
 * Implements the places a stub can be sent to: action points, way points, despawn points and spawn
 * points. Action and way points gather their slot components in BeginPlay, before registering with
 * the community system, and keep the holder's id beside each slot, with 0 for free. IsAvailable
 * answers a query, Reserve or ReserveSlot claims a place and fills the reservation, and Release
 * gives it back. In EndPlay these points evict their occupants and unregister before the base
 * class clears the service pointers.
 */
#include "ActorStubSystemInterface.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionPointObstacleComponent.h"
#include "Actors/ActionSlotComponent.h"
#include "Actors/CommunityObject.h"
#include "Actors/DespawnPoint.h"
#include "Actors/SpawnPoint.h"
#include "Actors/WayPoint.h"
#include "Actors/WaypointSlotComponent.h"
#include "ActionPointConditions.h"
#include "Animation/AnimMontage.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "CommunityHelpers.h"
#include "CommunitySystemInterface.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UCommunityObjectUsableInterface, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(ACommunityObject, "Population", [](auto& C) { QS_PROPERTY(C, CommunityTags); })
QS_IMPLEMENT_ABSTRACT_CLASS(ACommunityBasePoint, "Population", [](auto& C) { QS_PROPERTY(C, PopulationAreaHash); })
QS_IMPLEMENT_ABSTRACT_CLASS(UCommunityObjectSlotComponent, "Population")
QS_IMPLEMENT_CLASS(UWaypointSlotComponent, "Population")
QS_IMPLEMENT_CLASS(UActionPointObstacleComponent, "Population")
QS_IMPLEMENT_STRUCT(FActionSlotBodyTypeMontage, "Population", [](auto& S) {
    QS_PROPERTY(S, BodyType);
    QS_PROPERTY(S, AnimMontage);
})
QS_IMPLEMENT_STRUCT(FCommunityObject_Context, "Population")
QS_IMPLEMENT_STRUCT(FActionPointCondition_Context, "Population")
QS_IMPLEMENT_STRUCT(FActionPointCondition_Base, "Population")
QS_IMPLEMENT_CLASS(UActionSlotComponent, "Population", [](auto& C) {
    QS_PROPERTY(C, RestrictedSituations);
    QS_PROPERTY(C, WorkCategory);
    QS_PROPERTY(C, AnimMontage);
    QS_PROPERTY(C, DefaultBodyType);
    QS_PROPERTY(C, AnimMontagePerBodyType);
    QS_PROPERTY(C, LoadedMontage, EPropertyFlags::Transient);
})
QS_IMPLEMENT_CLASS(AActionPoint, "Population", [](auto& C) {
    C.template Interface<ICommunityObjectUsableInterface>();
    QS_PROPERTY(C, TimeLimit);
    QS_PROPERTY(C, bPlayAnimationEvenWhenNotVisible);
    QS_PROPERTY(C, IndexOnRoute);
    QS_PROPERTY(C, bLastOnRoute);
    QS_PROPERTY(C, ActionPointLocation);
    QS_PROPERTY(C, TempWorkCategories);
    QS_PROPERTY(C, bUseExactLocations);
    QS_PROPERTY(C, bUseAnyLocationInRadius);
    QS_PROPERTY(C, bBlockReactions);
    QS_PROPERTY(C, bBlockOneLinersWhenUsingThisAp);
    QS_PROPERTY(C, bBlockUsingAbilitiesWhenUsingThisAp);
    QS_PROPERTY(C, bUseTorch);
    QS_PROPERTY(C, Conditions);
})
QS_IMPLEMENT_CLASS(ADynamicActionPoint, "Population", [](auto& C) {
    QS_PROPERTY(C, ActionSlot);
    QS_PROPERTY(C, DynamicCommunityTags);
    QS_PROPERTY(C, TagIndex);
})
QS_IMPLEMENT_CLASS(AWayPoint, "Population", [](auto& C) { C.template Interface<ICommunityObjectUsableInterface>(); })
QS_IMPLEMENT_CLASS(ADespawnPoint, "Population")
QS_IMPLEMENT_CLASS(ASpawnPoint, "Population", [](auto& C) { C.template Interface<ICommunityObjectUsableInterface>(); })
QS_IMPLEMENT_CLASS(ADynamicSpawnPoint, "Population", [](auto& C) {
    QS_PROPERTY(C, DynamicCommunityTags);
    QS_PROPERTY(C, TagIndex);
})

namespace
{
bool OffersCategory(const std::vector<FName>& Categories, FName WorkCategory) { return std::find(Categories.begin(), Categories.end(), WorkCategory) != Categories.end(); }

bool IsAnyCategory(FName WorkCategory) { return WorkCategory.IsNone() || WorkCategory == AnyCategoryName(); }
} // namespace

// --- objects ---

void ACommunityObject::BeginPlay()
{
    Super::BeginPlay();
    UWorld* World = GetWorld();
    // Any of the three is null when there is no world or the world lacks that subsystem, so
    // derived classes test a pointer before using it.
    CommunitySystem = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    PopulationSystem = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    StubSystem = World ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr;
}

void ACommunityObject::EndPlay(EEndPlayReason Reason)
{
    CommunitySystem = nullptr;
    PopulationSystem = nullptr;
    StubSystem = nullptr;
    Super::EndPlay(Reason);
}

FString ACommunityObject::GetDebugText() const
{
    FString Text = GetName();
    for (const FGameplayTag& Tag : GetCommunityTags())
    {
        Text += " " + Tag.ToString();
    }
    return Text;
}

FVector UCommunityObjectSlotComponent::GetReservedLocation()
{
    // Worked out on the first call and then reused, so a query and the reservation that follows it
    // agree on the spot even if the slot moves in between.
    if (!ReservedLocation)
    {
        ReservedLocation = GetSlotLocation();
    }
    return *ReservedLocation;
}

void UActionSlotComponent::SelectMontageForBodyType(FName BodyType)
{
    const auto It = std::find_if(AnimMontagePerBodyType.begin(), AnimMontagePerBodyType.end(),
                                 [&](const FActionSlotBodyTypeMontage& Entry) { return Entry.BodyType == BodyType; });
    // 255 stands for no match. With three entries, a match on the last gives 2, while 255 lies
    // past the end and makes GetSelectedMontage fall back to AnimMontage.
    MontageIndex = It == AnimMontagePerBodyType.end() || AnimMontagePerBodyType.size() > 255 ? 255 : uint8(It - AnimMontagePerBodyType.begin());
}

void UActionSlotComponent::StartMontageLoad()
{
    // A load still running for an earlier selection must not finish later and overwrite
    // LoadedMontage with the wrong montage.
    CancelMontageLoad();
    const TSoftObjectPtr<UAnimMontage>& Montage = GetSelectedMontage();
    if (Montage.IsNull())
    {
        return;
    }
    // The load can complete after the component is gone, so the callback holds it weakly. The
    // montage reference is captured by value, which keeps the callback on the asset requested here
    // even if the selection changes.
    TWeakObjectPtr<UActionSlotComponent> Self(this);
    MontageLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad({Montage.ToSoftObjectPath()}, FStreamableDelegate::CreateLambda([Self, Montage] {
        if (UActionSlotComponent* Slot = Self.Get())
        {
            Slot->LoadedMontage = Montage.Get();
        }
    }));
}

void UActionSlotComponent::CancelMontageLoad()
{
    // A finished load is merely let go, with no cancel. LoadedMontage is not touched here; EndPlay
    // clears it separately.
    if (MontageLoad && MontageLoad->IsLoadingInProgress())
    {
        MontageLoad->CancelHandle();
    }
    MontageLoad.reset();
}

bool UActionSlotComponent::IsMontageLoadInProgress() const { return MontageLoad && MontageLoad->IsLoadingInProgress(); }

void UActionSlotComponent::EndPlay(EEndPlayReason Reason)
{
    CancelMontageLoad();
    LoadedMontage = nullptr;
    Super::EndPlay(Reason);
}

const TSoftObjectPtr<UAnimMontage>& UActionSlotComponent::GetSelectedMontage() const
{
    return MontageIndex < AnimMontagePerBodyType.size() ? AnimMontagePerBodyType[MontageIndex].AnimMontage : AnimMontage;
}

FColor UActionSlotComponent::GetDebugColor() const { return FColor{255, 160, 0}; }
FColor UWaypointSlotComponent::GetDebugColor() const { return FColor{0, 160, 255}; }

// --- action points ---

AActionPoint::AActionPoint() { SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("SceneRoot"))); }

ADynamicActionPoint::ADynamicActionPoint()
{
    // The base constructor has already made the root component, so the slot has something to
    // attach to.
    ActionSlot = CreateDefaultSubobject<UActionSlotComponent>(FName("ActionSlot"));
    ActionSlot->SetupAttachment(GetRootComponent());
}

ADynamicActionPoint* ADynamicActionPoint::Create(UWorld& World, const FDynamicActionPointParams& Params)
{
    const FTransform Transform(Params.Rotation, Params.Location);
    // Spawning is deferred because BeginPlay copies the slot's work category and registers the
    // point. Values set after FinishSpawning could miss that copy, and the point would be searched
    // under the wrong category.
    auto* Point = World.SpawnActorDeferred<ADynamicActionPoint>(ADynamicActionPoint::StaticClass(), Transform);
    if (!Point)
    {
        return nullptr;
    }
    Point->DynamicCommunityTags = Params.CommunityTags;
    Point->TagIndex = Params.TagIndex;
    Point->IndexOnRoute = Params.IndexOnRoute;
    Point->bLastOnRoute = Params.bLastOnRoute;
    Point->TimeLimit = Params.TimeLimit;
    Point->bUseAnyLocationInRadius = true;
    Point->ActionSlot->WorkCategory = FName("Standing");
    Point->ActionSlot->AnimMontage = Params.AnimMontage;
    Point->ActionSlot->DefaultBodyType = Params.DefaultBodyType;
    Point->ActionSlot->AnimMontagePerBodyType = Params.AnimMontagePerBodyType;
    Point->FinishSpawning(Transform);
    return Point;
}

void AActionPoint::BeginPlay()
{
    Super::BeginPlay();
    // Runs before registration, so the community system is handed a point whose slot tables are
    // already filled.
    GatherSlots();
    if (CommunitySystem)
    {
        CommunitySystem->RegisterActionPoint(this);
    }
}

void AActionPoint::EndPlay(EEndPlayReason Reason)
{
    if (UCommunitySystemInterface* Communities = CommunitySystem)
    {
        // Works on a copy, because an eviction can lead back to Release, which writes to
        // SlotOccupants. The holder of the spot without a slot is added so that it is evicted too.
        std::vector<uint32> Occupants = SlotOccupants;
        Occupants.push_back(AnyLocationOccupant);
        for (const uint32 StubId : Occupants)
        {
            if (StubId != 0)
            {
                Communities->EvictStubFromObject(*this, StubId);
            }
        }
        Communities->UnregisterActionPoint(this);
    }
    Super::EndPlay(Reason);
}

void AActionPoint::GatherSlots()
{
    // Slots, SlotWorkCategories and SlotOccupants are parallel arrays sharing one index, so they
    // are rebuilt together. Rebuilding also forgets every occupant, so it belongs before any
    // reservation is made.
    Slots = GetComponents<UActionSlotComponent>();
    SlotWorkCategories.clear();
    for (const UActionSlotComponent* Slot : Slots)
    {
        SlotWorkCategories.push_back(Slot->WorkCategory);
    }
    SlotOccupants.assign(Slots.size(), 0);
    AnyLocationOccupant = 0;
}

bool AActionPoint::SlotMatches(size_t Index, FName WorkCategory, bool bRequireFree, bool bCheckSlots) const
{
    // The free and category tests use the cached arrays and come first, so a slot that fails them
    // is not asked for its location or usability. The index must be below Slots.size().
    if ((bRequireFree && SlotOccupants[Index] != 0) || (!IsAnyCategory(WorkCategory) && SlotWorkCategories[Index] != WorkCategory))
    {
        return false;
    }
    // The reserved location is cached by the query, as the reservation will use it.
    return !bCheckSlots || (Slots[Index]->GetReservedLocation(), Slots[Index]->IsUsable());
}

bool AActionPoint::EvaluateConditions(FInstancedStruct* Context) const
{
    // A point without conditions passes and leaves the caller's context as it was.
    if (Conditions.empty())
    {
        return true;
    }
    FInstancedStruct Own;
    FInstancedStruct& Used = Context ? *Context : Own;
    // A context that already holds the right struct keeps its other fields, so a caller can reuse
    // one across several points. Anything else in it is replaced by a fresh struct.
    if (!Used.GetPtr<FActionPointCondition_Context>())
    {
        Used.InitializeAs(FActionPointCondition_Context::StaticStruct());
    }
    FActionPointCondition_Context& Point = Used.GetMutable<FActionPointCondition_Context>();
    // Set on each evaluation, since a shared context may still name the previously tested point.
    Point.ActionPoint = this;
    for (const FInstancedStruct& Condition : Conditions)
    {
        const auto* Test = Condition.GetPtr<FActionPointCondition_Base>();
        // All conditions must hold, and the first failure ends the search. An entry that holds no
        // FActionPointCondition_Base is passed over and does not block the point.
        if (Test && !Test->Test(Point))
        {
            return false;
        }
    }
    return true;
}

bool FActionPointUserRestriction::Accepts(uint32 Identity) const { return Id == Identity || std::find(Ids.begin(), Ids.end(), Identity) != Ids.end(); }

bool AActionPoint::AcceptsUser(uint32 Identity) const
{
    // Each restriction has to accept the identity, and a point with none accepts everybody. With
    // one entry allowing 5 and another allowing 5 and 7, identity 5 passes while 7 fails on the
    // first. Neither IsAvailable nor Reserve consults this.
    return std::all_of(UserRestrictions.begin(), UserRestrictions.end(), [Identity](const FActionPointUserRestriction& Entry) { return Entry.Accepts(Identity); });
}

bool AActionPoint::BelongsToCommunity(int32 Community) const { return std::find(Communities.begin(), Communities.end(), Community) != Communities.end(); }

bool AActionPoint::IsAvailable(FName WorkCategory, bool bRequireFreeSlot, bool bCheckSlots) const
{
    return EvaluateConditions() && HasMatchingPlace(WorkCategory, bRequireFreeSlot, bCheckSlots);
}

bool AActionPoint::IsAvailableInContext(FName WorkCategory, FInstancedStruct& Context) const
{
    // Unlike IsAvailable, this always demands a slot that is both free and usable.
    return EvaluateConditions(&Context) && HasMatchingPlace(WorkCategory, true, true);
}

bool AActionPoint::HasMatchingPlace(FName WorkCategory, bool bRequireFreeSlot, bool bCheckSlots) const
{
    // With neither requirement the answer comes from the cached slot categories alone, without
    // touching any slot, its occupant or TempWorkCategories.
    if (!bRequireFreeSlot && !bCheckSlots)
    {
        return IsAnyCategory(WorkCategory) || OffersCategory(SlotWorkCategories, WorkCategory);
    }
    // The category, the free test and the usability test have to hold for the same slot, so a free
    // slot of one category cannot vouch for an occupied slot of another.
    for (size_t Index = 0; Index < Slots.size(); ++Index)
    {
        if (SlotMatches(Index, WorkCategory, bRequireFreeSlot, bCheckSlots))
        {
            return true;
        }
    }
    // A point without slots can still offer one place, with its categories in TempWorkCategories.
    // The name is compared literally here, so the any-category wildcard matches only if the list
    // contains it.
    return Slots.empty() && (!bRequireFreeSlot || AnyLocationOccupant == 0) && OffersCategory(TempWorkCategories, WorkCategory);
}

void AActionPoint::FillReservation(size_t Index, FCommunityObjectReservation& Out) const
{
    UActionSlotComponent* Slot = Slots[Index];
    Out.SlotIndex = int32(Index);
    Out.Yaw = float(Slot->GetSlotRotation().Yaw);
    Out.StandYaw = Out.Yaw;
    // Location is the cached spot that the usability check looked at, while SlotLocation is asked
    // from the slot again, so the two can differ.
    Out.Location = Slot->GetReservedLocation();
    Out.SlotLocation = Slot->GetSlotLocation();
    Out.bUseExactLocations = bUseExactLocations;
    Out.bUseAnyLocationInRadius = bUseAnyLocationInRadius;
    Out.bUseTorch = bUseTorch;
}

bool AActionPoint::Reserve(uint32 StubId, FName WorkCategory, FName BodyType, FCommunityObjectReservation& Out, bool bCheckSlots)
{
    // Written before any test, so these two fields of Out change even when the reservation fails.
    // The point's conditions are not evaluated here; IsAvailable does that.
    Out.IndexOnRoute = IndexOnRoute;
    Out.bLastOnRoute = bLastOnRoute;
    // Collects the first 32 matches at most. With 40 matching slots, those at index 32 to 39 are
    // left out of the draw.
    size_t Candidates[32];
    size_t Count = 0;
    for (size_t Index = 0; Index < Slots.size() && Count < 32; ++Index)
    {
        if (SlotMatches(Index, WorkCategory, true, bCheckSlots))
        {
            Candidates[Count++] = Index;
        }
    }
    if (Count > 0)
    {
        // Drawn at random, so stubs spread over the matching slots and do not fill them in
        // component order.
        const size_t Index = Candidates[CommunityHelpers::RandomIndex(Count)];
        SlotOccupants[Index] = StubId;
        // The selection has to precede the load, because StartMontageLoad requests whichever
        // montage MontageIndex points to.
        Slots[Index]->SelectMontageForBodyType(BodyType);
        Slots[Index]->StartMontageLoad();
        FillReservation(Index, Out);
        return true;
    }
    // Reached whenever no slot fitted, including on a point that has slots. The single place
    // without a slot is taken if it is free and TempWorkCategories lists the category.
    if (AnyLocationOccupant != 0 || !OffersCategory(TempWorkCategories, WorkCategory))
    {
        return false;
    }
    AnyLocationOccupant = StubId;
    // -1 tells the holder that it has the point but no slot.
    Out.SlotIndex = -1;
    Out.Location = GetAnyLocationSpot();
    Out.SlotLocation = GetRootComponent() ? GetActorLocation() : FVector();
    Out.Yaw = float(GetActorRotation().Yaw);
    return true;
}

void AActionPoint::Release(uint32 StubId)
{
    if (StubId == 0)
    {
        return;
    }
    // Only the holder frees the spot without a slot; any other stub frees its own slot.
    if (AnyLocationOccupant == StubId)
    {
        AnyLocationOccupant = 0;
        return;
    }
    // Frees the first slot carrying this id, which is enough as long as a stub holds no more than
    // one slot of a point. An id that holds nothing is ignored.
    if (const auto It = std::find(SlotOccupants.begin(), SlotOccupants.end(), StubId); It != SlotOccupants.end())
    {
        *It = 0;
    }
}

bool AActionPoint::ReserveSlot(uint32 StubId, uint8 SlotIndex, FCommunityObjectReservation& Out)
{
    // The caller names the slot, so category and usability are not tested. A bad index or an
    // occupied slot fails and leaves Out unchanged.
    if (SlotIndex >= Slots.size() || SlotOccupants[SlotIndex] != 0)
    {
        return false;
    }
    SlotOccupants[SlotIndex] = StubId;
    FillReservation(SlotIndex, Out);
    return true;
}

bool AActionPoint::IsSituationBlocked(const FGameplayTag& Situation, uint32 StubId) const
{
    if (!bBlockReactions || !Situation.IsValid() || StubId == 0 || !StubSystem || !StubSystem->FindStubById(StubId))
    {
        return false;
    }
    // The restriction belongs to the slot the stub occupies. A stub on the place without a slot is
    // not in this list, so no situation is blocked for it.
    const auto It = std::find(SlotOccupants.begin(), SlotOccupants.end(), StubId);
    return It != SlotOccupants.end() && Slots[size_t(It - SlotOccupants.begin())]->RestrictedSituations.HasTag(Situation);
}

// --- way points ---

AWayPoint::AWayPoint() { SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("SceneRoot"))); }

void AWayPoint::BeginPlay()
{
    Super::BeginPlay();
    GatherSlots();
    if (CommunitySystem)
    {
        CommunitySystem->RegisterWayPoint(this);
    }
}

void AWayPoint::EndPlay(EEndPlayReason Reason)
{
    if (UCommunitySystemInterface* Communities = CommunitySystem)
    {
        // Copied for the same reason as in AActionPoint::EndPlay: evicting can alter the list
        // being walked.
        const std::vector<uint32> Occupants = SlotOccupants;
        for (const uint32 StubId : Occupants)
        {
            if (StubId != 0)
            {
                Communities->EvictStubFromObject(*this, StubId);
            }
        }
        Communities->UnregisterWayPoint(this);
    }
    Super::EndPlay(Reason);
}

void AWayPoint::GatherSlots()
{
    Slots = GetComponents<UWaypointSlotComponent>();
    SlotOccupants.assign(Slots.size(), 0);
}

int32 AWayPoint::GetUserCount() const { return int32(std::count_if(SlotOccupants.begin(), SlotOccupants.end(), [](uint32 Id) { return Id != 0; })); }

bool AWayPoint::IsAvailable(FName, bool bRequireFreeSlot, bool bCheckSlots) const
{
    // The work category plays no part for way points. One without slots answers true here, but
    // false as soon as either flag is set.
    if (!bRequireFreeSlot && !bCheckSlots)
    {
        return true;
    }
    for (size_t Index = 0; Index < Slots.size(); ++Index)
    {
        if ((!bRequireFreeSlot || SlotOccupants[Index] == 0) && (!bCheckSlots || (Slots[Index]->GetReservedLocation(), Slots[Index]->IsUsable())))
        {
            return true;
        }
    }
    return false;
}

void AWayPoint::FillReservation(int32 Index, FCommunityObjectReservation& Out) const
{
    Out.SlotIndex = Index;
    Out.bUseExactLocations = false;
    Out.bUseAnyLocationInRadius = false;
    // INDEX_NONE stands for the point itself, so position and yaw come from the actor and no slot
    // is read.
    if (Index == INDEX_NONE)
    {
        Out.Location = GetActorLocation();
        Out.SlotLocation = Out.Location;
        Out.Yaw = float(GetActorRotation().Yaw);
        Out.StandYaw = Out.Yaw;
        return;
    }
    UWaypointSlotComponent* Slot = Slots[size_t(Index)];
    Out.Yaw = float(Slot->GetSlotRotation().Yaw);
    Out.StandYaw = Out.Yaw;
    Out.Location = Slot->GetReservedLocation();
    Out.SlotLocation = Slot->GetSlotLocation();
}

bool AWayPoint::Reserve(uint32 StubId, FName, FName, FCommunityObjectReservation& Out, bool bCheckSlots)
{
    size_t Candidates[32];
    size_t Count = 0;
    for (size_t Index = 0; Index < Slots.size() && Count < 32; ++Index)
    {
        if (SlotOccupants[Index] == 0 && (!bCheckSlots || (Slots[Index]->GetReservedLocation(), Slots[Index]->IsUsable())))
        {
            Candidates[Count++] = Index;
        }
    }
    if (Count == 0)
    {
        // Still a place to go: the point itself, not the reservation of whatever the stub held before.
        FillReservation(INDEX_NONE, Out);
        // No occupant is recorded, so several stubs can be sent to the point at once and Release
        // has nothing to free for them. The INDEX_NONE slot index sets this case apart from a real
        // slot.
        return true;
    }
    const size_t Index = Candidates[CommunityHelpers::RandomIndex(Count)];
    // From here on the slot counts in GetUserCount and stays taken until Release is called with
    // the same id.
    SlotOccupants[Index] = StubId;
    FillReservation(int32(Index), Out);
    return true;
}

void AWayPoint::Release(uint32 StubId)
{
    if (const auto It = std::find(SlotOccupants.begin(), SlotOccupants.end(), StubId); StubId != 0 && It != SlotOccupants.end())
    {
        *It = 0;
    }
}

bool AWayPoint::ReserveSlot(uint32 StubId, uint8 SlotIndex, FCommunityObjectReservation& Out)
{
    if (SlotIndex >= Slots.size() || SlotOccupants[SlotIndex] != 0)
    {
        return false;
    }
    SlotOccupants[SlotIndex] = StubId;
    FillReservation(SlotIndex, Out);
    return true;
}

bool ADespawnPoint::Reserve(uint32, FName, FName, FCommunityObjectReservation& Out, bool)
{
    // Draws from all slots, occupied or not, and marks none as taken, so a stub that is leaving is
    // not refused for lack of room.
    FillReservation(Slots.empty() ? INDEX_NONE : int32(CommunityHelpers::RandomIndex(Slots.size())), Out);
    return true;
}

// --- spawn points ---

ASpawnPoint::ASpawnPoint() { SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("SceneRoot"))); }

void ASpawnPoint::BeginPlay()
{
    Super::BeginPlay();
    bSpawning = false;
    if (CommunitySystem)
    {
        CommunitySystem->RegisterSpawnPoint(this);
    }
}

void ASpawnPoint::EndPlay(EEndPlayReason Reason)
{
    if (CommunitySystem)
    {
        CommunitySystem->UnregisterSpawnPoint(this);
    }
    Super::EndPlay(Reason);
}

void ASpawnPoint::PrepareSpawnPoint()
{
    // Raised until the next tick, when the timer lowers it again. The delegate is bound weakly to
    // this point, so it does not run if the point is destroyed first.
    bSpawning = true;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] { bSpawning = false; }));
    }
}

bool ASpawnPoint::Reserve(uint32, FName, FName, FCommunityObjectReservation& Out, bool)
{
    // Spawn points keep no occupants: the call succeeds for any number of stubs, all placed at the
    // actor's own position and yaw.
    Out.SlotIndex = -1;
    Out.Location = GetActorLocation();
    Out.SlotLocation = Out.Location;
    Out.Yaw = float(GetActorRotation().Yaw);
    Out.StandYaw = Out.Yaw;
    return true;
}

// The slot index is ignored, as there are no slots to choose from.
bool ASpawnPoint::ReserveSlot(uint32 StubId, uint8, FCommunityObjectReservation& Out) { return Reserve(StubId, NAME_None, NAME_None, Out, false); }
