// Guard areas (the box or the custom spline's polygon, the combat buffer), dynamic action points, the conditions a
// point waits for, and the slot's montage load that ending play cancels.
#include "ActionPointConditions.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "Actors/GuardArea.h"
#include "Animation/AnimMontage.h"
#include "CommunityTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"
#include "PopulationDoubles.h"
#include "StubCommunityAssignment.h"
#include "Tags/GameplayTagsManager.h"

namespace
{
// Holds while the test says so.
struct FTestOpenCondition : FActionPointCondition_Base
{
    // Goes with QS_IMPLEMENT_STRUCT after the namespace; the pair gives the structure the
    // reflection data that FInstancedStruct needs to hold it as a condition.
    QS_DERIVED_STRUCT(FTestOpenCondition, FActionPointCondition_Base)
    static inline bool bOpen = true;
    // The point passed to the latest Test call. It is static, like bOpen, because the point holds
    // its own instance made from a temporary, which the test has no handle on. Both values outlive
    // a test, so a test sets bOpen itself before it relies on it.
    static inline const AActionPoint* Asked = nullptr;
    bool Test(const FActionPointCondition_Context& Context) const override
    {
        // Noted before answering, so a refusal also leaves a point to compare with.
        Asked = Context.ActionPoint;
        return bOpen;
    }
};

// Adds nothing of its own: World() and Communities come from FCommunityWorldTest, and the class
// gives these tests their own suite name.
class FCommunityPlacesTest : public FCommunityWorldTest
{
};
} // namespace

QS_IMPLEMENT_STRUCT(FTestOpenCondition, "PopulationTests")

