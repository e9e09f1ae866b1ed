#pragma once
// A data-asset class of the small-object investigations that holds nothing of its own.
#include "Content/DataAsset.h"

class USmallObjectInvestigationConfig : public UDataAsset
{
    QS_CLASS(USmallObjectInvestigationConfig, UDataAsset)
};
