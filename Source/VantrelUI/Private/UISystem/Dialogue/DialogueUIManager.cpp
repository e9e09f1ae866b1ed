/*
 * Opens and closes one player's dialogue screens as the cinematic subsystem reports playback. A
 * cinematic dialogue gets its screen as soon as it starts; gameplay dialogues share one lasting
 * widget and get a dialogue screen only when they reveal a choice. ActiveDialogueWidget is the
 * single open screen, and GameplayChoiceDialogue names the gameplay dialogue it was opened for,
 * which decides whose end closes it. Bind starts with Shutdown, so it can be called again for
 * another system or controller.
 */
#include "UISystem/Dialogue/DialogueUIManager.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/Dialogue/GameplayDialogueWidget.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Framework/LocalPlayer.h"
#include "VantrelWorldTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UDialogueUIManager, "VantrelUI", [](auto& C) { QS_PROPERTY(C, GameplayDialogueWidgetClass); })

namespace
{
const FName DialogueUIPlaybackStartedName("OnDialoguePlaybackStarted");
} // namespace

// A null system leaves the manager shut down, with just the controller remembered.
void UDialogueUIManager::Bind(UCinematicSubsystem* System, APlayerController* Controller)
{
    Shutdown();
    OwningController = Controller;
    BoundSystem = System;
    if (!System)
    {
        return;
    }
    // Removed in Shutdown by object and name, which must match this registration; the scoped
    // handles below are only reset there.
    System->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(this, DialogueUIPlaybackStartedName,
                                                                                                   &UDialogueUIManager::OnDialoguePlaybackStarted));
    FinishedHandle = System->OnPlaybackFinished.AddScopedUObject(this, &UDialogueUIManager::OnDialoguePlaybackFinished);
    GameplayStartedHandle = System->OnGameplayDialogueStarted.AddScopedUObject(this, &UDialogueUIManager::OnGameplayDialogueStarted);
    GameplayFinishedHandle = System->OnGameplayDialogueFinished.AddScopedUObject(this, &UDialogueUIManager::OnGameplayDialogueFinished);
}

void UDialogueUIManager::Shutdown()
{
    if (UCinematicSubsystem* System = BoundSystem.Get())
    {
        System->OnPlaybackStarted.Remove(this, DialogueUIPlaybackStartedName);
    }
    FinishedHandle.Reset();
    GameplayStartedHandle.Reset();
    GameplayFinishedHandle.Reset();
    // Choice bindings sit on the dialogues themselves and not on the subsystem, so they are
    // removed one by one, passing over dialogues that no longer exist.
    for (auto& [Dialogue, Handle] : GameplayChoiceHandles)
    {
        if (UCinematicDialogue* Running = Dialogue.Get())
        {
            Running->OnChoiceNodeStarted.Remove(Handle);
        }
    }
    GameplayChoiceHandles.clear();
    if (UGameplayDialogueWidget* Gameplay = GameplayDialogueWidget)
    {
        // The member is cleared before the widget is deactivated, so code that runs during the
        // deactivation finds no widget here.
        GameplayDialogueWidget = nullptr;
        Gameplay->DeactivateWidget();
    }
    BoundSystem.Reset();
    CloseScreen();
}

// Replaces any open screen, and returns true only when ActiveDialogueWidget is set. CloseScreen
// also resets GameplayChoiceDialogue, so a caller that needs it sets it after this call.
bool UDialogueUIManager::OpenScreen(UCinematicDialogue& Dialogue)
{
    CloseScreen();
    // The dialogue's own screen when it names one that is a dialogue screen.
    UClass* ScreenClass = Dialogue.DialogueWidgetClass.IsNull() ? nullptr : Dialogue.DialogueWidgetClass.LoadSynchronous();
    if (!ScreenClass || !ScreenClass->IsChildOf(UCinematicDialogueWidget::StaticClass()))
    {
        ScreenClass = GetDefault<UVantrelUISettings>()->DefaultCinematicDialogueWidget.LoadSynchronous();
    }
    APlayerController* Controller = OwningController.Get();
    if (!ScreenClass || !Controller)
    {
        return false;
    }
    // Shared by both ways of opening. It holds Dialogue by reference, so it has to run before
    // OpenScreen returns.
    const auto Initialize = [this, &Dialogue, Controller](UCinematicDialogueWidget& Screen) {
        ActiveDialogueWidget = &Screen;
        Screen.SetOwningPlayer(Controller);
        Screen.OnChoiceHovered.AddWeakLambda(this, [this](const FCinematicChoiceLine& Line) { OnDialogueChoiceHovered.Broadcast(Line); });
        Screen.InitializeWithDialogue(&Dialogue, BoundSystem.Get());
    };
    const ULocalPlayer* Player = Controller->GetLocalPlayer();
    const UUIManagerSubsystem* Manager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    // A dialogue beside the game keeps the game's screens (the HUD and its actions) on top.
    UUIFrontend* Frontend = Manager && Dialogue.IsCinematicMode() ? Manager->ActiveFrontendWidget.Get() : nullptr;
    if (Frontend && Frontend->GetLayer(TAG_UI_Layer_GameMenu))
    {
        Frontend->PushWidgetClass<UCinematicDialogueWidget>(TAG_UI_Layer_GameMenu, ScreenClass, Initialize);
        // CloseScreen emptied the member above, so a non-null value here shows that the push made
        // a screen and ran Initialize on it.
        return ActiveDialogueWidget != nullptr;
    }
    // Otherwise (and for a player shown no front end) the screen is active where it stands.
    auto* Screen = CreateWidget<UCinematicDialogueWidget>(Controller, ScreenClass);
    if (!Screen)
    {
        return false;
    }
    // Done before activation, because NativeOnActivated reads the dialogue's mode to decide
    // whether the pawn is blocked.
    Initialize(*Screen);
    Screen->ActivateWidget();
    return true;
}

