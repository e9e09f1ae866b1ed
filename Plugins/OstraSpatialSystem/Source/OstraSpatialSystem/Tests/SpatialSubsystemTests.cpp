/*
 * Tests the subsystem that owns the spatial index: how configuration rows become layers, how
 * elements join and leave them, and the limits on both. It also covers the query counters, the
 * debug labels, standalone elements, and the results container with its split into quadrants. The
 * fixtures differ in the rows they return from LayerRows, which the base fixture's SetUp turns
 * into a running subsystem. Those that check warnings start a log capture before that, since the
 * rows are read during set-up. Two tests at the edges do without a fixture and cover bare records
 * and queries with no subsystem at all.
 */
#include "SpatialTestTypes.h"
#include "Core/Log.h"
#include "Framework/Canvas.h"
#include "Framework/DebugDrawService.h"
#include "Framework/SceneView.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElementDefinition.h"
#include "OstraSpatialLayer_Dummy.h"
#include "OstraSpatialLayer_HierarchicalHashGrid2D.h"
#include "OstraSpatialLayer_Octree.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialQueryResultsContainer.h"
#include "OstraSpatialSystemBlueprintFunctionLibrary.h"
#include "OstraSpatialSystemConfig.h"
#include "OstraSpatialSystemSettings.h"

#include <gmock/gmock.h>

#include <cmath>

namespace
{
constexpr const char* RowA = "Test.Spatial.A";
constexpr const char* RowB = "Test.Spatial.B";

// A configuration of the test's making: two rows of one tag, a row without a layer object, an octree.
class SpatialConfiguration : public FSpatialWorldTest
{
protected:
    // The second RowA row takes the tag over from the first. The tests that query RowA therefore
    // work on the hash grid, and the plain list in the first row stays empty.
    std::vector<std::pair<const char*, UOstraSpatialLayer*>> LayerRows() const override
    {
        return {{RowA, NewObject<UOstraSpatialLayer_Dummy>()},
                {RowB, nullptr},
                {RowA, NewObject<UOstraSpatialLayer_HierarchicalHashGrid2D>()},
                {"Test.Spatial.Octree", NewObject<UOstraSpatialLayer_Octree>()}};
    }
    // The capture has to exist before the base SetUp, which creates the layers and logs the
    // warnings about their rows.
    void SetUp() override
    {
        Capture = std::make_unique<FLogCapture>();
        FSpatialWorldTest::SetUp();
    }
    std::unique_ptr<FLogCapture> Capture;
};

FOstraSpatialQueryRequest SpatialAround(const FVector& Center, float Distance)
{
    FOstraSpatialQueryRequest Request;
    Request.Center = Center;
    Request.Distance = Distance;
    return Request;
}

// Outer decides how long the definition lives: it is not rooted, so it can be collected together
// with its outer.
UOstraSpatialElementDefinition_Complex* SpatialBoxDefinition(UObject* Outer, std::initializer_list<const char*> Layers)
{
    auto* Definition = NewObject<UOstraSpatialElementDefinition_Complex>(Outer);
    Definition->Shape = FInstancedStruct::Make(FOstraSpatialElementShape_Box());
    Definition->Layers = SpatialTestTags(Layers);
    return Definition;
}
} // namespace

