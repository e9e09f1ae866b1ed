// The camera-focus condition: its count of seconds in view over the 0.1 s checks, and the view test of the screen
// share, with the quest runtime's double recording the wake-ups.
#include "Actors/ActorReference.h"
#include "Framework/BackBuffer.h"
#include "Framework/BoxComponent.h"
#include "Framework/GameViewportClient.h"
#include "Framework/LocalPlayer.h"
#include "Conditions/QuestConditionLogicalType.h"
#include "Framework/Character.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCameraFocusType.h"
#include "QuestConditionTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// The player's eye at the origin, looking along +X with a 90-degree lens.
class ACameraFocusTestEye : public AActor
{
    QS_CLASS(ACameraFocusTestEye, AActor)
public:
    // The view is constant whatever the time step, which lets the tests work out screen positions
    // from the watched actor's location alone.
    void CalcCamera(float, FMinimalViewInfo& OutResult) override
    {
        OutResult.Location = FVector::ZeroVector();
        OutResult.Rotation = FRotator();
        OutResult.FOV = 90.0f;
    }
};

// Each test starts with an actor 500 units straight ahead of the eye, hence in the middle of the
// screen, and with a condition that refers to it but has not begun evaluating. Tests change the
// view by moving the actor, not the camera.
class CameraFocusConditionTest : public FQuestConditionTest
{
protected:
    void SetUp() override
    {
        FQuestConditionTest::SetUp();
        APlayerController* Controller = World()->GetFirstPlayerController();
        // The player has a character, while the view target is a separate actor, so the camera
        // does not depend on the pawn.
        Controller->Possess(World()->SpawnActor<ACharacter>());
        Controller->SetViewTarget(World()->SpawnActor<ACameraFocusTestEye>());
        Loop.Tick();
        FActorSpawnParameters Params;
        Params.Name = FName("Watched");
        Watched = World()->SpawnActor(AActor::StaticClass(), FTransform(FVector(500, 0, 0)), Params);
        Watched->AddComponentByClass(USceneComponent::StaticClass());
        // Set again now that the actor has a scene component to carry a location; the tests move
        // it through the same call.
        Watched->SetActorLocation(FVector(500, 0, 0));
        Condition = NewObject<UQuestConditionCameraFocusType>(Node);
        Reference = NewObject<UStaticActorReference>(World());
        // The reference holds a soft path to the live actor, so a test can make it unresolvable by
        // swapping the path without destroying the actor.
        Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Watched));
        Condition->ActorRef.ReferenceType = Reference;
    }

    // Calls Check directly instead of letting time pass. Each call stands for one 0.1 s step, so
    // Checks(60) is worth 6 s.
    void Checks(int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            Condition->Check();
        }
    }
    AActor* Watched = nullptr;
    UStaticActorReference* Reference = nullptr;
    UQuestConditionCameraFocusType* Condition = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ACameraFocusTestEye, "QuillstoneTests")

TEST_F(CameraFocusConditionTest, TenSecondsNeedAHundredPassingChecksInARowAndAFailureStartsAgain)
{
    Condition->BeginEvaluation(Context, nullptr);
    // 99 checks make 9.9 s, just short of the ten needed.
    Checks(99);
    EXPECT_FALSE(Condition->EvaluateCondition());
    // The eye looks along +X, so a negative X is behind it. One failed check must drop the whole
    // 9.9 s, not just pause the count.
    Watched->SetActorLocation(FVector(-500, 0, 0));
    Checks(1);
    EXPECT_EQ(Condition->GetAccumulatedTime(), 0.0f) << "behind the eye";
    Watched->SetActorLocation(FVector(500, 0, 0));
    // The count adds 0.1 s as a float: the hundredth passing check reaches 10 s, not the ninety-ninth.
    Checks(99);
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_EQ(Wakes().size(), 0u);
    Checks(1);
    EXPECT_TRUE(Condition->EvaluateCondition());
    // Exactly one wake-up, sent at the check that completes the time; the 99 before it sent none.
    EXPECT_EQ(Wakes().size(), 1u);
    // Ending clears the count, so the condition no longer holds although the actor is still in
    // full view.
    Condition->EndEvaluation(Context);
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_EQ(Condition->GetAccumulatedTime(), 0.0f);
}

