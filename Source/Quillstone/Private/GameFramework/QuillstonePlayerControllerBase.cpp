/*
 * Turns player input into movement, camera rotation and interaction, and decides when that input
 * is held back. SetupInputComponent binds the actions and creates two extra input components: a
 * blank one that blocks everything beneath it and one that lets only move and look through. Named
 * blockers push the blank one, while screen fades push the other. Suspension, fade and video
 * events reach handlers that are bound in BeginPlay and released in EndPlay. OnPossess caches the
 * character these handlers act on. The main-menu controller only reports its arrival and end to
 * the local player.
 */
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "Camera/OstraCameraSettings.h"
#include "Camera/OstraPlayerCameraManager.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/Player/PlayerInputConfig.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "GameSystem/QSLocalPlayer.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Input/InputSuspension.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "OstraUtils.h"
#include "Subsystems/CombatSubsystem.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/ConsoleManager.h"
#include "Core/Tasks.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/World.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <mutex>

QS_IMPLEMENT_CLASS(AQuillstonePlayerControllerBase, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.template Interface<IGameplayTaskOwnerInterface>();
    C.template Interface<IOstraHorsePlayerControllerInterface>();
    C.template Interface<IInputFlushNotifier>();
    C.template Interface<IPlayerInputBlocker>();
    QS_PROPERTY(C, BaseTurnRate);
    QS_PROPERTY(C, BaseLookUpRate);
})
QS_IMPLEMENT_CLASS(AMainMenuPlayerController, "Quillstone", [](auto& C) { C.Config("Game"); })

namespace
{
// Each source of blocking has its own name, so the end of a fade does not lift a block that a
// video still holds.
const FName GameInputBlocker("GameInput");
const FName ScreenFadeBlocker("ScreenFade");
const FName VideoQueueBlocker("VideoQueue");

// The utility plug-in's debug-break switch: the tick reads it every frame.
const FConsoleVariableHandle PlayerControllerDebugBreak("ov.debugbreak");
IConsoleVariable* DebugBreakVariable() { return PlayerControllerDebugBreak.Get(); }
} // namespace

AQuillstonePlayerControllerBase::AQuillstonePlayerControllerBase() { PlayerCameraManagerClass = AOstraPlayerCameraManager::StaticClass(); }

void AQuillstonePlayerControllerBase::PostInitProperties()
{
    APlayerController::PostInitProperties();
    // Templates need no input config. Real instances load it synchronously, so it is there before
    // SetupInputComponent reads it.
    if (!IsTemplate())
    {
        PlayerInputConfig = GetDefault<UPlayerConfigSettings>()->PlayerInputConfig.LoadSynchronous();
    }
}

// The horse actions reuse the player's own config and are null when there is none.
const UInputAction* AQuillstonePlayerControllerBase::GetHorseMoveAction() const { return PlayerInputConfig ? PlayerInputConfig->MoveInputAction : nullptr; }
const UInputAction* AQuillstonePlayerControllerBase::GetHorseLookAction() const { return PlayerInputConfig ? PlayerInputConfig->LookInputAction : nullptr; }
const UInputAction* AQuillstonePlayerControllerBase::GetHorseDismountAction() const
{
    return PlayerInputConfig ? PlayerInputConfig->InteractInputAction : nullptr;
}

// --- input set-up --------------------------------------------------------------------------------------------

