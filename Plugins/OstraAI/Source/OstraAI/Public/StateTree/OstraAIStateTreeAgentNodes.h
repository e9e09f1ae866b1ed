#pragma once
// The AI's state-tree nodes that read or drive the agent the tree runs for.
#include "LogicTree/Decorators/OstraAILogicNodeDecorator_Cooldowns.h"
#include "OstraAIEvent.h"
#include "StateTree/OstraAIStateTreeGenericNodes.h"
#include "StateTree/OstraAIStateTreeNodes.h"
#include "AI/EnvironmentQuery/EnvQueryTypes.h"
#include "AI/StateTree/StateTreePropertyRef.h"
#include "Framework/CollisionQueries.h"
#include "OstraAIActionAbility.h"
#include "Core/Delegate.h"
#include "OstraAIBlueprintReference.h"

#include <memory>

#include "Actions/OstraAIActionExecutionContext.h"

class UEnvQuery;
class UOstraCharacterMovementProfile;

// --- tasks ---

struct FOstraAIStateTreeTask_AIStub_GetLocation_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_GetLocation_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // Output: the agent's location, on enter and every tick.
    FVector Result;
};
// Stopped on enter without an agent (the state goes on).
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
// Performs an action built from its tags: Stopped when none started (its state then succeeds at the next tick), Succeeded at once with bAsync, else Running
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
// Performs ActionDesc: Stopped when no action started (its state then succeeds at the next tick), Succeeded at once with bAsync, else Running until every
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

struct FOstraAIStateTreeTask_AIStub_ExecuteAbility_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_ExecuteAbility_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // The ability class to run, with the parameter values written into the ability before it activates.
    FOstraAIBlueprintReference AbilityReference;
    // The class taken from the reference; none when it names no ability.
    TSubclassOf<UGameplayAbility> AbilityClass;
    // The granted ability's spec handle; -1 when none was granted.
    int32 SpecHandle = -1;
    // The ended and failed callbacks on the agent's ability system; bound only without bAsync.
    FDelegateHandle EndedHandle;
    FDelegateHandle FailedHandle;
    // Where they are bound, so that they go with the state even when the agent has lost its ability system since.
    TWeakObjectPtr<UAbilitySystemComponent> BoundAbilities;
    // The holder of the parameters handed to the activation; released when the state is left.
    TWeakObjectPtr<UOstraAIGameplayAbilityPayload> Payload;
    EStateTreeRunStatus Status = EStateTreeRunStatus::Unset;
};
// Grants and activates the referenced ability on the agent's ability system: Stopped without an agent, ability system
// or ability class, or when the activation is refused; Succeeded at once with bAsync, else Running until the ability
// it granted ends (Succeeded, also when cancelled) or fails (Failed). Another ability's end does not count.
struct FOstraAIStateTreeTask_AIStub_ExecuteAbility : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_ExecuteAbility, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_ExecuteAbility_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override;
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    bool bAsync = false;
};

struct FOstraAIStateTreeTask_AIStub_SetupMovement_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_SetupMovement_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    bool bDontDoAnything = false;
    // The pushed profile's handle; -1 when none was pushed.
    int32 Handle = -1;
};
// Pushes MovementProfile on the pawn's movement for as long as the state runs; Stopped without agent, pawn or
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

struct FOstraAIStateTreeTask_AIStub_RunEnvQuery_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_RunEnvQuery_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // Receives the location of the result's first item.
    TStateTreePropertyRef<FVector> Result;
    UEnvQuery* QueryTemplate = nullptr;
    std::vector<FAIDynamicParam> QueryConfig;
    EEnvQueryRunMode RunMode = EEnvQueryRunMode::SingleResult;
    // The finished query's result; none while it runs.
    std::shared_ptr<FEnvQueryResult> QueryResult;
    // The running query's id; -1 when none runs.
    int32 RequestId = -1;
};
// Runs the query for the agent's pawn: Stopped without a template or when nothing started, else Running until the
// result arrives (Failed for a result without success, Succeeded otherwise). Leaving first aborts the query.
struct FOstraAIStateTreeTask_AIStub_RunEnvQuery : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_RunEnvQuery, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_RunEnvQuery_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override;
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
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

