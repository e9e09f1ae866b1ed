/*
 * Looks for ledges with collision sweeps and carries the owning character onto or over them along
 * a timeline. Checks launched from the tick or a jump run as a task on a snapshot of the owner and
 * leave their result in a single slot guarded by ResultLock; a later tick takes it and starts the
 * mantle. The timeline then drives the owner's transform on each update, and its finish either
 * starts the downward half of a vault or gives movement back. Ticking is off during a mantle, so
 * the end and the ragdoll handler must both turn it on again.
 */
#include "Character/OstraTraversalComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/Curves.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/TimelineComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraLocomotionMantleTraceSettings, "OstraLocomotion", [](auto& S) {
    QS_PROPERTY(S, MaxLedgeHeight);
    QS_PROPERTY(S, MinLedgeHeight);
    QS_PROPERTY(S, ReachDistance);
    QS_PROPERTY(S, ForwardTraceRadius);
    QS_PROPERTY(S, DownwardTraceRadius);
    QS_PROPERTY(S, VaultingDistance);
    QS_PROPERTY(S, VaultingMinHeight);
    QS_PROPERTY(S, VaultingMaxHeight);
})

QS_IMPLEMENT_STRUCT(FOstraLocomotionMantleAsset, "OstraLocomotion", [](auto& S) {
    QS_PROPERTY(S, AnimMontage);
    QS_PROPERTY(S, PositionCorrectionCurve);
    QS_PROPERTY(S, StartingOffset);
    QS_PROPERTY(S, LowHeight);
    QS_PROPERTY(S, LowPlayRate);
    QS_PROPERTY(S, LowStartPosition);
    QS_PROPERTY(S, HighHeight);
    QS_PROPERTY(S, HighPlayRate);
    QS_PROPERTY(S, HighStartPosition);
})

QS_IMPLEMENT_CLASS(UOstraTraversalComponent, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, bEnableMantling);
    QS_PROPERTY(C, MantleTestDistance);
    QS_PROPERTY(C, LowMantleThreshold);
    QS_PROPERTY(C, LowMantleSettings);
    QS_PROPERTY(C, HighMantleSettings);
    QS_PROPERTY(C, FallingMantleSettings);
    QS_PROPERTY(C, VaultingMantleSettings);
    QS_PROPERTY(C, VaultingDownSettings);
    QS_PROPERTY(C, GroundedTraceSettings);
    QS_PROPERTY(C, FallingTraceSettings);
    QS_PROPERTY(C, MantleTimelineCurve);
    QS_PROPERTY(C, MantleObjectDetectionProfile);
    QS_PROPERTY(C, WalkableSurfaceDetectionChannel);
    QS_PROPERTY(C, RagdollActiveTag);
    QS_PROPERTY(C, AcceptableVelocityWhileMantling);
})

namespace
{
// Transforms add and subtract part by part: rotations as rotators, translation and scale as vectors.
FTransform Add(const FTransform& A, const FTransform& B)
{
    return FTransform((A.Rotator() + B.Rotator()).Quaternion(), A.GetLocation() + B.GetLocation(), A.GetScale3D() + B.GetScale3D());
}
// The difference is taken along world axes, not in B's own space, so Add can put the same offset
// onto a target that has moved since.
FTransform Subtract(const FTransform& A, const FTransform& B)
{
    return FTransform((A.Rotator() - B.Rotator()).Quaternion(), A.GetLocation() - B.GetLocation(), A.GetScale3D() - B.GetScale3D());
}
FTransform Blend(const FTransform& A, const FTransform& B, double Alpha)
{
    return FTransform(FQuat::Slerp(A.GetRotation(), B.GetRotation(), Alpha), FMath::Lerp(A.GetLocation(), B.GetLocation(), Alpha),
                      FMath::Lerp(A.GetScale3D(), B.GetScale3D(), Alpha));
}
// Transform in the space of Parent, and back.
FTransform RelativeTo(const FTransform& Transform, const FTransform& Parent)
{
    // A zero parent scale yields zero for that axis instead of a division by zero. The result is
    // undone by multiplying with the parent's transform on the right, as MantleUpdate does.
    const FVector& ParentScale = Parent.GetScale3D();
    const auto SafeDivide = [](double A, double B) { return B != 0.0 ? A / B : 0.0; };
    return FTransform(Parent.GetRotation().Inverse() * Transform.GetRotation(), Parent.InverseTransformPosition(Transform.GetLocation()),
                      FVector(SafeDivide(Transform.GetScale3D().X, ParentScale.X), SafeDivide(Transform.GetScale3D().Y, ParentScale.Y),
                              SafeDivide(Transform.GetScale3D().Z, ParentScale.Z)));
}
// Looks into the wall, against its normal, with the height dropped so that the character stays
// upright. A normal of (-1, 0, 0) gives forward (1, 0, 0), which is yaw 0.
FRotator FacingOf(const FVector& Normal) { return FVector(-Normal.X, -Normal.Y, 0.0).Rotation(); }
} // namespace

