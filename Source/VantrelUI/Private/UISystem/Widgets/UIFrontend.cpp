/*
 * Acts as the root widget of the UI: it keeps a map from layer tags to widget containers and
 * pushes screens, dialogs, videos and the pause menu onto them. Pushes go through PushWidgetClass,
 * directly or after an async class load that can suspend input meanwhile. Fades and videos hide
 * the game layers by adding named hide sources, and the layers return when the last source is
 * gone. Input tokens and player invulnerability taken along the way are given back on the matching
 * end event or, if still held, in BeginDestroy.
 */
#include "UISystem/Widgets/UIFrontend.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "VantrelWorldTags.h"
#include "UISystem/Widgets/ActivatableVideoPlayer.h"
#include "UISystem/Dialogs/QSDialogBase.h"
#include "UISystem/Dialogs/QSMultiChoiceDialogBase.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/TitleCardWidget.h"
#include "OstraAISubsystem.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "ToastSubsystem.h"
#include "ToastWidgetBase.h"
#include "OstraGameUserSettings.h"
#include "UI/CanvasPanel.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Framework/Engine.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonActivatableWidgetContainerBase.h"
#include "UI/Overlay.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UUIFrontend, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, FadeOverlay);
    QS_BIND_WIDGET_OPTIONAL(C, RootOverlay);
    QS_BIND_WIDGET_OPTIONAL(C, TitleCard);
    QS_BIND_WIDGET_OPTIONAL(C, ToastWidget);
    QS_BIND_WIDGET_OPTIONAL(C, _WMC);
    QS_PROPERTY(C, LayerTagsByWidget);
    QS_PROPERTY(C, DebugFrontendToggleHandle);
    QS_PROPERTY(C, DebugScreenshotHandle);
})
QS_DECLARE_LOG_CATEGORY(LogUIFrontend);
QS_DEFINE_LOG_CATEGORY(LogUIFrontend, Log);

// Each cause of hiding has its own name, so they can overlap: if a fade ends while a video queue
// still runs, VideoSource remains and the game layers stay hidden.
const FName UUIFrontend::FadeHideSource("FadeSource");
const FName UUIFrontend::VideoHideSource("VideoSource");
// This source also serves as the record that player invulnerability was requested;
// HandleVideoPlaybackStateChanged and BeginDestroy read it for that.
const FName UUIFrontend::VideoPlaybackHideSource("VideoPlayback");

FVideoPlaybackOptions::FVideoPlaybackOptions() : Layer(TAG_UI_Layer_Game) {}

// Follows the world's first player controller to its local player and UI manager, so the result is
// that player's frontend. Any missing link in the chain gives null, which callers have to expect.
UUIFrontend* UUIFrontend::GetFrontend(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    APlayerController* PC = World ? World->GetFirstPlayerController() : nullptr;
    ULocalPlayer* Player = PC ? PC->GetLocalPlayer() : nullptr;
    auto* Manager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    return Manager ? Manager->ActiveFrontendWidget.Get() : nullptr;
}

UClass* UUIFrontend::GetFrontendWidgetClass() { return GetDefault<UVantrelUISettings>()->DefaultFrontendWidget.LoadSynchronous(); }

UUIManagerSubsystem* UUIFrontend::GetOwningUIManager() const
{
    ULocalPlayer* Player = GetOwningLocalPlayer();
    return Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
}

