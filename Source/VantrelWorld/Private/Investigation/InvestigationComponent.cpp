/*
 * Runs the shared session logic for investigating an object: fades, input, point charging, the
 * window and the quest facts. StartInvestigation takes ActiveState from Idle through Entering to
 * Active and leaving returns it to Idle, while InvestigationState separately picks the work done
 * in TickComponent. The class is abstract: a derived component chooses CurrentPoint, drives the
 * camera and switches to Inspecting, extending OnEnterFinished and OnLeaveFinished by calling
 * these versions first. What entry switches on in the AI, photomode and fact systems, leaving has
 * to switch off again.
 */
#include "Investigation/InvestigationComponent.h"
#include "Framework/WorldContextSubsystem.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/OVAudioComponent.h"
#include "FactsDB.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GlobalAudioComponent.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputActionValue.h"
#include "Investigation/InvestigationPointWidget.h"
#include "Investigation/InvestigationWidgetComponent.h"
#include "Investigation/InvestigationWindowInterface.h"
#include "Investigation/ObjectInvestigationConfig.h"
#include "Object/AlphaBlendProperty.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Photomode/VantrelPhotomodeSubsystem.h"
#include "QuestSystemInterface.h"
#include "Settings/CinematicSettings.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "UI/CommonActivatableWidget.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldSettings.h"
#include "VantrelWorldTags.h"
#include "WwiseExtensionsBlueprintLibrary.h"

// The list holds a point's authored layout. The fields that change during play, such as
// PointChargeAmount, bCharged and bHasBeenInvestigated, are not registered here.
QS_IMPLEMENT_STRUCT(FInvestigationPointData, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, PointName);
    QS_PROPERTY(S, Transform);
    QS_PROPERTY(S, Zoom);
    QS_PROPERTY(S, ZoomKind);
    QS_PROPERTY(S, bOverrideZoomDuration);
    QS_PROPERTY(S, ZoomBlendArgs);
})
QS_IMPLEMENT_STRUCT(FInvestigationTutorialFlowTags, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, InvestigationStartedFact);
    QS_PROPERTY(S, AllInteractionsFinishedFact);
    QS_PROPERTY(S, InvestigationExitFact);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UInvestigationWindowInterface, "VantrelWorld")
QS_IMPLEMENT_ABSTRACT_CLASS(UInvestigationComponent, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, InvestigationPoints);
    QS_PROPERTY(C, bFadeOutOnEnter);
    QS_PROPERTY(C, EnterFadeOutTime);
    QS_PROPERTY(C, EnterFadeInTime);
    QS_PROPERTY(C, bFadeOutOnExit);
    QS_PROPERTY(C, ExitFadeOutTime);
    // Read only when bFadeOutOnExit is set, because a leave without a fade out has nothing to fade
    // back from.
    QS_PROPERTY(C, bFadeInOnExit);
    QS_PROPERTY(C, ExitFadeInTime);
})

namespace
{
// Adding and removing the photomode blocker must pass the same name, so both take it from here.
const FName PhotomodeBlockerName("InvestigationComponent");
// Compared with a squared magnitude, so it stands for an input length of 0.0001: anything shorter
// counts as released.
constexpr float PressedThresholdSquared = 1.0e-8f;
} // namespace

UInvestigationComponent::UInvestigationComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Ticking is off outside a session. The derived component turns it on when entering has
    // finished and off again when leaving.
    PrimaryComponentTick.bStartWithTickEnabled = false;
}

// May return null when the settings name no asset, so callers test it or fall back to the class
// defaults.
UObjectInvestigationConfig* UInvestigationComponent::GetConfig() { return GetDefault<UVantrelWorldSettings>()->GetObjectInvestigationConfig(); }

APlayerController* UInvestigationComponent::GetFirstPlayerController() const
{
    UWorld* World = GetWorld();
    return World ? World->GetFirstPlayerController() : nullptr;
}

void UInvestigationComponent::BeginPlay()
{
    USceneComponent::BeginPlay();
    CreatePointWidgets();
    SetComponentTickEnabled(false);
    InvestigationState = EInvestigationState::None;
}

