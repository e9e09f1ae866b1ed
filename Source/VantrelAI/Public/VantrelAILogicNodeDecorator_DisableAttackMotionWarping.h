#pragma once
// While the decorated node runs, the NPC's attack warp targets are not updated: its begin raises, and its end lowers,
// the suspension count of the agent's motion-warping-target service ("OstraAI.Service.Combat.MotionWarpingTarget").
// Nothing for a pawn that is not a character with a motion-warping component. Game thread only.
#include "LogicTree/OstraAILogicNodeDecorator.h"

struct FVantrelAILogicNodeDecorator_DisableAttackMotionWarping : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FVantrelAILogicNodeDecorator_DisableAttackMotionWarping, FOstraAILogicNodeDecorator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // "Disable Attack Motion Warping".
    FString GetDescription() const override;
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
};
