#pragma once
// The screen shown while a dialogue runs: its subtitles and its choices. It follows one running dialogue: each spoken
// line shows as a subtitle (ShowLine) until its voice ends and the UI settings' SubtitlesHideDelay has passed
// (HideLine; at once with a delay of 0), each choice node the dialogue reaches is shown through the choice screen
// with the last line kept under it, a pressed line goes to the node, and the node's selection (pressed, timed or
// forced) closes the choices again. The skip input skips the dialogue's current node.
// While the dialogue runs the screen holds its HUD preset (and, while a choice that moves time on shows, the time
// preset), switches its player's menus off (not for a dialogue beside the game) and, while active, holds the pawn's "Dialogue" input blocker for the whole
// dialogue, choices included (not for a dialogue that plays beside the game); a timed choice shows its countdown,
// worked out every 0.05 s. Its input mode follows the node: menu-like while choosing (the skip button off), game-like
// otherwise and throughout a dialogue beside the game.
//
// The dialogue UI manager pushes it onto the front end's "UI.Layer.GameMenu". While active there, it has one UI action
// binding per input action of the choice screen, which the player's UI action router serves ahead of the pawn's input
// (so the blocker does not cut it off); a screen active on no layer (a dialogue beside the game, which leaves the pawn
// unblocked) takes them through an input component on the owning player's input stack instead. A pressed action
// presses the displayed line that carries it. Every binding is weak: a screen that goes is dropped by what it listened
// to.
#include "Cinematic/Nodes/CinematicNode.h"
#include "Core/Guid.h"
#include "Framework/Ticker.h"
#include "Framework/TimerManager.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceWidget.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <vector>

class UCinematicDialogue;
class UCinematicSubsystem;
class UEnhancedInputComponent;
class UHUDVisibilityPreset;
class UInputAction;
class USkipButtonWidget;
class UUIManagerSubsystem;
struct FGuid;

class UCinematicDialogueWidget : public UQSActivatableWidget
{
    QS_CLASS(UCinematicDialogueWidget, UQSActivatableWidget)
public:
    // The choice screen the designer's layout places; one of ChoiceWidgetClass is made when the layout gives none
    // (until widget layouts load from content, the class is how a screen asset names its choice screen).
    UCinematicDialogueChoiceWidget* ChoiceWidget = nullptr;
    TSubclassOf<UCinematicDialogueChoiceWidget> ChoiceWidgetClass;
    UCinematicDialogue* DisplayedDialogue = nullptr;
    UCinematicNode_Choice* DisplayedChoice = nullptr;
    TWeakObjectPtr<UCinematicSubsystem> CinematicSystem;
    TWeakObjectPtr<UUIManagerSubsystem> UIManager;
    TWeakObjectPtr<UHUDManagerSubsystem> HUDSystem;
    // The layout's skip prompt, off while a choice shows (optional).
    USkipButtonWidget* SkipButtonWidget = nullptr;
    UHUDVisibilityPreset* DialogueHudPreset = nullptr;
    UHUDVisibilityPreset* TimeProgressionHudPreset = nullptr;
    // The input the screen asks for at a choice node and at any other node.
    EQSWidgetInputMode ChoiceNodeInputMode = EQSWidgetInputMode::Menu;
    EQSWidgetInputMode OtherNodeInputMode = EQSWidgetInputMode::GameAndMenu;
    static constexpr float TimedChoiceProgressInterval = 0.05f;
    // The pawn input blocker the screen holds while active.
    static const FName DialogueInputBlocker;

    // Follows the dialogue: its choice nodes from now on (and the one it presents already) and the subsystem's
    // selections. A second call follows the new dialogue instead.
    void InitializeWithDialogue(UCinematicDialogue* Dialogue, UCinematicSubsystem* System);
    // Lets the dialogue go: the choices close and nothing is followed any more.
    void CleanupOnDialogueEnd();
    // The screen's end after CleanupOnDialogueEnd: deactivates at once, or on the game's next tick while the UI manager
    // says the world defers deactivations.
    void DeactivateAtDialogueEnd();

