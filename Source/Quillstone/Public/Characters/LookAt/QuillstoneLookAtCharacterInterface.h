#pragma once
// What look-at targets, their tracking and the look-at and hand-IK notifies ask of the character that looks.
// The common character base answers it; every query is a read of the character and may run on the movement
// worker (the rotation step), except the three list and anim-instance operations at the end (game thread).
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class FInstancedStruct;
class UOstraCharacterAnimInstance;

class UQuillstoneLookAtCharacterInterface : public UInterface
{
    QS_CLASS(UQuillstoneLookAtCharacterInterface, UInterface)
};

class IQuillstoneLookAtCharacterInterface
{
    QS_INTERFACE(UQuillstoneLookAtCharacterInterface)
public:
    virtual ~IQuillstoneLookAtCharacterInterface() = default;

    // The rotation of the character's root component: straight ahead (zero without a root component).
    virtual FRotator GetLookAtFacing() const = 0;
    // Where the character looks from: its look-source socket, else its location (no eye height).
    virtual FVector GetLookAtOrigin() const = 0;
    // Where this character looks on another actor: a character's focused or look-target socket, another actor's
    // location (zero without a root component, and for null).
    virtual FVector GetLookAtPointOf(const AActor* Other) const = 0;
    // The controller's control rotation, re-expressed relative to the movement's own gravity frame when it has
    // one; false without a controller.
    virtual bool GetLookAtControlRotation(FRotator& OutRotation) const = 0;
    // For the player in combat: the actor its combat target designates while the combat state allows looking at
    // it; null otherwise (and for every other character).
    virtual const AActor* GetCombatLookAtActor() const = 0;
    // The planar speed of the character's movement (units per second).
    virtual double GetLookAtObserverSpeed() const = 0;
    // The movement's state flag under which transient tracking counts the target as in view.
    virtual bool IsLookAtTargetInView() const = 0;
    // The player's character (null without one).
    virtual const AActor* GetLookAtPlayerCharacter() const = 0;
    // Refills OutCandidates with nearby actors when the character follows roads (false, untouched, otherwise).
    virtual bool GatherPasserbyCandidates(std::vector<TWeakObjectPtr<AActor>>& OutCandidates) const = 0;

    // The look-at list: adds a copy of the target (an instanced look-at target) and answers its handle (-1 refused);
    // removes the newest entry added from that same structure (false when none).
    virtual int32 AddLookAtTarget(const FInstancedStruct& Target) = 0;
    virtual bool RemoveLookAtTarget(const FInstancedStruct& Target) = 0;
    // The locomotion anim instance the character drives (null without one).
    virtual UOstraCharacterAnimInstance* GetLocomotionAnimInstance() const = 0;
};
