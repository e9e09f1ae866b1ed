#pragma once
// The main module's root-motion scaling service; it differs from its base only in how it scales (game AI).
#include "VantrelAIService_RootMotionScaling.h"

struct FQuillstoneAIService_RootMotionScaling : public FVantrelAIService_RootMotionScaling
{
    QS_DERIVED_STRUCT(FQuillstoneAIService_RootMotionScaling, FVantrelAIService_RootMotionScaling)
};
