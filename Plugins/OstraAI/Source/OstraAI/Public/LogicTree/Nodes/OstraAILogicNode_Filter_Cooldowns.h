#pragma once
// Filters over the named cooldowns and counters: the cooldown filter passes while its cooldown does not run (runs,
// with bNot); the counter filter compares the counter with a value, or with a target drawn within a range that is
// drawn again after every pass.
#include "LogicTree/Decorators/OstraAILogicNodeDecorator_Cooldowns.h"
#include "LogicTree/Nodes/OstraAILogicNode_FilterBase.h"

struct FOstraAILogicNode_Filter_Cooldown : FOstraAILogicNode_FilterBase
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_Cooldown, FOstraAILogicNode_FilterBase)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    FString ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const override;
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
    FName GetIdentifier() const { return OstraAILogicTree::GetIdentifier(CooldownIdentificationMode, CooldownName, CooldownTag); }

    EOstraAIIdentificationMode CooldownIdentificationMode = EOstraAIIdentificationMode::Name;
    FName CooldownName;
    bool bNot = false;
    FGameplayTag CooldownTag;
};

struct FOstraAILogicNode_Filter_Counter : FOstraAILogicNode_FilterBase
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_Counter, FOstraAILogicNode_FilterBase)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    FString ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const override;
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
    FName GetIdentifier() const { return OstraAILogicTree::GetIdentifier(CounterIdentificationMode, CounterName, CounterTag); }

    EOstraAIIdentificationMode CounterIdentificationMode = EOstraAIIdentificationMode::Name;
    FName CounterName;
    FGameplayTag CounterTag;
    EOstraAICompareOperation Comparison = EOstraAICompareOperation::Equal;
    int32 ValueToCompare = 0;
    bool bRandomCompareValue = false;
    int32 ValueToCompareMin = 0;
    int32 ValueToCompareMax = 0;
};