void AQuillstonePlayerControllerBase::SetupInputComponent()
{
    // The base class runs first because the bindings below go onto InputComponent.
    APlayerController::SetupInputComponent();
    // Completed and Canceled are bound as well as Triggered, so the handlers also get the value on
    // release and the axes do not stay at their last reading.
    const ETriggerEvent MoveEvents[] = {ETriggerEvent::Triggered, ETriggerEvent::Completed, ETriggerEvent::Canceled};
    if (auto* Enhanced = Cast<UEnhancedInputComponent>(InputComponent))
    {
        if (const UPlayerInputConfig* Config = PlayerInputConfig)
        {
            // Records each action once. The loop over OtherBoundActions relies on this list to
            // tell what is already bound.
            auto Bound = [this](const UInputAction* Action) {
                if (Action && std::find(BoundInputActions.begin(), BoundInputActions.end(), Action) == BoundInputActions.end())
                {
                    BoundInputActions.push_back(Action);
                }
            };
            for (ETriggerEvent Event : MoveEvents)
            {
                if (Config->MoveInputAction)
                    Enhanced->BindAction(Config->MoveInputAction, Event, this, &AQuillstonePlayerControllerBase::HandleMove);
                if (Config->LookInputAction)
                    Enhanced->BindAction(Config->LookInputAction, Event, this, &AQuillstonePlayerControllerBase::HandleLook);
            }
            Bound(Config->MoveInputAction);
            Bound(Config->LookInputAction);
            if (Config->InteractInputAction)
            {
                // The release too: without it the character keeps the button held and ignores the next press.
                Enhanced->BindAction(Config->InteractInputAction, ETriggerEvent::Triggered, this, &AQuillstonePlayerControllerBase::HandleInteract);
                Enhanced->BindAction(Config->InteractInputAction, ETriggerEvent::Completed, this, &AQuillstonePlayerControllerBase::HandleInteract);
                Bound(Config->InteractInputAction);
            }
            // Bound so that the actions count as handled; their work is done elsewhere.
            for (const UInputAction* Action : {Config->DrinkBloodInputAction, Config->CancelInputAction})
            {
                if (Action)
                {
                    Enhanced->BindAction(Action, ETriggerEvent::Triggered,
                                         TDelegate<void(const FInputActionInstance&)>::CreateWeakLambda(this, [](const FInputActionInstance&) {}));
                    Bound(Action);
                }
            }
            for (const UInputAction* Action : Config->OtherBoundActions)
            {
                // An action bound above with a real handler must not get a second, empty binding
                // here, and a repeated entry in the config is bound once.
                if (Action && std::find(BoundInputActions.begin(), BoundInputActions.end(), Action) == BoundInputActions.end())
                {
                    Enhanced->BindAction(Action, ETriggerEvent::Triggered);
                    Enhanced->BindAction(Action, ETriggerEvent::Completed);
                    Bound(Action);
                }
            }
        }
        // Development keys.
        auto Kill = [this](uint8 Mode) { return TDelegate<void()>::CreateWeakLambda(this, [this, Mode] { DebugKill(Mode); }); };
        // One key with three sets of modifiers selects modes 0, 1 and 2 of DebugKill.
        Enhanced->BindKey(FInputChord(EKeys::K, false, true), EInputEvent::IE_Released, Kill(0));
        Enhanced->BindKey(FInputChord(EKeys::K), EInputEvent::IE_Released, Kill(1));
        Enhanced->BindKey(FInputChord(EKeys::K, true), EInputEvent::IE_Released, Kill(2));
        Enhanced->BindKey(FInputChord(EKeys::C, false, true), EInputEvent::IE_Pressed, this, &AQuillstonePlayerControllerBase::CopyLocation);
        Enhanced->BindKey(FInputChord(EKeys::MiddleMouseButton), EInputEvent::IE_Released, this, &AQuillstonePlayerControllerBase::ToggleDebugBreak);
    }
    // Made only once, so running the set-up again does not create a second component or double its
    // bindings.
    if (!OnlyMovementInputComponent)
    {
        OnlyMovementInputComponent = NewObject<UEnhancedInputComponent>(this, UEnhancedInputComponent::StaticClass(), FName("OnlyMovementInputComponent"));
        AddOwnedComponent(OnlyMovementInputComponent);
        OnlyMovementInputComponent->RegisterComponent();
        // Blocking stops input from reaching the components below it in the stack. With only move
        // and look bound here, other actions get no response while it is on top.
        OnlyMovementInputComponent->bBlockInput = true;
        const UInputAction* Move = PlayerInputConfig ? PlayerInputConfig->MoveInputAction : nullptr;
        const UInputAction* Look = PlayerInputConfig ? PlayerInputConfig->LookInputAction : nullptr;
        for (ETriggerEvent Event : MoveEvents)
        {
            if (Move)
                OnlyMovementInputComponent->BindAction(Move, Event, this, &AQuillstonePlayerControllerBase::HandleMove);
            if (Look)
                OnlyMovementInputComponent->BindAction(Look, Event, this, &AQuillstonePlayerControllerBase::HandleLook);
        }
    }
    if (!BlankInputComponent)
    {
        BlankInputComponent = NewObject<UEnhancedInputComponent>(this, UEnhancedInputComponent::StaticClass(), FName("BlankInputComponent"));
        AddOwnedComponent(BlankInputComponent);
        BlankInputComponent->RegisterComponent();
        // It has no bindings of its own, so while it is on top of the stack no action is handled
        // at all.
        BlankInputComponent->bBlockInput = true;
    }
}

// --- input handlers ------------------------------------------------------------------------------------------

float AQuillstonePlayerControllerBase::GetSlowMotionDilation(bool& bOutIgnoreCamera, bool& bOutPlayerCompensated) const
{
    UWorld* World = GetWorld();
    auto* SlowMotion = World ? World->GetSubsystem<USlowMotionSubsystem>() : nullptr;
    // Without the slow motion subsystem the camera counts as uncompensated and the dilation is 1,
    // so callers leave their values unchanged.
    bOutIgnoreCamera = !SlowMotion || SlowMotion->GetIgnoreCameraTickCompensation();
    bOutPlayerCompensated = SlowMotion && SlowMotion->GetIsPlayerCustomDilationActive();
    return SlowMotion ? SlowMotion->GetGlobalTimeDilation() : 1.0f;
}

