#pragma once
// The per-player UI manager. Only the primary local player of the game's own local-player class gets one.
#include "Framework/Subsystems.h"
#include "Core/Name.h"
#include "Core/Text.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "OstraLoadingSystem.h"

#include <memory>
#include <vector>

class APlayerController;
class FNavigationConfig;
class UNavigationConfigSubsystem;
class UDialogueUIManager;
class UQSActivatableWidget;
class UQSLocalPlayer;
class UUIFrontend;

// The system indicators a screen shows, as bits: None is always on.
QS_ENUM(ESystemIndicatorFlag, uint8, None = 0, Loading = 1, Saving = 2)

class UUIManagerSubsystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UUIManagerSubsystem, ULocalPlayerSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Holds every input type (mouse and keyboard, gamepad, touch) of the player back under a new token, Reason
    // numbered with a count shared by the whole process ("PushingWidgetToLayer", 3); none (nothing held) when the
    // player or its common-input service is gone. Game thread only: the count is game-thread state.
    FName SuspendInput(FName Reason);
    // Lets the input held under Token through again; nothing for no token or a missing player.
    void ResumeInput(FName Token);

    // Whether every bit of Flag is on. Saving is on from a save's start to its end.
    bool IsSystemIndicatorActive(ESystemIndicatorFlag Flag) const { return (SystemIndicators & uint8(Flag)) == uint8(Flag); }
    // Sets or clears the bits of Flag, then raises OnSystemIndicatorsChanged (on every call).
    void SetSystemIndicatorActive(ESystemIndicatorFlag Flag, bool bActive);
    TMulticastDelegate<void()> OnSystemIndicatorsChanged;

    // The controller the player received last (null before, and after it ended play).
    APlayerController* GetPlayerController() const;

    // Fades the picture out (or back in) over Duration seconds through the front end's fade overlay; nothing while
    // no front end is shown.
    virtual void FadeScreen(bool bFadeOut, float Duration);

    // The compass's eight direction names, north first and turning east, from the UI settings' compass string
    // table; empty when no table is set or it does not load.
    std::vector<FText> CompassDirections;

    // Hides (false) or shows again (true) the gameplay widgets of the HUD; the HUD's widgets follow
    // ShouldShowGameplayWidgets.
    void SetShowGameplayWidgets(bool bShow) { bShowGameplayWidgets = bShow; }
    // Shown while the switch is on and the front end (when there is one) is visible; otherwise as
    // "ov.ui.KeepGameplayWidgetsWhenHidingUi" says.
    bool ShouldShowGameplayWidgets() const;
    // Lets popup widgets come up (true) or holds them back (false, while a cinematic plays): switching to hidden
    // deactivates every popup up.
    void SetShowPopupWidgets(bool bShow);
    // Off while a dialogue's screen runs (the dialogue screen switches it), on otherwise. While off the hub does not
    // open.
    void SetMenusEnabled(bool bEnabled) { bMenusEnabled = bEnabled; }
    bool AreMenusEnabled() const { return bMenusEnabled; }
    // Whether the player's world is in the state that delays a screen's deactivation to the next tick: tearing down.
    // A screen deactivated then hands input and focus back to a pawn and a HUD that are ending play; a tick later the
    // world has gone and the screen's layer with it, or it is past its teardown.
    bool ShouldDeferDeactivation() const;
    bool ShouldShowPopupWidgets() const { return bShowPopupWidgets; }
    // Deactivates every recorded popup still alive and forgets them all.
    void DeactivateAllPopups();

    // Whether the pause menu may open now: a game world that has begun play, is no main menu and is not paused, with
    // no loading screen or credits hiding gameplay and no loading screen requested, loading or held (true without a
    // game instance).
    bool CanShowPauseMenu() const;
    // Whether the context's loading screen is busy: requested, loading or held (false without a loading system). The
    // pause menu neither opens nor is pushed meanwhile.
    static bool IsLoadingScreenBusy(const UObject* Context);
    // The game window lost the focus: opens the pause menu when "ov.AllowPauseMenuOnFocusLoss" and CanShowPauseMenu
    // allow it. Gaining the focus does nothing.
    void OnWindowFocusChanged(bool bFocusedNow);
    // Opens the pause menu when CanShowPauseMenu allows it. Bound to nothing: it would pause on every focus change,
    // gains included, whatever "ov.AllowPauseMenuOnFocusLoss" says.
    void OnApplicationFocusChanged();

    // Records an active popup until it deactivates (or is destroyed); null and a popup already recorded are ignored.
    void RegisterActivePopup(UQSActivatableWidget* Popup);
    // The popups recorded now, in registration order.
    std::vector<UQSActivatableWidget*> GetActivePopups() const;
    // The first recorded popup still alive and active whose class is exactly the given one (a subclass does not
    // match); null when the class does not load or is no UQSActivatableWidget class.
    UQSActivatableWidget* GetActivePopup(const TSoftClassPtr<UQSActivatableWidget>& PopupClass) const;
    // A popup was recorded; a recorded popup deactivated (or was let go with all the others) and is no longer.
    TMulticastDelegate<void(UQSActivatableWidget* Popup)> OnPopupRegistered;
    TMulticastDelegate<void(UQSActivatableWidget* Popup)> OnPopupRemoved;

    // The player's front end while it is shown: made from the UI settings' DefaultFrontendWidget for each controller
    // the player receives (on its viewport at FrontendZOrder, replacing the one before) and removed when the
    // controller ends play. None while that setting is unset, abstract or no front-end class.
    TWeakObjectPtr<UUIFrontend> ActiveFrontendWidget;
    static constexpr int32 FrontendZOrder = 1000;
    // The dialogue screens' companion, made anew for each controller the player receives (none before the first).
    UDialogueUIManager* DialogueUIManager = nullptr;

    // The menus' navigation rules the manager pushes for as long as it lives: the standard ones without the space bar
    // confirming.
    const std::shared_ptr<FNavigationConfig>& GetNavigationConfig() const { return NavigationConfig; }

protected:
    // Replaces the front end and the dialogue UI manager for the new controller, before the controller begins play.
    virtual void HandlePlayerControllerReceived(UQSLocalPlayer* Player, APlayerController* Controller);
    virtual void HandlePlayerControllerEndPlay(UQSLocalPlayer* Player, APlayerController* Controller);

private:
    void CreateFrontend(APlayerController* Controller);
    void RemoveFrontend();
    std::shared_ptr<FNavigationConfig> NavigationConfig;
    TWeakObjectPtr<UNavigationConfigSubsystem> NavigationConfigs;
    void ShutDownDialogueUIManager();
    void HandleLoadingScreenStateChanged(ELoadingScreenState State);
    void HandleSaveStarted();
    void HandleSaveFinished();
    bool bShowGameplayWidgets = true;
    bool bShowPopupWidgets = true;
    bool bMenusEnabled = true;
    FScopedDelegateBinding ReceivedHandle;
    FScopedDelegateBinding EndPlayHandle;
    FScopedDelegateBinding LoadingStateHandle;
    FDelegateHandle SaveStartedHandle;
    FDelegateHandle SaveFinishedHandle;
    uint8 SystemIndicators = 0;
    FScopedDelegateBinding WindowFocusHandle;
    TWeakObjectPtr<UOstraLoadingSystem> LoadingSystem;
    TWeakObjectPtr<APlayerController> PlayerController;
    struct FActivePopup
    {
        TWeakObjectPtr<UQSActivatableWidget> Popup;
        FDelegateHandle DeactivatedHandle;
    };
    std::vector<FActivePopup> ActivePopups;
};
