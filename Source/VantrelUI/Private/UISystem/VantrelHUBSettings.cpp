/*
 * Registers UVantrelHUBSettings with the VantrelUI module and lists the hub defaults, such as its
 * widget class, launch action and tab table, that are bound to the "Game" config, so that they can
 * be set as data without touching code.
 */
#include "UISystem/VantrelHUBSettings.h"
#include "UISystem/HubPrestreamResourcesDataAsset.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/Widgets/QSHUBWidgetBase.h"
#include "Content/Texture2D.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelHUBSettings, "VantrelUI", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, DefaultHUBWidgetClass);
    QS_CONFIG_PROPERTY(C, HUDPresetWhenHubIsActive);
    QS_CONFIG_PROPERTY(C, HUBLaunchHandle);
    QS_CONFIG_PROPERTY(C, HubLaunchAction);
    QS_CONFIG_PROPERTY(C, HubTabTable);
    QS_CONFIG_PROPERTY(C, DefaultTabTag);
    QS_CONFIG_PROPERTY(C, LaunchHoldTabTag);
    QS_CONFIG_PROPERTY(C, DefaultBackground);
    QS_CONFIG_PROPERTY(C, DefaultHubPrestreamResources);
})