UOstraTraversalComponent::UOstraTraversalComponent() { PrimaryComponentTick.bCanEverTick = true; }

const FOstraLocomotionMantleAsset& UOstraTraversalComponent::GetMantleAsset(EOstraLocomotionMantleType Type) const
{
    switch (Type)
    {
    case EOstraLocomotionMantleType::LowMantle:
        return LowMantleSettings;
    case EOstraLocomotionMantleType::FallingCatch:
        return FallingMantleSettings;
    case EOstraLocomotionMantleType::Vaulting:
        return VaultingMantleSettings;
    case EOstraLocomotionMantleType::VaultingDown:
        return VaultingDownSettings;
    // HighMantle takes this path too, as does a type without a case of its own.
    default:
        return HighMantleSettings;
    }
}

// Hooks the component up to its owner. If the owner is not a character, nothing is bound and
// OwnerCharacter stays null, which the snapshot and mantle methods test for.
void UOstraTraversalComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    OwnerCharacter = Cast<ACharacter>(GetOwner());
    if (!OwnerCharacter)
    {
        return;
    }
    // The owner ticks first, so this component's tick sees the owner's state for the current
    // frame.
    AddTickPrerequisiteActor(OwnerCharacter);
    MovementComponent = Cast<UOstraCharacterMovement>(OwnerCharacter->GetCharacterMovement());
    if (MovementComponent)
    {
        JumpActivatedHandle = MovementComponent->OnJumped.AddUObject(this, &UOstraTraversalComponent::OnJumpActivated);
    }
    UAbilitySystemComponent* Abilities = OwnerCharacter->FindComponentByClass<UAbilitySystemComponent>();
    if (Abilities && RagdollActiveTag.IsValid())
    {
        RagdollTagHandle = Abilities->RegisterGameplayTagEvent(RagdollActiveTag).AddUObject(this, &UOstraTraversalComponent::OnRagdolInputTagActivated);
        // The source is remembered so that EndPlay unregisters from the same component that issued
        // the handle.
        RagdollTagSource = Abilities;
    }
    MantleTimeline = Cast<UTimelineComponent>(OwnerCharacter->AddComponentByClass(UTimelineComponent::StaticClass(), true));
    if (MantleTimeline)
    {
        // MantleTimelineCurve's value arrives in MantleUpdate as BlendIn. Without a timeline
        // nothing could move the owner or end the mantle, so MantleStart refuses to begin when it
        // is null.
        MantleTimeline->AddInterpFloat(MantleTimelineCurve, TDelegate<void(float)>::CreateUObject(this, &UOstraTraversalComponent::MantleUpdate));
        MantleTimeline->SetTimelineFinishedFunc(TDelegate<void()>::CreateUObject(this, &UOstraTraversalComponent::MantleEnd));
        MantleTimeline->SetLooping(false);
    }
}

void UOstraTraversalComponent::EndPlay(EEndPlayReason Reason)
{
    // A check in flight reads this component's settings and writes its pending result.
    if (CheckTask.IsValid())
    {
        CheckTask.Wait();
    }
    if (MovementComponent && JumpActivatedHandle.IsValid())
    {
        MovementComponent->OnJumped.Remove(JumpActivatedHandle);
    }
    if (auto* Abilities = Cast<UAbilitySystemComponent>(RagdollTagSource.Get()); Abilities && RagdollTagHandle.IsValid())
    {
        Abilities->UnregisterGameplayTagEvent(RagdollTagHandle, RagdollActiveTag);
    }
    UActorComponent::EndPlay(Reason);
}