// Loads the widget class in the background, then pushes it on the layer and reports progress
// through StateCallback: Created and then Pushed on the normal path, or Aborted alone when the
// load is cancelled, the predicate refuses or popups are turned off. Without an owning local
// player it returns null and reports nothing.
std::shared_ptr<FStreamableHandle> UUIFrontend::PushWidgetClassAsync(const FGameplayTag& LayerTag, bool bSuspendInput,
                                                                     const TSoftClassPtr<UCommonActivatableWidget>& WidgetClass,
                                                                     FPushStateCallback StateCallback, std::function<bool()> Predicate)
{
    if (!GetOwningLocalPlayer())
    {
        return nullptr;
    }
    UUIManagerSubsystem* Manager = GetOwningUIManager();
    // Input is suspended from the request until the load completes or is cancelled, and the token
    // identifies this one suspension. It stays NAME_None when no suspension was asked for or there
    // is no manager.
    const FName Token = bSuspendInput && Manager ? Manager->SuspendInput(FName("PushingWidgetToLayer")) : NAME_None;
    // Shared by the completion and the cancel, of which exactly one runs.
    struct FPendingPush
    {
        // Frontend and manager are held weakly because either may be destroyed while the class
        // loads.
        TWeakObjectPtr<UUIFrontend> Frontend;
        TWeakObjectPtr<UUIManagerSubsystem> Manager;
        FGameplayTag LayerTag;
        TSoftClassPtr<UCommonActivatableWidget> WidgetClass;
        FPushStateCallback StateCallback;
        std::function<bool()> Predicate;
        FName Token;
    };
    auto Pending = std::make_shared<FPendingPush>(FPendingPush{this, Manager, LayerTag, WidgetClass, std::move(StateCallback), std::move(Predicate), Token});
    auto Report = [](FPendingPush& Push, EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
        if (Push.StateCallback)
        {
            Push.StateCallback(Stage, Widget);
        }
    };
    std::shared_ptr<FStreamableHandle> Handle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        WidgetClass.ToSoftObjectPath(),
        [Pending, Report]() {
            FPendingPush& Push = *Pending;
            UUIManagerSubsystem* PushManager = Push.Manager.Get();
            // If the manager or, further down, the frontend has gone, the push ends without any
            // report to StateCallback.
            if (!PushManager)
            {
                return;
            }
            // Input resumes before any of the checks below, so each early return after this point
            // leaves it released.
            PushManager->ResumeInput(Push.Token);
            UUIFrontend* Frontend = Push.Frontend.Get();
            if (!Frontend)
            {
                return;
            }
            // The predicate is asked after the load, so it judges the state at the time of the
            // push and not at the time of the request.
            if (Push.Predicate && !Push.Predicate())
            {
                Report(Push, EWidgetPushStage::Aborted, nullptr);
                return;
            }
            UClass* Class = Push.WidgetClass.Get();
            // The popup flag is read from the class default object, so a popup can be turned away
            // before an instance is made.
            const auto* Popup = Class && Class->IsChildOf(UQSActivatableWidget::StaticClass()) ? Cast<UQSActivatableWidget>(Class->GetDefaultObject()) : nullptr;
            if (!PushManager->ShouldShowPopupWidgets() && Popup && Popup->bRegisterAsPopup)
            {
                Report(Push, EWidgetPushStage::Aborted, nullptr);
                return;
            }
            UCommonActivatableWidget* Widget =
                Frontend->PushWidgetClass(Push.LayerTag, Class, [&Push, Report](UCommonActivatableWidget& Created) { Report(Push, EWidgetPushStage::Created, &Created); });
            // Widget is null here when the layer is not registered or the class is unusable, so a
            // callback has to check it even for Pushed.
            Report(Push, EWidgetPushStage::Pushed, Widget);
        },
        FStreamableManager::DefaultAsyncLoadPriority, false, "PushWidgetClassAsync");
    if (Handle)
    {
        // A cancelled load takes this path instead of the completion: it gives the input token
        // back and reports Aborted, so a caller waiting for an end still gets one.
        Handle->BindCancelDelegate(FStreamableDelegate::CreateLambda([Pending, Report]() {
            FPendingPush& Push = *Pending;
            if (UUIManagerSubsystem* PushManager = Push.Manager.Get())
            {
                PushManager->ResumeInput(Push.Token);
            }
            Report(Push, EWidgetPushStage::Aborted, nullptr);
        }));
    }
    return Handle;
}

