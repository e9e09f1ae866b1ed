/*
 * Takes a character onto a ladder, moves it along and sets it down again, as a state machine kept
 * in LadderState. CheckLadderEnter accepts an offered ladder and starts the tick; TickCheckEnter
 * waits for suitable input and calls EnterLadder, whose montage timer leads to OnEnterEnd.
 * TickClimbing then places the actor itself until it calls LeaveLadder, whose timers run
 * OnExitBlend and OnExitEnd. A shadowstep or the end of play can cut this short. These ways out of
 * a climb meet in Finish, which undoes what entering set up.
 */
#include "Traversal/Ladders/CharacterLadderUserComponent.h"
#include "Traversal/TraversalEntry.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/MotionWarpingComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/OstraCameraMode.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/CombatComponentBase.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Object/ClassRegistration.h"
#include "Traversal/Ladders/ClimbSupport.h"
#include "Traversal/Ladders/LadderComponentBase.h"
#include "VantrelAbilityTags.h"
#include "VantrelCombatTags.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UCharacterLadderUserComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ClimbSpeed);
    QS_PROPERTY(C, ForwardExitDistance);
    QS_PROPERTY(C, BackwardExitDistance);
    QS_PROPERTY(C, BodyXOffset);
    QS_PROPERTY(C, EndPointUpZOffset);
    QS_PROPERTY(C, EndPointDownZOffset);
    QS_PROPERTY(C, AttachmentPointUpXOffset);
    QS_PROPERTY(C, LadderAnimLayer);
    QS_PROPERTY(C, ExitUpMontage);
    QS_PROPERTY(C, ExitDownMontage_RFU);
    QS_PROPERTY(C, ExitDownMontage_LFU);
    QS_PROPERTY(C, ExitDownMontage_Slide);
    QS_PROPERTY(C, EnterUpMontage);
    QS_PROPERTY(C, EnterDownMontage);
    QS_PROPERTY(C, DropDownMontage);
    QS_PROPERTY(C, InputAngleTolerance);
    QS_PROPERTY(C, FallHeight);
    QS_PROPERTY(C, SlideMultiplier);
    QS_PROPERTY(C, JumpOffset);
    QS_PROPERTY(C, LadderCamera);
})

namespace
{
// The channels the ladder's climber overlaps instead of blocking (world static and the traversal trace channel).
constexpr ECollisionChannel LadderChannels[] = {ECollisionChannel::ECC_GameTraceChannel6, ECollisionChannel::ECC_WorldStatic};

} // namespace

UCharacterLadderUserComponent::UCharacterLadderUserComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // The tick runs only while a ladder is offered or in use: CheckLadderEnter turns it on,
    // LeaveLadderTrigger and Finish turn it off.
    PrimaryComponentTick.bStartWithTickEnabled = false;
}

void UCharacterLadderUserComponent::BeginPlay()
{
    Super::BeginPlay();
    auto* Owner = Cast<AQuillstoneCharacterBase>(GetOwner());
    OwnerCharacter = Owner;
    CharacterMovement = Owner ? Owner->GetOstraCharacterMovement() : nullptr;
    MotionWarping = Owner ? Owner->MotionWarpingComponent : nullptr;
    // The controller is read once, here, so the ladder actions are bound only if a player
    // controller already possesses the character when play begins.
    auto* Controller = Owner ? Cast<APlayerController>(Owner->GetController()) : nullptr;
    if (auto* Input = Controller ? Controller->FindComponentByClass<UEnhancedInputComponent>() : nullptr)
    {
        if (LadderDropAction)
        {
            // Dropping off a ladder is not built: the action is bound so that it is consumed while climbing.
            Input->BindAction(LadderDropAction, ETriggerEvent::Triggered);
        }
        if (LadderSlideAction)
        {
            // Both ends of the press are bound to the same handler. Event is captured by value so
            // that OnSlideInput can tell the start of a slide from its release.
            for (ETriggerEvent Event : {ETriggerEvent::Triggered, ETriggerEvent::Completed})
            {
                Input->BindAction(LadderSlideAction, Event,
                                  TDelegate<void(const FInputActionInstance&)>::CreateWeakLambda(this, [this, Event](const FInputActionInstance&) {
                                      OnSlideInput(Event);
                                  }));
            }
        }
    }
}

void UCharacterLadderUserComponent::EndPlay(EEndPlayReason Reason)
{
    if (LadderState != ELadderMovementState::None)
    {
        // Finish removes neither the camera mode nor the mapping context, so both must be taken
        // away here before it runs.
        PopLadderCamera();
        SetLadderInput(false);
        Finish(false);
    }
    Super::EndPlay(Reason);
}

