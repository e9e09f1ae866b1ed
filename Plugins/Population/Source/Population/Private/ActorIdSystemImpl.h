#pragma once
// The world's actor id service: odd ids for things whose state is saved, even ids for the others. Declared
// for the services that depend on it; its behaviour lives with the population system.
#include "Framework/Subsystems.h"

class UActorIdSystemImpl : public UWorldSubsystem
{
    QS_CLASS(UActorIdSystemImpl, UWorldSubsystem)
};
