#pragma once
// Triggers that do not listen to AI events: the tag-changed trigger watches a gameplay tag's count on the agent's
// ability system and fires from inside the count update; the memory test trigger only shows that its instance data
// lives across registration. Game thread only.
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "Core/Delegate.h"
#include "Object/Range.h"
#include "Object/WeakObjectPtr.h"

class UAbilitySystemComponent;

// The tag-changed trigger's bindings while it is registered; the component is the one they were made on.
struct FOstraAILogicNodeTrigger_TagChanged_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeTrigger_TagChanged_InstanceData, FOstraAILogicNode_InstanceData)
    FDelegateHandle AnyCountChangeHandle;
    FDelegateHandle AddedOrRemovedHandle;
    TWeakObjectPtr<UAbilitySystemComponent> AbilitySystem;
};

struct FOstraAILogicNode_Trigger_TagChanged : FOstraAILogicNode_Trigger
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Trigger_TagChanged, FOstraAILogicNode_Trigger)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // "Tag Count Changed: ", "Tag Added Or Removed: ", "Tag Added: ", "Tag Removed: " or "[DISABLED] Tag Changed: ",
    // then the tag.
    FString GetLabel() const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNodeTrigger_TagChanged_InstanceData::StaticStruct(); }
    bool CanTrigger(const FOstraAIService_LogicTree& Service) const override { return true; }
    // Without instance data, agent or ability system nothing is bound.
    void Register(FOstraAILogicTree_ExecutionContext& Context) const override;
    void Unregister(FOstraAILogicTree_ExecutionContext& Context) const override;

    FGameplayTag Tag;
    // Fires when the count becomes 1 or more (added) or 0 (removed).
    bool bTriggerWhenTagAdded = true;
    bool bTriggerWhenTagRemoved = false;
    // Also fires on every count change whose new count is in CountToTrigger.
    bool bTriggerOnAnyCountChange = false;
    // Fires at registration when the tag is already there (and bTriggerWhenTagAdded).
    bool bCanTriggerOnRegistration = true;
    // Open at both ends by default: every count.
    FInt32Range CountToTrigger;
};

// Notes that show the data was initialised and the node registered.
struct FOstraAILogicNode_Test_Trigger_Memory_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Test_Trigger_Memory_InstanceData, FOstraAILogicNode_InstanceData)
    FString InitializationNote;
    FString RegistrationNote;
};

struct FOstraAILogicNode_Test_Trigger_Memory : FOstraAILogicNode_Trigger
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Test_Trigger_Memory, FOstraAILogicNode_Trigger)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "[Test] Hostile Detected (With Memory)"; }
    // "⚡ [Test] Hostile Detected (With Memory) | %s | %s" with the two notes of the context's data.
    FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup = false, bool bRunTimeDetail = false) const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Test_Trigger_Memory_InstanceData::StaticStruct(); }
    void OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const override;
    void Register(FOstraAILogicTree_ExecutionContext& Context) const override;
    void Unregister(FOstraAILogicTree_ExecutionContext& Context) const override;
};
