#pragma once
// A point where NPCs do something: each of its action slots offers a work category and a montage; with
// TempWorkCategories it also offers one spot without a slot (anywhere in its radius).
#include "Actors/CommunityObject.h"
#include "CommunityObjectUsableInterface.h"
#include "Object/InstancedStruct.h"

#include <vector>

#include "Actors/ActionSlotComponent.h"

QS_ENUM(EActionPointLocation, uint8, NotChecked = 0, UnderRoof = 1, Outside = 2)
// What an action point's use tells its listeners: the focus mode of a point the player uses begins or ends, and an
// action is submitted, executed or cancelled.
QS_ENUM(EActionPointNotifyType, uint8, FocusModeStart = 0, FocusModeEnd = 1, ActionSubmit = 2, ActionExecute = 3, ActionCancel = 4)

// One restriction on who may use a point: it accepts a user whose identity (its stub id) is the entry's own id or one
// of its listed ids.
struct FActionPointUserRestriction
{
    uint32 Id = 0;
    std::vector<uint32> Ids;
    bool Accepts(uint32 Identity) const;
};

class AActionPoint : public ACommunityBasePoint, public ICommunityObjectUsableInterface
{
    QS_CLASS(AActionPoint, ACommunityBasePoint)
public:
    AActionPoint();

    // Seconds one use lasts at most; negative: no limit.
    float TimeLimit = -1.0f;
    bool bPlayAnimationEvenWhenNotVisible = false;
    // The point's place on its route (the Route policy), -1 for none, and whether it ends the route.
    int16 IndexOnRoute = -1;
    bool bLastOnRoute = false;
    EActionPointLocation ActionPointLocation = EActionPointLocation::NotChecked;
    // The work categories of the spot without a slot.
    std::vector<FName> TempWorkCategories;
    bool bUseExactLocations = false;
    bool bUseAnyLocationInRadius = false;
    // Reactions to situations the held slot restricts are blocked while the point is used.
    bool bBlockReactions = true;
    bool bBlockOneLinersWhenUsingThisAp = false;
    bool bBlockUsingAbilitiesWhenUsingThisAp = false;
    bool bUseTorch = false;
    // FActionPointCondition_Base or children; all must hold for the point to be available.
    std::vector<FInstancedStruct> Conditions;
    // Every entry must accept a user; none: anyone may use the point.
    std::vector<FActionPointUserRestriction> UserRestrictions;
    // The communities (by the number of the community entry that made their members) the point belongs to: for their
    // members its conditions alone decide, free slots or not.
    std::vector<int32> Communities;

    // Gathers the slots, then registers with the community system.
    void BeginPlay() override;
    // Evicts every occupant, unregisters, then clears the system references.
    void EndPlay(EEndPlayReason Reason) override;
    ECommunityObjectType GetCommunityObjectType() const override { return ECommunityObjectType::ActionPoint; }
    bool IsSituationBlocked(const FGameplayTag& Situation, uint32 StubId) const override;
    bool IsUnderRoof() const { return ActionPointLocation == EActionPointLocation::UnderRoof; }
    // Whether every condition of the point holds now, in order (a point without conditions always). Context, when
    // given, is made an FActionPointCondition_Context (re-created when it holds another structure) naming the point.
    bool EvaluateConditions(FInstancedStruct* Context = nullptr) const;

    bool IsAvailable(FName WorkCategory, bool bRequireFreeSlot, bool bCheckSlots) const override;
    // IsAvailable with a free slot of the category, its conditions tested with Context (as EvaluateConditions does).
    bool IsAvailableInContext(FName WorkCategory, FInstancedStruct& Context) const;
    bool AcceptsUser(uint32 Identity) const;
    bool BelongsToCommunity(int32 Community) const;
    bool Reserve(uint32 StubId, FName WorkCategory, FName BodyType, FCommunityObjectReservation& Out, bool bCheckSlots) override;
    // Frees the stub's spot without a slot when it holds it, else the stub's slot.
    void Release(uint32 StubId) override;
    bool ReserveSlot(uint32 StubId, uint8 SlotIndex, FCommunityObjectReservation& Out) override;

    // Collects the action slots in component order, all free.
    void GatherSlots();
    const std::vector<UActionSlotComponent*>& GetSlots() const { return Slots; }
    uint32 GetSlotOccupant(int32 Index) const { return Index >= 0 && Index < int32(SlotOccupants.size()) ? SlotOccupants[size_t(Index)] : 0; }
    uint32 GetAnyLocationOccupant() const { return AnyLocationOccupant; }
    // Where the stub that takes the spot without a slot stands: the point's place.
    FVector GetAnyLocationSpot() const { return GetActorLocation(); }

private:
    bool HasMatchingPlace(FName WorkCategory, bool bRequireFreeSlot, bool bCheckSlots) const;
    bool SlotMatches(size_t Index, FName WorkCategory, bool bRequireFree, bool bCheckSlots) const;
    void FillReservation(size_t Index, FCommunityObjectReservation& Out) const;

    uint32 AnyLocationOccupant = 0;
    std::vector<UActionSlotComponent*> Slots;
    std::vector<FName> SlotWorkCategories;
    std::vector<uint32> SlotOccupants;
};

// What a population spawner makes a dynamic action point of.
struct FDynamicActionPointParams
{
    FVector Location;
    FRotator Rotation;
    FGameplayTagContainer CommunityTags;
    uint32 TagIndex = 0;
    int16 IndexOnRoute = -1;
    bool bLastOnRoute = false;
    float TimeLimit = -1.0f;
    // The montage data of its one slot.
    TSoftObjectPtr<UAnimMontage> AnimMontage;
    FName DefaultBodyType;
    std::vector<FActionSlotBodyTypeMontage> AnimMontagePerBodyType;
};

// An action point a population spawner places: one "Standing" slot, anywhere in its radius, registered under its
// dynamic tags and tag index.
class ADynamicActionPoint : public AActionPoint
{
    QS_CLASS(ADynamicActionPoint, AActionPoint)
public:
    ADynamicActionPoint();

    UActionSlotComponent* ActionSlot = nullptr;
    FGameplayTagContainer DynamicCommunityTags;
    uint32 TagIndex = 0;

    const FGameplayTagContainer& GetCommunityTags() const override { return DynamicCommunityTags; }
    uint32 GetAreaKey() const override { return TagIndex; }

    // Spawns the point at scale 1; null when the world refuses it.
    static ADynamicActionPoint* Create(UWorld& World, const FDynamicActionPointParams& Params);
};