// An agent property function whose instance data is the agent and a Result.
#define OSTRA_AI_AGENT_FUNCTION(Name, ResultType)                                                                       \
    struct Name##_InstanceData                                                                                         \
    {                                                                                                                  \
        QS_STRUCT(Name##_InstanceData)                                                                                 \
        UOstraAIStub* AIStub = nullptr;                                                                                \
        ResultType Result{};                                                                                           \
    };                                                                                                                 \
    struct Name : TOstraAIStateTreePropertyFunction<Name, Name##_InstanceData>                                         \
    {                                                                                                                  \
        QS_DERIVED_STRUCT(Name, FStateTreePropertyFunctionCommonBase)                                                  \
        void Execute(FStateTreeExecutionContext& Context) const override;                                              \
    };

// The agent's combat target.
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetTarget, UOstraAIStub*)
// What the agent's running reaction reads: its instigator, the location of the instigator's pawn (zero without one),
// its situation's origin and tag, and whether it was resumed. Without a reaction the instigator and the location are
// cleared and the rest keep their values.
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetReactionInstigator, UOstraAIStub*)
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetBodyLocation, FVector)
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetReactionSituationOrigin, FVector)
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetSituationTagThatTriggeredReaction, FGameplayTag)
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetIsReactionResumed, bool)
// The nearest of the agent's live hostiles by 3D distance; unchanged when it has none.
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetNearestEnemy, UOstraAIStub*)
// The combat target's location while it is valid, else the agent's own.
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetTargetLocation, FVector)
// The board holds a weapon tag.
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_HasWeapon, bool)
// The configuration's movement-goal tolerance and combat-distance modifier for persuading intruders.
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetMovementGoalTolerance, float)
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetPersuadeIntruderToLeaveGuardAreaCombatDistanceModifier, float)
// The radius of the agent's combat arena; 500 without one.
OSTRA_AI_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_CombatArena_GetRadius, float)

#undef OSTRA_AI_AGENT_FUNCTION

struct FOstraAIStateTreePropertyFunc_AIStub_HasASCTag_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_HasASCTag_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    FGameplayTag Tag;
    bool Result = false;
};
// The ability-system component of the agent's pawn has Tag; false without pawn or component.
struct FOstraAIStateTreePropertyFunc_AIStub_HasASCTag
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_AIStub_HasASCTag, FOstraAIStateTreePropertyFunc_AIStub_HasASCTag_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_HasASCTag, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreePropertyFunc_GetPlayer_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_GetPlayer_InstanceData)
    UOstraAIStub* Result = nullptr;
};
struct FOstraAIStateTreePropertyFunc_GetPlayer
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_GetPlayer, FOstraAIStateTreePropertyFunc_GetPlayer_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_GetPlayer, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    UOstraAIStub* Result = nullptr;
    bool bIgnoreFriendlies = false;
    // With bIgnoreFriendlies the player still counts.
    bool bAlwaysCheckPlayer = true;
    float MaxDistance = 1000.0f;
};
// The nearest other agent within MaxDistance by 3D distance (the first met on ties); with bIgnoreFriendlies friendly
// agents and those of the agent's formation are passed over.
struct FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub, FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // Where the intruder was last measured, and the accumulated modifier (seconds), both kept between runs.
    TStateTreePropertyRef<FVector> Location;
    FVector StartLocation;
    TStateTreePropertyRef<float> Modifier;
    // Factors for a step away from (first) or towards (second) the guard area's edge, and from or towards the agent.
    FVector2D GuardAreaPositionModifier;
    FVector2D GuardModifier;
    float MaxTime = 0.0f;
    float Result = 0.0f;
};
// How much longer an intruder may stay before the fight starts: accumulated from the intruder's moves relative to
// the agent and to the guard area's edge, clamped to [-MaxTime, MaxTime].
struct FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier,
                                        FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
    // The rule on its own. Intruder P, last measured L (moved to P once it counts), agent S; the edge points of the
    // guard area towards L and P when it has one. Answers the new modifier.
    struct FStep
    {
        FVector Intruder, Last, Agent;
        const FVector* EdgeTowardsLast = nullptr;
        const FVector* EdgeTowardsIntruder = nullptr;
    };
    float Accumulate(const FStep& Step, float Modifier, const FVector2D& GuardModifier, const FVector2D& PositionModifier, float MaxTime, bool& bMoved) const;
    float CalculateDistance = 10.0f;
    float TimePerDistanceModifier = 100.0f;
};

// --- community objects ---

