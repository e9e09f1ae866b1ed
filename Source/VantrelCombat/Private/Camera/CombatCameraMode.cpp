/*
 * Frames the player against a lock target, or against a virtual enemy straight ahead when there is
 * none. UpdateView settles the target and advances the blends, runs the inherited view update,
 * then adds offsets to the location and turns the view toward a look-at point. LockState and
 * LockBlend weigh the locked framing against the free one, while TargetSwitchBlend eases from one
 * target to the next. Most steps read state stored by earlier steps or by the previous frame, so
 * their order matters.
 */
#include "Camera/CombatCameraMode.h"
#include "Camera/OstraCameraComponent.h"
#include "CombatCameraMath.h"
#include "Components/CombatComponentBase.h"
#include "Content/Curves.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "Subsystems/CombatSubsystem.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_CLASS(UCombatCameraMode, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, bEnableCameraFollowDelay);
    QS_PROPERTY(C, FollowTargetSpeedMultiplier);
    QS_PROPERTY(C, bEnableCameraRotationDelay);
    QS_PROPERTY(C, FollowTargetSpeedMultiplierForRotation);
    QS_PROPERTY(C, PlayerToTargetPositionBlend);
    QS_PROPERTY(C, NearClipMaxDistance);
    QS_PROPERTY(C, ClippingAndPenetrationMaxDistance);
    QS_PROPERTY(C, ClippingAndPenetrationMinDistance);
    QS_PROPERTY(C, CameraLocationOffsetDuringTargeting);
    QS_PROPERTY(C, TargetOffsetUp);
    QS_PROPERTY(C, VirtualEnemyDistanceWhenNoLockTarget);
    QS_PROPERTY(C, MaxAngleInOneSecondForTargetLock);
    QS_PROPERTY(C, AdditionalVectorWithoutTarget);
    QS_PROPERTY(C, MaxAngleInOneSecondForTargetSwitch);
    QS_PROPERTY(C, TargetingOffsetBlendDistance);
    QS_PROPERTY(C, TargetOffsetBlendMinAlpha);
    QS_PROPERTY(C, ClawsHandsOffset);
    QS_PROPERTY(C, FlankAttackerMaxLookAtRatio);
    QS_PROPERTY(C, FlankAttackerLookAtSpeed);
    QS_PROPERTY(C, MoreOpponentsOffset);
    QS_PROPERTY(C, bEnableDeadZone);
    QS_PROPERTY(C, DeadZoneFollowSpeed);
    QS_PROPERTY(C, FullSpeedXDOTValue);
    QS_PROPERTY(C, FullSpeedYDOTValue);
    QS_PROPERTY(C, DeadZoneCustomBlendCurve);
    QS_PROPERTY(C, bDecreaseDeadZoneWhenClose);
})

using namespace CombatCameraMath;

namespace
{
// The blend time's factor for a turn of AngleDegrees: never below 1; unscaled for a non-positive nominal angle.
float AngleScale(double AngleDegrees, float MaxAngleInOneSecond)
{
    // With a nominal angle of 90, a turn of 180 gives 2 and doubles the blend time, while a turn
    // of 45 gives 1.
    return MaxAngleInOneSecond > 0.0f ? float(std::max(AngleDegrees, double(MaxAngleInOneSecond)) / MaxAngleInOneSecond) : 1.0f;
}

// How fast the dead zone follows on one axis: 0 while the two directions agree, 1 from the cosine FullSpeed on.
float DeadZoneAxisAlpha(double Dot, float FullSpeed)
{
    // Also keeps the divisor below from reaching zero.
    if (FullSpeed >= 1.0f)
    {
        return 1.0f;
    }
    // With FullSpeed 0.9, a cosine of 1 gives 0, 0.95 gives 0.5, and 0.9 or less gives 1.
    return float((1.0 - FullSpeed - std::max(Dot - FullSpeed, 0.0)) / (1.0 - FullSpeed));
}

// Moves From toward To by at most 10 (the virtual enemy's step per update).
float StepToward(float From, float To) { return std::abs(From - To) > 10.0f ? From + (To > From ? 10.0f : -10.0f) : To; }

// Tells a blend at rest at either end from one under way; the comparison is exact.
bool IsEndValue(float Value) { return Value == 0.0f || Value == 1.0f; }

FVector ActorLocation(const AActor* Actor) { return Actor ? Actor->GetActorTransform().GetLocation() : FVector(); }
} // namespace

