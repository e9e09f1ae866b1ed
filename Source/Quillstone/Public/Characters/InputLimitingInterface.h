#pragma once
// Implemented by the player's character: a screen fade may limit its input to movement.
#include "Object/Object.h"

class UInputLimitingInterface : public UInterface
{
    QS_CLASS(UInputLimitingInterface, UInterface)
};

class IInputLimitingInterface
{
    QS_INTERFACE(UInputLimitingInterface)
public:
    virtual ~IInputLimitingInterface() = default;
    virtual void SetInputLimitedToMovement(bool bLimited) = 0;
};
