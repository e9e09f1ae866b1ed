/*
 * Supplies the building blocks of the agents' state trees: conditions that compare, property
 * functions that compute a value for other nodes, and tasks that act when a state is entered. Node
 * objects hold fixed settings and their methods are const, so whatever changes at runtime lives in
 * the instance data fetched from the context. Longer tasks follow one pattern: EnterState starts
 * the work and keeps a handle, Tick polls it, and ExitState undoes or releases it. Output goes to
 * a Result field or through a bound property reference, which does nothing when unbound. Small
 * helpers walk from stub to board, reaction, config or guard area.
 */
#include "StateTree/OstraAIStateTreeAgentNodes.h"
#include "StateTree/OstraAIStateTreeGenericNodes.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Actors/CombatArena.h"
#include "CommunityController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "AI/EnvironmentQuery/EnvQueryRequest.h"
#include "Framework/Pawn.h"
#include "GuardAreaInterface.h"
#include "Navigation/NavigationSystem.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "Abilities/AbilitySystemComponent.h"
#include "OstraAIStub.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "OstraCharacterMovement.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_CompareTagsInstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
    QS_PROPERTY(S, Exact);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_CompareTags, "OstraAI", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_CompareStructType_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Left); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_CompareStructType, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_CompareAIParamsType_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_CompareAIParamsType, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_RandomFloat_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Min);
    QS_PROPERTY(S, Max);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_RandomFloat, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_RandomPointInRange_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Origin);
    QS_PROPERTY(S, Range);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_RandomPointInRange, "OstraAI", [](auto& S) { QS_PROPERTY(S, b2DMode); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_TagsToArray_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tags);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_TagsToArray, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_GetTime_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Result); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_GetTime, "OstraAI")
QS_IMPLEMENT_STRUCT(StateTreeMaxPropertyFunctionInstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_Math_Max, "OstraAI")
QS_IMPLEMENT_STRUCT(StateTreeDistancePropertyFunctionInstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(StateTreeDistance2DPropertyFunctionInstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_Math_Distance, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_Math_Distance2D, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_Math, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_Math_Distance_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, A);
    QS_PROPERTY(S, B);
    QS_PROPERTY(S, Distance);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_Math_Distance, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_Delay_InstanceData, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_Delay, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_ReportEvent_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, EventTag);
    QS_PROPERTY(S, Payload);
    QS_PROPERTY(S, Recipient);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_ReportEvent, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_GetLocation_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_GetLocation, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_PerformDynamicAction_InstanceData, "OstraAI", [](auto& S) {
    // The instance data also carries RunningAction, written by EnterState and polled by Tick. It
    // is runtime state and is not listed here.
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, ActionTags);
    QS_PROPERTY(S, bOptional);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_PerformDynamicAction, "OstraAI", [](auto& S) { QS_PROPERTY(S, bAsync); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_PerformAction_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, ActionDesc);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_PerformAction, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bAsync);
    QS_PROPERTY(S, bStopActionOnExitState);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_SetCharacterState_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, AIStub); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_SetCharacterState, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, bRestorePreviousStateOnExit);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_SetDefenseCharacterState, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_SetupMovement_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, bDontDoAnything);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_SetupMovement, "OstraAI", [](auto& S) { QS_PROPERTY(S, MovementProfile); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_RunEnvQuery_InstanceData, "OstraAI", [](auto& S) {
    // RequestId and QueryResult, which track the query between EnterState, Tick and ExitState, are
    // runtime state and are not listed.
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Result);
    QS_PROPERTY(S, QueryTemplate);
    QS_PROPERTY(S, QueryConfig);
    QS_PROPERTY(S, RunMode);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_RunEnvQuery, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_FindNearestStubWithTag_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Origin);
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, FoundStubRef);
    QS_PROPERTY(S, FoundStub);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_FindNearestStubWithTag, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetLocation_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetLocation, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_HasTag_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_HasTag, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, QueryLocation);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag, "OstraAI")

// --- conditions ---

bool FOstraAIStateTreeCondition_CompareTags::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Without Exact a more specific Left passes: "A.B" matches "A", but "A" does not match "A.B".
    const bool bMatch = Data.Exact ? Data.Left == Data.Right : Data.Left.MatchesTag(Data.Right);
    // Comparing with bInvert flips the answer when it is set and leaves it alone otherwise.
    return bMatch != bInvert;
}

bool FOstraAIStateTreeCondition_CompareStructType::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    // The types must be identical, so a derived struct does not pass. An empty Left has a null
    // type and equals an unset Right.
    return Data.Left.GetScriptStruct() == Data.Right;
}

bool FOstraAIStateTreeCondition_CompareAIParamsType::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    // This compares the types held by the two sides, not their contents. Two sets of parameters
    // with different values still pass.
    return Data.Left.GetScriptStruct() == Data.Right.GetScriptStruct();
}

// --- property functions ---

void FOstraAIStateTreePropertyFunc_RandomFloat::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // The draw has 15 bits and includes both 0 and 1, so Min and Max can both come out. With Min 2
    // and Max 6 a draw of 0.5 gives 4.
    const float R = float(FMath::Rand() & 0x7FFF) / 32767.0f;
    Data.Result = Data.Min + R * (Data.Max - Data.Min);
}

void FOstraAIStateTreePropertyFunc_RandomPointInRange::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    const double MaxRadius = Data.Range.Max;
    // Written as a negation so that a NaN radius also ends here. With no positive outer radius the
    // origin itself is the answer.
    if (!(MaxRadius > 0.0))
    {
        Data.Result = Data.Origin;
        return;
    }
    // The inner radius is held between 0 and the outer one. With Min 800 and Max 500 it becomes
    // 500, and the point lies on the outer edge.
    const double MinRadius = std::clamp(double(Data.Range.Min), 0.0, MaxRadius);
    const double Pi = 3.14159265358979323846;
    // The direction in the plane is drawn once and used by both modes.
    const double Yaw = 2.0 * Pi * FMath::FRand();
    if (b2DMode)
    {
        // Even over the ring's area: the radius from the squares.
        const double Radius = std::sqrt(MinRadius * MinRadius + FMath::FRand() * (MaxRadius * MaxRadius - MinRadius * MinRadius));
        // The origin's height is kept. For a ring from 0 to 100 a draw of 0.25 gives a radius of
        // 50, because the circle of half the radius holds a quarter of the area.
        Data.Result = Data.Origin + FVector(std::cos(Yaw) * Radius, std::sin(Yaw) * Radius, 0.0);
        return;
    }
    // Even over the shell's volume: the radius from the cubes, the height's cosine uniform.
    const double Min3 = MinRadius * MinRadius * MinRadius;
    // For a ball from 0 to 100 a draw of 0.125 gives a radius of 50, because half the radius
    // encloses an eighth of the volume.
    const double Radius = std::cbrt(Min3 + FMath::FRand() * (MaxRadius * MaxRadius * MaxRadius - Min3));
    const double CosPitch = 2.0 * FMath::FRand() - 1.0;
    // Rounding can push the difference slightly below zero, and the square root would then be NaN.
    const double SinPitch = std::sqrt(std::max(0.0, 1.0 - CosPitch * CosPitch));
    Data.Result = Data.Origin + FVector(std::cos(Yaw) * SinPitch, std::sin(Yaw) * SinPitch, CosPitch) * Radius;
}

