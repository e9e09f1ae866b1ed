#pragma once
// A node that stands for a named entry or exit of its graph (start and finish nodes).
#include "Nodes/FlowNode.h"

// The end-of-dialogue screen transition a dialogue reads from the start node it began at and the finish node that
// ends it; each value applies only where its override flag is set.
struct FTransitionOverride
{
    QS_STRUCT(FTransitionOverride)
    bool bOverrideFreezeFrame = false;
    bool bFreezeFrame = false;
    bool bOverrideFadeOut = false;
    bool bPerformFadeOut = true;
    // Seconds.
    float FadeOutTime = 1.0f;
    bool bOverrideFadeIn = false;
    bool bPerformFadeIn = true;
    // Seconds.
    float FadeInTime = 1.0f;
};

class UFlowNode_CustomPin : public UFlowNode
{
    QS_CLASS(UFlowNode_CustomPin, UFlowNode)
public:
    FTransitionOverride EndTransitionOverride;
    // Authored name of this entry or exit; None uses the kind's default.
    FName CustomPinName;
    // Set by each kind.
    FName DefaultPinName;

    FName GetEffectivePinName() const { return CustomPinName.IsNone() ? DefaultPinName : CustomPinName; }
};
