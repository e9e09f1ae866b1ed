#pragma once
// Moves the crowd of stubs that have no pawn. Declared for the actor-stub service's start-up; its behaviour lives
// with the crowd.
#include "Object/Object.h"

class UActorStubSystemImpl;
class UOstraVisibilitySubsystem;
class UPopulationSystemImpl;

class UOstraCrowdController : public UObject
{
    QS_CLASS(UOstraCrowdController, UObject)
public:
    // Once per world, from the actor-stub service's start-up; the population service and the visibility
    // subsystem may be null.
    virtual void InitializeCrowd(UActorStubSystemImpl* ActorStubSystem, UPopulationSystemImpl* PopulationSystem,
                                 UOstraVisibilitySubsystem* VisibilitySubsystem) = 0;
};
