#pragma once
// What the locomotion movement asks of the character it moves, each update: whether it has look-at targets, and
// its look-at rotation step.
#include "Core/Math.h"
#include "Object/Object.h"

class AActor;

class UOstraCharacterInterface : public UInterface
{
    QS_CLASS(UOstraCharacterInterface, UInterface)
};

class IOstraCharacterInterface
{
    QS_INTERFACE(UOstraCharacterInterface)
public:
    virtual ~IOstraCharacterInterface() = default;
    // Turns the look towards the target direction (aim pitch and yaw) from the desired look rotation (the
    // movement's look-at pitch and yaw); the pitch and yaw of OutRotation become the movement's look-at values.
    // Game thread.
    virtual void ModifyDesiredRotation(float DeltaSeconds, const FRotator& TargetDirection, const FRotator& DesiredRotation, FRotator& OutRotation) = 0;
    // Whether the character looks at something: the look-at then keeps to the field of view.
    virtual bool HasLookAtTargets() const = 0;
    // Looks at the actor (null stops).
    virtual void SetLookAtActor(AActor* Actor) = 0;
};
