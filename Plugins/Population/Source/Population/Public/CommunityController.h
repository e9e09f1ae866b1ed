#pragma once
// The AI controller of community NPCs. Declared with what the focus abilities and the stub's assignment ask of it:
// the community object it is sent to and how a use in progress ends; walking there and using the object wait until
// the controller's behaviour tree exists.
#include "AI/AIController.h"
#include "CommunityObjectUsableInterface.h"
#include "Object/WeakObjectPtr.h"

class ACommunityObject;

// How a use of an action point in progress ends when the NPC is sent elsewhere.
QS_ENUM(EActionPointAbortMode, uint8, AtLoopEnd = 0, Fast = 1, Immediate = 2)

class ACommunityController : public AAIController
{
    QS_CLASS(ACommunityController, AAIController)
public:
    // The stub's new target: the object and its use point (none with a null object); bAtSpawn when the NPC was placed
    // there at once.
    virtual void AssignCommunityObject(ACommunityObject* Object, const FCommunityObjectReservation* Point, bool bAtSpawn);
    // Forgets the object the NPC is using (the post-spawn update gave its random start up).
    virtual void ClearCurrentCommunityObject() { CurrentObject.Reset(); }
    // The use no longer starts at a random time of the montage.
    virtual void ClearStartAtRandomTime() { TargetPoint.bStartAtRandomTime = false; }

    ACommunityObject* GetTargetCommunityObject() const { return TargetObject.Get(); }
    const FCommunityObjectReservation& GetTargetPoint() const { return TargetPoint; }
    ACommunityObject* GetCurrentCommunityObject() const { return CurrentObject.Get(); }

    // Kept here and in the blackboard's enumeration entry "APDesiredAbortMode" (when there is a blackboard), which
    // asks the NPC to leave its action point.
    void SetDesiredAbortMode(EActionPointAbortMode Mode);
    EActionPointAbortMode GetDesiredAbortMode() const { return DesiredAbortMode; }

private:
    EActionPointAbortMode DesiredAbortMode = EActionPointAbortMode::AtLoopEnd;
    TWeakObjectPtr<ACommunityObject> TargetObject;
    FCommunityObjectReservation TargetPoint;
    // The object the NPC uses now: the target once the NPC was placed at it.
    TWeakObjectPtr<ACommunityObject> CurrentObject;
};