// Gives the share of the locked framing, 0 for free and 1 for locked. LockBlend runs from 0 to 1
// in both directions, so the blend out is read as its complement.
float UCombatCameraMode::GetLockAlpha() const
{
    switch (LockState)
    {
    case ECombatCameraLockState::Unlocked:
        return 0.0f;
    case ECombatCameraLockState::BlendingToTarget:
        return LockBlend.GetBlendedValue();
    case ECombatCameraLockState::Locked:
        return 1.0f;
    case ECombatCameraLockState::BlendingFromTarget:
        return 1.0f - LockBlend.GetBlendedValue();
    }
    return 0.0f;
}

void UCombatCameraMode::OnActivation()
{
    UOstraCameraModeTPP::OnActivation();
    const auto* Pawn = Cast<APawn>(GetTargetActor());
    if (!Pawn)
    {
        return;
    }
    const AController* Controller = Pawn->GetController();
    // Gives the locked rotation a starting value, since the pivot blends toward it even before a
    // target has been locked.
    LockedPivotRotation = Controller ? Controller->GetControlRotation() : FRotator();
    View.ControlRotation = LockedPivotRotation;
    LookDelta = FRotator();
    DeadZoneOffset = FVector();
    SetUpBlend(MoreOpponentsBlend, TargetSwitchBlendSettings, 0.0f, 1.0f);
    SetUpBlend(ClawsHandsBlend, TargetSwitchBlendSettings, 0.0f, 1.0f);
    SetUpBlend(VirtualDistanceBlend, SavedDistanceBlendOutSettings, 0.0f, 1.0f);
    for (FAlphaBlend* Blend : {&NoOpponentsBlendIn, &NoOpponentsBlendOut})
    {
        SetUpBlend(*Blend, AdditionalVectorWithoutTargetBlendSettings, 0.0f, 1.0f);
        // Both fades start out finished, matching bHadNoOpponents below, so activation doesn't
        // play a fade.
        Blend->SetAlpha(1.0f);
    }
    VirtualEnemyDistance = SavedVirtualEnemyDistance = VirtualEnemyDistanceWhenNoLockTarget;
    TargetSwitchBlend.SetAlpha(1.0f);
    bHadNoOpponents = true;
    bSkipBasePenetration = true;
    // Zero stands for "no previous frame": the first update then places the camera directly
    // instead of trailing from an old location.
    PreviousLocation = FVector();
}

