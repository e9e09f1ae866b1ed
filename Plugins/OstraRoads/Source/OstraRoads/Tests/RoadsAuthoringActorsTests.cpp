/*
 * Checks what way points, segments and the graph actor do when they are spawned, copied or marked
 * for a rebuild. Test subclasses record each rebuild notification, so a test can compare both the
 * flag and the calls that went with it. The fixture makes profile assets in packages of their own,
 * which the settings then name as defaults for newly spawned actors.
 */
#include "RoadsWorldTest.h"

#include "Object/ClassRegistration.h"
#include "OstraRoadsGraph.h"
#include "OstraRoadsGraphRenderingComponent.h"
#include "OstraRoadsProfiles.h"
#include "OstraRoadsSegment.h"
#include "OstraRoadsSettings.h"
#include "OstraRoadsWayPoint.h"

#include <gmock/gmock.h>

namespace
{
// The designer's side of the rebuild event: every value it was told.
class ATestRoadsWayPoint : public AOstraRoadsWayPoint
{
    QS_CLASS(ATestRoadsWayPoint, AOstraRoadsWayPoint)
public:
    // A list and not a last value, so that no call, one call and a repeated call with the same
    // value can be told apart.
    void OnNeedsRebuildChanged(bool bInNeedsRebuild) override { Told.push_back(bInNeedsRebuild); }
    std::vector<bool> Told;
};
class ATestRoadsSegment : public AOstraRoadsSegment
{
    QS_CLASS(ATestRoadsSegment, AOstraRoadsSegment)
public:
    void OnNeedsRebuildChanged(bool bInNeedsRebuild) override { Told.push_back(bInNeedsRebuild); }
    std::vector<bool> Told;
};
} // namespace
// The unnamed namespace is closed around the registrations; its classes can still be named here
// because they stay visible in the rest of the file.
QS_IMPLEMENT_CLASS(ATestRoadsWayPoint, "OstraRoadsTests")
QS_IMPLEMENT_CLASS(ATestRoadsSegment, "OstraRoadsTests")

