#pragma once
// A trigger that registers its handled-situation entry with the processor of each of its situations; the processor
// decides when the situation occurs for the agent and fires it. Game thread only.
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "Reactions/OstraAIHandledSituations.h"

struct FOstraAILogicNode_Trigger_SituationOccurred : FOstraAILogicNode_Trigger
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Trigger_SituationOccurred, FOstraAILogicNode_Trigger)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // The base's, then the entry's back reference to this node.
    void PostLoad(const UOstraGenericTree* Tree) override;
    // "Situation: " and the entry's description, an empty reaction shown as "Internal LT Node".
    FString GetLabel() const override;
    // With each situation's processor of the AI's reactions controller; situations without one are skipped, and
    // nothing is registered without the AI world service.
    void Register(FOstraAILogicTree_ExecutionContext& Context) const override;
    void Unregister(FOstraAILogicTree_ExecutionContext& Context) const override;

    FOstraAIHandledSituations Config;
};
