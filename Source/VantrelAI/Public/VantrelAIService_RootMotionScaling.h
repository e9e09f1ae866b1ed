#pragma once
// The root-motion scaling (sliding) service of an NPC: it stretches or shrinks an attack's root motion so that the
// attack ends at the combat target, by writing the character's root-motion translation scale every tick while it
// runs, and 1 when it stops. The scale is left alone while a root-motion montage other than the active one plays.
// Game thread only.
#include "OstraAIService.h"
#include "Core/Math.h"

class UCapsuleComponent;
class UCombatConfig;
class UVantrelAIConfig;
struct FSlidingConfig;

struct FVantrelAIService_RootMotionScaling : public FOstraAIService
{
    QS_DERIVED_STRUCT(FVantrelAIService_RootMotionScaling, FOstraAIService)

    // Keeps the agent and its pawn's capsule.
    void OnInitialize() override;
    // The character's scale returns to 1.
    void OnStop() override;
    // "OstraAI.AnimNotify.Combat.RootMotionScaling.Tick" and ".End" set the scaling mode: 1 inside the attack's
    // attraction window, 0 at its end.
    void OnEvent(const FOstraAIEvent& Event) override;
    void OnTick(float DeltaSeconds) override;

    // The configuration whose SlidingConfig and MetricsScalingSettings scale the attack; null here, which leaves the
    // montage's metrics scale and the sliding factor out.
    virtual const UVantrelAIConfig* GetSlidingConfig() const { return nullptr; }
    // The combat configuration (ApplySlidingToAnimationTypes, bEnableRootMotionScaling); null here: no sliding factor.
    virtual const UCombatConfig* GetCombatConfig() const { return nullptr; }

    // The sliding factor for a gap of Distance (cm, capsule to capsule) to the target point: 1 when the moving-back
    // flag bMovingBackwards is set (never below max(MinSlidingScale, 1)); else the gap's share of the way from
    // MinimumAttackDistance to StandardAttackDistance, clamped to [max(MinSlidingScale, 0.1), the upper cap]. The cap
    // is MaxSlidingScale, raised to MaxSlidingScaleIfEnemyIsMovingBack when the target point is predicted
    // (bPredicted) and that is larger. StandardAttackDistance 0 gives 1; equal standard and minimum distances count
    // as the whole way (1), and an answer that is not finite is 1.
    static float ComputeSlidingFactor(const FSlidingConfig& Config, float Distance, bool bMovingBackwards, bool bPredicted);
    // Where the attack should end against a target at TargetLocation moving at TargetVelocity (cm/s), seen from
    // OwnLocation: ahead of the target by its velocity over ActiveFrameStartTime, at most MaxPredictedDistance
    // (bOutPredicted set), unless that is horizontally nearer to the NPC than the target is, or the target stands still.
    static FVector PredictTargetPoint(const FSlidingConfig& Config, const FVector& OwnLocation, const FVector& TargetLocation, const FVector& TargetVelocity,
                                      bool& bOutPredicted);

    // The NPC's capsule while the service runs; null otherwise.
    UCapsuleComponent* CapsuleComp = nullptr;
    TWeakObjectPtr<UOstraAIStub> Stub;
    // The scale the last tick wrote.
    float CurrentScale = 1.0f;
    // The pawn's velocity along its facing (cm/s); negative while it backs away.
    float OwnForwardSpeed = 0.0f;
    // 1 while the attack's attraction window runs, 0 otherwise.
    int8 CurrentScalingMode = 0;
    // Set by the game to leave the sliding factor out, and to stop writing the scale; false as built.
    bool bSlidingSuppressed = false;
    bool bScaleWriteSuppressed = false;

private:
    float SlidingFactor(const UVantrelAIConfig& Config, const UCombatConfig& Combat, const class UAnimMontage* Montage) const;
};
