/*
 * Runs a query over the layers it names and holds what they found. RunQuery creates a container,
 * stores the request in it and lets each layer append to Results. The container's methods then
 * turn those results into actors, locations or quadrants, the last measured from the centre of the
 * stored request. Results are not merged, so an element that lies in two of the queried layers
 * appears twice.
 */
#include "OstraSpatialQueryResultsContainer.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElementDefinition.h"
#include "OstraSpatialLayer.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemBlueprintFunctionLibrary.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UOstraSpatialQueryResultsContainer, "OstraSpatialSystem", [](auto& C) {
    QS_PROPERTY(C, Results);
    QS_PROPERTY(C, Request);
})
QS_IMPLEMENT_CLASS(UOstraSpatialSystemBlueprintFunctionLibrary, "OstraSpatialSystem")

int32 UOstraSpatialQueryResultsContainer::LiveContainerCount = 0;

// Paired with the destructor, so the count tells how many containers exist at the moment.
UOstraSpatialQueryResultsContainer::UOstraSpatialQueryResultsContainer() { ++LiveContainerCount; }
UOstraSpatialQueryResultsContainer::~UOstraSpatialQueryResultsContainer() { --LiveContainerCount; }

void UOstraSpatialQueryResultsContainer::GetResultsAsActors(std::vector<AActor*>& Actors) const
{
    Actors.clear();
    for (const FOstraSpatialElement_QueryResult& Result : Results)
    {
        // Results without an actor are left out, so an index into Actors need not match the same
        // index in Results.
        if (AActor* Actor = Result.GetActor())
        {
            Actors.push_back(Actor);
        }
    }
}

void UOstraSpatialQueryResultsContainer::GetResultsAsLocations(std::vector<FVector>& Locations) const
{
    Locations.clear();
    for (const FOstraSpatialElement_QueryResult& Result : Results)
    {
        // One location for each result, in the same order, so here the indices do match.
        Locations.push_back(Result.GetLocation());
    }
}

void UOstraSpatialQueryResultsContainer::SplitResultsIntoQuadrants2D(float InitialAngle, std::vector<FOstraSpatialElement_QueryResult>& UpperRight,
                                                                     std::vector<FOstraSpatialElement_QueryResult>& BottomRight,
                                                                     std::vector<FOstraSpatialElement_QueryResult>& BottomLeft,
                                                                     std::vector<FOstraSpatialElement_QueryResult>& UpperLeft) const
{
    UpperRight.clear();
    BottomRight.clear();
    BottomLeft.clear();
    UpperLeft.clear();
    // fmod keeps the sign, hence the added turn and the second fmod: -90 becomes 270, and 450
    // becomes 90.
    const float Degrees = std::fmod(std::fmod(InitialAngle, 360.0f) + 360.0f, 360.0f);
    const double Start = double(Degrees * (float(FMath::Pi) / 180.0f));
    constexpr double FullTurn = 2.0 * FMath::Pi;
    for (const FOstraSpatialElement_QueryResult& Result : Results)
    {
        const FVector Location = Result.GetLocation();
        // The angle in the XY plane from the start direction, growing from +X towards +Y; height
        // plays no part. With InitialAngle 45, a result straight along +Y has 90 - 45 = 45 degrees
        // and falls in UpperRight, while one along +X has -45, becomes 315 and falls in UpperLeft.
        double Theta = std::atan2(Location.Y - Request.Center.Y, Location.X - Request.Center.X) - Start;
        // atan2 gives at least -Pi and Start is below a full turn, so two rounds are enough.
        while (Theta < 0.0)
        {
            Theta += FullTurn;
        }
        // Needed for rounding: a tiny negative angle plus a full turn can come out as exactly
        // FullTurn, which must count as 0.
        while (Theta >= FullTurn)
        {
            Theta -= FullTurn;
        }
        // Each quarter includes its lower edge and excludes its upper one, so exactly 90 degrees
        // goes to BottomRight and every result lands in exactly one list.
        std::vector<FOstraSpatialElement_QueryResult>& Quadrant = Theta < FMath::Pi * 0.5 ? UpperRight
                                                                   : Theta < FMath::Pi       ? BottomRight
                                                                   : Theta < FMath::Pi * 1.5 ? BottomLeft
                                                                                             : UpperLeft;
        Quadrant.push_back(Result);
    }
}

UOstraSpatialQueryResultsContainer* UOstraSpatialSystemBlueprintFunctionLibrary::RunQuery(const FOstraSpatialQueryRequest& Query)
{
    auto* Container = NewObject<UOstraSpatialQueryResultsContainer>(GetTransientPackage());
    // Stored before the early return, so that even an empty container knows its request, and
    // SplitResultsIntoQuadrants2D finds its centre.
    Container->Request = Query;
    const UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get();
    // Callers get an empty container rather than null when no subsystem is running.
    if (!Spatial)
    {
        return Container;
    }
    for (const FGameplayTag& Tag : Query.InLayers)
    {
        // A tag without a layer is skipped silently; the others still deliver.
        if (const UOstraSpatialLayer* Layer = Spatial->FindLayer(Tag))
        {
            Layer->QueryToResults(Query, *Container);
        }
    }
    return Container;
}

UOstraSpatialQueryResultsContainer* UOstraSpatialSystemBlueprintFunctionLibrary::GetElementsFromLayersInDistance(const UObject*, const FGameplayTagContainer& Layers,
                                                                                                                  const FVector& Center, float Distance)
{
    // No criteria are added, so distance alone decides.
    FOstraSpatialQueryRequest Request;
    Request.InLayers = Layers;
    Request.Center = Center;
    Request.Distance = Distance;
    return RunQuery(Request);
}

FVector UOstraSpatialSystemBlueprintFunctionLibrary::GetElementLocation(const FOstraSpatialElement_QueryResult& Element) { return Element.GetLocation(); }

AActor* UOstraSpatialSystemBlueprintFunctionLibrary::GetElementActor(const FOstraSpatialElement_QueryResult& Element) { return Element.GetActor(); }

UOstraSpatialElementDefinition* UOstraSpatialSystemBlueprintFunctionLibrary::GetElementDefinitionAs(const FOstraSpatialElement_QueryResult& Element,
                                                                                                   TSubclassOf<UOstraSpatialElementDefinition_Complex>)
{
    return Element.GetDefinition();
}
