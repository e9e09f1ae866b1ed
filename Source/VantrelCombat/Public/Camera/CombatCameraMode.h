#pragma once
// The player's camera in a fight: the third-person camera whose orbit turns toward the lock target, framed between
// the player and the target with offsets that depend on the distance, the number of enemies and the combat style.
// Gaining, losing and switching targets each blend, for longer the further the view has to turn. Without a target
// the framing is built on a virtual enemy ahead of the camera at the distance of the nearest aggressive NPC, and the
// look leans toward an attacker other than the lock target. It reads the player combat component and never writes
// to it.
#include "Camera/OstraCameraModeTPP.h"
#include "Object/WeakObjectPtr.h"
#include "VantrelCombatTypes.h"

class UCombatComponentBase;
class UCurveFloat;
class UPlayerCombatComponent;

QS_ENUM(ECombatCameraLockState, uint8, Unlocked = 0, BlendingToTarget = 1, Locked = 2, BlendingFromTarget = 3)

class UCombatCameraMode : public UOstraCameraModeTPP
{
    QS_CLASS(UCombatCameraMode, UOstraCameraModeTPP)
public:
    bool bEnableCameraFollowDelay = true;
    float FollowTargetSpeedMultiplier = 2.0f;
    // The look point trails its goal while locked.
    bool bEnableCameraRotationDelay = false;
    float FollowTargetSpeedMultiplierForRotation = 6.0f;
    // The share of the way from the player to the focus point the view looks at while nothing pushes the camera
    // in; it moves toward 0.9 as geometry pushes the camera in.
    float PlayerToTargetPositionBlend = 0.5f;
    // Kept in the data; the update does not read them.
    float NearClipMaxDistance = 40.0f;
    float ClippingAndPenetrationMaxDistance = 400.0f;
    float ClippingAndPenetrationMinDistance = 200.0f;
    // In the frame of the direction to the target (locked) or of the view (unlocked).
    FVector CameraLocationOffsetDuringTargeting = FVector(0, 100, 0);
    float TargetOffsetUp = 30.0f;
    // The virtual enemy's distance without a lock target, and the upper bound of every framing distance.
    float VirtualEnemyDistanceWhenNoLockTarget = 300.0f;
    FAlphaBlendArgs SavedDistanceBlendOutSettings;
    FAlphaBlendArgs TargetLockBlendSettings;
    // Used instead of the lock blend when the player combat component detached the camera from its target.
    FAlphaBlendArgs DetachCameraBlendSettings;
    // The angle (degrees) the lock blend covers in its nominal time; 0 or less leaves the time unscaled.
    float MaxAngleInOneSecondForTargetLock = 60.0f;
    FAlphaBlendArgs AdditionalVectorWithoutTargetBlendSettings;
    // View space; applied while no enemy is engaged.
    FVector AdditionalVectorWithoutTarget;
    // Also the time of the opponent-count and hand-to-hand fades.
    FAlphaBlendArgs TargetSwitchBlendSettings;
    float MaxAngleInOneSecondForTargetSwitch = 60.0f;
    // The distance at which the targeting offset is weakest; 0 or less gives it its lowest weight.
    float TargetingOffsetBlendDistance = 1000.0f;
    EAlphaBlendOption TargetingOffsetBlendOption = EAlphaBlendOption::Linear;
    float TargetOffsetBlendMinAlpha = 0.1f;
    // View space; for the vampire hand-to-hand, hand-to-hand and fistfight combat modes.
    FVector ClawsHandsOffset;
    float FlankAttackerMaxLookAtRatio = 0.25f;
    // Change of the share toward a flanking attacker per second.
    float FlankAttackerLookAtSpeed = 1.0f;
    // View space; while two or more enemies are engaged.
    FVector MoreOpponentsOffset;
    // The framed target point may drift a little before the framing follows it.
    bool bEnableDeadZone = false;
    float DeadZoneFollowSpeed = 1.0f;
    // The cosines of the horizontal and vertical angles from which the dead zone follows at full speed; 1 or more
    // follows at full speed on that axis.
    float FullSpeedXDOTValue = 0.7f;
    float FullSpeedYDOTValue = 0.9f;
    EAlphaBlendOption DeadZoneBlendCurve = EAlphaBlendOption::Linear;
    UCurveFloat* DeadZoneCustomBlendCurve = nullptr;
    bool bDecreaseDeadZoneWhenClose = true;