bool UUIFrontend::PlayVideo(const FVideoPlaybackOptions& Options)
{
    if (!Options.MediaSource)
    {
        QS_LOG(LogUIFrontend, Warning, "%s: %s refused a request without a media source", GetName().c_str(), __func__);
        return false;
    }
    UCommonActivatableWidgetContainerBase* Layer = GetLayer(Options.Layer);
    // When a video player is already the active widget of the layer, the request joins its queue
    // and no second player is pushed.
    if (auto* Running = Cast<UActivatableVideoPlayer>(Layer ? Layer->GetActiveWidget() : nullptr))
    {
        bIsPlayingVideo = true;
        Running->EnqueueVideo(Options);
        return true;
    }
    UClass* PlayerClass = GetDefault<UVantrelUISettings>()->DefaultVideoPlayerWidget.LoadSynchronous();
    // The delegates are bound while the player is being created, so they are in place before
    // EnqueueVideo below can raise its first event.
    UActivatableVideoPlayer* Player = PushWidgetClass<UActivatableVideoPlayer>(Options.Layer, PlayerClass, [this](UActivatableVideoPlayer& New) {
        New.OnQueueStartedDelegate.AddUObject(this, &UUIFrontend::OnVideoQueueStarted);
        New.OnQueueFinished.AddUObject(this, &UUIFrontend::OnVideoQueueFinished);
        New.OnPlaybackStateChanged.AddUObject(this, &UUIFrontend::HandleVideoPlaybackStateChanged);
    });
    if (!Player)
    {
        QS_LOG(LogUIFrontend, Warning, "%s: %s found no video player to push onto %s", GetName().c_str(), __func__, Options.Layer.ToString().c_str());
        return false;
    }
    // Set before the queue starts: a video that cannot open ends the queue at once, which clears it again.
    bIsPlayingVideo = true;
    Player->EnqueueVideo(Options);
    return true;
}

void UUIFrontend::OnVideoQueueStarted()
{
    VideoQueueStartedEvent.Broadcast();
    AddHideSource(VideoHideSource);
}

void UUIFrontend::OnVideoQueueFinished()
{
    // The flag is cleared before the broadcast, so a listener that starts another video from the
    // event does not have its new true value overwritten.
    bIsPlayingVideo = false;
    VideoQueueFinishedEvent.Broadcast();
    RemoveHideSource(VideoHideSource);
}

void UUIFrontend::HandleVideoPlaybackStateChanged(EMediaPlayerState State, bool bAtEnd)
{
    // A pause in mid-video still counts as playing, so the layers stay hidden and the player
    // protected. A pause at the end counts as stopped.
    const bool bPlaying = State == EMediaPlayerState::Playing || (State == EMediaPlayerState::Paused && !bAtEnd);
    // A state that changes nothing is dropped here, which keeps the invulnerability calls in
    // pairs: going from Playing to Paused in mid-video adds nothing a second time.
    if (bPlaying == HasHideSource(VideoPlaybackHideSource))
    {
        return;
    }
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (bPlaying)
    {
        AddHideSource(VideoPlaybackHideSource);
        if (AI)
        {
            AI->AddPlayerInvulnerability(this);
        }
    }
    else
    {
        RemoveHideSource(VideoPlaybackHideSource);
        if (AI)
        {
            AI->RemovePlayerInvulnerability(this);
        }
    }
}

void UUIFrontend::ShowDialog(UDialogDescriptor* Descriptor, TDelegate<void(EDialogResult)> OnResult)
{
    UClass* DialogClass = GetDefault<UVantrelUISettings>()->DefaultDialogWidget.LoadSynchronous();
    UQSDialogBase* Dialog = nullptr;
    if (DialogClass && DialogClass->IsChildOf(UQSDialogBase::StaticClass()))
    {
        // OnResult is moved only inside the initializer. If the push is refused before a dialog is
        // made, the delegate is still intact for the fallback answer below.
        Dialog = PushWidgetClass<UQSDialogBase>(TAG_UI_Layer_Modal, DialogClass, [&](UQSDialogBase& Made) { Made.SetupDialog(Descriptor, std::move(OnResult)); });
    }
    if (!Dialog)
    {
        QS_LOG(LogUIFrontend, Warning, "ShowDialog: no dialog can be shown (DefaultDialogWidget '%s', layer UI.Layer.Modal %s): answering Unknown",
               GetDefault<UVantrelUISettings>()->DefaultDialogWidget.ToSoftObjectPath().ToString().c_str(), GetLayer(TAG_UI_Layer_Modal) ? "present" : "missing");
        // The caller gets an answer even when no dialog can be shown, so code waiting for the
        // result is not left hanging.
        OnResult.ExecuteIfBound(EDialogResult::Unknown);
    }
}

