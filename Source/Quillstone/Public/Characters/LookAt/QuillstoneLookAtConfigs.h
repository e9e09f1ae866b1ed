#pragma once
// Data assets configuring characters' look-at behaviour.
#include "Content/DataAsset.h"

class UQuillstoneLookAtTurnConfig : public UPrimaryDataAsset
{
    QS_CLASS(UQuillstoneLookAtTurnConfig, UPrimaryDataAsset)
};

class UQuillstoneLookAtTargetTransientTrackingConfig : public UPrimaryDataAsset
{
    QS_CLASS(UQuillstoneLookAtTargetTransientTrackingConfig, UPrimaryDataAsset)
};

class UQuillstoneRandomLookAtConfig : public UPrimaryDataAsset
{
    QS_CLASS(UQuillstoneRandomLookAtConfig, UPrimaryDataAsset)
};

class UQuillstonePasserbyLookAtConfig : public UPrimaryDataAsset
{
    QS_CLASS(UQuillstonePasserbyLookAtConfig, UPrimaryDataAsset)
};
