/*
 * Plays a montage on the owning character and another on a target, and keeps the two bodies
 * together while the pair runs. Play ends a running pair, turns the characters, starts both
 * montages and calls StartPair, which changes the target mesh's tick, the combat states and an
 * ability tag. TickComponent then moves the actors onto each other's bone. The end timer, a
 * next-tick end, a new Play and a state change of the owner all finish the pair through
 * OnStateChanged. The camera moves on a timeline that this component ticks itself, so its
 * transition can outlast the pair.
 */
#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Components/CombatComponentBase.h"
#include "Content/Curves.h"
#include "Framework/CameraComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/SpringArmComponent.h"
#include "Framework/TimelineComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(USynchronisedAnimationComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SyncSpeed);
    QS_PROPERTY(C, CameraTransitionCurve);
})

namespace
{
// Looked up on a character's mesh: SyncActorToSocket reads this bone on the other character, while
// the socket below is where the owner's camera is attached.
const FName SyncBone("camera_04");
const FName CameraSocket("camera_01");
constexpr float EndBeforeBlendOut = 0.25f;
constexpr float CameraAttachDelay = 0.1f;

// Gives the length Montage_Play returns, or 0 when the character, its mesh or its anim instance is
// missing. Play then gets a negative delay and ends the pair on the next tick.
float PlayOn(ACharacter* Character, UAnimMontage* Montage)
{
    USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
    return Anim ? Anim->Montage_Play(Montage, 1.0f) : 0.0f;
}

UCombatComponentBase* CombatOf(const ACharacter* Character) { return Character ? Character->FindComponentByClass<UCombatComponentBase>() : nullptr; }

// Goes through the interface only, so a character that does not implement it gives null and is
// simply not tagged.
UAbilitySystemComponent* InterfaceAbilitySystemOf(ACharacter* Character)
{
    auto* Interface = Character ? Cast<IAbilitySystemInterface>(Character) : nullptr;
    return Interface ? Interface->GetAbilitySystemComponent() : nullptr;
}
} // namespace

USynchronisedAnimationComponent::USynchronisedAnimationComponent() { PrimaryComponentTick.bCanEverTick = true; }

void USynchronisedAnimationComponent::BeginPlay()
{
    Super::BeginPlay();
    // StartPair, the tick and the camera methods all work on this pointer, so a pair needs
    // BeginPlay to have run on a character owner.
    InstigatorCharacter = Cast<ACharacter>(GetOwner());
    if (!CameraTimeline)
    {
        CameraTimeline = NewObject<UTimelineComponent>(this, nullptr, "CameraTimeline");
    }
    if (CameraTransitionCurve)
    {
        float MinTime = 0.0f, MaxTime = 0.0f;
        CameraTransitionCurve->GetTimeRange(MinTime, MaxTime);
        CameraTimeline->SetTimelineLength(MaxTime);
    }
    CameraTimeline->AddInterpFloat(CameraTransitionCurve, TDelegate<void(float)>::CreateUObject(this, &USynchronisedAnimationComponent::ProgressCameraTransition));
}

// Both timers call methods of this component, so they are cleared before it leaves play.
void USynchronisedAnimationComponent::EndPlay(EEndPlayReason Reason)
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(SyncEndTimer);
        World->GetTimerManager().ClearTimer(CameraTimer);
    }
    Super::EndPlay(Reason);
}

