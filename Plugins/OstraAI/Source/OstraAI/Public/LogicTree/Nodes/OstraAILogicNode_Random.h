#pragma once
// Runs exactly one of the options beneath it: the nearest enabled nodes that are not filters, reached directly or
// through passing filters. The option is drawn uniformly, by the weights of its random-chance decorators (only
// options of positive weight can be drawn), or from a shuffle bag that gives every option once before it refills.
// The option's result is the node's, except that an option finished within the push makes the node Failed.
#include "LogicTree/OstraAILogicNode.h"

#include <unordered_set>
#include <vector>

QS_ENUM(EOstraAILogicNode_Random_Algorithm, uint8, Default = 0, WeightedRandom = 1, ShuffleRandom = 2)

// The options already taken from the current bag.
struct FOstraAILogicNode_ShuffleRandom_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_ShuffleRandom_InstanceData, FOstraAILogicNode_InstanceData)
    std::unordered_set<const FOstraAILogicNode*> UsedOptions;
};

struct FOstraAILogicNode_Random : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Random, FOstraAILogicNode)

    // The shuffle bag lives in the service's scope unless the asset says otherwise.
    FOstraAILogicNode_Random() { InstanceDataScope = EOstraAILogicTree_InstanceDataScope::Service; }

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const override;
    FColor GetBackgroundColor() const override { return FColor{255, 255, 255, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Task"); }
    FString GetLabel() const override;
    FGameplayTag GetTypeTag() const override;
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override;
    // Only the shuffle keeps data.
    const UScriptStruct* GetInstanceDataType() const override
    {
        return Algorithm == EOstraAILogicNode_Random_Algorithm::ShuffleRandom ? FOstraAILogicNode_ShuffleRandom_InstanceData::StaticStruct() : nullptr;
    }

    // The options a begin draws from, in the order of the walk.
    std::vector<const FOstraAILogicNode*> CollectOptions(FOstraAILogicTree_ExecutionContext& Context) const;
    // The product of the Chance of the first random-chance decorator of the option and of each node above it, up to
    // this node (excluded); a negative Chance counts as 0.
    float GetOptionWeight(const FOstraAILogicNode& Option) const;
    // The option a weighted draw picks for r = u * (sum of weights): the first whose weight exceeds what is left of
    // r, else the last of positive weight; -1 when no weight is positive.
    static int32 PickWeighted(const std::vector<float>& Weights, float R);

    EOstraAILogicNode_Random_Algorithm Algorithm = EOstraAILogicNode_Random_Algorithm::Default;
};
