#pragma once
// The pool of navigation obstacles that standing NPCs borrow so that others path around them. Declared with what the
// characters use; the pool itself waits until the roads exist.
#include "Framework/Subsystems.h"

class AActor;

class UOstraPooledNavModifierObstacleSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraPooledNavModifierObstacleSubsystem, UTickableWorldSubsystem)
public:
    // Lends an obstacle placed at the actor's location and sized by its collision cylinder; null when the pool has
    // none to lend or the actor is null. The actor keeps it until it gives it back.
    virtual AActor* AcquireObstacle(AActor* Requester) = 0;
    // Takes back the obstacle lent to the actor; nothing when it holds none.
    virtual void ReleaseObstacle(AActor* Requester) = 0;
};