void AQuillstonePlayerControllerBase::HandleMove(const FInputActionValue& Value)
{
    // Input that arrives during a suspension is dropped, so it cannot undo the reset made by
    // HandleInputSuspensionChanged.
    if (bMovementInputSuspended)
    {
        return;
    }
    AQuillstonePlayerCharacter* Character = PossessedCharacter.Get();
    if (!Character)
    {
        return;
    }
    FVector2D Axes = Value.ConvertTo(EInputActionValueType::Axis2D).Get<FVector2D>();
    const UAbilitySystemComponent* Abilities = Character->GetAbilitySystemComponent();
    if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Player_Input_Walk))
    {
        // Walking halves both axes: a full push of 1.0 becomes 0.5. The combat component below
        // receives the halved values too.
        Axes = Axes * 0.5;
    }
    // Y is forward and X is to the right; the combat calls below keep the same mapping.
    Character->MoveForward(float(Axes.Y));
    Character->MoveRight(float(Axes.X));
    if (UPlayerCombatComponent* Combat = Character->CombatComponent)
    {
        Combat->OnForwardMovementAction(float(Axes.Y));
        Combat->OnRightMovementAction(float(Axes.X));
    }
}

void AQuillstonePlayerControllerBase::HandleLook(const FInputActionValue& Value)
{
    if (bMovementInputSuspended)
    {
        return;
    }
    UWorld* World = GetWorld();
    bool bIgnoreCamera = false;
    bool bPlayerCompensated = false;
    const float SlowMotionDilation = GetSlowMotionDilation(bIgnoreCamera, bPlayerCompensated);
    const float Dilation = bPlayerCompensated ? SlowMotionDilation : 1.0f;
    const float FrameSeconds = World ? World->GetDeltaSeconds() : 0.0f;
    // Scales the turn rates to this frame. World frame time shrinks with slow motion, and dividing
    // by the dilation undoes that: a 0.01 s frame at dilation 0.5 gives 0.02. A dilation of zero
    // gives no turn instead of a division by zero.
    const float K = Dilation == 0.0f ? 0.0f : FrameSeconds / Dilation;
    const FVector2D Axes = Value.ConvertTo(EInputActionValueType::Axis2D).Get<FVector2D>();
    // The compensation is in K already: the plain rotation input, not the camera-compensated one.
    APlayerController::AddYawInput(BaseTurnRate * float(Axes.X) * K);
    // The base version is called directly because this class's own AddPitchInput could divide by
    // the dilation a second time.
    APlayerController::AddPitchInput(BaseLookUpRate * float(Axes.Y) * K);
}

void AQuillstonePlayerControllerBase::HandleInteract(const FInputActionValue& Value)
{
    if (AQuillstonePlayerCharacter* Character = PossessedCharacter.Get())
    {
        // A magnitude of 0.25 or more counts as pressed. The release event carries a value below
        // that and reaches the character as false.
        Character->InputInteraction(Value.GetMagnitude() >= 0.25);
    }
}

void AQuillstonePlayerControllerBase::AddYawInput(float Value)
{
    bool bIgnoreCamera = false;
    bool bPlayerCompensated = false;
    const float Dilation = GetSlowMotionDilation(bIgnoreCamera, bPlayerCompensated);
    // Callers other than HandleLook come through here, and their value is divided by the dilation
    // unless the camera is to ignore it. For example, 2 at a dilation of 0.5 becomes 4.
    if (!bIgnoreCamera)
    {
        Value = Dilation == 0.0f ? 0.0f : Value / Dilation;
    }
    APlayerController::AddYawInput(Value);
}

void AQuillstonePlayerControllerBase::AddPitchInput(float Value)
{
    bool bIgnoreCamera = false;
    bool bPlayerCompensated = false;
    const float Dilation = GetSlowMotionDilation(bIgnoreCamera, bPlayerCompensated);
    // Same rule as for yaw, so that both axes turn at matching speed in slow motion.
    if (!bIgnoreCamera)
    {
        Value = Dilation == 0.0f ? 0.0f : Value / Dilation;
    }
    APlayerController::AddPitchInput(Value);
}

// --- blockers and the input stack ----------------------------------------------------------------------------