void UInvestigationComponent::EndPlay(EEndPlayReason Reason)
{
    if (UWorld* World = GetWorld())
    {
        // Drops a fade that is still waiting, so its continuation does not enter or leave a
        // session after play has ended.
        World->GetTimerManager().ClearTimer(FadeTimerHandle);
    }
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        // Covers a component that is removed in the middle of a session, when OnLeaveFinished
        // would not run and combat against the player would stay blocked.
        AI->RemoveCombatAgainstPlayerBlocker(this);
    }
    USceneComponent::EndPlay(Reason);
}

void UInvestigationComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    USceneComponent::TickComponent(DeltaTime, TickType);
    // The other states do no work here, so input alone cannot charge a point unless the state has
    // been switched to PointCharging.
    if (InvestigationState == EInvestigationState::Inspecting)
    {
        TickInspecting(DeltaTime);
    }
    else if (InvestigationState == EInvestigationState::PointCharging)
    {
        TickPointCharging(DeltaTime);
    }
}

// Builds one screen-space marker per point and attaches it to the owner's root. The parent, index
// and ready callback are filled in before the marker begins play, because its BeginPlay copies the
// first two into the widget and then runs the callback.
void UInvestigationComponent::CreatePointWidgets()
{
    AActor* Owner = GetOwner();
    if (!Owner)
    {
        return;
    }
    const UObjectInvestigationConfig* Config = GetConfig();
    std::vector<FInvestigationPointData>& Points = GetInvestigationPoints();
    for (int32 Index = 0; Index < int32(Points.size()); ++Index)
    {
        FInvestigationPointData& Point = Points[Index];
        auto* Marker = NewObject<UInvestigationWidgetComponent>(this, UInvestigationWidgetComponent::StaticClass(),
                                                                MakeUniqueObjectName(this, UInvestigationWidgetComponent::StaticClass(), FName("PointWidget")));
        Owner->AddOwnedComponent(Marker);
        Point.SpawnedWidgetComponent = Marker;
        Marker->ParentInvestigationComponent = this;
        Marker->PointIndex = Index;
        // The callback keeps the index and not the address of the point, since an address would
        // dangle if the list were reallocated. The range check covers a list that has become
        // shorter, and the weak binding covers a component that is gone.
        Marker->OnWidgetReady = TDelegate<void()>::CreateWeakLambda(this, [this, Index] {
            std::vector<FInvestigationPointData>& Current = GetInvestigationPoints();
            if (Index < int32(Current.size()))
            {
                OnPointWidgetReady(&Current[Index]);
            }
        });
        Marker->SetWidgetClass(Config ? Config->InvestigationPointWidgetClass.Get() : nullptr);
        Marker->SetWidgetSpace(EWidgetSpace::Screen);
        Marker->SetTickMode(EWidgetTickMode::Automatic);
        Marker->SetComponentTickEnabled(true);
        Marker->RegisterComponent();
        // Snapping clears any offset first, so the relative transform set next places the marker
        // exactly at the point's authored place on the object.
        Marker->AttachToComponent(Owner->GetRootComponent(), FAttachmentTransformRules{EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget,
                                                                                         EAttachmentRule::SnapToTarget});
        Marker->SetRelativeTransform(Point.Transform);
        // A component registered while its actor plays begins play at once.
        if (Owner->HasActorBegunPlay() || HasBegunPlay())
        {
            Marker->BeginPlay();
        }
    }
}

// Turns the action value into pressed or released for the current point. A press with no current
// point still goes through CanInteractWithPoint, which decides whether OnInteractInput hears of
// it.
void UInvestigationComponent::HandleInteractInput(const FInputActionValue& Value)
{
    if (CanInteractWithPoint(CurrentPoint))
    {
        OnInteractInput(Value.GetMagnitudeSq() >= PressedThresholdSquared, CurrentPoint);
    }
}

// Points cannot be targeted while the player's character is bound to a dialogue, whether it is the
// active one or one of the running gameplay dialogues. Without a world or cinematic subsystem
// there is no dialogue to respect, so the answer is true.
bool UInvestigationComponent::CanTargetPoints() const
{
    UWorld* World = GetWorld();
    const auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (!Cinematics)
    {
        return true;
    }
    const FGameplayTag& Player = UCinematicSettings::Get()->PlayerIdentityTag;
    // A dialogue counts only if the character bound to the player's tag is still a valid object; a
    // null or expired dialogue does not count.
    const auto HasPlayer = [&Player](const UCinematicDialogue* Dialogue) { return Dialogue && IsValid(Dialogue->FindBoundCharacter(Player)); };
    if (HasPlayer(Cinematics->GetActiveDialogue()))
    {
        return false;
    }
    for (const TWeakObjectPtr<UCinematicDialogue>& Running : Cinematics->ActiveGameplayDialogues)
    {
        if (HasPlayer(Running.Get()))
        {
            return false;
        }
    }
    return true;
}

