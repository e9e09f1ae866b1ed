#pragma once
// A door of the world: a wing that swings about a vertical axis, box triggers round its frame, a front and a rear
// interactable and the door's saved record. The player, NPCs, quests and the AI open, close, lock and unlock it.
//
// Wing states (the door ticks only while the wing moves):
//
//   closed (OpenAlpha 0 or the crack) --Open--> opening (open timeline) --finished--> open (auto close armed)
//        ^                                          | sweep hit: stops where it is, no auto close
//        +--finished-- closing (close timeline) <--Close (auto close 2 s after opening, none in OpenVolume)
//   CloseInstantly jumps to closed from anywhere.
//
// The state (EDoorState) changes only through SetDoorState; forcing only through SetDoorForcedOpen. Every change
// of state, forcing, crack or wing is mirrored into the door's "DoorPS" record, fetched lazily from the world's
// persistency service; without that service the door keeps no record. Game thread only.
#include "Core/Box.h"
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Doors/DoorTypes.h"
#include "Framework/Actor.h"
#include "Framework/TimerManager.h"
#include "Passage/VantrelPassage.h"

#include <map>
#include <set>
#include <vector>

class AController;
class ACinematicCharacter;
class APawn;
class UBoxComponent;
class UCinematicDialogue;
class UCurveFloat;
class UInteractableComponent;
class UItemBaseDataAsset;
class UNavLinkComponent;
class UOstraCharacterMovement;
class UOstraCharacterMovementProfile;
class UPersistencyComponent;
class UPrimitiveComponent;
class UQuestComponent;
class USceneComponent;
class UStaticMeshComponent;
class UTimelineComponent;
enum class EDayPhase : uint8;
enum class EInteractableState : uint8;
struct FHitResult;

class IVantrelPassageUser;

class ADoor : public AActor, public IVantrelPassage
{
    QS_CLASS(ADoor, AActor)
public:
    // Seconds after an opening finished before the door closes by itself (while nobody stands in OpenVolume).
    static constexpr float AutoCloseDelay = 2.0f;
    // Seconds a waiting pawn may step out of the approach trigger and keep its place.
    static constexpr float WaitReleaseDelay = 0.2f;
    // How often a combat lock waiting for the player to leave the wing checks again.
    static constexpr float CombatWallCheckInterval = 0.25f;
    // Beyond this |OpenAlpha| a touch of the leaf opens nothing and the opener is past the wing.
    static constexpr float MostlyOpenAlpha = 0.8f;

    ADoor();

    // --- designer data (saved: DoorState, bForceDoorWideOpen, DoorOpenDirection, DoorCrackAmount) ---
    EDoorState DoorState = EDoorState::Open;
    // Held fully open on DoorOpenDirection's side; closing is ignored.
    bool bForceDoorWideOpen = false;
    // The side of the last opening or of the forcing.
    EDoorOpenDirection DoorOpenDirection = EDoorOpenDirection::Forward;
    // Rest opening of the closed wing, signed, in open-curve time (0: shut).
    float DoorCrackAmount = 0.0f;
    // The key of a KeyLocked door; never consumed.
    UItemBaseDataAsset* UnlockItem = nullptr;
    EDoorOrientation DoorOrientation = EDoorOrientation::Left;
    // Centimetres from the door origin to the front and rear interactables.
    float InteractableOffset = 50.0f;
    // Degrees the wing turns when fully open.
    float DoorOpenAngle = 100.0f;
    // Yaw of the closed wing relative to the door, degrees.
    float MeshRotationOffset = 0.0f;
    // Time (seconds) to opening amount 0..1; the last key's time is the swing's length.
    UCurveFloat* OpenCurve = nullptr;
    UCurveFloat* CloseCurve = nullptr;
    // Pushed on a character's movement while it opens the door.
    UOstraCharacterMovementProfile* DoorMovementProfile = nullptr;
    // The placed components' relative locations before construction moves them by Origin.
    std::map<USceneComponent*, FVector> DefaultLocations;