// Returns the seconds until the pair ends, or 0 when it ends on the next tick or could not start.
// Without a character owner or either montage it returns before touching a running pair. A null
// target is accepted: the owner then plays its montage alone.
float USynchronisedAnimationComponent::Play(ACharacter* InTargetCharacter, UAnimMontage* InstigatorAnimation, UAnimMontage* TargetAnimation,
                                            ESynchronisedAnimationRotationMode RotationMode, bool AnimateCamera, bool SnapTargetOnly, bool Lerp, bool Sweep)
{
    ACharacter* Owner = Cast<ACharacter>(GetOwner());
    if (!Owner || !InstigatorAnimation || !TargetAnimation)
    {
        return 0.0f;
    }
    // The running pair ends first, so that its own target (not the new one) gets its settings back.
    const bool bWasSynchronising = bSynchronising;
    OnStateChanged(ECombatState::Idle);
    // A pair that replaces a running one keeps the released flag as it was; a start from rest
    // clears it.
    if (!bWasSynchronising)
    {
        bTargetReleased = false;
    }
    TargetCharacter = InTargetCharacter;
    bAnimateCamera = AnimateCamera;
    bSnapTargetOnly = SnapTargetOnly;
    bLerp = Lerp;
    bSweep = Sweep;

    if (RotationMode != ESynchronisedAnimationRotationMode::Free && InTargetCharacter)
    {
        // Flattened so that the characters only yaw. With the owner at X 0 and the target at X
        // 100, Towards has yaw 0: the target gets yaw 0 for InstigatorBehindTarget, its back to
        // the owner, and otherwise yaw 180, facing the owner.
        FVector Towards = InTargetCharacter->GetActorLocation() - Owner->GetActorLocation();
        Towards.Z = 0.0;
        if (!bSnapTargetOnly)
        {
            Owner->SetActorRotation(Towards.Rotation());
        }
        InTargetCharacter->SetActorRotation(RotationMode == ESynchronisedAnimationRotationMode::InstigatorBehindTarget ? Towards.Rotation() : (-Towards).Rotation());
    }
    const float Length = PlayOn(Owner, InstigatorAnimation);
    PlayOn(InTargetCharacter, TargetAnimation);
    StartPair();

    // Only the instigator's montage decides the end. A length of 2.0 with a blend-out of 0.25
    // gives 2.0 - 0.25 - 0.25 = 1.5 seconds; a length of 0.4 gives -0.1, which takes the next-tick
    // path.
    const float Delay = Length - InstigatorAnimation->GetDefaultBlendOutTime() - EndBeforeBlendOut;
    UWorld* World = GetWorld();
    if (World)
    {
        // Cleared even if no new timer follows, or the timer of the previous pair could cut this
        // one short.
        World->GetTimerManager().ClearTimer(SyncEndTimer);
    }
    // A timer with no time left would never fire: such a pair ends on the next tick instead.
    bEndOnNextTick = !(Delay > 0.0f);
    if (World && !bEndOnNextTick)
    {
        World->GetTimerManager().SetTimer(SyncEndTimer, this, &USynchronisedAnimationComponent::OnSyncEndTimer, Delay, false);
    }
    return std::max(0.0f, Delay);
}

void USynchronisedAnimationComponent::StartPair()
{
    ACharacter* Owner = InstigatorCharacter.Get();
    if (ACharacter* Target = TargetCharacter.Get())
    {
        if (USkeletalMeshComponent* Mesh = Target->GetMesh())
        {
            FTickFunction& Tick = Mesh->PrimaryComponentTick;
            // Taken before the changes below, because OnStateChanged writes these values back.
            SavedTargetMeshTick = {Tick.TickGroup, Tick.EndTickGroup, Tick.Prerequisites, Tick.TickInterval};
            // Every frame, right after the owner's mesh, so the target's pose follows the pose it is glued to.
            USkeletalMeshComponent* OwnerMesh = Owner ? Owner->GetMesh() : nullptr;
            // A mesh must not become its own prerequisite. Sharing a tick group does not fix the
            // order within that group, hence the explicit prerequisite as well.
            if (OwnerMesh && OwnerMesh != Mesh)
            {
                Tick.TickGroup = OwnerMesh->PrimaryComponentTick.TickGroup;
                Tick.EndTickGroup = OwnerMesh->PrimaryComponentTick.TickGroup;
                Mesh->AddTickPrerequisiteComponent(OwnerMesh);
            }
            Tick.TickInterval = 0.0f;
        }
        if (UCombatComponentBase* TargetCombat = CombatOf(Target))
        {
            TargetCombat->EnterSynchronised();
        }
        UAbilitySystemComponent* Abilities = InterfaceAbilitySystemOf(Target);
        if (Abilities && !Abilities->HasMatchingGameplayTag(TAG_Character_State_SynchronisedAnimationTarget))
        {
            Abilities->AddLooseGameplayTag(TAG_Character_State_SynchronisedAnimationTarget, 1);
        }
    }
    UWorld* World = GetWorld();
    if (bAnimateCamera && World)
    {
        World->GetTimerManager().SetTimer(CameraTimer, this, &USynchronisedAnimationComponent::AttachCameraToSocket, CameraAttachDelay, false);
    }
    if (UCombatComponentBase* OwnerCombat = CombatOf(Owner))
    {
        // The owner enters the state before the handler is bound, so this change does not reach
        // OnStateChanged and end the pair at once. The old binding is removed first to keep a
        // single one.
        OwnerCombat->EnterSynchronised();
        OwnerCombat->Events.OnStateChanged.Remove(OwnerStateHandle);
        OwnerStateHandle = OwnerCombat->Events.OnStateChanged.AddUObject(this, &USynchronisedAnimationComponent::OnStateChanged);
    }
    bSynchronising = true;
}