// Returns the point the camera treats as the target, which follows the real one with a lag. The
// lag is held in DeadZoneOffset, the vector from the tracked point to the player. Each call with
// the dead zone active moves that offset on by DeltaTime, so the number of calls per frame affects
// how fast it follows.
FVector UCombatCameraMode::EvaluateTrackedTargetPoint(float DeltaTime)
{
    const AActor* Player = GetTargetActor();
    const FTransform PlayerTransform = Player ? Player->GetActorTransform() : FTransform();
    const FVector P = PlayerTransform.GetLocation();
    const UCombatComponentBase* Target = CurrentLockTarget.Get();
    const FVector T = Target ? Target->GetLockOnLocation() : P;
    // A zero offset means nothing is tracked yet, so the point snaps to the target and the offset
    // is seeded from it.
    if (!bEnableDeadZone || !IsSet(DeadZoneOffset))
    {
        DeadZoneOffset = P - T;
        return T;
    }
    const FVector C = View.Location;
    // The tracked point is stored relative to the player, so it moves along with the player before
    // any catching up.
    const FVector S = P - DeadZoneOffset;
    const FVector A = C - T;
    const FVector B = C - S;
    const FVector Up = PlayerTransform.GetRotation().RotateVector(FVector::UpVector());
    const FVector Right = PlayerTransform.GetRotation().RotateVector(FVector::RightVector());
    // Both directions start at the camera. Removing the up component leaves the horizontal angle
    // between them; removing the right component, on the next line, leaves the vertical one.
    float X = DeadZoneAxisAlpha(NormalOrSelf(PlaneProject(A, Up)).Dot(NormalOrSelf(PlaneProject(B, Up))), FullSpeedXDOTValue);
    float Y = DeadZoneAxisAlpha(NormalOrSelf(PlaneProject(A, Right)).Dot(NormalOrSelf(PlaneProject(B, Right))), FullSpeedYDOTValue);
    const double Distance = (P - T).Size();
    if (bDecreaseDeadZoneWhenClose && Distance < 300.0)
    {
        // Closeness pushes both speeds toward 1. At a distance of 150 K is 0.3, so an X of 0.2
        // becomes 0.44; from 240 outward K is 0 and nothing changes.
        const float K = std::clamp(float(0.8 - Distance / 300.0), 0.0f, 1.0f);
        X += (1.0f - X) * K;
        Y += (1.0f - Y) * K;
    }
    const auto Shape = [this](float Alpha) {
        return DeadZoneBlendCurve == EAlphaBlendOption::Custom && DeadZoneCustomBlendCurve ? DeadZoneCustomBlendCurve->GetFloatValue(Alpha)
                                                                                           : FAlphaBlend::AlphaToBlendOption(Alpha, DeadZoneBlendCurve);
    };
    // The faster axis sets the pace for the whole offset, and the clamp stops a long frame from
    // overshooting.
    const double Step = std::clamp(double(std::max(Shape(X), Shape(Y))) * DeadZoneFollowSpeed * DeltaTime, 0.0, 1.0);
    DeadZoneOffset += ((P - T) - DeadZoneOffset) * Step;
    return P - DeadZoneOffset;
}

FRotator UCombatCameraMode::GetPivotRotation_Implementation(float DeltaTime)
{
    if (CurrentLockTarget.Get())
    {
        // Two blends are nested here: the switch blend turns from the rotation held at the last
        // target change to the current target, then the lock alpha turns from the free rotation to
        // that result.
        const FRotator ToTarget = (EvaluateTrackedTargetPoint(DeltaTime) - ActorLocation(GetTargetActor())).Rotation();
        TargetPivotRotation = ShortestPathLerp(SwitchStartRotation, ToTarget, TargetSwitchBlend.GetBlendedValue());
        LockedPivotRotation = ShortestPathLerp(UnlockedPivotRotation, TargetPivotRotation, GetLockAlpha());
        return LockedPivotRotation;
    }
    UnlockedPivotRotation = UOstraCameraModeTPP::GetPivotRotation_Implementation(DeltaTime);
    // LockedPivotRotation still holds the last locked value, so after a loss the view turns from
    // there back to the free rotation as the lock alpha falls.
    return ShortestPathLerp(UnlockedPivotRotation, LockedPivotRotation, GetLockAlpha() * BlendWeight);
}

