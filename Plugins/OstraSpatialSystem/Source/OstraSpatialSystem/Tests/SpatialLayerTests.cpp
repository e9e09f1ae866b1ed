/*
 * Runs the three kinds of spatial layer, a hierarchical hash grid, a plain list and an octree,
 * side by side in one world and compares what they keep and find. Elements are mostly added
 * through proxies whose location, extent, tags and actor a test sets directly, and are then
 * queried straight from the layer. The plain list serves as the reference: the grid must return
 * the same elements for the same request. Other tests look at the grid's own bookkeeping, such as
 * the level and cell in a membership record, the lookup counter and allocations, and at what a
 * callback may do while a query runs.
 */
#include "SpatialTestTypes.h"
#include "AllocationCounter.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialLayer_Dummy.h"
#include "OstraSpatialLayer_HierarchicalHashGrid2D.h"
#include "OstraSpatialLayer_Octree.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialQueryResultsContainer.h"
#include "OstraSpatialSystemConfig.h"

#include <gmock/gmock.h>

namespace
{
constexpr const char* GridLayer = "Test.Spatial.Grid";
constexpr const char* DummyLayer = "Test.Spatial.Dummy";
constexpr const char* OctreeLayer = "Test.Spatial.Octree";

// The two actor classes are siblings, so a class filter for one must reject the other while a
// filter for AActor accepts both.
class ASpatialTestActor : public AActor
{
    QS_CLASS(ASpatialTestActor, AActor)
};
class ASpatialTestOtherActor : public AActor
{
    QS_CLASS(ASpatialTestOtherActor, AActor)
};

class SpatialLayers : public FSpatialWorldTest
{
protected:
    // The fixture turns these rows into layers, in this order. The tags are the tests' own and do
    // not depend on the game's layers.
    std::vector<std::pair<const char*, UOstraSpatialLayer*>> LayerRows() const override
    {
        return {{GridLayer, NewObject<UOstraSpatialLayer_HierarchicalHashGrid2D>()},
                {DummyLayer, NewObject<UOstraSpatialLayer_Dummy>()},
                {OctreeLayer, NewObject<UOstraSpatialLayer_Octree>()}};
    }
    UOstraSpatialLayer_HierarchicalHashGrid2D* Grid() const { return Cast<UOstraSpatialLayer_HierarchicalHashGrid2D>(Spatial()->FindLayer(FName(GridLayer))); }
    UOstraSpatialLayer* Dummy() const { return Spatial()->FindLayer(FName(DummyLayer)); }
    // The cast is unchecked, so the element must have joined the grid as its first membership:
    // GridLayer has to come first in the list of tags it was added with.
    const FOstraSpatialLayerMembershipInfo_HierarchicalHashGrid2D& GridRecord(const FOstraSpatialElement& Element) const
    {
        return static_cast<const FOstraSpatialLayerMembershipInfo_HierarchicalHashGrid2D&>(*Element.GetMembership(0));
    }
    // The criteria stay empty, so distance alone decides what is found unless a test adds some.
    static FOstraSpatialQueryRequest Around(const FVector& Center, float Distance)
    {
        FOstraSpatialQueryRequest Request;
        Request.Center = Center;
        Request.Distance = Distance;
        return Request;
    }
    static std::vector<FOstraSpatialElement*> Found(const UOstraSpatialLayer& Layer, const FOstraSpatialQueryRequest& Request)
    {
        std::vector<FOstraSpatialElement*> Out;
        Layer.QueryElements(Request, Out);
        return Out;
    }
};

template <typename TCriterion>
FInstancedStruct Criterion(const TCriterion& Value)
{
    return FInstancedStruct::Make(Value);
}
} // namespace

QS_IMPLEMENT_CLASS(ASpatialTestActor, "OstraSpatialSystemTests")
QS_IMPLEMENT_CLASS(ASpatialTestOtherActor, "OstraSpatialSystemTests")

