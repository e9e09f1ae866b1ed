#pragma once
// What the horse asks of the player controller that rides it: the look rates and the input actions.
#include "Object/Object.h"

class UInputAction;

class UOstraHorsePlayerControllerInterface : public UInterface
{
    QS_CLASS(UOstraHorsePlayerControllerInterface, UInterface)
};

class IOstraHorsePlayerControllerInterface
{
    QS_INTERFACE(UOstraHorsePlayerControllerInterface)
public:
    virtual ~IOstraHorsePlayerControllerInterface() = default;
    virtual float GetBaseTurnRate() const = 0;
    virtual float GetBaseLookUpRate() const = 0;
    // Null without an input configuration.
    virtual const UInputAction* GetMoveInputAction() const = 0;
    virtual const UInputAction* GetLookInputAction() const = 0;
    virtual const UInputAction* GetInteractInputAction() const = 0;
};
