/*
 * Scores query items by the path to them, rejecting paths that run into a locked door. RunTest
 * hands the shared pathfinding test a predicate, and PathBlockedByDoor answers it by tracing along
 * the path's segments.
 */
#include "AI/EQS/QuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck.h"
#include "Doors/Door.h"
#include "EQS/OstraAIEnvQueryTest_PathfindingWithoutLinks.h"

#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck, "Quillstone")

bool UQuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck::PathBlockedByDoor(const UWorld& World, const FNavigationPath& Path)
{
    // A path with no custom link is taken as clear without any trace.
    if (!Path.ContainsCustomLink())
    {
        return false;
    }
    const std::vector<FNavPathPoint>& Points = Path.GetPathPoints();
    const FVector Raise(0.0, 0.0, TraceHeight);
    std::vector<FHitResult> Hits;
    // Written as Index + 1 so that an empty path does not wrap the unsigned size; three points
    // give two traces.
    for (size_t Index = 0; Index + 1 < Points.size(); ++Index)
    {
        Hits.clear();
        World.LineTraceMultiByChannel(Hits, Points[Index].Location + Raise, Points[Index + 1].Location + Raise, ECollisionChannel::ECC_WorldStatic);
        for (const FHitResult& Hit : Hits)
        {
            if (const ADoor* Door = Cast<ADoor>(Hit.GetActor()))
            {
                if (!Door->IsDoorUnlocked())
                {
                    return true;
                }
                // The first door in the hit list decides the segment; an unlocked one moves the
                // check on to the next segment.
                break;
            }
        }
    }
    return false;
}

void UQuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const UWorld* World = QueryInstance.GetWorld();
    if (!World)
    {
        return;
    }
    UOstraAIEnvQueryTest_PathfindingWithoutLinks::RunWithPathPredicate(
        *this, QueryInstance, [World](const FNavigationPath& Path) { return !PathBlockedByDoor(*World, Path); });
}

FText UQuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck::GetDescriptionTitle() const
{
    // Indexed by TestMode, so the order must follow the enum's values.
    static const char* const Names[] = {"PathExistWithDoorsCheck", "PathCost", "PathLength"};
    return FormatTitle(Names[size_t(TestMode)]);
}