// Takes a finished check's result before launching the next one, so a mantle starts on a tick
// after its check stored the ledge.
void UOstraTraversalComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    FOstraLocomotionComponentAndTransform Ledge;
    EOstraLocomotionMantleType Type = EOstraLocomotionMantleType::HighMantle;
    bool bStart = false;
    {
        std::scoped_lock Lock(ResultLock);
        if (bHasPendingResult)
        {
            MantleHeight = PendingHeight;
            // Emptying the slot lets the next check store its result.
            bHasPendingResult = false;
            GroundWS = PendingGround;
            Ledge = PendingLedge;
            Type = PendingType;
            bStart = true;
        }
    }
    // Started outside the lock: the mantle moves the owner and may call back into this component.
    if (bStart && !bIsMantling && !IsTraversalBlocked())
    {
        // A result taken while a mantle runs or traversal is blocked is dropped, not kept for a
        // later tick.
        MantleStart(Ledge, Type);
    }
    // A mantle started just above has set MOVE_None, so the falling test fails and no new check
    // follows it in this tick. While falling with input a check is requested on each tick, and
    // LaunchMantleCheck turns it down if the last is still running.
    if (bEnableMantling && MovementComponent && MovementComponent->IsFalling() && MovementComponent->InputShaping.InputSize > 1e-8f)
    {
        LaunchMantleCheck(FallingTraceSettings, EMovementMode::MOVE_Falling);
    }
    UpdateLedgeWalls();
    UpdateMovementTest(DeltaTime);
}

void UOstraTraversalComponent::OnJumpActivated()
{
    // The tick is off during a mantle, so this also keeps a jump from launching a check then, when
    // no tick would collect the result.
    if (!bEnableMantling || !IsComponentTickEnabled() || !MovementComponent)
    {
        return;
    }
    const EMovementMode Mode = MovementComponent->MovementMode;
    if (Mode == MovementComponent->DefaultLandMovementMode || Mode == EMovementMode::MOVE_None || Mode == EMovementMode::MOVE_NavWalking)
    {
        // From the ground a jump needs movement input to look for a ledge; the falling branch
        // below does not ask for it.
        if (MovementComponent->InputShaping.InputSize > 1e-8f)
        {
            LaunchMantleCheck(GroundedTraceSettings, Mode);
        }
    }
    else if (Mode == EMovementMode::MOVE_Falling)
    {
        LaunchMantleCheck(FallingTraceSettings, EMovementMode::MOVE_Falling);
    }
}

// Copies the owner's transforms and capsule sizes at the time of the call, so the sweeps work from
// one consistent pose even if the character moves meanwhile. It returns false when the owner is
// missing or being destroyed, or there is no world.
bool UOstraTraversalComponent::TakeOwnerSnapshot(FOwnerSnapshot& Out) const
{
    if (IsBeingDestroyed() || !OwnerCharacter || OwnerCharacter->IsActorBeingDestroyed())
    {
        return false;
    }
    Out.World = GetWorld();
    // Passing the owner here makes the sweeps ignore the character itself.
    Out.Params = FCollisionQueryParams(FName("MantleCheck"), false, OwnerCharacter);
    if (const USceneComponent* Root = OwnerCharacter->GetRootComponent())
    {
        Out.RootLocation = Root->GetComponentLocation();
        Out.Forward = Root->GetForwardVector();
    }
    if (const UCapsuleComponent* Capsule = OwnerCharacter->GetCapsuleComponent())
    {
        const FVector Scale = Capsule->GetComponentScale();
        Out.CapsuleLocation = Capsule->GetComponentLocation();
        Out.CapsuleUp = Capsule->GetUpVector();
        // Height follows the Z scale and radius the smaller of X and Y: a half height of 90 at Z
        // scale 1.5 becomes 135.
        Out.HalfHeight = Capsule->GetUnscaledCapsuleHalfHeight() * float(Scale.Z);
        Out.Radius = Capsule->GetUnscaledCapsuleRadius() * float(std::min(Scale.X, Scale.Y));
        Out.UnscaledRadius = Capsule->GetUnscaledCapsuleRadius();
    }
    return Out.World != nullptr;
}

