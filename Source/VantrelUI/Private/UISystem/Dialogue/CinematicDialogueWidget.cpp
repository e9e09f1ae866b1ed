/*
 * Drives the screen of one dialogue. InitializeWithDialogue subscribes to the dialogue and the
 * cinematic subsystem, and the handlers turn what they hear into broadcasts such as ShowLine,
 * HideLine and the countdown events. The handles, DisplayedDialogue and DisplayedChoice are the
 * shared state: a valid handle means "already bound" or "already pushed", which lets several steps
 * run twice without doubling up. CleanupOnDialogueEnd undoes the setup and must come before
 * DeactivateAtDialogueEnd. Activation is a separate track that routes the choice inputs and blocks
 * the pawn's input.
 */
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceLineWidget.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceWidget.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/SkipButtonWidget.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Input/PlayerInputBlocker.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UISystem/Dialogue/DialogueWidgetLayout.h"

#include <algorithm>

// The layout may supply ChoiceWidget itself; FindOrMakeChoiceWidget makes one from
// ChoiceWidgetClass when it does not.
QS_IMPLEMENT_CLASS(UCinematicDialogueWidget, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, ChoiceWidget);
    QS_PROPERTY(C, ChoiceWidgetClass);
    QS_PROPERTY(C, DialogueHudPreset);
    QS_PROPERTY(C, TimeProgressionHudPreset);
    QS_PROPERTY(C, ChoiceNodeInputMode);
    QS_PROPERTY(C, OtherNodeInputMode);
})

const FName UCinematicDialogueWidget::DialogueInputBlocker("Dialogue");

// Can be called at any time and repeatedly. Creation and the hover binding have separate guards,
// because a choice widget that came from the layout skips the creation but still needs its hover
// event forwarded. Returns null when the widget could not be created, so callers check the result.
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
            // Place adds nothing when this screen is already live without a root, or when its root
            // is not a panel; the choice widget then exists outside the layout.
            DialogueWidgetLayout::Place(*this, *ChoiceWidget);
        }
    }
    if (ChoiceWidget && !ChoiceHoveredHandle.IsValid())
    {
        ChoiceHoveredHandle = ChoiceWidget->OnChoiceHoveredNative.AddWeakLambda(this, [this](const FCinematicChoiceLine& Line) { OnChoiceHovered.Broadcast(Line); });
    }
    return ChoiceWidget;
}

// May be called again on a screen that is still in use: the old dialogue is unbound first, while
// menus, HUD preset and input block that are already held are kept instead of taken twice. A null
// dialogue only unbinds and leaves the screen empty.
void UCinematicDialogueWidget::InitializeWithDialogue(UCinematicDialogue* Dialogue, UCinematicSubsystem* System)
{
    UnbindDialogue();
    const ULocalPlayer* OwningPlayer = GetOwningLocalPlayer();
    // A deactivation put off by DeactivateAtDialogueEnd may still be waiting for the next tick.
    // Left running, it would close the screen just as the new dialogue starts on it.
    if (UGameInstance* Instance = DeferredDeactivation.IsValid() && OwningPlayer ? OwningPlayer->GetGameInstance() : nullptr)
    {
        Instance->GetTimerManager().ClearTimer(DeferredDeactivation);
    }
    DisplayedDialogue = Dialogue;
    CinematicSystem = System;
    FindOrMakeChoiceWidget();
    if (!Dialogue)
    {
        return;
    }
    const ULocalPlayer* Player = GetOwningLocalPlayer();
    UIManager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    UWorld* World = GetWorld();
    HUDSystem = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr;
    NodeStartedHandle = Dialogue->OnNodePlaybackStarted.AddUObject(this, &UCinematicDialogueWidget::OnNodePlaybackStarted);
    ChoiceNodeHandle = Dialogue->OnChoiceNodeStarted.AddUObject(this, &UCinematicDialogueWidget::OnChoicesRevealed);
    VoiceStartedHandle = Dialogue->OnVoicePlaybackStarted.AddUObject(this, &UCinematicDialogueWidget::OnVoicePlaybackStarted);
    VoiceFinishedHandle = Dialogue->OnVoicePlaybackFinished.AddUObject(this, &UCinematicDialogueWidget::OnVoicePlaybackFinished);
    if (System)
    {
        ChoiceSelectedHandle = System->OnChoiceSelected.AddUObject(this, &UCinematicDialogueWidget::OnChoiceSelected);
    }
    // A dialogue beside the game leaves the player's menus open to the player.
    if (UUIManagerSubsystem* Manager = UIManager.Get(); Manager && Dialogue->IsCinematicMode() && !bMenusSwitchedOff)
    {
        Manager->SetMenusEnabled(false);
        // Remembers that this screen turned the menus off, so that CleanupOnDialogueEnd turns them
        // on again only in that case.
        bMenusSwitchedOff = true;
    }
    UpdateInputBlocker();
    if (UHUDManagerSubsystem* HUD = HUDSystem.Get(); HUD && DialogueHudPreset && !DialoguePresetHandle.IsValid())
    {
        DialoguePresetHandle = HUD->PushHUDPreset(DialogueHudPreset);
    }
    // The dialogue may already be inside a node when the screen opens, its start event long
    // broadcast. The handlers are therefore called by hand for the active node; a choice node goes
    // through both, first for the input mode and then for its lines.
    if (auto* Playing = Cast<UCinematicNode>(Dialogue->ActiveNode.Get()))
    {
        OnNodePlaybackStarted(Playing);
    }
    if (auto* Presenting = Cast<UCinematicNode_Choice>(Dialogue->ActiveNode.Get()))
    {
        OnChoicesRevealed(Presenting);
    }
}