void UInvestigationComponent::StartInvestigation(bool bInCancellable)
{
    // Both states are tested because InvestigationState stays None during the enter fade.
    // ActiveState leaves Idle at once, so a second call made during that fade is refused.
    if (InvestigationState != EInvestigationState::None || ActiveState != EInvestigationActiveState::Idle)
    {
        return;
    }
    ActiveState = EInvestigationActiveState::Entering;
    bCancellable = bInCancellable;
    if (bFadeOutOnEnter)
    {
        FadeThen(EnterFadeOutTime, EnterFadeInTime, [this] { OnEnterFinished(); });
    }
    else
    {
        OnEnterFinished();
    }
}

// Leaves at the player's wish, so it needs bCancellable and a session that has fully entered.
// Setting Leaving before the fade makes a second cancel during the fade return early.
void UInvestigationComponent::CancelInvestigation()
{
    if (InvestigationState == EInvestigationState::None || !bCancellable || ActiveState != EInvestigationActiveState::Active)
    {
        return;
    }
    ActiveState = EInvestigationActiveState::Leaving;
    Leave(OnInvestigationCancelledNative, OnInvestigationCancelled);
}

// Ends the session because its goal was reached, so unlike cancelling it does not ask for
// bCancellable.
void UInvestigationComponent::CompleteInvestigation()
{
    if (InvestigationState == EInvestigationState::None)
    {
        return;
    }
    Leave(OnInvestigationCompletedNative, OnInvestigationCompleted);
}

// Shared exit path for cancelling and completing, which differ only in the pair of delegates
// passed in. The delegates are announced after OnLeaveFinished, so listeners find the session
// already closed and may start another one.
void UInvestigationComponent::Leave(TMulticastDelegate<void()>& Native, TScriptMulticastDelegate<void()>& Reflected)
{
    // The delegates are captured by reference. That holds across the fade because they are members
    // of this component, and FadeThen's timer does not fire once the component is gone.
    auto Continuation = [this, &Native, &Reflected] {
        OnLeaveFinished();
        Broadcast(Native, Reflected);
    };
    if (bFadeOutOnExit)
    {
        // A fade in time of -1 tells FadeThen to leave the screen black, so whatever follows the
        // session has to bring the picture back.
        FadeThen(ExitFadeOutTime, bFadeInOnExit ? ExitFadeInTime : -1.0f, std::move(Continuation));
    }
    else
    {
        Continuation();
    }
}

// Marks the session active and tells the outside systems. Native and reflected listeners of the
// started event run here, before a derived class has placed its camera; those who need the camera
// should wait for the derived class's own entered event.
void UInvestigationComponent::OnEnterFinished()
{
    ActiveState = EInvestigationActiveState::Active;
    PostAudioEvent(true);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (AI)
    {
        AI->AddCombatAgainstPlayerBlocker(this);
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_QuestInteraction_Started;
        AI->ReportEvent(Event);
    }
    // Started goes to 1 and exit to 0 before the broadcast, so a listener that reads the facts
    // sees the new session.
    SetInvestigationStartedFact(1);
    SetInvestigationExitFact(0);
    Broadcast(OnInvestigationStartedNative, OnInvestigationStarted);
    if (UVantrelPhotomodeSubsystem* Photomode = UVantrelPhotomodeSubsystem::Get(this))
    {
        Photomode->AddPhotomodeBlocker(PhotomodeBlockerName);
    }
}

// Undoes the blockers of OnEnterFinished and writes the facts for a finished session: exit 1,
// started 0 and all interactions finished 0, so the next session does not inherit a finished flag.
void UInvestigationComponent::OnLeaveFinished()
{
    PostAudioEvent(false);
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->RemoveCombatAgainstPlayerBlocker(this);
    }
    if (UVantrelPhotomodeSubsystem* Photomode = UVantrelPhotomodeSubsystem::Get(this))
    {
        Photomode->RemovePhotomodeBlocker(PhotomodeBlockerName);
    }
    SetAllInteractionsFinishedFact(0);
    SetInvestigationExitFact(1);
    SetInvestigationStartedFact(0);
    // Idle comes last and is what lets StartInvestigation accept a new call, together with the
    // None state that the derived class sets.
    ActiveState = EInvestigationActiveState::Idle;
}