TEST_F(SpatialLayers, AnElementSitsOnTheLowestLevelWhoseCellHoldsItsWidthAtTheCellOfItsCentre)
{
    // SizeXY is the full width along X, and Level -1 stands for elements too wide for the top
    // level. The cells are 250, 1000 and 4000 wide: a width of 100 fits level 0, 500 goes to level
    // 1 and 2000 to level 2. A centre at -0.1 lies in cell -1, so cells are found by rounding down
    // and not towards zero.
    struct FCase
    {
        double SizeXY;
        double CenterX;
        int32 Level;
        int32 CellX;
    };
    // 250 x the single-precision 1/250 is above 1: an element exactly a cell wide goes one level up (so at 1000 and
    // 4000 too).
    const FCase Cases[] = {{100, 0, 0, 0},   {250, 0, 1, 0},    {500, 0, 1, 0},  {1000, 0, 2, 0},  {2000, 0, 2, 0},
                           {4000, 0, -1, 0}, {5000, 0, -1, 0},  {100, 100, 0, 0}, {100, -0.1, 0, -1}, {500, -0.1, 1, -1}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << Case.SizeXY << " at " << Case.CenterX);
        // The box is half as deep along Y as it is wide along X, so the level has to come from the
        // wider side. Taken from Y, a width of 250 would count as 125 and stay on level 0.
        FOstraSpatialElement* Element = AddProxy({GridLayer}, FVector(Case.CenterX, 0, 0), FVector(Case.SizeXY * 0.5, Case.SizeXY * 0.25, 10));
        EXPECT_EQ(GridRecord(*Element).Level, Case.Level);
        EXPECT_EQ(GridRecord(*Element).X, Case.CellX);
    }
    // These are the elements 4000 and 5000 wide.
    EXPECT_EQ(Grid()->GetGrid().GetLevelItemCount(-1), 2);
    // The spilled elements are candidates of every query; the distance rule keeps the ones that reach it.
    const std::vector<FOstraSpatialElement*> FarAway = Found(*Grid(), Around(FVector(2549, 0, 0), 50));
    // The 5000 wide box ends at 2500, 49 from the centre and within the 50. The 4000 wide one ends
    // at 2000, 549 away, so being a candidate is not enough to be returned.
    EXPECT_EQ(FarAway.size(), 1u) << "only the 5000 wide one reaches 2500";
}

TEST_F(SpatialLayers, AMoveWithinTheCellTouchesNothingInTheGridAndAMoveAcrossItsEdgeOrLevelMovesTheElement)
{
    USpatialTestProxy* Proxy = MakeProxy(FVector(100, 100, 0), FVector(20, 20, 20));
    FOstraSpatialElement* Element = Spatial()->AddProxyElement(Proxy, SpatialTestTags({GridLayer}));
    // Held by reference through all the moves below: an update changes the record in place, so the
    // same reference shows the new cell and level.
    const auto& Record = GridRecord(*Element);
    const uint64 Lookups = Grid()->GetGrid().GetNumHashLookups();

    Proxy->Location = FVector(200, 120, 0);
    // Changing the proxy alone does not reach the index. UpdateBounds makes the element read the
    // proxy again and pass the new box to its layers.
    Element->UpdateBounds();
    EXPECT_EQ(Grid()->GetGrid().GetNumHashLookups(), Lookups) << "no removal, no insertion, no lookup";
    EXPECT_EQ(Record.X, 0);
    // The box the grid keeps beside the element moved with it.
    EXPECT_THAT(Found(*Grid(), Around(FVector(240, 120, 0), 20)), testing::ElementsAre(Element));
    // The box now starts at X 180, which is 80 from this centre, so a stale copy of the old box
    // would be the only way to find it.
    EXPECT_THAT(Found(*Grid(), Around(FVector(100, 100, 0), 20)), testing::IsEmpty());

    // Into the next cell under the same top-level cell: moved in place, through the record's handle.
    const uint64 LookupsBeforeStep = Grid()->GetGrid().GetNumHashLookups();
    // 260 / 250 rounds down to cell 1 on level 0, while the top-level cell, 4000 wide, is still
    // number 0. That shared top-level cell is why no hash lookup is needed.
    Proxy->Location = FVector(260, 120, 0);
    Element->UpdateBounds();
    EXPECT_EQ(Record.X, 1);
    EXPECT_EQ(Record.Level, 0);
    EXPECT_EQ(Grid()->GetGrid().GetNumHashLookups(), LookupsBeforeStep);
    EXPECT_THAT(Found(*Grid(), Around(FVector(300, 120, 0), 30)), testing::ElementsAre(Element));
    // The width grows from 40 to 400, more than a 250 cell holds, so the element leaves level 0
    // for the 1000 wide cells of level 1. Its box now reaches from 60 to 460, and the query at 560
    // with 110 just catches it.
    Proxy->Extent = FVector(200, 200, 20);
    Element->UpdateBounds();
    EXPECT_EQ(Record.Level, 1);
    EXPECT_EQ(Grid()->GetGrid().GetLevelItemCount(0), 0);
    EXPECT_THAT(Found(*Grid(), Around(FVector(560, 120, 0), 110)), testing::ElementsAre(Element));
}