    // The dialogue plays a node: the input mode and the skip button follow its kind.
    void OnNodePlaybackStarted(UCinematicNode* Node);
    EQSWidgetInputMode GetInputModeOverride() const override { return NodeInputMode; }
    // The node presents its lines: the choice screen shows them, and a pressed line comes back to OnChoiceClicked.
    void OnChoicesRevealed(UCinematicNode_Choice* ChoiceNode);
    // A line was pressed: the displayed node takes it as the player's pick.
    void OnChoiceClicked(const FGuid& ChoiceGuid);
    // The cinematic subsystem's choice-selected notification.
    void OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced);

    // The input action was pressed while the screen is active: the choice screen presses its line.
    void HandleChoiceInput(const UInputAction* Action);

    // The dialogue's voice of a line started or ended.
    void OnVoicePlaybackStarted(UCinematicDialogue* Dialogue, const FCinematicLine& ResponseLine, const FText& LocalizedText);
    void OnVoicePlaybackFinished(UCinematicDialogue* Dialogue, const FCinematicLine& ResponseLine, const FText& LocalizedText);
    // HideLine, and no line is current.
    void HideCurrentLine();
    // Shows the remembered line again while no choice is displayed.
    void ReShowLastLine();
    // The skip input: the dialogue skips what it plays now.
    void HandleSkipActionNative();
    const FGuid& GetCurrentLineGuid() const { return CurrentLineGuid; }

    // The designer's subtitle: show a line with its speaker's name, hide it.
    TMulticastDelegate<void(const FText& SpeakerName, const FText& LineText)> ShowLine;
    TMulticastDelegate<void()> HideLine;
    // The designer's countdown of a timed choice: shown or hidden, and the share of its time left (1 to 0).
    TMulticastDelegate<void(bool bVisible)> SetChoiceTimerVisible;
    TMulticastDelegate<void(float Progress)> UpdateTimedDurationProgress;
    // The line the player's focus rests on; an empty line once the choice is taken (the UI manager passes it on).
    TMulticastDelegate<void(const FCinematicChoiceLine& Line)> OnChoiceHovered;

protected:
    void NativeOnInitialized() override;
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;
    // The choice screen's first line the player may take.
    UWidget* NativeGetDesiredFocusTarget() const override;

private:
    UCinematicDialogueChoiceWidget* FindOrMakeChoiceWidget();
    void UnbindDialogue();
    void ClearHideLineTimer();
    void ClearCountdown();
    void PopPreset(FHUDPresetHandle& Handle);
    void UpdateInputBlocker();

    UEnhancedInputComponent* MakeChoiceInputComponent(UCinematicDialogueChoiceWidget& Choices);

    std::vector<FUIActionBindingHandle> ChoiceBindings;
    UEnhancedInputComponent* ChoiceInput = nullptr;
    TWeakObjectPtr<APlayerController> InputOwner;
    FDelegateHandle ChoiceNodeHandle;
    FDelegateHandle ChoiceSelectedHandle;
    FDelegateHandle ChoiceClickedHandle;
    FDelegateHandle VoiceStartedHandle;
    FDelegateHandle VoiceFinishedHandle;
    FDelegateHandle NodeStartedHandle;
    FDelegateHandle ChoiceHoveredHandle;
    FTSTicker::FDelegateHandle HideLineTicker;
    FTSTicker::FDelegateHandle CountdownTicker;
    // The deactivation waiting for the next tick (a new dialogue cancels it).
    FTimerHandle DeferredDeactivation;
    FHUDPresetHandle DialoguePresetHandle;
    FHUDPresetHandle TimeProgressionPresetHandle;
    EQSWidgetInputMode NodeInputMode = EQSWidgetInputMode::GameAndMenu;
    bool bHoldsInputBlocker = false;
    bool bMenusSwitchedOff = false;
    // The line now shown (none between lines) and the last one shown, kept for showing it again under a choice.
    FGuid CurrentLineGuid;
    FText LastSpeakerName;
    FText LastLineText;
};
