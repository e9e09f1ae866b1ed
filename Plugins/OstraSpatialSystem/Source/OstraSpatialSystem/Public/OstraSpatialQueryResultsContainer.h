#pragma once
// What a blueprint query found, for visual scripts: copies of the elements found, layer after layer in the order of
// the request's layers, and the request that found them.
#include "Object/Object.h"
#include "OstraSpatialElement.h"
#include "OstraSpatialQueryRequest.h"

#include <vector>

class AActor;

class UOstraSpatialQueryResultsContainer : public UObject
{
    QS_CLASS(UOstraSpatialQueryResultsContainer, UObject)
public:
    UOstraSpatialQueryResultsContainer();
    ~UOstraSpatialQueryResultsContainer() override;

    int32 GetNumResults() const { return int32(Results.size()); }
    const std::vector<FOstraSpatialElement_QueryResult>& GetResultsAsElements() const { return Results; }
    // The actors of the results that still have one, in order.
    void GetResultsAsActors(std::vector<AActor*>& Actors) const;
    void GetResultsAsLocations(std::vector<FVector>& Locations) const;
    // Sorts the results into four quarters around the request's centre, turning from InitialAngle (degrees; with the
    // world's axes, 0 makes UpperRight the quarter from +X towards +Y).
    void SplitResultsIntoQuadrants2D(float InitialAngle, std::vector<FOstraSpatialElement_QueryResult>& UpperRight,
                                     std::vector<FOstraSpatialElement_QueryResult>& BottomRight, std::vector<FOstraSpatialElement_QueryResult>& BottomLeft,
                                     std::vector<FOstraSpatialElement_QueryResult>& UpperLeft) const;

    std::vector<FOstraSpatialElement_QueryResult> Results;
    FOstraSpatialQueryRequest Request;

    // Containers alive now (a diagnostic).
    static int32 LiveContainerCount;
};