    // --- components ---
    USceneComponent* Origin = nullptr;
    USceneComponent* ObstacleEscapePoint = nullptr;
    UNavLinkComponent* NavLink = nullptr;
    UPersistencyComponent* PersistencyComponent = nullptr;
    UBoxComponent* ApproachTrigger = nullptr;
    // "OpenVolume": nobody may stand in it when the door closes by itself.
    UBoxComponent* OpenTrigger = nullptr;
    // "Trigger": the leaf's box; a pawn touching it opens the door.
    UBoxComponent* DoorTrigger = nullptr;
    UBoxComponent* LockedObstacle = nullptr;
    UBoxComponent* TraversalAreaTrigger = nullptr;
    UBoxComponent* InvisibleWallForCombat = nullptr;
    UStaticMeshComponent* DoorMesh = nullptr;
    UInteractableComponent* FrontInteractable = nullptr;
    UInteractableComponent* RearInteractable = nullptr;
    UQuestComponent* QuestComponent = nullptr;
    UTimelineComponent* OpenTimeline = nullptr;
    UTimelineComponent* CloseTimeline = nullptr;

    // The actor the door last opened for (transient).
    TWeakObjectPtr<AActor> ActorWhoOpenedDoor;

    // --- the opener's steering round the wing (transient) ---
    // The side of the wing the opener passes, from where its probe met the wing: the contact on that side is A, the
    // other B, both in the wing mesh's frame.
    bool OpenerSide = false;
    FVector OpenerContactA;
    FVector OpenerContactB;
    // The opener is past the wing (or steering ended): no further hint.
    bool bOpenerPassageDone = false;
    // Probe of the opener's contact: the two traces start this far to its right and left and this high, and reach
    // this far through the door.
    static constexpr double OpenerProbeSide = 35.0;
    static constexpr double OpenerProbeHeight = 40.0;
    static constexpr double OpenerProbeReach = 150.0;
    // Story characters kept hidden by their actor stubs that touched the leaf: the door opens for them once shown.
    std::vector<std::pair<TWeakObjectPtr<ACinematicCharacter>, FDelegateHandle>> WaitingCinematicCharacters;

    // --- the passage of NPCs (transient) ---
    // NPCs whose navigation-mesh lock the door suspended while they cross its traversal area.
    std::vector<TWeakObjectPtr<APawn>> PawnsWithNavmeshLockDisabledByThisDoor;
    // The pawns admitted to pass, one party at a time.
    std::vector<TWeakObjectPtr<APawn>> CurrentOccupants;
    // The queue; the front is served first.
    std::vector<TWeakObjectPtr<APawn>> WaitingPawns;
    // The path mark of a pawn crossing the traversal area (a bit of its current path's user flags).
    static constexpr uint32 PassagePathFlag = 1u << 0;

