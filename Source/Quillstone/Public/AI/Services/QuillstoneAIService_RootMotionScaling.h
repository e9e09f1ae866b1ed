#pragma once
// The main module's root-motion scaling service: it scales with the agent's own game AI configuration and the
// combat configuration of its world's combat service.
#include "VantrelAIService_RootMotionScaling.h"

struct FQuillstoneAIService_RootMotionScaling : public FVantrelAIService_RootMotionScaling
{
    QS_DERIVED_STRUCT(FQuillstoneAIService_RootMotionScaling, FVantrelAIService_RootMotionScaling)
    // The agent's configuration when it is a game AI configuration; null otherwise.
    const UVantrelAIConfig* GetSlidingConfig() const override;
    // The combat configuration the world's combat service holds; null without either.
    const UCombatConfig* GetCombatConfig() const override;
};
