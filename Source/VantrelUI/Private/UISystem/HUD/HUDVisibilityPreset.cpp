/*
 * Registers the HUD preset class with the four properties that RefreshHUDVisibility reads from it.
 */
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHUDVisibilityPreset, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, bModifyEntireHUDVisibility);
    QS_PROPERTY(C, bHideHUD);
    QS_PROPERTY(C, PresetMode);
    QS_PROPERTY(C, ChosenElements);
})
