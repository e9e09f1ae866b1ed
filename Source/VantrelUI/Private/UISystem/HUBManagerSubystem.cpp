/*
 * Opens and closes the hub screen, tracks the active tab and keeps the lists of locked and blocked
 * tabs that go into saves. TryShowHUB moves the state from Hidden to Opening and starts an
 * asynchronous widget push; HandlePushState then takes it to Shown, or back to Hidden on an abort,
 * and HandleHubDeactivated undoes the set-up once the widget closes. Textures are pinned from the
 * start of opening until closing, and a HUD preset is held while the hub is up. A tab request or
 * message that comes before the widget exists is stored and handed over later.
 */
#include "UISystem/HUBManagerSubystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "SaveSystemInterface.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/HUBSaveRecord.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/HubMessage.h"
#include "UISystem/HubPrestreamResourcesDataAsset.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelHUBSettings.h"
#include "UISystem/Widgets/HubPageHolder.h"
#include "UISystem/Widgets/QSHUBWidgetBase.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Content/Texture2D.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_DEFINE_LOG_CATEGORY(LogHUBManager, Log);

QS_IMPLEMENT_STRUCT(FHubTabRow, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, TabTag);
    QS_PROPERTY(S, HUDActionHandle);
    QS_PROPERTY(S, TabLaunchAction);
    QS_PROPERTY(S, DisplayName);
    QS_PROPERTY(S, WidgetClass);
    QS_PROPERTY(S, NavBarComplementaryWidget);
    QS_PROPERTY(S, Background);
})
QS_IMPLEMENT_CLASS(UHUBManagerSubystem, "VantrelUI", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
template <typename T>
T* LoadHubAsset(const TSoftObjectPtr<T>& Path)
{
    // TryLoad blocks until the asset is in memory, and the cast turns an asset of another type
    // into null.
    return Path.IsNull() ? nullptr : Cast<T>(Path.ToSoftObjectPath().TryLoad());
}
} // namespace

void UHUBManagerSubystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // The mutable default object is needed because the loaded launch action is stored back into
    // the settings below.
    UVantrelHUBSettings* Settings = GetMutableDefault<UVantrelHUBSettings>();
    if (const UDataTable* Table = LoadHubAsset(Settings->HubTabTable))
    {
        const UScriptStruct* RowStruct = Table->GetRowStruct();
        // This must be checked before ForeachRow, which reads the rows as FHubTabRow. Structures
        // derived from it are accepted too.
        if (RowStruct && RowStruct->IsChildOf(FHubTabRow::StaticStruct()))
        {
            // The first row of a tab wins.
            Table->ForeachRow<FHubTabRow>("UHUBManagerSubystem::Initialize", [this](FName, const FHubTabRow& Row) { RegisteredTabs.try_emplace(Row.TabTag, Row); });
        }
        else
        {
            QS_LOG(LogHUBManager, Warning, "%s: the tab table %s holds rows of %s, not FHubTabRow: the hub has no tabs", __func__, Table->GetPathName().c_str(),
                   RowStruct ? RowStruct->GetName().c_str() : "no structure");
        }
    }
    Settings->LoadedHubLaunchAction = LoadHubAsset(Settings->HubLaunchAction);
    HUDPresetWhenHubIsActive = LoadHubAsset(Settings->HUDPresetWhenHubIsActive);
    HubPrestreamResourcesDataAsset = LoadHubAsset(Settings->DefaultHubPrestreamResources);
}

void UHUBManagerSubystem::Deinitialize()
{
    // OnEndPlay may already have run; a second call then finds no pinned textures and no
    // registration left to undo.
    OnEndPlay();
    Super::Deinitialize();
}

void UHUBManagerSubystem::OnBeginPlay()
{
    // The lists are emptied before the registration, so that tabs brought in by a later Load are
    // not wiped here. RegisteredTabs stays, since it is filled in Initialize and not per play
    // session.
    LockedTabs.clear();
    BlockedTabs.clear();
    SpawnedTabs.clear();
    if (USaveSystemInterface* Saves = GetSaveSystem(); Saves && !bRegisteredWithSaves)
    {
        Saves->RegisterSavable(this);
        bRegisteredWithSaves = true;
    }
}