void AQuillstonePlayerControllerBase::AddPawnInputBlocker(FName Blocker)
{
    // Only the first blocker pushes the blank component; later ones just add their name to the
    // list.
    const bool bWasEmpty = PawnInputBlockers.empty();
    PawnInputBlockers.push_back(Blocker);
    if (bWasEmpty)
    {
        // Held keys are released before the blank component goes on top, since their later release
        // would no longer reach the bindings below.
        FlushPressedKeys();
        PushInputComponent(BlankInputComponent);
    }
}

void AQuillstonePlayerControllerBase::RemovePawnInputBlocker(FName Blocker)
{
    const bool bHadAny = !PawnInputBlockers.empty();
    // Removes every entry with this name, so one call undoes several adds of the same blocker.
    // With a second name still in the list, input stays blocked.
    std::erase(PawnInputBlockers, Blocker);
    // Pops only on the change from blocked to free, so removing a name that was never added leaves
    // the stack alone.
    if (bHadAny && PawnInputBlockers.empty())
    {
        PopInputComponent(BlankInputComponent);
    }
}

void AQuillstonePlayerControllerBase::SetGameInputBlockerActive(EGameInputBlocker Blocker, bool bActive)
{
    // Each game blocker is a bit in one number. With bits 1 and 2 set the value is 3; clearing 1
    // leaves 2, so input stays blocked until the other is cleared too.
    GameInputBlockers = bActive ? (GameInputBlockers | int32(Blocker)) : (GameInputBlockers & ~int32(Blocker));
    if (GameInputBlockers != 0)
    {
        // May add the name again while it is already listed, which does no harm because the
        // removal erases all copies.
        AddPawnInputBlocker(GameInputBlocker);
    }
    else
    {
        RemovePawnInputBlocker(GameInputBlocker);
    }
    SetShowMouseCursor(GameInputBlockers != 0);
}

void AQuillstonePlayerControllerBase::PushInputComponent(UInputComponent* Component)
{
    APlayerController::PushInputComponent(Component);
    // A newly pushed component would land above the blank one and receive input despite the block,
    // so the blank one is taken out and put back on top. Pushing the blank component itself is
    // exempt.
    if (BlankInputComponent && Component != BlankInputComponent && IsInputComponentInStack(BlankInputComponent))
    {
        APlayerController::PopInputComponent(BlankInputComponent);
        // Calls the base version, as this class's own override would run the same check again.
        APlayerController::PushInputComponent(BlankInputComponent);
    }
}

void AQuillstonePlayerControllerBase::BuildInputStack(std::vector<UInputComponent*>& InputStack)
{
    APlayerController::BuildInputStack(InputStack);
    // The base class may place other components above the blank one when it builds the list. The
    // last entry is the top, so moving the blank one to the end keeps the block complete.
    auto It = std::find(InputStack.begin(), InputStack.end(), BlankInputComponent);
    if (BlankInputComponent && It != InputStack.end())
    {
        InputStack.erase(It);
        InputStack.push_back(BlankInputComponent);
    }
}

void AQuillstonePlayerControllerBase::FlushPressedKeys()
{
    // Listeners are told before and after the flush, so they can save state that the released keys
    // would change and restore it afterwards.
    OnPreInputFlush.Broadcast();
    APlayerController::FlushPressedKeys();
    OnPostInputFlush.Broadcast();
}

void AQuillstonePlayerControllerBase::UnregisterPreInputFlushCallback(FDelegateHandle Handle)
{
    // A handle that was never bound or already reset is ignored, so callers need not check first.
    if (Handle.IsValid())
    {
        OnPreInputFlush.Remove(Handle);
    }
}

void AQuillstonePlayerControllerBase::UnregisterPostInputFlushCallback(FDelegateHandle Handle)
{
    if (Handle.IsValid())
    {
        OnPostInputFlush.Remove(Handle);
    }
}

void AQuillstonePlayerControllerBase::HandleActiveInputModeChanged(ECommonInputMode Mode)
{
    // Keys held on entering a menu are released, or the character could go on acting on them while
    // the menu takes the input.
    if (Mode == ECommonInputMode::Menu)
    {
        FlushPressedKeys();
    }
}

// --- rotation and the view -----------------------------------------------------------------------------------

void AQuillstonePlayerControllerBase::SetControlRotation(const FRotator& NewRotation)
{
    APlayerController::SetControlRotation(NewRotation);
    if (PlayerCameraManager)
    {
        // A rotation still waiting in the camera manager would otherwise be applied on top of the
        // one just set.
        PlayerCameraManager->ClearPendingControlRotation();
    }
}

