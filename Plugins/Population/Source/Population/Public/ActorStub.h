#pragma once
// An NPC's persistent stand-in: who the NPC is (its community row and id), where it is (its persistent record), and
// which pawn stands for it while the population keeps one spawned. Created, found and destroyed by the world's
// actor-stub service (UActorStubSystemInterface). Game thread only.
#include "ActorStubPS.h"
#include "CommunityObjectUsableInterface.h"
#include "CommunityTypes.h"
#include "Core/EnumFlags.h"
#include "Core/Math.h"
#include "Core/Text.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "OstraSpatialElementProxyInterface.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class ACommunityObject;
class APawn;
class APopulationArea;
struct FOstraSpatialElement;
struct FPopulationAreaEntry;
class UAbilitySystemComponent;
class UActorStubDebug;
class UAnimMontage;
class UPopulationSystemInterface;
struct FCommunityRow;
struct FCommunityEntry;
struct FCommunityPhase;
struct FCommunityActivationContext;
class UCommunitySystemInterface;

// A stub's own flags.
enum class EActorStubFlag : uint8
{
    // The stub's data is loaded and it is usable: only ready stubs have a spatial element and can be resolved.
    Ready = 0x1,
    // The stub waits in the community system's assignment queue (set for dead stubs too, so it is queued once).
    Queued = 0x2,
    // The pawn died (set once).
    Dead = 0x8,
    // A simple spawner started the stub: its pawn has the Default priority whatever its role.
    HighImportance = 0x10,
};
using FActorStubFlags = TEnumFlags<EActorStubFlag>;

// A stub's state flags that the crowd reads and writes.
enum class EActorStubStateFlag : uint8
{
    // Kept by the AI's stub: its despawn request and its registration with the AI.
    DespawnRequested = 0x1,
    RegisteredWithAI = 0x2,
    // The population system keeps the stub (a stub the crowd took has it clear): the spawn pass may give it a pawn.
    RegisteredWithPopulation = 0x4,
    // The stub asks for its shown pawn to be hidden again.
    HideRequested = 0x8,
    // The pawn is spawned hidden and waits for its reveal.
    PawnHiddenForReveal = 0x10,
    // A despawned pawn may go back to the population's pawn pool.
    Poolable = 0x20,
};
using FActorStubStateFlags = TEnumFlags<EActorStubStateFlag>;

// The crowd's requests on a stub.
enum class EActorStubCrowdFlag : uint8
{
    PawnRequested = 0x1,
    PawnSpawned = 0x2,
    PawnReturned = 0x4,
    // The crowd moved the stub to a spawn position.
    Placed = 0x8,
};
using FActorStubCrowdFlags = TEnumFlags<EActorStubCrowdFlag>;

// A stub's community assignment: the object it wants and the one it holds, with the use point the object handed out.
// Not saved (the persistent record keeps the object's id and slot).
struct FStubCommunityAssignment
{
    TWeakObjectPtr<ACommunityObject> Object;
    // The use point the object handed out (slot -1: the object's own place).
    FCommunityObjectReservation Reservation;
    // The kind of object wanted, and the kind of the object held (Invalid while none is held).
    ECommunityObjectType WantedType = ECommunityObjectType::Invalid;
    ECommunityObjectType ObjectType = ECommunityObjectType::Invalid;
    // The community tag the object was searched with.
    FGameplayTag Tag;
    // The area keys of the spawn point and of the action or way point wanted.
    uint32 SpawnAreaKey = 0;
    uint32 AreaKey = 0;
    // The work category the object was chosen for.
    FName WorkCategory;
    // The action point's change frequency at assignment, and the per-slot value of its reserved slot.
    EActionPointChangeFrequency ChangeFrequency = EActionPointChangeFrequency::Never;
    uint64 SlotValue = 0;
    // Filled by taking a saved object back.
    bool bAssigned = false;
    // Cleared on every new assignment.
    uint8 FlagBytes[2] = {0, 0};
    uint32 Value = 0;
    // Placed at the object at once (first placement, teleport) rather than walking there.
    bool bInitialPlacement = false;
    bool bTeleport = false;
    bool bThirdPlacementFlag = false;
    // The persistent id of the object to take first; 0 for none (handed over once).
    int32 PreferredObjectId = 0;
    // Attempts in a row that found or reserved nothing; above 5 the stub waits for a point to register.
    uint8 FailedAttempts = 0;

    bool HasPlacementFlag() const { return bInitialPlacement || bTeleport || bThirdPlacementFlag; }
};

