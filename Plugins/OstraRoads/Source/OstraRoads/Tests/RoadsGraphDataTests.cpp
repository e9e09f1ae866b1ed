/*
 * These tests cover what the roads module registers at start-up and how the baked graph record
 * behaves. The start-up tests look up console switches, the custom version, modules, a gameplay
 * tag and path types in their global registries. The others bake small graphs and check the
 * point-on-lanes test, Reset, the defaults, the JSON round trip and FindBrokenField. That last
 * check is tested by damaging copies of one sound graph, one field at a time.
 */
#include "RoadsTestGraphs.h"

#include "Core/ConsoleManager.h"
#include "Core/CustomVersion.h"
#include "Core/ModuleManager.h"
#include "Object/BoxProperty.h"
#include "OstraRoadsModule.h"
#include "OstraRoadsNavigationPath.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace
{
using OstraRoads::IndexNone;

// All the switches are plain integers that start at 0, which their help text defines as off, so
// the features stay off until someone turns them on.
TEST(RoadsStartUp, DeclaresTheSixSwitchesOffWithTheirHelpTexts)
{
    const std::pair<const char*, const char*> Switches[] = {
        {"ov.Roads.EnableHybridPath", "Enable hybrid roads/navmesh path building in Ostra Roads."},
        {"ov.Roads.EnableHybridPathSmoothing", "Enable transition smoothing for Ostra Roads hybrid paths."},
        {"ov.Roads.EnableUnifiedNavigation", "Enable unified navigation (roads/navmesh)."},
        {"ov.Roads.EnableRoadsVolume", "Enable volume forcing AI to use roads."},
        {"ov.Roads.PathFollowing.EnableNavPathSegments", "Enable generating navigation paths for 1st and last segments when they are off the road."},
        {"ov.NavMesh.EnablePooledObstacles", "Enable pooled nav mesh obstacles for stationary npc characters."},
    };
    for (const auto& [Name, Help] : Switches)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
        ASSERT_NE(Variable, nullptr) << Name;
        EXPECT_EQ(Variable->GetType(), EConsoleVariableType::Int) << Name;
        EXPECT_EQ(Variable->GetDefaultString(), "0") << Name;
        EXPECT_EQ(Variable->GetFlags(), 0u) << Name;
        // The registered help is the switch's own text followed by the same two lines on its
        // values, so the table above holds the first part alone.
        EXPECT_EQ(Variable->GetHelp(), FString(Help) + "\n<=0: off\n  1: on") << Name;
    }
}

TEST(RoadsStartUp, RegistersTheGraphVersionModulesTagPathTypeAndQueryRegistry)
{
    const FCustomVersion* Version = FCustomVersionRegistry::Find(FGuid(0xCE00448E, 0xCC004618, 0x9A171EBC, 0xE4107C63));
    ASSERT_NE(Version, nullptr);
    // This number belongs to the version registry. It is separate from the record's GraphVersion,
    // which is 1 after a bake.
    EXPECT_EQ(Version->Version, 0);
    EXPECT_EQ(Version->FriendlyName, "RoadsGraph");

    EXPECT_TRUE(FModuleManager::Get().IsModuleRegistered(FName("OstraRoads")));
    EXPECT_TRUE(FModuleManager::Get().IsModuleRegistered(FName("OstraRoadsUnifiedNavigation")));

    // Counted rather than just found, so that a second declaration of the same tag fails the test
    // too.
    int32 Declared = 0;
    for (const FNativeGameplayTag* Tag : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        if (Tag->GetTagNameText() == "OstraSpatialSystem.Layers.OstraRoads.Test")
        {
            ++Declared;
            EXPECT_EQ(Tag->GetModuleName(), "OstraRoadsUnifiedNavigation");
        }
    }
    EXPECT_EQ(Declared, 1);

    FOstraRoadsNavigationPath RoadPath;
    FNavMeshPath MeshPath;
    EXPECT_NE(FOstraRoadsNavigationPath::Type.Id, FNavMeshPath::Type.Id);
    // The relation goes one way: code that asks for a nav mesh path accepts a road path, but a
    // plain nav mesh path must not be taken for a road path.
    EXPECT_TRUE(RoadPath.IsA(FNavMeshPath::Type));
    EXPECT_FALSE(MeshPath.IsA(FOstraRoadsNavigationPath::Type));

    // The lock is held until the test ends, so the registry is read under the lock that belongs to
    // it.
    FScopeLock Lock(OstraRoads::GetAsyncQueryContextsLock());
    EXPECT_EQ(OstraRoads::GetAsyncQueryContextsLock().GetSpinCount(), 4000u);
    EXPECT_TRUE(OstraRoads::GetAsyncQueryContexts().empty());
}

