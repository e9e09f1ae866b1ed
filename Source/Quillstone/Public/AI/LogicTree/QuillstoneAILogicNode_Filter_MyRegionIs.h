#pragma once
// A logic-tree filter that passes while the agent is in one of the regions (evaluated by the logic-tree runtime).
#include "OstraAILogicNode_Filter.h"
#include "Tags/GameplayTagContainer.h"

struct FQuillstoneAILogicNode_Filter_MyRegionIs : public FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FQuillstoneAILogicNode_Filter_MyRegionIs, FOstraAILogicNode_Filter)
    FQuillstoneAILogicNode_Filter_MyRegionIs();

    // The regions against which the agent's region is tested.
    FGameplayTagContainer RegionTags;
};
