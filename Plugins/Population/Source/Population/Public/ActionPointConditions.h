#pragma once
// The conditions an action point's use waits for (instanced structures in its Conditions): each tests the point
// through the context it is given; the game adds its own (rain, reactions only).
#include "Object/ObjectMacros.h"

class AActionPoint;
class UObject;

// What a community object's queries are asked with.
struct FCommunityObject_Context
{
    QS_STRUCT(FCommunityObject_Context)
    virtual ~FCommunityObject_Context() = default;
};

// The action point being tested.
struct FActionPointCondition_Context : FCommunityObject_Context
{
    QS_DERIVED_STRUCT(FActionPointCondition_Context, FCommunityObject_Context)
    const AActionPoint* ActionPoint = nullptr;
    // The user asks while it reacts to a situation (a condition may keep a point for reactions only).
    bool bIsReacting = false;
};

// The base of the conditions; it holds for every point.
struct FActionPointCondition_Base
{
    QS_STRUCT(FActionPointCondition_Base)
    virtual ~FActionPointCondition_Base() = default;
    // Each kind gives its rule; the base kind, which content may name for "always", passes.
    virtual bool Test(const FActionPointCondition_Context& Context) const { return true; }
};