// Two kinds of missing actor are told apart: a reference whose actor cannot be found freezes the
// count, while having no reference object at all sets it back to zero.
TEST_F(CameraFocusConditionTest, AnActorThatIsNotLoadedKeepsTheCountAndAnInvalidReferenceResetsIt)
{
    Condition->BeginEvaluation(Context, nullptr);
    Checks(60);
    // Streamed out after 6 of 10 s: the walk finds no actor and the count stays.
    const TSoftObjectPtr<AActor> Placed = Reference->Actor;
    Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath("/Game/Maps/Elsewhere.Elsewhere.PersistentLevel.Gone"));
    Checks(20);
    EXPECT_NEAR(Condition->GetAccumulatedTime(), 6.0f, 1e-4f) << "sixty checks of 0.1 s";
    Reference->Actor = Placed;
    // 6 s plus 39 checks gives 9.9 s, and the next one reaches 10. Had the 20 checks without an
    // actor counted, the total would already be past ten here and the next expectation would fail.
    Checks(39);
    EXPECT_FALSE(Condition->EvaluateCondition());
    Checks(1);
    EXPECT_TRUE(Condition->EvaluateCondition()) << "4 more seconds in view";
    Condition->EndEvaluation(Context);

    Condition->BeginEvaluation(Context, nullptr);
    // The second evaluation builds up 3 s first, so that the reset to zero after the reference is
    // cleared can be seen.
    Checks(30);
    Condition->ActorRef.ReferenceType = nullptr;
    Checks(1);
    EXPECT_EQ(Condition->GetAccumulatedTime(), 0.0f) << "no reference object";
    Condition->EndEvaluation(Context);
}

// The nested condition's own success is not enough to wake the quest: the outermost condition has
// to hold, and here it is a NOR that turns false once its only member is met.
TEST_F(CameraFocusConditionTest, ATimedLookInsideALogicalConditionWakesOnlyWhenTheOutermostHolds)
{
    auto* Logical = NewObject<UQuestConditionLogicalType>(Node);
    Logical->Operation = ELogicalOperationType::NOR;
    auto* Nested = NewObject<UQuestConditionCameraFocusType>(Logical);
    Nested->ActorRef.ReferenceType = Reference;
    // Half a second is five checks; the ten made below go well past it, so a wake-up sent at any
    // point after the look is met would be recorded.
    Nested->RequiredTime = 0.5f;
    Logical->Conditions = {Nested};
    EXPECT_TRUE(Nested->IsFinal());
    Nested->BeginEvaluation(Context, nullptr);
    for (int32 I = 0; I < 10; ++I)
    {
        Nested->Check();
    }
    EXPECT_TRUE(Nested->EvaluateCondition());
    EXPECT_EQ(Wakes().size(), 0u) << "NOR of a met look is false";
    Nested->EndEvaluation(Context);
}
// With no required time the condition is not final, and EvaluateCondition runs the view test
// itself: no Check calls are made here, and each change to the actor or the limits shows in the
// next evaluation.
TEST_F(CameraFocusConditionTest, TheScreenShareAcceptsTheMiddleOfTheScreenAndZeroTimeIsAnInstantTest)
{
    Condition->RequiredTime = 0.0f;
    EXPECT_FALSE(Condition->IsFinal());
    Condition->BeginEvaluation(Context, nullptr);
    // At 45 degrees off the axis an actor sits on the screen's edge: 30% of the way there lies 15% of the width from
    // the middle, inside the middle 30 percent and more.
    Watched->SetActorLocation(FVector(500, 500 * 0.3, 0));
    // A width of W percent reaches W / 2 to each side of the middle. The actor lies 15% off, so 31
    // (15.5 each side) passes and 29 (14.5) fails; exactly 30 is left out because it sits on the
    // border.
    struct FCase
    {
        int32 WidthPercent;
        bool bPasses;
    } Cases[] = {{100, true}, {31, true}, {29, false}, {20, false}};
    for (const FCase& Case : Cases)
    {
        Condition->ScreenWidthPercent = Case.WidthPercent;
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bPasses) << Case.WidthPercent;
    }
    // The full width is restored so that only the distance can fail: the actor is about 522 units
    // from the origin, against a limit of 100.
    Condition->ScreenWidthPercent = 100;
    Condition->MaxDistance = 100;
    EXPECT_FALSE(Condition->EvaluateCondition()) << "farther than MaxDistance from the player character";
    Condition->EndEvaluation(Context);
}