bool UCharacterLadderUserComponent::IsPlayerOwner() const { return Cast<AQuillstonePlayerCharacter>(GetOwner()) != nullptr; }

UAnimInstance* UCharacterLadderUserComponent::GetOwnerAnim() const
{
    return OwnerCharacter.IsValid() ? OwnerCharacter->GetCharacterAnimInstance() : nullptr;
}

float UCharacterLadderUserComponent::PlayOwnerMontage(UAnimMontage* Montage) const
{
    UAnimInstance* Anim = GetOwnerAnim();
    // Returns the montage's length, or zero when there is no montage or no animation instance.
    // Callers take zero as the sign to go straight to the next stage instead of waiting on a
    // timer.
    return Montage && Anim ? Anim->Montage_Play(Montage, 1.0f) : 0.0f;
}

void UCharacterLadderUserComponent::SetLooseTag(const FGameplayTag& Tag, bool bPresent) const
{
    QuillstoneClimb::SetLooseTagFlag(OwnerCharacter.Get(), Tag, bPresent);
}

void UCharacterLadderUserComponent::SetAbilitiesBlocked(bool bBlocked)
{
    if (bBlocked)
    {
        AbilityBlocks.Block(OwnerCharacter.Get());
    }
    else
    {
        // A normal exit reaches this twice, from OnExitEnd and again from Finish, so releasing has
        // to tolerate having nothing left to release.
        AbilityBlocks.Release(OwnerCharacter.Get());
    }
}

void UCharacterLadderUserComponent::SetCapsuleOverlapsLadderChannels(bool bOverlap) const
{
    UCapsuleComponent* Capsule = OwnerCharacter.IsValid() ? OwnerCharacter->GetCapsuleComponent() : nullptr;
    for (ECollisionChannel Channel : LadderChannels)
    {
        if (Capsule)
        {
            // The response is set back to a fixed Block, not to whatever it was before, so the
            // character's capsule is expected to block both channels when it is off the ladder.
            Capsule->SetCollisionResponseToChannel(Channel, bOverlap ? ECollisionResponse::ECR_Overlap : ECollisionResponse::ECR_Block);
        }
    }
}

void UCharacterLadderUserComponent::SetLadderInput(bool bAdded) const
{
    // For a character that is not the player the controller stays null, and the whole call does
    // nothing.
    auto* Controller = OwnerCharacter.IsValid() && IsPlayerOwner() ? Cast<APlayerController>(OwnerCharacter->GetController()) : nullptr;
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    auto* Input = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
    if (Input && LadderMappingContext)
    {
        if (bAdded)
        {
            // The high priority lets the ladder's mappings win over contexts of lower priority
            // that use the same keys.
            Input->AddMappingContext(LadderMappingContext, 100);
        }
        else
        {
            Input->RemoveMappingContext(LadderMappingContext);
        }
    }
}

void UCharacterLadderUserComponent::PopLadderCamera()
{
    auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner());
    if (Player && Player->FollowCamera && LadderCameraHandle.IsValid())
    {
        Player->FollowCamera->PopCameraMode(LadderCameraHandle);
    }
    // The handle is cleared whether or not anything was popped, so a second call finds it invalid
    // and leaves the camera stack alone.
    LadderCameraHandle = FOstraCameraModeHandle();
}

void UCharacterLadderUserComponent::WriteFrameStamp() const { QuillstoneClimb::WriteFrameStamp(OwnerCharacter.Get()); }

// --- offering and entering ------------------------------------------------------------------------------------------

void UCharacterLadderUserComponent::CheckLadderEnter(ULadderComponentBase* InLadder, bool bWithoutTrigger)
{
    if (!InLadder)
    {
        return;
    }
    // Counted before the ladder can be refused below, because LeaveLadderTrigger lowers the count
    // for any ladder. An offer made without a trigger adds nothing.
    TriggerOverlaps += bWithoutTrigger ? 0 : 1;
    // One ladder is held at a time. A further offer while one is active raises the overlap count
    // and changes nothing else.
    if (ActiveLadder.IsValid() || KnownLadders.count(InLadder))
    {
        return;
    }
    ActiveLadder = InLadder;
    KnownLadders.insert(InLadder);
    SetLooseTag(TAG_Traversal_LaddersEnter, true);
    LadderState = ELadderMovementState::CheckEnter;
    SetComponentTickEnabled(true);
}