// Runs the sweeps on the calling thread. A find goes into the same pending slot as a task's
// result, so the mantle itself still waits for a tick.
bool UOstraTraversalComponent::MantleCheck(const FOstraLocomotionMantleTraceSettings& TraceSettings, EMovementMode MovementMode)
{
    FOwnerSnapshot Owner;
    return TakeOwnerSnapshot(Owner) && RunMantleCheck(Owner, TraceSettings, MovementMode);
}

// The return value says whether a check was launched, not whether it found a ledge.
bool UOstraTraversalComponent::LaunchMantleCheck(const FOstraLocomotionMantleTraceSettings& TraceSettings, EMovementMode MovementMode)
{
    if (CheckTask.IsValid() && !CheckTask.IsCompleted())
    {
        return false;
    }
    // The task reads the component's own copies, whose storage stays from check to check; none is launched before
    // the last has finished.
    if (!TakeOwnerSnapshot(CheckOwner))
    {
        return false;
    }
    CheckSettings = TraceSettings;
    // The lambda captures the component by pointer, which is why EndPlay waits for this task
    // before it goes on.
    CheckTask = FTasks::Launch([this, MovementMode] { RunMantleCheck(CheckOwner, CheckSettings, MovementMode); });
    return true;
}

// Goes through the sweeps in order, wall, top, room and ground behind, and gives up at the first
// of the first three that fails. The ground behind decides only between a vault and a plain
// mantle.
bool UOstraTraversalComponent::RunMantleCheck(const FOwnerSnapshot& Owner, const FOstraLocomotionMantleTraceSettings& S, EMovementMode MovementMode)
{
    const FCollisionQueryParams& Params = Owner.Params;
    // Base lies 2 units below the capsule's bottom: with the centre at Z 100 and a half height of
    // 90, the bottom is at 10 and Base at 8. Ledge heights are measured from here.
    const FVector Base = Owner.CapsuleLocation - Owner.CapsuleUp * double(Owner.HalfHeight + 2.0f);

    // Forward: something to climb in reach.
    const FCollisionShape ForwardShape = FCollisionShape::MakeCapsule(S.ForwardTraceRadius, (S.MaxLedgeHeight - S.MinLedgeHeight) * 0.5f + 1.0f);
    // The shape spans the allowed ledge heights with one unit to spare at each end. For 50 to 250
    // its centre is 150 above Base and its half height 101, so it covers 49 to 251. Starting 30
    // units behind the owner's root catches walls the character is already touching.
    const FVector ForwardStart = Base - Owner.Forward * 30.0 + FVector(0, 0, (S.MaxLedgeHeight + S.MinLedgeHeight) * 0.5);
    FHitResult Wall;
    if (!Owner.World->SweepSingleByProfile(Wall, ForwardStart, ForwardStart + Owner.Forward * double(S.ReachDistance), FQuat(), MantleObjectDetectionProfile,
                                           ForwardShape, Params) ||
        !Wall.IsValidBlockingHit())
    {
        return false;
    }
    // A surface the character can simply walk up needs no mantle.
    if (!MovementComponent || MovementComponent->IsWalkable(Wall))
    {
        return false;
    }
    // The speed is the full 3D one, so a lift rising too fast is refused like a platform sliding
    // away. A hit without a component passes.
    if (const UPrimitiveComponent* WallComponent = Wall.GetComponent(); WallComponent && WallComponent->GetComponentVelocity().Size() > AcceptableVelocityWhileMantling)
    {
        return false;
    }

    // Down: a walkable top behind the wall's face.
    const FVector I = Wall.ImpactPoint;
    const FVector N = Wall.ImpactNormal;
    // The probe goes 32 units past the face, against the normal: a wall hit at X 100 with normal
    // (-1, 0, 0) is probed at X 132.
    const FVector DownEnd(I.X - N.X * 32.0, I.Y - N.Y * 32.0, Base.Z - N.Z * 32.0);
    // Adding the sphere's radius puts its lowest point one unit above MaxLedgeHeight, so a ledge
    // at the limit is still met from above.
    const FVector DownStart = DownEnd + FVector(0, 0, S.MaxLedgeHeight + S.DownwardTraceRadius + 1.0f);
    FHitResult Top;
    if (!Owner.World->SweepSingleByChannel(Top, DownStart, DownEnd, FQuat(), WalkableSurfaceDetectionChannel, FCollisionShape::MakeSphere(S.DownwardTraceRadius),
                                           Params) ||
        !MovementComponent->IsWalkable(Top))
    {
        return false;
    }

    // Room for the capsule on top.
    const FVector Target(Top.Location.X, Top.Location.Y, Top.ImpactPoint.Z + Owner.HalfHeight + 2.0);
    // A sphere swept between these two offsets covers the standing capsule. At scale 1, with half
    // height 90 and radius 35, its centre runs from 55 above Target to 55 below, so it reaches 90
    // each way and stays 2 units clear of the surface found.
    const FVector RoomOffset(0, 0, Owner.HalfHeight - Owner.Radius);
    FHitResult Room;
    if (Owner.World->SweepSingleByChannel(Room, Target + RoomOffset, Target - RoomOffset, FQuat(), ECollisionChannel::ECC_Visibility,
                                          FCollisionShape::MakeSphere(Owner.UnscaledRadius), Params) ||
        Room.bStartPenetrating)
    {
        return false;
    }
    FOstraLocomotionComponentAndTransform Ledge{FTransform(FacingOf(N), Target), Top.Component};
    // This is how far the root has to rise, not the ledge's height above the floor. With the root
    // at Z 100, a top at 110 and a half height of 90, Target is at 202 and Height is 102. A target
    // below the root is refused.
    const float Height = float(Target.Z - Owner.RootLocation.Z);
    if (Height < 0.0f)
    {
        return false;
    }

    // Vault: ground low enough behind the obstacle.
    bool bVault = false;
    // The landing spot is tied to the obstacle's component, so the second half of a vault follows
    // the obstacle if it moves.
    FOstraLocomotionComponentAndTransform Ground{FTransform(), Top.Component};
    if (Height <= LowMantleThreshold)
    {
        // The landing probe sits one capsule radius plus VaultingDistance beyond the target,
        // further along the direction into the wall.
        const double D = Owner.Radius + S.VaultingDistance;
        const double Z0 = Top.ImpactPoint.Z - N.Z * D;
        const FVector P(Target.X - N.X * D, Target.Y - N.Y * D, 0.0);
        FHitResult Behind;
        // The sweep needs a hit, so a drop deeper than it reaches is no vault. The ground must
        // also lie more than VaultingMinHeight below the top: with a minimum of 30 and a top at
        // 110, ground at 60 passes and ground at 100 does not.
        if (Owner.World->SweepSingleByChannel(Behind, FVector(P.X, P.Y, Z0 + Owner.HalfHeight - Owner.Radius), FVector(P.X, P.Y, Z0 - S.VaultingMaxHeight), FQuat(),
                                              ECollisionChannel::ECC_Visibility, FCollisionShape::MakeSphere(Owner.Radius), Params) &&
            Top.ImpactPoint.Z - Behind.ImpactPoint.Z > S.VaultingMinHeight)
        {
            bVault = true;
            Ground.Transform = FTransform(FacingOf(N), FVector(Behind.ImpactPoint.X, Behind.ImpactPoint.Y, Behind.ImpactPoint.Z + Owner.HalfHeight + 2.0));
        }
    }
    // The order matters: falling wins even if a vault was found, and a vault wins over the low
    // mantle. A height equal to LowMantleThreshold is low.
    const EOstraLocomotionMantleType Type = MovementMode == EMovementMode::MOVE_Falling ? EOstraLocomotionMantleType::FallingCatch
                                            : bVault                                   ? EOstraLocomotionMantleType::Vaulting
                                            : Height > LowMantleThreshold              ? EOstraLocomotionMantleType::HighMantle
                                                                                       : EOstraLocomotionMantleType::LowMantle;
    std::scoped_lock Lock(ResultLock);
    // A later result waits for the pending one to be taken.
    if (!bHasPendingResult)
    {
        PendingLedge = Ledge;
        PendingGround = Ground;
        PendingHeight = Height;
        PendingType = Type;
        bHasPendingResult = true;
    }
    // True means a ledge was found, even if the slot was full and this result was not stored.
    return true;
}

