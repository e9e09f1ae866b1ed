#pragma once
// The data asset of the material parameters every character's material parameters component loads.
#include "Object/Object.h"

class UCharacterMaterialParamsConfig : public UObject
{
    QS_CLASS(UCharacterMaterialParamsConfig, UObject)
};
