/*
 * Checks how a navigation request becomes a path over the roads, the navigation mesh or both. The
 * first tests work on plain values: a profile and availability flags give a decision, the decision
 * gives road search options, and two geometry helpers splice points and find the nearest segment.
 * The later ones build a mesh with a road and send queries through the static path finder, with a
 * carrier object as querier to bring the request along. RequestOf feeds both groups, so a decision
 * checked in the table is the same one the path finder has to act on.
 */
#include "RoadsNavMeshScene.h"

#include "Navigation/NavigationQueryFilter.h"
#include "OstraRoadsHybridAssembly.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsUnifiedNavigationRequestCarrier.h"
#include "OstraRoadsUnifiedNavigationSettings.h"

#include <gtest/gtest.h>

namespace
{
using EMode = EOstraUnifiedNavigationMode;
using FOptions = FOstraRoadsPathFindingOptions;

// Bit 1 of Availability stands for road data and bit 2 for the navigation mesh, so 3 offers both
// and 0 neither.
FOstraRoadsUnifiedNavigationRequest RequestOf(const char* Profile, uint8 Availability)
{
    FOstraRoadsUnifiedNavigationRequest Request;
    Request.Profile = OstraRoadsUnified::MakeNavigationProfile(FName(Profile));
    Request.AvailabilityFlags = Availability;
    return Request;
}

TEST(UnifiedNavigationRequests, AreDecidedByProfileAndTheDataAvailable)
{
    struct FCase
    {
        const char* Profile;
        uint8 Availability;
        EMode Mode;
        uint8 OptionBits;
    };
    // A profile falls back when its data is absent: Unified with 1 becomes Roads, while Unified
    // with 2 or 0 and Roads with 2 become Recast. The option bits depend on the profile as well as
    // the mode, since Unified reduced to Roads expects 0x11 but a plain Roads request expects
    // 0x01.
    const FCase Cases[] = {
        {"Unified", 3, EMode::Unified, 0x3F}, {"Unified", 1, EMode::Roads, 0x11}, {"Unified", 2, EMode::Recast, 0x00},
        {"Unified", 0, EMode::Recast, 0x00},  {"Roads", 1, EMode::Roads, 0x01},   {"Roads", 2, EMode::Recast, 0x00},
        {"Recast", 3, EMode::Recast, 0x00},
    };
    for (const FCase& Case : Cases)
    {
        const FOstraUnifiedNavigationDecision Decision = OstraRoadsUnified::DecideNavigationMode(RequestOf(Case.Profile, Case.Availability));
        EXPECT_EQ(Decision.Mode, Case.Mode) << Case.Profile << " " << int(Case.Availability);
        EXPECT_EQ(Decision.OptionBits, Case.OptionBits) << Case.Profile << " " << int(Case.Availability);
    }
    EXPECT_EQ(FOstraRoadsUnifiedNavigationRequest().Profile.Mode, EMode::Unified) << "the default request";
    EXPECT_EQ(FOstraRoadsUnifiedNavigationRequest().AvailabilityFlags, 3);
}

TEST(UnifiedNavigationRequests, GiveTheRoadSearchItsRoadPathPenaltiesAndZone)
{
    FOstraRoadsUnifiedNavigationRequest Request = RequestOf("Roads", 1);
    Request.RoadOptions.bShouldAvoidUTurns = true;
    Request.RoadOptions.bUseNavigationZoneConstraint = true;
    Request.RoadOptions.NavigationZoneExtent = FVector(10, 20, 30);
    const FOptions Options = OstraRoadsUnified::MakeRoadPathFindingOptions(Request, OstraRoadsUnified::DecideNavigationMode(Request));
    EXPECT_EQ(Options.Flags, FOptions::bNavMeshIfNoRoadPath | FOptions::bRoadPath | FOptions::bDirectionPenalties | FOptions::bUseZone);
    EXPECT_EQ(Options.ZoneExtent, FVector(10, 20, 30));
    // An empty decision with a Recast request leaves only the mesh fallback flag, which shows that
    // the flag does not depend on a road path being asked for.
    const FOptions Recast = OstraRoadsUnified::MakeRoadPathFindingOptions(RequestOf("Recast", 3), {});
    EXPECT_EQ(Recast.Flags, FOptions::bNavMeshIfNoRoadPath);
}

// Adds nothing to RoadsService; it gives these tests their own suite name while keeping the world
// that NewObject uses as outer.
class UnifiedNavigationCarrier : public RoadsService
{
};

TEST_F(UnifiedNavigationCarrier, AnswersItsRequestAfterItsOwnerIsGone)
{
    auto* Carrier = NewObject<UOstraRoadsUnifiedNavigationRequestCarrier>(World());
    UObject* Owner = NewObject<UObject>(World());
    Carrier->Owner = Owner;
    Carrier->Request = RequestOf("Roads", 1);
    EXPECT_EQ(Carrier->GetUnifiedNavigationRequestOwner(), Owner);
    // Marking the owner as garbage is enough for the getter to return null, with no collection
    // run. The request is stored in the carrier itself and stays readable.
    Owner->MarkAsGarbage();
    EXPECT_EQ(Carrier->GetUnifiedNavigationRequestOwner(), nullptr);
    EXPECT_EQ(Carrier->GetUnifiedNavigationRequest().Profile.Mode, EMode::Roads);
    EXPECT_FLOAT_EQ(GetDefault<UOstraRoadsUnifiedNavigationSettings>()->CrossPortalOccupancyRadius, 45.0f);
}

TEST(HybridPathAssembly, AJointWithinFiveOfItsBasePointMergesIntoItAndTakesItsRoadIndexAndJointBit)
{
    const std::vector<FNavPathPoint> Base{FNavPathPoint(FVector(0, 0, 0)), FNavPathPoint(FVector(300, 0, 0)), FNavPathPoint(FVector(900, 0, 0)),
                                          FNavPathPoint(FVector(1200, 0, 0))};
    FOstraRoadsNavigationPath Road;
    Road.PathPoints = {FNavPathPoint(FVector(500, 0, 0)), FNavPathPoint(FVector(700, 0, 0))};
    // One info per path point, in the same order, both on segment 2.
    Road.RoadPointInfos = {{2, EOstraRoadsPointFlags::WayPoint}, {2, EOstraRoadsPointFlags::WayPoint}};
    FOstraHybridPathSplice Splice;
    // The entry at 303 lies 3 from base point 300, inside the merge distance of 5, so it adds no
    // point. The exit at 880 lies 20 from 900 and stays separate. The result runs 0, 300, 500,
    // 700, 880, 900, 1200, which puts the end of the splice at index 5.
    OstraRoadsUnified::SplicePath(Base, &Road, 1, 1, FVector(303, 0, 0), 2, FVector(880, 0, 0), 3, Splice);
    ASSERT_EQ(Splice.Points.size(), 7u) << "base 0, base 1 with the entry, two road points, exit, base 2, base 3";
    EXPECT_EQ(Splice.SpliceStartIndex, 1);
    EXPECT_EQ(Splice.Points[1].Location, FVector(300, 0, 0));
    EXPECT_EQ(Splice.PointInfos[1].SegmentIndex, 2);
    // The merged point keeps the base location and its NavMesh bit, and gains the OnRoad bit and
    // the entry's segment 2.
    EXPECT_EQ(Splice.PointInfos[1].PointFlags, EOstraRoadsPointFlags::NavMesh | EOstraRoadsPointFlags::OnRoad);
    EXPECT_EQ(Splice.PointInfos[4].SegmentIndex, 3) << "the exit joint";
    EXPECT_EQ(Splice.SpliceEndIndex, 5);
    EXPECT_EQ(Splice.PointInfos[5].PointFlags, EOstraRoadsPointFlags::NavMesh);
    EXPECT_FLOAT_EQ(Splice.Distances[Splice.Distances.Num() - 1], 1200.0f);
}

TEST(HybridPathAssembly, TheNearestGraphPointKeepsTheEarlierSegmentOnATie)
{
    FOstraRoadsGraphData Graph;
    // Two parallel roads, 100 to either side of y = 0, the second raised by 40 so that height
    // would show up in the distances.
    Graph.Nodes = {FVector(0, -100, 0), FVector(1000, -100, 0), FVector(0, 100, 40), FVector(1000, 100, 40)};
    Graph.Segments.resize(2);
    Graph.Segments[0].StartNodeIdx = 0;
    Graph.Segments[0].EndNodeIdx = 1;
    Graph.Segments[1].StartNodeIdx = 2;
    Graph.Segments[1].EndNodeIdx = 3;
    FVector Point;
    int32 Segment = -1;
    ASSERT_TRUE(OstraRoadsUnified::FindNearestGraphSegmentPoint(Graph, FVector(400, 0, 0), Point, Segment));
    EXPECT_EQ(Segment, 0);
    // Distance is measured flat: at y = 1 the second road is 99 away and the first 101. With
    // height counted the second would be about 107 away and lose. The returned point still carries
    // the road's height of 40.
    ASSERT_TRUE(OstraRoadsUnified::FindNearestGraphSegmentPoint(Graph, FVector(400, 1, 0), Point, Segment));
    EXPECT_EQ(Segment, 1);
    EXPECT_EQ(Point, FVector(400, 100, 40));
    EXPECT_FALSE(OstraRoadsUnified::FindNearestGraphSegmentPoint(FOstraRoadsGraphData(), FVector(), Point, Segment));
    // A failed search resets the index, which held 1 from the call before.
    EXPECT_EQ(Segment, -1);
}

// The road navigation mesh with the straight road, and the unified hook as the module installs it.
class UnifiedPathFinding : public RoadsNavMeshScene
{
protected:
    void SetUp() override
    {
        RoadsNavMeshScene::SetUp();
        AddStraightRoad();
        Mesh = BuildMesh();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can
        // dereference Mesh unchecked.
        ASSERT_NE(Mesh, nullptr);
    }
    UOstraRoadsUnifiedNavigationRequestCarrier* Carrier(const char* Profile, uint8 Availability = 3) const
    {
        auto* Made = NewObject<UOstraRoadsUnifiedNavigationRequestCarrier>(World());
        Made->Request = RequestOf(Profile, Availability);
        return Made;
    }
    FPathFindingResult Find(const UObject* Querier) const
    {
        // Start and goal lie on opposite sides of y = 0, 1400 apart along x.
        return AOstraRoadsNavMesh::FindPathWithRoads(FNavAgentProperties(), Query(Querier, FVector(-700, 60, 0), FVector(700, -60, 0)));
    }
    // Null when there is no path or it is of another type, which is how a plain mesh path is
    // recognised. The pointer belongs to the path held by Result, so keep the result in a local
    // while reading it.
    static const FOstraRoadsNavigationPath* RoadRecord(const FPathFindingResult& Result)
    {
        return Result.Path ? Result.Path->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    }
};

TEST_F(UnifiedPathFinding, TheModulesHookServesEachDecidedMode)
{
    EXPECT_EQ(OstraRoads::GetUnifiedPathFindingHook(), &OstraRoadsUnified::FindUnifiedPath);
    FScopedRoadsVariable Unified("ov.Roads.EnableUnifiedNavigation", 1);

    const FPathFindingResult Plain = Find(NewObject<UObject>(World()));
    EXPECT_EQ(RoadRecord(Plain), nullptr) << "a querier that makes no request gets the plain mesh search";
    EXPECT_EQ(Plain.Result, ENavigationQueryResult::Success);
    EXPECT_EQ(RoadRecord(Find(Carrier("Recast"))), nullptr);

    const FPathFindingResult Roads = Find(Carrier("Roads"));
    ASSERT_EQ(Roads.Result, ENavigationQueryResult::Success);
    const FOstraRoadsNavigationPath* Road = RoadRecord(Roads);
    ASSERT_NE(Road, nullptr);
    EXPECT_TRUE(std::none_of(Road->RoadPointInfos.begin(), Road->RoadPointInfos.end(),
                             [](const FOstraRoadsPointInfo& Info) { return Info.PointFlags & EOstraRoadsPointFlags::NavMesh; }));

    const FPathFindingResult Hybrid = Find(Carrier("Unified"));
    ASSERT_EQ(Hybrid.Result, ENavigationQueryResult::Success);
    const FOstraRoadsNavigationPath* Spliced = RoadRecord(Hybrid);
    ASSERT_NE(Spliced, nullptr);
    EXPECT_TRUE(Spliced->IsReady());
    // The hybrid path starts on the mesh and must also touch road segment 0, so neither source
    // alone would satisfy both checks.
    EXPECT_EQ(Spliced->RoadPointInfos.front().PointFlags & EOstraRoadsPointFlags::NavMesh, EOstraRoadsPointFlags::NavMesh);
    EXPECT_TRUE(std::any_of(Spliced->RoadPointInfos.begin(), Spliced->RoadPointInfos.end(),
                            [](const FOstraRoadsPointInfo& Info) { return Info.SegmentIndex == 0; }));
}

TEST_F(UnifiedPathFinding, TheRoadPreferringFilterIsACopyUnlessTheQueryPricesRoadsItself)
{
    // Copied by value before the call, so a change to the mesh's shared default filter would show
    // in the comparison below.
    const FNavigationQueryFilter Untouched = *Mesh->GetDefaultQueryFilter();
    const auto Preferring = OstraRoadsUnified::MakeRoadPreferringFilter(Query(nullptr, FVector(), FVector()), *Mesh);
    EXPECT_FLOAT_EQ(Preferring->GetAreaCost(uint8(RoadArea(*Mesh))), 3.0f);
    EXPECT_TRUE(*Mesh->GetDefaultQueryFilter() == Untouched);
    FPathFindingQuery Priced = Query(nullptr, FVector(), FVector());
    auto Own = Mesh->GetDefaultQueryFilter()->GetCopy();
    Own->SetAreaCost(uint8(RoadArea(*Mesh)), 7.0f);
    Priced.QueryFilter = Own;
    const auto Kept = OstraRoadsUnified::MakeRoadPreferringFilter(Priced, *Mesh);
    // A query with its own road cost gets a different object with equal contents: the 7 survives
    // instead of being replaced by 3.
    EXPECT_NE(Kept, Own);
    EXPECT_TRUE(*Kept == *Own);
}
} // namespace