// Picks the input mode and the skip button's state for the node that begins. A null node counts as
// an ordinary one.
void UCinematicDialogueWidget::OnNodePlaybackStarted(UCinematicNode* Node)
{
    const bool bChoice = Node && Node->IsA(UCinematicNode_Choice::StaticClass());
    // A dialogue beside the game leaves the game its input while the player chooses too.
    const bool bBesideTheGame = DisplayedDialogue && !DisplayedDialogue->IsCinematicMode();
    // A choice in cinematic mode gives ChoiceNodeInputMode; the same choice in a dialogue beside
    // the game gives OtherNodeInputMode. The mode has to be stored before the router is notified
    // below, since that is when it asks for it.
    NodeInputMode = bChoice && !bBesideTheGame ? ChoiceNodeInputMode : OtherNodeInputMode;
    if (SkipButtonWidget)
    {
        SkipButtonWidget->SetIsEnabled(!bChoice);
    }
    // The router asks every active screen for its input again.
    UCommonUIActionRouterBase::NotifyActivationChanged();
}

// Empties the handle even when the HUD subsystem is gone. The push sites test the handle, so a
// stale one would keep the preset from being pushed again.
void UCinematicDialogueWidget::PopPreset(FHUDPresetHandle& Handle)
{
    if (UHUDManagerSubsystem* HUD = HUDSystem.Get(); HUD && Handle.IsValid())
    {
        HUD->PopHUDPreset(Handle);
    }
    Handle = FHUDPresetHandle();
}

void UCinematicDialogueWidget::ClearCountdown()
{
    if (CountdownTicker.IsValid())
    {
        FTSTicker::RemoveTicker(CountdownTicker);
        CountdownTicker.Reset();
    }
}