void FOstraAIStateTreePropertyFunc_TagsToArray::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Result persists between runs, so it is emptied first. Otherwise each run would append the
    // same tags again.
    Data.Result.clear();
    for (const FGameplayTag& Tag : Data.Tags)
    {
        Data.Result.push_back(Tag);
    }
}

void FOstraAIStateTreePropertyFunc_GetTime::Execute(FStateTreeExecutionContext& Context) const
{
    const UWorld* World = Context.GetWorld();
    // Without a world the time reads 0 instead of keeping its last value.
    Context.GetInstanceData(*this).Result = World ? float(World->GetTimeSeconds()) : 0.0f;
}

void FOstraAIStateTreePropertyFunc_Math_Max::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    Data.Result = std::max(Data.Left, Data.Right);
}

void FOstraAIStateTreePropertyFunc_Math_Distance::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    Data.Result = float(FVector::Dist(Data.Left, Data.Right));
}

void FOstraAIStateTreePropertyFunc_Math_Distance2D::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Height is left out, so two points directly above one another are 0 apart here but not in the
    // 3D version.
    Data.Result = float(FVector::Dist2D(Data.Left, Data.Right));
}

void FOstraAIStateTreePropertyFunc_AIStub_GetLocation::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // While the agent is not spawned, Result keeps the last location that was read.
    if (OstraAIStateTree::IsSpawned(Data.AIStub))
    {
        Data.Result = Data.AIStub->GetStubLocation();
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_HasTag::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // A missing agent counts as not having the tag, so Result is always written.
    Data.Result = Data.AIStub && Data.AIStub->HasTag(Data.Tag);
}

// Splits the plane into four sectors by the dot product with Forward. For flat unit vectors the
// front reaches about 41 degrees to either side (above 0.75), the sides go on to about 127 degrees
// (down to -0.6), and the rest is behind. The thresholds stand for angles only if Direction has
// length 1.
FGameplayTag FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag::DirectionTag(const FVector& Forward, const FVector& Right, const FVector& Direction)
{
    const double F = Forward.X * Direction.X + Forward.Y * Direction.Y;
    if (F > 0.75)
    {
        return TAG_OstraAI_Direction_Forward;
    }
    if (F >= -0.6)
    {
        // Within the side band the sign of the dot product with Right decides, and exactly 0 goes
        // to Left. GetTag gives both branches of the choice the same type.
        return Right.X * Direction.X + Right.Y * Direction.Y > 0.0 ? TAG_OstraAI_Direction_Right.GetTag() : TAG_OstraAI_Direction_Left.GetTag();
    }
    return TAG_OstraAI_Direction_Backward;
}

void FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (!OstraAIStateTree::IsSpawned(Data.AIStub))
    {
        // An agent that is not spawned has no facing, so a fixed tag is returned. It is the same
        // one a query at the agent's own location yields.
        Data.Result = TAG_OstraAI_Direction_Left;
        return;
    }
    FVector Direction = Data.QueryLocation - Data.AIStub->GetStubLocation();
    // The height goes before the normalising, or a target far above would shorten the planar part
    // and move it into another sector.
    Direction.Z = 0.0;
    // Below a length of 0.0001 there is no usable direction and normalising is skipped. The tiny
    // vector gives a dot product near 0 and so falls into the side band.
    if (Direction.SizeSquared() > 1e-8)
    {
        Direction = Direction.GetSafeNormal();
    }
    const AActor* Actor = Data.AIStub->GetActor();
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    // Without a root component the world's X and Y axes stand in for forward and right.
    const FVector Forward = Root ? Root->GetForwardVector() : FVector(1, 0, 0);
    const FVector Right = Root ? Root->GetRightVector() : FVector(0, 1, 0);
    Data.Result = DirectionTag(Forward, Right, Direction);
}

// --- tasks ---

EStateTreeRunStatus FOstraAIStateTreeTask_Math_Distance::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // The distance is worked out on entry too, so nodes that read it before the first tick do not
    // see an old value.
    Data.Distance = FVector::Dist(Data.A, Data.B);
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_Math_Distance::Tick(FStateTreeExecutionContext& Context, float) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Repeated each tick because A and B may be bound to things that move.
    Data.Distance = FVector::Dist(Data.A, Data.B);
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_Delay::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (!Data.bRunForever)
    {
        // A duration of 5 with a deviation of 2 gives 3 to 7. With 1 and 2 the lower end would be
        // -1 and is raised to 0, giving 0 to 3.
        Data.RemainingTime = FMath::FRandRange(std::max(Data.Duration - Data.RandomDeviation, 0.0f), Data.Duration + Data.RandomDeviation);
    }
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_Delay::Tick(FStateTreeExecutionContext& Context, float DeltaTime) const
{
    // The countdown itself is shared with the general delay task. This task differs in how it
    // draws the time on entry.
    return FStateTreeDelayTask::TickInstance(Context.GetInstanceData(*this), DeltaTime);
}

EStateTreeRunStatus FOstraAIStateTreeTask_ReportEvent::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Without a subsystem the event is dropped and the state runs on regardless.
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        FOstraAIEvent Event;
        Event.EventTag = Data.EventTag;
        // The payload is turned into an instance of its own for this event, so the settings in the
        // node's data stay available for the next entry.
        Event.Payload = Data.Payload.MakeInstance();
        Event.Recipient = Data.Recipient;
        AI->ReportEvent(std::move(Event));
    }
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_GetLocation::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (!Data.AIStub)
    {
        // Entering without an agent stops the task, because there is no location to offer the
        // nodes that read Result.
        return EStateTreeRunStatus::Stopped;
    }
    Data.Result = Data.AIStub->GetStubLocation();
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_GetLocation::Tick(FStateTreeExecutionContext& Context, float) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // If the agent goes away later, the task keeps running with the last known location.
    if (Data.AIStub)
    {
        Data.Result = Data.AIStub->GetStubLocation();
    }
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_PerformDynamicAction::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Cleared first, so that an entry that fails below does not leave an earlier action for Tick
    // to poll.
    Data.RunningAction.Reset();
    if (!Data.AIStub)
    {
        return EStateTreeRunStatus::Stopped;
    }
    // In the room of an earlier action's tags: they come back when its finished event goes.
    FGameplayTagContainer Tags = OstraAIActionTagRoom::Take();
    for (const FGameplayTag& Tag : Data.ActionTags)
    {
        Tags.AddTag(Tag);
    }
    // The container is moved into the call, so Tags must not be read afterwards.
    UOstraAIActionExecutionContext* Action = Data.AIStub->PerformDynamicActionWithEvent(std::move(Tags), Data.RelatedEvent, Data.bOptional);
    if (!Action)
    {
        return EStateTreeRunStatus::Stopped;
    }
    Data.RunningAction = Action;
    // An asynchronous task is done once the action has started. Otherwise the state waits, and
    // Tick asks whether the action has finished.
    return bAsync ? EStateTreeRunStatus::Succeeded : EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_PerformDynamicAction::Tick(FStateTreeExecutionContext& Context, float) const
{
    return FOstraAIStateTreeTask_AIStub_PerformAction::ActionStatus(Context.GetInstanceData(*this).RunningAction.Get());
}

