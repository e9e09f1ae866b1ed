#pragma once
// The registrable nodes a behaviour's subtree asks for triggers with: the use-triggers node names aliases whose
// triggers it wants, the use-external-triggers node has the agent register its external reactions of a chosen type.
// The behaviour registers both; in SelfRegisteredTask mode the node registers when it runs like a task instead.
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"

QS_ENUM(EOstraAILogicNode_Trigger_RegistrationMode, uint8, ByParentBehavior = 0, SelfRegisteredTask = 1)

struct FOstraAILogicNode_UseTriggers : FOstraAILogicNode_Registrable
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_UseTriggers, FOstraAILogicNode_Registrable)

    FColor GetBackgroundColor() const override { return FColor{0x10, 0x80, 0x23, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Trigger"); }
    FString GetLabel() const override;
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    bool IsRegisteredByBehavior() const override { return true; }
    void Register(FOstraAILogicTree_ExecutionContext& Context) const override;
    void Unregister(FOstraAILogicTree_ExecutionContext& Context) const override;

    // Only each reference's LinkedAlias is read.
    std::vector<FOstraAINodeReference> Triggers;
    EOstraAILogicNode_Trigger_RegistrationMode RegistrationMode = EOstraAILogicNode_Trigger_RegistrationMode::ByParentBehavior;

private:
    // Registers the triggers below each named alias for this node; false (reported) without a registrar.
    bool RegisterReferencedTriggers(FOstraAILogicTree_ExecutionContext& Context) const;
};

struct FOstraAILogicNode_UseExternalTriggers_InstanceData
{
    QS_STRUCT(FOstraAILogicNode_UseExternalTriggers_InstanceData)
    FGameplayTag RegisteredType;
    // The entry of this node in the context's refresh callbacks; 0 for none.
    int32 RefreshBinding = 0;
    bool bRegistered = false;
};

struct FOstraAILogicNode_UseExternalTriggers : FOstraAILogicNode_Registrable
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_UseExternalTriggers, FOstraAILogicNode_Registrable)

    FColor GetBackgroundColor() const override { return FColor{0x10, 0x80, 0x23, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Trigger"); }
    FString GetLabel() const override { return "Use external AIReactions profile"; }
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_UseExternalTriggers_InstanceData::StaticStruct(); }
    EOstraAILogicTree_InstanceDataScope GetInstanceDataScope() const override { return EOstraAILogicTree_InstanceDataScope::ExecutionContext; }
    void OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const override;
    bool IsRegisteredByBehavior() const override { return true; }
    void Register(FOstraAILogicTree_ExecutionContext& Context) const override;
    void Unregister(FOstraAILogicTree_ExecutionContext& Context) const override;
    // The type to register: ReactionsType when the agent offers it (the Community type always), else the fallback.
    FGameplayTag ChooseType(const FOstraAILogicTree_ExecutionContext& Context) const;
    // The refresh callback: registers the type chosen now in place of the one registered.
    bool Refresh(FOstraAILogicTree_ExecutionContext& Context) const;

    EOstraAILogicNode_Trigger_RegistrationMode RegistrationMode = EOstraAILogicNode_Trigger_RegistrationMode::ByParentBehavior;
    FGameplayTag ReactionsType;
    FGameplayTag FallbackReactionsType;

    FOstraAILogicNode_UseExternalTriggers();

private:
    void RegisterProfile(FOstraAILogicTree_ExecutionContext& Context) const;
};