class ACommunityObject;
class AActionPoint;
class UActorStub;

struct FOstraAIStateTreeTask_AIStub_UseCommunityObject_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_UseCommunityObject_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // The object to use; none: the community system chooses.
    ACommunityObject* CommunityObject = nullptr;
};
// Sends the NPC of the agent's pawn to CommunityObject (any work category, neither at spawn nor by teleport), or asks
// the community system for a new assignment that keeps the NPC's phase; nothing without pawn, stub component or stub.
// Running in every case.
struct FOstraAIStateTreeTask_AIStub_UseCommunityObject : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_UseCommunityObject, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_UseCommunityObject_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeCondition_AIStub_CanUseCommunityObjectInstanceData : FOstraAIStateTreeCondition_AIStub_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_AIStub_CanUseCommunityObjectInstanceData, FOstraAIStateTreeCondition_AIStub_InstanceData)
    ACommunityObject* CommunityObject = nullptr;
};
// An action point of the agent's community whose conditions hold can be used; any other action point when it has a
// free place of any work category. True for other objects and for an agent whose pawn has no stub component; then
// inverted by bInvert.
struct FOstraAIStateTreeCondition_AIStub_CanUseCommunityObject : FOstraAIStateTreeCondition_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_AIStub_CanUseCommunityObject, FOstraAIStateTreeCondition_AIStub)
    using FInstanceDataType = FOstraAIStateTreeCondition_AIStub_CanUseCommunityObjectInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    bool TestCondition(FStateTreeExecutionContext& Context) const override;
    bool bInvert = false;
};

struct FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // How far over the ground a point may be, in units.
    float Distance = 100.0f;
    FGameplayTag Tag;
    bool bAnyTag = false;
    // The points' conditions are asked as for a reacting user.
    bool bOnlyReactionActionPoints = true;
    bool bUnderRoofCheck = true;
    AActionPoint* Result = nullptr;
};
// The nearest usable action point carrying Tag (any with bAnyTag) within Distance over the ground, a point of the
// agent's own community whose conditions hold taking precedence; with bReservePoint the agent's NPC is assigned to it.
// Result is none when there is none; unchanged without a live agent.
struct FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint, FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
    // The candidate test on one offered object: Taken ends the search with the object alone, Candidate adds it.
    enum class ECandidate : uint8
    {
        Rejected,
        Candidate,
        Taken,
    };
    static ECandidate TestCandidate(const ACommunityObject& Object, const UActorStub& User, const FVector& UserLocation, const FInstanceDataType& Data);
    bool bReservePoint = true;
};

struct FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    ACommunityObject* Result = nullptr;
};
// The community object the agent's NPC is assigned to; none while unassigned.
struct FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment,
                                        FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
    // Kept for the authored data: the assignment read is already the NPC's own.
    bool bReservePoint = true;
};

// --- world ---

struct FOstraAIStateTreeCondition_AIStub_SphereCast_InstanceData : FOstraAIStateTreeCondition_AIStub_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_AIStub_SphereCast_InstanceData, FOstraAIStateTreeCondition_AIStub_InstanceData)
    // The sweep, in the agent's frame (X forward).
    FVector RelativeSweepVector;
    float SphereRadius = 40.0f;
    bool bRequireNoHit = true;
    ECollisionChannel Channel = ECollisionChannel::ECC_Visibility;
};
// A sphere swept from the agent along RelativeSweepVector turned by the agent's rotation, the agent's pawn ignored:
// true when it hits something, or with bRequireNoHit when it hits nothing. False without a world or an agent.
struct FOstraAIStateTreeCondition_AIStub_SphereSweepTest : FOstraAIStateTreeCondition_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_AIStub_SphereSweepTest, FOstraAIStateTreeCondition_AIStub)
    using FInstanceDataType = FOstraAIStateTreeCondition_AIStub_SphereCast_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    bool TestCondition(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreePropertyFunc_GetCameraLocation_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_GetCameraLocation_InstanceData)
    FVector Result;
};
// Where the first local player's camera is; unchanged without a player camera.
struct FOstraAIStateTreePropertyFunc_GetCameraLocation
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_GetCameraLocation, FOstraAIStateTreePropertyFunc_GetCameraLocation_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_GetCameraLocation, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreeTask_GenerateRandomPointInsideArea_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_GenerateRandomPointInsideArea_InstanceData)
    FName AreaId;
    FVector Result;
};
// A random point inside the AI area named AreaId, at height 0, on enter; unchanged when there is no such area.
struct FOstraAIStateTreeTask_GenerateRandomPointInsideArea : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_GenerateRandomPointInsideArea, FOstraAIStateTreeTask)
    using FInstanceDataType = FOstraAIStateTreeTask_GenerateRandomPointInsideArea_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

