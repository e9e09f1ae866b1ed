#pragma once
// A HUD visibility preset, pushed on the HUD manager's preset stack: which HUD elements show while it is on top.
#include "Content/DataAsset.h"
#include "Tags/GameplayTagContainer.h"

// ShowAllExcept hides the chosen elements; HideAllExcept shows only them.
QS_ENUM(EHUDPresetMode, uint8, ShowAllExcept = 0, HideAllExcept = 1)

class UHUDVisibilityPreset : public UDataAsset
{
    QS_CLASS(UHUDVisibilityPreset, UDataAsset)
public:
    // With bHideHUD, the preset collapses the whole HUD widget too; either flag alone leaves it up.
    bool bModifyEntireHUDVisibility = false;
    bool bHideHUD = false;
    EHUDPresetMode PresetMode = EHUDPresetMode::ShowAllExcept;
    // The HUD elements (tags below "UI.HUD.Elements") that the mode names; unregistered ones are harmless.
    FGameplayTagContainer ChosenElements;
};