// Needs DisplayedDialogue and CinematicSystem to still name the old sources, so it runs before
// either is replaced or cleared. All handles bound per dialogue are reset even if their source has
// gone, which lets the next dialogue bind afresh. The hover handle stays, because it belongs to
// the choice widget, which outlives the dialogue.
void UCinematicDialogueWidget::UnbindDialogue()
{
    if (DisplayedDialogue)
    {
        DisplayedDialogue->OnNodePlaybackStarted.Remove(NodeStartedHandle);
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
    NodeStartedHandle.Reset();
    ChoiceNodeHandle.Reset();
    ChoiceSelectedHandle.Reset();
    ChoiceClickedHandle.Reset();
}

// Gives back what the dialogue took: bindings, tickers, HUD presets and menus. UnbindDialogue goes
// first because the pointers it works through are cleared at the end. UIManager is left set, as
// DeactivateAtDialogueEnd reads it right afterwards.
void UCinematicDialogueWidget::CleanupOnDialogueEnd()
{
    UnbindDialogue();
    ClearHideLineTimer();
    ClearCountdown();
    PopPreset(TimeProgressionPresetHandle);
    PopPreset(DialoguePresetHandle);
    if (UUIManagerSubsystem* Manager = UIManager.Get(); Manager && bMenusSwitchedOff)
    {
        Manager->SetMenusEnabled(true);
    }
    bMenusSwitchedOff = false;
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
    UpdateInputBlocker();
}

// Closes the screen now, or on the next tick when the UI manager asks for a delay. In that gap
// InitializeWithDialogue can take the screen over and cancel the closing. Without a manager or a
// game instance there is nothing to wait on, so it closes at once.
void UCinematicDialogueWidget::DeactivateAtDialogueEnd()
{
    const UUIManagerSubsystem* Manager = UIManager.Get();
    const ULocalPlayer* Player = GetOwningLocalPlayer();
    UGameInstance* Instance = Player ? Player->GetGameInstance() : nullptr;
    if (!Manager || !Instance || !Manager->ShouldDeferDeactivation())
    {
        DeactivateWidget();
        return;
    }
    // The game instance's timers run on, whichever world comes next.
    DeferredDeactivation = Instance->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] {
        // Forget the timer before closing, so that a later InitializeWithDialogue does not take it
        // for one still pending.
        DeferredDeactivation.Invalidate();
        DeactivateWidget();
    }));
}

// Shows a choice node's lines and, for a timed one, starts its countdown. It can run twice for the
// same node, once from InitializeWithDialogue and once from the dialogue UI manager, so the click
// binding and preset are guarded and the countdown is restarted.
void UCinematicDialogueWidget::OnChoicesRevealed(UCinematicNode_Choice* ChoiceNode)
{
    UCinematicDialogueChoiceWidget* Choices = FindOrMakeChoiceWidget();
    if (!ChoiceNode || !Choices)
    {
        return;
    }
    DisplayedChoice = ChoiceNode;
    UpdateInputBlocker();
    // The line that asked the question stays under the choices.
    ClearHideLineTimer();
    // An invalid CurrentLineGuid with remembered text means the line has already been hidden, for
    // instance because its hide delay ran out before the choices appeared. It is broadcast again
    // so that the question can be read beside its answers.
    if (!CurrentLineGuid.IsValid() && !LastLineText.IsEmpty())
    {
        ShowLine.Broadcast(LastSpeakerName, LastLineText);
    }
    Choices->ShowChoices(ChoiceNode);
    if (!ChoiceClickedHandle.IsValid())
    {
        ChoiceClickedHandle = Choices->OnChoiceClickedNative.AddUObject(this, &UCinematicDialogueWidget::OnChoiceClicked);
    }
    // Without this, a second reveal would overwrite CountdownTicker and leave the first ticker
    // running with no handle to stop it.
    ClearCountdown();
    if (ChoiceNode->TimedChoiceData.bIsTimedChoice)
    {
        const TWeakObjectPtr<UCinematicNode_Choice> Timed(ChoiceNode);
        // Broadcasts the share of time left and tells whether any remains. A value of 1.2 is sent
        // as 1, 0.25 as 0.25, and -0.1 as 0, which returns false and ends the ticker. A node that
        // no longer exists counts as 0 too.
        const auto Report = [this, Timed] {
            const float Left = Timed.IsValid() ? std::clamp(Timed->GetRemainingTimePercentage(), 0.0f, 1.0f) : 0.0f;
            UpdateTimedDurationProgress.Broadcast(Left);
            return Left > 0.0f;
        };
        // The first report is made directly, so listeners have a value before the timer becomes
        // visible, and no ticker is started for a choice whose time is already up.
        if (Report())
        {
            CountdownTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this, Report](float) {
                                                                       if (Report())
                                                                       {
                                                                           return true;
                                                                       }
                                                                       // Returning false removes the ticker, so its handle
                                                                       // is dropped here and ClearCountdown finds nothing
                                                                       // left to remove.
                                                                       CountdownTicker.Reset();
                                                                       return false;
                                                                   }),
                                                                   TimedChoiceProgressInterval);
        }
        SetChoiceTimerVisible.Broadcast(true);
    }
    // A choice that moves time on is known by its registered class: it belongs to the game's dialogue module.
    static const UClass* const TimeChoiceClass = UClass::FindClass("UProgressTimeSpecialChoiceBase");
    // The class is looked up once, when the first choice is revealed; if none was found, no choice
    // counts as moving time. One such line among the choices is enough.
    const bool bMovesTime = TimeChoiceClass && std::any_of(ChoiceNode->Choices.begin(), ChoiceNode->Choices.end(), [](const FCinematicChoiceLine& Line) {
                                return Line.SpecialChoice && Line.SpecialChoice->IsA(TimeChoiceClass);
                            });
    if (UHUDManagerSubsystem* HUD = HUDSystem.Get(); HUD && bMovesTime && TimeProgressionHudPreset && !TimeProgressionPresetHandle.IsValid())
    {
        TimeProgressionPresetHandle = HUD->PushHUDPreset(TimeProgressionHudPreset);
    }
}