void UUIFrontend::ShowMultiChoiceDialog(UMultiChoiceDialogDescriptor* Descriptor, TDelegate<void(int32)> OnResult)
{
    const UCommonActivatableWidgetContainerBase* Modal = GetLayer(TAG_UI_Layer_Modal);
    // A multi-choice dialog already active on the modal layer is set up again with the new
    // descriptor and delegate instead of being covered by a second one.
    if (auto* Open = Modal ? Cast<UQSMultiChoiceDialogBase>(Modal->GetActiveWidget()) : nullptr)
    {
        Open->SetupDialog(Descriptor, std::move(OnResult));
        return;
    }
    UClass* DialogClass = GetDefault<UVantrelUISettings>()->DefaultMultiChoiceDialogWidget.LoadSynchronous();
    UQSMultiChoiceDialogBase* Dialog = nullptr;
    if (DialogClass && DialogClass->IsChildOf(UQSMultiChoiceDialogBase::StaticClass()))
    {
        Dialog = PushWidgetClass<UQSMultiChoiceDialogBase>(TAG_UI_Layer_Modal, DialogClass,
                                                           [&](UQSMultiChoiceDialogBase& Made) { Made.SetupDialog(Descriptor, std::move(OnResult)); });
    }
    if (!Dialog)
    {
        QS_LOG(LogUIFrontend, Warning, "ShowMultiChoiceDialog: no dialog can be shown (DefaultMultiChoiceDialogWidget '%s', layer UI.Layer.Modal %s)",
               GetDefault<UVantrelUISettings>()->DefaultMultiChoiceDialogWidget.ToSoftObjectPath().ToString().c_str(), Modal ? "present" : "missing");
        // -1 stands for no choice, since no dialog was there to make one.
        OnResult.ExecuteIfBound(-1);
    }
}

void UUIFrontend::ShowPauseMenu()
{
    // One request at a time: a second press while the menu's class loads opens no second menu.
    if (bPauseMenuPushPending)
    {
        return;
    }
    const TSoftClassPtr<UCommonActivatableWidget> PauseMenu(GetDefault<UVantrelUISettings>()->PauseMenuWidgetClass.ToSoftObjectPath());
    TWeakObjectPtr<UUIFrontend> WeakThis(this);
    // Created is only a step on the way, so the pending flag is cleared on Pushed or Aborted. The
    // weak pointer lets the callback outlive the frontend.
    const auto Ended = [WeakThis](EWidgetPushStage Stage, UCommonActivatableWidget*) {
        if (UUIFrontend* Frontend = WeakThis.Get(); Frontend && Stage != EWidgetPushStage::Created)
        {
            Frontend->bPauseMenuPushPending = false;
        }
    };
    // A loading screen that came up while the class loaded keeps the menu away.
    const auto LoadingNotBusy = [WeakThis]() { return !UUIManagerSubsystem::IsLoadingScreenBusy(WeakThis.Get()); };
    bPauseMenuPushPending = PushWidgetClassAsync(TAG_UI_Layer_Menu, true, PauseMenu, Ended, LoadingNotBusy) != nullptr;
}

UCommonActivatableWidget* UUIFrontend::PushWidgetClass(const FGameplayTag& LayerTag, UClass* WidgetClass, const std::function<void(UCommonActivatableWidget&)>& Init)
{
    UCommonActivatableWidgetContainerBase* Layer = GetLayer(LayerTag);
    // An unknown layer, a null class or a class that is not an activatable widget gives null, and
    // Init is then not called.
    if (!Layer || !WidgetClass || !WidgetClass->IsChildOf(UCommonActivatableWidget::StaticClass()))
    {
        return nullptr;
    }
    return Layer->AddWidget(WidgetClass, Init);
}

