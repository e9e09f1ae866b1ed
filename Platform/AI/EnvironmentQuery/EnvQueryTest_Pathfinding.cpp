/*
 * Searches a path between each item the iterator hands out and each location of the context, and
 * feeds the outcome to the item's score. The values a request may set are read once at the top of
 * a run, so they must be bound before it. PathExist asks for the path itself, while the two float
 * modes ask the navigation system for a number and share one way of marking failure. The
 * constructor's defaults and the title helpers serve the same settings.
 */
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UEnvQueryTest_Pathfinding, "AIModule", [](auto& C) {
    QS_PROPERTY(C, TestMode);
    QS_PROPERTY(C, Context);
    QS_PROPERTY(C, PathFromContext);
    QS_PROPERTY(C, SkipUnreachable);
    QS_PROPERTY(C, FilterClass);
})

UEnvQueryTest_Pathfinding::UEnvQueryTest_Pathfinding() : Context(UEnvQueryContext_Querier::StaticClass())
{
    // Tests run cheapest first, so a high cost lets cheaper filters discard items before a path is
    // searched for them.
    Cost = EEnvTestCost::High;
    ValidItemType = UEnvQueryItemType_VectorBase::StaticClass();
    FloatValueMin.DefaultValue = 1000.0f;
    FloatValueMax.DefaultValue = 1000.0f;
}

// BindDataProviders can reach just the values listed here; one left out would ignore the request
// parameter it names.
void UEnvQueryTest_Pathfinding::CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const
{
    UEnvQueryTest::CollectDataProviders(Out);
    Out.insert(Out.end(), {&PathFromContext, &SkipUnreachable});
}

ANavigationData* UEnvQueryTest_Pathfinding::FindNavigationDataFor(const FEnvQueryInstance& QueryInstance)
{
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(QueryInstance.GetWorld());
    const UObject* Owner = QueryInstance.GetOwner();
    return System && Owner ? System->GetNavDataForProps(UNavigationSystemV1::GetAgentPropertiesOf(Owner)) : nullptr;
}

// The iterator stops when the step's time is spent and a later call resumes, so the locations,
// bounds and filter are gathered anew on each call.
void UEnvQueryTest_Pathfinding::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(QueryInstance.GetWorld());
    const ANavigationData* NavData = FindNavigationDataFor(QueryInstance);
    const UObject* Owner = QueryInstance.GetOwner();
    std::vector<FVector> ContextLocations;
    if (!System || !NavData || !Owner || !QueryInstance.PrepareContext(Context, ContextLocations))
    {
        return;
    }
    const bool bFromContext = PathFromContext.GetValue();
    const bool bSkipUnreachable = SkipUnreachable.GetValue();
    const bool bWanted = BoolValue.GetValue();
    const float Min = FloatValueMin.GetValue();
    const float Max = FloatValueMax.GetValue();
    FPathFindingQuery Query;
    Query.Querier = Owner;
    Query.NavData = NavData;
    Query.QueryFilter = UNavigationQueryFilter::GetQueryFilter(*NavData, Owner, FilterClass);
    // A path that ends short of its goal must not count as found.
    Query.bAllowPartialPaths = false;
    const FNavAgentProperties Agent = UNavigationSystemV1::GetAgentPropertiesOf(Owner);
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        const FVector Item = QueryInstance.GetItemAsLocation(It.GetIndex());
        for (const FVector& Other : ContextLocations)
        {
            const FVector& Start = bFromContext ? Other : Item;
            const FVector& End = bFromContext ? Item : Other;
            if (TestMode == EEnvTestPathfinding::PathExist)
            {
                Query.StartLocation = Start;
                Query.EndLocation = End;
                const FPathFindingResult Found = System->FindPathSync(Agent, Query);
                It.SetScore(TestPurpose, FilterType, Found.IsSuccessful() && Found.Path && !Found.IsPartial(), bWanted);
                continue;
            }
            double Measured = 0.0;
            const ENavigationQueryResult Result = TestMode == EEnvTestPathfinding::PathCost ? System->GetPathCost(Start, End, Measured, NavData, FilterClass)
                                                                                             : System->GetPathLength(Start, End, Measured, NavData, FilterClass);
            // No path, a failed search and a measure too big for a float all become the largest
            // float; a cost of 1e39 is stored that way too.
            const float Value = Result == ENavigationQueryResult::Success && Measured < double(std::numeric_limits<float>::max())
                                    ? float(Measured)
                                    : std::numeric_limits<float>::max();
            It.SetScore(TestPurpose, FilterType, Value, Min, Max);
            // Left valid, such an item would stretch the normalisation: beside it, costs of 500
            // and 900 would both come out near 0. The state is forced after SetScore so that it
            // has the last word, and the item's other locations are not searched.
            if (bSkipUnreachable && Value >= std::numeric_limits<float>::max())
            {
                It.ForceItemState(EEnvItemStatus::Failed);
                break;
            }
        }
    }
}

// A bound direction is unknown until a query runs, so the title names its parameter: with one
// called Dir, "PathCost: Querier, direction: Dir".
FText UEnvQueryTest_Pathfinding::FormatTitle(const FString& ModeName) const
{
    FString ContextName = Context ? Context->GetName() : FString("None");
    static const FString Prefix = "EnvQueryContext_";
    if (ContextName.rfind(Prefix, 0) == 0)
    {
        ContextName = ContextName.substr(Prefix.size());
    }
    const FString Direction = PathFromContext.IsBound() ? ContextName + ", direction: " + PathFromContext.ParamName.ToString()
                                                         : FString(PathFromContext.DefaultValue ? "from " : "to ") + ContextName;
    return FText::FromString(ModeName + ": " + Direction);
}

FText UEnvQueryTest_Pathfinding::GetDescriptionTitle() const
{
    // Indexed by TestMode, so the order must match EEnvTestPathfinding.
    static const char* const Names[] = {"PathExist", "PathCost", "PathLength"};
    return FormatTitle(Names[size_t(TestMode)]);
}