// Starts the blend for gaining, losing or swapping the lock target and stores the values it starts
// from. Old is read before CurrentLockTarget is overwritten, because the swap angle needs both
// targets.
void UCombatCameraMode::ChangeLockTarget(UCombatComponentBase* New, bool bDetached, float DeltaTime)
{
    const FVector P = ActorLocation(GetTargetActor());
    UCombatComponentBase* Old = CurrentLockTarget.Get();
    const UOstraCameraComponent* Camera = GetCameraComponent();
    // One side is null, so this is a gain or a loss and LockBlend carries it; a swap between two
    // targets uses TargetSwitchBlend instead.
    if (!New || !Old)
    {
        LockState = New ? ECombatCameraLockState::BlendingToTarget : ECombatCameraLockState::BlendingFromTarget;
        FAlphaBlendArgs Args = bDetached ? DetachCameraBlendSettings : TargetLockBlendSettings;
        if (New)
        {
            // A target far from the current view direction gets a longer blend, which limits the
            // turning speed.
            Args.BlendTime *= AngleScale(AngleBetween(View.Rotation.Vector(), New->GetLockOnLocation() - P), MaxAngleInOneSecondForTargetLock);
            // Locking the same target again takes half the time.
            if (New == OldValidLockTarget.Get())
            {
                Args.BlendTime *= 0.5f;
            }
        }
        // A blend cut short starts the new one from where the old one got to.
        const float Reached = LockBlend.GetBlendedValue();
        SetUpBlend(LockBlend, Args, 0.0f, 1.0f);
        // With a linear blend, a lock broken off at 0.3 restarts at 0.7, and GetLockAlpha reads 1
        // - 0.7 = 0.3, so the view doesn't jump. A finished blend has reached 1 and restarts at 0.
        LockBlend.SetAlpha(Reached > 0.0f ? 1.0f - Reached : 0.0f);
        SwitchStartRotation = TargetPivotRotation;
        if (New)
        {
            // The free rotation is captured now because GetPivotRotation_Implementation doesn't
            // refresh it while a target is held.
            UnlockedPivotRotation = UOstraCameraModeTPP::GetPivotRotation_Implementation(DeltaTime);
            LookPoint = DelayedLookPoint = ActorLocation(New->GetOwner());
            OldValidLockTarget = New;
        }
    }
    else if (Camera && Camera->bSkipCameraLag)
    {
        // TargetSwitchBlend is left untouched, so a finished blend stays finished and the new
        // target applies at once.
        OldValidLockTarget = New;
    }
    else
    {
        SwitchStartRotation = TargetPivotRotation;
        if (Camera && Camera->bQuickTargetSwitchBlend)
        {
            SetUpBlend(TargetSwitchBlend, FAlphaBlendArgs{0.2f, EAlphaBlendOption::Linear}, 0.0f, 1.0f);
        }
        else
        {
            FAlphaBlendArgs Args = TargetSwitchBlendSettings;
            Args.BlendTime *= AngleScale(AngleBetween(Old->GetLockOnLocation() - P, New->GetLockOnLocation() - P), MaxAngleInOneSecondForTargetSwitch);
            SetUpBlend(TargetSwitchBlend, Args, 0.0f, 1.0f);
        }
        // The distance, like the rotation above, starts from its present value and is eased by the
        // restarted blend.
        TargetDistanceSqAtSwitch = TargetDistanceSq;
        TargetSwitchBlend.SetAlpha(0.0f);
        OldValidLockTarget = New;
    }
    CurrentLockTarget = New;
    // The offset and look correction in use now become the start values that UpdateView eases
    // from.
    OffsetAtSwitch = BlendedTargetingOffset;
    LookDeltaGoal = LookDeltaStart = LookDelta;
    if (New)
    {
        // Must follow the assignment above, since the tracked point is computed from
        // CurrentLockTarget.
        FocusPoint = EvaluateTrackedTargetPoint(DeltaTime);
    }
}