// A point given in the road's own axes, with the answer expected for it. The test turns it into a
// world location.
struct FLaneCase
{
    const char* Name;
    int32 Lanes;
    double Along;   // from the segment's start
    double Lateral; // to the left of its direction
    bool bOnLanes;
};

// The edges count as on the road. Two lanes reach 100 to each side and three reach 150, so half a
// unit more is already off, and the same goes for the range from 0 to 1000 along the road.
TEST(RoadsGraphData, APointIsOnTheLanesWithinTheRoadsWidthAndLength)
{
    const FLaneCase Cases[] = {
        {"two lanes, centre", 2, 500, 0, true},
        {"two lanes, left edge", 2, 500, 100, true},
        {"two lanes, right edge", 2, 500, -100, true},
        {"two lanes, past the left edge", 2, 500, 100.5, false},
        {"two lanes, past the right edge", 2, 500, -100.5, false},
        {"three lanes, left edge", 3, 500, 150, true},
        {"three lanes, right edge", 3, 500, -150, true},
        {"three lanes, past the edge", 3, 500, 150.5, false},
        {"at the start", 2, 0, 50, true},
        {"at the end", 2, 1000, -50, true},
        {"before the start", 2, -0.5, 0, false},
        {"beyond the end", 2, 1000.5, 0, false},
    };
    for (const FLaneCase& Case : Cases)
    {
        // Diagonal, so that the lateral axis is not a world axis.
        FOstraRoadsGraphBuilder Builder;
        // The direction is (0.6, 0.8, 0) and its left is (-0.8, 0.6, 0). The left edge of two
        // lanes at 500 along is therefore (200 + 300 - 80, -300 + 400 + 60, 40) = (420, 160, 40).
        const FVector Dir = FVector(3, 4, 0) / 5.0;
        const FVector Left(-Dir.Y, Dir.X, 0);
        const FVector Origin(200, -300, 40);
        // C++ leaves open which of the two way points is added first. Each call returns its own
        // index, so the segment runs from Origin either way.
        Builder.AddSegment(Builder.AddWayPoint(Origin), Builder.AddWayPoint(Origin + Dir * 1000.0), FOstraRoadsGraphBuilder::MakeLanes(Case.Lanes));
        const FOstraRoadsGraphData Data = BakeRoads(Builder);
        EXPECT_EQ(Data.IsPointOnSegmentLanes(0, Origin + Dir * Case.Along + Left * Case.Lateral), Case.bOnLanes) << Case.Name;
    }
}

TEST(RoadsGraphData, NoPointIsOnTheLanesOfAnUnknownOrTooShortSegment)
{
    FOstraRoadsGraphData Data = StraightRoad();
    // The graph has a single segment, so index 1 is the first one past the end.
    EXPECT_FALSE(Data.IsPointOnSegmentLanes(1, FVector(500, 0, 0)));
    EXPECT_FALSE(Data.IsPointOnSegmentLanes(IndexNone, FVector(500, 0, 0)));
    // Moving the end node after the bake leaves a segment 0.00005 long. It has no usable
    // direction, so even the point at its very start is not on its lanes.
    Data.Nodes[1] = FVector(0.00005, 0, 0);
    EXPECT_FALSE(Data.IsPointOnSegmentLanes(0, FVector(0, 0, 0)));
}