// Works in stages, each of which may end the search. It starts from the control rotation, converts
// it for custom gravity, replaces the yaw with the combat heading, and finally turns to the lock
// target if there is one that should be faced.
FRotator AQuillstonePlayerControllerBase::GetDesiredRotation() const
{
    const FRotator Control = GetControlRotation();
    AQuillstonePlayerCharacter* Character = PossessedCharacter.Get();
    const UOstraCharacterMovement* Movement = Character ? Character->GetOstraCharacterMovement() : nullptr;
    FRotator Result = Control;
    if (Movement && Movement->HasCustomGravity())
    {
        if (GetDefault<UOstraCameraSettings>()->bUseActorUpForTPP)
        {
            // Rotates the view from world space into the frame of the character's gravity in one
            // step; the other branch builds heading and tilt separately.
            Result = (Movement->GetWorldToGravityTransform() * Control.Quaternion()).Rotator();
        }
        else
        {
            const FVector Gravity = Movement->GetGravityDirection();
            const FVector Forward = Control.Vector();
            const FVector Up = Gravity * -1.0;
            // Taking away the part along Up leaves the heading in the plane at right angles to
            // gravity.
            FVector Planar = Forward - Up * Forward.Dot(Up);
            const double LengthSq = Planar.SizeSquared();
            // Looking straight along gravity leaves almost no heading, and a zero vector is used
            // instead of dividing by a length near zero. A squared length of exactly 1 needs no
            // scaling.
            Planar = LengthSq < 1e-8 ? FVector() : (LengthSq == 1.0 ? Planar : Planar * (1.0 / std::sqrt(LengthSq)));
            const FQuat Heading = FQuat::FromXZ(Planar, Up);
            // The tilt towards gravity: 0 when looking across it and a quarter turn when looking
            // straight along it. The clamp is needed because rounding can push the dot product
            // just past 1, where asin gives no number.
            const float Angle = float(std::asin(FMath::Clamp(Forward.Dot(Gravity), -1.0, 1.0)));
            const FVector HeadingRight = Heading.RotateVector(FVector::RightVector());
            // The heading is applied first and the tilt second, around the right axis of that
            // heading.
            Result = (FQuat::FromAxisAngle(HeadingRight, double(Angle)) * Heading).Rotator();
        }
    }
    // Combat has no say without a character or a combat component, or in anti-gravity mode, so the
    // rotation found so far is used.
    if (!Character || (Character->AntiGravComponent && Character->AntiGravComponent->GetAntiGravModeEnabled()) || !Character->CombatComponent)
    {
        return Result;
    }
    const UPlayerCombatComponent* Combat = Character->CombatComponent;
    // Only the yaw is replaced; pitch and roll stay as worked out above.
    Result.Yaw = Combat->GetCombatForwardDirection().Rotation().Yaw + Combat->GetAdditiveCharacterRotation().Yaw;
    const UCombatComponentBase* LockTarget = Combat->GetLockTarget().Get();
    // During these two attack states the character still turns to its target even if the camera
    // has been detached from it.
    const bool bTargetEngaged = Combat->CurrentState == ECombatState::Startup || Combat->CurrentState == ECombatState::Active;
    // The combat heading stands when physics may rotate the character during root motion, when
    // nothing is locked, or when the camera is detached and no attack is under way.
    if ((Movement && Movement->bAllowPhysicsRotationDuringAnimRootMotion) || !LockTarget || (Combat->IsCameraDetachedFromTarget() && !bTargetEngaged))
    {
        return Result;
    }
    AActor* Target = LockTarget->GetOwner();
    if (const UOstraAIStub* Stub = UOstraAIBlueprintFunctionLibrary::GetAIStub(Cast<APawn>(Target)); Stub && Stub->HasAIDefinition())
    {
        if (Stub->HasTag(TAG_OstraAI_CharacterState_DisablePlayerRotationTowardsCharacter))
        {
            // Returning the present rotation makes the character hold its facing towards such a
            // target.
            return Character->GetActorRotation();
        }
        // The stub's pawn takes the place of the owner found above. It may be null, which the test
        // below catches.
        Target = Stub->GetPawn();
    }
    if (!Target)
    {
        return Result;
    }
    // Measured from the character's view point and not its origin, so the pitch fits the height it
    // looks from. Roll is forced to zero in the result.
    const FVector ToTarget = Target->GetActorLocation() - Character->GetPawnViewLocation();
    const FRotator Towards = ToTarget.Rotation();
    return FRotator(Towards.Pitch, Towards.Yaw, 0.0);
}

