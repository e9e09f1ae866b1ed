#pragma once
// The investigations' configuration asset, named by the world settings; its fields arrive with the investigations.
#include "Content/DataAsset.h"

class UObjectInvestigationConfig : public UDataAsset
{
    QS_CLASS(UObjectInvestigationConfig, UDataAsset)
};
