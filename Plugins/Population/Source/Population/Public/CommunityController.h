#pragma once
// The AI controller of community NPCs. It turns the stub's assignment (a community object and its use point) into
// the blackboard keys that the community behaviour tree reads:
//
//   no target --AssignCommunityObject--> target set, on its way ("TargetCommunityObject", "TargetCommunityObjectReached"
//   false; the tree walks there) --arrival (OnCommunityTargetReached, the evaluate task)--> reached --use begins-->
//   current ("CurrentCommunityObject" = target) --end of use, ClearCurrentCommunityObject--> on to the next target.
//
// Locations go to the blackboard raised by the character's scaled capsule half height (a pawn without a capsule:
// as they are); yaws as (yaw + 90) normalised to (-180, 180], the mesh's quarter turn. The blackboard component is
// made on first use when the controller has none. Game thread only.
#include "AI/AIController.h"
#include "CommunityObjectUsableInterface.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

class ACommunityObject;
class APawn;

// How a use of an action point in progress ends when the NPC is sent elsewhere: at the end of the loop pass through
// "Out", at once through "FastOut", or stopped on the spot.
QS_ENUM(ECommunityActionAbortMode, uint8, WaitForLoopEnd = 0, JumpToFastOut = 1, Immediate = 2)

namespace CommunityBlackboardKeys
{
extern const FName TargetCommunityObject;
extern const FName CurrentCommunityObject;
extern const FName TargetCommunityObjectReached;
extern const FName APStartAtRandomTime;
extern const FName APSlotIndex;
extern const FName AcceptableRadius;
extern const FName ResolvedMoveToLocation;
extern const FName ResolvedMoveToRotation;
extern const FName ExactMoveToLocation;
extern const FName ExactMoveToRotation;
extern const FName UseExactLocation;
extern const FName UseAnyLocation;
extern const FName UseTorch;
extern const FName APDesiredAbortMode;
extern const FName IsInPetInteraction;
} // namespace CommunityBlackboardKeys

class ACommunityController : public AAIController
{
    QS_CLASS(ACommunityController, AAIController)
public:
    // Whether a pawn at PawnLocation counts as at TargetLocation: the target no more than 200 below and 100 above,
    // and horizontally strictly nearer than the tolerance (APDistanceToleranceAtSpawn at spawn, else the larger of
    // APDistanceTolerance and the pawn's acceptable radius), which is kept within 0..500. Pawn may be null.
    static bool IsLocationReached(const FVector& PawnLocation, const FVector& TargetLocation, bool bAtSpawn, const APawn* Pawn);
    // The definition's override when the pawn's NPC definition has one (not -1), else APAcceptableRadius; 0..500.
    static float GetAcceptableRadius(const APawn* Pawn);
    // The pawn's controller when it is a community controller; null otherwise or without a pawn.
    static ACommunityController* GetCommunityController(const APawn* Pawn);

    // The stub's new target (null: none) and its use point (null: the object itself); bAtSpawn when the NPC was
    // placed there at once. Nothing while bNeverSetCommunityTarget, or for the target it has already.
    virtual void AssignCommunityObject(ACommunityObject* Object, const FCommunityObjectReservation* Point, bool bAtSpawn);
    // Writes the target and its point; a running tree starts again so that it sees them.
    void SetTargetCommunityObject(ACommunityObject* Object, const FCommunityObjectReservation& Point);
    // As SetTargetCommunityObject, but the NPC is there already: the object is current and reached.
    void UseCommunityObjectAtOnce(ACommunityObject* Object, const FCommunityObjectReservation& Point);
    // The object itself as the target, without a slot: its root location and yaw.
    void MoveToCommunityObject(ACommunityObject* Object, const FCommunityObjectReservation* Point);
    void ClearTargetCommunityObject();
    virtual void ClearCurrentCommunityObject();
    // The use no longer starts at a random time of the montage.
    virtual void ClearStartAtRandomTime();
    // The NPC arrived: reached, and the reached event with the target.
    void OnCommunityTargetReached();
    // Asks the NPC to leave its action point this way ("APDesiredAbortMode").
    void SetDesiredAbortMode(ECommunityActionAbortMode Mode);
    ECommunityActionAbortMode GetDesiredAbortMode() const;

    // Read from the blackboard (null without one).
    ACommunityObject* GetTargetCommunityObject() const;
    ACommunityObject* GetCurrentCommunityObject() const;
    bool IsTargetCommunityObjectReached() const;
    // The blackboard, made when the controller has none.
    UBlackboardComponent& GetOrMakeBlackboard();

    // Unpossessing first tells the reached event's listeners: this controller, no object.
    void OnUnPossess() override;

    // (this controller, the target reached; null when the pawn is let go).
    TMulticastDelegate<void(ACommunityController*, ACommunityObject*)> OnCommunityTargetReachedEvent;
    // Set by whoever suspends the routine: assignments are ignored while it is set.
    bool bNeverSetCommunityTarget = false;

private:
    void WriteTarget(ACommunityObject* Object, const FCommunityObjectReservation& Point);
    // The pawn's scaled capsule half height; 0 without a character.
    float GetLift() const;
    ECommunityActionAbortMode DesiredAbortMode = ECommunityActionAbortMode::WaitForLoopEnd;
};