// The member is cleared first, so a nested call finds no screen and cannot clean up twice. Cleanup
// then precedes deactivation, which may be put off to the next tick.
void UDialogueUIManager::CloseScreen()
{
    if (UCinematicDialogueWidget* Screen = ActiveDialogueWidget)
    {
        ActiveDialogueWidget = nullptr;
        Screen->CleanupOnDialogueEnd();
        Screen->DeactivateAtDialogueEnd();
    }
    GameplayChoiceDialogue.Reset();
}

void UDialogueUIManager::OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept)
{
    if (Dialogue)
    {
        OpenScreen(*Dialogue);
    }
}

void UDialogueUIManager::OnDialoguePlaybackFinished()
{
    // While a gameplay dialogue's choice is open, the screen belongs to that dialogue and closes
    // with it in OnGameplayDialogueFinished.
    if (!GameplayChoiceDialogue.IsValid())
    {
        CloseScreen();
    }
}

// Creates the shared widget for the first gameplay dialogue and reuses it for later ones. The
// choice binding is made even if the widget could not be created, since choices appear on a
// different screen.
void UDialogueUIManager::OnGameplayDialogueStarted(UCinematicDialogue* Dialogue)
{
    if (!Dialogue)
    {
        return;
    }
    APlayerController* Controller = OwningController.Get();
    if (!GameplayDialogueWidget && Controller)
    {
        UClass* Class = GameplayDialogueWidgetClass ? GameplayDialogueWidgetClass.Get() : UGameplayDialogueWidget::StaticClass();
        GameplayDialogueWidget = CreateWidget<UGameplayDialogueWidget>(Controller, Class);
        if (GameplayDialogueWidget)
        {
            GameplayDialogueWidget->SetOwningPlayer(Controller);
            GameplayDialogueWidget->ActivateWidget();
        }
    }
    if (GameplayDialogueWidget)
    {
        GameplayDialogueWidget->FollowDialogue(Dialogue);
    }
    const TWeakObjectPtr<UCinematicDialogue> Weak(Dialogue);
    const FDelegateHandle Handle = Dialogue->OnChoiceNodeStarted.AddWeakLambda(this, [this, Weak](UCinematicNode_Choice* Node) {
        OnGameplayChoiceRevealed(Weak.Get(), Node);
    });
    GameplayChoiceHandles.emplace_back(Weak, Handle);
}

void UDialogueUIManager::OnGameplayDialogueFinished(UCinematicDialogue* Dialogue)
{
    if (GameplayDialogueWidget)
    {
        GameplayDialogueWidget->ForgetDialogue(Dialogue);
    }
    std::erase_if(GameplayChoiceHandles, [Dialogue](const auto& Entry) {
        // Get(true) also returns an object already marked for destruction, so the binding can
        // still be taken off it. Entries whose dialogue is no longer valid are dropped in the same
        // pass.
        UCinematicDialogue* Running = Entry.first.Get(true);
        if (Running == Dialogue && Running)
        {
            Running->OnChoiceNodeStarted.Remove(Entry.second);
        }
        return !Entry.first.IsValid() || Running == Dialogue;
    });
    if (Dialogue && GameplayChoiceDialogue.Get(true) == Dialogue)
    {
        CloseScreen();
    }
}

void UDialogueUIManager::OnGameplayChoiceRevealed(UCinematicDialogue* Dialogue, UCinematicNode_Choice* Node)
{
    // A cinematic dialogue's screen keeps the player's attention; its own choices come through it.
    const UCinematicSubsystem* System = BoundSystem.Get();
    // An open screen without a valid GameplayChoiceDialogue belongs to a cinematic dialogue and is
    // left alone. A screen opened for another gameplay dialogue is not protected: if A's choice is
    // showing and B reveals one, OpenScreen closes A's screen and opens B's.
    if (!Dialogue || !Node || (ActiveDialogueWidget && !GameplayChoiceDialogue.IsValid()) || (System && System->ActiveDialogue.IsValid()))
    {
        return;
    }
    if (GameplayChoiceDialogue.Get() == Dialogue && ActiveDialogueWidget)
    {
        // The open screen follows the dialogue's choice nodes itself.
        return;
    }
    if (OpenScreen(*Dialogue))
    {
        GameplayChoiceDialogue = Dialogue;
        // InitializeWithDialogue shows the choice only if it is already the dialogue's active
        // node; this call shows it either way, and OnChoicesRevealed tolerates the repeat.
        ActiveDialogueWidget->OnChoicesRevealed(Node);
    }
}