void UUIFrontend::RegisterLayer(const FGameplayTag& LayerTag, UCommonActivatableWidgetContainerBase* LayerWidget)
{
    if (!LayerWidget || !LayerTag.IsValid())
    {
        QS_LOG(LogUIFrontend, Warning, "%s: %s refused a layer without %s", GetName().c_str(), __func__, LayerWidget ? "a tag" : "a container");
        return;
    }
    // Registering a tag again replaces its container. The old one's transition listener is removed
    // first, or its transitions would go on suspending input through this frontend.
    if (auto Found = Layers.find(LayerTag); Found != Layers.end())
    {
        if (UCommonActivatableWidgetContainerBase* Previous = Found->second.Widget.Get())
        {
            Previous->OnTransitioningChanged.Remove(Found->second.TransitionHandle);
        }
        Layers.erase(Found);
    }
    const FDelegateHandle Handle = LayerWidget->OnTransitioningChanged.AddUObject(this, &UUIFrontend::HandleLayerTransitioning);
    Layers.emplace(LayerTag, FRegisteredLayer{LayerWidget, Handle});
}

UCommonActivatableWidgetContainerBase* UUIFrontend::GetLayer(const FGameplayTag& LayerTag) const
{
    const auto Found = Layers.find(LayerTag);
    // Null covers both a tag that was not registered and a container that has since been
    // destroyed, as the map holds containers weakly.
    return Found == Layers.end() ? nullptr : Found->second.Widget.Get();
}

std::vector<std::pair<FGameplayTag, UCommonActivatableWidgetContainerBase*>> UUIFrontend::GetLayers() const
{
    std::vector<std::pair<FGameplayTag, UCommonActivatableWidgetContainerBase*>> Result;
    for (const auto& [Tag, Layer] : Layers)
    {
        if (UCommonActivatableWidgetContainerBase* Widget = Layer.Widget.Get())
        {
            Result.emplace_back(Tag, Widget);
        }
    }
    return Result;
}

void UUIFrontend::HandleLayerTransitioning(UCommonActivatableWidgetContainerBase*, bool bTransitioning) { SetLayerTransitioning(bTransitioning); }

// Keeps one input token for each transition in progress. With two layers in transition two tokens
// are held, and the first to finish gives back one of them. Which token goes back does not matter,
// because they were all taken for the same reason; only the count has to match.
void UUIFrontend::SetLayerTransitioning(bool bTransitioning)
{
    if (!FGameThreadQueue::IsInGameThread())
    {
        QS_LOG(LogUIFrontend, Error, "%s: %s called off the game thread; ignored", GetName().c_str(), __func__);
        return;
    }
    UUIManagerSubsystem* Manager = GetOwningUIManager();
    if (bTransitioning)
    {
        if (Manager)
        {
            SuspendInputTokens.push_back(Manager->SuspendInput(FName("GlobalLayerTransitioning")));
        }
        return;
    }
    // An end without a stored token is ignored, as happens when the matching start found no
    // manager.
    if (SuspendInputTokens.empty())
    {
        return;
    }
    const FName Token = SuspendInputTokens.back();
    SuspendInputTokens.pop_back();
    if (Manager)
    {
        Manager->ResumeInput(Token);
    }
}

void UUIFrontend::NativeOnInitialized()
{
    UCommonUserWidget::NativeOnInitialized();
    // The layers come from data: each entry names a widget of the tree and the tag it is
    // registered under. An entry that matches no container is logged and skipped, and pushes to
    // its tag then return null.
    for (const auto& [WidgetName, Tag] : LayerTagsByWidget)
    {
        if (auto* Layer = Cast<UCommonActivatableWidgetContainerBase>(GetWidgetFromName(WidgetName)))
        {
            RegisterLayer(Tag, Layer);
        }
        else
        {
            QS_LOG(LogUIFrontend, Warning, "%s: LayerTagsByWidget names %s for %s, which is no layer container of the tree", GetName().c_str(),
                   WidgetName.ToString().c_str(), Tag.ToString().c_str());
        }
    }
    if (FadeOverlay)
    {
        FadeOverlay->OnFadeStateChangedNative.AddUObject(this, &UUIFrontend::HandleFadeStateChanged);
    }
    if (ToastWidget)
    {
        if (UToastSubsystem* Toasts = UToastSubsystem::Get(this))
        {
            Toasts->RegisterToastWidget(ToastWidget);
        }
    }
}

namespace
{
UOstraGameUserSettings* FrontendGameUserSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }
} // namespace

void UUIFrontend::NativeConstruct()
{
    UCommonUserWidget::NativeConstruct();
    if (UOstraGameUserSettings* Settings = FrontendGameUserSettings())
    {
        Settings->DefaultVideoPresetHook.BindUObject(this, &UUIFrontend::HandleBenchmarkRequest);
    }
}