void UCharacterLadderUserComponent::LeaveLadderTrigger(ULadderComponentBase* InLadder)
{
    // Clamped so that a leave without a counted entry cannot push the count below zero.
    TriggerOverlaps = std::max(0, TriggerOverlaps - 1);
    // Only an offer that has not been taken up is withdrawn. Once the character is entering or
    // climbing, it may move out of the trigger, and that must not end the climb.
    if (InLadder && InLadder == ActiveLadder.Get() && LadderState == ELadderMovementState::CheckEnter)
    {
        LadderState = ELadderMovementState::None;
        SetComponentTickEnabled(false);
        ActiveLadder = nullptr;
        KnownLadders.clear();
        SetLooseTag(TAG_Traversal_LaddersEnter, false);
    }
}

// Decides whether the character is heading for the ladder. A player must be pushing in some
// direction and not be in wolf form; another character without input is judged by the way it
// faces. Any of the listed powers being active refuses the entry.
bool UCharacterLadderUserComponent::ShouldEnterLadder(float EnterRotation) const
{
    const AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    if (!Owner)
    {
        return false;
    }
    const FVector Input = Owner->GetLastMovementInputVector();
    if (const auto* Player = Cast<AQuillstonePlayerCharacter>(Owner); Player && (Player->IsInWolfForm() || Input.IsNearlyZero()))
    {
        return false;
    }
    if (const UAbilitySystemComponent* Abilities = Owner->GetAbilitySystemComponent())
    {
        FGameplayTagContainer Powers;
        Powers.AddTag(TAG_Abilities_Shadowstep);
        Powers.AddTag(TAG_Abilities_AntiGrav);
        Powers.AddTag(TAG_Abilities_ClawRide);
        // Passing false means that a tag which is not registered is not treated as an error.
        Powers.AddTag(FGameplayTag::RequestGameplayTag(FName("Traversal.Shadowstep"), false));
        if (Abilities->HasAnyMatchingGameplayTags(Powers))
        {
            return false;
        }
    }
    const double InputYaw = Input.IsNearlyZero() ? Owner->GetActorRotation().Yaw : Input.Rotation().Yaw;
    // The tolerance applies to either side of the entry direction, so a value of 45 accepts a fan
    // 90 degrees wide.
    return std::abs(QuillstoneClimb::YawDifference(InputYaw, EnterRotation)) <= InputAngleTolerance;
}

void UCharacterLadderUserComponent::TickCheckEnter()
{
    ULadderComponentBase* Ladder = ActiveLadder.Get();
    AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    UOstraCharacterMovement* Movement = CharacterMovement.Get();
    if (!Ladder || !Owner)
    {
        return;
    }
    // Entering from the top also requires the ground movement mode. A character in the air near
    // the top is therefore tested against the bottom entrance.
    bEnteringFromTop = Ladder->IsEnterUp(Owner->GetActorLocation()) && Movement && Movement->MovementMode == Movement->GetGroundMovementMode();
    if (!(bEnteringFromTop ? Ladder->bTopEntranceOpen : Ladder->bBottomEntranceOpen))
    {
        return;
    }
    // From the top, the character walks against the ladder's forward vector to reach it, so the
    // expected direction is reversed.
    const FVector Forward = bEnteringFromTop ? -Ladder->GetForwardVector() : Ladder->GetForwardVector();
    if (!ShouldEnterLadder(float(Forward.Rotation().Yaw)))
    {
        return;
    }
    if (QuillstoneTraversal::IsEntryHeld(*Owner))
    {
        return;
    }
    // Kept as the last gate because it has a side effect: combat is blocked only once all the
    // other conditions are met, so a refused entry leaves it untouched.
    if (auto* Combat = Owner->FindComponentByClass<UCombatComponentBase>())
    {
        if (Combat->IsActive())
        {
            return;
        }
        Combat->BlockCombat();
    }
    EnterLadder();
}