TEST_F(SpatialConfiguration, RowsBecomeLayersInOrderTheLaterOfOneTagWinsAndRowsWithoutALayerAreSkipped)
{
    const std::vector<UOstraSpatialLayer*>& Layers = Spatial()->GetLayers();
    // Four rows give three layers, since the RowB row has no layer object. From there on row and
    // layer numbers differ: row 2 is layer 1.
    ASSERT_EQ(Layers.size(), 3u);
    // Written with this-> because the local list of layers hides the fixture's member of the same
    // name.
    const std::vector<FOstraSpatialLayerDef>& Rows = this->Layers->GetConfig()->Layers;
    EXPECT_EQ(Rows[0].Index, 0);
    EXPECT_EQ(Rows[2].Index, 1);
    // A layer points at its row inside the configuration's own vector, so that vector must not
    // grow or be replaced while the subsystem uses it.
    EXPECT_EQ(Layers[1]->LayerDef, &Rows[2]);
    EXPECT_EQ(Spatial()->FindLayer(SpatialTestTag(RowA)), Layers[1]);
    EXPECT_EQ(Spatial()->FindLayer(SpatialTestTag(RowB)), nullptr);
    EXPECT_TRUE(Capture->Contains("the row of layer Test.Spatial.B has no layer object; skipped"));

    // Three tags, one membership: RowA joins, the octree hands out no record and the last tag
    // names no layer. Neither of the two stops the element from being created.
    FOstraSpatialElement* Element = AddProxy({RowA, "Test.Spatial.Octree", "Test.Spatial.Unknown"}, FVector(0, 0, 0));
    ASSERT_EQ(Element->GetNumMemberships(), 1) << "neither the unknown tag nor the octree, which gives no record";
    EXPECT_EQ(Element->GetMembership(0)->LayerIndex, 1);
    EXPECT_EQ(Layers[0]->NumProxyElements, 0) << "the earlier row of the tag gets nothing";
    EXPECT_EQ(Layers[1]->NumProxyElements, 1);
}

TEST_F(SpatialConfiguration, AnElementInNoLayerIsFoundByNoneAndStillDeletedOnRemoval)
{
    FOstraSpatialElement* Alone = AddProxy({"Test.Spatial.Unknown"}, FVector(0, 0, 0));
    EXPECT_EQ(Alone->GetNumMemberships(), 0);
    EXPECT_TRUE(Spatial()->HoldsElement(Alone));
    // An update with no memberships has no layer to tell and must simply return.
    Alone->UpdateBounds();
    std::vector<FOstraSpatialElement*> Found;
    Spatial()->FindLayer(FName(RowA))->QueryElements(SpatialAround(FVector::ZeroVector(), 100), Found);
    EXPECT_THAT(Found, testing::IsEmpty());
    const size_t Before = Spatial()->GetElements().size();
    Spatial()->RemoveElement(Alone);
    EXPECT_EQ(Spatial()->GetElements().size(), Before - 1);
    // The element is already deleted here, so HoldsElement has to answer from the address alone
    // and must not read through it.
    EXPECT_FALSE(Spatial()->HoldsElement(Alone));
}

TEST_F(SpatialConfiguration, ATagListedTwiceJoinsItsLayerTwice)
{
    FOstraSpatialElement* Twice = AddProxy({RowA, RowA}, FVector(0, 0, 0));
    // The list of tags is followed as written, without merging repeats, so a query reports the
    // element once for each membership.
    ASSERT_EQ(Twice->GetNumMemberships(), 2);
    std::vector<FOstraSpatialElement*> Found;
    Spatial()->FindLayer(FName(RowA))->QueryElements(SpatialAround(FVector::ZeroVector(), 10), Found);
    EXPECT_THAT(Found, testing::ElementsAre(Twice, Twice));
    Spatial()->RemoveElement(Twice);
    // Both memberships were counted, so the removal must take off two, not one.
    EXPECT_EQ(Spatial()->FindLayer(FName(RowA))->NumProxyElements, 0);
}

TEST_F(SpatialConfiguration, MembershipsBeyondWhatAnElementCanCountAreRefusedWithAWarning)
{
    // A layer named more often than an element's 8-bit count holds: the rest are refused, not wrapped around.
    FGameplayTagContainer Tags;
    for (int32 Index = 0; Index < 300; ++Index)
    {
        // AddTagFast keeps repeated tags, and the 300 equal entries depend on that.
        Tags.AddTagFast(SpatialTestTag(RowA));
    }
    FOstraSpatialElement* Many = Spatial()->AddProxyElement(MakeProxy(FVector(0, 0, 0)), Tags);
    // Wrapped around in 8 bits, 300 would have become 44. The first 255 memberships stay in force
    // and the other 45 are refused.
    EXPECT_EQ(Many->GetNumMemberships(), 255);
    EXPECT_TRUE(Capture->Contains("joins no more than 255 layers"));
}

