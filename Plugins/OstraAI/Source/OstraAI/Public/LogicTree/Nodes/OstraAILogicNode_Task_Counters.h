#pragma once
// Tasks that set a named counter: to a value or a draw within a range, or to the level of the agent's latest active
// effect of some tags. The counter lives on the agent's board, or world-wide with bGlobal. A counter without an
// identifier (mode Auto, or no name or tag) is reported and the task fails.
#include "LogicTree/Decorators/OstraAILogicNodeDecorator_Cooldowns.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "Object/Range.h"

struct FOstraAILogicNode_Task_InitCounter : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_InitCounter, FOstraAILogicNode_Task)

    FOstraAILogicNode_Task_InitCounter();
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    FString ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const override;
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    FName GetIdentifier() const { return OstraAILogicTree::GetIdentifier(CounterIdentificationMode, CounterName, CounterTag); }
    // InitValue, or a uniform draw over both bounds' values (their kinds are not read; just the lower when the upper
    // is below it).
    int32 DrawInitValue() const;

    EOstraAIIdentificationMode CounterIdentificationMode = EOstraAIIdentificationMode::Name;
    FName CounterName;
    FGameplayTag CounterTag;
    int32 InitValue = 0;
    bool bUseRandomRangeForInitValue = false;
    FInt32Range InclusiveRandomRange;
    bool bGlobal = false;
};

struct FOstraAILogicNode_Task_SetCounterToCurrentEffectLevel : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_SetCounterToCurrentEffectLevel, FOstraAILogicNode_Task)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    // Fails without a report when the agent has no character, ability system or matching effect.
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    FName GetIdentifier() const { return OstraAILogicTree::GetIdentifier(CounterIdentificationMode, CounterName, CounterTag); }

    EOstraAIIdentificationMode CounterIdentificationMode = EOstraAIIdentificationMode::Name;
    FName CounterName;
    FGameplayTag CounterTag;
    bool bGlobal = false;
    FGameplayTagContainer EffectTags;
};