TEST(RoadsGraphData, ResetEmptiesEverythingButTheQuadTree)
{
    FOstraRoadsGraphData Data = StraightRoad();
    ASSERT_FALSE(Data.QuadTree.Nodes.empty());
    // A value that no bake gives, so the check below shows that Reset really sets the version back
    // to 1.
    Data.GraphVersion = 7;
    const FOstraRoadsQuadTree Tree = Data.QuadTree;
    Data.Reset();
    EXPECT_TRUE(Data.Nodes.empty() && Data.Segments.empty() && Data.Lanes.empty() && Data.LanePoints.empty() && Data.LaneProfiles.empty() &&
                Data.CrossingConnections.empty() && Data.Crossings.empty() && Data.SegmentConvexPoints.empty());
    EXPECT_FALSE(Data.Bounds.bIsValid);
    EXPECT_EQ(Data.GraphVersion, 1u);
    // The kept infos still hold indices into the segments that Reset has emptied, so the tree is
    // of use again only once segments and tree have been filled together.
    EXPECT_EQ(Data.QuadTree.Nodes.size(), Tree.Nodes.size());
    EXPECT_EQ(Data.QuadTree.Infos.size(), Tree.Infos.size());
}

TEST(RoadsGraphData, ANewRecordHoldsTheDefaults)
{
    const FOstraRoadsGraphData Data;
    // A new record has version 0, unlike one that was baked or reset, which has version 1.
    EXPECT_EQ(Data.GraphVersion, 0u);
    EXPECT_EQ(Data.CurrentGraphVersion, 1u);
    EXPECT_FALSE(Data.bShouldRebuildRoads);
    EXPECT_EQ(Data.QuadTree.Capacity, 8u);
    EXPECT_EQ(Data.QuadTree.MaxDepth, 12u);
    // IndexNone stands for no index throughout the record; 0 would be a valid one. An empty tree
    // therefore has no root, and a new lane has no wait points.
    EXPECT_EQ(Data.QuadTree.RootIndex, IndexNone);
    const FOstraRoadsLaneData Lane;
    EXPECT_THAT(Lane.WaitPointIndices, testing::ElementsAre(IndexNone, IndexNone));
    EXPECT_EQ(Lane.LaneLinksNum, 0);
}

TEST(RoadsGraphData, ContentRoundTripKeepsEveryField)
{
    const FOstraRoadsGraphData Data = BakeRoads(CrossroadsBuilder());
    const FPropertyType& Type = PropertyTypeOf<FOstraRoadsGraphData>();
    FJson Json;
    Type.ExportJson(Json, &Data);
    FOstraRoadsGraphData Loaded;
    FPropertyImportContext Context;
    ASSERT_TRUE(Type.ImportJson(Json, &Loaded, Context)) << Context.Error;
    // The loaded record is exported a second time and the two JSON values are compared, which
    // covers all exported fields without naming them.
    FJson Again;
    Type.ExportJson(Again, &Loaded);
    EXPECT_EQ(Json, Again);
    // Four connections at the crossing and one at each of the four dead ends. These direct checks
    // are needed because a field left out of both exports would not show in the comparison.
    EXPECT_EQ(Loaded.CrossingConnections.size(), 8u);
    EXPECT_EQ(Loaded.Lanes[3].WaitPointIndices, Data.Lanes[3].WaitPointIndices);
    EXPECT_EQ(Loaded.QuadTree.Nodes.size(), Data.QuadTree.Nodes.size());
    EXPECT_EQ(Loaded.Bounds, Data.Bounds);
}

// Each case breaks one invariant of a sound record; the check names the first broken field.
struct FBrokenCase
{
    const char* Field;
    // A plain function pointer is enough, as the lambdas in the table capture nothing and work on
    // the record they are given.
    void (*Break)(FOstraRoadsGraphData&);
};

