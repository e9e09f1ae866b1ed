/*
 * Searches a path from this actor to its goal and keeps the result for drawing. BeginPlay makes
 * the first search, and Tick repeats it when the start or the goal differs from what the last
 * attempt recorded. Each attempt builds a query through a virtual call, runs it synchronously and
 * remembers the navigation data used, which then influences the choice of data for the next one.
 */
#include "Navigation/NavigationTestingActor.h"
#include "Navigation/NavTestRenderingComponent.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <limits>

const FName ANavigationTestingActor::RenderingComponentName("RenderingComponent");

QS_IMPLEMENT_CLASS(ANavigationTestingActor, "NavigationSystem", [](auto& C) {
    QS_PROPERTY(C, GoalActor);
    QS_PROPERTY(C, PreferredNavData);
    QS_PROPERTY(C, FilterClass);
    QS_PROPERTY(C, bAllowPartialPaths);
    QS_PROPERTY(C, RenderingComponent);
})

ANavigationTestingActor::ANavigationTestingActor()
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    // Spelled out: a derived class's default object may be made before this file's name constants are.
    const FName Name("RenderingComponent");
    // A replacement need only be a primitive (a derived actor's drawing need not derive from this one).
    UClass* Replacement = GetDefaultSubobjectClass(Name, nullptr);
    // A missing replacement, or one that is no primitive component, falls back to
    // UNavTestRenderingComponent.
    RenderingComponent = CreateDefaultSubobject<UPrimitiveComponent>(
        Name, Replacement && Replacement->IsChildOf(UPrimitiveComponent::StaticClass()) ? Replacement : UNavTestRenderingComponent::StaticClass());
    if (RenderingComponent)
    {
        RenderingComponent->SetupAttachment(RootComponent);
    }
    PrimaryActorTick.bCanEverTick = true;
}

const ANavigationData* ANavigationTestingActor::FindNavData() const
{
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld());
    if (!System)
    {
        return nullptr;
    }
    const ANavigationData* Main = System->GetDefaultNavDataInstance();
    // The preferred name is compared with the main navigation data only; any other name falls
    // through to the choices below.
    if (!PreferredNavData.IsNone() && Main && Main->GetFName() == PreferredNavData)
    {
        return Main;
    }
    // The pointer is weak, so data that has gone yields null here and the agent's data is asked
    // for instead.
    if (const ANavigationData* Used = MyNavData.Get())
    {
        return Used;
    }
    return System->GetNavDataForProps(FNavAgentProperties(), GetActorLocation());
}

FPathFindingQuery ANavigationTestingActor::BuildPathFindingQuery(const AActor& Goal) const
{
    FPathFindingQuery Query;
    const ANavigationData* NavData = FindNavData();
    if (!NavData)
    {
        return Query;
    }
    return MakePathFindingQuery(*NavData, this, Goal);
}

FPathFindingQuery ANavigationTestingActor::MakePathFindingQuery(const ANavigationData& NavData, const UObject* Querier, const AActor& Goal) const
{
    FPathFindingQuery Query;
    Query.NavData = &NavData;
    Query.Querier = Querier;
    Query.QueryFilter = UNavigationQueryFilter::GetQueryFilter(NavData, this, FilterClass);
    Query.StartLocation = GetActorLocation();
    Query.EndLocation = Goal.GetActorLocation();
    Query.CostLimit = std::numeric_limits<double>::max();
    Query.bAllowPartialPaths = bAllowPartialPaths;
    return Query;
}

void ANavigationTestingActor::UpdatePathfinding()
{
    LastPath.reset();
    LastResult = ENavigationQueryResult::Invalid;
    AActor* Goal = GoalActor.Get();
    // Recorded before the early returns, so an attempt that cannot search still counts and Tick
    // does not repeat it every frame while nothing moves.
    SearchedGoal = Goal;
    SearchedFrom = GetActorLocation();
    SearchedTo = Goal ? Goal->GetActorLocation() : FVector();
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld());
    if (!Goal || !System)
    {
        return;
    }
    const FPathFindingQuery Query = BuildPathFindingQuery(*Goal);
    if (!Query.NavData.IsValid())
    {
        return;
    }
    // Taken from the query and not from FindNavData, since an override may have chosen other data.
    MyNavData = Query.NavData;
    FPathFindingResult Result = System->FindPathSync(FNavAgentProperties(), Query);
    LastResult = Result.Result;
    LastPath = Result.Path;
    if (RenderingComponent)
    {
        RenderingComponent->MarkRenderStateDirty();
    }
}

void ANavigationTestingActor::BeginPlay()
{
    AActor::BeginPlay();
    UpdatePathfinding();
}

void ANavigationTestingActor::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    const AActor* Goal = GoalActor.Get();
    // Positions are compared with those of the last attempt, not of the last frame, so slow drift
    // adds up: a goal moving 0.006 along one axis triggers nothing, but a second such step makes
    // 0.012, over the 0.01 tolerance, and searches again.
    const bool bGoalChanged = Goal != SearchedGoal.Get() || (Goal && !Goal->GetActorLocation().Equals(SearchedTo, 0.01));
    if (bGoalChanged || !GetActorLocation().Equals(SearchedFrom, 0.01))
    {
        UpdatePathfinding();
    }
}