TEST_F(SpatialLayers, EachKindNamesItselfAndOnlyTheCellSizeShapesTheGrid)
{
    EXPECT_EQ(Grid()->GetDebugName(), "HHashGrid2D - [250x3x4]");
    EXPECT_EQ(Dummy()->GetDebugName(), "Dummy - [Not Optimized]");
    EXPECT_EQ(Spatial()->FindLayer(FName(OctreeLayer))->GetDebugName(), "None");
    // Changed on a running layer, these two show up in the name but not in the grid. Level 2 keeps
    // cells of 250 x 4 x 4 = 4000, where a ratio of 2 would give 1000.
    Grid()->NumLevels = 5;
    Grid()->LevelRatio = 2;
    EXPECT_EQ(Grid()->GetDebugName(), "HHashGrid2D - [250x5x2]");
    EXPECT_FLOAT_EQ(Grid()->GetGrid().GetCellSize(2), 4000.0f);
}

// The same elements and requests on the grid and on the plain list find the same elements.
TEST_F(SpatialLayers, TheGridAndTheListFindTheSameElementsForEveryRuleOfTheRequest)
{
    // One actor of each sibling class, so the class filter has one to accept and one to reject.
    auto* Actor = World()->SpawnActor<ASpatialTestActor>();
    auto* OtherActor = World()->SpawnActor<ASpatialTestOtherActor>();
    struct FPlaced
    {
        const char* Name;
        FVector Location;
        FVector Extent;
        std::vector<const char*> Tags;
        // False leaves the element without a tag container, which is not the same as an empty one:
        // it fails even the criterion that asks for all of no tags, as "at 25.01" shows.
        bool bHasTags;
        AActor* Actor;
    };
    // Centre of every request: the origin.
    const std::vector<FPlaced> Placed = {
        {"touching", FVector(110, 0, 0), FVector(10, 10, 10), {"Test.A.B.C"}, true, Actor},
        {"containing", FVector(0, 0, 0), FVector(30, 30, 30), {"Test.A.B"}, true, OtherActor},
        {"above", FVector(0, 0, 160), FVector(50, 50, 50), {}, true, nullptr},
        {"at 25", FVector(35, 0, 0), FVector(10, 10, 10), {"Test.Other"}, true, nullptr},
        {"at 25.01", FVector(45.01, 0, 0), FVector(20, 20, 20), {}, false, nullptr},
        {"far", FVector(5000, 5000, 0), FVector(10, 10, 10), {}, false, Actor},
    };
    // Maps elements back to readable names. An element that was never placed would get an empty
    // name from the lookup below and so fail the comparison.
    std::map<const FOstraSpatialElement*, std::string> Names;
    for (const FPlaced& Element : Placed)
    {
        USpatialTestProxy* Proxy = MakeProxy(Element.Location, Element.Extent, Element.Actor);
        Proxy->bHasTags = Element.bHasTags;
        for (const char* Tag : Element.Tags)
        {
            Proxy->Tags.AddTag(SpatialTestTag(Tag));
        }
        // One element joins both layers, so both report the same pointer and share the expected
        // names.
        Names[Spatial()->AddProxyElement(Proxy, SpatialTestTags({GridLayer, DummyLayer}))] = Element.Name;
    }
    struct FCase
    {
        const char* Name;
        float Distance;
        std::vector<FInstancedStruct> Criteria;
        std::vector<std::string> Expected;
    };
    FOstraSpatialQueryCriterion_Tags_HasTag HasAB;
    HasAB.Tag = SpatialTestTag("Test.A.B");
    // Differs from HasAB in the treatment of parents only: an element tagged Test.A.B.C has
    // Test.A.B as a parent, which passes HasAB and fails the exact form.
    FOstraSpatialQueryCriterion_Tags_HasTagExact HasABExact;
    HasABExact.Tag = HasAB.Tag;
    FOstraSpatialQueryCriterion_Tags_HasAnyTag AnyEmpty;
    FOstraSpatialQueryCriterion_Tags_HasAnyTagExact AnyExactEmpty;
    FOstraSpatialQueryCriterion_Tags_HasAllTags AllEmpty;
    FOstraSpatialQueryCriterion_Tags_HasAllTagsExact AllExactEmpty;
    FOstraSpatialQueryCriterion_Tags_HasAnyTag AnyA;
    // No element carries Test.Missing, so a match shows that one tag of the container is enough.
    // Test.A itself matches only as a parent.
    AnyA.Tags = SpatialTestTags({"Test.A", "Test.Missing"});
    FOstraSpatialQueryCriterion_Tags_HasAllTagsExact AllABExact;
    AllABExact.Tags = SpatialTestTags({"Test.A.B"});
    // Keeps its default distance. The boxes starting at 25 and 25.01 sit on either side of it, and
    // the comparison is strict, so the first is rejected.
    FOstraSpatialQueryCriterion_Geo_FurtherThan Further;
    FOstraSpatialQueryCriterion_Logic_ActorClassFilter OfActorClass;
    OfActorClass.ActorClass = ASpatialTestActor::StaticClass();
    FOstraSpatialQueryCriterion_Logic_ActorClassFilter OfAnyActor;
    OfAnyActor.ActorClass = AActor::StaticClass();
    // The names within 100 of the origin by the nearest point of their box. "touching" starts at
    // exactly 100 and counts; "above" starts 110 up, so it is left out by its height alone
    // although its XY covers the centre.
    const std::vector<std::string> InReach = {"touching", "containing", "at 25", "at 25.01"};
    const std::vector<FCase> Cases = {
        {"a box touching the sphere counts", 100.0f, {}, InReach},
        {"a box containing the centre is at distance 0", 0.0f, {}, {"containing"}},
        {"XY inside, Z beyond", 100.0f, {}, InReach},
        {"parent tags match", 100.0f, {Criterion(HasAB)}, {"touching", "containing"}},
        {"exact tags do not", 100.0f, {Criterion(HasABExact)}, {"containing"}},
        {"an empty any-container never passes", 100.0f, {Criterion(AnyEmpty)}, {}},
        {"an empty any-exact container never passes", 100.0f, {Criterion(AnyExactEmpty)}, {}},
        {"an empty all-container passes elements with tags", 100.0f, {Criterion(AllEmpty)}, {"touching", "containing", "at 25"}},
        {"an empty all-exact container passes elements with tags", 100.0f, {Criterion(AllExactEmpty)}, {"touching", "containing", "at 25"}},
        {"any of the tags", 100.0f, {Criterion(AnyA)}, {"touching", "containing"}},
        {"all of the tags exactly", 100.0f, {Criterion(AllABExact)}, {"containing"}},
        {"further than 25 rejects exactly 25", 100.0f, {Criterion(Further)}, {"touching", "at 25.01"}},
        {"arcs are not tested", 100.0f, {Criterion(FOstraSpatialQueryCriterion_Geo_InsideArcAngle())}, {}},
        {"exact shapes are not tested", 100.0f, {Criterion(FOstraSpatialQueryCriterion_Geo_ExactShapeTest())}, {}},
        {"the actor class needs an actor", 100.0f, {Criterion(OfActorClass)}, {"touching"}},
        {"any actor", 100.0f, {Criterion(OfAnyActor)}, {"touching", "containing"}},
        {"an empty entry and an unrelated structure pass", 100.0f, {FInstancedStruct(), FInstancedStruct::Make(FOstraSpatialQueryRequest())}, InReach},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FOstraSpatialQueryRequest Request = Around(FVector::ZeroVector(), Case.Distance);
        Request.Criteria = Case.Criteria;
        // The list type is spelled out because Grid() and Dummy() return pointers of different
        // types.
        for (const UOstraSpatialLayer* Layer : std::initializer_list<const UOstraSpatialLayer*>{Grid(), Dummy()})
        {
            SCOPED_TRACE(Layer->GetDebugName());
            std::vector<std::string> Got;
            for (const FOstraSpatialElement* Element : Found(*Layer, Request))
            {
                Got.push_back(Names[Element]);
            }
            // Compared without order: the grid returns elements by cell, the list as they were
            // added, and a query promises neither.
            EXPECT_THAT(Got, testing::UnorderedElementsAreArray(Case.Expected));
        }
    }
}