void UUIFrontend::NativeDestruct()
{
    UOstraGameUserSettings* Settings = FrontendGameUserSettings();
    // The hook is released only if it is still bound to this object, so a binding made since by
    // another one is left alone.
    if (Settings && Settings->DefaultVideoPresetHook.IsBoundToObject(this))
    {
        Settings->DefaultVideoPresetHook.Unbind();
    }
    UCommonUserWidget::NativeDestruct();
}

// Pushes nothing itself: it passes the request to the user settings, and does nothing when they
// are not available.
void UUIFrontend::PushBenchmarkWidget()
{
    if (UOstraGameUserSettings* Settings = FrontendGameUserSettings())
    {
        Settings->RequestApplyDefaultVideoPreset();
    }
}

void UUIFrontend::HandleFadeStateChanged(EFadeState Previous, EFadeState Next)
{
    // The game layers go as soon as a fade out starts and come back as soon as the fade back starts.
    if (Next == EFadeState::FadedOut || (Next == EFadeState::IsFading && Previous == EFadeState::FadedIn))
    {
        AddHideSource(FadeHideSource);
    }
    else
    {
        RemoveHideSource(FadeHideSource);
    }
}

void UUIFrontend::BeginDestroy()
{
    // Transitions still open at this point will not report their end to this object, so their
    // tokens are given back here; otherwise the manager would keep input suspended for them.
    if (UUIManagerSubsystem* Manager = GetOwningUIManager())
    {
        for (const FName& Token : SuspendInputTokens)
        {
            Manager->ResumeInput(Token);
        }
    }
    SuspendInputTokens.clear();
    // The hide source shows that a video was still playing and the invulnerability is still held,
    // so it is removed only if it was added.
    if (HasHideSource(VideoPlaybackHideSource))
    {
        if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
        {
            AI->RemovePlayerInvulnerability(this);
        }
    }
    UCommonUserWidget::BeginDestroy();
}

// Fades the whole widget, unlike SetGameLayersVisible, which touches only RootOverlay. Both change
// opacity alone, so the layout stays as it is.
void UUIFrontend::SetFrontendVisible(bool bVisible)
{
    SetRenderOpacity(bVisible ? 1.0f : 0.0f);
    bFrontendVisible = bVisible;
}

void UUIFrontend::SetGameLayersVisible(bool bVisible)
{
    if (RootOverlay)
    {
        RootOverlay->SetRenderOpacity(bVisible ? 1.0f : 0.0f);
    }
    bGameLayersVisible = bVisible;
}

void UUIFrontend::AddHideSource(FName Reason)
{
    if (!FGameThreadQueue::IsInGameThread())
    {
        QS_LOG(LogUIFrontend, Error, "%s: %s called off the game thread; %s ignored", GetName().c_str(), __func__, Reason.ToString().c_str());
        return;
    }
    // A reason is stored once however often it is added, so a single removal is enough to end it.
    if (HasHideSource(Reason))
    {
        return;
    }
    HideSources.push_back(Reason);
    // Only the step from none to one hides the layers and notifies listeners. With FadeSource
    // present, adding VideoSource changes the list and nothing else.
    if (HideSources.size() == 1)
    {
        SetGameLayersVisible(false);
        GameLayersHiddenChanged.Broadcast(true);
    }
}

void UUIFrontend::RemoveHideSource(FName Reason)
{
    if (!FGameThreadQueue::IsInGameThread())
    {
        QS_LOG(LogUIFrontend, Error, "%s: %s called off the game thread; %s ignored", GetName().c_str(), __func__, Reason.ToString().c_str());
        return;
    }
    // Removing an unknown reason, or one of several, stops here. Listeners hear of the return only
    // when the last source goes, and without this check an unmatched removal would announce it
    // again.
    if (std::erase(HideSources, Reason) == 0 || !HideSources.empty())
    {
        return;
    }
    SetGameLayersVisible(true);
    GameLayersHiddenChanged.Broadcast(false);
}

bool UUIFrontend::HasHideSource(FName Reason) const { return std::find(HideSources.begin(), HideSources.end(), Reason) != HideSources.end(); }