void UCharacterLadderUserComponent::EnterLadder()
{
    ULadderComponentBase* Ladder = ActiveLadder.Get();
    AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    auto* Player = Cast<AQuillstonePlayerCharacter>(Owner);
    if (!Ladder || !Owner || (Player && Player->IsInWolfForm()))
    {
        return;
    }
    WriteFrameStamp();
    if (Player && Player->FollowCamera && !LadderCamera.IsNull())
    {
        if (UClass* Mode = LadderCamera.LoadSynchronous())
        {
            LadderCameraHandle = Player->FollowCamera->PushCameraMode(Mode);
        }
    }
    // Set before the broadcast and the shadowstep binding, since OnEnterEnd and OnShadowstep both
    // test the state to decide whether they apply.
    LadderState = ELadderMovementState::Entering;
    OnLadderEntered.Broadcast();
    if (Player && Player->ShadowstepComponent)
    {
        // The source and the handle are kept so that Finish can remove exactly this binding.
        ShadowstepSource = Player->ShadowstepComponent;
        ShadowstepBinding = Player->ShadowstepComponent->GetEvents().OnShadowstepStarted.AddUObject(this, &UCharacterLadderUserComponent::OnShadowstep);
    }
    Owner->UnCrouch();
    SetLooseTag(TAG_Traversal_Ladders, true);
    SetLooseTag(TAG_Traversal_Shadowstep_ExtendedAiming, true);
    SetLooseTag(TAG_Animation_DisableAdditiveHands, true);
    // The montage's warping carries the body close to the ladder and over the ledge, where a
    // blocking capsule would be stopped. OnEnterEnd restores blocking.
    SetCapsuleOverlapsLadderChannels(true);
    if (UAnimInstance* Anim = GetOwnerAnim(); Anim && !LadderAnimLayer.IsNull())
    {
        // The loaded class is remembered because TickClimbing uses it to find the linked layer and
        // Finish must unlink the same class.
        LoadedAnimLayer = LadderAnimLayer.LoadSynchronous();
        if (LoadedAnimLayer)
        {
            Anim->LinkAnimClassLayers(LoadedAnimLayer);
        }
    }
    bEnteringFromTop = Ladder->IsEnterUp(Owner->GetActorLocation());
    if (bEnteringFromTop && !Player)
    {
        SetLooseTag(TAG_Traversal_LadderNPCDown, true);
    }
    if (UOstraCharacterMovement* Movement = CharacterMovement.Get())
    {
        // Flying keeps gravity from pulling the character down while the montage moves it;
        // OnEnterEnd switches to no movement mode at all.
        Movement->SetMovementMode(EMovementMode::MOVE_Flying);
    }
    // Up and Down in these names tell the end at which the character enters, not the way it goes:
    // EnterUpMontage plays when it gets on at the top.
    UAnimMontage* Montage = (bEnteringFromTop ? EnterUpMontage : EnterDownMontage).LoadSynchronous();
    const FRotator Climb = Ladder->GetLadderClimbOrientation();
    const FVector Forward = Climb.Vector();
    const FVector Axis = Ladder->GetLadderClimbDirection();
    const UCapsuleComponent* Capsule = Owner->GetCapsuleComponent();
    const double HalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0;
    // The actor's location is the middle of the capsule, so half its height is taken off to get
    // the feet.
    const FVector Feet = Owner->GetActorLocation() - FVector(0, 0, HalfHeight);
    const FVector Start = Ladder->FindStartLocationOnLadder(Feet, bEnteringFromTop) - Forward * BodyXOffset;
    if (UMotionWarpingComponent* Warping = MotionWarping.Get())
    {
        if (bEnteringFromTop)
        {
            // Two targets are used at the top: the first places the body at the ledge, facing the
            // way the ladder is descended, and the second hangs it lower, facing the climb. With a
            // half height of 96 and EndPointUpZOffset of 10, the second lies 86 units below the
            // first along the ladder.
            const FVector Attach = Ladder->GetWorldEndLocation() + Ladder->GetForwardVector() * AttachmentPointUpXOffset;
            Warping->AddOrUpdateWarpTargetFromLocationAndRotation(FName("Ladder"), Attach, Ladder->GetLadderGoDownOrientation());
            Warping->AddOrUpdateWarpTargetFromLocationAndRotation(FName("Ladder2"), Attach - Axis * (HalfHeight - EndPointUpZOffset), Climb);
        }
        else
        {
            // At the bottom the body is first lined up with the start point and then raised by
            // EndPointDownZOffset along the ladder. The target names must match those used by the
            // montage's warping windows.
            Warping->AddOrUpdateWarpTargetFromLocationAndRotation(FName("Ladder"), Start, Climb);
            Warping->AddOrUpdateWarpTargetFromLocationAndRotation(FName("Ladder2"), Start + Axis * EndPointDownZOffset, Climb);
        }
    }
    SetAbilitiesBlocked(true);
    const float Length = PlayOwnerMontage(Montage);
    if (Length > 0.0f && GetWorld())
    {
        // The timer stands in for the end of the montage. With no montage or no world the call
        // below goes on at once, so the character does not stay stuck in the entering state.
        GetWorld()->GetTimerManager().SetTimer(EnterEndTimer, this, &UCharacterLadderUserComponent::OnEnterEnd, Length, false);
        return;
    }
    OnEnterEnd();
}