TEST_F(SpatialLayers, EveryQueryCountsOnceAndTheIterationsStopSkipAndEmptyAsTheyShould)
{
    auto* Actor = World()->SpawnActor<ASpatialTestActor>();
    for (int32 Index = 0; Index < 4; ++Index)
    {
        // Elements 1 and 3 get the actor, 0 and 2 none. Both share one actor, so the two calls
        // expected of ForEachActor also show that it goes by element and does not merge repeats.
        AddProxy({GridLayer, DummyLayer, OctreeLayer}, FVector(Index * 10.0, 0, 0), FVector(1.0), Index % 2 ? Actor : nullptr);
    }
    const FOstraSpatialQueryRequest Request = Around(FVector::ZeroVector(), 100);
    const FOstraSpatialQueryRequest Empty = Around(FVector(90000, 0, 0), 1);
    for (const UOstraSpatialLayer* Layer : std::initializer_list<const UOstraSpatialLayer*>{Grid(), Dummy(), Spatial()->FindLayer(FName(OctreeLayer))})
    {
        SCOPED_TRACE(Layer->GetDebugName());
        const bool bKeeps = Layer != Spatial()->FindLayer(FName(OctreeLayer));
        EXPECT_EQ(Layer->NumProxyElements, bKeeps ? 4 : 0) << "the octree gives no record, so nothing joins it";
        // Set to zero so that the check at the end counts this pass alone; the world is not ticked
        // in between, so nothing else resets it.
        Layer->NumQueriesThisSecond = 0;
        int32 Calls = 0;
        // The first call returns 1 < 2, true, and the second 2 < 2, false, so two of the four
        // elements are visited.
        Layer->ForEachElement(Request, [&Calls](FOstraSpatialElement*) { return ++Calls < 2; });
        EXPECT_EQ(Calls, bKeeps ? 2 : 0) << "stops at the first false";
        std::vector<AActor*> Actors;
        Layer->ForEachActor(Request, [&Actors](AActor* Found) {
            Actors.push_back(Found);
            return true;
        });
        EXPECT_EQ(Actors.size(), bKeeps ? 2u : 0u) << "proxies without an actor are skipped";
        // Filled with two null entries beforehand, so a query that only appended would leave them
        // behind.
        std::vector<FOstraSpatialElement*> Out = {nullptr, nullptr};
        Layer->QueryElements(Empty, Out);
        EXPECT_THAT(Out, testing::IsEmpty()) << "emptied first";
        auto* Container = NewObject<UOstraSpatialQueryResultsContainer>(World());
        Layer->QueryToResults(Empty, *Container);
        // One each for ForEachElement, ForEachActor, QueryElements and QueryToResults. Stopping
        // early, finding nothing or having no elements does not change the count.
        EXPECT_EQ(Layer->NumQueriesThisSecond, 4);
    }
}

