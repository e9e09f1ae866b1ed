#pragma once
// Marks the objects that are weapons (no operations).
#include "Object/Object.h"

class UWeapon : public UInterface
{
    QS_CLASS(UWeapon, UInterface)
};

class IWeapon
{
    QS_INTERFACE(UWeapon)
public:
    virtual ~IWeapon() = default;
};