// A missing action counts as Succeeded, like a finished one. Callers pass the result of a weak
// pointer, so a state does not wait forever for an action that has been destroyed. How the action
// ended is not told apart.
EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_PerformAction::ActionStatus(const UOstraAIActionExecutionContext* Action)
{
    return Action && !Action->IsFinished() ? EStateTreeRunStatus::Running : EStateTreeRunStatus::Succeeded;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_PerformAction::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    UOstraAIActionExecutionContext* Action = Data.AIStub ? Data.AIStub->BP_PerformAction(Data.ActionDesc) : nullptr;
    // Stored before the null test, so a failed start also replaces the action of an earlier entry.
    Data.RunningAction = Action;
    if (!Action)
    {
        return EStateTreeRunStatus::Stopped;
    }
    return bAsync ? EStateTreeRunStatus::Succeeded : EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_PerformAction::Tick(FStateTreeExecutionContext& Context, float) const
{
    return ActionStatus(Context.GetInstanceData(*this).RunningAction.Get());
}

void FOstraAIStateTreeTask_AIStub_PerformAction::ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    UOstraAIActionExecutionContext* Action = Context.GetInstanceData(*this).RunningAction.Get();
    // This applies to asynchronous tasks as well, since RunningAction is set before bAsync is
    // looked at. An action that no longer exists is skipped.
    if (bStopActionOnExitState && Action)
    {
        Action->Stop(false);
    }
}

QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_ExecuteAbility_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, AbilityReference);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_ExecuteAbility, "OstraAI", [](auto& S) { QS_PROPERTY(S, bAsync); })

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_ExecuteAbility::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // The value -1 means that no ability has been granted yet. The callbacks below compare against
    // this field, so it has to be reset before they are bound.
    Data.SpecHandle = -1;
    // Stopped is both the answer for the early returns and the sign, checked after activation,
    // that no callback has reported yet.
    Data.Status = EStateTreeRunStatus::Stopped;
    UAbilitySystemComponent* Abilities = Data.AIStub ? Data.AIStub->GetAbilitySystemComponent() : nullptr;
    Data.AbilityClass = Data.AbilityReference.GetClassOf<UGameplayAbility>();
    if (!Abilities || !Data.AbilityClass)
    {
        return Data.Status;
    }
    // The callbacks are bound before the ability is granted and triggered, because it may end or
    // fail within the trigger call itself. A task that does not wait needs neither.
    if (!bAsync)
    {
        // The data stays where it is while the state runs, and leaving the state unbinds both before it goes.
        FInstanceDataType* Running = &Data;
        Data.BoundAbilities = Abilities;
        Data.EndedHandle = Abilities->OnAbilityEnded.AddLambda([Running](const FAbilityEndedData& Ended) {
            const UOstraAIStub* Stub = Running->AIStub;
            // The component reports the end of any of its abilities, so the handle picks out this
            // task's own. The test for -1 keeps an invalid handle from matching a SpecHandle that
            // is still unset.
            if (Ended.AbilitySpecHandle.Handle != -1 && Ended.AbilitySpecHandle.Handle == Running->SpecHandle && Stub && Stub->GetAbilitySystemComponent())
            {
                Running->Status = EStateTreeRunStatus::Succeeded;
            }
        });
        Data.FailedHandle = Abilities->AbilityFailedCallbacks.AddLambda([Running](const UGameplayAbility* Failed, const FGameplayTagContainer&) {
            // The callback may come without an ability, which is treated as an invalid handle and
            // ignored.
            const int32 Handle = Failed ? Failed->GetCurrentAbilitySpecHandle().Handle : -1;
            if (Handle != -1 && Handle == Running->SpecHandle)
            {
                Running->Status = EStateTreeRunStatus::Failed;
            }
        });
    }
    // Grants the ability at level 1, bound to no input, with the agent's pawn as its source
    // object.
    const FGameplayAbilitySpecHandle Granted = Abilities->GiveAbility(FGameplayAbilitySpec(Data.AbilityClass, 1, INDEX_NONE, Data.AIStub->GetPawn()));
    // This must be set before the trigger below, or an ability that ends at once would not be
    // recognised by the callbacks.
    Data.SpecHandle = Granted.Handle;
    auto* Payload = NewObject<UOstraAIGameplayAbilityPayload>(Data.AIStub);
    // The payload points straight into the instance data instead of holding a copy. ExitState has
    // to clear the pointer before that data goes.
    Payload->ParamContainerReference = &Data.AbilityReference;
    Data.Payload = Payload;
    FGameplayEventData EventData;
    // The ability receives the payload as the event's optional object and finds its parameters
    // through it.
    EventData.OptionalObject = Payload;
    if (Granted.IsValid() && Abilities->TriggerAbilityFromGameplayEvent(Granted, &EventData))
    {
        // An ability that ended within its activation has set Succeeded already.
        if (bAsync)
        {
            Data.Status = EStateTreeRunStatus::Succeeded;
        }
        else if (Data.Status == EStateTreeRunStatus::Stopped)
        {
            // The status moves to Running only if it is still untouched, so a Succeeded or Failed
            // that a callback set during activation survives.
            Data.Status = EStateTreeRunStatus::Running;
        }
    }
    else
    {
        // A refused grant or trigger ends as Stopped, even if the failure callback has just
        // written Failed.
        Data.Status = EStateTreeRunStatus::Stopped;
    }
    return Data.Status;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_ExecuteAbility::Tick(FStateTreeExecutionContext& Context, float) const
{
    // The callbacks write the status between ticks, and this passes it on to the tree.
    return Context.GetInstanceData(*this).Status;
}

