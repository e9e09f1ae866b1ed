/*
 * Scores the candidate points of an environment query against the population area that the
 * querier's stub was created by. One test marks down points near the area's used locations, the
 * other points outside its inner or outer box. Both find the area through the same helper, but
 * differ when there is none: the first leaves the items unscored, the second counts them all as
 * inside.
 */
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Actors/BoxContainment.h"
#include "Actors/PopulationArea.h"
#include "EnvironmentQuery/EnvQueryTest_NotTooCloseToUsedLocation.h"
#include "EnvironmentQuery/EnvQueryTest_StayInPopulationArea.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UEnvQueryTest_NotTooCloseToUsedLocation, "Population", [](auto& C) { QS_PROPERTY(C, MinDistance); })
QS_IMPLEMENT_CLASS(UEnvQueryTest_StayInPopulationArea, "Population", [](auto& C) {
    QS_PROPERTY(C, bScoreOnly);
    QS_PROPERTY(C, bUseInnerPopulationArea);
    QS_PROPERTY(C, PopulationAreaSearchProportion);
})

namespace
{
// The population area of the querier's stub: the area of the stub's creating entry record, while it lives; null for
// a querier that is not an actor or has no stub component or stub.
const APopulationArea* FindQuerierPopulationArea(const UObject* Querier)
{
    const auto* Actor = Cast<AActor>(Querier);
    // Each step may come up empty, and null is then carried down to the return instead of being
    // followed.
    const auto* StubComponent = Actor ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
    const UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr;
    return Stub ? Stub->GetCreatingArea() : nullptr;
}
} // namespace

UEnvQueryTest_NotTooCloseToUsedLocation::UEnvQueryTest_NotTooCloseToUsedLocation() { ValidItemType = UEnvQueryItemType_VectorBase::StaticClass(); }

void UEnvQueryTest_NotTooCloseToUsedLocation::CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const
{
    UEnvQueryTest::CollectDataProviders(Out);
    Out.push_back(&MinDistance);
}

void UEnvQueryTest_NotTooCloseToUsedLocation::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const APopulationArea* Area = FindQuerierPopulationArea(QueryInstance.GetOwner());
    if (!Area)
    {
        return;
    }
    // A copy: scoring over several steps must not see the area's list change under it.
    const std::vector<FVector> Used = Area->UsedLocations;
    const double Min = double(MinDistance.GetValue());
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        const FVector Item = QueryInstance.GetItemAsLocation(It.GetIndex());
        // The limit itself counts as too close: with a MinDistance of 300, a point 300 away from a
        // used location scores 0, and one at least 301 away from all of them scores 1. An empty
        // list marks no point down.
        const bool bTooClose = std::any_of(Used.begin(), Used.end(), [&](const FVector& Location) { return FVector::Dist(Location, Item) <= Min; });
        // The accepted range is 1 to 1, so a score of 0 falls outside it.
        It.SetScore(TestPurpose, FilterType, bTooClose ? 0.0f : 1.0f, 1.0f, 1.0f);
    }
}

UEnvQueryTest_StayInPopulationArea::UEnvQueryTest_StayInPopulationArea() { ValidItemType = UEnvQueryItemType_VectorBase::StaticClass(); }

void UEnvQueryTest_StayInPopulationArea::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const APopulationArea* Area = FindQuerierPopulationArea(QueryInstance.GetOwner());
    // A null box, from a missing area or an unset component, makes each point count as inside
    // below.
    const UBoxComponent* Box = !Area ? nullptr : bUseInnerPopulationArea ? Area->InnerCollisionComponent : Area->OuterCollisionComponent;
    // With bScoreOnly the accepted range opens to 0 to 1, so a point outside the box scores 0
    // without leaving the range; otherwise only 1 is accepted.
    const float AcceptedMin = bScoreOnly ? 0.0f : 1.0f;
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        const bool bInside = !Box || PopulationBoxes::IsInBox(*Box, QueryInstance.GetItemAsLocation(It.GetIndex()), true, double(PopulationAreaSearchProportion));
        It.SetScore(TestPurpose, FilterType, bInside ? 1.0f : 0.0f, AcceptedMin, 1.0f);
    }
}
