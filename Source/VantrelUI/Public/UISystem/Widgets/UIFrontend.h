#pragma once
// The front end: the root widget of the player's user interface, with its layers, its fade overlay and its video queue.
// The player's UI manager makes one from the UI settings' DefaultFrontendWidget for each player controller.
//
// Its document names the layer containers of its tree by widget name in LayerTagsByWidget ({"GameLayer":
// "UI.Layer.Game"}); each is registered under its tag when the front end initialises.
//
// Layers: activatable-widget containers registered under their "UI.Layer" tags; a screen is pushed onto a layer by
// tag, at once (PushWidgetClass) or once its class has loaded (PushWidgetClassAsync, on a later frame, with the
// player's input held meanwhile when asked). While any layer changes its shown widget the player's input is held
// (SetLayerTransitioning). The transition tokens are game-thread state. Game thread only.
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Core/Text.h"
#include "Core/Name.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/MediaPlayer.h"
#include "UI/ScaleBox.h"
#include "UISystem/Dialogs/DialogTypes.h"
#include "UI/CommonUI/CommonUserWidget.h"
#include "UISystem/Widgets/FadeOverlay.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class FStreamableHandle;
class UActivatableVideoPlayer;
class UCanvasPanel;
class UTitleCardWidget;
class UCommonActivatableWidget;
class UCommonActivatableWidgetContainerBase;
class UDialogDescriptor;
class UMediaSource;
class UMultiChoiceDialogDescriptor;
class UOverlay;
class UToastWidgetBase;
class UUIManagerSubsystem;

// The stage a layer push reports: Aborted (no widget), Created (the widget exists, before its layer activates it),
// Pushed (the push is over; the widget, or null when the layer or the class was missing).
QS_ENUM(EWidgetPushStage, uint8, Aborted = 0, Created = 1, Pushed = 2)

// One video request: what to play, how it covers the screen, on which layer, and whom to tell when it starts (with its
// duration in seconds) and when it ends (true when it played to its end, false when it was cut short or never played).
struct FVideoPlaybackOptions
{
    FVideoPlaybackOptions();

    UMediaSource* MediaSource = nullptr;
    float Opacity = 1.0f;
    EStretch Stretch = EStretch::ScaleToFill;
    // "UI.Layer.Game" unless set.
    FGameplayTag Layer;
    bool bUnskippable = false;
    std::function<void(bool bPlayedToEnd)> OnFinished;
    std::function<void(float DurationSeconds)> OnStarted;
};

class UUIFrontend : public UCommonUserWidget
{
    QS_CLASS(UUIFrontend, UCommonUserWidget)
public:
    // The front end of the first player controller's local player (through its UI manager), or null.
    static UUIFrontend* GetFrontend(const UObject* WorldContext);
    // The UI settings' DefaultFrontendWidget, loaded: null when unset, not loadable, or no front-end class.
    static UClass* GetFrontendWidgetClass();

    // Designer's, from the document: the layer containers of the tree by widget name, with the tag each is registered
    // under. A name with no container of the tree is reported when the front end initialises.
    std::map<FName, FGameplayTag> LayerTagsByWidget;

    using FPushStateCallback = std::function<void(EWidgetPushStage, UCommonActivatableWidget*)>;
    // Loads the class and pushes a widget of it onto the layer of the tag on a later frame, never inside this call.
    // With bSuspendInput the player's input is held from now until the load ends. Once loaded: Aborted (no widget)
    // when the predicate (when given) refuses or when the class is a popup while the UI manager hides popups;
    // otherwise Created with the new widget before its layer activates it, then Pushed with it (null when the layer
    // or the class is missing). Cancelling the handle resumes input and reports Aborted. Answers the load's handle,
    // empty (and the callback never called) when the front end has no player.
    virtual std::shared_ptr<FStreamableHandle> PushWidgetClassAsync(const FGameplayTag& LayerTag, bool bSuspendInput,
                                                                    const TSoftClassPtr<UCommonActivatableWidget>& WidgetClass,
                                                                    FPushStateCallback StateCallback, std::function<bool()> Predicate = {});
    // Pushes a widget of the loaded class onto the layer of the tag now; Init runs on it before the layer activates
    // it. Null without a layer of the tag, or for a class that is not an activatable widget of type T.
    UCommonActivatableWidget* PushWidgetClass(const FGameplayTag& LayerTag, UClass* WidgetClass,
                                              const std::function<void(UCommonActivatableWidget&)>& Init = {});
    template <typename T>
    T* PushWidgetClass(const FGameplayTag& LayerTag, UClass* WidgetClass, const std::function<void(T&)>& Init = {})
    {
        if (!WidgetClass || !WidgetClass->IsChildOf(T::StaticClass()))
        {
            return nullptr;
        }
        return static_cast<T*>(PushWidgetClass(LayerTag, WidgetClass, Init ? [&Init](UCommonActivatableWidget& Widget) { Init(static_cast<T&>(Widget)); }
                                                                            : std::function<void(UCommonActivatableWidget&)>()));
    }

    // Records the container as the layer of the tag (replacing one registered before, whose transitions then no
    // longer hold input) and holds input while it transitions. Null is refused.
    void RegisterLayer(const FGameplayTag& LayerTag, UCommonActivatableWidgetContainerBase* LayerWidget);
    // The layer registered under exactly this tag, or null.
    UCommonActivatableWidgetContainerBase* GetLayer(const FGameplayTag& LayerTag) const;
    // Every layer registered, by tag.
    std::vector<std::pair<FGameplayTag, UCommonActivatableWidgetContainerBase*>> GetLayers() const;
    // true holds the player's input once more ("GlobalLayerTransitioning"); false lets go of the latest hold, and
    // does nothing with none held. Balanced by the caller.
    void SetLayerTransitioning(bool bTransitioning);
    int32 GetLayerTransitionHoldCount() const { return int32(SuspendInputTokens.size()); }

