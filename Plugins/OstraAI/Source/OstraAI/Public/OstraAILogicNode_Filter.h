#pragma once
// The base of the logic tree's filters with the two authoring switches: bNot inverts the test (each kind applies it
// inside its own test, as its rule says) and bAlwaysPass lets the branch through whatever the test says.
#include "LogicTree/Nodes/OstraAILogicNode_FilterBase.h"

struct FOstraAILogicNode_Filter : FOstraAILogicNode_FilterBase
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter, FOstraAILogicNode_FilterBase)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    bool PassesFilter(FOstraAILogicTree_ExecutionContext& Context) const override { return bAlwaysPass || MeetsCriteria(Context); }
    // "ALWAYS" (lime) and "NOT" (white).
    std::vector<std::pair<FString, FColor>> GetBadges() const override;

    bool bNot = false;
    bool bAlwaysPass = false;
};