void UHUBManagerSubystem::OnEndPlay()
{
    ReleasePrestreamedTextures();
    if (USaveSystemInterface* Saves = GetSaveSystem(); Saves && bRegisteredWithSaves)
    {
        Saves->UnregisterSavable(this);
    }
    // Cleared even when the save system is already gone, so that the next OnBeginPlay registers
    // again.
    bRegisteredWithSaves = false;
}

void UHUBManagerSubystem::LaunchHUB(const UObject* WorldContextObject, const FGameplayTag& Tab)
{
    if (UHUBManagerSubystem* Hub = GetSubsystem<UHUBManagerSubystem>(WorldContextObject))
    {
        Hub->TryShowHUB(WorldContextObject, Tab);
    }
}

// Returns true when the hub is shown, is opening or has just been asked to open, so true does not
// mean that a widget exists yet. While the hub is opening, a further call only replaces
// RequestedTab: asking for tab A and then tab B opens the hub on B.
bool UHUBManagerSubystem::TryShowHUB(const UObject* WorldContextObject, const FGameplayTag& TabTag)
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(WorldContextObject ? WorldContextObject : this);
    // The player's menus stay shut while a dialogue runs (its screen switches them off).
    const ULocalPlayer* Player = Frontend ? Frontend->GetOwningLocalPlayer() : nullptr;
    const auto* UI = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    if (!Frontend || Frontend->IsAnyHideSourceActive() || (UI && !UI->AreMenusEnabled()) || BP_IsTabDisabled(TabTag))
    {
        return false;
    }
    if (HubState == EHubState::Shown)
    {
        if (UQSHUBWidgetBase* Hub = ActiveHubWidget.Get())
        {
            Hub->RequestSwitchToTab(TabTag);
        }
        return true;
    }
    RequestedTab = TabTag;
    if (HubState == EHubState::Opening)
    {
        return true;
    }
    // Set before prestreaming, because PinHubTextures returns at once while the state is Hidden,
    // and before the push, so that a stage reported during that call would not be overwritten.
    HubState = EHubState::Opening;
    if (!bPrestreamingDisabled)
    {
        StartPrestreaming();
    }
    // The push can finish after this subsystem is gone, so the callback holds a weak pointer and
    // then does nothing.
    TWeakObjectPtr<UHUBManagerSubystem> WeakThis(this);
    const auto& HubClass = GetDefault<UVantrelHUBSettings>()->DefaultHUBWidgetClass;
    Frontend->PushWidgetClassAsync(TAG_UI_Layer_GameMenu, true, TSoftClassPtr<UCommonActivatableWidget>(HubClass.ToSoftObjectPath()),
                                   [WeakThis](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
                                       if (UHUBManagerSubystem* Live = WeakThis.Get())
                                       {
                                           Live->HandlePushState(Stage, Widget);
                                       }
                                   });
    return true;
}

