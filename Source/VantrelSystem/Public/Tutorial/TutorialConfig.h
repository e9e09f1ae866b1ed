#pragma once
// The data asset configuring tutorials.
#include "Content/DataAsset.h"

class UTutorialConfig : public UPrimaryDataAsset
{
    QS_CLASS(UTutorialConfig, UPrimaryDataAsset)
};