void UCharacterLadderUserComponent::OnEnterEnd()
{
    if (LadderState != ELadderMovementState::Entering)
    {
        return;
    }
    SetCapsuleOverlapsLadderChannels(false);
    SetAbilitiesBlocked(false);
    // The first step is made without input: TickClimbing moves the character in its entry
    // direction until it reaches a rung spot.
    bFirstStep = true;
    bSliding = bSlideExiting = false;
    ClimbInput = 0;
    SetLadderInput(true);
    LadderState = ELadderMovementState::Climbing;
    if (UOstraCharacterMovement* Movement = CharacterMovement.Get())
    {
        // TickClimbing sets the position itself, so the movement component must not move the
        // character as well.
        Movement->SetMovementMode(EMovementMode::MOVE_None);
    }
    bCanMove = bInRungSpot = true;
}

// --- climbing ---------------------------------------------------------------------------------------------------------

void UCharacterLadderUserComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    Super::TickComponent(DeltaTime, TickType);
    if (LadderState != ELadderMovementState::None && LadderState != ELadderMovementState::CheckEnter)
    {
        WriteFrameStamp();
    }
    // Entering and leaving are driven by montages and timers, so in those states the tick only
    // writes the frame stamp.
    switch (LadderState)
    {
    case ELadderMovementState::CheckEnter: TickCheckEnter(); break;
    case ELadderMovementState::Climbing: TickClimbing(DeltaTime); break;
    default: break;
    }
}

