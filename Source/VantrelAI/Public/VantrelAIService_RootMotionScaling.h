#pragma once
// The root-motion scaling (sliding) service of an NPC: it stretches or shrinks an attack's root motion so that the
// attack ends at the combat target, by writing the character's root-motion translation scale. Game thread only.
#include "OstraAIService.h"

class UCapsuleComponent;
struct FSlidingConfig;

struct FVantrelAIService_RootMotionScaling : public FOstraAIService
{
    QS_DERIVED_STRUCT(FVantrelAIService_RootMotionScaling, FOstraAIService)
    // The NPC's capsule while the service runs; null otherwise.
    UCapsuleComponent* CapsuleComp = nullptr;

    // The sliding factor for a gap of Distance (cm, capsule to capsule) to the target point: 1 when the moving-back
    // flag bMovingBackwards is set (never below max(MinSlidingScale, 1)); else the gap's share of the way from
    // MinimumAttackDistance to StandardAttackDistance, clamped to [max(MinSlidingScale, 0.1), the upper cap]. The cap
    // is MaxSlidingScale, raised to MaxSlidingScaleIfEnemyIsMovingBack when the target point is predicted
    // (bPredicted) and that is larger. StandardAttackDistance 0 gives 1; equal standard and minimum distances count
    // as the whole way (1), and an answer that is not finite is 1.
    static float ComputeSlidingFactor(const FSlidingConfig& Config, float Distance, bool bMovingBackwards, bool bPredicted);
};
