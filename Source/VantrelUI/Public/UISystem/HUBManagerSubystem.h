#pragma once
// The hub of tabbed menu pages (character, inventory, map, journal, ...): knows every tab from the tab table, opens
// and closes the hub screen on "UI.Layer.GameMenu", remembers the requested and the active tab, keeps the locked and
// the blocked tabs (saved with the game), forwards messages to the open hub, swaps the HUD preset while the hub is
// shown, and streams in the textures its pages show before it opens.
//
// Hub state: Hidden --TryShowHUB--> Opening --push Created--> Shown --hub screen deactivated--> Hidden;
// Opening --push Aborted--> Hidden. A show request while Opening only replaces the requested tab.
//
// Initialize loads the table, the launch action, the preset and the pre-stream asset; the world settings start it
// (OnBeginPlay: both lists and the page holders emptied, registered with the save system) and stop it (OnEndPlay:
// the textures released, unregistered). Game thread only.
#include "SaveGameInterface.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <memory>
#include <vector>

class FStreamableHandle;
class UCommonActivatableWidget;
class UHUDVisibilityPreset;
class UHubMessage;
class UHubPageHolder;
class UHubPrestreamResourcesDataAsset;
class UInputAction;
class UQSActivatableWidget;
class UQSHUBWidgetBase;
class UTexture2D;
class UUserWidget;
enum class EWidgetPushStage : uint8;

// An extra element the navigation bar shows beside a tab.
QS_ENUM(EHubNavBarComplementaryWidget, uint8, None = 0, Level = 1, Time = 2)
// Where the hub is in its life.
QS_ENUM(EHubState, uint8, Hidden = 0, Opening = 1, Shown = 2)

// One tab of the hub, a row of the tab table.
struct FHubTabRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FHubTabRow, FTableRowBase)
    FGameplayTag TabTag;
    // The input row, or the enhanced action, that opens the hub on this tab.
    FDataTableRowHandle HUDActionHandle;
    UInputAction* TabLaunchAction = nullptr;
    FText DisplayName;
    TSubclassOf<UUserWidget> WidgetClass;
    EHubNavBarComplementaryWidget NavBarComplementaryWidget = EHubNavBarComplementaryWidget::None;
    TSoftObjectPtr<UTexture2D> Background;
};