// Begins one phase of a mantle; a vault calls it twice, first for the climb and then from
// MantleEnd for the way down. It refuses before changing any state, so MantleEnd can fall through
// to its normal ending on false.
bool UOstraTraversalComponent::MantleStart(const FOstraLocomotionComponentAndTransform& MantleLedgeWS, EOstraLocomotionMantleType MantleType)
{
    UPrimitiveComponent* LedgeComponent = MantleLedgeWS.Component.Get();
    if (!OwnerCharacter || !LedgeComponent || !MantleTimeline)
    {
        return false;
    }
    bIsMantling = true;
    // The VaultingDown phase clears this flag, so the next MantleEnd finishes instead of starting
    // another descent.
    bIsVaulting = MantleType == EOstraLocomotionMantleType::Vaulting;
    SetComponentTickEnabled(false);

    const FOstraLocomotionMantleAsset& Asset = GetMantleAsset(MantleType);
    MantleParams.AnimMontage = Asset.AnimMontage;
    MantleParams.PositionCorrectionCurve = Asset.PositionCorrectionCurve;
    MantleParams.StartingOffset = Asset.StartingOffset;
    float Position = 0.0f;
    // Equal heights would divide by zero below, so the position jumps from 0 to 1 at that height.
    if (std::abs(Asset.HighHeight - Asset.LowHeight) <= 1e-8f)
    {
        Position = MantleHeight >= Asset.HighHeight ? 1.0f : 0.0f;
    }
    else
    {
        // With heights 50 and 100, a MantleHeight of 75 gives 0.5, so play rates of 1.0 and 1.2
        // blend to 1.1. Heights outside the range use the nearer end.
        Position = FMath::Clamp((MantleHeight - Asset.LowHeight) / (Asset.HighHeight - Asset.LowHeight), 0.0f, 1.0f);
    }
    MantleParams.StartingPosition = Asset.LowStartPosition + Position * (Asset.HighStartPosition - Asset.LowStartPosition);
    MantleParams.PlayRate = Asset.LowPlayRate + Position * (Asset.HighPlayRate - Asset.LowPlayRate);

    // Kept relative to the ledge's component so that MantleUpdate can rebuild the world target
    // from wherever the component is by then.
    MantleLedgeLS = {RelativeTo(MantleLedgeWS.Transform, LedgeComponent->GetComponentTransform()), MantleLedgeWS.Component};
    MantleTarget = MantleLedgeWS.Transform;
    const USceneComponent* Root = OwnerCharacter->GetRootComponent();
    // Records where the owner really is relative to the target. Together with the animated offset
    // below it gives MantleUpdate its two starting points to blend between.
    MantleActualStartOffset = Subtract(Root ? Root->GetComponentTransform() : OwnerCharacter->GetActorTransform(), MantleTarget);
    const FVector TargetForward = MantleTarget.GetRotation().RotateVector(FVector::ForwardVector());
    // The pose the animation expects to start from lies StartingOffset.Y behind the target and Z
    // below it. Facing +X with Y 65 and Z 100, the offset is (-65, 0, -100).
    const FTransform AnimatedStart(MantleTarget.GetRotation(),
                                   MantleTarget.GetLocation() - TargetForward * MantleParams.StartingOffset.Y - FVector(0, 0, MantleParams.StartingOffset.Z));
    MantleAnimatedStartOffset = Subtract(AnimatedStart, MantleTarget);

    if (UCharacterMovementComponent* Movement = OwnerCharacter->GetCharacterMovement())
    {
        // With no movement mode, the movement component applies no gravity or walking that would
        // fight the transforms set by MantleUpdate.
        Movement->SetMovementMode(EMovementMode::MOVE_None);
    }
    float CurveStart = 0.0f, CurveEnd = 0.0f;
    if (MantleParams.PositionCorrectionCurve)
    {
        MantleParams.PositionCorrectionCurve->GetTimeRange(CurveStart, CurveEnd);
    }
    // The timeline covers what is left of the curve after the starting position. A curve ending at
    // 1.2 with a start of 0.3 gives 0.9, and MantleUpdate adds the 0.3 back when it reads the
    // curve.
    MantleTimeline->SetTimelineLength(CurveEnd - MantleParams.StartingPosition);
    MantleTimeline->SetPlayRate(MantleParams.PlayRate);
    MantleTimeline->PlayFromStart();
    // The way down plays no montage of its own, so the one started for the climb is not restarted.
    // Montage and timeline share rate and starting position to stay in step.
    if (MantleType != EOstraLocomotionMantleType::VaultingDown && MantleParams.AnimMontage)
    {
        const USkeletalMeshComponent* Mesh = OwnerCharacter->GetMesh();
        if (UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr)
        {
            Anim->Montage_Play(MantleParams.AnimMontage, MantleParams.PlayRate, EMontagePlayReturnType::MontageLength, MantleParams.StartingPosition, false);
        }
    }
    return true;
}