// Only passes the click on to the node. The screen itself changes in OnChoiceSelected, which
// listens to the subsystem and so handles forced selections the same way as clicked ones.
void UCinematicDialogueWidget::OnChoiceClicked(const FGuid& ChoiceGuid)
{
    if (UCinematicNode_Choice* Node = DisplayedChoice)
    {
        Node->SelectChoice(ChoiceGuid, false);
    }
}

void UCinematicDialogueWidget::OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced)
{
    PopPreset(TimeProgressionPresetHandle);
    // An empty line tells the listeners that nothing is hovered any more.
    OnChoiceHovered.Broadcast(FCinematicChoiceLine());
    // Has to be read before DisplayedChoice is cleared below; the timer is hidden only for a
    // choice that had one.
    const bool bWasTimed = DisplayedChoice && DisplayedChoice->TimedChoiceData.bIsTimedChoice;
    ClearCountdown();
    if (ChoiceWidget)
    {
        // Clicks are cut off before the choice widget reacts to the selection, so a further click
        // cannot reach the node. OnChoicesRevealed binds them again for the next choice.
        if (ChoiceClickedHandle.IsValid())
        {
            ChoiceWidget->OnChoiceClickedNative.Remove(ChoiceClickedHandle);
            ChoiceClickedHandle.Reset();
        }
        ChoiceWidget->OnChoiceSelected(ChoiceGuid, ChoiceIndex, bWasForced);
    }
    DisplayedChoice = nullptr;
    UpdateInputBlocker();
    if (bWasTimed)
    {
        SetChoiceTimerVisible.Broadcast(false);
    }
    // The line kept under the choices goes with them. Its text stays remembered, so ReShowLastLine
    // can still bring it back.
    HideCurrentLine();
    ClearHideLineTimer();
}

// Makes the line current and shows it. The previous line's hide timer is stopped first, as it
// would otherwise take the new line down. A speaker tag without an entry in SpeakerNamesByTag
// gives an empty name.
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
    // When line B starts before A has finished, A's end arrives while B is current; it must not
    // hide B.
    if (ResponseLine.Guid != CurrentLineGuid)
    {
        return;
    }
    const float Delay = GetDefault<UVantrelUISettings>()->SubtitlesHideDelay;
    // Written as a negated comparison so that zero, negative and NaN delays all hide the line at
    // once.
    if (!(Delay > 0.0f))
    {
        HideCurrentLine();
        return;
    }
    ClearHideLineTimer();
    HideLineTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float) {
                                                              // Runs once: the handle is dropped first and false
                                                              // ends the ticker. With a delay of 1.5 the line goes
                                                              // 1.5 seconds after its voice ended.
                                                              HideLineTicker.Reset();
                                                              HideCurrentLine();
                                                              return false;
                                                          }),
                                                          Delay);
}

// Clears only the guid, not the remembered name and text. That difference is how OnChoicesRevealed
// recognises a line that was shown and then hidden.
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

// Tests DisplayedChoice itself instead of relying on the disabled skip button, so a skip from
// elsewhere cannot pass over a choice either.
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

// Both input routes end here: the UI action bindings and the pushed input component.
void UCinematicDialogueWidget::HandleChoiceInput(const UInputAction* Action)
{
    if (ChoiceWidget)
    {
        ChoiceWidget->PressInputAction(Action);
    }
}

UWidget* UCinematicDialogueWidget::NativeGetDesiredFocusTarget() const
{
    return ChoiceWidget ? ChoiceWidget->FirstUnlockedChoiceWidget : nullptr;
}