void AQuillstonePlayerControllerBase::UpdateHiddenActors(const FVector& ViewLocation)
{
    // Held for the whole call, because the list is both cleared and walked here. Other users of
    // the list must take the same lock.
    std::scoped_lock Lock(CameraHiddenActorsLock);
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const auto* Cinematics = World->GetSubsystem<UCinematicSubsystem>();
    const auto* Combat = World->GetSubsystem<UCombatSubsystem>();
    if ((Cinematics && Cinematics->ActiveDialogue.IsValid()) || (Combat && Combat->GetIsInCombat()))
    {
        // Dialogue and combat drop the whole list, so the loop below then has nothing to keep
        // alive.
        CameraHiddenActors.clear();
    }
    // Hidden actors still count as rendered, so that they keep animating.
    const float Now = float(World->GetTimeSeconds());
    for (const TWeakObjectPtr<AActor>& Hidden : CameraHiddenActors)
    {
        // The list holds weak references, so actors destroyed in the meantime are passed over.
        if (AActor* Actor = Hidden.Get())
        {
            for (UActorComponent* Component : Actor->GetComponents())
            {
                if (auto* Mesh = Cast<USkeletalMeshComponent>(Component); Mesh && Mesh->IsRegistered())
                {
                    Mesh->SetLastRenderTime(Now);
                }
            }
        }
    }
}

// --- lifecycle -----------------------------------------------------------------------------------------------

void AQuillstonePlayerControllerBase::OnPossess(APawn* InPawn)
{
    APlayerController::OnPossess(InPawn);
    // Null for a pawn of another class. The input handlers test for that and then do nothing.
    PossessedCharacter = Cast<AQuillstonePlayerCharacter>(InPawn);
    UGameplayTasksComponent* Tasks = InPawn ? InPawn->FindComponentByClass<UGameplayTasksComponent>() : nullptr;
    // A pawn without a tasks component is given one on the spot, so that gameplay tasks owned by
    // this controller have somewhere to run.
    if (InPawn && !Tasks)
    {
        Tasks = NewObject<UGameplayTasksComponent>(InPawn, UGameplayTasksComponent::StaticClass(), FName("GameplayTasksComponent"));
        InPawn->AddOwnedComponent(Tasks);
        Tasks->RegisterComponent();
    }
    CachedGameplayTasksComponent = Tasks;
}

void AQuillstonePlayerControllerBase::OnUnPossess()
{
    APlayerController::OnUnPossess();
    // Cleared so that late input or fade events cannot act on a character this controller no
    // longer owns.
    PossessedCharacter.Reset();
    CachedGameplayTasksComponent.Reset();
}

AActor* AQuillstonePlayerControllerBase::GetGameplayTaskAvatar(const UGameplayTask* Task) const { return GetPawn(); }

void AQuillstonePlayerControllerBase::ReceivedPlayer()
{
    APlayerController::ReceivedPlayer();
    auto* Player = Cast<UQSLocalPlayer>(GetLocalPlayer());
    if (!Player)
    {
        return;
    }
    // Tells the local player which controller it now has, before the action router is hooked up.
    Player->OnPlayerControllerReceived.Broadcast(Player, this);
    if (auto* Router = Player->GetSubsystem<UCommonUIActionRouterBase>())
    {
        // Switching to menu mode then flushes the held keys through HandleActiveInputModeChanged.
        Router->OnActiveInputModeChanged.AddUObject(this, &AQuillstonePlayerControllerBase::HandleActiveInputModeChanged);
    }
}

// --- input mappings ---

void AQuillstonePlayerControllerBase::ReapplyInputMappings()
{
    ULocalPlayer* Player = GetLocalPlayer();
    auto* Input = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
    if (!Input)
    {
        return;
    }
    // Clearing first means that calling this repeatedly gives the same set of mappings. It also
    // comes before the config test, so a controller without a config ends up with no mappings.
    Input->ClearAllMappings();
    if (!PlayerInputConfig)
    {
        return;
    }
    for (const FInputMappingContextDescriptor& Descriptor : PlayerInputConfig->BaseMappingContexts)
    {
        if (Descriptor.MappingContext)
        {
            Input->AddMappingContext(Descriptor.MappingContext, Descriptor.Priority);
        }
    }
}

void AQuillstonePlayerControllerBase::BeginPlay()
{
    APlayerController::BeginPlay();
    // Subscribed before the frontend is looked up, so suspension works even where there is no
    // frontend and the rest of this method is skipped.
    InputSuspensionHandle = FInputSuspension::OnSuspensionChanged().AddUObject(this, &AQuillstonePlayerControllerBase::HandleInputSuspensionChanged);
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(this);
    if (!Frontend)
    {
        return;
    }
    if (UFadeOverlay* Fade = Frontend->FadeOverlay)
    {
        Fade->OnFadeStateChangedNative.AddUObject(this, &AQuillstonePlayerControllerBase::HandleFadeStateChanged);
    }
    VideoQueueStartedHandle = Frontend->VideoQueueStartedEvent.AddUObject(this, &AQuillstonePlayerControllerBase::HandleVideoQueueStarted);
    VideoQueueFinishedHandle = Frontend->VideoQueueFinishedEvent.AddUObject(this, &AQuillstonePlayerControllerBase::HandleVideoQueueFinished);
}