class SpatialManyRows : public FSpatialWorldTest
{
protected:
    // There are 257 rows, one more than 8 bits can number. The last, at index 256, has a tag of
    // its own, so its absence can be told from the others.
    std::vector<std::pair<const char*, UOstraSpatialLayer*>> LayerRows() const override
    {
        std::vector<std::pair<const char*, UOstraSpatialLayer*>> Rows;
        for (int32 Index = 0; Index < 257; ++Index)
        {
            Rows.emplace_back(Index == 256 ? "Test.Spatial.Last" : "Test.Spatial.Many", NewObject<UOstraSpatialLayer_Dummy>());
        }
        return Rows;
    }
    void SetUp() override
    {
        Capture = std::make_unique<FLogCapture>();
        FSpatialWorldTest::SetUp();
    }
    std::unique_ptr<FLogCapture> Capture;
};

TEST_F(SpatialManyRows, RowsBeyondWhatAMembershipCanNameAreRefusedWithAWarning)
{
    // Layer numbers 0 to 255 are in use. The row beyond them is left out whole, so its tag finds
    // nothing instead of landing in layer 0.
    EXPECT_EQ(Spatial()->GetLayers().size(), 256u);
    EXPECT_EQ(Spatial()->FindLayer(FName("Test.Spatial.Last")), nullptr);
    EXPECT_TRUE(Capture->Contains("layer Test.Spatial.Last is beyond the 256 layers a membership can name"));
    FOstraSpatialElement* Element = AddProxy({"Test.Spatial.Many"}, FVector::ZeroVector());
    // All 256 accepted rows share the tag and the latest wins, which gives the highest number a
    // membership can hold.
    EXPECT_EQ(Element->GetMembership(0)->LayerIndex, 255);
}

TEST_F(SpatialConfiguration, TheCountersMoveAtEachNewWholeSecondOfWorldTimeButNotWhilePaused)
{
    UOstraSpatialLayer* Layer = Spatial()->FindLayer(FName(RowA));
    // The request finds nothing here, and still counts as a query.
    const auto Query = [Layer] { Layer->ForEachElement(SpatialAround(FVector::ZeroVector(), 1), [](FOstraSpatialElement*) { return true; }); };
    World()->Tick(ELevelTick::LEVELTICK_All, 0.6f);
    Query();
    Query();
    World()->SetPaused(true);
    World()->Tick(ELevelTick::LEVELTICK_All, 0.6f);
    // The subsystem is also ticked directly: even then the counters must hold, because they follow
    // world time, which stands still during a pause, and not the time passed in.
    Spatial()->Tick(0.6f);
    EXPECT_EQ(Layer->NumQueriesThisSecond, 2);
    EXPECT_EQ(Layer->NumQueriesLastSecond, 0);
    World()->SetPaused(false);
    // World time goes from 0.6 to 1.2 and enters a new whole second. The two queries move to the
    // last second's counter and the current one starts again from 0.
    World()->Tick(ELevelTick::LEVELTICK_All, 0.6f);
    EXPECT_EQ(Layer->NumQueriesThisSecond, 0);
    EXPECT_EQ(Layer->NumQueriesLastSecond, 2);
    Query();
    // At 1.3 the clock is still in second 1, so the one query stays where it was counted.
    World()->Tick(ELevelTick::LEVELTICK_All, 0.1f);
    EXPECT_EQ(Layer->NumQueriesThisSecond, 1) << "still the same second";
}