    // The pawn stands in the approach or traversal area (the inside test of each box).
    bool IsUsableBy(const APawn* Pawn) const override;
    // Drops the pawn from the queue and the occupants, and serves the queue when that emptied the door.
    void ReleaseUser(APawn* Pawn) override;
    bool IsActorInPassage(const AActor* Actor) const;
    void OnApproachTriggerBeginOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex, bool bFromSweep,
                                       const FHitResult& Sweep);
    void OnApproachTriggerEndOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex);
    void OnTraversalAreaBeginOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex, bool bFromSweep,
                                     const FHitResult& Sweep);
    void OnTraversalAreaEndOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex);
    // The actor's location is inside the box, or it overlaps the box within its scaled extent plus its radius.
    static bool IsActorInsideBox(const AActor& Actor, const UBoxComponent& Box);

    // --- notifications (the door's audio listens) ---
    TMulticastDelegate<void(EDoorState, EDoorState)> OnStateChanged;
    // Always false: a door starts opening only for someone or something.
    TMulticastDelegate<void(bool)> OnStartedOpening;
    TMulticastDelegate<void(bool)> OnStartedClosing;
    TMulticastDelegate<void(float)> OnOpenAmountChanged;

    // --- state ---
    EDoorState GetDoorState() const { return DoorState; }
    // Open and OpenEvenInCombat; a time-bound door by the time of day (locked without the time service).
    bool IsDoorUnlocked() const;
    static bool IsDoorStateOpen(EDoorState InState) { return InState == EDoorState::Open || InState == EDoorState::OpenEvenInCombat; }
    // Forced wide open, Open or OpenEvenInCombat: what the navigation sees as a way through.
    bool IsPassable() const { return bForceDoorWideOpen || IsDoorStateOpen(DoorState); }
    // The same state changes and writes nothing; otherwise stores, writes the record and raises NotifyDoorStateChanged.
    void SetDoorState(EDoorState InNewState);
    void SetDoorUnlockingItem(UItemBaseDataAsset* NewUnlockItem) { UnlockItem = NewUnlockItem; }
    // KeyLocked, and the controller's pawn carries the key.
    bool CanBeUnlockedBy(const AController* UnlockingController) const;
    // True at once for an open state; otherwise unlocks and opens for the first local player's pawn when it can.
    bool TryUnlock(const AController* UnlockingController);

    // --- motion ---
    // Opens away from OpeningActor (null: the stored side, the door itself as opener) after the lock checks.
    virtual void Open(AActor* OpeningActor);
    void Close(bool WasSystemicallyClosed);
    void CloseInstantly();
    void SetDoorForcedOpen(bool bInForcedOpen, EDoorOpenDirection InOpenDirection, bool bFromSave);
    void SetDoorCrackAmount(float InAmount);
    // The wing amount of a crack: the crack itself without OpenCurve, else sign(c) × OpenCurve(|c|).
    float CrackAmountToAlpha(float Crack) const;
    // Places the wing at the signed amount, sweeping; OutHit (optional) gets a blocking hit.
    void SetDoorOpenAlpha(float Alpha, FHitResult* OutHit);
    float GetOpenAlpha() const { return OpenAlpha; }
    FRotator GetClosedRotation() const { return ClosedRotation; }
    FRotator GetOpenRotation() const { return OpenRotation; }
    bool IsAutoCloseArmed() const;
    bool IsCombatLocked() const { return bCombatLocked; }
    bool IsCombatWallWaiting() const;
    // The closed wing's box in the door's frame.
    const FBox& GetClosedMeshBounds() const { return ClosedMeshBounds; }

    // The door's saved record, fetched (and for a new one filled from the door) on first use; null without the
    // persistency service or a persistent id.
    FDoorPS* GetPersistentRecord();

    // The construction script: places the components from Origin, sets up the leaf, the escape point and the link,
    // and applies the obstacles.
    void OnConstruction(const FTransform& Transform) override;
    void PostLoad() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // --- blueprint events ---
    virtual void OnDoorOpen() {}
    virtual void OnDoorOpenFailed() {}
    virtual void OnDoorUnlocked() {}
    virtual void OnDoorClose(bool WasSilentlyClosed) {}
    // --- native events with a default ---
    virtual void NotifyDoorStateChanged(EDoorState PreviousState, EDoorState NewState);
    virtual void OnFrontInteractionStarted();
    virtual void OnRearInteractionStarted();

    // --- handlers ---
    void OnCombatStarted();
    void OnCombatEnded();
    void OnCinematicStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);
    void OnDayPhaseChanged(EDayPhase Phase);
    void OnTriggerOverlapStarted(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex, bool bFromSweep,
                                 const FHitResult& Sweep);
    void OnTriggerOverlapEnded(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex);
    void OnDoorMeshHit(UPrimitiveComponent* Hit, AActor* Other, UPrimitiveComponent* OtherComp, FVector NormalImpulse, const FHitResult& HitResult);

    // The localised diagnostics of missing curves.
    static FText MissingOpenCurveText();
    static FText MissingCloseCurveText();

protected:
    // --- parts a subclass (the double door) extends ---
    virtual void ApplyWingRotation(float Alpha, FHitResult* OutHit, bool bSweep);
    virtual void SetLeafOverlapEvents(bool bGenerate);
    virtual void SetLeafObstacle(bool bOn);
    virtual void PlaceCombatWall();
    virtual void SetCombatWallCollision(bool bBlocking);
    virtual bool IsPlayerInsideCombatWall() const;
    virtual void ComputeClosedMeshBounds();
    // A box of the door's triggers: what the profile "OverlapAllDynamic" gives, also where it is not configured.
    UBoxComponent* CreateTriggerBox(FName Name, USceneComponent* Parent, const FVector& Extent);
    // The parts of a wing that the double door's second wing shares.
    static void SwitchLeafObstacle(UBoxComponent* Leaf, bool bOn);
    void PlaceWallAtClosedLeaf(UBoxComponent* Wall, const UBoxComponent* Leaf, const UStaticMeshComponent* Mesh, const FRotator& Closed) const;
    void AddClosedMeshBounds(const UStaticMeshComponent* Mesh, const FRotator& Closed);
    // Whether the pawn's capsule overlaps the wall box (the capsule as a swept sphere in the box's frame).
    static bool CapsuleOverlapsBox(const APawn& Pawn, const UBoxComponent& Box);
    // The rotation of a wing between its closed and open rotations at the signed amount.
    static FQuat WingRotationAt(const FRotator& Closed, const FRotator& Opened, float Alpha);
    // Turns the mesh to the relative rotation; with bSweep refuses a pose inside a blocking body and reports it.
    bool TurnWing(UStaticMeshComponent& Mesh, const FQuat& Relative, FHitResult* OutHit, bool bSweep);

    FRotator ClosedRotation;
    FRotator OpenRotation;
    float OpenAlpha = 0.0f;
    FBox ClosedMeshBounds;

    // The passage of NPCs: bound with the triggers, told when the door becomes unlocked or locked, dropped at end play.
    virtual void BindPassageTriggers();
    virtual void UnbindPassageTriggers();
    virtual void OnPassageUnlockChanged(bool bUnlocked);
    virtual void DropPassageUsers();
    // The opener's steering round the wing: begun on opening, updated each opening step, ended with bFinish.
    virtual void BeginOpenerSteering(AActor* OpeningActor);
    virtual void UpdateOpenerPassage(bool bFinish);
    // Traces from the pawn opener towards the door; the first hit on this door gives the side and a contact in the
    // wing's frame. False when neither trace meets the door.
    bool ComputeOpenerContact(const APawn& Opener, const UStaticMeshComponent& Wing);
    // One wing's passage rule: the hint of the side (offset by the side's rotation) while the wing is ahead of the
    // opener, cleared (and the profile popped) once it is mostly open or passed.
    void UpdateWingPassage(const UStaticMeshComponent* Wing, const FVector& Contact, bool bSide, bool& bDone);
    // The opener's locomotion movement, or null.
    UOstraCharacterMovement* GetOpenerMovement() const;

