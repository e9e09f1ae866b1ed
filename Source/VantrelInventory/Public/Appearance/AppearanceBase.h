#pragma once
// An appearance: the look of a character built from its garments and meshes.
#include "Content/DataAsset.h"

class UAppearanceBase : public UPrimaryDataAsset
{
    QS_CLASS(UAppearanceBase, UPrimaryDataAsset)
};