void UCombatCameraMode::UpdateFramingDistance(float DeltaTime, const FVector& Up)
{
    const AActor* Player = GetTargetActor();
    const FVector P = ActorLocation(Player);
    if (!CurrentLockTarget.Get())
    {
        float Distance = VirtualEnemyDistanceWhenNoLockTarget;
        if (const UWorld* World = Player ? Player->GetWorld() : nullptr)
        {
            // Zero means no distance has been stored yet, so stepping starts from the configured
            // one.
            if (NearestEnemyDistance == 0.0f)
            {
                NearestEnemyDistance = VirtualEnemyDistanceWhenNoLockTarget;
            }
            const UCombatSubsystem* Combat = World->GetSubsystem<UCombatSubsystem>();
            const float Nearest = Combat ? Combat->NearestAggressiveNPCDistance : std::numeric_limits<float>::max();
            // The goal is capped at the configured distance. From 300 toward 350 the result is 310
            // after one update, whatever the frame time.
            NearestEnemyDistance = Distance = StepToward(NearestEnemyDistance, std::max(std::min(Nearest, VirtualEnemyDistanceWhenNoLockTarget), 0.0f));
        }
        VirtualDistanceBlend.Update(DeltaTime);
        // Eases away from the distance last saved while a target was locked.
        VirtualEnemyDistance = SavedVirtualEnemyDistance + (Distance - SavedVirtualEnemyDistance) * VirtualDistanceBlend.GetBlendedValue();
        return;
    }
    // Height is left out, so a target above or below the player counts by its distance along the
    // player's ground plane.
    const float Horizontal = float(PlaneProject(EvaluateTrackedTargetPoint(DeltaTime) - P, Up).Size());
    const float Switch = TargetSwitchBlend.GetBlendedValue();
    if (IsEndValue(Switch))
    {
        TargetDistanceSq = TargetDistanceSqAtSwitch = Horizontal * Horizontal;
    }
    else
    {
        // Interpolates squares, not distances: halfway from 100 to 300 gives 50000, a distance of
        // about 224.
        TargetDistanceSq = TargetDistanceSqAtSwitch + (Horizontal * Horizontal - TargetDistanceSqAtSwitch) * Switch;
    }
    ToTargetVector = EvaluateTrackedTargetPoint(DeltaTime) - P;
    // The virtual enemy is moved to the target's distance while no lock or switch blend is
    // running, ready for the moment the lock ends.
    if ((LockState == ECombatCameraLockState::Unlocked || LockState == ECombatCameraLockState::Locked) && IsEndValue(Switch))
    {
        VirtualEnemyDistance = SavedVirtualEnemyDistance =
            StepToward(VirtualEnemyDistance, std::max(std::min(Horizontal, VirtualEnemyDistanceWhenNoLockTarget), 0.0f));
    }
    // Repeated on each locked update, so the blend in the free branch starts over once the target
    // is gone.
    VirtualDistanceBlend.Reset();
}

void UCombatCameraMode::UpdateOffsetFades(float DeltaTime, int32 EngagedEnemies, ECombatModeType CombatMode)
{
    NoOpponentsBlendIn.Update(DeltaTime);
    // The two are complementary: 0.25 in is 0.75 out.
    NoOpponentsBlendOut.SetAlpha(1.0f - NoOpponentsBlendIn.GetAlpha());

    const float MoreGoal = EngagedEnemies >= 2 ? 1.0f : 0.0f;
    // The begin value shows which way the fade runs, so it is rebuilt just when the goal has
    // flipped.
    if (MoreOpponentsBlend.GetBeginValue() != 1.0f - MoreGoal)
    {
        const float Previous = MoreOpponentsBlend.GetBlendedValue();
        SetUpBlend(MoreOpponentsBlend, TargetSwitchBlendSettings, 1.0f - MoreGoal, MoreGoal);
        MoreOpponentsBlend.Update(0.0f);
        // Converts the value reached into progress along the new direction. A fade in stopped at
        // 0.7 has covered 0.3 of the way down, so the fade out starts at alpha 0.3.
        MoreOpponentsBlend.SetAlpha(MoreGoal == 1.0f ? Previous : 1.0f - Previous);
    }
    MoreOpponentsBlend.Update(DeltaTime);

    const bool bHandToHand =
        CombatMode == ECombatModeType::VampireHandToHand || CombatMode == ECombatModeType::HandToHand || CombatMode == ECombatModeType::Fistfight;
    // As above, the begin value tells the direction: 0 while fading in, 1 while fading out.
    if (bHandToHand && ClawsHandsBlend.GetBeginValue() != 0.0f)
    {
        const float Previous = ClawsHandsBlend.GetBlendedValue();
        SetUpBlend(ClawsHandsBlend, TargetSwitchBlendSettings, 0.0f, 1.0f);
        ClawsHandsBlend.SetAlpha(Previous);
        ClawsHandsBlend.Update(DeltaTime);
    }
    else if (!bHandToHand && ClawsHandsBlend.GetBeginValue() != 1.0f)
    {
        // The fade out starts from the value reached and first advances on the next frame.
        const float Previous = ClawsHandsBlend.GetBlendedValue();
        SetUpBlend(ClawsHandsBlend, TargetSwitchBlendSettings, 1.0f, 0.0f);
        ClawsHandsBlend.SetAlpha(1.0f - Previous);
    }
    else
    {
        ClawsHandsBlend.Update(DeltaTime);
    }
}

