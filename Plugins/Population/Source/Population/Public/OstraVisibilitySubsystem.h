#pragma once
// The world's pool of visibility proxies that the crowd reads render times from. Declared for the services that
// depend on it; its behaviour lives with the population system.
#include "Framework/Subsystems.h"

class UOstraVisibilitySubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraVisibilitySubsystem, UWorldSubsystem)
};