// Compares the wanted state with bHoldsInputBlocker and acts only on a change, so adds and removes
// stay paired however often it is called. On activation with a cinematic dialogue, wanted is true
// and held is false, so the blocker is added; the next call finds true and true and returns.
void UCinematicDialogueWidget::UpdateInputBlocker()
{
    // A dialogue that plays beside the game leaves the pawn to the player. The choice inputs come through the UI's
    // action router, ahead of the pawn, so the blocker holds while choices show too.
    const bool bBesideTheGame = DisplayedDialogue && !DisplayedDialogue->IsCinematicMode();
    const bool bBlocked = IsActivated() && !bBesideTheGame;
    auto* Blocker = Cast<IPlayerInputBlocker>(InputOwner.Get());
    // With no controller to block, the flag stays false, so a later call that has one can still
    // add the blocker.
    if (bBlocked == bHoldsInputBlocker || (bBlocked && !Blocker))
    {
        return;
    }
    bHoldsInputBlocker = bBlocked;
    if (!Blocker)
    {
        return;
    }
    if (bBlocked)
    {
        Blocker->AddPawnInputBlocker(DialogueInputBlocker);
    }
    else
    {
        Blocker->RemovePawnInputBlocker(DialogueInputBlocker);
    }
}

void UCinematicDialogueWidget::NativeOnInitialized()
{
    UQSActivatableWidget::NativeOnInitialized();
    // Made now, so that the choice screen is in the layout before the screen goes live.
    FindOrMakeChoiceWidget();
}

void UCinematicDialogueWidget::NativeOnActivated()
{
    UQSActivatableWidget::NativeOnActivated();
    APlayerController* Controller = GetOwningPlayer();
    // Set before UpdateInputBlocker, which finds the blocker through InputOwner, and kept so that
    // deactivation releases the same controller even if the owning player has changed.
    InputOwner = Controller;
    UpdateInputBlocker();
    UCinematicDialogueChoiceWidget* Choices = FindOrMakeChoiceWidget();
    if (!Choices)
    {
        return;
    }
    if (!IsLive())
    {
        // On no layer the UI does not route the screen's actions: they come through the player's input stack.
        if (Controller && !Choices->ChoiceInputActions.empty())
        {
            Controller->PushInputComponent(MakeChoiceInputComponent(*Choices));
        }
        return;
    }
    // Routed by the UI ahead of the pawn's input while the screen is active; a press no shown line carries is reported
    // by the choice screen.
    for (const UInputAction* Action : Choices->ChoiceInputActions)
    {
        if (!Action)
        {
            continue;
        }
        FBindUIActionArgs Args(Action, TDelegate<void()>::CreateWeakLambda(this, [this, Action] { HandleChoiceInput(Action); }));
        // The line buttons show their own actions.
        Args.bDisplayInActionBar = false;
        // Only valid handles are stored, so NativeOnDeactivated removes exactly the bindings that
        // were made.
        if (const FUIActionBindingHandle Handle = RegisterUIActionBinding(Args); Handle.IsValid())
        {
            ChoiceBindings.push_back(Handle);
        }
    }
}

// Builds the component on first use and returns the same one on later activations, so its actions
// are those the choice widget listed at that first call. Started reports a press once instead of
// on each frame the key is held.
UEnhancedInputComponent* UCinematicDialogueWidget::MakeChoiceInputComponent(UCinematicDialogueChoiceWidget& Choices)
{
    if (!ChoiceInput)
    {
        ChoiceInput = NewObject<UEnhancedInputComponent>(this);
        for (const UInputAction* Action : Choices.ChoiceInputActions)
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
    return ChoiceInput;
}

// Reverses NativeOnActivated. The component is popped and the blocker updated while InputOwner is
// still set, because both go through that controller.
void UCinematicDialogueWidget::NativeOnDeactivated()
{
    for (const FUIActionBindingHandle& Handle : ChoiceBindings)
    {
        RemoveActionBinding(Handle);
    }
    ChoiceBindings.clear();
    if (APlayerController* Controller = InputOwner.Get(); Controller && ChoiceInput)
    {
        Controller->PopInputComponent(ChoiceInput);
    }
    UpdateInputBlocker();
    InputOwner.Reset();
    UQSActivatableWidget::NativeOnDeactivated();
}