class UHUBManagerSubystem : public UGameInstanceSubsystem, public ISaveGameInterface
{
    QS_CLASS(UHUBManagerSubystem, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // Started and stopped by the world settings.
    void OnBeginPlay();
    void OnEndPlay();

    // Opens the hub on Tab through the manager of the context's game instance (nothing without one).
    static void LaunchHUB(const UObject* WorldContextObject, const FGameplayTag& Tab);
    // Refused (false) without a front end, while the front end hides its layers (a fade, a video), while its player's
    // menus are off (a dialogue runs), or for a disabled tab. Shown: switches the hub to the tab. Otherwise the tab becomes the requested one (the empty tag:
    // the default tab); from Hidden the hub starts opening. True for every request taken.
    bool TryShowHUB(const UObject* WorldContextObject, const FGameplayTag& TabTag);
    // Deactivates the open hub screen (the deactivation does the rest); false when none is active.
    bool TryHideHUB(const UObject* WorldContextObject);
    EHubState GetHubState() const { return HubState; }
    const FGameplayTag& GetRequestedTab() const { return RequestedTab; }
    const FGameplayTag& GetActiveTab() const { return ActiveTab; }
    UQSHUBWidgetBase* GetActiveHubWidget() const { return ActiveHubWidget.Get(); }

    // Only while the hub is shown, for the tab it reported active.
    bool IsTabActive(const FGameplayTag& TabTag) const;
    void NotifyTabActivated(const FGameplayTag& TabTag);

    // Copies of every registered row, by tab.
    void GetRegisteredHubTabs(std::vector<FHubTabRow>& OutTabs) const;
    void GetAllTabTags(std::vector<FGameplayTag>& OutTags) const;
    // The registered row, or an empty row for an unknown tab.
    const FHubTabRow& GetTabRow(const FGameplayTag& TabTag) const;
    UHubPageHolder* GetSpawnedTabWidget(const FGameplayTag& TabTag) const;
    void RegisterSpawnedTabWidget(const FGameplayTag& TabTag, UHubPageHolder* TabWidget);

    // bModifyVisibility picks the locked list (true) or the blocked one (false); bEnabled true removes the tab from
    // it, false adds it once. OnTabEnabledChanged is raised either way, changed or not.
    void BP_SetTabLocked(const FGameplayTag& TabTag, bool bEnabled, bool bModifyVisibility);
    bool BP_IsTabLocked(const FGameplayTag& TabTag) const;
    bool BP_IsTabBlocked(const FGameplayTag& TabTag) const;
    bool BP_IsTabDisabled(const FGameplayTag& TabTag) const { return BP_IsTabLocked(TabTag) || BP_IsTabBlocked(TabTag); }
    const std::vector<FGameplayTag>& GetLockedTabs() const { return LockedTabs; }
    const std::vector<FGameplayTag>& GetBlockedTabs() const { return BlockedTabs; }

    // Delivered at once to a shown hub screen; otherwise it waits until the hub is next pushed.
    void PushHubMessage(UHubMessage* InMessage);
    UHubMessage* GetPushedHubMessage() const { return PushedHubMessage.Get(); }
    void RequestMapRefresh() { OnMapRefreshRequested.Broadcast(); }

    // Clear or set the flag that keeps opening the hub from pre-streaming its textures (nothing else happens).
    void BP_EnableResourcePrestreaming() { bPrestreamingDisabled = false; }
    void BP_DisableResourcePrestreaming() { bPrestreamingDisabled = true; }
    bool IsResourcePrestreamingDisabled() const { return bPrestreamingDisabled; }
    // The shrine map's resources stream with the map itself: nothing to do here.
    void BP_StreamInShrineMapResources() {}
    void BP_StreamOutShrineMapResources() {}
    // The textures kept resident for the hub now.
    std::vector<UTexture2D*> GetPinnedTextures() const;

    UObject* _getUObject() const override { return const_cast<UHUBManagerSubystem*>(this); }
    // Saves from before the hub kept its tabs have no section and still load.
    ESaveVersion GetFirstSaveVersion() const override { return SectionNotRequired; }
    bool Save(SaveArchiveBase& Archive) override;
    // Replaces both lists with the section's; a damaged section fails the load and changes nothing.
    bool Load(SaveArchiveBase& Archive) override;

    TMulticastDelegate<void()> OnActiveTabChanged;
    TMulticastDelegate<void()> OnTabEnabledChanged;
    TMulticastDelegate<void()> OnMapRefreshRequested;

private:
    void HandlePushState(EWidgetPushStage Stage, UCommonActivatableWidget* Widget);
    void HandleHubDeactivated(UQSActivatableWidget* Widget);
    void StartPrestreaming();
    void PinHubTextures();
    void PinHubTexture(UTexture2D* Texture);
    void ReleasePrestreamedTextures();

    std::vector<TWeakObjectPtr<UTexture2D>> HubPinnedTextures;
    std::map<FGameplayTag, FHubTabRow> RegisteredTabs;
    std::map<FGameplayTag, TWeakObjectPtr<UHubPageHolder>> SpawnedTabs;
    std::vector<FGameplayTag> LockedTabs;
    std::vector<FGameplayTag> BlockedTabs;
    TWeakObjectPtr<UQSHUBWidgetBase> ActiveHubWidget;
    EHubState HubState = EHubState::Hidden;
    FGameplayTag RequestedTab;
    FGameplayTag ActiveTab;
    TWeakObjectPtr<UHubMessage> PushedHubMessage;
    UHUDVisibilityPreset* HUDPresetWhenHubIsActive = nullptr;
    FHUDPresetHandle HUDPresetHandle;
    UHubPrestreamResourcesDataAsset* HubPrestreamResourcesDataAsset = nullptr;
    std::shared_ptr<FStreamableHandle> PrestreamHandle;
    bool bPrestreamingDisabled = false;
    FDelegateHandle DeactivationHandle;
    bool bRegisteredWithSaves = false;
};
