#pragma once
// What a surface is made of (stone, wood, cloth), for what answers to it: a hit that asks for it carries the
// physical material of the component it hit (FCollisionQueryParams::bReturnPhysicalMaterial).
#include "Object/Object.h"

class UPhysicalMaterial : public UObject
{
    QS_CLASS(UPhysicalMaterial, UObject)
};