TEST_F(SpatialLayers, AWarmGridQueryAllocatesNothingAndAQueryFromACallbackHasItsOwnResults)
{
    for (int32 Index = 0; Index < 50; ++Index)
    {
        // A pattern of 10 by 5 elements, 300 apart with an extent of 42, so the boxes do not
        // overlap and a query of radius 1 at one element's centre finds just that element.
        AddProxy({GridLayer}, FVector((Index % 10) * 300.0, (Index / 10) * 300.0, 0), FVector(42.0));
    }
    const FOstraSpatialQueryRequest Request = Around(FVector(1200, 600, 0), 2000);
    const UOstraSpatialLayer* Layer = Grid();
    int32 Counted = 0;
    std::vector<int32> InnerCounts;
    const auto Query = [&] {
        Counted = 0;
        InnerCounts.clear();
        Layer->ForEachElement(Request, [&](FOstraSpatialElement* Element) {
            ++Counted;
            // Three inner queries start while the outer one is still going through its results. If
            // they shared one result buffer, the outer count would change.
            if (InnerCounts.size() < 3)
            {
                int32 Inner = 0;
                Layer->ForEachElement(Around(Element->GetLocation(), 1), [&Inner](FOstraSpatialElement*) { return ++Inner > 0; });
                InnerCounts.push_back(Inner);
            }
            return true;
        });
    };
    // The warm-up: buffers for both the outer and the nested query grow to their working size
    // here, so that the measured run can reuse them.
    Query();
    const int32 Expected = Counted;
    ASSERT_GT(Expected, 10);
    // Makes sure the test's own list cannot allocate inside the measured run; clearing it keeps
    // the capacity.
    InnerCounts.reserve(3);
    // Counting starts here, so nothing that may allocate should be put between this line and the
    // check.
    const QSAllocationCounter::FScope Scope;
    Query();
    EXPECT_EQ(Scope.ThisThread(), 0u);
    EXPECT_EQ(Counted, Expected) << "the inner queries left the outer one's results alone";
    EXPECT_THAT(InnerCounts, testing::ElementsAre(1, 1, 1));
}