void USynchronisedAnimationComponent::AttachCameraToSocket()
{
    ACharacter* Owner = InstigatorCharacter.Get();
    StartCameraTransition(Owner ? Owner->GetMesh() : nullptr, CameraSocket);
    // Repeats the conditions under which StartCameraTransition does its work, so listeners are not
    // told of a start that did not happen.
    if (Owner && Owner->GetMesh() && Owner->FindComponentByClass<UCameraComponent>())
    {
        OnCameraAnimationStarted.Broadcast();
    }
}

void USynchronisedAnimationComponent::StartCameraTransition(USceneComponent* NewParent, FName Socket)
{
    ACharacter* Owner = InstigatorCharacter.Get();
    auto* Camera = Owner ? Owner->FindComponentByClass<UCameraComponent>() : nullptr;
    if (!Camera || !NewParent)
    {
        return;
    }
    Camera->AttachToComponent(NewParent, true, Socket);
    // Read after attaching, so the start values are relative to the new parent.
    // ProgressCameraTransition fades exactly these offsets out.
    CameraStartLocation = Camera->GetRelativeLocation();
    CameraStartRotation = Camera->GetRelativeTransform().GetRotation();
    if (CameraTimeline)
    {
        CameraTimeline->PlayFromStart();
    }
}

void USynchronisedAnimationComponent::OnSyncEndTimer() { OnStateChanged(ECombatState::Idle); }

// The state passed in is ignored: whichever state the owner changes to, the pair ends. With no
// pair running the call does nothing, which lets Play call it unconditionally.
void USynchronisedAnimationComponent::OnStateChanged(ECombatState)
{
    // Leaving Synchronised below raises the owner's state event again, which is bound here.
    if (!bSynchronising || bEnding)
    {
        return;
    }
    bEnding = true;
    bEndOnNextTick = false;
    if (ACharacter* Target = TargetCharacter.Get())
    {
        UCombatComponentBase* TargetCombat = CombatOf(Target);
        if (TargetCombat && TargetCombat->IsAlive())
        {
            if (USkeletalMeshComponent* Mesh = Target->GetMesh())
            {
                FTickFunction& Tick = Mesh->PrimaryComponentTick;
                Tick.TickGroup = SavedTargetMeshTick.TickGroup;
                Tick.EndTickGroup = SavedTargetMeshTick.EndTickGroup;
                Tick.Prerequisites = SavedTargetMeshTick.Prerequisites;
                Tick.TickInterval = SavedTargetMeshTick.TickInterval;
            }
            TargetCombat->LeaveSynchronised();
        }
        if (UAbilitySystemComponent* Abilities = InterfaceAbilitySystemOf(Target))
        {
            Abilities->RemoveLooseGameplayTag(TAG_Character_State_SynchronisedAnimationTarget, 1);
        }
    }
    ACharacter* Owner = InstigatorCharacter.Get();
    // The way back is the same transition, this time towards the spring arm.
    if (bAnimateCamera && Owner)
    {
        auto* Arm = Owner->FindComponentByClass<USpringArmComponent>();
        if (Arm && Owner->FindComponentByClass<UCameraComponent>())
        {
            StartCameraTransition(Arm, NAME_None);
            OnCameraAnimationEnded.Broadcast();
        }
    }
    if (UCombatComponentBase* OwnerCombat = CombatOf(Owner))
    {
        OwnerCombat->LeaveSynchronised();
        OwnerCombat->Events.OnStateChanged.Remove(OwnerStateHandle);
    }
    OwnerStateHandle.Reset();
    bSynchronising = false;
    bEnding = false;
}