TEST_F(FCommunityPlacesTest, AGuardAreaTestsItsBoxOrItsSplinesPolygonAndItsCombatBuffer)
{
    auto* Area = World()->SpawnActor<AGuardArea>(AGuardArea::StaticClass(), FTransform(FVector(1000.0, 0.0, 0.0)));
    ASSERT_NE(Area, nullptr);
    // Half extents of a fresh area. With the actor at x 1000 the box covers x 975 to 1025 and y
    // -25 to 25, which the next checks rely on.
    EXPECT_EQ(Area->SoftGuardAreaCollisionComponent->GetUnscaledBoxExtent(), FVector(25.0, 25.0, 5.0));
    EXPECT_TRUE(Area->IsInside(FVector(1010.0, -20.0, 500.0))) << "height is ignored";
    EXPECT_FALSE(Area->IsInside(FVector(1030.0, 0.0, 0.0)));
    // x 1100 is cut back to the face at 1025, while y 10 already lies between -25 and 25 and
    // stays.
    EXPECT_EQ(Area->GetClosestEdgePoint(FVector(1100.0, 10.0, 0.0)), FVector(1025.0, 10.0, 0.0)) << "outside: clamped";
    // From (1020, 5) the faces are 5 and 45 away along x, 20 and 30 along y, so the point moves 5
    // along x and keeps its y.
    EXPECT_EQ(Area->GetClosestEdgePoint(FVector(1020.0, 5.0, 0.0)), FVector(1025.0, 5.0, 0.0)) << "inside: the nearer face";
    // -1 answers "no override" while the flag is off. Once it is on, the answer is the area's own
    // default of 10, as the test sets no time.
    EXPECT_EQ(Area->GetReactionTimeOverride(), -1.0f);
    Area->bOverrideReactionTime = true;
    EXPECT_EQ(Area->GetReactionTimeOverride(), 10.0f);

    // A custom shape: the spline's points form the polygon; two points contain nothing.
    auto* Spline = Cast<USplineComponent>(Area->AddComponentByClass(USplineComponent::StaticClass(), false, FTransform()));
    // From here on both queries use the spline instead of the box. Its points are local to the
    // component, so the actor's x of 1000 is added to them.
    Area->CustomShapeSpline = Spline;
    Spline->Points = {FVector(0.0, 0.0, 0.0), FVector(200.0, 0.0, 0.0)};
    // The point lies right on the segment from x 1000 to 1200, yet a line encloses no area.
    EXPECT_FALSE(Area->IsInside(FVector(1100.0, 0.0, 0.0)));
    // The edge query still works with two points: it projects onto the segment, giving y 0, and
    // keeps the height 7 of the question.
    EXPECT_EQ(Area->GetClosestEdgePoint(FVector(1100.0, 50.0, 7.0)), FVector(1100.0, 0.0, 7.0));
    // Now a triangle with corners (1000, 0), (1200, 0) and (1000, 200). Inside it, the x offset
    // plus y stays below 200: 50 + 50 is inside, while 150 + 150 is outside although it is within
    // the triangle's bounding square.
    Spline->Points.push_back(FVector(0.0, 200.0, 0.0));
    EXPECT_TRUE(Area->IsInside(FVector(1050.0, 50.0, 0.0)));
    EXPECT_FALSE(Area->IsInside(FVector(1150.0, 150.0, 0.0)));
    EXPECT_EQ(Spline->GetLocationAtSplinePoint(1, ESplineCoordinateSpace::World), FVector(1200.0, 0.0, 0.0));
    EXPECT_EQ(Spline->GetLocationAtSplinePoint(1, ESplineCoordinateSpace::Local), FVector(200.0, 0.0, 0.0));

    // The buffer outline, in the actor's frame.
    EXPECT_FALSE(Area->IsInsideCombatBuffer(FVector(1000.0, 0.0, 0.0)));
    // Without an edge to move to, the query hands back the point it was given.
    EXPECT_EQ(Area->GetClosestCombatBufferEdgePoint(FVector(1234.0, 5.0, 6.0)), FVector(1234.0, 5.0, 6.0));
    // Offsets from the actor, so in the world the square covers x 900 to 1100 and y -100 to 100.
    // The custom spline set above plays no part in it.
    Area->CombatBufferOutline = {FVector2D(-100.0, -100.0), FVector2D(100.0, -100.0), FVector2D(100.0, 100.0), FVector2D(-100.0, 100.0)};
    EXPECT_TRUE(Area->IsInsideCombatBuffer(FVector(1050.0, 50.0, 0.0)));
    EXPECT_FALSE(Area->IsInsideCombatBuffer(FVector(1150.0, 50.0, 0.0)));
    // The face at x 1100 is 50 away; the height 3 is carried through.
    EXPECT_EQ(Area->GetClosestCombatBufferEdgePoint(FVector(1150.0, 50.0, 3.0)), FVector(1100.0, 50.0, 3.0));
}

TEST_F(FCommunityPlacesTest, ADynamicActionPointRegistersUnderItsTagsAndTagIndexWithOneStandingSlot)
{
    const FGameplayTag Market = UGameplayTagsManager::Get().AddTag("Community.Test.Market", "", EGameplayTagSourceType::DataTable, FName("CommunityPlacesTests"));
    FDynamicActionPointParams Params;
    Params.Location = FVector(10.0, 20.0, 0.0);
    Params.CommunityTags.AddTag(Market);
    // Part of what the point is found by: the lookups below pass the same tag and the same 42.
    Params.TagIndex = 42;
    Params.IndexOnRoute = 3;
    Params.TimeLimit = 5.0f;
    ADynamicActionPoint* Point = ADynamicActionPoint::Create(*World(), Params);
    ASSERT_NE(Point, nullptr);
    ASSERT_EQ(Point->GetSlots().size(), 1u);
    // The parameters name no work category, so "Standing" comes from the creation itself.
    EXPECT_EQ(Point->GetSlots()[0]->GetWorkCategory(), FName("Standing"));
    EXPECT_TRUE(Point->bUseAnyLocationInRadius);
    EXPECT_EQ(Point->IndexOnRoute, 3);
    std::vector<AActionPoint*> Found;
    Communities->ForEachActionPoint(Market, 42, [&](AActionPoint* P) {
        Found.push_back(P);
        return false;
    }, false);
    EXPECT_EQ(Found, std::vector<AActionPoint*>{Point});
    // Destroying must take the point out of the registry at once, as the same lookup runs again
    // with no tick in between. Found is cleared first because the visitor only appends.
    Point->Destroy();
    Found.clear();
    Communities->ForEachActionPoint(Market, 42, [&](AActionPoint* P) {
        Found.push_back(P);
        return false;
    }, false);
    EXPECT_TRUE(Found.empty());
}

