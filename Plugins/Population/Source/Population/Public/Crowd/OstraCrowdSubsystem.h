#pragma once
// The world's crowd: with "ov.ai.Crowd.Enable" at 1 it makes its crowd controller at its initialisation.
// Declared for the actor-stub service's start-up; its behaviour lives with the crowd.
#include "Framework/Subsystems.h"
#include "Object/SubclassOf.h"

class UOstraCrowdController;

class UOstraCrowdSubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraCrowdSubsystem, UWorldSubsystem)
public:
    TSubclassOf<UOstraCrowdController> CrowdControllerClass;
    UOstraCrowdController* CrowdController = nullptr;
};

// The crowd's debugging service.
class UOstraCrowdDebugSubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraCrowdDebugSubsystem, UWorldSubsystem)
};
