#pragma once
// The wards' and runes' configuration asset, named by the world settings; its fields arrive with the wards.
#include "Content/DataAsset.h"

class UWardConfig : public UDataAsset
{
    QS_CLASS(UWardConfig, UDataAsset)
};
