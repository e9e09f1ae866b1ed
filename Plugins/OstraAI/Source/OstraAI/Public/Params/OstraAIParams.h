#pragma once
// The parameters of one kind of behaviour (a wait, an attack, a move, a dash), carried in an instanced structure by an
// action request, a task node or a reaction. Each kind describes itself for node labels and names the tags an action
// request adds to its own. A reader takes params of kind K when the held struct is K or derives from it.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/ObjectMacros.h"
#include "Object/Range.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class AActor;

struct FOstraAIParams
{
    QS_STRUCT(FOstraAIParams)
    virtual ~FOstraAIParams() = default;
    virtual FString GetDescription() const { return {}; }
    virtual FGameplayTagContainer GetTags() const { return {}; }
    virtual const UScriptStruct* GetScriptStruct() const { return StaticStruct(); }
};

// Declares the struct reporting itself.
#define OSTRA_AI_PARAMS_KIND(Type, Parent)                                                                             \
    QS_DERIVED_STRUCT(Type, Parent)                                                                                    \
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }

// "OstraAI.Action.Generic.Wait" for Duration seconds.
struct FOstraAIParams_Wait : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Wait, FOstraAIParams)
    float Duration = 1.0f;
    FString GetDescription() const override;
    FGameplayTagContainer GetTags() const override;
};

struct FOstraAIParams_Attack : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Attack, FOstraAIParams)
    // A tag under "OstraAI.Direction".
    FGameplayTag Direction;
    FGameplayTagContainer AdditionalTags;
    // Distance (units) the attack is chosen within; open on both sides by default.
    FFloatRange AttackRange;
    bool bUnblockable = false;
    // The player gets no attack indicator.
    bool bNoIndicator = false;
    FGameplayTagContainer GetTags() const override;
};

struct FOstraAIParams_Block : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Block, FOstraAIParams)
    FGameplayTag Direction;
    // Seconds the guard is held.
    float Duration = 2.0f;
    FString GetDescription() const override;
    FGameplayTagContainer GetTags() const override;
};

// Keeps the base struct report: it answers FOstraAIParams.
struct FOstraAIParams_CustomGuard : FOstraAIParams
{
    QS_DERIVED_STRUCT(FOstraAIParams_CustomGuard, FOstraAIParams)
    bool bEnableCustomGuard = false;
    // Guard direction asked for -> the directions actually guarded.
    std::map<FGameplayTag, FGameplayTagContainer> CustomGuardDirectionMappings;
};

struct FOstraAIParams_AdditionalTags : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_AdditionalTags, FOstraAIParams)
    FGameplayTagContainer Tags;
    FString GetDescription() const override;
    FGameplayTagContainer GetTags() const override { return Tags; }
};

// Distances in units.
struct FOstraAIParams_DashTo : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_DashTo, FOstraAIParams)
    float AcceptableRadius = 100.0f;
    float MaxDashNumbers = 4.0f;
    float MinDashNumbers = 2.0f;
    float MaxDashDistance = 400.0f;
    float MinDashDistance = 200.0f;
    float MaxDistortionLeftRight = 150.0f;
    float MinDistortionLeftRight = 100.0f;
    float MaxDistortionForward = 150.0f;
    float MaxDistortionBackward = 100.0f;
    bool bAlwaysTryToChangeDashSides = false;
    bool bShowDebug = false;
};

struct FOstraAIParams_DashToRange : FOstraAIParams_DashTo
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_DashToRange, FOstraAIParams_DashTo)
    FFloatRange Range{FFloatRangeBound::Inclusive(300.0f), FFloatRangeBound::Exclusive(500.0f)};
    // The range is relative to the current distance.
    bool bRelativeRange = false;
    // Degrees.
    float ArcAngle = 45.0f;
    FString GetDescription() const override;
};

