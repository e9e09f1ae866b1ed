#pragma once
// An interior's settings shared by the volumes that name it. Volumes evaluating time-of-day curves write their
// values back into it, so it carries those of the last volume that evaluated it.
#include "Content/DataAsset.h"
#include "Interiors/InteriorTypes.h"

class UInteriorVolumeConfig : public UDataAsset
{
    QS_CLASS(UInteriorVolumeConfig, UDataAsset)
public:
    FInteriorVolumeData InteriorVolumeData;
};
