#pragma once
// Implemented by characters that can ride a horse.
#include "Object/Object.h"

class UOstraHorseRiderInterface : public UInterface
{
    QS_CLASS(UOstraHorseRiderInterface, UInterface)
};

class IOstraHorseRiderInterface
{
    QS_INTERFACE(UOstraHorseRiderInterface)
public:
    virtual ~IOstraHorseRiderInterface() = default;
    // Whether the character sits on a horse now.
    virtual bool IsRidingHorse() const = 0;
};