void AQuillstonePlayerControllerBase::EndPlay(EEndPlayReason Reason)
{
    // The frontend may be gone by now, so its events are released only if it is found. The handles
    // are reset in either case.
    if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(this))
    {
        if (UFadeOverlay* Fade = Frontend->FadeOverlay)
        {
            Fade->OnFadeStateChangedNative.RemoveAll(this);
        }
        Frontend->VideoQueueStartedEvent.Remove(VideoQueueStartedHandle);
        Frontend->VideoQueueFinishedEvent.Remove(VideoQueueFinishedHandle);
    }
    VideoQueueStartedHandle.Reset();
    VideoQueueFinishedHandle.Reset();
    if (auto* Player = Cast<UQSLocalPlayer>(GetLocalPlayer()); Player && IsHidden())
    {
        Player->OnPlayerControllerEndPlay.Broadcast(Player, this);
    }
    // The suspension event belongs to no object that ends with this controller, so the
    // subscription has to be removed here.
    FInputSuspension::OnSuspensionChanged().Remove(InputSuspensionHandle);
    InputSuspensionHandle.Reset();
    APlayerController::EndPlay(Reason);
}

void AQuillstonePlayerControllerBase::Tick(float DeltaSeconds)
{
    APlayerController::Tick(DeltaSeconds);
    // The console variable is read and written on the game thread only, here and in
    // ToggleDebugBreak.
    if (!FGameThreadQueue::IsInGameThread())
    {
        return;
    }
    IConsoleVariable* DebugBreak = DebugBreakVariable();
    // Once a break has been taken, the switch turns itself off, so each toggle gives one break.
    // The taken mark is consumed only while the switch is on, because it is tested last.
    if (DebugBreak && DebugBreak->GetBool() && OstraUtils::ConsumeDebugBreakTaken())
    {
        DebugBreak->Set("0");
    }
}

// --- suspension, fades and videos ----------------------------------------------------------------------------

void AQuillstonePlayerControllerBase::HandleInputSuspensionChanged(bool bSuspended)
{
    // Runs on suspending and on resuming alike. The flush comes before the flag changes, so move
    // events it raises on suspending are not yet turned away by HandleMove.
    FlushPressedKeys();
    bMovementInputSuspended = bSuspended;
    if (AQuillstonePlayerCharacter* Character = PossessedCharacter.Get())
    {
        // Movement already gathered has to be cleared by hand, because HandleMove drops the events
        // that would bring the axes back to zero. The combat component keeps its own copy and is
        // reset as well.
        Character->ResetMovementAxes();
        Character->ConsumeMovementInputVector();
        if (UPlayerCombatComponent* Combat = Character->CombatComponent)
        {
            Combat->OnForwardMovementAction(0.0f);
            Combat->OnRightMovementAction(0.0f);
        }
    }
    // Drops the look input collected so far, so the view does not jump by a leftover amount.
    RotationInput.Yaw = 0.0;
    RotationInput.Pitch = 0.0;
}

void AQuillstonePlayerControllerBase::PushOnlyMovement()
{
    if (OnlyMovementInputComponent)
    {
        // Goes through this class's override, which keeps the blank component on top if a blocker
        // is active.
        PushInputComponent(OnlyMovementInputComponent);
    }
}

void AQuillstonePlayerControllerBase::PopOnlyMovement()
{
    // Callers pop without knowing whether the component was pushed, as the fade states can arrive
    // in different orders.
    if (OnlyMovementInputComponent)
    {
        PopInputComponent(OnlyMovementInputComponent);
    }
}

void AQuillstonePlayerControllerBase::HandleFadeStateChanged(EFadeState Previous, EFadeState Next)
{
    // Stored before the early return below, so HandleVideoQueueFinished can catch up with fades
    // that happened during a video.
    LastFadeState = Next;
    // Input is blocked completely only while the screen is fully faded out; the first step of
    // fading back in lifts this blocker.
    if (Next == EFadeState::FadedOut)
    {
        AddPawnInputBlocker(ScreenFadeBlocker);
    }
    else
    {
        RemovePawnInputBlocker(ScreenFadeBlocker);
    }
    // During a video the video blocker governs input, so the state is only remembered.
    if (bVideoQueuePlaying)
    {
        return;
    }
    // The flag tells the two directions of a fade apart. From FadedIn to IsFading it is false, as
    // the screen is going dark; from FadedOut to IsFading it is true, as the picture is coming
    // back.
    ApplyFadeState(Next, Previous != EFadeState::FadedIn);
}