TEST_F(SpatialConfiguration, TheDebugDrawLabelsEachElementOfFlaggedLayersOnceWhereTheViewSeesIt)
{
    // The subsystem registers its drawing by itself while it starts, once.
    EXPECT_EQ(UDebugDrawService::GetNumRegistered(FName("TextRender")), 1);
    FSceneView View;
    // The view stands at the origin and looks along +X, so an element's X is its distance ahead.
    // The frustum must be built from the same values, as it decides what counts as seen.
    View.ViewLocation = FVector(0, 0, 0);
    View.ViewRotation = FRotator(0, 0, 0);
    View.ViewFrustum = BuildViewFrustum(View.ViewLocation, View.ViewRotation, View.FOV, View.AspectRatio);
    auto* Canvas = NewObject<UCanvas>(World());
    Canvas->SceneView = &View;
    // Clears the canvas first, so the texts returned belong to this one draw.
    const auto Draw = [&] {
        Canvas->TextItems.clear();
        UDebugDrawService::Draw(FName("TextRender"), Canvas, nullptr);
        std::vector<FString> Texts;
        for (const FCanvasTextItem& Item : Canvas->TextItems)
        {
            Texts.push_back(Item.Text);
        }
        return Texts;
    };
    auto* Seen = World()->SpawnActor<AActor>();
    auto* Behind = World()->SpawnActor<AActor>();
    auto* Beyond = World()->SpawnActor<AActor>();
    auto* Unlabelled = World()->SpawnActor<AActor>();
    auto* Aside = World()->SpawnActor<AActor>();
    auto* Other = World()->SpawnActor<AActor>();
    // Listed twice in the layer, and still expected to get a single label.
    AddProxy({RowA, RowA}, FVector(1000, 0, 0), FVector(10), Seen);
    AddProxy({RowA}, FVector(-1000, 0, 0), FVector(10), Behind);
    // Straight ahead like the one at 5000 below: neither gets a label, so being in the line of
    // sight is not enough and distance counts as well.
    AddProxy({RowA}, FVector(20001, 0, 0), FVector(10), Beyond);
    AddProxy({RowA}, FVector(5000, 0, 0), FVector(10), Unlabelled);
    // About 87 degrees off the view direction and therefore outside the frustum, though it is near
    // and in front.
    AddProxy({RowA}, FVector(100, 2000, 0), FVector(10), Aside);
    // As near as the labelled one, but in no layer, so there is no flag that could make it
    // visible.
    AddProxy({"Test.Spatial.Unknown"}, FVector(1000, 0, 0), FVector(10), Other);
    EXPECT_THAT(Draw(), testing::IsEmpty()) << "no layer is flagged";

    // Sets the flag on the hash grid, the layer that RowA's elements really joined.
    Spatial()->FindLayer(FName(RowA))->bDebugDraw = true;
    EXPECT_THAT(Draw(), testing::ElementsAre(Seen->GetName()));
    const FCanvasTextItem& Label = Canvas->TextItems[0];
    EXPECT_EQ(Label.Color, (FColor{122, 255, 255, 255}));
    EXPECT_EQ(Label.Scale, FVector2D(1.1, 1.1));
    EXPECT_TRUE(Label.bCentreX);
    EXPECT_TRUE(Label.bShadow);
    EXPECT_EQ(Label.ShadowOffset, FVector2D(1.0, 1.0));
    EXPECT_EQ(Label.ShadowColor, (FColor{0, 0, 0, 255}));
    EXPECT_EQ(Label.Font, FName("SmallFont"));
    EXPECT_NEAR(Label.Position.X, 640.0, 1e-6) << "straight ahead: the middle of the canvas";

    // Shutting the subsystem down must take its drawing out of the service again; otherwise later
    // draws would call into a subsystem that is gone.
    Spatial()->Deinitialize();
    EXPECT_EQ(UDebugDrawService::GetNumRegistered(FName("TextRender")), 0);
}

