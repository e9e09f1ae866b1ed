#pragma once
// The hub's project configuration (configuration file "Game"), read through the default object. Every class, asset
// and row is empty until the configuration names one.
#include "Content/DataTable.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class UDataTable;
class UHUDVisibilityPreset;
class UHubPrestreamResourcesDataAsset;
class UInputAction;
class UQSHUBWidgetBase;
class UTexture2D;

class UVantrelHUBSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelHUBSettings, UDeveloperSettings)
public:
    // The hub screen pushed onto "UI.Layer.GameMenu" when the hub opens.
    TSoftClassPtr<UQSHUBWidgetBase> DefaultHUBWidgetClass;
    // Pushed on the HUD manager while the hub is shown.
    TSoftObjectPtr<UHUDVisibilityPreset> HUDPresetWhenHubIsActive;
    // The input row, or the enhanced action, that opens (and closes) the hub.
    FDataTableRowHandle HUBLaunchHandle;
    TSoftObjectPtr<UInputAction> HubLaunchAction;
    // A table of FHubTabRow rows.
    TSoftObjectPtr<UDataTable> HubTabTable;
    // The tab opened when none is asked for, and the one a held launch opens.
    FGameplayTag DefaultTabTag;
    FGameplayTag LaunchHoldTabTag;
    TSoftObjectPtr<UTexture2D> DefaultBackground;
    TSoftObjectPtr<UHubPrestreamResourcesDataAsset> DefaultHubPrestreamResources;

    // HubLaunchAction once the hub manager has loaded it (not configured).
    UInputAction* LoadedHubLaunchAction = nullptr;
};