void UCharacterLadderUserComponent::TickClimbing(float DeltaTime)
{
    ULadderComponentBase* Ladder = ActiveLadder.Get();
    AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    if (!Ladder || !Owner)
    {
        return;
    }
    const bool bPlayer = IsPlayerOwner();
    // The input, the climb amount and the step cycle are read from animation curves, which keeps
    // the movement in time with the animation being played.
    const float Input = Owner->GetAnimCurveValue(FName("QS_GapSqueezeAmt"));
    const float ClimbAmount = Owner->GetAnimCurveValue(FName("QS_LadderClimbAmt"));
    const float Cycle = Owner->GetAnimCurveValue(FName("QS_Ladder_Cycle"));

    // Up or down the ladder depends on whether the camera looks at it.
    const FVector Look = FMath::Lerp(Ladder->GetForwardVector(), Ladder->EndLocation.GetSafeNormal(), 0.3).GetSafeNormal();
    // The limit is slightly below zero, so looking a little past the side still counts as facing
    // the ladder: a dot product of -0.05 gives 1, while -0.5 gives -1 and turns the meaning of the
    // input around.
    const double LookSign = Look.Dot(Owner->GetControlRotation().Vector()) >= -0.1 ? 1.0 : -1.0;

    // Climbing away from the end where the character got on: -1 is down from the top, 1 is up from
    // the bottom.
    const float Toward = bEnteringFromTop ? -1.0f : 1.0f;
    float RawInput = Input;
    // With the cycle at rest but the body between rungs, the entry direction is used as input so
    // that it does not stop there.
    if (Cycle == 0.0f && !bInRungSpot)
    {
        RawInput = Toward;
    }
    // A new step is accepted only with the cycle at rest, the body on a rung spot and the
    // automatic first step done.
    const bool bMayMove = Cycle == 0.0f && bInRungSpot && !bFirstStep;
    if (bMayMove)
    {
        bCanMove = true;
    }
    SetLooseTag(TAG_Traversal_LaddersCanMove, bMayMove);
    ClimbCycle = Cycle;
    // Input is reduced to a direction with a dead zone: 0.6 gives 1, -0.6 gives -1, and anything
    // from -0.5 to 0.5 gives 0.
    ClimbInput = RawInput > 0.5f ? 1 : (RawInput < -0.5f ? -1 : 0);
    if (bFirstStep)
    {
        ClimbInput = int32(Toward);
    }

    // Speed is a multiple of ClimbSpeed, positive towards the top. The cases below override it in
    // order, so the later ones win.
    double Speed = LookSign * ClimbInput;
    if (bSliding)
    {
        // The slide starts moving only when the curve rises above 1. With an amount of 2 and
        // SlideMultiplier of 3 the speed is -6.
        Speed = ClimbAmount > 1.0f ? -(SlideMultiplier * ClimbAmount) : 0.0;
    }
    if (bSlideExiting && Speed == 0.0)
    {
        // After the slide is released the character keeps sinking slowly until a rung spot is
        // found, so that it does not stop between rungs.
        Speed = -1.5;
    }
    if (!bPlayer)
    {
        // A character that is not the player ignores input and camera and goes straight to the far
        // end.
        Speed = Toward;
    }
    // Zero means not set yet, which is why Finish resets it. Without this, a first frame at zero
    // speed would send the character to the world origin.
    if (TargetLocation.IsZero())
    {
        TargetLocation = Owner->GetActorLocation();
    }
    StepTime += DeltaTime;

    // A new step of the climb animation starts on the 60 Hz grid, so that the steps keep their length.
    UAnimInstance* Anim = GetOwnerAnim();
    UAnimInstance* Layer = Anim && LoadedAnimLayer ? Anim->GetLinkedAnimLayerInstanceByClass(LoadedAnimLayer) : nullptr;
    const FName ClimbState = Layer ? Layer->GetCurrentStateName(FName("Climbing")) : FName();
    if (ClimbState != CurrentClimbState)
    {
        CurrentClimbState = ClimbState;
        if (Speed != 0.0 && bPlayer)
        {
            // With 0.040 seconds gathered, the remainder over 1/60 is about 0.0067, so a frame of
            // 0.0167 seconds moves the character for only 0.0100.
            DeltaTime -= std::fmod(StepTime, 1.0f / 60.0f);
            StepTime = 0.0f;
        }
    }

    const FVector Location = Owner->GetActorLocation();
    const FVector Axis = Ladder->GetLadderClimbDirection();
    const FVector Next = Location + Axis * (Speed * ClimbSpeed * DeltaTime);
    // Also reports through bInRungSpot whether a rung spot was reached, which the steps below
    // depend on, even when Point itself is replaced.
    FVector Point = Ladder->FindNearestLocationOnLadderDuringSlideExit(Next, Location, bInRungSpot);
    if (Speed == 0.0)
    {
        // Standing still counts as being on a rung spot; otherwise bMayMove could stay false and
        // no new step would be accepted.
        bInRungSpot = true;
    }
    // During a permitted step the character follows the ladder freely; at other times the
    // rung-seeking point found above is kept.
    if (bCanMove && !bFirstStep)
    {
        Point = Ladder->FindNearestLocationOnLadder(Next);
    }
    if (!bInRungSpot)
    {
        // Off the rung spot the permission lapses, so the following frames seek a rung again until
        // bMayMove renews it.
        bCanMove = false;
    }
    else
    {
        bFirstStep = false;
    }
    if (bSlideExiting)
    {
        // A separate local is used so that the end of a slide is decided by this search alone and
        // bInRungSpot keeps the value found above.
        bool bInSpot = false;
        Point = Ladder->FindNearestLocationOnLadderDuringSlideExit(Next, Location, bInSpot);
        bSlideExiting = !bInSpot;
    }
    if (Speed != 0.0)
    {
        // The target is left alone at zero speed, so a resting character is put back on the same
        // spot instead of drifting.
        TargetLocation = Point - Owner->GetActorForwardVector() * BodyXOffset;
    }
    Owner->SetActorLocation(TargetLocation);
    Owner->SetActorRotation(Ladder->GetLadderClimbOrientation());
    if (UOstraCharacterMovement* Movement = CharacterMovement.Get())
    {
        Movement->Velocity = FVector::ZeroVector();
    }

    const double Along = Ladder->FindDistanceAlongLadder(Point);
    RemainingToTop = float(Ladder->GetLadderLength() - Along);
    const UCapsuleComponent* Capsule = Owner->GetCapsuleComponent();
    const double HalfHeight = Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z : 0.0;
    bool bStopped = false;
    if (Speed < 0.0)
    {
        // The distance is measured to the middle of the body, hence the half height. With
        // BackwardExitDistance of 10 and a half height of 96, the exit starts below 106 units, or
        // below 176 when sliding, which leaves room for the faster descent.
        const double Margin = BackwardExitDistance + (bSliding || bSlideExiting ? 70.0 : 0.0) + HalfHeight;
        if (Along < Margin)
        {
            LeaveLadder(true);
        }
    }
    else if (Speed > 0.0 && RemainingToTop < HalfHeight + ForwardExitDistance)
    {
        // A closed top does not let the climber off; the stop tag is set instead, so that other
        // systems can react to it.
        if (Ladder->bTopEntranceOpen)
        {
            LeaveLadder(false);
        }
        else
        {
            bStopped = true;
        }
    }
    SetLooseTag(TAG_Traversal_LaddersStop, bStopped);
}

void UCharacterLadderUserComponent::OnSlideInput(ETriggerEvent Event)
{
    const bool bStart = Event == ETriggerEvent::Triggered || Event == ETriggerEvent::Started || Event == ETriggerEvent::Ongoing;
    const UAbilitySystemComponent* Abilities = OwnerCharacter.IsValid() ? OwnerCharacter->GetAbilitySystemComponent() : nullptr;
    // An active shadowstep prevents a slide from starting, but the release is still handled so
    // that a running slide can end.
    if (bStart && Abilities && Abilities->HasMatchingGameplayTag(TAG_Abilities_Shadowstep))
    {
        return;
    }
    if (bStart)
    {
        SetLooseTag(TAG_Traversal_LaddersSlide, true);
        bSliding = true;
        return;
    }
    if (bSliding)
    {
        SetLooseTag(TAG_Traversal_LaddersSlide, false);
        bSliding = false;
        // The slide does not end here: TickClimbing goes on downwards until it finds a rung spot
        // and then clears this flag.
        bSlideExiting = true;
    }
}