TEST(RoadsGraphData, TheLoadCheckNamesTheFirstBrokenField)
{
    // Many cases sit right at a limit. The roads are 0 to 3, so segment 4 is one past the end, and
    // four connections starting at 6 would run past the 8 there are. Others stay in range and
    // still fail, such as lanes that start at 2 for segment 0. The sound tree is a single root, so
    // the node added in the last case is number 1, and it is refused because no other node leads
    // to it.
    const FBrokenCase Cases[] = {
        {"Segments[1].EndNodeIdx", [](FOstraRoadsGraphData& D) { D.Segments[1].EndNodeIdx = uint32(D.Nodes.size()); }},
        {"Segments[0].StartNodeIdx", [](FOstraRoadsGraphData& D) { D.Segments[0].StartNodeIdx = IndexNone; }},
        {"Segments[2].LanesStartIdx", [](FOstraRoadsGraphData& D) { D.Segments[2].LanesStartIdx = uint32(D.Lanes.size()) - 1; }},
        {"Segments[0].LanesStartIdx", [](FOstraRoadsGraphData& D) { D.Segments[0].LanesStartIdx = 2; }},
        {"Lanes[5].LaneProfileIdx", [](FOstraRoadsGraphData& D) { D.Lanes[5].LaneProfileIdx = 9; }},
        {"Lanes[0].WaitPointIndices[1]", [](FOstraRoadsGraphData& D) { D.Lanes[0].WaitPointIndices[1] = uint32(D.LanePoints.size()); }},
        {"Lanes[2].LaneIndices[0]", [](FOstraRoadsGraphData& D) { D.Lanes[2].LaneIndices[0] = IndexNone; }},
        {"Lanes[4].RightBoundaryIndices[1]", [](FOstraRoadsGraphData& D) { D.Lanes[4].RightBoundaryIndices[1] = IndexNone; }},
        {"Lanes[1].LaneLinksStartIdx", [](FOstraRoadsGraphData& D) { D.Lanes[1].LaneLinksStartIdx = uint32(D.LaneLinks.size()); }},
        {"LaneLinks[0].TargetLaneIdx", [](FOstraRoadsGraphData& D) { D.LaneLinks[0].TargetLaneIdx = 1000; }},
        {"Crossings[0].CrossingConnectionsStartIdx", [](FOstraRoadsGraphData& D) { D.Crossings[0].CrossingConnectionsStartIdx = 6; }},
        {"CrossingConnections[3].LeftSegmentIdx", [](FOstraRoadsGraphData& D) { D.CrossingConnections[3].LeftSegmentIdx = 4; }},
        {"Nodes[2]", [](FOstraRoadsGraphData& D) { D.Nodes[2].Y = std::numeric_limits<double>::quiet_NaN(); }},
        {"LanePoints[7]", [](FOstraRoadsGraphData& D) { D.LanePoints[7].Z = std::numeric_limits<double>::infinity(); }},
        {"QuadTree.Infos[0].SegmentIdx", [](FOstraRoadsGraphData& D) { D.QuadTree.Infos[0].SegmentIdx = 4; }},
        {"QuadTree.RootIndex", [](FOstraRoadsGraphData& D) { D.QuadTree.RootIndex = uint32(D.QuadTree.Nodes.size()); }},
        {"QuadTree.Nodes[0].SegmentIndices[0]", [](FOstraRoadsGraphData& D) { D.QuadTree.Nodes[0].SegmentIndices.assign(1, 4); }},
        // A child that leads back to the root would make every walk of the tree loop.
        {"QuadTree.Nodes[0].ChildrenIndices[0]", [](FOstraRoadsGraphData& D) { D.QuadTree.Nodes[0].ChildrenIndices.assign(1, 0); }},
        {"QuadTree.Nodes[1]", [](FOstraRoadsGraphData& D) { D.QuadTree.Nodes.push_back({}); }},
    };
    const FOstraRoadsGraphData Sound = BakeRoads(CrossroadsBuilder());
    // The undamaged graph must pass first; otherwise a case could report a fault that it did not
    // cause.
    ASSERT_EQ(Sound.FindBrokenField(), "");
    for (const FBrokenCase& Case : Cases)
    {
        // A fresh copy for each case, so that damage does not carry over and hide the next field
        // behind an earlier one.
        FOstraRoadsGraphData Data = Sound;
        Case.Break(Data);
        EXPECT_EQ(Data.FindBrokenField(), Case.Field);
    }
}

TEST(RoadsGraphData, AConnectionStartOfNoneMeansNoConnectionsWhateverTheCount)
{
    FOstraRoadsGraphData Data = BakeRoads(CrossroadsBuilder());
    // Crossing 1 is a dead end with one connection. With the start set to none, the count of 200
    // is not read as a range, so it cannot run past the array.
    Data.Crossings[1].CrossingConnectionsStartIdx = IndexNone;
    Data.Crossings[1].CrossingConnectionsNum = 200;
    EXPECT_EQ(Data.FindBrokenField(), "");
}
} // namespace
