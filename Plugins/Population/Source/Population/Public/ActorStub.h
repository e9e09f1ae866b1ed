#pragma once
// An NPC's persistent stand-in, which lives while its pawn is not spawned. Declared with the operations the
// game's framework uses; the implementation lives with the population system.
#include "Core/Math.h"
#include "Core/Text.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "OstraSpatialElementProxyInterface.h"
#include "Tags/GameplayTagContainer.h"

class APawn;
class APopulationArea;
struct FOstraSpatialElement;
struct FPopulationAreaEntry;
class UAnimMontage;
struct FCommunityRow;

// Bits of the flag word of a stub's persistent record.
namespace EActorStubRecordFlags
{
// The AI agent knows attack windows (its definition or spawn entry carries the tag).
constexpr uint16 AttackWindowPresent = 0x2;
constexpr uint16 TorchLit = 0x10;
constexpr uint16 TorchOnlyAtNight = 0x20;
constexpr uint16 RefillStoredInventory = 0x200;
} // namespace EActorStubRecordFlags

// Bits of a stub's own flag byte.
namespace EActorStubFlags
{
// The stub's data is loaded and it is usable: only ready stubs have a spatial element and can be resolved.
constexpr uint8 Ready = 0x1;
} // namespace EActorStubFlags

// Bits of a stub's state flags that the crowd reads and writes.
namespace EActorStubStateFlags
{
// The stub asks for its shown pawn to be hidden again.
constexpr uint8 HideRequested = 0x8;
// The pawn is spawned hidden and waits for its reveal.
constexpr uint8 PawnHiddenForReveal = 0x10;
} // namespace EActorStubStateFlags

// Bits of the crowd's requests on a stub.
namespace EActorStubCrowdFlags
{
constexpr uint8 PawnRequested = 0x1;
constexpr uint8 PawnSpawned = 0x2;
constexpr uint8 PawnReturned = 0x4;
// The crowd moved the stub to a spawn position.
constexpr uint8 Placed = 0x8;
} // namespace EActorStubCrowdFlags