// Plays the enter or exit sound through the global audio component. With no engine, subsystem,
// event or global component it stays silent, and the session goes on.
void UInvestigationComponent::PostAudioEvent(bool bEnter) const
{
    auto* External = GEngine ? GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>() : nullptr;
    const UAkAudioEvent* Event = External ? (bEnter ? External->InvestigationEnterEvent : External->InvestigationExitEvent) : nullptr;
    if (!Event)
    {
        return;
    }
    if (UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(this))
    {
        Global->PostAudioEvent(Event);
    }
}

// Fills the current point's charge and, once full, records the point as investigated, announces it
// and returns to Inspecting. The charge is a share from 0 to 1: with a charge time of 2 seconds, a
// frame of 0.1 seconds adds 0.05, so 20 such frames fill it.
void UInvestigationComponent::TickPointCharging(float DeltaTime)
{
    FInvestigationPointData* Point = CurrentPoint;
    if (!Point)
    {
        return;
    }
    const UObjectInvestigationConfig* Config = GetConfig();
    const float ChargeTime = Config ? Config->PointChargeTime : GetDefault<UObjectInvestigationConfig>()->PointChargeTime;
    if (Point->PointChargeAmount < 1.0f)
    {
        Point->PointChargeAmount += DeltaTime / ChargeTime;
    }
    // bCharged makes the completion below run once per charge. OnInteractInput in the derived
    // class clears it when a new charge starts.
    if (Point->PointChargeAmount < 1.0f || Point->bCharged)
    {
        return;
    }
    OnSpotInspected.Broadcast(Point->PointName);
    Point->bCharged = true;
    // Unlike bCharged this is not cleared by a new charge, so repeating a point cannot undo
    // progress towards the finished fact.
    Point->bHasBeenInvestigated = true;
    SetInvestigationStartedFact(0);
    const std::vector<FInvestigationPointData>& Points = GetInvestigationPoints();
    // The current point was marked just above, so the last open point already counts in this
    // check.
    if (std::all_of(Points.begin(), Points.end(), [](const FInvestigationPointData& Each) { return Each.bHasBeenInvestigated; }))
    {
        SetAllInteractionsFinishedFact(1);
    }
    if (Point->SpawnedWidgetComponent && Point->SpawnedWidgetComponent->SpawnedInvestigationWidget)
    {
        Point->SpawnedWidgetComponent->SpawnedInvestigationWidget->OnSpotInspected();
    }
    SetInvestigationState(EInvestigationState::Inspecting);
}

// Stores the new state before calling OnInvestigationStateChanged, so code run from there reads
// the new value. Setting the same state again notifies nobody.
void UInvestigationComponent::SetInvestigationState(EInvestigationState NewState)
{
    if (NewState == InvestigationState)
    {
        return;
    }
    const EInvestigationState OldState = InvestigationState;
    InvestigationState = NewState;
    OnInvestigationStateChanged(OldState, NewState);
}

// Fades to black, runs the continuation while the screen is covered, then fades back in. A
// negative FadeInTime skips the fade in. Without an overlay the continuation runs at once, so
// entering or leaving never hangs on a missing frontend.
void UInvestigationComponent::FadeThen(float FadeOutTime, float FadeInTime, std::function<void()> Continuation)
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(this);
    UFadeOverlay* Overlay = Frontend ? Frontend->FadeOverlay : nullptr;
    if (!Overlay)
    {
        Continuation();
        return;
    }
    const FLinearColor Black = FLinearColor::Black();
    // The screen is already black, so there is nothing to wait for: the fade in starts and the
    // continuation runs in the same call.
    if (Overlay->IsFaded())
    {
        if (FadeInTime >= 0.0f)
        {
            Overlay->StartFade(0.0f, FadeInTime, Black, false);
        }
        Continuation();
        return;
    }
    Overlay->StartFade(1.0f, FadeOutTime, Black, false);
    // The overlay may be destroyed while the timer runs, so it is looked up again when the timer
    // fires. The continuation runs even if the overlay is gone.
    TWeakObjectPtr<UFadeOverlay> WeakOverlay(Overlay);
    GetWorld()->GetTimerManager().SetTimer(
        FadeTimerHandle, FTimerDelegate::CreateWeakLambda(this, [WeakOverlay, FadeInTime, Continuation = std::move(Continuation)] {
            if (UFadeOverlay* Current = WeakOverlay.Get(); Current && FadeInTime >= 0.0f)
            {
                Current->StartFade(0.0f, FadeInTime, FLinearColor::Black(), false);
            }
            Continuation();
        }),
        FadeOutTime, false);
}

