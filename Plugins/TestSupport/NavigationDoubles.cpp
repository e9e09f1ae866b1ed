#include "NavigationDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestNavigationPaths, "QSTestDoubles")

FPathFindingResult UTestNavigationPaths::FindPathSync(const FPathFindingQuery& Query) const
{
    Queries.push_back(Query);
    FPathFindingResult Result;
    if (!Query.NavData)
    {
        Result.Result = ENavigationQueryResult::Error;
        return Result;
    }
    Result.Result = ENavigationQueryResult::Fail;
    for (const FAuthoredPath& Path : Paths)
    {
        if (FVector::Dist(Path.Start, Query.StartLocation) <= Tolerance && FVector::Dist(Path.End, Query.EndLocation) <= Tolerance)
        {
            Result.Result = ENavigationQueryResult::Success;
            Result.PathPoints = Path.Points;
            break;
        }
    }
    return Result;
}

void UTestNavigationPaths::AddPath(const FVector& Start, const FVector& End, std::vector<FVector> Between)
{
    FAuthoredPath Path{Start, End, {Start}};
    Path.Points.insert(Path.Points.end(), Between.begin(), Between.end());
    Path.Points.push_back(End);
    Paths.push_back(std::move(Path));
}