TEST_F(SpatialConfiguration, StandaloneElementsNeedAShapeAndKeepADefinitionNothingElseKeeps)
{
    auto* Owner = World()->SpawnActor<AActor>();
    UOstraSpatialElementDefinition_Complex* Definition = SpatialBoxDefinition(Owner, {RowA});
    EXPECT_EQ(Spatial()->AddStandaloneElement(nullptr, FVector::ZeroVector()), nullptr);
    // A filled structure of a type that is not a shape is refused like a missing one, with a
    // warning that names the definition.
    Definition->Shape = FInstancedStruct::Make(FOstraSpatialQueryRequest());
    EXPECT_EQ(Spatial()->AddStandaloneElement(Definition, FVector::ZeroVector()), nullptr);
    EXPECT_TRUE(Capture->Contains("has no shape; no element"));
    EXPECT_TRUE(Capture->Contains(Definition->GetName()));

    Definition->Shape = FInstancedStruct::Make(FOstraSpatialElementShape_Sphere());
    Definition->Tags = SpatialTestTags({"Test.Kept"});
    // Any structure can travel as user data; a request is used here because its Distance makes the
    // value easy to check.
    FOstraSpatialQueryRequest Data;
    Data.Distance = 7.0f;
    FOstraSpatialElement* Element = Spatial()->AddStandaloneElement(Definition, FVector(300, 0, 0), FInstancedStruct::Make(Data));
    ASSERT_NE(Element, nullptr);
    // Passing user data selects the kind of record that has room for it.
    EXPECT_EQ(Element->GetScriptStruct(), FOstraSpatialElement_Standalone_WithUserData::StaticStruct());
    EXPECT_EQ(Element->GetUserData().Get<FOstraSpatialQueryRequest>().Distance, 7.0f);
    EXPECT_EQ(Element->GetExtent(), FVector(50.0));
    ASSERT_EQ(Element->GetNumMemberships(), 1);
    UOstraSpatialElementDefinition* Kept = Element->GetDefinition();
    EXPECT_NE(Kept, Definition) << "the owner's definition goes with its owner: the index keeps a copy";
    EXPECT_EQ(Kept->GetClass(), Definition->GetClass());

    // The owner goes first and then the collection runs, so the original definition can no longer
    // be what the result below refers to.
    Owner->Destroy();
    CollectGarbage();
    // The sphere's box starts at 250, 10 from the centre at 240 and within the 20. The null world
    // context does no harm because the library uses the subsystem's instance.
    auto* Results = UOstraSpatialSystemBlueprintFunctionLibrary::GetElementsFromLayersInDistance(nullptr, SpatialTestTags({RowA}), FVector(240, 0, 0), 20);
    ASSERT_EQ(Results->GetNumResults(), 1);
    const FOstraSpatialElement_QueryResult& Result = Results->GetResultsAsElements()[0];
    ASSERT_TRUE(IsValid(Result.GetDefinition()));
    EXPECT_TRUE(Result.GetDefinition()->Tags.HasTagExact(SpatialTestTag("Test.Kept")));
    EXPECT_EQ(Result.GetLocation(), FVector(300, 0, 0));
    EXPECT_EQ(Result.GetActor(), nullptr);
    EXPECT_EQ(Result.GetDebugName(), "OstraSpatialElementDefinition_Complex");

    // A rooted definition (an asset's class default) is used as it is.
    const UOstraSpatialElementDefinition_Complex* Shared = GetDefault<UOstraSpatialElementDefinition_Complex>();
    // Writes to the class default object, which the whole process shares, so the shape has to be
    // reset at the end or later tests would see it.
    auto* Mutable = const_cast<UOstraSpatialElementDefinition_Complex*>(Shared);
    Mutable->Shape = FInstancedStruct::Make(FOstraSpatialElementShape_Point());
    FOstraSpatialElement* Plain = Spatial()->AddStandaloneElement(Mutable, FVector(0, 0, 0));
    // The same pointer, not a copy: a rooted definition cannot be collected while the index refers
    // to it.
    EXPECT_EQ(Plain->GetDefinition(), Shared);
    EXPECT_EQ(Plain->GetNumMemberships(), 0) << "the default names no layers";
    Mutable->Shape.Reset();
}