void FOstraAIStateTreeTask_AIStub_ExecuteAbility::ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (UOstraAIGameplayAbilityPayload* Payload = Data.Payload.Get())
    {
        // Cleared first, because something else may still hold the payload. An ability that is
        // still running then reads null instead of a reference into data that is gone.
        Payload->ParamContainerReference = nullptr;
        Payload->MarkAsGarbage();
    }
    Data.Payload.Reset();
    if (UAbilitySystemComponent* Abilities = Data.BoundAbilities.Get())
    {
        // Both callbacks hold a raw pointer to the instance data and would write through it after
        // the state has gone. BoundAbilities is set only when they were bound, so an asynchronous
        // task passes this by.
        Abilities->OnAbilityEnded.Remove(Data.EndedHandle);
        Abilities->AbilityFailedCallbacks.Remove(Data.FailedHandle);
    }
    Data.BoundAbilities.Reset();
    Data.EndedHandle = {};
    Data.FailedHandle = {};
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_SetCharacterState::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    const UOstraAIBoard* Board = Data.AIStub ? Data.AIStub->GetAIBoard() : nullptr;
    // Cleared first, so that ExitState does not take a state saved by an earlier entry for the one
    // to return to.
    Data.PreviousState = FGameplayTag();
    if (Board && Data.AIStub->BP_CharacterStateExist(Tag))
    {
        // The current state has to be read before the next line replaces it.
        Data.PreviousState = Board->CurrentCharacterState;
        Data.AIStub->BP_SetCharacterState(Tag);
    }
    return EStateTreeRunStatus::Running;
}

void FOstraAIStateTreeTask_AIStub_SetCharacterState::ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    const UOstraAIBoard* Board = Data.AIStub ? Data.AIStub->GetAIBoard() : nullptr;
    // The old state comes back only if the agent is still in Tag or one of its child states.
    if (!bRestorePreviousStateOnExit || !Board || !Board->CurrentCharacterState.MatchesTag(Tag))
    {
        return; // something else changed the state meanwhile
    }
    // An agent that had no valid state on entry is given the default one.
    Data.AIStub->BP_SetCharacterState(Data.PreviousState.IsValid() ? Data.PreviousState : TAG_OstraAI_CharacterState_Default.GetTag());
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_SetDefenseCharacterState::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    const UOstraAIBoard* Board = Data.AIStub ? Data.AIStub->GetAIBoard() : nullptr;
    Data.PreviousState = FGameplayTag();
    // The defense state is built from the current state's name, so without a current state there
    // is nothing to switch to.
    if (!Board || !Board->CurrentCharacterState.IsValid())
    {
        return EStateTreeRunStatus::Running;
    }
    const FGameplayTag Current = Board->CurrentCharacterState;
    // The name is the current tag plus a suffix, so "A.B" asks for "A.B.Defense". Passing false
    // means that a name which is not registered yields an invalid tag and no error.
    const FGameplayTag Defense = FGameplayTag::RequestGameplayTag(FName(Current.ToString() + ".Defense"), false);
    // The tag alone is not enough: the agent must also have a state for it. Otherwise it stays as
    // it is and PreviousState remains empty.
    if (Defense.IsValid() && Data.AIStub->BP_CharacterStateExist(Defense))
    {
        Data.PreviousState = Current;
        Data.AIStub->BP_SetCharacterState(Defense);
    }
    return EStateTreeRunStatus::Running;
}

void FOstraAIStateTreeTask_AIStub_SetDefenseCharacterState::ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    // An empty PreviousState means that entry changed nothing. An agent that has left combat keeps
    // its present state, so it is not pulled back into the one it had while fighting.
    if (Data.AIStub && Data.AIStub->IsInCombat() && Data.PreviousState.IsValid())
    {
        Data.AIStub->BP_SetCharacterState(Data.PreviousState);
    }
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_SetupMovement::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // A pawn is needed even when bDontDoAnything is set, so the task stops without one in either
    // case.
    UOstraCharacterMovement* Movement = Data.AIStub && Data.AIStub->HasPawn() ? Data.AIStub->GetCharacterMovement() : nullptr;
    if (!Movement)
    {
        return EStateTreeRunStatus::Stopped;
    }
    // The value -1 marks that nothing was pushed, and ExitState then has nothing to take back.
    Data.Handle = -1;
    if (!Data.bDontDoAnything)
    {
        Data.Handle = Movement->PushMovementProfile(MovementProfile);
    }
    return EStateTreeRunStatus::Running;
}

void FOstraAIStateTreeTask_AIStub_SetupMovement::ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    // The movement component is fetched again because the pawn may have been lost while the state
    // ran.
    UOstraCharacterMovement* Movement = Data.AIStub && Data.AIStub->HasPawn() ? Data.AIStub->GetCharacterMovement() : nullptr;
    if (Movement && Data.Handle != -1)
    {
        // The profile is removed by the handle its push returned, which ties the removal to this
        // task's own push.
        Movement->PopMovementProfile(Data.Handle);
    }
}

EStateTreeRunStatus FOstraAIStateTreeTask_FindNearestStubWithTag::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // A search without a match stores null, and the null also goes to the bound reference, so
    // readers do not keep an earlier stub.
    Data.FoundStub = AI ? AI->FindNearestStubWithTag(Data.Origin, Data.Tag) : nullptr;
    if (UOstraAIStub** Target = Data.FoundStubRef.GetMutablePtr(Context))
    {
        *Target = Data.FoundStub;
    }
    return EStateTreeRunStatus::Running;
}

// --- value tasks ---

QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_ConvertParams_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, InParams);
    QS_PROPERTY(S, OutParams);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_ConvertParams, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_ConvertAIParams_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, InParams);
    QS_PROPERTY(S, OutParams);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_ConvertAIParams, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_Math_Inc_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Property); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_Math_Inc, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_SetBoolRef_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Property); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_SetBoolRef, "OstraAI", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_SetFloatRef_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Property); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_SetFloatRef, "OstraAI", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_SetVectorRef_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, Property);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_SetVectorRef, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_SetValueRef_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, Property);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_SetValueRef, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AppendTagsRef_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tags);
    QS_PROPERTY(S, TagContainer);
    QS_PROPERTY(S, TagsProperty);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AppendTagsRef, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_BT_Update_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Recipient);
    QS_PROPERTY(S, bAbortCurrentAP);
    QS_PROPERTY(S, bFastAbortCurrentAP);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_BT_Update, "OstraAI")

EStateTreeRunStatus FOstraAIStateTreeTask_ConvertParams::Convert(FStateTreeExecutionContext&, FInstancedStruct& InParams, FInstancedStruct& OutParams,
                                                                 const char* Function) const
{
    // If either side is unset there is nothing to convert, and this passes without a report.
    // Beyond this point both sides have a struct type, which the comparison and the messages rely
    // on.
    if (!InParams.IsValid() || !OutParams.IsValid())
    {
        return EStateTreeRunStatus::Running;
    }
    // OutParams states the wanted type through the struct it already holds. Values are copied
    // between identical types and no fields are converted, so on a mismatch OutParams stays as it
    // was.
    if (InParams.GetScriptStruct() == OutParams.GetScriptStruct())
    {
        OutParams = InParams;
    }
    else
    {
        OstraAIStateTree::Report(Function, QS::Printf("Incompatible params: %s != %s", InParams.GetScriptStruct()->GetName().c_str(),
                                                      OutParams.GetScriptStruct()->GetName().c_str()));
    }
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_ConvertParams::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // The function name is passed along so that a report names the node that was used, since
    // another node shares this conversion.
    return Convert(Context, Data.InParams, Data.OutParams, "FOstraAIStateTreeTask_ConvertParams::EnterState");
}