// Pushed relies on the state that Created has set: if it finds anything but Shown, it treats the
// push as failed and goes through the Aborted branch.
void UHUBManagerSubystem::HandlePushState(EWidgetPushStage Stage, UCommonActivatableWidget* Widget)
{
    switch (Stage)
    {
    case EWidgetPushStage::Aborted:
        HubState = EHubState::Hidden;
        if (!bPrestreamingDisabled)
        {
            ReleasePrestreamedTextures();
        }
        return;
    case EWidgetPushStage::Created:
    {
        UQSHUBWidgetBase* Hub = Cast<UQSHUBWidgetBase>(Widget);
        ActiveHubWidget = Hub;
        if (Hub)
        {
            // The handle is kept so that HandleHubDeactivated can remove this one binding and
            // leave other listeners alone.
            DeactivationHandle = Hub->OnWidgetDeactivated.AddUObject(this, &UHUBManagerSubystem::HandleHubDeactivated);
        }
        HubState = EHubState::Shown;
        if (Hub)
        {
            Hub->SetInitialArguments(RequestedTab);
        }
        // When no valid tab was requested, nothing is announced here and ActiveTab keeps its
        // value.
        if (RequestedTab.IsValid())
        {
            NotifyTabActivated(RequestedTab);
        }
        RequestedTab = FGameplayTag();
        return;
    }
    case EWidgetPushStage::Pushed:
    {
        if (HubState != EHubState::Shown)
        {
            // No hub was made (no layer, or a class that did not load): the hub is closed again, not left opening
            // for good, which would refuse every later request.
            QS_LOG(LogHUBManager, Warning, "%s: no hub screen was pushed; the hub stays closed", __func__);
            HandlePushState(EWidgetPushStage::Aborted, nullptr);
            return;
        }
        const UUIFrontend* Frontend = UUIFrontend::GetFrontend(Widget ? static_cast<const UObject*>(Widget) : this);
        // A hide source may have become active while the widget was loading, so the check from
        // TryShowHUB is repeated. Leaving here also means that no HUD preset has been pushed yet.
        if (!Frontend || Frontend->IsAnyHideSourceActive())
        {
            TryHideHUB(Widget);
            return;
        }
        // HUD managers exist per world, and HandleHubDeactivated picks the world in the same way,
        // so the preset is popped from the manager it was pushed to.
        const UWorld* World = Widget ? Widget->GetWorld() : GetGameInstance()->GetWorld();
        if (UHUDManagerSubsystem* Hud = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr)
        {
            HUDPresetHandle = Hud->PushHUDPreset(HUDPresetWhenHubIsActive);
        }
        if (UHubMessage* Waiting = PushedHubMessage.Get())
        {
            // Sending the held message through the same method again delivers it, now that the hub
            // is shown, and empties the slot.
            PushHubMessage(Waiting);
        }
        return;
    }
    }
}

// Runs whether TryHideHUB or the widget itself ended the activation, and reverses what
// HandlePushState set up.
void UHUBManagerSubystem::HandleHubDeactivated(UQSActivatableWidget* Widget)
{
    UVantrelUIAudio::PlayUISound(EUIAudioCategory::Nexus, EUIAudioWidgetType::Page, EUIAudioWidgetAction::Close, Widget, Widget);
    HubState = EHubState::Hidden;
    if (!bPrestreamingDisabled)
    {
        ReleasePrestreamedTextures();
    }
    if (Widget)
    {
        Widget->OnWidgetDeactivated.Remove(DeactivationHandle);
    }
    DeactivationHandle.Reset();
    ActiveHubWidget.Reset();
    // The handle is invalid when no preset was pushed, for example because the hub was closed
    // again at the Pushed stage or no preset is configured.
    if (HUDPresetHandle.IsValid())
    {
        const UWorld* World = Widget ? Widget->GetWorld() : GetGameInstance()->GetWorld();
        if (UHUDManagerSubsystem* Hud = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr)
        {
            Hud->PopHUDPreset(HUDPresetHandle);
        }
        HUDPresetHandle = FHUDPresetHandle();
    }
    // The empty tag says that no tab is active. It is sent last, so listeners already see the hub
    // as hidden and without a widget.
    NotifyTabActivated(FGameplayTag());
}

// Only starts the closing; the state, textures and preset are reset in HandleHubDeactivated. While
// the hub is still opening there is no stored widget, so the call returns false and the opening
// goes on.
bool UHUBManagerSubystem::TryHideHUB(const UObject*)
{
    UQSHUBWidgetBase* Hub = ActiveHubWidget.Get();
    if (!Hub || !Hub->IsActivated())
    {
        return false;
    }
    Hub->DeactivateWidget();
    return true;
}

bool UHUBManagerSubystem::IsTabActive(const FGameplayTag& TabTag) const { return HubState == EHubState::Shown && TabTag == ActiveTab; }

void UHUBManagerSubystem::NotifyTabActivated(const FGameplayTag& TabTag)
{
    // Stored before the broadcast, which carries no tag, so that listeners who ask IsTabActive get
    // the new answer.
    ActiveTab = TabTag;
    OnActiveTabChanged.Broadcast();
}