// As a proxy of the spatial index it stands in the actor-stub layer once ready: at its stored location, 42 units
// each way, naming its live pawn as the element's actor.
class UActorStub : public UObject, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(UActorStub, UObject)
public:
    // Takes the stub's element out of the index.
    void BeginDestroy() override;

    // Clear until the population system sets them.
    FActorStubFlags Flags;
    bool IsReady() const { return Flags.Has(EActorStubFlag::Ready); }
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
    // --- identity ---
    // The stub's id (0: none): odd for stubs whose records are saved, even for the rest; 1 is the player's.
    uint32 Id = 0;
    // The number of the community entry that created the stub, and the two stable per-NPC numbers it gave.
    int32 CommunityNumber = 0;
    int32 IdentityNumbers[2] = {0, 0};
    // The community table row that describes the NPC; null for none. Owned by the table (or, for the player's stub,
    // by the stub service).
    const FCommunityRow* Row = nullptr;
    // The community entry record that created the stub; null for none.
    const FCommunityEntry* EntryRecord = nullptr;
    // The index of the current phase in the row's phases (-1 none) and of the current entry of the phase's life
    // cycle (255 none).
    int16 PhaseIndex = -1;
    uint8 LifePhaseIndex = 255;
    // Frames spent in the post-spawn update.
    uint8 PostSpawnFrames = 0;
    // Reasons set by other systems to keep the pawn spawned (any bit makes the stub always spawned); bit 1 is the
    // spawn waiters', bit 2 a dialogue's, bit 3 a cinematic's.
    uint8 KeepSpawnedFlags = 0;
    // See GetInteractionState.
    uint8 InteractionState = 0;
    // The record the persistency service keeps under Id; null until the stub service fetched it.
    FActorStubPS* PersistentRecord = nullptr;
    // The world's population service, set at creation.
    UPopulationSystemInterface* PopulationSystem = nullptr;
    // The stub's debug log; null until something writes into it.
    UActorStubDebug* Debug = nullptr;
    // The pawn that stands for the stub now.
    TWeakObjectPtr<APawn> Pawn;

    // Whether the stub may get a pawn: it is ready and has a phase (the life-cycle rule waits for the community).
    virtual bool CanBeResolved() const;
    // Tells the population's record whether the stub can be resolved now, and stores the flag in it (a set flag
    // has the pawn despawned).
    virtual void RefreshRegistration(bool bFlag);
    // The record's creator is a community entry.
    virtual void MarkCreatedByCommunity() { SetPersistentRecordFlag(EActorStubRecordFlag::CreatedByCommunity, true); }
    // Whether the stub carries a torch: the population measures its visibility with the larger extent.
    void SetRecordFlag(bool bLarge);
    // Sets or clears reasons to keep the pawn spawned; a change reaches the population's record (its priority,
    // then whether the stub can be resolved) and its listeners.
    void SetActorStubFlags(bool bSet, uint8 Mask);
    // A simple spawner started the stub: its pawn gets the Default priority, which reaches the population's record.
    void MarkHighImportance();
    // The pawn died (only the first call counts): the stub and its population record are dead and the assignment
    // is given up. The community and its respawn service hear of the death once they take stub deaths.
    void NotifyPawnDied();
    // The NPC began using its assigned action point: the record keeps it, and neither the assignment's reservation
    // nor the community controller's blackboard asks for a start at a random time any more.
    void MarkActionPointUseStarted();

    uint32 GetStubId() const { return Id; }
    // The spawned pawn; null while the NPC is not spawned.
    APawn* GetPawn() const { return Pawn.Get(); }
    // The ability-system component of the pawn (through the engine's ability-system interface); null without a pawn
    // or for a pawn without one.
    UAbilitySystemComponent* GetAbilitySystemComponent() const;
    // The stub forgets its pawn (a pawn that ends play while its stub lives on); nothing without one. A stub that had
    // one is lost: its world's stub service raises its event.
    void ClearSpawnedPawn();
    // The population spawned or took from its pool the pawn (never null) that now stands for the stub; a pawn of the
    // actor-stub interface is told first (OnAssignedToStub), which binds its stub component; then the stub is resolved
    // and its world's stub service raises its event. A stub that asks for a
    // postponed reveal (HideRequested, with "ov.stub.PostponedRevealEnabled" on) keeps it hidden until
    // RevealPostponedPawn.
    virtual void OnPawnAssigned(APawn* InPawn);
    // The set-up of a pawn that has just finished spawning for the stub: a pawn already standing at its live object
    // joins PostSpawnUpdates (once) for the post-spawn update; the community controller takes the assignment again;
    // the pawn hears whether its row ignores guard areas and, unless it does, is given its phase's guard area.
    // False without a pawn, else the guard-area answer (true when the row ignores them).
    bool SetupAfterSpawn(std::vector<uint32>& PostSpawnUpdates);
    // Set by SetupAfterSpawn: the new pawn stood at its assigned object's use point.
    bool bAtAssignedLocation = false;
    // The phase's guard area (its own tag when it changes the area, else the row's default; nothing for none) is
    // asked of the population for the pawn; false without a pawn or a tag, else the population's answer.
    bool ApplyPhaseGuardArea(const FCommunityPhase* Phase);
    // Shows the hidden pawn and ends the postponed reveal; the pawn's visibility is left alone without one.
    void RevealPostponedPawn();
    bool IsInPostponedReveal() const { return StateFlags.Has(EActorStubStateFlag::PawnHiddenForReveal); }
    UActorStubDebug* GetDebug() const { return Debug; }
    // The stub's object name, then "[DEAD]" or the text of its community assignment.
    FString GetDebugString() const;
    // As GetDebugString, after "[P]" when a pawn is bound or "[  ]" when none.
    FString GetDebugStringEx() const;
    // The assignment part of the debug texts: "<type>: (<tag>/<failed attempts>/<value>) obj: <object>" with the type
    // held (else wanted) as "AP", "WP", "SP", "None" or "Invalid"; an action point adds its place on its route
    // (" 2nd on route (last)"), a wanted one not held its work category (" (WorkCat.: Smith)").
    virtual FString GetAssignmentDebugString() const;
    // The flag word of the persistent record (EActorStubRecordFlag's bits; 0 without a record) and one flag of it
    // (nothing without a record). Callers use the typed forms below.
    virtual uint16 GetRecordFlags() const;
    virtual void SetPersistentRecordFlag(uint16 Flag, bool bSet);
    FActorStubRecordFlags GetRecordFlagSet() const { return FActorStubRecordFlags::FromBits(GetRecordFlags()); }
    bool HasRecordFlag(EActorStubRecordFlag Flag) const { return GetRecordFlagSet().Has(Flag); }
    void SetPersistentRecordFlag(EActorStubRecordFlag Flag, bool bSet) { SetPersistentRecordFlag(uint16(Flag), bSet); }
    // The appearance override of the record: 0 none, else one more than its index in the world state's list.
    virtual uint16 GetAppearanceIndex() const = 0;
    virtual void SetAppearanceIndex(uint16 Index) = 0;
    // Tells the stub service that a record flag changed, so that a spawned pawn follows it.
    virtual void NotifyRecordFlagChanged(uint16 Flag) = 0;
    void NotifyRecordFlagChanged(EActorStubRecordFlag Flag) { NotifyRecordFlagChanged(uint16(Flag)); }
    // The name of the NPC's body type.
    virtual FName GetBodyTypeName() const = 0;
    // The NPC's level.
    virtual uint8 GetLevel() const = 0;
    // Recomputes the level from the level settings of the stub's definition (level 1 without a definition).
    virtual void RefreshLevelFromDefinition() = 0;
    // Keeps the level its spawner computed; a stub without a level of its own ignores it.
    virtual void SetLevel(uint8 Level) {}
    // Where the NPC is while unspawned (the world origin when the stub has no record) and its yaw in degrees (0
    // without a record); the move writes the record.
    virtual FVector GetStubLocation() const;
    virtual float GetStubYaw() const;
    virtual void SetStubLocationAndYaw(const FVector& Location, float Yaw);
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
    // The stub's pawn entered or left cinematic mode: while in it the pawn is kept spawned (a keep-spawned reason).
    void SetInCinematic(bool bInCinematic);
    // The interaction state the stub service gave the stub (0: none; 3: a pet interaction holds the animal); not saved.
    uint8 GetInteractionState() const { return InteractionState; }
    void SetInteractionState(uint8 State) { InteractionState = State; }
    // What the stub is doing keeps it from joining a dialogue now; a plain stub never is.
    virtual bool IsBusyForDialogue() const { return false; }

    // --- community assignment ---
    // The community object (an action point, a spot) the stub is assigned to; none while it is unassigned.
    virtual UObject* GetAssignedCommunityObject() const;
    // Sets the use state of the assigned community object; nothing while unassigned.
    void SetAssignedCommunityObjectState(uint8 State);
    // Gives the assignment up: the object's slot is released and the assignment record returns to its start.
    virtual void ReleaseAssignment();
    // Releases the assigned community object, when there is one; with bMark its state becomes 2 first.
    void ReleaseCommunityObject(bool bMark);
    // Whether the assigned object lives.
    virtual bool IsAssignmentResolved() const;
    // Where the resolved assignment wants the stub (GetAssignedObjectLocation); false while none is known.
    virtual bool GetAssignmentLocation(FVector& OutLocation) const;
    // The location of the assigned community object's use point: the reservation's own location without a slot, else
    // the slot's world location; false without a live object or for a slot index out of range.
    bool GetAssignedObjectLocation(FVector& OutLocation) const;
    // 0 without an object or while community updates are suspended; else 2 when the persistent record holds the
    // object's id, 1 when it does not.
    virtual uint8 GetCommunityAssignmentState() const;
    bool IsAssignedActionPoint() const;
    // The pawn's controller holds an action point as its current community object in its blackboard and has reached
    // it: the NPC is using the point.
    bool IsUsingCurrentCommunityObject() const;
    bool IsAssignedWayPoint() const;
    // The routine asks for another object of the kind (ActionPoint: its time at the point is up; WayPoint: the point
    // is almost reached). A failed search keeps the current assignment. True when the stub moves on (or keeps an
    // action point whose conditions still hold).
    bool RequestNewCommunityObject(ECommunityObjectType Kind, UCommunitySystemInterface* CommunitySystem);
    // A new assignment for a phase change or an eviction: 0 try again, 1 wait, 2 done (a dead stub). bForceRelease
    // drops the assignment at once; bKeep re-places the stub in its phase; otherwise an assigned action or way point
    // continues and a stub without one asks for its phase's kind.
    uint8 RequestNewAssignment(UCommunitySystemInterface* CommunitySystem, bool bKeep, bool bForceRelease);
    // A work category drawn by weight from the current life phase's, skipping the current one while an object is
    // assigned; None without a life phase.
    FName GetDefinitionWorkCategory() const;

    // --- the stub's side of a phase change ---
    // The stub takes phase PhaseIndex at Hour (behaviour, policy, change frequency), drops an assignment that no longer
    // fits (always with bTeleport) and derives the new one; Context gives the preferred object and the work category.
    void SetCommunityPhase(int16 InPhaseIndex, uint8 Hour, bool bInitial, bool bTeleport, const FCommunityActivationContext* Context);
    // A stub recreated from a save takes its phase and its saved object and slot back (a new assignment when that
    // fails): 1 wait, 2 done, 0 try again.
    uint8 SetCommunityEntryPhase(int16 InPhaseIndex, uint8 Hour, UCommunitySystemInterface* CommunitySystem);
    // A new stub becomes ready where its record places it and runs one assignment update: 2 when ready.
    uint8 StartCommunityUpdate(UCommunitySystemInterface* CommunitySystem);
    // A fresh assignment record for the phase: a first placement goes to the spawn object first.
    void DeriveAssignmentFromPhase(int16 InPhaseIndex, FName WorkCategory, bool bInitial, bool bTeleport, bool bThird = false, bool bFourth = false);

    // The behaviour and change frequency the current phase gave the stub.
    ECommunityBehavior CommunityBehavior = ECommunityBehavior::Default;
    EActionPointChangeFrequency ChangeFrequency = EActionPointChangeFrequency::Default;
    // Community updates of the stub are suspended (a cutscene holds it).
    bool bCommunityUpdatesSuspended = false;

    // --- community selection ---
    FStubCommunityAssignment Assignment;
    ECommunityObjectSelectionPolicy SelectionPolicy = ECommunityObjectSelectionPolicy::Random;
    // Objects the stub used since its list was last reset (NearestUnused and Crowd avoid them).
    std::vector<TWeakObjectPtr<ACommunityObject>> UsedObjects;
    // Adds the object to UsedObjects once.
    void SetCommunityObjectUsed(ACommunityObject* Object);
    // The route index of the action point used last (-1 none), and whether it ended its route.
    int16 RouteIndex = -1;
    bool bRouteEnded = false;

    // --- crowd ---
    FActorStubStateFlags StateFlags;
    FActorStubCrowdFlags CrowdFlags;
    // Places the stub, keeping its yaw: it becomes ready, its record loses the placed-by-spawn mark, and the
    // population's record takes the place and whether the stub can now be resolved. The creating entry hears of a
    // stub that became ready once the communities exist.
    void SetStubLocation(const FVector& Location);
    // The stub has no place until the crowd gives it one: its location is the largest double in each axis.
    void InvalidatePlacement();
    bool IsPlacementValid() const;
    // The population-area entry that created the stub: the entry of its creating area whose generated row the entry
    // record reads; null for a stub no area made, or once the area or its table is gone.
    virtual const FPopulationAreaEntry* GetCreatingEntry() const;
    // The area that is the data source of the creating entry record, while it lives.
    virtual APopulationArea* GetCreatingArea() const;

    // Takes the stub's element out of the index; nothing without one.
    void ReleaseSpatialElement();

private:
    FOstraSpatialElement* SpatialElement = nullptr;
    // The index that holds SpatialElement: once it ends, the record is gone.
    TWeakObjectPtr<UObject> SpatialIndex;
};