EStateTreeRunStatus FOstraAIStateTreeTask_ConvertAIParams::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    return Convert(Context, Data.InParams, Data.OutParams, "FOstraAIStateTreeTask_ConvertAIParams::EnterState");
}

EStateTreeRunStatus FOstraAIStateTreeTask_Math_Inc::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    // Counts entries into the state: the value goes up by one each time the task is entered. An
    // unbound reference gives null and is ignored.
    if (int32* Value = Context.GetInstanceData(*this).Property.GetMutablePtr(Context))
    {
        ++*Value;
    }
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_SetBoolRef::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    // Value is a fixed setting of the node, so the tree writes the same value on each entry.
    if (bool* Target = Context.GetInstanceData(*this).Property.GetMutablePtr(Context))
    {
        *Target = Value;
    }
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_SetFloatRef::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    if (float* Target = Context.GetInstanceData(*this).Property.GetMutablePtr(Context))
    {
        *Target = Value;
    }
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_SetVectorRef::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Unlike in the bool and float versions, the value comes from the instance data, so it can
    // differ between running trees.
    if (FVector* Target = Data.Property.GetMutablePtr(Context))
    {
        *Target = Data.Value;
    }
    return EStateTreeRunStatus::Running;
}

namespace
{
// Writes the bag's value read as T into the reference when it resolves as T; false when it does not resolve.
template <typename T, typename TRead>
bool WriteBagValueAs(FStateTreeExecutionContext& Context, const FStateTreePropertyRef& Property, TRead Read)
{
    // The reference decides by itself whether it holds a T, and a null result tells the caller to
    // try the next type.
    T* Target = Property.GetMutablePtr<T>(Context);
    if (!Target)
    {
        return false;
    }
    // The value is read only once the target is known to fit, so types that do not resolve cost no
    // lookup in the bag.
    const auto Value = Read();
    // A failed read leaves the target untouched but still returns true: the reference's type has
    // been found, and trying other types would not help.
    if (Value.HasValue())
    {
        // Struct values come back as an untyped pointer and are copied from there, while plain
        // values are held directly. The choice is made at compile time because the pointer branch
        // would not compile for plain values.
        if constexpr (std::is_pointer_v<std::decay_t<decltype(Value.Value)>>)
        {
            *Target = *static_cast<const T*>(Value.Value);
        }
        else
        {
            *Target = Value.Value;
        }
    }
    return true;
}
} // namespace

EStateTreeRunStatus FOstraAIStateTreeTask_SetValueRef::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (Data.Value.GetPropertyDescs().empty())
    {
        return EStateTreeRunStatus::Running;
    }
    const FInstancedPropertyBag& Bag = Data.Value;
    // Only the bag's first property is used, and any others are ignored.
    const FName Name = Bag.GetPropertyDescs().front().Name;
    const FStateTreePropertyRef& Property = Data.Property;
    // The chain of || tries one type after another and stops at the first that resolves. For an
    // int32 reference the bool attempt returns false, the int32 one writes and returns true, and
    // the rest are not run. The final result is not needed.
    WriteBagValueAs<bool>(Context, Property, [&] { return Bag.GetValueBool(Name); }) ||
        WriteBagValueAs<int32>(Context, Property, [&] { return Bag.GetValueInt32(Name); }) ||
        WriteBagValueAs<int64>(Context, Property, [&] { return Bag.GetValueInt64(Name); }) ||
        WriteBagValueAs<double>(Context, Property, [&] { return Bag.GetValueDouble(Name); }) ||
        WriteBagValueAs<FString>(Context, Property, [&] { return Bag.GetValueString(Name); }) ||
        WriteBagValueAs<FVector>(Context, Property, [&] { return Bag.GetValueStruct(Name, QSPrivate::MathStruct(static_cast<const FVector*>(nullptr))); }) ||
        // A bag's value types hold no tag container, so a container reference stops the search with nothing read.
        WriteBagValueAs<FGameplayTagContainer>(Context, Property, [] { return TPropertyBagValue<const void*>{EPropertyBagResult::TypeMismatch}; });
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AppendTagsRef::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (FGameplayTagContainer* Target = Data.TagsProperty.GetMutablePtr(Context))
    {
        // Tags are added to what the target already holds, first from the container and then from
        // the array. Nothing is removed.
        Target->AppendTags(Data.TagContainer);
        for (const FGameplayTag& Tag : Data.Tags)
        {
            Target->AddTag(Tag);
        }
    }
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_BT_Update::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    const APawn* Pawn = Data.Recipient ? Data.Recipient->GetPawn() : nullptr;
    // This concerns agents whose pawn is driven by a community controller. For others the task
    // runs on without effect.
    ACommunityController* Controller = Pawn ? Cast<ACommunityController>(Pawn->GetController()) : nullptr;
    if (!Controller)
    {
        return EStateTreeRunStatus::Running;
    }
    if (Data.bAbortCurrentAP)
    {
        // The fast mode jumps to the quick way out of the current action, and the other waits
        // until its loop ends.
        Controller->SetDesiredAbortMode(Data.bFastAbortCurrentAP ? ECommunityActionAbortMode::JumpToFastOut : ECommunityActionAbortMode::WaitForLoopEnd);
    }
    if (UBehaviorTreeComponent* Tree = Cast<UBehaviorTreeComponent>(Controller->GetBrainComponent()))
    {
        // The abort mode is set before this, so the tree already finds it when it next ticks. The
        // zero delay asks for that tick as soon as possible.
        Tree->ScheduleNextTick(0.0f);
    }
    return EStateTreeRunStatus::Running;
}

// --- agent property functions ---

#define OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(Name)                                                                         \
    QS_IMPLEMENT_STRUCT(Name##_InstanceData, "OstraAI", [](auto& S) {                                                  \
        QS_PROPERTY(S, AIStub);                                                                                        \
        QS_PROPERTY(S, Result);                                                                                        \
    })                                                                                                                 \
    QS_IMPLEMENT_STRUCT(Name, "OstraAI")
// Registers the node and its instance data, whose name must be the node's name followed by
// _InstanceData. The macro suits only nodes whose data has both an AIStub and a Result field.
// Those with further inputs are written out below.
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetTarget)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetReactionInstigator)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetBodyLocation)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetReactionSituationOrigin)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetSituationTagThatTriggeredReaction)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetIsReactionResumed)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetNearestEnemy)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetTargetLocation)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_HasWeapon)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetMovementGoalTolerance)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_GetPersuadeIntruderToLeaveGuardAreaCombatDistanceModifier)
OSTRA_AI_IMPLEMENT_AGENT_FUNCTION(FOstraAIStateTreePropertyFunc_AIStub_CombatArena_GetRadius)
#undef OSTRA_AI_IMPLEMENT_AGENT_FUNCTION
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_HasASCTag_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_HasASCTag, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_GetPlayer_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Result); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_GetPlayer, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Result);
    QS_PROPERTY(S, bIgnoreFriendlies);
    QS_PROPERTY(S, bAlwaysCheckPlayer);
    QS_PROPERTY(S, MaxDistance);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Location);
    QS_PROPERTY(S, StartLocation);
    QS_PROPERTY(S, Modifier);
    QS_PROPERTY(S, GuardAreaPositionModifier);
    QS_PROPERTY(S, GuardModifier);
    QS_PROPERTY(S, MaxTime);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CalculateDistance);
    QS_PROPERTY(S, TimePerDistanceModifier);
})

