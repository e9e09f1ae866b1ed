/*
 * Runs the pathfinding test with an extra condition on the path, here that it contains no custom
 * link. RunTest supplies the condition and RunWithPathPredicate does the search, so another test
 * can reuse the loop by passing its own predicate. A path the predicate rejects is scored just
 * like a path that was not found.
 */
#include "EQS/OstraAIEnvQueryTest_PathfindingWithoutLinks.h"
#include "EQS/OstraAIEnvQueryPathSearch.h"

#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAIEnvQueryTest_PathfindingWithoutLinks, "OstraAI")

void UOstraAIEnvQueryTest_PathfindingWithoutLinks::RunWithPathPredicate(const UEnvQueryTest_Pathfinding& Test, FEnvQueryInstance& QueryInstance,
                                                                        const std::function<bool(const FNavigationPath&)>& Accepts)
{
    using namespace OstraAIEnvQueryPathSearch;
    FSyncSetup Setup;
    if (!PrepareSync(Test, QueryInstance, Setup))
    {
        return;
    }
    const bool bWanted = Test.BoolValue.GetValue();
    const bool bFromContext = Test.PathFromContext.GetValue();
    const bool bSkipUnreachable = Test.SkipUnreachable.GetValue();
    const float Min = Test.FloatValueMin.GetValue();
    const float Max = Test.FloatValueMax.GetValue();
    const bool bExistence = Test.TestMode == EEnvTestPathfinding::PathExist;
    const FNavigationBatchQueryScope Batch(*Setup.NavData);
    for (FEnvQueryItemIterator It(&Test, QueryInstance); It; ++It)
    {
        const FVector Item = QueryInstance.GetItemAsLocation(It.GetIndex());
        for (const FVector& Other : Setup.ContextLocations)
        {
            const FPathFindingResult Found =
                Setup.NavSys->FindPathSync(Setup.Agent, MakeQuery(*Setup.Owner, *Setup.NavData, Setup.Filter, bFromContext ? Other : Item, bFromContext ? Item : Other));
            // The order matters: the predicate dereferences the path, so it runs only after
            // success and a non-null path are established.
            const bool bAccepted = Found.IsSuccessful() && Found.Path && Accepts(*Found.Path);
            if (bExistence)
            {
                It.SetScore(Test.TestPurpose, Test.FilterType, bAccepted, bWanted);
                // Existence mode scores a bool and skips the unreachable handling below, so every
                // context location gets its score.
                continue;
            }
            // The huge value stands for "no acceptable path" and lies far above real costs and
            // lengths, so the check below can recognise it.
            const float Value = bAccepted ? Measure(Found.Result, Found.Path.get(), Test.TestMode).Value : 3.4e38f;
            It.SetScore(Test.TestPurpose, Test.FilterType, Value, Min, Max);
            // The score is recorded first and the item is then forced to fail, which also ends the
            // search for its other context locations.
            if (bSkipUnreachable && Value >= 3.4e38f)
            {
                It.ForceItemState(EEnvItemStatus::Failed);
                break;
            }
        }
    }
}

void UOstraAIEnvQueryTest_PathfindingWithoutLinks::RunTest(FEnvQueryInstance& QueryInstance) const
{
    RunWithPathPredicate(*this, QueryInstance, [](const FNavigationPath& Path) { return !Path.ContainsCustomLink(); });
}

FText UOstraAIEnvQueryTest_PathfindingWithoutLinks::GetDescriptionTitle() const
{
    // Indexed by the numeric value of TestMode, so the order must follow that enum and a new mode
    // needs a new entry.
    static const char* const Names[] = {"PathExistWithoutLinks", "PathCost", "PathLength"};
    return FormatTitle(Names[size_t(TestMode)]);
}
