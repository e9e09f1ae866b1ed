#pragma once
// The path service's double: it answers the paths a test authored, matched by their ends, and records every query.
#include "Navigation/NavigationPathService.h"
#include "ServiceDoubles.h"

class UTestNavigationPaths : public UNavigationPathService
{
    QS_CLASS(UTestNavigationPaths, UNavigationPathService)
    QS_SERVICE_DOUBLE()
public:
    // NavData when a test set it; else the world's main navigation data, unless bNoNavData.
    const ANavigationData* GetNavDataForController(const AController*) const override;
    // The first authored path whose ends lie within Tolerance of the query's, as Success with a ready path of its
    // points; Fail otherwise, or Error without navigation data.
    FPathFindingResult FindPathSync(const FPathFindingQuery& Query) const override;

    struct FAuthoredPath
    {
        FVector Start;
        FVector End;
        std::vector<FVector> Points;
    };
    // Adds a path from Start through the points to End (both ends included in the answer).
    void AddPath(const FVector& Start, const FVector& End, std::vector<FVector> Between = {});

    std::vector<FAuthoredPath> Paths;
    double Tolerance = 1.0;
    const ANavigationData* NavData = nullptr;
    bool bNoNavData = false;
    mutable std::vector<FPathFindingQuery> Queries;
};
