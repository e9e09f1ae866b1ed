#pragma once
// The AI's state-tree nodes that read or drive the agent the tree runs for.
#include "OstraAIEvent.h"
#include "StateTree/OstraAIStateTreeGenericNodes.h"
#include "StateTree/OstraAIStateTreeNodes.h"
#include "AI/StateTree/StateTreePropertyRef.h"

#include "Actions/OstraAIActionExecutionContext.h"

class UOstraCharacterMovementProfile;

// --- tasks ---

struct FOstraAIStateTreeTask_AIStub_GetLocation_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_GetLocation_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // Output: the agent's location, on enter and every tick.
    FVector Result;
};
// Failed on enter without an agent.
struct FOstraAIStateTreeTask_AIStub_GetLocation : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_GetLocation, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_GetLocation_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override;
};

struct FOstraAIStateTreeTask_PerformDynamicAction_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_PerformDynamicAction_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // The action's tags; the first below "OstraAI.Action" names it.
    std::vector<FGameplayTag> ActionTags;
    bool bOptional = false;
    FOstraAIEvent RelatedEvent;
    // The action this state started; it may end or go at any time.
    TWeakObjectPtr<UOstraAIActionExecutionContext> RunningAction;
};
// Performs an action built from its tags: Failed when none started, Succeeded at once with bAsync, else Running
// until every fragment of the action has finished.
struct FOstraAIStateTreeTask_AIStub_PerformDynamicAction : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_PerformDynamicAction, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_PerformDynamicAction_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override;
    bool bAsync = false;
};

struct FOstraAIStateTreeTask_FindNearestStubWithTag_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_FindNearestStubWithTag_InstanceData)
    FVector Origin;
    FGameplayTag Tag;
    // Also receives the found agent, where it is bound to an agent pointer.
    TStateTreePropertyRef<UOstraAIStub*> FoundStubRef;
    UOstraAIStub* FoundStub = nullptr;
};
// The nearest registered agent to Origin carrying Tag (none when there is none), found on enter.
struct FOstraAIStateTreeTask_FindNearestStubWithTag : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_FindNearestStubWithTag, FOstraAIStateTreeTask)
    using FInstanceDataType = FOstraAIStateTreeTask_FindNearestStubWithTag_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeTask_PerformAction_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_PerformAction_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    FOstraAIActionDesc ActionDesc;
    TWeakObjectPtr<UOstraAIActionExecutionContext> RunningAction;
};
// Performs ActionDesc: Failed when no action started, Succeeded at once with bAsync, else Running until every
// fragment has finished. With bStopActionOnExitState leaving the state stops a live action (montages blend out as
// they would).
struct FOstraAIStateTreeTask_AIStub_PerformAction : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_PerformAction, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_PerformAction_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override;
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    // Running while the action lives and has a fragment that has not finished.
    static EStateTreeRunStatus ActionStatus(const UOstraAIActionExecutionContext* Action);
    bool bAsync = false;
    bool bStopActionOnExitState = false;
};

struct FOstraAIStateTreeTask_AIStub_SetCharacterState_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_SetCharacterState_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // The state before the switch; none when nothing was switched.
    FGameplayTag PreviousState;
};
// Switches to Tag when the agent's definition has that character state. With bRestorePreviousStateOnExit, leaving
// while the state is still Tag or below it switches back (to "OstraAI.CharacterState.Default" when there was none).
struct FOstraAIStateTreeTask_AIStub_SetCharacterState : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_SetCharacterState, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_SetCharacterState_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    FGameplayTag Tag;
    bool bRestorePreviousStateOnExit = false;
};

// Switches to the current state's ".Defense" variant when the definition has it; leaving in combat switches back.
struct FOstraAIStateTreeTask_AIStub_SetDefenseCharacterState : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_SetDefenseCharacterState, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_SetCharacterState_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeTask_AIStub_SetupMovement_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_SetupMovement_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    bool bDontDoAnything = false;
    // The pushed profile's handle; -1 when none was pushed.
    int32 Handle = -1;
};
// Pushes MovementProfile on the pawn's movement for as long as the state runs; Failed without agent, pawn or
// movement component.
struct FOstraAIStateTreeTask_AIStub_SetupMovement : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_SetupMovement, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_SetupMovement_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    UOstraCharacterMovementProfile* MovementProfile = nullptr;
};

// --- property functions ---

struct FOstraAIStateTreePropertyFunc_AIStub_GetLocation_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetLocation_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    FVector Result;
};
// The agent's location while it is spawned; otherwise Result keeps its value.
struct FOstraAIStateTreePropertyFunc_AIStub_GetLocation
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_AIStub_GetLocation, FOstraAIStateTreePropertyFunc_AIStub_GetLocation_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetLocation, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreePropertyFunc_AIStub_HasTag_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_HasTag_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    FGameplayTag Tag;
    bool Result = false;
};
struct FOstraAIStateTreePropertyFunc_AIStub_HasTag
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_AIStub_HasTag, FOstraAIStateTreePropertyFunc_AIStub_HasTag_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_HasTag, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    FVector QueryLocation;
    FGameplayTag Result;
};
// Where QueryLocation lies seen from the agent over the ground: Forward above a cosine of 0.75 to its facing,
// Backward below -0.6, else Right or Left by side; Left for an agent that is not spawned.
struct FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag,
                                        FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
    // The rule on its own: forward and right of the agent, the direction over the ground.
    static FGameplayTag DirectionTag(const FVector& Forward, const FVector& Right, const FVector& Direction);
};
