#pragma once
// A HUD visibility preset, pushed on the HUD manager's preset stack.
#include "Content/DataAsset.h"

// Which HUD elements stay visible while the preset is on top.
class UHUDVisibilityPreset : public UDataAsset
{
    QS_CLASS(UHUDVisibilityPreset, UDataAsset)
};