TEST_F(FCommunityPlacesTest, APointIsAvailableOnlyWhileItsConditionsHoldAndEndingPlayCancelsItsSlotsMontageLoad)
{
    // Spawning is deferred so that the slot and the condition are in place before FinishSpawning
    // completes the point.
    AActionPoint* Point = World()->SpawnActorDeferred<AActionPoint>(AActionPoint::StaticClass(), FTransform());
    auto* Slot = Cast<UActionSlotComponent>(Point->AddComponentByClass(UActionSlotComponent::StaticClass(), false, FTransform()));
    Slot->WorkCategory = FName("Smithing");
    Slot->AnimMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Tests/AM_Hammer.AM_Hammer"));
    Point->Conditions.push_back(FInstancedStruct::Make(FTestOpenCondition()));
    Point->FinishSpawning(FTransform());

    FTestOpenCondition::bOpen = false;
    // The category and the flags are the same in both calls, so the change from false to true can
    // come only from bOpen.
    EXPECT_FALSE(Point->IsAvailable(FName("Smithing"), true, false));
    EXPECT_EQ(FTestOpenCondition::Asked, Point);
    FTestOpenCondition::bOpen = true;
    EXPECT_TRUE(Point->IsAvailable(FName("Smithing"), true, false));
    // A context of another structure is made the point's.
    FInstancedStruct Context = FInstancedStruct::Make(FCommunityObject_Context());
    EXPECT_TRUE(Point->EvaluateConditions(&Context));
    // GetPtr gives null for a structure of another type, so this proves the context was replaced
    // in place and guards the dereference that follows.
    ASSERT_NE(Context.GetPtr<FActionPointCondition_Context>(), nullptr);
    EXPECT_EQ(Context.GetPtr<FActionPointCondition_Context>()->ActionPoint, Point);

    FCommunityObjectReservation Reservation;
    // Asserted because the rest depends on it: without a reservation no load is under way for
    // Destroy to cancel.
    ASSERT_TRUE(Point->Reserve(3, FName("Smithing"), FName("Man"), Reservation, false));
    EXPECT_TRUE(Slot->IsMontageLoadInProgress()) << "the reservation starts loading the slot's montage";
    // Ends play while the load is still running. It must be dropped, not completed, so the slot
    // ends with neither a load in progress nor a montage.
    Point->Destroy();
    EXPECT_FALSE(Slot->IsMontageLoadInProgress());
    EXPECT_EQ(Slot->GetLoadedAnimMontage(), nullptr);
}

TEST_F(FCommunityPlacesTest, AnAreaTakesTheFirstGuardAreaAmongItsAttachedActorsAndEndsTheVisitThere)
{
    auto* Area = World()->SpawnActor<ATestPopulationArea>(ATestPopulationArea::StaticClass(), FTransform());
    auto* Plain = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform());
    auto* First = World()->SpawnActor<AGuardArea>(AGuardArea::StaticClass(), FTransform());
    auto* Second = World()->SpawnActor<AGuardArea>(AGuardArea::StaticClass(), FTransform());
    int32 Visited = 0;
    // The null comes first to show that an empty attachment is passed over like a plain actor,
    // without ending the visit.
    for (AActor* Attached : std::vector<AActor*>{nullptr, Plain, First, Second})
    {
        ++Visited;
        // True asks for the next actor and false ends the visit.
        if (!PickAttachedGuardArea(*Area, Attached))
        {
            break;
        }
    }
    // Null, Plain and First were visited. Second was not reached, so it could not replace the area
    // already taken.
    EXPECT_EQ(Visited, 3);
    EXPECT_EQ(Area->GuardArea.Get(), First);
}
