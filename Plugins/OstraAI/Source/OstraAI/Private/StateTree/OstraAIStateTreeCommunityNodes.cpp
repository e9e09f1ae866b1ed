// The state-tree nodes that send an agent's NPC to community objects and read the world around it.
#include "StateTree/OstraAIStateTreeAgentNodes.h"
#include "ActionPointConditions.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Actors/ActionPoint.h"
#include "CommunityObjectUsableInterface.h"
#include "CommunitySystemInterface.h"
#include "OstraAIArea.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "StateTree/OstraAIActorOrder.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

// Connects an agent in a state tree with the community system and with the space around it. The
// community nodes first go from the AI stub through its pawn to the actor stub that the community
// system knows, then test, pick or assign objects for that user. Own-community points and points
// merely available in the context are judged by the same helpers, so the condition and the search
// apply the same order of tests. The remaining nodes answer spatial questions: a sphere sweep, the
// camera's location and a random point in an area. Results go into the node's instance data.
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_UseCommunityObject_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, CommunityObject);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_UseCommunityObject, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_AIStub_CanUseCommunityObjectInstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, CommunityObject); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_AIStub_CanUseCommunityObject, "OstraAI", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Distance);
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, bAnyTag);
    QS_PROPERTY(S, bOnlyReactionActionPoints);
    QS_PROPERTY(S, bUnderRoofCheck);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint, "OstraAI", [](auto& S) { QS_PROPERTY(S, bReservePoint); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment, "OstraAI", [](auto& S) { QS_PROPERTY(S, bReservePoint); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_AIStub_SphereCast_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, RelativeSweepVector);
    QS_PROPERTY(S, SphereRadius);
    QS_PROPERTY(S, bRequireNoHit);
    QS_PROPERTY(S, Channel);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_AIStub_SphereSweepTest, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_GetCameraLocation_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Result); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreePropertyFunc_GetCameraLocation, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_GenerateRandomPointInsideArea_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AreaId);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_GenerateRandomPointInsideArea, "OstraAI")

UActorStub* OstraAIStateTree::FindCommunityUser(const UOstraAIStub* Stub)
{
    // The link runs from stub to pawn to component to actor stub. A break at any step gives null,
    // so an agent that has no pawn has no community user.
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    const auto* Component = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
    return Component ? Component->GetStub() : nullptr;
}

namespace
{
UActorStub* CommunityUser(const UOstraAIStub* Stub) { return OstraAIStateTree::FindCommunityUser(Stub); }

UCommunitySystemInterface* CommunitySystem(const UObject& WorldContext)
{
    UWorld* World = WorldContext.GetWorld();
    return World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
}

FVector ObjectLocation(const ACommunityObject& Object)
{
    const USceneComponent* Root = Object.GetRootComponent();
    // An object without a root component has no place of its own, and the default vector stands
    // in.
    return Root ? Root->GetComponentLocation() : FVector();
}

// The point serves the user's own community and its conditions hold for the context.
bool ServesOwnCommunity(const AActionPoint& Point, const UActorStub& User, FInstancedStruct& Context)
{
    // The community is compared first, so a foreign point's conditions are not evaluated here.
    return Point.BelongsToCommunity(User.CommunityNumber) && Point.EvaluateConditions(&Context);
}

FInstancedStruct ConditionContext(bool bReacting)
{
    FInstancedStruct Context;
    Context.InitializeAs(FActionPointCondition_Context::StaticStruct());
    // The flag tells a point's conditions whether the user is reacting. The context must be
    // initialised as this struct before GetMutable can reach it.
    Context.GetMutable<FActionPointCondition_Context>().bIsReacting = bReacting;
    return Context;
}
} // namespace

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_UseCommunityObject::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    UActorStub* User = CommunityUser(Data.AIStub);
    UCommunitySystemInterface* Communities = User ? CommunitySystem(*User) : nullptr;
    if (!Communities)
    {
        // With no user or no community system there is nothing to assign, yet the state keeps
        // running instead of failing.
        return EStateTreeRunStatus::Running;
    }
    if (Data.CommunityObject)
    {
        Communities->AssignStubToObject(*User, *Data.CommunityObject, false, false);
    }
    else
    {
        // With no object named, the user asks the community system for an assignment of its own.
        User->RequestNewAssignment(Communities, true, false);
    }
    return EStateTreeRunStatus::Running;
}

bool FOstraAIStateTreeCondition_AIStub_CanUseCommunityObject::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    const auto* Point = Cast<AActionPoint>(Data.CommunityObject);
    const UActorStub* User = CommunityUser(Data.AIStub);
    // Usable is the starting answer. It stands when the object is not an action point or the agent
    // has no community user, so without bInvert the condition then passes.
    bool bUsable = true;
    if (Point && User)
    {
        FInstancedStruct Condition = ConditionContext(false);
        // A point of the user's own community with its conditions met is enough. Otherwise the
        // point must be available in the context under any category.
        bUsable = ServesOwnCommunity(*Point, *User, Condition) || Point->IsAvailableInContext(AnyCategoryName(), Condition);
    }
    return bUsable != bInvert;
}