void AQuillstonePlayerControllerBase::ApplyFadeState(EFadeState State, bool bFlag)
{
    AQuillstonePlayerCharacter* Character = PossessedCharacter.Get();
    switch (State)
    {
    case EFadeState::FadedIn:
        PopOnlyMovement();
        if (Character)
        {
            // Both limits are lifted, since either direction of fading may have set one of them.
            Character->SetInputLimitedToMovement(false);
            Character->SetOnlyMovementInput(false);
        }
        break;
    case EFadeState::FadedOut:
        // The screen fade blocker already holds back all input here, so the movement-only
        // component is not needed.
        PopOnlyMovement();
        break;
    case EFadeState::IsFading:
        if (bFlag)
        {
            // While the picture returns, the character itself limits its input to movement, and
            // the separate component comes off the stack.
            PopOnlyMovement();
            if (Character)
            {
                Character->SetInputLimitedToMovement(true);
            }
        }
        else
        {
            // While the screen goes dark the player can still move and look, but other actions are
            // cut off by the component pushed here.
            PushOnlyMovement();
            if (Character)
            {
                Character->SetOnlyMovementInput(true);
                UAbilitySystemComponent* Abilities = Character->GetAbilitySystemComponent();
                if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Player_Input_Focus))
                {
                    // Setting the count to zero ends the focus at once, however many times the tag
                    // was added. Its release event might not arrive now that other actions are
                    // blocked.
                    Abilities->SetLooseGameplayTagCount(TAG_Player_Input_Focus, 0);
                }
            }
        }
        break;
    }
}

void AQuillstonePlayerControllerBase::HandleVideoQueueStarted()
{
    bVideoQueuePlaying = true;
    // Anything a running fade had pushed is removed, as the blocker below stops all input for the
    // length of the video.
    PopOnlyMovement();
    AddPawnInputBlocker(VideoQueueBlocker);
}

void AQuillstonePlayerControllerBase::HandleVideoQueueFinished()
{
    bVideoQueuePlaying = false;
    RemovePawnInputBlocker(VideoQueueBlocker);
    AQuillstonePlayerCharacter* Character = PossessedCharacter.Get();
    // Fades during the video were only recorded, so the last state is applied now.
    switch (LastFadeState)
    {
    case EFadeState::FadedIn:
        PopOnlyMovement();
        if (Character)
        {
            Character->SetOnlyMovementInput(false);
        }
        break;
    case EFadeState::IsFading:
        // The direction of the fade was not recorded, so it is treated as one going dark, which
        // leaves the player with movement and look until the next fade event.
        ApplyFadeState(EFadeState::IsFading, false);
        break;
    case EFadeState::FadedOut:
        // The screen fade blocker was set by HandleFadeStateChanged even during the video, so
        // input remains blocked without further work.
        break;
    }
}

// --- development keys ----------------------------------------------------------------------------------------

void AQuillstonePlayerControllerBase::DebugKill(uint8 Mode)
{
    UWorld* World = GetWorld();
    // Acts on the pawn of the world's first player controller, which need not be this one.
    APlayerController* First = World ? World->GetFirstPlayerController() : nullptr;
    if (auto* Character = First ? Cast<AQuillstonePlayerCharacter>(First->GetPawn()) : nullptr)
    {
        Character->DebugKillNearbyEnemies(Mode);
    }
}

// The work is done by a console command, so the key and the typed command behave alike.
void AQuillstonePlayerControllerBase::CopyLocation() { FConsoleManager::Get().ProcessLine("c.CopyLocation"); }

void AQuillstonePlayerControllerBase::ToggleDebugBreak()
{
    if (!FGameThreadQueue::IsInGameThread())
    {
        return;
    }
    if (IConsoleVariable* DebugBreak = DebugBreakVariable())
    {
        // Tick reads this value each frame and sets it back to 0 after a break has been taken.
        DebugBreak->Set(DebugBreak->GetBool() ? "0" : "1");
    }
}

// --- main-menu controller ------------------------------------------------------------------------------------

void AMainMenuPlayerController::ReceivedPlayer()
{
    APlayerController::ReceivedPlayer();
    if (auto* Player = Cast<UQSLocalPlayer>(GetLocalPlayer()))
    {
        // The menu controller sends the same event as the gameplay controller, so listeners on the
        // local player can follow either. There is no action router to hook up here.
        Player->OnPlayerControllerReceived.Broadcast(Player, this);
    }
}

void AMainMenuPlayerController::EndPlay(EEndPlayReason Reason)
{
    // Sent before the base class ends play, while this controller can still be asked for its local
    // player.
    if (auto* Player = Cast<UQSLocalPlayer>(GetLocalPlayer()))
    {
        Player->OnPlayerControllerEndPlay.Broadcast(Player, this);
    }
    APlayerController::EndPlay(Reason);
}