namespace
{
// Walks from the stub to its definition and on to the config, giving null as soon as one is
// missing, so callers need a single test.
const UOstraAIConfig* AgentConfig(const UOstraAIStub* Stub)
{
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    return Definition ? Definition->GetAIConfig() : nullptr;
}
} // namespace

void FOstraAIStateTreePropertyFunc_AIStub_GetTarget::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (const UOstraAIBoard* Board = Data.AIStub ? Data.AIStub->GetAIBoard() : nullptr)
    {
        // An agent without a target sets Result to null, while one without a board leaves it
        // unchanged.
        Data.Result = Board->GetTarget();
    }
}

namespace
{
// Returns null both for an agent without a board and for one that is not reacting. A non-null
// result also proves that the stub is set.
const FOstraAIRunningReactionContext* RunningReaction(const UOstraAIStub* Stub)
{
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    return Board ? Board->GetRunningReaction() : nullptr;
}
} // namespace

void FOstraAIStateTreePropertyFunc_AIStub_GetReactionInstigator::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (Data.AIStub)
    {
        const FOstraAIRunningReactionContext* Reaction = RunningReaction(Data.AIStub);
        // Outside a reaction, or once the instigator no longer exists, this writes null. The
        // origin, situation and resumed functions below instead keep their last value outside a
        // reaction.
        Data.Result = Reaction ? Reaction->Instigator.Get() : nullptr;
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_GetBodyLocation::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (!Data.AIStub)
    {
        return;
    }
    const FOstraAIRunningReactionContext* Reaction = RunningReaction(Data.AIStub);
    const UOstraAIStub* Instigator = Reaction ? Reaction->Instigator.Get() : nullptr;
    const APawn* Pawn = Instigator ? Instigator->GetPawn() : nullptr;
    const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
    // The location is that of the instigator's pawn, not of the agent. Without a running reaction,
    // an instigator or a pawn, the default vector is written.
    Data.Result = Root ? Root->GetComponentLocation() : FVector();
}