    // The lock target framed, the last non-null one, and the attacker the look leans toward.
    TWeakObjectPtr<UCombatComponentBase> CurrentLockTarget;
    TWeakObjectPtr<UCombatComponentBase> OldValidLockTarget;
    TWeakObjectPtr<UCombatComponentBase> CurrentAttacker;

    FRotator GetPivotRotation_Implementation(float DeltaTime) override;
    void OnActivation() override;
    void UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode) override;

    ECombatCameraLockState GetLockState() const { return LockState; }
    // 0 unlocked, 1 locked, the lock blend's value in between.
    float GetLockAlpha() const;
    const FAlphaBlend& GetLockBlend() const { return LockBlend; }
    const FAlphaBlend& GetTargetSwitchBlend() const { return TargetSwitchBlend; }
    const FAlphaBlend& GetMoreOpponentsBlend() const { return MoreOpponentsBlend; }
    const FAlphaBlend& GetClawsHandsBlend() const { return ClawsHandsBlend; }
    float GetVirtualEnemyDistance() const { return VirtualEnemyDistance; }
    float GetFlankLookRatio() const { return FlankLookRatio; }
    const FVector& GetFocusPoint() const { return FocusPoint; }
    const FVector& GetLookPoint() const { return LookPoint; }
    const FVector& GetDeadZoneOffset() const { return DeadZoneOffset; }
    const FVector& GetAdditionalOffsetWorld() const { return AdditionalOffsetWorld; }

protected:
    // The point on the lock target the framing follows: its lock-on location, or with the dead zone a point that
    // trails it by one step of DeltaTime per call.
    FVector EvaluateTrackedTargetPoint(float DeltaTime);
    // Gains, loses or switches CurrentLockTarget to New.
    void ChangeLockTarget(UCombatComponentBase* New, bool bDetached, float DeltaTime);
    void UpdateFramingDistance(float DeltaTime, const FVector& Up);
    void UpdateOffsetFades(float DeltaTime, int32 EngagedEnemies, ECombatModeType CombatMode);

    FAlphaBlend LockBlend{0.2f};
    ECombatCameraLockState LockState = ECombatCameraLockState::Unlocked;
    FVector FocusPoint;
    FVector AttackerOffset;
    FAlphaBlend TargetSwitchBlend{0.2f};
    FAlphaBlend VirtualDistanceBlend{0.2f};
    FAlphaBlend MoreOpponentsBlend{0.2f};
    FAlphaBlend ClawsHandsBlend{0.2f};
    FAlphaBlend NoOpponentsBlendIn{0.2f};
    FAlphaBlend NoOpponentsBlendOut{0.2f};
    float TargetDistanceSq = 0.0f;
    float TargetDistanceSqAtSwitch = 0.0f;
    FVector CameraOrigin;
    FVector TargetingOffset;
    FVector BlendedTargetingOffset;
    FVector OffsetAtSwitch;
    FVector MoreOpponentsOffsetWorld;
    FVector ClawsHandsOffsetWorld;
    FVector AdditionalOffsetWorld;
    FVector LookPoint;
    FVector DelayedLookPoint;
    FVector PreviousLocation;
    FRotator LookDelta;
    FRotator LookDeltaGoal;
    FRotator LookDeltaStart;
    FRotator UnlockedPivotRotation;
    FRotator LockedPivotRotation;
    FRotator SwitchStartRotation;
    FRotator TargetPivotRotation;
    FVector ToTargetVector;
    FVector DeadZoneOffset;
    float FlankLookRatio = 0.0f;
    float VirtualEnemyDistance = 0.0f;
    float SavedVirtualEnemyDistance = 0.0f;
    float NearestEnemyDistance = 0.0f;
    bool bHadNoOpponents = false;
};