// Sorts a point into three outcomes: Taken for one of the user's own community, which settles the
// search, Candidate for one that is merely available, and Rejected. Range is measured in the
// plane, so a point on another floor can still be near.
FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint::ECandidate FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint::TestCandidate(
    const ACommunityObject& Object, const UActorStub& User, const FVector& UserLocation, const FInstanceDataType& Data)
{
    const double Distance = FVector::Dist2D(ObjectLocation(Object), UserLocation);
    FInstancedStruct Condition = ConditionContext(Data.bOnlyReactionActionPoints);
    const auto* Point = Cast<AActionPoint>(&Object);
    if (!Point || (Data.bUnderRoofCheck && !Point->IsUnderRoof()) || !Point->AcceptsUser(User.GetStubId()))
    {
        return ECandidate::Rejected;
    }
    if (ServesOwnCommunity(*Point, User, Condition))
    {
        // An own-community point out of range is rejected outright, without falling back to
        // general availability.
        return Distance <= Data.Distance ? ECandidate::Taken : ECandidate::Rejected;
    }
    return Distance <= Data.Distance && Point->IsAvailableInContext(AnyCategoryName(), Condition) ? ECandidate::Candidate : ECandidate::Rejected;
}

void FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    UActorStub* User = OstraAIStateTree::IsSpawned(Data.AIStub) ? CommunityUser(Data.AIStub) : nullptr;
    UCommunitySystemInterface* Communities = User ? CommunitySystem(*User) : nullptr;
    if (!Communities)
    {
        // Result keeps its earlier value here, whereas a search that finds nothing sets it to
        // null.
        return;
    }
    const FVector UserLocation = Data.AIStub->GetStubLocation();
    std::vector<AActor*> Candidates;
    // Every registration is offered (a point once per key it holds), the tag tested here, so that points of every
    // population area are found.
    Communities->ForEachActionPoint(
        FGameplayTag(), 0,
        [&](AActionPoint* Point) {
            // A point offered again under another key is recognised by its presence in the list,
            // so it is not tested or added twice.
            if (!Point || (!Data.bAnyTag && !Point->GetCommunityTags().HasTag(Data.Tag)) ||
                std::find(Candidates.begin(), Candidates.end(), Point) != Candidates.end())
            {
                return false;
            }
            switch (TestCandidate(*Point, *User, UserLocation, Data))
            {
            case ECandidate::Taken:
                // An own-community point replaces the candidates gathered so far, even nearer
                // ones: with candidates at 300 and 500 units, one at 900 within range leaves just
                // itself.
                Candidates.assign(1, Point);
                return true;
            case ECandidate::Candidate:
                Candidates.push_back(Point);
                return false;
            case ECandidate::Rejected:
                return false;
            }
            return false;
        },
        true);
    if (Candidates.size() > 1)
    {
        // The stable sort keeps points that compare equal in the order they were offered. A list
        // of one needs no sort.
        std::stable_sort(Candidates.begin(), Candidates.end(), IsActorCloserToPoint{UserLocation});
    }
    // The downcast holds because the callback puts nothing but action points into the list.
    Data.Result = Candidates.empty() ? nullptr : static_cast<AActionPoint*>(Candidates.front());
    if (bReservePoint && Data.Result)
    {
        // Reserving assigns the user to the point at once, with the same flags as the task that
        // uses a community object.
        Communities->AssignStubToObject(*User, *Data.Result, false, false);
    }
}

void FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (const UActorStub* User = CommunityUser(Data.AIStub))
    {
        // A user without an assignment, or with one of another type, gives null. An agent with no
        // community user leaves Result unchanged.
        Data.Result = Cast<ACommunityObject>(User->GetAssignedCommunityObject());
    }
}

bool FOstraAIStateTreeCondition_AIStub_SphereSweepTest::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    const UWorld* World = Context.GetWorld();
    if (!World || !Data.AIStub)
    {
        // Without a world or an agent the condition fails, whatever bRequireNoHit says.
        return false;
    }
    const AActor* Actor = Data.AIStub->GetActor();
    const FVector Start = Actor ? Actor->GetActorLocation() : Data.AIStub->GetStubLocation();
    // The sweep vector is relative to the actor: (200, 0, 0) for one facing along +Y reaches 200
    // units along +Y. Without an actor it is taken as a world direction.
    const FVector Sweep = Actor ? Actor->GetActorQuat().RotateVector(Data.RelativeSweepVector) : Data.RelativeSweepVector;
    FCollisionQueryParams Params;
    // The sweep starts inside the agent's own body, which would otherwise count as the hit.
    Params.AddIgnoredActor(Actor);
    const bool bHit = World->SweepTestByChannel(Start, Start + Sweep, FQuat::Identity(), Data.Channel, FCollisionShape::MakeSphere(Data.SphereRadius), Params);
    // With bRequireNoHit the condition passes on a clear path, without it on a hit.
    return bHit != Data.bRequireNoHit;
}

void FOstraAIStateTreePropertyFunc_GetCameraLocation::Execute(FStateTreeExecutionContext& Context) const
{
    const UWorld* World = Context.GetWorld();
    const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    // If the player or its camera manager is missing, Result keeps its last value.
    if (const APlayerCameraManager* Camera = Player ? Player->PlayerCameraManager : nullptr)
    {
        Context.GetInstanceData(*this).Result = Camera->GetCameraLocation();
    }
}

EStateTreeRunStatus FOstraAIStateTreeTask_GenerateRandomPointInsideArea::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (const UOstraAIArea* Area = AI ? AI->GetArea(Data.AreaId) : nullptr)
    {
        const FVector2D Point = Area->GetRandomPoint();
        // The area yields a flat point, so the height is fixed at 0. Whoever needs a point on the
        // ground must find the height separately.
        Data.Result = FVector(Point.X, Point.Y, 0.0);
    }
    return EStateTreeRunStatus::Running;
}
