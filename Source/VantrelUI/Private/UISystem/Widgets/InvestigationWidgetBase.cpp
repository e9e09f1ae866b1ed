/*
 * Switches an investigation screen between a skip button and an exit button, depending on whether
 * a dialogue in CinematicGameplay mode is running. Activation subscribes to the cinematic
 * subsystem's start and finish events and sets the buttons once from the current state;
 * deactivation drops both subscriptions. Dialogues in other playback modes are ignored throughout.
 */
#include "UISystem/Widgets/InvestigationWidgetBase.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInvestigationWidgetBase, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, SkipButton);
    QS_BIND_WIDGET(C, ExitButton);
})

UCinematicSubsystem* UInvestigationWidgetBase::GetCinematics() const
{
    UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
}

UCinematicDialogue* UInvestigationWidgetBase::FindInvestigationDialogue() const
{
    const UCinematicSubsystem* Cinematics = GetCinematics();
    if (!Cinematics)
    {
        return nullptr;
    }
    const auto IsInvestigation = [](const UCinematicDialogue* Dialogue) {
        return Dialogue && Dialogue->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay;
    };
    // The active dialogue wins; the list of running gameplay dialogues is searched only if the
    // active one is missing or has another mode. The list holds weak pointers, so the lambda's
    // null check also skips expired entries.
    if (UCinematicDialogue* Active = Cinematics->GetActiveDialogue(); IsInvestigation(Active))
    {
        return Active;
    }
    for (const TWeakObjectPtr<UCinematicDialogue>& Running : Cinematics->ActiveGameplayDialogues)
    {
        if (IsInvestigation(Running.Get()))
        {
            return Running.Get();
        }
    }
    return nullptr;
}

void UInvestigationWidgetBase::NativeOnActivated()
{
    Super::NativeOnActivated();
    UCinematicSubsystem* Cinematics = GetCinematics();
    if (!Cinematics)
    {
        // Without a subsystem no dialogue can be tracked, so the exit button is shown and the
        // player can still leave.
        ShowButtons(false);
        return;
    }
    // Guards against subscribing twice when the widget is activated again without a deactivation
    // in between; the first handles would be overwritten and could no longer be removed.
    if (!BoundCinematics.IsValid())
    {
        BoundCinematics = Cinematics;
        StartedHandle = Cinematics->OnGameplayDialogueStarted.AddUObject(this, &UInvestigationWidgetBase::OnGameplayDialoguePlaybackStarted);
        FinishedHandle = Cinematics->OnGameplayDialogueFinished.AddUObject(this, &UInvestigationWidgetBase::OnGameplayDialoguePlaybackFinished);
    }
    // A dialogue may have started before the subscription, and its start event will not come
    // again, so the state is queried once.
    ShowButtons(FindInvestigationDialogue() != nullptr);
}

void UInvestigationWidgetBase::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    // Uses the subsystem that was bound, not a new lookup, because the handles belong to that one.
    // It may already be gone, in which case there is nothing to remove.
    if (UCinematicSubsystem* Cinematics = BoundCinematics.Get())
    {
        Cinematics->OnGameplayDialogueStarted.Remove(StartedHandle);
        Cinematics->OnGameplayDialogueFinished.Remove(FinishedHandle);
    }
    // Clearing this lets the next activation subscribe again.
    BoundCinematics = nullptr;
    StartedHandle = FDelegateHandle();
    FinishedHandle = FDelegateHandle();
}

void UInvestigationWidgetBase::OnGameplayDialoguePlaybackStarted(UCinematicDialogue* Dialogue)
{
    if (Dialogue && Dialogue->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay)
    {
        ShowButtons(true);
    }
}

void UInvestigationWidgetBase::OnGameplayDialoguePlaybackFinished(UCinematicDialogue* Dialogue)
{
    if (Dialogue && Dialogue->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay)
    {
        ShowButtons(false);
    }
}

void UInvestigationWidgetBase::SkipCurrentDialogueLine()
{
    // Looked up on each call instead of cached, so a skip after the dialogue has ended does
    // nothing.
    if (UCinematicDialogue* Dialogue = FindInvestigationDialogue())
    {
        Dialogue->TrySkipResponseLine();
    }
}

void UInvestigationWidgetBase::ShowButtons(bool bDialogueRunning)
{
    // The two buttons are always set to opposite states. Hidden, unlike Collapsed, keeps a
    // button's space, so the layout does not shift when they swap.
    if (ExitButton)
    {
        ExitButton->SetVisibility(bDialogueRunning ? ESlateVisibility::Hidden : ESlateVisibility::Visible);
    }
    if (SkipButton)
    {
        SkipButton->SetVisibility(bDialogueRunning ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
    }
}
