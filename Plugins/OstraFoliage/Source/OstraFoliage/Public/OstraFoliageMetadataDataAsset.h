#pragma once
// Per foliage kind, the tags its sound emitters and effects use.
#include "Content/DataAsset.h"
#include "OstraFoliageTypes.h"

#include <map>

class UOstraFoliageMetadataDataAsset : public UDataAsset
{
    QS_CLASS(UOstraFoliageMetadataDataAsset, UDataAsset)
public:
    std::map<EOstraFoliageMetadataType, FOstraFoliageMetadataEntry> FoliageMetadata;
};
