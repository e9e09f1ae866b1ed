#pragma once
// What a horse asks of the player controller of its rider: the look scales and the three input actions it binds
// while ridden. Game thread.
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
    // Controller yaw (pitch) input per unit of look input and second while riding.
    virtual float GetHorseLookYawScale() const = 0;
    virtual float GetHorseLookPitchScale() const = 0;
    // Each may be null (no input configuration); the horse then binds nothing for it.
    virtual const UInputAction* GetHorseMoveAction() const = 0;
    virtual const UInputAction* GetHorseLookAction() const = 0;
    virtual const UInputAction* GetHorseDismountAction() const = 0;
};
