#pragma once
// The per-player UI manager. Only the primary local player of the game's own local-player class gets one.
#include "Framework/Subsystems.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class APlayerController;
class UDialogueUIManager;
class UQSActivatableWidget;
class UQSLocalPlayer;
class UUIFrontend;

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

    // The controller the player received last (null before, and after it ended play).
    APlayerController* GetPlayerController() const;

    // Fades the picture out (or back in) over Duration seconds through the front end's fade overlay; nothing while
    // no front end is shown.
    virtual void FadeScreen(bool bFadeOut, float Duration);

    // Hides (false) or shows again (true) the gameplay widgets of the HUD. Only the switch is kept until the HUD exists.
    virtual void SetShowGameplayWidgets(bool bShow) { bShowGameplayWidgets = bShow; }
    bool ShouldShowGameplayWidgets() const { return bShowGameplayWidgets; }
    // Lets popup widgets come up (true) or holds them back (false, while a cinematic plays). Only the switch is kept
    // until the popups exist.
    virtual void SetShowPopupWidgets(bool bShow) { bShowPopupWidgets = bShow; }
    bool ShouldShowPopupWidgets() const { return bShowPopupWidgets; }

    // Records an active popup until it deactivates (or is destroyed); null and a popup already recorded are ignored.
    void RegisterActivePopup(UQSActivatableWidget* Popup);
    // The popups recorded now, in registration order.
    std::vector<UQSActivatableWidget*> GetActivePopups() const;

    // The player's front end while it is shown.
    TWeakObjectPtr<UUIFrontend> ActiveFrontendWidget;
    // The dialogue screens' companion, made anew for each controller the player receives (none before the first).
    UDialogueUIManager* DialogueUIManager = nullptr;

protected:
    virtual void HandlePlayerControllerReceived(UQSLocalPlayer* Player, APlayerController* Controller);
    virtual void HandlePlayerControllerEndPlay(UQSLocalPlayer* Player, APlayerController* Controller);

private:
    void ShutDownDialogueUIManager();
    bool bShowGameplayWidgets = true;
    bool bShowPopupWidgets = true;
    FDelegateHandle ReceivedHandle;
    FDelegateHandle EndPlayHandle;
    TWeakObjectPtr<APlayerController> PlayerController;
    struct FActivePopup
    {
        TWeakObjectPtr<UQSActivatableWidget> Popup;
        FDelegateHandle DeactivatedHandle;
    };
    std::vector<FActivePopup> ActivePopups;
};
