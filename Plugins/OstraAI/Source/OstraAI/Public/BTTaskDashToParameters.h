#pragma once
// What the behaviour tree's dash task hands the dash chain (as the "Abilities.DashManyTo" event's optional object):
// how close is close enough, how many dashes and how long, and how far each may stray from the straight line
// (centimetres).
#include "Object/Object.h"

class UBTTaskDashToParameters : public UObject
{
    QS_CLASS(UBTTaskDashToParameters, UObject)
public:
    float AcceptableRadius = 100.0f;
    float MaxDashNumbers = 3.0f;
    float MinDashNumbers = 1.0f;
    float MaxDashDistance = 400.0f;
    float MinDashDistance = 200.0f;
    float MaxDistortionLeftRight = 0.0f;
    float MinDistortionLeftRight = 0.0f;
    float MaxDistortionForward = 0.0f;
    float MaxDistortionBackward = 0.0f;
    bool bAlwaysTryToChangeDashSides = false;
    bool bShowDebug = false;
};
