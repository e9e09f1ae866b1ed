#pragma once
// The dialogue screens' companion of the player's UI manager, made anew with each player controller: a cinematic
// dialogue's playback opens the dialogue screen (the dialogue's own screen class, else the UI settings' default) on
// the front end's "UI.Layer.GameMenu" (active where it stands for a player shown no front end) and its end closes it. A gameplay dialogue keeps the player in control: its spoken lines go to the gameplay dialogue
// screen (made with the first such dialogue, of GameplayDialogueWidgetClass), which shows them over the speakers; the
// first choice node it reaches opens the dialogue screen on it (active where it stands, on no layer, so that the HUD
// and its actions stay on top), until that dialogue ends, so that the player can pick its lines too. Game thread only.
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Object/Object.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <utility>
#include <vector>

class APlayerController;
class UCinematicDialogue;
class UCinematicDialogueWidget;
class UCinematicSubsystem;
class UGameplayDialogueWidget;

class UDialogueUIManager : public UObject
{
    QS_CLASS(UDialogueUIManager, UObject)
public:
    // Binds to the world's cinematic subsystem for the controller's screens; nothing without a subsystem.
    void Bind(UCinematicSubsystem* System, APlayerController* Controller);
    // Unbinds everything and closes an open screen.
    void Shutdown();

    void OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);
    void OnDialoguePlaybackFinished();
    void OnGameplayDialogueStarted(UCinematicDialogue* Dialogue);
    void OnGameplayDialogueFinished(UCinematicDialogue* Dialogue);

    // The line the player's focus rests on (an empty line when none).
    TMulticastDelegate<void(const FCinematicChoiceLine& Line)> OnDialogueChoiceHovered;
    UCinematicDialogueWidget* ActiveDialogueWidget = nullptr;
    // The screen of the gameplay dialogues' overhead lines (the plain one when unset), and the one made.
    TSubclassOf<UGameplayDialogueWidget> GameplayDialogueWidgetClass;
    UGameplayDialogueWidget* GameplayDialogueWidget = nullptr;
    TWeakObjectPtr<UCinematicSubsystem> BoundSystem;

private:
    // Opens the screen on the dialogue (closing one that is open); false without a usable screen class.
    bool OpenScreen(UCinematicDialogue& Dialogue);
    void CloseScreen();
    void OnGameplayChoiceRevealed(UCinematicDialogue* Dialogue, UCinematicNode_Choice* Node);

    TWeakObjectPtr<APlayerController> OwningController;
    // The gameplay dialogue whose choice the open screen shows, none while a cinematic one has it.
    TWeakObjectPtr<UCinematicDialogue> GameplayChoiceDialogue;
    std::vector<std::pair<TWeakObjectPtr<UCinematicDialogue>, FDelegateHandle>> GameplayChoiceHandles;
    FScopedDelegateBinding FinishedHandle;
    FScopedDelegateBinding GameplayStartedHandle;
    FScopedDelegateBinding GameplayFinishedHandle;
};