void UHUBManagerSubystem::GetRegisteredHubTabs(std::vector<FHubTabRow>& OutTabs) const
{
    OutTabs.clear();
    OutTabs.reserve(RegisteredTabs.size());
    for (const auto& [Tag, Row] : RegisteredTabs)
    {
        OutTabs.push_back(Row);
    }
}

void UHUBManagerSubystem::GetAllTabTags(std::vector<FGameplayTag>& OutTags) const
{
    OutTags.clear();
    for (const auto& [Tag, Row] : RegisteredTabs)
    {
        OutTags.push_back(Tag);
    }
}

const FHubTabRow& UHUBManagerSubystem::GetTabRow(const FGameplayTag& TabTag) const
{
    // An unknown tag yields a reference to this one shared row, which is static so that the
    // reference stays valid after the call.
    static const FHubTabRow EmptyRow;
    const auto Found = RegisteredTabs.find(TabTag);
    return Found != RegisteredTabs.end() ? Found->second : EmptyRow;
}

UHubPageHolder* UHUBManagerSubystem::GetSpawnedTabWidget(const FGameplayTag& TabTag) const
{
    const auto Found = SpawnedTabs.find(TabTag);
    return Found != SpawnedTabs.end() ? Found->second.Get() : nullptr;
}

void UHUBManagerSubystem::RegisterSpawnedTabWidget(const FGameplayTag& TabTag, UHubPageHolder* TabWidget) { SpawnedTabs[TabTag] = TabWidget; }

// Passing true for bEnabled takes the tab off a list and false puts it on, the reverse of what the
// method name suggests. bModifyVisibility picks the list: LockedTabs for true, BlockedTabs for
// false. The lists are independent, so a tab on both is still blocked after it has been unlocked.
// A tab is not added twice, but the broadcast goes out even if nothing changed.
void UHUBManagerSubystem::BP_SetTabLocked(const FGameplayTag& TabTag, bool bEnabled, bool bModifyVisibility)
{
    std::vector<FGameplayTag>& List = bModifyVisibility ? LockedTabs : BlockedTabs;
    if (bEnabled)
    {
        std::erase(List, TabTag);
    }
    else if (std::find(List.begin(), List.end(), TabTag) == List.end())
    {
        List.push_back(TabTag);
    }
    OnTabEnabledChanged.Broadcast();
}

bool UHUBManagerSubystem::BP_IsTabLocked(const FGameplayTag& TabTag) const { return std::find(LockedTabs.begin(), LockedTabs.end(), TabTag) != LockedTabs.end(); }

bool UHUBManagerSubystem::BP_IsTabBlocked(const FGameplayTag& TabTag) const { return std::find(BlockedTabs.begin(), BlockedTabs.end(), TabTag) != BlockedTabs.end(); }

void UHUBManagerSubystem::PushHubMessage(UHubMessage* InMessage)
{
    // Held first and let go only after delivery. A second message that arrives before the hub is
    // shown replaces the first, and null drops a waiting one.
    PushedHubMessage = InMessage;
    UQSHUBWidgetBase* Hub = ActiveHubWidget.Get();
    if (HubState == EHubState::Shown && Hub && InMessage)
    {
        Hub->ProcessHubMessage(InMessage);
        PushedHubMessage.Reset();
    }
}

std::vector<UTexture2D*> UHUBManagerSubystem::GetPinnedTextures() const
{
    std::vector<UTexture2D*> Textures;
    for (const TWeakObjectPtr<UTexture2D>& Texture : HubPinnedTextures)
    {
        // A texture destroyed since it was pinned is skipped, so the result can be shorter than
        // HubPinnedTextures.
        if (UTexture2D* Live = Texture.Get())
        {
            Textures.push_back(Live);
        }
    }
    return Textures;
}