// Places the owner for the current timeline position. The curve's X pulls towards the final
// target, Y corrects the horizontal position and rotation, and Z corrects the height; BlendIn
// eases all of it in from the actual starting offset.
void UOstraTraversalComponent::MantleUpdate(float BlendIn)
{
    if (!OwnerCharacter || !MantleTimeline)
    {
        return;
    }
    // The ledge's component carries the target when it moves.
    if (const UPrimitiveComponent* LedgeComponent = MantleLedgeLS.Component.Get())
    {
        // If the component is gone, the last known target stays in use.
        MantleTarget = MantleLedgeLS.Transform * LedgeComponent->GetComponentTransform();
    }
    const FVector V = MantleParams.PositionCorrectionCurve
                          ? MantleParams.PositionCorrectionCurve->GetVectorValue(MantleTimeline->GetPlaybackPosition() + MantleParams.StartingPosition)
                          : FVector();
    const FTransform& Actual = MantleActualStartOffset;
    const FTransform& Animated = MantleAnimatedStartOffset;
    // Only rotation, X and Y move towards the animated start here; Z keeps the actual offset, so
    // the height can follow its own curve in the vertical blend.
    const FTransform HorizontalTarget(Animated.GetRotation(), FVector(Animated.GetLocation().X, Animated.GetLocation().Y, Actual.GetLocation().Z));
    const FTransform Horizontal = Blend(Actual, HorizontalTarget, V.Y);
    const FTransform VerticalTarget(Actual.GetRotation(), FVector(Actual.GetLocation().X, Actual.GetLocation().Y, Animated.GetLocation().Z));
    const FTransform Vertical = Blend(Actual, VerticalTarget, V.Z);
    const FTransform Offset(Horizontal.GetRotation(), FVector(Horizontal.GetLocation().X, Horizontal.GetLocation().Y, Vertical.GetLocation().Z));
    // With BlendIn 0 the owner stays at its starting offset from the target; with BlendIn and V.X
    // both 1 it is at the target. For an actual Z offset of -102 and an animated one of -100, V.Z
    // 0.5 gives -101, V.X 0.25 brings that to -75.75, and a full BlendIn places the owner 75.75
    // below the target.
    const FTransform Result = Blend(Add(MantleTarget, Actual), Blend(Add(MantleTarget, Offset), MantleTarget, V.X), BlendIn);
    OwnerCharacter->SetActorLocationAndRotation(Result.GetLocation(), Result.Rotator());
}

