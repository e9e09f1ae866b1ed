#pragma once
// A logic-tree filter that passes while the agent's pawn stands in one of the regions; false without the world's
// regions service.
#include "OstraAILogicNode_Filter.h"
#include "Tags/GameplayTagContainer.h"

struct FQuillstoneAILogicNode_Filter_MyRegionIs : public FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FQuillstoneAILogicNode_Filter_MyRegionIs, FOstraAILogicNode_Filter)
    FQuillstoneAILogicNode_Filter_MyRegionIs();
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // "My Region is " and the regions without "Region.".
    FString GetLabel() const override;
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;

    // The regions against which the agent's region is tested.
    FGameplayTagContainer RegionTags;
};