using SpatialLayersDeathTest = SpatialLayers;

// GoogleTest runs suites whose name ends in DeathTest before the others, which is why the fixture
// has this second name. The statement runs in a child process, so the elements of this world
// survive it.
TEST_F(SpatialLayersDeathTest, RemovingAnElementOfTheLayerFromItsQueryCallbackIsFatal)
{
    FOstraSpatialElement* First = AddProxy({GridLayer}, FVector(0, 0, 0));
    AddProxy({GridLayer}, FVector(10, 0, 0));
    EXPECT_DEATH(Grid()->ForEachElement(Around(FVector::ZeroVector(), 100),
                                        [&](FOstraSpatialElement*) {
                                            Spatial()->RemoveElement(First);
                                            return true;
                                        }),
                 "layer Test.Spatial.Grid was removed while a query of it ran");
}

TEST_F(SpatialLayers, ACallbackMayAddElementsAndADummyListsATwiceAddedElementTwice)
{
    // The grid pass calls back once and adds an element to both layers without visiting it. The
    // list then holds two, calls back twice and adds two more unseen, which makes three calls in
    // all.
    AddProxy({GridLayer, DummyLayer}, FVector(0, 0, 0));
    int32 Calls = 0;
    for (const UOstraSpatialLayer* Layer : std::initializer_list<const UOstraSpatialLayer*>{Grid(), Dummy()})
    {
        Layer->ForEachElement(Around(FVector::ZeroVector(), 100), [&](FOstraSpatialElement*) {
            ++Calls;
            AddProxy({GridLayer, DummyLayer}, FVector(5, 0, 0));
            return true;
        });
    }
    EXPECT_EQ(Calls, 2 + 1) << "the dummy sees the element the grid's callback added, not its own";
    // Placed 500 away so that the elements left from the first half stay out of the small queries
    // below.
    FOstraSpatialElement* Twice = AddProxy({DummyLayer, DummyLayer}, FVector(500, 0, 0));
    EXPECT_EQ(Twice->GetNumMemberships(), 2);
    EXPECT_EQ(Found(*Dummy(), Around(FVector(500, 0, 0), 1)).size(), 2u);
    // One removal takes out both memberships; a leftover entry in the list would point to a freed
    // element.
    Spatial()->RemoveElement(Twice);
    EXPECT_THAT(Found(*Dummy(), Around(FVector(500, 0, 0), 1)), testing::IsEmpty());
    // Removed twice: the second time reads nothing of the freed record.
    Spatial()->RemoveElement(Twice);
}
