#pragma once
// The data asset of the material parameters every character's material parameters component loads.
#include "Content/DataAsset.h"

class UCharacterMaterialParamsConfig : public UPrimaryDataAsset
{
    QS_CLASS(UCharacterMaterialParamsConfig, UPrimaryDataAsset)
};
