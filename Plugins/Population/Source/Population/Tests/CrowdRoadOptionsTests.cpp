// The road options of crowd path queries: the roads' own queriers first, then crowd owners.
#include "Actors/PopulationArea.h"
#include "Crowd/OstraCrowdPathFindingQueryOwnerWithContext.h"
#include "Crowd/OstraCrowdRoadOptions.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"
#include "PopulationDoubles.h"

#include <gtest/gtest.h>

namespace
{
using EFlags = FOstraRoadsPathFindingOptions::EFlags;

class FCrowdRoadOptionsTest : public FEngineTest
{
protected:
    // The world becomes the owner's outer, so it must exist before this is called. A null Context
    // gives a querier with no area to keep to.
    UOstraCrowdPathFindingQueryOwnerWithContext* CrowdOwner(EOstraCrowdPathFindingRequestType Type, UObject* Context = nullptr)
    {
        auto* Owner = NewObject<UOstraCrowdPathFindingQueryOwnerWithContext>(World());
        Owner->RequestType = Type;
        Owner->ContextObject = Context;
        return Owner;
    }
};

TEST_F(FCrowdRoadOptionsTest, ACrowdPathTakesTheRoadWithPenaltiesAndNoHybridKeptToItsArea)
{
    FOstraRoadsPathFindingOptions Options;
    // Hybrid is switched on beforehand so that its absence below proves the call clears it, while
    // bNavMeshIfNoRoadPath is carried over.
    Options.Flags = EFlags::bNavMeshIfNoRoadPath | EFlags::bHybridAllowed;
    ASSERT_TRUE(OstraCrowd::FillCrowdRoadOptions(CrowdOwner(EOstraCrowdPathFindingRequestType::CrowdPath), Options));
    // Comparing the whole value also proves that bUseZone stays off when the owner has no context
    // object.
    EXPECT_EQ(Options.Flags, EFlags::bNavMeshIfNoRoadPath | EFlags::bRoadPath | EFlags::bNavMeshResultAsRoadPath | EFlags::bDirectionPenalties);
    EXPECT_EQ(Options.ContextName, FName("CrowdPath"));

    auto* Area = World()->SpawnActor<ATestPopulationArea>(nullptr, FTransform(FVector(1000, 0, 0)));
    ASSERT_NE(Area, nullptr);
    Area->InnerCollisionComponent = Cast<UBoxComponent>(Area->AddComponentByClass(UBoxComponent::StaticClass()));
    ASSERT_NE(Area->InnerCollisionComponent, nullptr);
    Area->InnerCollisionComponent->SetBoxExtent(FVector(300, 200, 100));
    // A scale other than one tells a scaled extent from a raw one: 300, 200 and 100 times 2 give
    // 600, 400 and 200.
    Area->InnerCollisionComponent->SetRelativeScale3D(FVector(2, 2, 2));
    FOstraRoadsPathFindingOptions InArea;
    ASSERT_TRUE(OstraCrowd::FillCrowdRoadOptions(CrowdOwner(EOstraCrowdPathFindingRequestType::CrowdPath, Area), InArea));
    EXPECT_TRUE(InArea.Has(EFlags::bUseZone));
    EXPECT_EQ(InArea.ZoneExtent, FVector(600, 400, 200)) << "the inner box, scaled";
    EXPECT_EQ(InArea.ZoneTransform.GetLocation(), Area->InnerCollisionComponent->GetComponentLocation());
    // The scale is already in ZoneExtent; left in the transform as well, it would count twice and
    // turn 600 into 1200.
    EXPECT_EQ(InArea.ZoneTransform.GetScale3D(), FVector(1, 1, 1));
}

TEST_F(FCrowdRoadOptionsTest, OtherQueriersAreTheRoadsOwnOrNoneOfTheCrowds)
{
    FOstraRoadsPathFindingOptions Untouched;
    Untouched.Flags = EFlags::bHybridAllowed;
    FOstraRoadsPathFindingOptions Options = Untouched;
    // True with nothing written: the querier is recognised, but a request type of None leaves
    // flags and name as they came in.
    EXPECT_TRUE(OstraCrowd::FillCrowdRoadOptions(CrowdOwner(EOstraCrowdPathFindingRequestType::None), Options)) << "a crowd owner asking no crowd path";
    EXPECT_EQ(Options.Flags, Untouched.Flags);
    EXPECT_TRUE(Options.ContextName.IsNone());

    // The world serves as a UObject that is neither kind of query owner; null gets the same
    // answer.
    EXPECT_FALSE(OstraCrowd::FillCrowdRoadOptions(World(), Options)) << "not a querier of either";
    EXPECT_FALSE(OstraCrowd::FillCrowdRoadOptions(nullptr, Options));

    auto* RoadsOwner = NewObject<UOstraRoadsPathFindingQueryOwnerWithContext>(World());
    RoadsOwner->Options.ContextName = FName("Follower");
    RoadsOwner->Options.Flags = EFlags::bRoadPath;
    // Options still holds bHybridAllowed from above, so ending with exactly bRoadPath shows that
    // the owner's options replace the passed ones instead of being merged into them.
    ASSERT_TRUE(OstraCrowd::FillCrowdRoadOptions(RoadsOwner, Options));
    EXPECT_EQ(Options.ContextName, FName("Follower")) << "the roads' own querier is asked first";
    EXPECT_EQ(Options.Flags, EFlags::bRoadPath);
}
} // namespace