// --- leaving -----------------------------------------------------------------------------------------------------------

void UCharacterLadderUserComponent::LeaveLadder(bool bIsLeavingBackwards)
{
    ULadderComponentBase* Ladder = ActiveLadder.Get();
    AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    // Only a climb or a jump can be left. This also stops a second exit from starting while one is
    // already playing.
    if (!Ladder || !Owner || (LadderState != ELadderMovementState::Climbing && LadderState != ELadderMovementState::Jump))
    {
        return;
    }
    UAnimMontage* Montage = nullptr;
    if (!bIsLeavingBackwards)
    {
        Montage = ExitUpMontage.LoadSynchronous();
    }
    else if (bSliding)
    {
        Montage = ExitDownMontage_Slide.LoadSynchronous();
    }
    else
    {
        // The curve picks the exit that fits the current pose: 0.5 or more takes the LFU montage,
        // anything lower the RFU one.
        Montage = (Owner->GetAnimCurveValue(FName("QS_Ladder_LFU")) >= 0.5f ? ExitDownMontage_LFU : ExitDownMontage_RFU).LoadSynchronous();
    }
    // Cleared only now, because the choice of montage above still reads bSliding.
    bSliding = bSlideExiting = false;
    LadderState = bIsLeavingBackwards ? ELadderMovementState::LeavingDown : ELadderMovementState::LeavingUp;
    SetLadderInput(false);
    if (UOstraCharacterMovement* Movement = CharacterMovement.Get())
    {
        Movement->SetMovementMode(EMovementMode::MOVE_Flying);
    }
    const FVector Forward = Ladder->GetForwardVector();
    const FVector Axis = Ladder->GetLadderClimbDirection();
    // Going down, the character lands behind the foot of the ladder; going up, beyond its top end.
    // The 25 units along the axis shift the point inwards from either end.
    const FVector Dismount = bIsLeavingBackwards ? Ladder->GetComponentLocation() - Forward * Ladder->DismountOffset + Axis * 25.0
                                                 : Ladder->GetWorldEndLocation() + Forward * Ladder->DismountOffset - Axis * 25.0;
    FVector Landing = Dismount;
    if (const UCapsuleComponent* Capsule = Owner->GetCapsuleComponent(); Capsule && GetWorld())
    {
        const double HalfHeight = Capsule->GetScaledCapsuleHalfHeight();
        FCollisionQueryParams Params;
        Params.AddIgnoredActor(Owner);
        FHitResult Hit;
        // Looks for the real ground around the dismount point with the character's own capsule.
        // With a half height of 96 the capsule is swept from 48 units above the point to 48 below;
        // without a hit the point is used as it is.
        if (GetWorld()->SweepSingleByChannel(Hit, Dismount + FVector(0, 0, HalfHeight * 0.5), Dismount - FVector(0, 0, HalfHeight * 0.5), FQuat::Identity(),
                                             ECollisionChannel::ECC_Visibility,
                                             FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius(), float(HalfHeight)), Params))
        {
            Landing = Hit.Location;
        }
    }
    // As on entry, the montage has to carry the body past the ladder; Finish restores blocking.
    SetCapsuleOverlapsLadderChannels(true);
    if (UMotionWarpingComponent* Warping = MotionWarping.Get())
    {
        Warping->AddOrUpdateWarpTargetFromLocationAndRotation(FName("Ground"), Landing, Forward.Rotation());
    }
    SetAbilitiesBlocked(true);
    const float Length = PlayOwnerMontage(Montage);
    if (Length > 0.0f && GetWorld())
    {
        FTimerManager& Timers = GetWorld()->GetTimerManager();
        Timers.SetTimer(ExitEndTimer, this, &UCharacterLadderUserComponent::OnExitEnd, Length, false);
        // The blend comes before the end: a montage of 1.2 seconds with a blend-out of 0.25 gives
        // OnExitBlend at 0.95 and OnExitEnd at 1.2. A montage no longer than its blend-out runs
        // the blend step immediately.
        const float BlendAt = Length - Montage->GetDefaultBlendOutTime();
        if (BlendAt > 0.0f)
        {
            Timers.SetTimer(ExitBlendTimer, this, &UCharacterLadderUserComponent::OnExitBlend, BlendAt, false);
        }
        else
        {
            OnExitBlend();
        }
        return;
    }
    // With nothing to play, both steps run at once, in the order the timers would have kept.
    OnExitBlend();
    OnExitEnd();
}