namespace
{
class RoadsAuthoring : public RoadsService
{
protected:
    // Gives each asset its own package, named after it, so the asset has a full path that a soft
    // pointer in the settings can hold. The package is remembered for TearDown.
    template <typename T>
    T* MakeAsset(const char* Name)
    {
        auto* Package = NewObject<UPackage>(nullptr, nullptr, FName(FString("/Game/Tests/") + Name));
        Packages.push_back(Package);
        return NewObject<T>(Package, nullptr, FName(Name));
    }
    // Marks the packages as garbage while the base fixture is still up, then lets it tear down.
    void TearDown() override
    {
        for (UPackage* Package : Packages)
            Package->MarkAsGarbage();
        RoadsService::TearDown();
    }
    std::vector<UPackage*> Packages;
};

TEST_F(RoadsAuthoring, NewWayPointsAndSegmentsTakeTheDefaultProfilesAndNeedARebuild)
{
    auto* Lanes = MakeAsset<UOstraRoadsLaneProfileDataAsset>("DA_TestLanes");
    auto* Crossing = MakeAsset<UOstraRoadsCrossingProfileDataAsset>("DA_TestCrossing");
    UOstraRoadsSettings* Settings = ChangeDefaults<UOstraRoadsSettings>();
    // The settings must name the profiles before the spawns below, since the actors pick up their
    // defaults while spawning.
    Settings->DefaultLaneProfile = TSoftObjectPtr<UOstraRoadsLaneProfileDataAsset>(Lanes);
    Settings->DefaultCrossingProfile = TSoftObjectPtr<UOstraRoadsCrossingProfileDataAsset>(Crossing);

    auto* Way = World()->SpawnActor<ATestRoadsWayPoint>(nullptr, FTransform(FVector(300, 0, 0)));
    auto* Segment = World()->SpawnActor<ATestRoadsSegment>();
    ASSERT_TRUE(Way && Segment);
    EXPECT_EQ(Way->CrossingProfile, Crossing);
    EXPECT_EQ(Segment->LaneProfile, Lanes);
    EXPECT_THAT(Way->Told, testing::ElementsAre(true)) << "forced, though it starts needing one";
    EXPECT_THAT(Segment->Told, testing::ElementsAre(true));
    EXPECT_EQ(Way->GetActorLocation(), FVector(300, 0, 0)) << "its draw component is its root";
    for (AActor* Actor : std::initializer_list<AActor*>{Way, Segment})
    {
        EXPECT_TRUE(Actor->IsHidden());
        EXPECT_TRUE(Actor->bIsEditorOnlyActor);
        EXPECT_FALSE(Actor->bCanBeDamaged);
        EXPECT_FALSE(Actor->bEnableAutoLODGeneration);
    }

    // A default that names an asset of the other kind gives none.
    Settings->DefaultLaneProfile = TSoftObjectPtr<UOstraRoadsLaneProfileDataAsset>(FSoftObjectPath(Crossing));
    // The two paths are swapped: each leads to an existing asset, but of the wrong class, so the
    // typed pointer has to come out null.
    Settings->DefaultCrossingProfile = TSoftObjectPtr<UOstraRoadsCrossingProfileDataAsset>(FSoftObjectPath(Lanes));
    FActorSpawnParameters Transient;
    Transient.ObjectFlags = EObjectFlags::Transient;
    auto* TransientWay = World()->SpawnActor<ATestRoadsWayPoint>(nullptr, FTransform(), Transient);
    auto* TransientSegment = World()->SpawnActor<ATestRoadsSegment>(nullptr, FTransform(), Transient);
    EXPECT_EQ(TransientWay->CrossingProfile, nullptr);
    EXPECT_EQ(TransientSegment->LaneProfile, nullptr);
    EXPECT_TRUE(TransientWay->Told.empty()) << "a transient way point is never rebuilt";
    EXPECT_TRUE(TransientSegment->Told.empty());

    // The graph actor is placed in the game, but never damaged either.
    const auto* GraphDefaults = GetDefault<AOstraRoadsGraph>();
    EXPECT_FALSE(GraphDefaults->bCanBeDamaged);
    EXPECT_FALSE(GraphDefaults->bEnableAutoLODGeneration);
    EXPECT_FALSE(GraphDefaults->bIsEditorOnlyActor);
    auto* Graph = World()->SpawnActor<AOstraRoadsGraph>(nullptr, FTransform(FVector(0, 40, 0)));
    // An actor's location is that of its root component, so the spawn offset of 40 is kept only if
    // the rendering component really is the root.
    EXPECT_EQ(Graph->GetRootComponent(), Graph->GraphRenderingComponent);
    EXPECT_EQ(Graph->GetActorLocation(), FVector(0, 40, 0));
}

// bConnected and bNeededRebuild set up the original; the last four fields say what is expected of
// the copy and its package.
struct FDuplicateCase
{
    const char* Name;
    EDuplicateMode Mode;
    bool bConnected;
    bool bNeededRebuild;
    bool bKeepsSegments;
    bool bTold;
    bool bDirty;
};

TEST_F(RoadsAuthoring, ACopiedWayPointStartsUnconnected)
{
    // Only a normal copy of a connected way point loses its roads, since a segment would otherwise
    // be shared by two way points. In the second row the flag is already set, so nothing is told,
    // yet the package still becomes dirty. Copies for play or with the world keep their
    // connections and stay quiet.
    const FDuplicateCase Cases[] = {
        {"connected", EDuplicateMode::Normal, true, false, false, true, true},
        {"connected, needing a rebuild already", EDuplicateMode::Normal, true, true, false, false, true},
        {"unconnected", EDuplicateMode::Normal, false, false, true, false, false},
        {"for play", EDuplicateMode::PIE, true, false, true, false, false},
        {"with its world", EDuplicateMode::WorldDuplicate, true, false, true, false, false},
    };
    auto* Segment = World()->SpawnActor<ATestRoadsSegment>();
    auto* Package = Cast<UPackage>(Segment->GetOutermost());
    ASSERT_NE(Package, nullptr);
    for (const FDuplicateCase& Case : Cases)
    {
        auto* Original = World()->SpawnActor<ATestRoadsWayPoint>();
        if (Case.bConnected)
            Original->Segments = {Segment};
        Original->bNeedsRebuild = Case.bNeededRebuild;
        // Spawning and earlier rows can leave the package dirty. Clearing it last, just before the
        // copy, makes the check below answer for the copy alone.
        Package->SetDirtyFlag(false);

        auto* Copy = DuplicateObject(Original, Original->GetOuter(), NAME_None, Case.Mode);
        ASSERT_NE(Copy, nullptr) << Case.Name;
        EXPECT_EQ(Copy->Segments.size(), Case.bKeepsSegments ? Original->Segments.size() : 0u) << Case.Name;
        EXPECT_EQ(Copy->bNeedsRebuild, Case.bNeededRebuild || Case.bTold) << Case.Name;
        // The original was told once on spawning; the empty lists expected here also show that its
        // record does not travel with the copy.
        EXPECT_EQ(Copy->Told, Case.bTold ? std::vector<bool>{true} : std::vector<bool>{}) << Case.Name;
        EXPECT_EQ(Package->IsDirty(), Case.bDirty) << Case.Name;
        EXPECT_EQ(Original->Segments.size(), Case.bConnected ? 1u : 0u) << Case.Name << ": the original keeps its roads";
    }
}

TEST_F(RoadsAuthoring, MarkingANodeTellsOnlyAChange)
{
    auto* Way = World()->SpawnActor<ATestRoadsWayPoint>();
    // Drops the notification from spawning, which left the flag set.
    Way->Told.clear();
    // The argument forces a notification and is not the new value of the flag. Already set and
    // unforced, this call tells nothing; the forced one tells once, and after the flag is cleared
    // by hand an unforced one tells again, which makes two.
    Way->MarkNeedsRebuild(false);
    EXPECT_TRUE(Way->Told.empty());
    Way->MarkNeedsRebuild(true);
    Way->bNeedsRebuild = false;
    Way->MarkNeedsRebuild(false);
    EXPECT_THAT(Way->Told, testing::ElementsAre(true, true));
    EXPECT_TRUE(Way->bNeedsRebuild);
}
} // namespace