void UInvestigationComponent::Broadcast(TMulticastDelegate<void()>& Native, TScriptMulticastDelegate<void()>& Reflected)
{
    Native.Broadcast();
    Reflected.Broadcast();
}

// A point without a marker or a marker without a widget is skipped, so callers can pass any point,
// including null.
void UInvestigationComponent::SetMarkerState(FInvestigationPointData* Point, EInvestigationPointWidgetState State)
{
    if (Point && Point->SpawnedWidgetComponent && Point->SpawnedWidgetComponent->SpawnedInvestigationWidget)
    {
        Point->SpawnedWidgetComponent->SpawnedInvestigationWidget->SetPointState(State);
    }
}

// Creates the input component on first use and reuses it later. It blocks input and has a high
// priority, so components below it on the controller's stack do not receive the keys it handles.
void UInvestigationComponent::SetupInvestigationInput()
{
    APlayerController* Controller = GetFirstPlayerController();
    if (!InputComponent)
    {
        InputComponent = NewObject<UEnhancedInputComponent>(this, UEnhancedInputComponent::StaticClass(), FName("InvestigationInputComponent"));
        InputComponent->RegisterComponent();
        InputComponent->bBlockInput = true;
        InputComponent->Priority = 100;
    }
    if (!Controller)
    {
        return;
    }
    // Popping before pushing keeps a single entry on the stack if setup runs twice.
    Controller->PopInputComponent(InputComponent);
    Controller->PushInputComponent(InputComponent);
    if (Cast<UEnhancedInputComponent>(Controller->InputComponent))
    {
        const UObjectInvestigationConfig* Config = GetConfig();
        if (Config)
        {
            // The handles are stored because the input component outlives the session. Teardown
            // removes these bindings by handle; otherwise each new session would add a second call
            // per key press.
            InputBindingHandles.push_back(
                InputComponent->BindAction(Config->InteractAction, ETriggerEvent::Triggered, this, &UInvestigationComponent::HandleInteractInput).Handle);
            InputBindingHandles.push_back(
                InputComponent->BindAction(Config->CameraMoveAction, ETriggerEvent::Triggered, this, &UInvestigationComponent::HandleCameraMoveInput).Handle);
            InputBindingHandles.push_back(
                InputComponent->BindAction(Config->NavigateAction, ETriggerEvent::Triggered, this, &UInvestigationComponent::HandleNavigateInput).Handle);
        }
    }
    ULocalPlayer* Player = Controller->GetLocalPlayer();
    if (auto* Input = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr)
    {
        const UObjectInvestigationConfig* Config = GetConfig();
        if (Config && Config->InputMappingContext)
        {
            Input->AddMappingContext(Config->InputMappingContext, 1);
        }
    }
}

// Reverses the setup: bindings, then mapping context, then the stack entry. The input component
// itself is kept for the next session.
void UInvestigationComponent::TeardownInvestigationInput()
{
    if (InputComponent)
    {
        for (uint32 Handle : InputBindingHandles)
        {
            InputComponent->RemoveBindingByHandle(Handle);
        }
    }
    InputBindingHandles.clear();
    APlayerController* Controller = GetFirstPlayerController();
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    if (auto* Input = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr)
    {
        const UObjectInvestigationConfig* Config = GetConfig();
        if (Config && Config->InputMappingContext)
        {
            Input->RemoveMappingContext(Config->InputMappingContext);
        }
        Controller->PopInputComponent(InputComponent);
    }
}

namespace
{
UUIManagerSubsystem* FirstUIManager(const UObject* Context)
{
    UWorld* World = Context ? Context->GetWorld() : nullptr;
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    return Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
}
} // namespace

