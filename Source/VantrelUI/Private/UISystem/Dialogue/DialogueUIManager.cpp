#include "UISystem/Dialogue/DialogueUIManager.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/Dialogue/GameplayDialogueWidget.h"
#include "UISystem/VantrelUISettings.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UDialogueUIManager, "VantrelUI", [](auto& C) { QS_PROPERTY(C, GameplayDialogueWidgetClass); })

namespace
{
const FName DialogueUIPlaybackStartedName("OnDialoguePlaybackStarted");
} // namespace

void UDialogueUIManager::Bind(UCinematicSubsystem* System, APlayerController* Controller)
{
    Shutdown();
    OwningController = Controller;
    BoundSystem = System;
    if (!System)
    {
        return;
    }
    System->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(this, DialogueUIPlaybackStartedName,
                                                                                                   &UDialogueUIManager::OnDialoguePlaybackStarted));
    FinishedHandle = System->OnPlaybackFinished.AddUObject(this, &UDialogueUIManager::OnDialoguePlaybackFinished);
    GameplayStartedHandle = System->OnGameplayDialogueStarted.AddUObject(this, &UDialogueUIManager::OnGameplayDialogueStarted);
    GameplayFinishedHandle = System->OnGameplayDialogueFinished.AddUObject(this, &UDialogueUIManager::OnGameplayDialogueFinished);
}

void UDialogueUIManager::Shutdown()
{
    if (UCinematicSubsystem* System = BoundSystem.Get())
    {
        System->OnPlaybackStarted.Remove(this, DialogueUIPlaybackStartedName);
        System->OnPlaybackFinished.Remove(FinishedHandle);
        System->OnGameplayDialogueStarted.Remove(GameplayStartedHandle);
        System->OnGameplayDialogueFinished.Remove(GameplayFinishedHandle);
    }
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
        GameplayDialogueWidget = nullptr;
        Gameplay->DeactivateWidget();
    }
    FinishedHandle.Reset();
    GameplayStartedHandle.Reset();
    GameplayFinishedHandle.Reset();
    BoundSystem.Reset();
    CloseScreen();
}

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
    ActiveDialogueWidget = CreateWidget<UCinematicDialogueWidget>(Controller, ScreenClass);
    if (!ActiveDialogueWidget)
    {
        return false;
    }
    ActiveDialogueWidget->SetOwningPlayer(Controller);
    ActiveDialogueWidget->OnChoiceHovered.AddWeakLambda(this, [this](const FCinematicChoiceLine& Line) { OnDialogueChoiceHovered.Broadcast(Line); });
    // The game-menu layer of the front end holds it in the real UI; here the screen is activated where it stands.
    ActiveDialogueWidget->InitializeWithDialogue(&Dialogue, BoundSystem.Get());
    ActiveDialogueWidget->ActivateWidget();
    return true;
}

void UDialogueUIManager::CloseScreen()
{
    if (UCinematicDialogueWidget* Screen = ActiveDialogueWidget)
    {
        ActiveDialogueWidget = nullptr;
        Screen->CleanupOnDialogueEnd();
        Screen->DeactivateWidget();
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
    if (!GameplayChoiceDialogue.IsValid())
    {
        CloseScreen();
    }
}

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
        ActiveDialogueWidget->OnChoicesRevealed(Node);
    }
}
