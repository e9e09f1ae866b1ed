#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceWidget.h"

QS_IMPLEMENT_CLASS(UCinematicDialogueWidget, "VantrelUI", [](auto& C) { QS_PROPERTY(C, ChoiceWidgetClass); })

UCinematicDialogueChoiceWidget* UCinematicDialogueWidget::FindOrMakeChoiceWidget()
{
    if (!ChoiceWidget)
    {
        UClass* Class = ChoiceWidgetClass ? ChoiceWidgetClass.Get() : UCinematicDialogueChoiceWidget::StaticClass();
        ChoiceWidget = CreateWidget<UCinematicDialogueChoiceWidget>(this, Class);
        if (ChoiceWidget)
        {
            ChoiceWidget->SetOwningPlayer(GetOwningPlayer());
            ChoiceWidget->SetVisibility(ESlateVisibility::Collapsed);
        }
    }
    return ChoiceWidget;
}

void UCinematicDialogueWidget::InitializeWithDialogue(UCinematicDialogue* Dialogue, UCinematicSubsystem* System)
{
    UnbindDialogue();
    DisplayedDialogue = Dialogue;
    CinematicSystem = System;
    FindOrMakeChoiceWidget();
    if (!Dialogue)
    {
        return;
    }
    ChoiceNodeHandle = Dialogue->OnChoiceNodeStarted.AddUObject(this, &UCinematicDialogueWidget::OnChoicesRevealed);
    VoiceStartedHandle = Dialogue->OnVoicePlaybackStarted.AddUObject(this, &UCinematicDialogueWidget::OnVoicePlaybackStarted);
    VoiceFinishedHandle = Dialogue->OnVoicePlaybackFinished.AddUObject(this, &UCinematicDialogueWidget::OnVoicePlaybackFinished);
    if (System)
    {
        ChoiceSelectedHandle = System->OnChoiceSelected.AddUObject(this, &UCinematicDialogueWidget::OnChoiceSelected);
    }
    if (auto* Presenting = Cast<UCinematicNode_Choice>(Dialogue->ActiveNode.Get()))
    {
        OnChoicesRevealed(Presenting);
    }
}

void UCinematicDialogueWidget::UnbindDialogue()
{
    if (DisplayedDialogue)
    {
        DisplayedDialogue->OnChoiceNodeStarted.Remove(ChoiceNodeHandle);
        DisplayedDialogue->OnVoicePlaybackStarted.Remove(VoiceStartedHandle);
        DisplayedDialogue->OnVoicePlaybackFinished.Remove(VoiceFinishedHandle);
    }
    VoiceStartedHandle.Reset();
    VoiceFinishedHandle.Reset();
    if (UCinematicSubsystem* System = CinematicSystem.Get(); System && ChoiceSelectedHandle.IsValid())
    {
        System->OnChoiceSelected.Remove(ChoiceSelectedHandle);
    }
    if (ChoiceWidget && ChoiceClickedHandle.IsValid())
    {
        ChoiceWidget->OnChoiceClickedNative.Remove(ChoiceClickedHandle);
    }
    ChoiceNodeHandle.Reset();
    ChoiceSelectedHandle.Reset();
    ChoiceClickedHandle.Reset();
}

void UCinematicDialogueWidget::CleanupOnDialogueEnd()
{
    UnbindDialogue();
    ClearHideLineTimer();
    LastSpeakerName = FText();
    LastLineText = FText();
    CurrentLineGuid = FGuid();
    if (ChoiceWidget)
    {
        ChoiceWidget->CloseScreen();
    }
    DisplayedChoice = nullptr;
    DisplayedDialogue = nullptr;
    CinematicSystem.Reset();
}

void UCinematicDialogueWidget::OnChoicesRevealed(UCinematicNode_Choice* ChoiceNode)
{
    UCinematicDialogueChoiceWidget* Choices = FindOrMakeChoiceWidget();
    if (!ChoiceNode || !Choices)
    {
        return;
    }
    DisplayedChoice = ChoiceNode;
    // The line that asked the question stays under the choices.
    ClearHideLineTimer();
    if (!CurrentLineGuid.IsValid() && !LastLineText.IsEmpty())
    {
        ShowLine.Broadcast(LastSpeakerName, LastLineText);
    }
    Choices->ShowChoices(ChoiceNode);
    if (!ChoiceClickedHandle.IsValid())
    {
        ChoiceClickedHandle = Choices->OnChoiceClickedNative.AddUObject(this, &UCinematicDialogueWidget::OnChoiceClicked);
    }
}

