#pragma once
// Implemented by characters that the community code hands a guard area: the area itself and whether it is active.
// Callers ask an actor for the interface (Cast<IGuardAreaReceiver>); an actor without it takes no guard area.
#include "Object/Object.h"

class UGuardAreaReceiver : public UInterface
{
    QS_CLASS(UGuardAreaReceiver, UInterface)
};

class IGuardAreaReceiver
{
    QS_INTERFACE(UGuardAreaReceiver)
public:
    virtual ~IGuardAreaReceiver() = default;
    virtual void SetGuardAreaFlag(bool bActive) = 0;
    // The guard area (an object of the community code's guard-area kind); none takes it away.
    virtual void SetGuardArea(UObject* GuardArea) = 0;
};