struct FOstraAIParams_Defense : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Defense, FOstraAIParams)
    FFloatRange Range{FFloatRangeBound::Inclusive(0.0f), FFloatRangeBound::Inclusive(0.0f)};
};

struct FOstraAIParams_Follower : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Follower, FOstraAIParams)
    // A follower farther than this (units) from its leader is teleported.
    float MaxDistanceThenTeleport = 3000.0f;
};

struct FOstraAIParams_Leader : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Leader, FOstraAIParams)
};

// A move to Target while it lives, else to Location.
struct FOstraAIParams_MoveTo : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_MoveTo, FOstraAIParams)
    FVector Location;
    TWeakObjectPtr<AActor> Target;
    // Units.
    float AcceptanceRadius = 50.0f;
    bool bReachTestIncludesAgentRadius = true;
    bool bAllowPartialPath = true;
    bool bRequireNavigableEndLocation = true;
    bool bProjectGoalLocation = true;
    // The move goes on after the action ends.
    bool bDontStopMovementOnRelease = false;
};

struct FOstraAIParams_MoveToPreferredRangeNodes : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_MoveToPreferredRangeNodes, FOstraAIParams)
    // Seconds.
    float EvaluateInterval = 0.5f;
    float Timeout = 5.0f;
    // Degrees.
    float RequiredFrontArcAngle = 60.0f;
    bool TurnTowardsMovementDirectionBeforeMoving = false;
    FName PrioritisedAlias;
    FString GetDescription() const override;
};

// The base of the movement tasks' params.
struct FOstraAIParams_Task : FOstraAIParams
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Task, FOstraAIParams)
};

struct FOstraAIParams_Task_MoveBehindPlayer : FOstraAIParams_Task
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Task_MoveBehindPlayer, FOstraAIParams_Task)
    FFloatRange Range{FFloatRangeBound::Inclusive(300.0f), FFloatRangeBound::Exclusive(500.0f)};
    bool TurnTowardsMovementDirectionBeforeMoving = false;
    FString GetDescription() const override;
};

struct FOstraAIParams_Task_MoveToRange : FOstraAIParams_Task
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Task_MoveToRange, FOstraAIParams_Task)
    FFloatRange Range{FFloatRangeBound::Inclusive(300.0f), FFloatRangeBound::Exclusive(500.0f)};
    // Degrees.
    float ArcAngle = 90.0f;
    bool TurnTowardsMovementDirectionBeforeMoving = false;
    bool bKeepMovingUntilTargetIsReallyReached = false;
    bool bMoveToAPointWithLineOfSight = false;
    FString GetDescription() const override;
};

// Derives the base directly and keeps its struct report: it answers FOstraAIParams.
struct FOstraAIParams_Task_MoveToOrbit : FOstraAIParams
{
    QS_DERIVED_STRUCT(FOstraAIParams_Task_MoveToOrbit, FOstraAIParams)
    // Seconds.
    float Duration = 100.0f;
    // Units.
    float AcceptableRadius = 100.0f;
    FString GetDescription() const override;
};

struct FOstraAIParams_Task_MoveToSelectedAttackRange : FOstraAIParams_Task
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Task_MoveToSelectedAttackRange, FOstraAIParams_Task)
    FString GetDescription() const override { return "Move To Selected Attack Range"; }
};

struct FOstraAIParams_Task_MoveTowardGuardArea : FOstraAIParams_Task
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Task_MoveTowardGuardArea, FOstraAIParams_Task)
    // Seconds.
    FFloatInterval Timeout{3.0f, 5.0f};
    FString GetDescription() const override;
};

struct FOstraAIParams_Task_UseCustomIdleBehaviorLogicTask : FOstraAIParams_Task
{
    OSTRA_AI_PARAMS_KIND(FOstraAIParams_Task_UseCustomIdleBehaviorLogicTask, FOstraAIParams_Task)
    FString GetDescription() const override { return "AIBoard.CustomIdleBehaviorLogicTask"; }
};