private:
    void ComputeOpenRotation();
    void ApplyPassability();
    void SetLockedObstacle(bool bOn);
    void UpdateNavLink();
    void SetupTimelines();
    void OnOpenTimelineUpdate(float Value);
    void OnOpenTimelineFinished();
    void OnCloseTimelineUpdate(float Value);
    void OnCloseTimelineFinished();
    // Both timelines stopped, the leaf's overlaps back on, the tick off: the wing stays where a hit stopped it.
    void StopWingOnHit();
    void ScheduleAutoClose(bool bSystemic);
    void TryAutoClose(bool bSystemic);
    bool IsAnyPawnInOpenTrigger() const;
    bool IsOpeningBlockedByCombat(const AActor* OpeningActor) const;
    void LockCombatWall();
    void UnlockCombatWall();
    void CheckCombatWall();
    // Ends the current opener's steering (the finish flag of the passage update).
    void EndOpenerPassage();
    void PopOpenerProfile();
    void RestoreFromRecord(const FDoorPS& Record);
    void RefreshInteractables();
    EInteractableState GetInteractableState() const;
    bool GetInteractablePrompt(FText& OutPrompt) const;
    bool PlayerHoldsUnlockItem() const;
    void BindInteractable(UInteractableComponent* Interactable, bool bFront);
    // --- passage ---
    void HandlePawnApproach(APawn& Pawn);
    bool TryAdmit(APawn& Pawn);
    void ServeQueue();
    void RemoveOccupant(APawn* Pawn);
    void RemoveFromQueue(APawn* Pawn);
    bool IsOccupant(const APawn* Pawn) const;
    bool IsWaiting(const APawn* Pawn) const;
    void CancelReleaseTimer(const APawn* Pawn);
    void StartReleaseTimer(APawn& Pawn);
    void OnReleaseTimer(TWeakObjectPtr<APawn> Pawn);
    std::vector<APawn*> LiveOccupants() const;
    static IVantrelPassageUser* PassageUserOf(const APawn* Pawn);
    void ReleaseNavmeshLock(APawn& Pawn);
    // --- story characters waiting to be shown ---
    void WaitForShownCharacter(ACinematicCharacter& Character);
    void OnWaitedCharacterShown(ACinematicCharacter* Character);
    void StopWaitingForCharacter(const ACinematicCharacter* Character, bool bEveryone);
    void UnbindServices();

    bool bCombatLocked = false;
    FTimerHandle AutoCloseTimer;
    FTimerHandle CombatWallTimer;
    FDelegateHandle DayPhaseHandle;
    FDoorPS* Record = nullptr;
    bool bRecordFetched = false;
    // The opener's movement profile handle (−1: none pushed) and the component it was pushed on.
    int32 PushedProfileHandle = -1;
    TWeakObjectPtr<UOstraCharacterMovement> PushedProfileMovement;
    std::vector<std::pair<TWeakObjectPtr<APawn>, FTimerHandle>> PassageReleaseTimers;
};