void FOstraAIStateTreePropertyFunc_AIStub_GetReactionSituationOrigin::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Result keeps the origin of the last reaction that was read once no reaction is running.
    if (const FOstraAIRunningReactionContext* Reaction = RunningReaction(Data.AIStub))
    {
        Data.Result = Reaction->Origin;
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_GetSituationTagThatTriggeredReaction::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (const FOstraAIRunningReactionContext* Reaction = RunningReaction(Data.AIStub))
    {
        Data.Result = Reaction->Situation;
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_GetIsReactionResumed::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (const FOstraAIRunningReactionContext* Reaction = RunningReaction(Data.AIStub))
    {
        // Outside a reaction the last answer stays, so this value means something only while one
        // is running.
        Data.Result = Reaction->bResumed;
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_GetNearestEnemy::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    const UOstraAIBoard* Board = Data.AIStub ? Data.AIStub->GetAIBoard() : nullptr;
    if (!Board)
    {
        return;
    }
    const FVector Origin = Data.AIStub->GetStubLocation();
    UOstraAIStub* Nearest = nullptr;
    double NearestDistance = 0.0;
    for (const TWeakObjectPtr<UOstraAIStub>& Weak : Board->GetHostileStubs())
    {
        UOstraAIStub* Hostile = Weak.Get();
        const double Distance = Hostile ? FVector::Dist(Origin, Hostile->GetStubLocation()) : 0.0;
        // The first living hostile is always taken, which spares a starting value for the
        // distance. Later ones must be strictly nearer, so the earlier one wins a tie.
        if (Hostile && (!Nearest || Distance < NearestDistance))
        {
            Nearest = Hostile;
            NearestDistance = Distance;
        }
    }
    // With no living hostile the previous Result stays in place and is not cleared to null.
    if (Nearest)
    {
        Data.Result = Nearest;
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_GetTargetLocation::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (!Data.AIStub)
    {
        return;
    }
    const UOstraAIBoard* Board = Data.AIStub->GetAIBoard();
    const UOstraAIStub* Target = Board ? Board->GetTarget() : nullptr;
    // Without a target the agent's own location is returned, so a node that moves towards it stays
    // where it is.
    Data.Result = (Target ? Target : Data.AIStub)->GetStubLocation();
}

void FOstraAIStateTreePropertyFunc_AIStub_HasWeapon::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (const UOstraAIBoard* Board = Data.AIStub ? Data.AIStub->GetAIBoard() : nullptr)
    {
        // Tests the weapon reference on the board, so a weapon that has since been destroyed
        // counts as none.
        Data.Result = Board->Weapon.IsValid();
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_GetMovementGoalTolerance::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // An agent without a definition or config keeps whatever tolerance Result already holds.
    if (const UOstraAIConfig* Config = AgentConfig(Data.AIStub))
    {
        Data.Result = Config->MovementGoalTolerance;
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_GetPersuadeIntruderToLeaveGuardAreaCombatDistanceModifier::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (const UOstraAIConfig* Config = AgentConfig(Data.AIStub))
    {
        Data.Result = Config->PersuadeIntruderToLeaveGuardAreaCombatDistanceModifier;
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_CombatArena_GetRadius::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (Data.AIStub)
    {
        const UOstraAIBoard* Board = Data.AIStub->GetAIBoard();
        const auto* Arena = Board ? Cast<ACombatArena>(Board->Combat.CombatArena.Get()) : nullptr;
        // Without an arena, or when the object set there is of another type, a radius of 500 is
        // used.
        Data.Result = Arena ? Arena->GetRadius() : 500.0f;
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_HasASCTag::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (!Data.AIStub)
    {
        return;
    }
    // The ability system is asked only while the agent has a pawn. Without one the answer is
    // false, even if the tag was present before.
    const UAbilitySystemComponent* Abilities = Data.AIStub->HasPawn() ? Data.AIStub->GetAbilitySystemComponent() : nullptr;
    Data.Result = Abilities && Abilities->HasMatchingGameplayTag(Data.Tag);
}

void FOstraAIStateTreePropertyFunc_GetPlayer::Execute(FStateTreeExecutionContext& Context) const
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    Context.GetInstanceData(*this).Result = AI ? AI->FindPlayerStub() : nullptr;
}

void FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (!Data.AIStub)
    {
        return;
    }
    // Cleared so that an old stub does not outlive a search without a match. The null also tells
    // the loop below that nothing has been accepted yet.
    Data.Result = nullptr;
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!AI)
    {
        return;
    }
    const FVector Origin = Data.AIStub->GetStubLocation();
    std::vector<UOstraAIStub*> InRange;
    AI->GetStubsInRange(Origin, Data.MaxDistance, InRange);
    const UOstraAIBoard* Board = Data.AIStub->GetAIBoard();
    const UOstraFormationGroup* Formation = Board ? Board->Formation.Get() : nullptr;
    double Nearest = 0.0;
    for (UOstraAIStub* Other : InRange)
    {
        // The agent lies within its own search range and would always be the nearest, at distance
        // 0.
        if (!Other || Other == Data.AIStub)
        {
            continue;
        }
        // With both flags set the player skips the friend test and can be returned even when
        // friendly. Without bIgnoreFriendlies no one is filtered here.
        if (Data.bIgnoreFriendlies && !(Data.bAlwaysCheckPlayer && Other->IsPlayer()))
        {
            const UOstraAIBoard* OtherBoard = Other->GetAIBoard();
            // Sharing a formation counts as friendly too. The test that Formation is set matters:
            // two agents without one would otherwise both hold null and seem to share it.
            if (Data.AIStub->IsFriendlyTowards(Other) || (Formation && OtherBoard && OtherBoard->Formation.Get() == Formation))
            {
                continue;
            }
        }
        const double Distance = FVector::Dist(Origin, Other->GetStubLocation());
        // While Result is null any stub is accepted, so the starting 0 in Nearest is not compared
        // against.
        if (!Data.Result || Distance < Nearest)
        {
            Data.Result = Other;
            Nearest = Distance;
        }
    }
}

// Adjusts the running modifier by how the intruder moved since the last counted location, relative
// to the agent and to the area's edge. Take an intruder going from 1000 to 700 units from the
// agent, with 100 per step and GuardModifier.Y of 2: D is -300 and the change is -6. If it also
// went from 200 to 350 units from the edge, with PositionModifier.Y of 1, E is -150 and adds -1.5.
// A modifier of 1 becomes -6.5, which a MaxTime of 5 limits to -5.
float FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier::Accumulate(const FStep& Step, float Modifier, const FVector2D& GuardModifier,
                                                                                    const FVector2D& PositionModifier, float MaxTime, bool& bMoved) const
{
    // The intruder must have moved further than CalculateDistance in 3D. A shorter move returns
    // the modifier as it came in.
    bMoved = FVector::Dist(Step.Last, Step.Intruder) > CalculateDistance;
    if (!bMoved)
    {
        return Modifier;
    }
    // Positive when the intruder has moved away from the agent, negative when it has come closer.
    // The X factor weighs the first and Y the second.
    const float D = float(FVector::Dist2D(Step.Intruder, Step.Agent) - FVector::Dist2D(Step.Last, Step.Agent));
    const float Factor = float(D >= 0.0f ? GuardModifier.X : GuardModifier.Y);
    // TimePerDistanceModifier is a divisor and must not be zero. It is the distance that counts as
    // one unit of change before the factor.
    float Change = D / TimePerDistanceModifier * Factor;
    if (Step.EdgeTowardsLast && Step.EdgeTowardsIntruder)
    {
        // The order is reversed from D: positive means that the intruder is now closer to the edge
        // than before. Each location is measured to its own nearest edge point.
        const float E = float(FVector::Dist2D(Step.Last, *Step.EdgeTowardsLast) - FVector::Dist2D(Step.Intruder, *Step.EdgeTowardsIntruder));
        const float Factor2 = float(E >= 0.0f ? PositionModifier.X : PositionModifier.Y);
        Change += E / TimePerDistanceModifier * Factor2;
    }
    // The absolute value keeps the lower bound below the upper one, which clamp requires, even for
    // a negative MaxTime.
    const float Limit = std::abs(MaxTime);
    return std::clamp(Modifier + Change, -Limit, Limit);
}

void FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    const FOstraAIRunningReactionContext* Reaction = RunningReaction(Data.AIStub);
    const UOstraAIStub* Intruder = Reaction ? Reaction->Instigator.Get() : nullptr;
    // Without a running reaction, or while the intruder has no actor, Result, the location and the
    // modifier all stay as they are.
    if (!Intruder || !Intruder->GetActor())
    {
        return;
    }
    // Unbound references read the start location and a modifier of 0, and keep nothing between runs.
    FVector* Location = Data.Location.GetMutablePtr(Context);
    float* Modifier = Data.Modifier.GetMutablePtr(Context);
    FStep Step;
    Step.Intruder = Intruder->GetStubLocation();
    Step.Last = Location ? *Location : Data.StartLocation;
    Step.Agent = Data.AIStub->GetStubLocation();
    // Step keeps pointers to these two, so they are declared outside the block below to last until
    // Accumulate has run. Without a guard area the pointers stay unset and the edge part is
    // skipped.
    FVector EdgeTowardsLast, EdgeTowardsIntruder;
    if (const IGuardAreaInterface* Area = OstraAIStateTree::FindGuardArea(Data.AIStub))
    {
        EdgeTowardsLast = Area->GetClosestEdgePoint(Step.Last);
        EdgeTowardsIntruder = Area->GetClosestEdgePoint(Step.Intruder);
        Step.EdgeTowardsLast = &EdgeTowardsLast;
        Step.EdgeTowardsIntruder = &EdgeTowardsIntruder;
    }
    bool bMoved = false;
    const float NewModifier = Accumulate(Step, Modifier ? *Modifier : 0.0f, Data.GuardModifier, Data.GuardAreaPositionModifier, Data.MaxTime, bMoved);
    if (Modifier)
    {
        *Modifier = NewModifier;
    }
    // The stored location moves on only after a counted move, so small steps add up. With a
    // CalculateDistance of 100 and steps of 40 in a straight line, the third one, at 120, is the
    // first to count.
    if (bMoved && Location)
    {
        *Location = Step.Intruder;
    }
    Data.Result = NewModifier;
}

// --- environment queries ---

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_RunEnvQuery::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Both are cleared before anything can return, so Tick and ExitState do not meet a result or
    // request from an earlier entry.
    Data.QueryResult.reset();
    Data.RequestId = -1;
    APawn* Pawn = Data.AIStub ? Data.AIStub->GetPawn() : nullptr;
    // The pawn is the querier, so an agent without one cannot run the query.
    if (!Data.QueryTemplate || !Pawn)
    {
        return EStateTreeRunStatus::Stopped;
    }
    FEnvQueryRequest Request(Data.QueryTemplate, Pawn);
    for (const FAIDynamicParam& Param : Data.QueryConfig)
    {
        // Parameters are set on the request, which leaves the shared query template unchanged.
        Request.SetDynamicParam(Param);
    }
    // The data stays where it is while the state runs, and leaving the state aborts the query before it goes.
    FInstanceDataType* Pending = &Data;
    Data.RequestId = Request.Execute(Data.RunMode, [Pending](std::shared_ptr<FEnvQueryResult> Result) {
        Pending->QueryResult = std::move(Result);
        // Clearing the id marks the query as finished, so ExitState does not try to abort it.
        Pending->RequestId = -1;
    });
    // An id of -1 means that the query did not start.
    return Data.RequestId == -1 ? EStateTreeRunStatus::Stopped : EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_RunEnvQuery::Tick(FStateTreeExecutionContext& Context, float) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // No result yet means that the query is still under way. The result pointer, not the request
    // id, is what Tick goes by.
    if (!Data.QueryResult)
    {
        return EStateTreeRunStatus::Running;
    }
    if (!Data.QueryResult->IsSuccessful())
    {
        return EStateTreeRunStatus::Failed;
    }
    // Only the first item is used, whatever run mode was chosen. It is written before Succeeded is
    // returned, so the next state can read it.
    if (FVector* Target = Data.Result.GetMutablePtr(Context))
    {
        *Target = Data.QueryResult->GetItemAsLocation(0);
    }
    return EStateTreeRunStatus::Succeeded;
}

void FOstraAIStateTreeTask_AIStub_RunEnvQuery::ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    // An id still set means that the query is pending. It must be aborted here, because its
    // callback would write into instance data that goes away with the state.
    if (Data.RequestId != -1)
    {
        if (UEnvQueryManager* Manager = UEnvQueryManager::GetCurrent(Data.AIStub ? Data.AIStub->GetPawn() : nullptr))
        {
            Manager->AbortQuery(Data.RequestId);
        }
        Data.RequestId = -1;
    }
    // Releases this task's share of the result, so it is not kept while the state is inactive.
    Data.QueryResult.reset();
}