// As a proxy of the spatial index it stands in the actor-stub layer once ready: at its stored location, 42 units
// each way, naming its live pawn as the element's actor.
class UActorStub : public UObject, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(UActorStub, UObject)
public:
    // Takes the stub's element out of the index.
    void BeginDestroy() override;

    // EActorStubFlags; clear until the population system sets them.
    uint8 Flags = 0;
    bool IsReady() const { return (Flags & EActorStubFlags::Ready) != 0; }
    // A ready stub registers its proxy element in "OstraSpatialSystem.Layers.Population.ActorStubs" once (for an id
    // other than 1 only when the stub service's lookup of its id gives this stub) and moves it afterwards; nothing
    // for a stub that is not ready or without a spatial index.
    void UpdateSpatialElement();
    // The element in the actor-stub layer; none until registered (and after its index ended).
    FOstraSpatialElement* GetSpatialElement() const;

    FVector GetProxyLocation() const override { return GetStubLocation(); }
    FVector GetProxyExtent() const override { return FVector(42.0, 42.0, 42.0); }
    UObject* GetProxyObject() const override { return const_cast<UActorStub*>(this); }
    AActor* GetProxyActor() const override;

    // The engine frame (as a float) at which the bound pawn last climbed a ladder or squeezed through a gap; 0
    // before. Written by those components every frame they run, read by the population to keep such a pawn spawned.
    float TraversalFrame = 0.0f;
    // The stub's identifier (0: none).
    virtual uint32 GetStubId() const = 0;
    // The spawned pawn; null while the NPC is not spawned.
    virtual APawn* GetPawn() const = 0;
    // The stub forgets its pawn (a pawn that ends play while its stub lives on); nothing without one.
    virtual void ClearSpawnedPawn() {}
    // The flag word of the persistent record and one flag of it.
    virtual uint16 GetRecordFlags() const = 0;
    virtual void SetPersistentRecordFlag(uint16 Flag, bool bSet) = 0;
    // The appearance override of the record: 0 none, else one more than its index in the world state's list.
    virtual uint16 GetAppearanceIndex() const = 0;
    virtual void SetAppearanceIndex(uint16 Index) = 0;
    // Tells the stub service that a record flag changed, so that a spawned pawn follows it.
    virtual void NotifyRecordFlagChanged(uint16 Flag) = 0;
    // The name of the NPC's body type.
    virtual FName GetBodyTypeName() const = 0;
    // The NPC's level.
    virtual uint8 GetLevel() const = 0;
    // Recomputes the level from the level settings of the stub's definition (level 1 without a definition).
    virtual void RefreshLevelFromDefinition() = 0;
    // Where the NPC is while unspawned (the world origin when the stub has no location) and its yaw in degrees.
    virtual FVector GetStubLocation() const = 0;
    virtual float GetStubYaw() const = 0;
    virtual void SetStubLocationAndYaw(const FVector& Location, float Yaw) = 0;
    // Whether the stub's pawn died (the mark the stub and its record keep until a resurrection clears it).
    virtual bool IsPawnDead() const = 0;
    // The pawn died (true) or was resurrected (false): marks or clears the stub and its record.
    virtual void SetPawnDead(bool bDead) = 0;
    // The spawned pawn takes none of the states that quests persisted in the record.
    virtual bool ShouldSkipPersistedStates() const = 0;

    // What the definition writes before the pawn exists: the pawn class and body type, the name shown for the NPC
    // (empty: the pawn's own), its voice tag (empty: none).
    virtual void SetPawnClass(const TSoftClassPtr<APawn>& PawnClass) = 0;
    virtual void SetBodyTypeName(FName BodyType) = 0;
    virtual FText GetDisplayName() const = 0;
    virtual void SetDisplayName(const FText& Name) = 0;
    virtual FGameplayTag GetVoiceTag() const = 0;
    virtual void SetVoiceTag(FGameplayTag Tag) = 0;
    // The row of the random-appearance table the NPC wears: its index plus 1, 0 for none.
    virtual uint8 GetAppearanceRow() const = 0;
    virtual void SetAppearanceRow(uint8 Row) = 0;
    // The tags of the population entry that created the stub; null when no entry did.
    virtual const FGameplayTagContainer* GetSpawnEntryTags() const = 0;
    // The spawn entry's own spawn montage; null when it names none.
    virtual TSoftObjectPtr<UAnimMontage> GetSpawnMontageOverride() const = 0;
    // The community row that made the stub; null for a stub no community made.
    virtual const FCommunityRow* GetCommunityRow() const { return nullptr; }
    // The stub's pawn is in cinematic mode; nothing here.
    virtual void SetInCinematic(bool bInCinematic) {}

    // --- community assignment ---
    // The community object (an action point, a spot) the stub is assigned to; none while it is unassigned.
    virtual UObject* GetAssignedCommunityObject() const { return nullptr; }
    // Sets the state of the assigned community object; nothing while unassigned.
    virtual void SetAssignedCommunityObjectState(uint8 State) {}
    // Gives the assignment up: the object's slot is released and the assignment record returns to its start.
    virtual void ReleaseAssignment() {}
    // Releases the assigned community object, when there is one; with bMark its state becomes 2 first.
    void ReleaseCommunityObject(bool bMark);
    // Whether the community has decided where the stub goes (its assignment is resolved); false until the
    // community exists.
    virtual bool IsAssignmentResolved() const { return false; }
    // Where the resolved assignment wants the stub: the assigned object's slot, or the stub's stored location; none
    // until one is known.
    virtual bool GetAssignmentLocation(FVector& OutLocation) const { return false; }

    // --- crowd ---
    // EActorStubStateFlags.
    uint8 StateFlags = 0;
    // EActorStubCrowdFlags.
    uint8 CrowdFlags = 0;
    // Moves the stub, keeping its yaw.
    void SetStubLocation(const FVector& Location) { SetStubLocationAndYaw(Location, GetStubYaw()); }
    // The stub has no place until the crowd gives it one: its location is the largest double in each axis.
    void InvalidatePlacement();
    bool IsPlacementValid() const;
    // The population-area entry that created the stub and its area; null for a stub no area made.
    virtual const FPopulationAreaEntry* GetCreatingEntry() const { return nullptr; }
    virtual APopulationArea* GetCreatingArea() const { return nullptr; }
    // The crowd revealed the stub's pawn.
    virtual void NotifyPawnUnhidden() {}

private:
    void ReleaseSpatialElement();
    FOstraSpatialElement* SpatialElement = nullptr;
    // The index that holds SpatialElement: once it ends, the record is gone.
    TWeakObjectPtr<UObject> SpatialIndex;
};