TEST_F(CameraFocusConditionTest, TheCentredHalfOfAFullHdViewportBoundsTheScreenXAndABehindPointFailsEverywhere)
{
    // A width of 1920 puts the middle of the screen at X 960, the figure the formulas below rely
    // on.
    World()->GetFirstPlayerController()->GetLocalPlayer()->ViewportClient->GetWindow()->Resize(1920, 1080);
    Condition->RequiredTime = 0.0f;
    Condition->ScreenWidthPercent = 50;
    Condition->BeginEvaluation(Context, nullptr);
    // With the 90-degree lens a point 500 ahead lies at screen X 960 * (1 + Y / 500): the centred half is 480 to 1440.
    struct FCase
    {
        double ScreenX;
        bool bPasses;
    } Cases[] = {{500, true}, {1400, true}, {470, false}, {1450, false}};
    for (const FCase& Case : Cases)
    {
        // The projection formula solved for Y. Screen X 1400 gives Y of about 229, inside the 250
        // that bounds the centred half, while 1450 gives about 255 and 470 about -255, both just
        // outside.
        Watched->SetActorLocation(FVector(500, 500 * (Case.ScreenX / 960.0 - 1.0), 0));
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bPasses) << Case.ScreenX;
    }
    // Both shares are opened to the whole screen, so the failure can come only from the point
    // being behind the camera.
    Condition->ScreenWidthPercent = 100;
    Condition->ScreenHeightPercent = 100;
    Watched->SetActorLocation(FVector(-500, 0, 0));
    EXPECT_FALSE(Condition->EvaluateCondition()) << "behind the camera";
    Condition->EndEvaluation(Context);
}

// One evaluation runs throughout while the wall and the flag change under it, so each result must
// come from the scene and settings of that moment.
TEST_F(CameraFocusConditionTest, WithObstaclesCountedTheLineFromTheCameraMustHitTheActorItself)
{
    // A watched actor the line can hit, in the middle of the screen.
    AActor* Target = World()->SpawnActor<AActor>();
    auto* Body = Cast<UBoxComponent>(Target->AddComponentByClass(UBoxComponent::StaticClass()));
    // Extents are half sizes: the box spans X 780 to 820 around the axis. The fixture's own
    // watched actor stays on this line at X 500, but its bare scene component gives the trace
    // nothing to hit.
    Body->SetBoxExtent(FVector(20, 20, 20));
    Target->SetActorLocation(FVector(800, 0, 0));
    Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Target));
    Condition->RequiredTime = 0.0f;
    Condition->bIgnoreObstacles = false;
    Condition->BeginEvaluation(Context, nullptr);
    EXPECT_TRUE(Condition->EvaluateCondition()) << "nothing in between";
    AActor* Wall = World()->SpawnActor<AActor>();
    auto* WallBox = Cast<UBoxComponent>(Wall->AddComponentByClass(UBoxComponent::StaticClass()));
    // Thin along the view and wide across it: at X 400 the wall covers 390 to 410 and cuts the
    // line to the target at 800.
    WallBox->SetBoxExtent(FVector(10, 500, 500));
    Wall->SetActorLocation(FVector(400, 0, 0));
    EXPECT_FALSE(Condition->EvaluateCondition()) << "a wall between the camera and the actor";
    Condition->bIgnoreObstacles = true;
    EXPECT_TRUE(Condition->EvaluateCondition()) << "the wall ignored";
    Condition->EndEvaluation(Context);
}