// --- guard areas ---

QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_SetTagCooldown_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, CooldownDuration); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_SetCooldown, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, ApplicationTime);
    QS_PROPERTY(S, CooldownIdentificationMode);
    QS_PROPERTY(S, CooldownName);
    QS_PROPERTY(S, CooldownTag);
    QS_PROPERTY(S, bGlobal);
    QS_PROPERTY(S, bAddToExisting);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_HasCooldown_InstanceData, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_AIStub_HasCooldown, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CooldownIdentificationMode);
    QS_PROPERTY(S, CooldownName);
    QS_PROPERTY(S, CooldownTag);
    QS_PROPERTY(S, bInvert);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_AIStub_IsInGuardArea_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Target); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_AIStub_IsInGuardArea, "OstraAI", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Target);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea, "OstraAI")

IGuardAreaInterface* OstraAIStateTree::FindGuardArea(const UOstraAIStub* Stub)
{
    // Gives null when the agent has no board, when no area is set or when it no longer exists.
    // Whether the area is enabled is not checked here.
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    UObject* Area = Board ? Board->Combat.GuardArea.Get() : nullptr;
    return Area ? Cast<IGuardAreaInterface>(Area) : nullptr;
}

void FOstraAIStateTreeTask_AIStub_SetCooldown::Apply(const FInstanceDataType& Data, const char* Function) const
{
    // The mode decides whether the cooldown is known by its name or its tag. Function is there for
    // the report, since both EnterState and ExitState call this.
    const FName Id = OstraAILogicTree::GetIdentifier(CooldownIdentificationMode, CooldownName, CooldownTag);
    if (Id.IsNone())
    {
        OstraAIStateTree::Report(Function, "Invalid cooldown identifier: " + Id.ToString());
    }
    if (UOstraAICooldownController* Cooldowns = OstraAILogicTree::GetCooldownController())
    {
        Cooldowns->SetCooldown(Data.AIStub, Id, Data.CooldownDuration, bGlobal, bAddToExisting);
    }
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_SetCooldown::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    // The agent is required even when the cooldown is due on exit, so a missing one shows up at
    // once.
    if (!Data.AIStub)
    {
        return EStateTreeRunStatus::Failed;
    }
    // The cooldown is applied either here or in ExitState, depending on the setting, so one pass
    // through the state applies it at most once.
    if (ApplicationTime == EApplicationTime::OnEnter)
    {
        Apply(Data, "FOstraAIStateTreeTask_AIStub_SetCooldown::EnterState");
    }
    return EStateTreeRunStatus::Running;
}

void FOstraAIStateTreeTask_AIStub_SetCooldown::ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Nothing can be returned from here, so a missing agent just means that no cooldown is set.
    if (Data.AIStub && ApplicationTime == EApplicationTime::OnExit)
    {
        Apply(Data, "FOstraAIStateTreeTask_AIStub_SetCooldown::ExitState");
    }
}

bool FOstraAIStateTreeCondition_AIStub_HasCooldown::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    // Formed the same way as in the task that sets cooldowns, so mode, name and tag have to agree
    // in both nodes for one to find the other's cooldown.
    const FName Id = OstraAILogicTree::GetIdentifier(CooldownIdentificationMode, CooldownName, CooldownTag);
    if (Id.IsNone())
    {
        OstraAIStateTree::Report("FOstraAIStateTreeCondition_AIStub_HasCooldown::TestCondition", "Invalid cooldown identifier: " + Id.ToString());
    }
    const UOstraAICooldownController* Cooldowns = OstraAILogicTree::GetCooldownController();
    const bool bActive = Cooldowns && Cooldowns->IsCooldownActive(Data.AIStub, Id);
    // Without a cooldown controller nothing is active, so the plain condition fails and the
    // inverted one passes.
    return bInvert ? !bActive : bActive;
}

bool FOstraAIStateTreeCondition_AIStub_IsInGuardArea::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    const IGuardAreaInterface* Area = OstraAIStateTree::FindGuardArea(Data.AIStub);
    if (!Area)
    {
        // An agent without a guard area counts as outside it, so only the inverted condition
        // passes.
        return bInvert;
    }
    // The area is always the agent's own, even when the tested location is that of another stub.
    const UOstraAIStub* Tested = Data.Target ? Data.Target : Data.AIStub;
    return Area->IsInside(Tested->GetStubLocation()) != bInvert;
}

void FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    const IGuardAreaInterface* Area = OstraAIStateTree::FindGuardArea(Data.AIStub);
    if (!Area)
    {
        return;
    }
    // Finding an area proves that AIStub is set, so it can stand in for a target that is missing
    // or no longer valid.
    const UOstraAIStub* From = Data.Target && IsValid(Data.Target) ? Data.Target : Data.AIStub;
    FVector Point = Area->GetClosestEdgePoint(From->GetStubLocation());
    const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(Context.GetWorld());
    FNavLocation Projected;
    // Only the height is taken from the navigation mesh, so the point stays exactly on the edge in
    // the plane. An edge point (1000, 200, 0) projected to (1004, 198, 52) becomes (1000, 200,
    // 52). If no mesh lies within the extent, the edge point's own height is kept.
    if (Navigation && Navigation->ProjectPointToNavigation(Point, Projected, FVector(ProjectionExtent[0], ProjectionExtent[1], ProjectionExtent[2])))
    {
        Point.Z = Projected.Location.Z;
    }
    Data.Result = Point;
}
