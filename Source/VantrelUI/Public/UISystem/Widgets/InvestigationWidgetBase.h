#pragma once
// The overlay of the investigation mode, in which the player examines an object up close while dialogue lines may
// play in the combined cinematic-and-gameplay mode. While such a dialogue runs the skip button shows and the exit
// button is hidden (keeping its space); otherwise the exit button shows. It follows the world's cinematic service
// from activation to deactivation; without one, the exit button shows. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"

class UCinematicDialogue;
class UCinematicSubsystem;
class UQSButtonBase;

class UInvestigationWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UInvestigationWidgetBase, UQSActivatableWidget)
public:
    UQSButtonBase* SkipButton = nullptr;
    UQSButtonBase* ExitButton = nullptr;

    // A dialogue of the cinematic service started or finished; only the combined mode's change the buttons.
    void OnGameplayDialoguePlaybackStarted(UCinematicDialogue* Dialogue);
    void OnGameplayDialoguePlaybackFinished(UCinematicDialogue* Dialogue);
    // The first running dialogue in the combined mode skips its current line; nothing without one.
    void SkipCurrentDialogueLine();
    // The first running dialogue in the combined mode, or null.
    UCinematicDialogue* FindInvestigationDialogue() const;

protected:
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;

private:
    void ShowButtons(bool bDialogueRunning);
    UCinematicSubsystem* GetCinematics() const;

    TWeakObjectPtr<UCinematicSubsystem> BoundCinematics;
    FDelegateHandle StartedHandle;
    FDelegateHandle FinishedHandle;
};