// Gives back the camera and the climb's tags while the montage blends out and tells listeners that
// the ladder has been left. Abilities stay blocked and the capsule keeps overlapping until
// OnExitEnd.
void UCharacterLadderUserComponent::OnExitBlend()
{
    for (const FGameplayTag& Tag : std::initializer_list<FGameplayTag>{TAG_Traversal_Ladders, TAG_Traversal_LaddersCanMove, TAG_Traversal_Shadowstep_ExtendedAiming, TAG_Traversal_LadderNPCDown})
    {
        SetLooseTag(Tag, false);
    }
    if (UOstraCharacterMovement* Movement = CharacterMovement.Get())
    {
        Movement->SetMovementMode(EMovementMode::MOVE_None);
    }
    PopLadderCamera();
    OnLadderLeft.Broadcast();
}

void UCharacterLadderUserComponent::OnExitEnd()
{
    if (LadderState != ELadderMovementState::LeavingUp && LadderState != ELadderMovementState::LeavingDown)
    {
        return;
    }
    SetAbilitiesBlocked(false);
    Finish(false);
}

void UCharacterLadderUserComponent::OnShadowstep(const FVector&, const FRotator&)
{
    // An offered ladder has nothing to undo; from entering onwards a shadowstep ends the climb at
    // once, without an exit montage.
    if (LadderState == ELadderMovementState::None || LadderState == ELadderMovementState::CheckEnter)
    {
        return;
    }
    PopLadderCamera();
    OnLadderLeft.Broadcast();
    SetAbilitiesBlocked(false);
    SetLadderInput(false);
    for (const FGameplayTag& Tag : std::initializer_list<FGameplayTag>{TAG_Traversal_Ladders, TAG_Traversal_LaddersCanMove, TAG_Traversal_Shadowstep_ExtendedAiming})
    {
        SetLooseTag(Tag, false);
    }
    Finish(true);
}

// The common end of a climb, reached from different states, so it clears tags and blocks that the
// caller may already have removed. The camera mode and the input context are the caller's task.
void UCharacterLadderUserComponent::Finish(bool bAfterShadowstep)
{
    ActiveLadder = nullptr;
    KnownLadders.clear();
    TargetLocation = FVector::ZeroVector();
    // The exit blend or the shadowstep removed the climb's own tags already; an end of play mid-climb has not.
    for (const FGameplayTag& Tag : std::initializer_list<FGameplayTag>{TAG_Traversal_LaddersSlide, TAG_Animation_DisableAdditiveHands, TAG_Traversal_LaddersStop,
                                                                        TAG_Traversal_LaddersEnter, TAG_Traversal_Ladders, TAG_Traversal_LaddersCanMove,
                                                                        TAG_Traversal_Shadowstep_ExtendedAiming, TAG_Traversal_LadderNPCDown})
    {
        SetLooseTag(Tag, false);
    }
    LadderState = ELadderMovementState::None;
    SetComponentTickEnabled(false);
    if (AQuillstoneCharacterBase* Owner = OwnerCharacter.Get())
    {
        Owner->UnCrouch();
    }
    SetCapsuleOverlapsLadderChannels(false);
    SetAbilitiesBlocked(false);
    if (auto* Shadowstep = Cast<UQSCharacterShadowstepComponent>(ShadowstepSource.Get()))
    {
        // When OnShadowstep led here, the binding is removed while its own event is still being
        // broadcast.
        Shadowstep->GetEvents().OnShadowstepStarted.Remove(ShadowstepBinding);
    }
    ShadowstepSource = nullptr;
    if (UWorld* World = GetWorld())
    {
        for (FTimerHandle* Timer : {&EnterEndTimer, &ExitEndTimer, &ExitBlendTimer})
        {
            // Stops a cut-short entry or exit from firing its later steps after the climb is over
            // or into the next one.
            World->GetTimerManager().ClearTimer(*Timer);
        }
    }
    if (UAnimInstance* Anim = GetOwnerAnim(); Anim && LoadedAnimLayer)
    {
        Anim->UnlinkAnimClassLayers(LoadedAnimLayer);
    }
    LoadedAnimLayer = nullptr;
    if (UOstraCharacterMovement* Movement = CharacterMovement.Get())
    {
        // A shadowstep can leave the character in the air, so it starts to fall; otherwise it
        // stands at the foot or the top and goes back to its ground mode. Either way this replaces
        // the flying or absent mode of the climb.
        Movement->SetMovementMode(bAfterShadowstep ? EMovementMode::MOVE_Falling : Movement->GetGroundMovementMode());
    }
}
