#pragma once
// Scales an NPC's root motion to its capsule's movement. Declared as the base of the main module's service; the scaling
// waits until the game AI exists.
#include "OstraAIService.h"

class UCapsuleComponent;

struct FVantrelAIService_RootMotionScaling : public FOstraAIService
{
    QS_DERIVED_STRUCT(FVantrelAIService_RootMotionScaling, FOstraAIService)
    // The NPC's capsule while the service runs; null otherwise.
    UCapsuleComponent* CapsuleComp = nullptr;
};