void UOstraTraversalComponent::MantleEnd()
{
    // Between the two halves of a vault the movement mode stays MOVE_None and the tick stays off.
    // If the descent cannot start, for instance because the obstacle's component is gone, the
    // mantle ends here as usual.
    if (bIsVaulting && MantleStart(GroundWS, EOstraLocomotionMantleType::VaultingDown))
    {
        return;
    }
    if (OwnerCharacter && OwnerCharacter->GetCharacterMovement())
    {
        // Leaves the MOVE_None set at the start; without this the character would stay frozen in
        // place.
        OwnerCharacter->GetCharacterMovement()->SetDefaultMovementMode();
    }
    bIsMantling = false;
    bIsVaulting = false;
    SetComponentTickEnabled(true);
}

void UOstraTraversalComponent::OnRagdolInputTagActivated(FGameplayTag, int32)
{
    if (!MantleTimeline || !bIsMantling)
    {
        return;
    }
    // The ragdoll takes over: the mantle ends without its drop, and the movement mode stays as the ragdoll left it.
    MantleTimeline->Stop();
    // Stopping the timeline does not call its finish function, so MantleEnd does not run and the
    // flags and the tick must be restored here. Otherwise no later mantle could start.
    bIsMantling = false;
    bIsVaulting = false;
    SetComponentTickEnabled(true);
}
