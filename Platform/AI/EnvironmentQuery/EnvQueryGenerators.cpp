/*
 * Fills a query with the candidate points or actors that its tests then filter and score. The
 * manager binds the parameters and calls GenerateItems at most once per run; it reads its values,
 * finds its centres and hands the items to the query instance. All generators but the one for
 * points around the querier take centres from a context class, by default the querier, and list
 * their parameters in CollectDataProviders for the manager's check. An empty context adds no
 * items, and a query left without items fails.
 */
#include "AI/EnvironmentQuery/EnvQueryGenerator_ActorsOfClass.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_OnCircle.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_PointsAroundQuerier.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_SimpleGrid.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UEnvQueryGenerator_PointsAroundQuerier, "AIModule", [](auto& C) {
    QS_PROPERTY(C, Radius);
    QS_PROPERTY(C, NumberOfPoints);
})
QS_IMPLEMENT_CLASS(UEnvQueryGenerator_SimpleGrid, "AIModule", [](auto& C) {
    QS_PROPERTY(C, GridSize);
    QS_PROPERTY(C, SpaceBetween);
    QS_PROPERTY(C, GenerateAround);
})
QS_IMPLEMENT_CLASS(UEnvQueryGenerator_OnCircle, "AIModule", [](auto& C) {
    QS_PROPERTY(C, CircleRadius);
    QS_PROPERTY(C, SpaceBetween);
    QS_PROPERTY(C, NumberOfPoints);
    QS_PROPERTY(C, PointOnCircleSpacingMethod);
    QS_PROPERTY(C, CircleCenter);
})
QS_IMPLEMENT_CLASS(UEnvQueryGenerator_ActorsOfClass, "AIModule", [](auto& C) {
    QS_PROPERTY(C, SearchedActorClass);
    QS_PROPERTY(C, SearchRadius);
    QS_PROPERTY(C, SearchCenter);
})

namespace
{
constexpr double Pi = 3.14159265358979323846;

// With 8 points and radius 300, index 0 lands at (300, 0) from the centre and index 2 at (0, 300).
// The product starts as a double, so dividing by Count does not truncate. A Count of 0 or less
// adds nothing.
void AddCircle(FEnvQueryInstance& Instance, const FVector& Centre, double Radius, int32 Count)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const double Angle = 2.0 * Pi * Index / Count;
        Instance.AddItemLocation(Centre + FVector(std::cos(Angle) * Radius, std::sin(Angle) * Radius, 0.0));
    }
}
} // namespace

void UEnvQueryGenerator_PointsAroundQuerier::GenerateItems(FEnvQueryInstance& QueryInstance) const
{
    const auto* Querier = Cast<AActor>(QueryInstance.GetOwner());
    if (Querier && NumberOfPoints > 0)
    {
        AddCircle(QueryInstance, Querier->GetActorLocation(), Radius, NumberOfPoints);
    }
}

UEnvQueryGenerator_SimpleGrid::UEnvQueryGenerator_SimpleGrid() : GenerateAround(UEnvQueryContext_Querier::StaticClass()) {}

void UEnvQueryGenerator_SimpleGrid::CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const
{
    // A value that GenerateItems reads through GetValue belongs in this list, or the manager would
    // not notice that its parameter is missing.
    Out.insert(Out.end(), {&GridSize, &SpaceBetween});
}

void UEnvQueryGenerator_SimpleGrid::GenerateItems(FEnvQueryInstance& QueryInstance) const
{
    const float HalfSize = GridSize.GetValue();
    const float Space = SpaceBetween.GetValue();
    std::vector<FVector> Centres;
    if (Space <= 0.0f || HalfSize < 0.0f || !QueryInstance.PrepareContext(GenerateAround, Centres))
    {
        return;
    }
    // The extra one counts the starting edge: half size 500 and spacing 100 give 11 points per
    // side, -500 to 500. A spacing that does not divide the side stops short of the far edge: 300
    // gives 4, at -500, -200, 100 and 400.
    const int32 PerSide = int32(std::floor(HalfSize * 2.0f / Space)) + 1;
    for (const FVector& Centre : Centres)
    {
        for (int32 X = 0; X < PerSide; ++X)
        {
            for (int32 Y = 0; Y < PerSide; ++Y)
            {
                QueryInstance.AddItemLocation(Centre + FVector(X * Space - HalfSize, Y * Space - HalfSize, 0.0));
            }
        }
    }
}

UEnvQueryGenerator_OnCircle::UEnvQueryGenerator_OnCircle() : CircleCenter(UEnvQueryContext_Querier::StaticClass()) {}

void UEnvQueryGenerator_OnCircle::CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const
{
    Out.insert(Out.end(), {&CircleRadius, &SpaceBetween, &NumberOfPoints});
}

void UEnvQueryGenerator_OnCircle::GenerateItems(FEnvQueryInstance& QueryInstance) const
{
    const float Radius = CircleRadius.GetValue();
    std::vector<FVector> Centres;
    if (Radius <= 0.0f || !QueryInstance.PrepareContext(CircleCenter, Centres))
    {
        return;
    }
    int32 Count = NumberOfPoints.GetValue();
    if (PointOnCircleSpacingMethod == EPointOnCircleSpacingMethod::BySpaceBetween)
    {
        const float Space = SpaceBetween.GetValue();
        // Rounding up keeps neighbours at most SpaceBetween apart along the circle: radius 1000
        // and spacing 50 give 125.66, so 126 points. Zero or negative spacing gives no points
        // instead of a division by it.
        Count = Space > 0.0f ? int32(std::ceil(2.0 * Pi * Radius / Space)) : 0;
    }
    for (const FVector& Centre : Centres)
    {
        AddCircle(QueryInstance, Centre, Radius, Count);
    }
}

UEnvQueryGenerator_ActorsOfClass::UEnvQueryGenerator_ActorsOfClass() : SearchCenter(UEnvQueryContext_Querier::StaticClass())
{
    // The manager copies this type to the instance before generating; with point items,
    // AddItemActor would be ignored.
    ItemType = UEnvQueryItemType_Actor::StaticClass();
}

void UEnvQueryGenerator_ActorsOfClass::CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const
{
    Out.push_back(&SearchRadius);
}

void UEnvQueryGenerator_ActorsOfClass::GenerateItems(FEnvQueryInstance& QueryInstance) const
{
    const UWorld* World = QueryInstance.GetWorld();
    const double RadiusSquared = double(SearchRadius.GetValue()) * SearchRadius.GetValue();
    std::vector<FVector> Centres;
    if (!World || !SearchedActorClass || !QueryInstance.PrepareContext(SearchCenter, Centres))
    {
        return;
    }
    World->ForEachActor(SearchedActorClass.Get(), [&](AActor* Actor) {
        for (const FVector& Centre : Centres)
        {
            if (FVector::DistSquared(Actor->GetActorLocation(), Centre) <= RadiusSquared)
            {
                QueryInstance.AddItemActor(Actor);
                // Leaves the callback for this actor only, so one in reach of several centres is
                // added once. The querier itself is not excluded.
                return;
            }
        }
    });
}
