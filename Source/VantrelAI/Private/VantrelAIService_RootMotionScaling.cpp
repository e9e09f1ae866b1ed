#include "VantrelAIService_RootMotionScaling.h"

#include "Framework/CapsuleComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTypes.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FVantrelAIService_RootMotionScaling, "VantrelAI", [](auto& S) { QS_PROPERTY(S, CapsuleComp); })

float FVantrelAIService_RootMotionScaling::ComputeSlidingFactor(const FSlidingConfig& Config, float Distance, bool bMovingBackwards, bool bPredicted)
{
    if (Config.StandardAttackDistance == 0.0f)
    {
        return 1.0f;
    }
    float Ratio = 1.0f;
    float Lower = std::max(Config.MinSlidingScale, 1.0f);
    if (!bMovingBackwards)
    {
        // A configuration whose standard and minimum distances coincide has no way to scale over.
        const float Way = Config.StandardAttackDistance - Config.MinimumAttackDistance;
        Ratio = std::abs(Way) < 0.0001f ? 1.0f : (std::max(Distance, 0.0f) - Config.MinimumAttackDistance) / Way;
        Lower = std::max(Config.MinSlidingScale, 0.1f);
    }
    const float Upper = std::max(Config.MaxSlidingScale, bPredicted ? Config.MaxSlidingScaleIfEnemyIsMovingBack : Config.MaxSlidingScale);
    const float Factor = std::max(Lower, std::min(Upper, Ratio));
    return std::isfinite(Factor) ? Factor : 1.0f;
}