TEST(SpatialElements, RecordsWithoutDefinitionOrActorAnswerTheirFallbacks)
{
    FOstraSpatialElement_Standalone Standalone;
    Standalone.Bounds = FBox(FVector(-2, -4, -6), FVector(2, 4, 6));
    // Half of the box's size on each axis: from -2 to 2 along X gives 2.
    EXPECT_EQ(Standalone.GetExtent(), FVector(2, 4, 6));
    EXPECT_EQ(Standalone.GetTags(), nullptr);
    EXPECT_EQ(Standalone.GetDebugName(), "FOstraSpatialElement_Standalone");
    EXPECT_FALSE(Standalone.GetUserData().IsValid());
    FOstraSpatialElement Base;
    EXPECT_EQ(Base.GetExtent(), FVector(1.0));
    EXPECT_EQ(Base.GetDebugName(), "FOstraSpatialElement");
    // The expected value is the single-precision 0.01 widened to double. Writing 0.01 directly
    // would give a slightly different number and the comparison would fail.
    EXPECT_EQ(FOstraSpatialElementShape_Point().GetExtent(), FVector(double(0.01f)));
    EXPECT_EQ(FOstraSpatialElementShape_Box().GetExtent(), FVector(50.0));

    // A request copied through its instanced structure keeps its criteria's kinds, values and behaviour.
    FOstraSpatialQueryRequest Request;
    FOstraSpatialQueryCriterion_Geo_FurtherThan Further;
    // Different from the default on purpose, so that a copy which lost its values can be noticed.
    Further.Distance = 3.0f;
    Request.Criteria.push_back(FInstancedStruct::Make(Further));
    const FInstancedStruct Held = FInstancedStruct::Make(Request);
    FInstancedStruct Copy = Held;
    // Asks for the base type although a derived one is stored; the pointer is not null only
    // because the derivation is recognised.
    const FOstraSpatialQueryCriterion* Criterion = Copy.Get<FOstraSpatialQueryRequest>().Criteria[0].GetPtr<FOstraSpatialQueryCriterion>();
    ASSERT_NE(Criterion, nullptr) << "a derived kind is a criterion";
    Standalone.Location = FVector(10, 0, 0);
    // At 10 the record is further than the copied 3. The default limit of 25 would have rejected
    // it, so passing shows that the value came through both copies.
    EXPECT_TRUE(Criterion->Test(Standalone, Request));
    EXPECT_EQ(Copy.Get<FOstraSpatialQueryRequest>().Criteria[0].Get<FOstraSpatialQueryCriterion_Geo_FurtherThan>().Distance, 3.0f);
}

// Overrides no rows, so these queries run on the fixture's own default layers.
class SpatialQueries : public FSpatialWorldTest
{
};