    // Pushes the settings' DefaultDialogWidget (a UQSDialogBase) onto "UI.Layer.Modal", set up with the descriptor; the
    // handler gets the player's answer, or Unknown at once (with a warning) when no dialog can be shown: no such class
    // or no modal layer.
    void ShowDialog(UDialogDescriptor* Descriptor, TDelegate<void(EDialogResult)> OnResult);
    // The same for a multi-choice dialog (DefaultMultiChoiceDialogWidget, a UQSMultiChoiceDialogBase): the handler gets
    // the chosen index, or -1 at once when none can be shown. One already open on the modal layer is set up again.
    void ShowMultiChoiceDialog(UMultiChoiceDialogDescriptor* Descriptor, TDelegate<void(int32)> OnResult);

    // Opens the pause menu: pushes the settings' PauseMenuWidgetClass onto "UI.Layer.Menu", input held while it loads,
    // unless a loading screen is busy once it has loaded. A request while one is loading is ignored.
    virtual void ShowPauseMenu();

    // Shows (render opacity 1) or hides (0) the whole front end; layout, hit-testing and input stay as they are.
    void SetFrontendVisible(bool bVisible);
    void ToggleFrontendVisibility() { SetFrontendVisible(!bFrontendVisible); }
    bool IsFrontendVisible() const { return bFrontendVisible; }
    // The same for the game layers (RootOverlay) alone.
    void SetGameLayersVisible(bool bVisible);
    bool AreGameLayersVisible() const { return bGameLayersVisible; }

    // Reasons that hide the game layers ("FadeSource", "VideoSource", "VideoPlayback"): while any is held the layers
    // are hidden. GameLayersHiddenChanged tells true when the first reason arrives and false when the last one goes;
    // adding a reason held already, or removing one not held, changes nothing. Game-thread state.
    void AddHideSource(FName Reason);
    void RemoveHideSource(FName Reason);
    bool HasHideSource(FName Reason) const;
    bool IsAnyHideSourceActive() const { return !HideSources.empty(); }
    // The reason held from the start of a fade out until the start of the fade back.
    static const FName FadeHideSource;
    TMulticastDelegate<void(bool bHidden)> GameLayersHiddenChanged;

    // Designer's: the input-action rows of the debug switch that shows or hides the whole front end, and of the debug
    // screenshot.
    FDataTableRowHandle DebugFrontendToggleHandle;
    FDataTableRowHandle DebugScreenshotHandle;
    // Raised to show a subtitle line on the HUD: the text, and the seconds until it fades. Designer scripts bind it.
    TScriptMulticastDelegate<void(FText Subtitle, float TimeToFade)> TriggerHUDSubtitle;

    UFadeOverlay* FadeOverlay = nullptr;
    // The canvas kept for the watermark (null when the document has none).
    UCanvasPanel* _WMC = nullptr;
    // Shows the toasts: handed to the game instance's toast service when the front end initialises.
    UToastWidgetBase* ToastWidget = nullptr;
    // The overlay holding the game layers.
    UOverlay* RootOverlay = nullptr;
    // The full-screen title the quests show over everything but the fade (null when the document has none).
    UTitleCardWidget* TitleCard = nullptr;
    // Set from an accepted video request until its queue has finished.
    bool bIsPlayingVideo = false;

    // A queued video started playing; the queue has finished.
    TMulticastDelegate<void()> VideoQueueStartedEvent;
    TMulticastDelegate<void()> VideoQueueFinishedEvent;

    // Plays the video on the request's layer: queued behind the video player already active there, else on a new
    // player of the settings' DefaultVideoPlayerWidget pushed onto the layer. False (the request refused, a running
    // queue going on) without a media source or when no player could be pushed.
    bool PlayVideo(const FVideoPlaybackOptions& Options);
    // The video player's queue began to play ("VideoSource" hides the game layers) and ran out.
    void OnVideoQueueStarted();
    void OnVideoQueueFinished();
    // While a video plays or stands paused before its end the game layers are hidden ("VideoPlayback") and the
    // player cannot be hurt.
    void HandleVideoPlaybackStateChanged(EMediaPlayerState State, bool bAtEnd);
    static const FName VideoHideSource;
    static const FName VideoPlaybackHideSource;

    // Lets go of the transition holds still taken.
    void BeginDestroy() override;

    // Designer's: shows the benchmark screen when the game's settings ask for the default video preset; that screen
    // ends the settings' wait with RequestApplyDefaultVideoPreset. The base has no such screen and ends the wait at
    // once, so the preset is never held back by a screen that will not come.
    virtual void PushBenchmarkWidget();

protected:
    // Follows the fade overlay's states with the game layers.
    void NativeOnInitialized() override;
    // Hands the game's settings the benchmark screen (HandleBenchmarkRequest) while the front end is live.
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    void HandleFadeStateChanged(EFadeState Previous, EFadeState Next);
    void HandleBenchmarkRequest() { PushBenchmarkWidget(); }
    UUIManagerSubsystem* GetOwningUIManager() const;
    void HandleLayerTransitioning(UCommonActivatableWidgetContainerBase* Layer, bool bTransitioning);

    struct FRegisteredLayer
    {
        TWeakObjectPtr<UCommonActivatableWidgetContainerBase> Widget;
        FDelegateHandle TransitionHandle;
    };
    std::map<FGameplayTag, FRegisteredLayer> Layers;
    std::vector<FName> SuspendInputTokens;
    std::vector<FName> HideSources;
    bool bPauseMenuPushPending = false;
    bool bFrontendVisible = true;
    bool bGameLayersVisible = true;
};
