/*
 * Answers path queries from a list of authored paths instead of searching navigation data. AddPath
 * appends to the list and FindPathSync scans it in that order, so the earlier of two matching
 * paths wins.
 */
#include "NavigationDoubles.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestNavigationPaths, "QSTestDoubles", [](auto& C) { C.TestDouble(); })

const ANavigationData* UTestNavigationPaths::GetNavDataForController(const AController*) const
{
    // bNoNavData outranks a NavData pointer that is also set.
    if (bNoNavData || NavData)
    {
        return bNoNavData ? nullptr : NavData;
    }
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld());
    return System ? System->GetDefaultNavDataInstance() : nullptr;
}

FPathFindingResult UTestNavigationPaths::FindPathSync(const FPathFindingQuery& Query) const
{
    Queries.push_back(Query);
    // Checked before the paths, so a matching authored path still gives Error without navigation
    // data.
    if (!Query.NavData.IsValid())
    {
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    for (const FAuthoredPath& Path : Paths)
    {
        // Direction counts: a path from A to B does not answer B to A.
        if (FVector::Dist(Path.Start, Query.StartLocation) <= Tolerance && FVector::Dist(Path.End, Query.EndLocation) <= Tolerance)
        {
            FPathFindingResult Result(ENavigationQueryResult::Success);
            Result.Path = std::make_shared<FNavigationPath>(Path.Points);
            return Result;
        }
    }
    return FPathFindingResult(ENavigationQueryResult::Fail);
}

void UTestNavigationPaths::AddPath(const FVector& Start, const FVector& End, std::vector<FVector> Between)
{
    // With no points between, the path is just Start and End.
    FAuthoredPath Path{Start, End, {Start}};
    Path.Points.insert(Path.Points.end(), Between.begin(), Between.end());
    Path.Points.push_back(End);
    Paths.push_back(std::move(Path));
}