// --- cooldowns ---

QS_ENUM(EOstraAIStateTreeTask_AIStub_SetTagCooldown_ApplicationTime, uint8, OnEnter = 0, OnExit = 1)

struct FOstraAIStateTreeTask_AIStub_SetTagCooldown_InstanceData : FOstraAIStateTreeTask_AIStub_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_SetTagCooldown_InstanceData, FOstraAIStateTreeTask_AIStub_InstanceData)
    // Seconds.
    float CooldownDuration = 0.0f;
};
// Starts a named cooldown of the agent (world-wide with bGlobal) when the state is entered or, with OnExit, left;
// runs until the state ends. Failed without an agent.
struct FOstraAIStateTreeTask_AIStub_SetCooldown : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_SetCooldown, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_SetTagCooldown_InstanceData;
    using EApplicationTime = EOstraAIStateTreeTask_AIStub_SetTagCooldown_ApplicationTime;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    // Reports a missing identifier in the function's name, then starts the cooldown.
    void Apply(const FInstanceDataType& Data, const char* Function) const;

    EApplicationTime ApplicationTime = EApplicationTime::OnEnter;
    EOstraAIIdentificationMode CooldownIdentificationMode = EOstraAIIdentificationMode::Name;
    FName CooldownName;
    FGameplayTag CooldownTag;
    bool bGlobal = false;
    bool bAddToExisting = false;
};

struct FOstraAIStateTreeCondition_HasCooldown_InstanceData : FOstraAIStateTreeCondition_AIStub_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_HasCooldown_InstanceData, FOstraAIStateTreeCondition_AIStub_InstanceData)
};
// The agent's named cooldown runs (its own, else the world-wide one), inverted by bInvert.
struct FOstraAIStateTreeCondition_AIStub_HasCooldown : FOstraAIStateTreeCondition_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_AIStub_HasCooldown, FOstraAIStateTreeCondition_AIStub)
    using FInstanceDataType = FOstraAIStateTreeCondition_HasCooldown_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    bool TestCondition(FStateTreeExecutionContext& Context) const override;

    EOstraAIIdentificationMode CooldownIdentificationMode = EOstraAIIdentificationMode::Name;
    FName CooldownName;
    FGameplayTag CooldownTag;
    bool bInvert = false;
};

// --- guard areas ---

struct FOstraAIStateTreeCondition_AIStub_IsInGuardArea_InstanceData : FOstraAIStateTreeCondition_AIStub_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_AIStub_IsInGuardArea_InstanceData, FOstraAIStateTreeCondition_AIStub_InstanceData)
    // The agent tested; none: the agent itself.
    UOstraAIStub* Target = nullptr;
};
// Target stands inside the agent's guard area; false without agent, board or guard area; then inverted by bInvert.
struct FOstraAIStateTreeCondition_AIStub_IsInGuardArea : FOstraAIStateTreeCondition_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_AIStub_IsInGuardArea, FOstraAIStateTreeCondition_AIStub)
    using FInstanceDataType = FOstraAIStateTreeCondition_AIStub_IsInGuardArea_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    bool TestCondition(FStateTreeExecutionContext& Context) const override;
    bool bInvert = false;
};

struct FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    UOstraAIStub* Target = nullptr;
    FVector Result;
};
// The guard area's edge point nearest Target (the agent itself when Target is not live), its height taken from the
// navigation mesh when a projection within 150 x 150 x 1500 finds it; unchanged without a guard area.
struct FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea,
                                        FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
    static constexpr double ProjectionExtent[3] = {150.0, 150.0, 1500.0};
};

class IGuardAreaInterface;
class UActorStub;
namespace OstraAIStateTree
{
// The guard area the agent's board names; none without board or area.
IGuardAreaInterface* FindGuardArea(const UOstraAIStub* Stub);
// The NPC behind the agent's pawn, through the pawn's stub component; none when a link is missing.
UActorStub* FindCommunityUser(const UOstraAIStub* Stub);
} // namespace OstraAIStateTree