void UHUBManagerSubystem::StartPrestreaming()
{
    const UHubPrestreamResourcesDataAsset* Asset = HubPrestreamResourcesDataAsset;
    if (!Asset)
    {
        return;
    }
    // Pins the textures already in memory now; those still missing are requested below, and the
    // callback pins again when they have arrived.
    PinHubTextures();
    std::vector<FSoftObjectPath> ToLoad;
    for (const TSoftObjectPtr<UTexture2D>& Texture : Asset->Textures)
    {
        // Get returns null for a texture that is not loaded, so only missing ones are requested.
        if (!Texture.IsNull() && !Texture.Get())
        {
            ToLoad.push_back(Texture.ToSoftObjectPath());
        }
    }
    if (ToLoad.empty())
    {
        return;
    }
    TWeakObjectPtr<UHUBManagerSubystem> WeakThis(this);
    PrestreamHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        std::move(ToLoad),
        [WeakThis] {
            if (UHUBManagerSubystem* Live = WeakThis.Get())
            {
                Live->PinHubTextures();
            }
        },
        100, false, "HubTextureStreaming");
}

void UHUBManagerSubystem::PinHubTextures()
{
    const UHubPrestreamResourcesDataAsset* Asset = HubPrestreamResourcesDataAsset;
    // The Hidden check stops a load that completes after the hub has closed from pinning textures
    // that no close would release. For this, the Aborted branch and HandleHubDeactivated both set
    // Hidden before they release.
    if (!Asset || HubState == EHubState::Hidden)
    {
        return;
    }
    for (UTexture2D* Texture : Asset->AlwaysLoadedLowMipTextures)
    {
        PinHubTexture(Texture);
    }
    for (const TSoftObjectPtr<UTexture2D>& Texture : Asset->Textures)
    {
        // Null for a texture that is still loading, which PinHubTexture rejects.
        PinHubTexture(Texture.Get());
    }
}

void UHUBManagerSubystem::PinHubTexture(UTexture2D* Texture)
{
    if (!IsValid(Texture) || !Texture->IsStreamable() || Texture->GetNumMips() <= 0)
    {
        return;
    }
    // One opening can call PinHubTextures twice, before and after the load, so a texture already
    // in the list is passed over.
    if (std::any_of(HubPinnedTextures.begin(), HubPinnedTextures.end(), [Texture](const auto& Pinned) { return Pinned.Get() == Texture; }))
    {
        return;
    }
    // With 4 of 11 mips resident, the texture is pinned only if RequestAllMips accepts the
    // request; with 11 of 11 no request is made. A refused texture stays off the list and can be
    // tried again by the next pass.
    if (Texture->GetNumResidentMips() < Texture->GetNumMips() && !Texture->RequestAllMips())
    {
        return;
    }
    Texture->SetForceMipLevelsToBeResident(true);
    HubPinnedTextures.emplace_back(Texture);
}

void UHUBManagerSubystem::ReleasePrestreamedTextures()
{
    if (PrestreamHandle)
    {
        // Cancelled before it is released, so that a load still under way does not call back into
        // PinHubTextures.
        PrestreamHandle->CancelHandle();
        PrestreamHandle->ReleaseHandle();
        PrestreamHandle.reset();
    }
    for (const TWeakObjectPtr<UTexture2D>& Texture : HubPinnedTextures)
    {
        if (UTexture2D* Live = Texture.Get())
        {
            Live->SetForceMipLevelsToBeResident(false);
        }
    }
    HubPinnedTextures.clear();
}

bool UHUBManagerSubystem::Save(SaveArchiveBase& Archive) { return FHUBSaveRecord{LockedTabs, BlockedTabs}.Write(Archive); }

bool UHUBManagerSubystem::Load(SaveArchiveBase& Archive)
{
    FHUBSaveRecord Record;
    if (!Record.Read(Archive))
    {
        return false;
    }
    // Both lists are replaced only after a complete read, so a failed one leaves the current tabs
    // as they were. Listeners are told once, when both are in place.
    LockedTabs = std::move(Record.LockedTabs);
    BlockedTabs = std::move(Record.BlockedTabs);
    OnTabEnabledChanged.Broadcast();
    return true;
}
