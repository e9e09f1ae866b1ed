#pragma once
// Nodes that hand their operations to an instance object of a designer's class; the object is the node's instance
// data. Without an object of the required base a task fails and a condition is false.
#include "Object/SubclassOf.h"
#include "OstraHLTreeNodeBlueprintBase.h"
#include "OstraHLTreeTasks.h"

struct FOstraHLTreeBlueprintTaskWrapper : FOstraHLTreeTaskCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeBlueprintTaskWrapper, FOstraHLTreeTaskCommonBase)
    TSubclassOf<UOstraHLTreeTaskBlueprintBase> TaskClass;

    const UStruct* GetInstanceDataType() const override;
    // Takes the task flags from the instance object.
    void PostLoad(const FOstraHLTreeDataView& InstanceData) override;
    EOstraHLTreeRunStatus EnterState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const override;
    void ExitState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const override;
    void StateCompleted(FOstraHLTreeExecutionContext& Context, EOstraHLTreeRunStatus CompletionStatus,
                        const FOstraHLTreeActiveStates& CompletedActiveStates) const override;
    EOstraHLTreeRunStatus Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime) const override;
};

struct FOstraHLTreeBlueprintConditionWrapper : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeBlueprintConditionWrapper, FOstraHLTreeConditionCommonBase)
    TSubclassOf<UOstraHLTreeConditionBlueprintBase> ConditionClass;

    const UStruct* GetInstanceDataType() const override;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
};

struct FOstraHLTreeBlueprintEvaluatorWrapper : FOstraHLTreeEvaluatorCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeBlueprintEvaluatorWrapper, FOstraHLTreeEvaluatorCommonBase)
    TSubclassOf<UOstraHLTreeEvaluatorBlueprintBase> EvaluatorClass;

    const UStruct* GetInstanceDataType() const override;
    void TreeStart(FOstraHLTreeExecutionContext& Context) const override;
    void TreeStop(FOstraHLTreeExecutionContext& Context) const override;
    void Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime) const override;
};