// Hides the gameplay widgets, keeps the markers ticking and asks for the window. The window is
// created asynchronously, so InvestigationWindowWidget may still be unset when this returns.
void UInvestigationComponent::ShowInvestigationWindow()
{
    if (UUIManagerSubsystem* UI = FirstUIManager(this))
    {
        UI->SetShowGameplayWidgets(false);
    }
    for (FInvestigationPointData& Point : GetInvestigationPoints())
    {
        if (Point.SpawnedWidgetComponent)
        {
            Point.SpawnedWidgetComponent->SetTickMode(EWidgetTickMode::Enabled);
            Point.SpawnedWidgetComponent->SetComponentTickEnabled(true);
        }
    }
    const UObjectInvestigationConfig* Config = GetConfig();
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(this);
    if (!Config || !Frontend)
    {
        return;
    }
    Frontend->PushWidgetClassAsync(TAG_UI_Layer_GameMenu, true, Config->InvestigationWindowWidgetClass,
                                   [WeakThis = TWeakObjectPtr<UInvestigationComponent>(this)](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
                                       UInvestigationComponent* This = WeakThis.Get();
                                       if (!This || Stage != EWidgetPushStage::Created || !Widget)
                                       {
                                           return;
                                       }
                                       This->InvestigationWindowWidget = Widget;
                                       // The session may have ended while the window was loading.
                                       // In that case it is closed right away and never connected
                                       // to the component.
                                       if (!This->IsInvestigating())
                                       {
                                           Widget->DeactivateWidget();
                                       }
                                       else if (auto* Window = Cast<IInvestigationWindowInterface>(Widget))
                                       {
                                           Window->SetInvestigationComponent(This);
                                       }
                                   });
}

// Closes the window and gives the markers and gameplay widgets back their normal behaviour. It
// works without a window, as when the session ends before loading has finished.
void UInvestigationComponent::HideInvestigationWindow()
{
    if (InvestigationWindowWidget)
    {
        InvestigationWindowWidget->DeactivateWidget();
    }
    for (FInvestigationPointData& Point : GetInvestigationPoints())
    {
        if (Point.SpawnedWidgetComponent)
        {
            Point.SpawnedWidgetComponent->SetTickMode(EWidgetTickMode::Automatic);
            Point.SpawnedWidgetComponent->SetComponentTickEnabled(true);
        }
    }
    if (UUIManagerSubsystem* UI = FirstUIManager(this))
    {
        UI->SetShowGameplayWidgets(true);
    }
}

void UInvestigationComponent::OnCancellableStateChanged()
{
    OnCancellableChanged.Broadcast();
    if (auto* Window = Cast<IInvestigationWindowInterface>(InvestigationWindowWidget))
    {
        Window->NotifyCancellableStateChanged();
    }
}

// An invalid tag means that no fact is wanted. The tag getters below return one when there are no
// tutorial flow tags, so their callers need no test of their own.
void UInvestigationComponent::SetTutorialFact(const FGameplayTag& Fact, int32 Value)
{
    if (!Fact.IsValid())
    {
        return;
    }
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(this);
    if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
    {
        Facts->FactSetInt(Fact, Value);
    }
}

FGameplayTag UInvestigationComponent::GetInvestigationStartedFactTag() const
{
    const FInvestigationTutorialFlowTags* Tags = GetTutorialFlowTags();
    return Tags ? Tags->InvestigationStartedFact : FGameplayTag();
}

FGameplayTag UInvestigationComponent::GetAllInteractionsFinishedFactTag() const
{
    const FInvestigationTutorialFlowTags* Tags = GetTutorialFlowTags();
    return Tags ? Tags->AllInteractionsFinishedFact : FGameplayTag();
}

FGameplayTag UInvestigationComponent::GetInvestigationExitFactTag() const
{
    const FInvestigationTutorialFlowTags* Tags = GetTutorialFlowTags();
    return Tags ? Tags->InvestigationExitFact : FGameplayTag();
}

// Lets the player leave by cancelling and sets the finished fact without looking at the points, so
// quests can go on even if some were not investigated.
void UInvestigationComponent::AllowLeaving()
{
    bCancellable = true;
    SetAllInteractionsFinishedFact(1);
}