void UCinematicDialogueWidget::OnChoiceClicked(const FGuid& ChoiceGuid)
{
    if (UCinematicNode_Choice* Node = DisplayedChoice)
    {
        Node->SelectChoice(ChoiceGuid, false);
    }
}

void UCinematicDialogueWidget::OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced)
{
    if (ChoiceWidget)
    {
        if (ChoiceClickedHandle.IsValid())
        {
            ChoiceWidget->OnChoiceClickedNative.Remove(ChoiceClickedHandle);
            ChoiceClickedHandle.Reset();
        }
        ChoiceWidget->OnChoiceSelected(ChoiceGuid, ChoiceIndex, bWasForced);
    }
    DisplayedChoice = nullptr;
    HideCurrentLine();
    ClearHideLineTimer();
}

void UCinematicDialogueWidget::OnVoicePlaybackStarted(UCinematicDialogue* Dialogue, const FCinematicLine& ResponseLine, const FText& LocalizedText)
{
    ClearHideLineTimer();
    CurrentLineGuid = ResponseLine.Guid;
    LastSpeakerName = FText();
    if (Dialogue)
    {
        if (const auto Name = Dialogue->SpeakerNamesByTag.find(ResponseLine.SpeakerTag); Name != Dialogue->SpeakerNamesByTag.end())
        {
            LastSpeakerName = Name->second;
        }
    }
    LastLineText = LocalizedText;
    ShowLine.Broadcast(LastSpeakerName, LastLineText);
}

void UCinematicDialogueWidget::OnVoicePlaybackFinished(UCinematicDialogue* Dialogue, const FCinematicLine& ResponseLine, const FText& LocalizedText)
{
    if (ResponseLine.Guid != CurrentLineGuid)
    {
        return;
    }
    const float Delay = GetDefault<UVantrelUISettings>()->SubtitlesHideDelay;
    if (!(Delay > 0.0f))
    {
        HideCurrentLine();
        return;
    }
    ClearHideLineTimer();
    HideLineTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float) {
                                                              HideLineTicker.Reset();
                                                              HideCurrentLine();
                                                              return false;
                                                          }),
                                                          Delay);
}

void UCinematicDialogueWidget::HideCurrentLine()
{
    HideLine.Broadcast();
    CurrentLineGuid = FGuid();
}

void UCinematicDialogueWidget::ReShowLastLine()
{
    // The remembered line is the current one whenever a line is current.
    if (DisplayedChoice || LastLineText.IsEmpty())
    {
        return;
    }
    ShowLine.Broadcast(LastSpeakerName, LastLineText);
}

void UCinematicDialogueWidget::HandleSkipActionNative()
{
    if (DisplayedDialogue && !DisplayedChoice)
    {
        DisplayedDialogue->TrySkip();
    }
}

void UCinematicDialogueWidget::ClearHideLineTimer()
{
    if (HideLineTicker.IsValid())
    {
        FTSTicker::RemoveTicker(HideLineTicker);
        HideLineTicker.Reset();
    }
}

void UCinematicDialogueWidget::HandleChoiceInput(const UInputAction* Action)
{
    if (ChoiceWidget)
    {
        ChoiceWidget->PressInputAction(Action);
    }
}

void UCinematicDialogueWidget::NativeOnActivated()
{
    APlayerController* Controller = GetOwningPlayer();
    UCinematicDialogueChoiceWidget* Choices = FindOrMakeChoiceWidget();
    if (!Controller || !Choices || Choices->ChoiceInputActions.empty())
    {
        return;
    }
    if (!ChoiceInput)
    {
        ChoiceInput = NewObject<UEnhancedInputComponent>(this);
        for (const UInputAction* Action : Choices->ChoiceInputActions)
        {
            if (Action)
            {
                ChoiceInput->BindAction(Action, ETriggerEvent::Started,
                                        TDelegate<void(const FInputActionInstance&)>::CreateWeakLambda(this, [this, Action](const FInputActionInstance&) {
                                            HandleChoiceInput(Action);
                                        }));
            }
        }
    }
    Controller->PushInputComponent(ChoiceInput);
    InputOwner = Controller;
}

void UCinematicDialogueWidget::NativeOnDeactivated()
{
    if (APlayerController* Controller = InputOwner.Get(); Controller && ChoiceInput)
    {
        Controller->PopInputComponent(ChoiceInput);
    }
    InputOwner.Reset();
}