TEST_F(SpatialQueries, RunQueryListsEachNamedLayerInOrderAndQuadrantsTurnFromTheInitialAngle)
{
    AddProxy({"OstraSpatialSystem.Layers.FocusDetectors"}, FVector(100, 0, 0));
    AddProxy({"OstraSpatialSystem.Layers.OstraRoads.Test"}, FVector(0, 100, 0));
    FOstraSpatialQueryRequest Request = SpatialAround(FVector::ZeroVector(), 200);
    // Names the layers in the opposite order to the one in which the elements were added. The
    // results must follow this list and pass over the unknown tag in its middle.
    Request.InLayers = SpatialTestTags({"OstraSpatialSystem.Layers.OstraRoads.Test", "Test.Spatial.Unknown", "OstraSpatialSystem.Layers.FocusDetectors"});
    UOstraSpatialQueryResultsContainer* Results = UOstraSpatialSystemBlueprintFunctionLibrary::RunQuery(Request);
    std::vector<FVector> Locations;
    Results->GetResultsAsLocations(Locations);
    EXPECT_THAT(Locations, testing::ElementsAre(FVector(0, 100, 0), FVector(100, 0, 0)));
    EXPECT_EQ(Results->Request.Distance, 200.0f);

    // Results around the centre at the angles given, and one at the centre itself.
    Results->Results.clear();
    for (const double Degrees : {10.0, 100.0, 190.0, 280.0, -120.0})
    {
        FOstraSpatialElement_QueryResult Result;
        // A point 100 from the origin, which is also the request's centre, so its angle around the
        // centre is the one listed.
        Result.Location = FVector(std::cos(FMath::DegreesToRadians(Degrees)), std::sin(FMath::DegreesToRadians(Degrees)), 0.0) * 100.0;
        Results->Results.push_back(Result);
    }
    // Index 5: its default location is the centre itself, where no direction exists.
    Results->Results.push_back(FOstraSpatialElement_QueryResult());
    struct FCase
    {
        float InitialAngle;
        // The numbers are indexes into the results: 0 to 3 lie at 10, 100, 190 and 280 degrees, 4
        // at -120, which is the same as 240, and 5 at the centre. UpperRight covers the 90 degrees
        // from InitialAngle on, and BottomRight, BottomLeft and UpperLeft follow with growing
        // angle. From 270 on, UpperRight therefore holds 280 and BottomRight holds 10. The cases
        // -90 and 450 must match 270 and 90, so the angle may lie outside 0 to 360.
        std::vector<size_t> UpperRight, BottomRight, BottomLeft, UpperLeft;
    };
    const FCase Cases[] = {
        // The result at the centre has angle 0: it falls by a alone (a in single precision lands it just inside
        // UpperRight at 270 and just inside BottomLeft at 90).
        {0.0f, {0, 5}, {1}, {2, 4}, {3}},
        {270.0f, {3, 5}, {0}, {1}, {2, 4}},
        {-90.0f, {3, 5}, {0}, {1}, {2, 4}},
        {90.0f, {1}, {2, 4}, {3, 5}, {0}},
        {450.0f, {1}, {2, 4}, {3, 5}, {0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.InitialAngle);
        std::vector<FOstraSpatialElement_QueryResult> Quadrants[4];
        Results->SplitResultsIntoQuadrants2D(Case.InitialAngle, Quadrants[0], Quadrants[1], Quadrants[2], Quadrants[3]);
        const std::vector<size_t>* Expected[4] = {&Case.UpperRight, &Case.BottomRight, &Case.BottomLeft, &Case.UpperLeft};
        for (int32 Quadrant = 0; Quadrant < 4; ++Quadrant)
        {
            std::vector<FVector> Got;
            std::vector<FVector> Want;
            for (const FOstraSpatialElement_QueryResult& Result : Quadrants[Quadrant])
            {
                Got.push_back(Result.Location);
            }
            for (size_t Index : *Expected[Quadrant])
            {
                Want.push_back(Results->Results[Index].Location);
            }
            // Compared in order, so within a quadrant the results must keep the order they had in
            // the container.
            EXPECT_EQ(Got, Want) << "quadrant " << Quadrant;
        }
    }
}

TEST(SpatialQueriesWithoutIndex, RunQueryWithoutASpatialSubsystemAnswersAnEmptyContainer)
{
    // Clears the static instance, so the test does not depend on what ran before it.
    UOstraSpatialSubsystem::Instance.Reset();
    FOstraSpatialQueryRequest Request;
    Request.InLayers = SpatialTestTags({"OstraSpatialSystem.Layers.FocusDetectors"});
    UOstraSpatialQueryResultsContainer* Results = UOstraSpatialSystemBlueprintFunctionLibrary::RunQuery(Request);
    // The container exists even without an index, so a caller can read its results without
    // checking for null.
    ASSERT_NE(Results, nullptr);
    EXPECT_EQ(Results->GetNumResults(), 0);
    // With neither an element nor a subsystem this must return quietly.
    RemoveSpatialElement(nullptr);
    // No world is torn down here that would take the container along, so the test marks it and
    // collects it itself.
    Results->MarkAsGarbage();
    CollectGarbage();
}