void UCombatCameraMode::UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode)
{
    AActor* Player = GetTargetActor();
    UPlayerCombatComponent* PlayerCombat = FindPlayerCombat(Player);
    if (!PlayerCombat)
    {
        UOstraCameraModeTPP::UpdateView(DeltaTime, PitchLimits, bIsTopMode);
        return;
    }
    const FTransform PlayerTransform = Player->GetActorTransform();
    const FVector P = PlayerTransform.GetLocation();
    const FVector Up = PlayerTransform.GetRotation().RotateVector(FVector::UpVector());

    UCombatComponentBase* New = PlayerCombat->GetLockTarget().Get();
    bool bDetached = false;
    // A blend toward a target is not interrupted by detachment; that is looked at again once the
    // blend has ended.
    if (LockState != ECombatCameraLockState::BlendingToTarget)
    {
        bDetached = PlayerCombat->IsCameraDetachedFromTarget();
        if (bDetached)
        {
            New = nullptr;
        }
    }
    // A target destroyed under the mode counts as a loss, not as "no target before and after".
    const auto Differs = [this](const UCombatComponentBase* Candidate) { return !(CurrentLockTarget == Candidate); };
    if (!bIsTopMode && New && CurrentLockTarget.Get() && Differs(New))
    {
        // A mode below the top never switches between two targets.
        New = CurrentLockTarget.Get();
    }
    if (!New && !PlayerCombat->IsLockTargetCleared() && !bDetached)
    {
        // The lock target vanished without being cleared: keep last frame's view.
        return;
    }

    const UOstraAIStub* Stub = PlayerCombat->GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    UCombatComponentBase* Attacker = PlayerCombat->GetAttackers().Helper.Get();
    // With no current attacker, the enemy last blocked can take its place for the flank look.
    if (!Attacker && Board && Board->Combat.bTurnToLastBlockedEnemy)
    {
        Attacker = PlayerCombat->GetDefenceMemory().LastBlockedEnemy.Get();
    }
    if (bDetached)
    {
        Attacker = nullptr;
    }
    const int32 EngagedEnemies = Board ? Board->GetNumEngagedStubs() : 0;
    // Once set, this clears only when there are engaged enemies and a target was already locked,
    // so enemies alone don't start the fade.
    const bool bNoOpponents = EngagedEnemies == 0 || (!CurrentLockTarget.Get() && bHadNoOpponents);

    // Advanced before ChangeLockTarget, so a blend started this frame keeps its starting value
    // until the next one.
    if (LockState == ECombatCameraLockState::BlendingToTarget || LockState == ECombatCameraLockState::BlendingFromTarget)
    {
        LockBlend.Update(DeltaTime);
        if (LockBlend.IsComplete())
        {
            LockState = CurrentLockTarget.Get() ? ECombatCameraLockState::Locked : ECombatCameraLockState::Unlocked;
        }
    }
    if (bNoOpponents != bHadNoOpponents)
    {
        const float Reached = NoOpponentsBlendIn.GetAlpha();
        NoOpponentsBlendIn.Reset();
        // Restarts from the complement so the value in use carries on: if the fade in is at 0.4,
        // the fade out in use is at 0.6, and the new fade in begins at 0.6.
        NoOpponentsBlendIn.SetAlpha(1.0f - Reached);
    }
    // A target that appears during the blend out waits until that blend is complete and the state
    // is Unlocked.
    if (Differs(New) && LockState != ECombatCameraLockState::BlendingFromTarget)
    {
        ChangeLockTarget(New, bDetached, DeltaTime);
    }

    CurrentAttacker = Attacker;
    const UCombatComponentBase* LockTarget = CurrentLockTarget.Get();
    if (LockTarget)
    {
        // The look drifts toward a flanking attacker and back once there is none or it is the lock
        // target itself.
        const float Direction = Attacker && Attacker != LockTarget ? 1.0f : -1.0f;
        FlankLookRatio = std::clamp(FlankLookRatio + Direction * DeltaTime * FlankAttackerLookAtSpeed, 0.0f, std::max(FlankAttackerMaxLookAtRatio, 0.0f));
    }
    // Comes first because both the framing distance and the pivot rotation read this blend.
    TargetSwitchBlend.Update(DeltaTime);
    UpdateFramingDistance(DeltaTime, Up);

    UOstraCameraModeTPP::UpdateView(DeltaTime, PitchLimits, bIsTopMode);

    UpdateOffsetFades(DeltaTime, EngagedEnemies, PlayerCombat->GetCombatMode());
    // The offsets are turned by the rotation before the look correction at the end of this method,
    // so the correction doesn't feed back into them.
    const FRotator ViewRotation = View.Rotation;
    MoreOpponentsOffsetWorld = ViewRotation.RotateVector(MoreOpponentsOffset) * double(MoreOpponentsBlend.GetBlendedValue());
    ClawsHandsOffsetWorld = ViewRotation.RotateVector(ClawsHandsOffset) * double(ClawsHandsBlend.GetBlendedValue());

    const float Lock = GetLockAlpha();
    const double BlendDistanceSq = double(TargetingOffsetBlendDistance) * TargetingOffsetBlendDistance;
    const bool bHasBlendDistance = TargetingOffsetBlendDistance > 0.0f;
    // With a blend distance of 400 and a target at 200, Near is 1 - 40000 / 160000 = 0.75; from
    // 400 outward it is 0.
    const float Near = bHasBlendDistance ? float(std::max(1.0 - TargetDistanceSq / BlendDistanceSq, 0.0)) : 0.0f;
    // Rescales the curve to run from the minimum alpha to 1: a linear 0.75 with a minimum of 0.2
    // gives 0.8.
    const float Weight = FAlphaBlend::AlphaToBlendOption(Near, TargetingOffsetBlendOption) * (1.0f - TargetOffsetBlendMinAlpha) + TargetOffsetBlendMinAlpha;
    TargetingOffset =
        (ToTargetVector.Rotation().RotateVector(CameraLocationOffsetDuringTargeting) * double(Weight) + MoreOpponentsOffsetWorld + ClawsHandsOffsetWorld) *
        double(Lock);
    BlendedTargetingOffset = OffsetAtSwitch + (TargetingOffset - OffsetAtSwitch) * double(TargetSwitchBlend.GetBlendedValue());

    // The fade in belongs to having no opponents and the fade out to having them, so the extra
    // offset grows or shrinks accordingly.
    const FAlphaBlend& NoOpponentsFade = bNoOpponents ? NoOpponentsBlendIn : NoOpponentsBlendOut;
    AdditionalOffsetWorld = ViewRotation.RotateVector(AdditionalVectorWithoutTarget) * double(NoOpponentsFade.GetBlendedValue());

    const double Unlocked = bHasBlendDistance ? 1.0 - double(VirtualEnemyDistance) * VirtualEnemyDistance / BlendDistanceSq : TargetOffsetBlendMinAlpha;
    const FVector UnlockedOffset =
        (ViewRotation.RotateVector(CameraLocationOffsetDuringTargeting) * Unlocked + ClawsHandsOffsetWorld + MoreOpponentsOffsetWorld + AdditionalOffsetWorld) *
        double(1.0f - Lock);
    // Uses the target offset without the switch easing; the look direction is measured from here,
    // while the view itself moves by the eased offset.
    CameraOrigin = View.Location + TargetingOffset + UnlockedOffset;
    View.Location += BlendedTargetingOffset + UnlockedOffset;

    if (LockTarget)
    {
        FocusPoint = EvaluateTrackedTargetPoint(DeltaTime) + FVector(0, 0, TargetOffsetUp);
    }
    const float Pen = PreventPenetration(DeltaTime, true);

    const FVector VirtualEnemy =
        GetTargetLocation(Player) + View.Rotation.Vector() * double(VirtualEnemyDistance) + FVector(0, 0, TargetOffsetUp);
    // Without a target FocusPoint still holds last frame's result, so it slides into the virtual
    // enemy as Lock falls to 0.
    FocusPoint = VirtualEnemy + (FocusPoint - VirtualEnemy) * double(Lock);
    if (const UCombatComponentBase* Flanker = CurrentAttacker.Get())
    {
        // Keeps its last value when the attacker is gone, giving FlankLookRatio something to fade
        // out from.
        AttackerOffset = ActorLocation(Flanker->GetOwner()) + FVector(0, 0, TargetOffsetUp) - FocusPoint;
    }
    // Pen 0 gives the configured blend and Pen 1 gives 0.9. With a blend of 0.5 and Pen 0.5 the
    // share is -0.4 * 0.5 + 0.9 = 0.7 of the way from the player to the focus.
    const double Share = (double(PlayerToTargetPositionBlend) - 0.9) * (1.0 - Pen) + 0.9;
    LookPoint = P + ((FocusPoint + AttackerOffset * double(FlankLookRatio)) - P) * Share;
    DelayedLookPoint =
        bEnableCameraRotationDelay && LockTarget ? Trail(DelayedLookPoint, LookPoint, DeltaTime, FollowTargetSpeedMultiplierForRotation) : LookPoint;
    // Stored as a difference from the view rotation, so that the easing below works on the
    // correction alone.
    LookDelta = LookDeltaGoal = (DelayedLookPoint - CameraOrigin).Rotation() - View.Rotation;
    if (IsSet(PreviousLocation) && bEnableCameraFollowDelay)
    {
        View.Location = Trail(PreviousLocation, View.Location, DeltaTime, FollowTargetSpeedMultiplier);
    }

    if (LockState == ECombatCameraLockState::BlendingToTarget)
    {
        LookDelta = ShortestPathLerp(LookDeltaStart, LookDeltaGoal, Lock);
    }
    else if (LockState == ECombatCameraLockState::BlendingFromTarget)
    {
        // 1 - Lock undoes the complement taken in GetLockAlpha, giving progress that rises from 0
        // to 1.
        LookDelta = ShortestPathLerp(LookDeltaStart, LookDeltaGoal, 1.0f - Lock);
    }
    else if (const float Switch = TargetSwitchBlend.GetBlendedValue(); IsEndValue(Switch))
    {
        // At rest the start value follows the current correction, ready for the next change.
        LookDeltaStart = LookDelta;
    }
    else
    {
        LookDelta = ShortestPathLerp(LookDeltaStart, LookDeltaGoal, Switch);
    }
    View.Rotation += LookDelta;
    bHadNoOpponents = bNoOpponents;
    // Taken after trailing, so the next frame continues from where the camera really was.
    PreviousLocation = View.Location;
}