// Time is the curve's value, not seconds. At 0.25 a start offset of (100, 0, 40) becomes (75, 0,
// 30); at 1 the offset and rotation are gone and the camera sits on its parent.
void USynchronisedAnimationComponent::ProgressCameraTransition(float Time)
{
    ACharacter* Owner = InstigatorCharacter.Get();
    auto* Camera = Owner ? Owner->FindComponentByClass<UCameraComponent>() : nullptr;
    if (!Camera)
    {
        return;
    }
    FTransform Relative = Camera->GetRelativeTransform();
    Relative.SetLocation(CameraStartLocation * (1.0 - double(Time)));
    Relative.SetRotation(FQuat::Slerp(CameraStartRotation, FQuat::Identity(), Time));
    Camera->SetRelativeTransform(Relative);
}

void USynchronisedAnimationComponent::SyncActorToSocket(ACharacter& Moved, const ACharacter& Other, bool bWithRotation, float DeltaTime) const
{
    const USkeletalMeshComponent* OtherMesh = Other.GetMesh();
    USceneComponent* Root = Moved.GetRootComponent();
    if (!OtherMesh || !Root)
    {
        return;
    }
    const FTransform Bone = OtherMesh->GetSocketTransform(SyncBone);
    const UCapsuleComponent* Capsule = Moved.GetCapsuleComponent();
    // Raised by half the capsule's height so that its bottom, not its centre, meets the bone: a
    // bone at Z 20 and a half height of 90 give Z 110.
    const FVector Goal = Bone.GetLocation() + FVector(0.0, 0.0, Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0);
    const FQuat Current = Moved.GetActorQuat();
    // The yaw of 90 degrees is applied in the bone's own frame. Without bWithRotation the actor
    // keeps its rotation.
    FQuat GoalRotation = bWithRotation ? Bone.GetRotation() * FRotator(0.0, 90.0, 0.0).Quaternion() : Current;
    FVector Location = Goal;
    if (bLerp)
    {
        // The clamp stops a long frame from overshooting: a speed of 10 gives 0.16 at 0.016
        // seconds, but 2.0, cut to 1, at 0.2 seconds.
        const double Alpha = std::clamp(double(SyncSpeed.GetValue()) * double(DeltaTime), 0.0, 1.0);
        Location = FMath::Lerp(Moved.GetActorLocation(), Goal, Alpha);
        GoalRotation = FQuat::Slerp(Current, GoalRotation, Alpha);
    }
    // MoveComponent takes an offset, not a position. With bSweep a collision can stop the move
    // short of the goal.
    Root->MoveComponent(Location - Root->GetComponentLocation(), GoalRotation, bSweep);
}

void USynchronisedAnimationComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    Super::TickComponent(DeltaTime, TickType);
    // Done before the bodies are moved, so a pair without time left is not synchronised once more.
    if (bEndOnNextTick)
    {
        OnStateChanged(ECombatState::Idle);
    }
    ACharacter* Owner = InstigatorCharacter.Get();
    ACharacter* Target = TargetCharacter.Get();
    if (bSynchronising && !bTargetReleased && Owner && Target)
    {
        if (!bSnapTargetOnly)
        {
            // The owner goes first, so that the target is then placed against the owner's new
            // position.
            SyncActorToSocket(*Owner, *Target, false, DeltaTime);
        }
        SyncActorToSocket(*Target, *Owner, true, DeltaTime);
    }
    if (CameraTimeline)
    {
        // Outside the check above, because the camera's way back starts when the pair has already
        // ended.
        CameraTimeline->TickComponent(DeltaTime, TickType);
    }
}
