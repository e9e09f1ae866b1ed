#include "Actors/ActorReference.h"
#include "EngineTestFixture.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCameraFocusType.h"

#include <gtest/gtest.h>

namespace
{
// The player's eye at the origin, looking along +X with a 90-degree lens.
class ACameraFocusTestEye : public AActor
{
    QS_CLASS(ACameraFocusTestEye, AActor)
public:
    void CalcCamera(float, FMinimalViewInfo& OutResult) override
    {
        OutResult.Location = FVector::ZeroVector();
        OutResult.Rotation = FRotator();
        OutResult.FOV = 90.0f;
    }
};

class CameraFocusConditionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        APlayerController* Controller = World()->GetFirstPlayerController();
        Controller->Possess(World()->SpawnActor<APawn>());
        Controller->SetViewTarget(World()->SpawnActor<ACameraFocusTestEye>());
        Loop.Tick();
        FActorSpawnParameters Params;
        Params.Name = FName("Watched");
        Watched = World()->SpawnActor(AActor::StaticClass(), FTransform(FVector(500, 0, 0)), Params);
        Watched->AddComponentByClass(USceneComponent::StaticClass());
        Watched->SetActorLocation(FVector(500, 0, 0));
        Condition = NewObject<UQuestConditionCameraFocusType>(World());
        auto* Reference = NewObject<UStaticActorReference>(World());
        Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Watched));
        Condition->ActorRef.ReferenceType = Reference;
        Condition->OnEvaluationRequested = TDelegate<void()>::CreateLambda([this] { ++Evaluations; });
    }
    void Checks(int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            Condition->Check();
        }
    }
    AActor* Watched = nullptr;
    UQuestConditionCameraFocusType* Condition = nullptr;
    int32 Evaluations = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(ACameraFocusTestEye, "QuillstoneTests")

TEST_F(CameraFocusConditionTest, TenSecondsNeedAHundredPassingChecksInARowAndAFailureStartsAgain)
{
    Condition->Start(World());
    Checks(99);
    EXPECT_FALSE(Condition->IsFulfilled());
    Watched->SetActorLocation(FVector(-500, 0, 0));
    Checks(1);
    EXPECT_EQ(Condition->GetAccumulatedTime(), 0.0f) << "behind the eye";
    Watched->SetActorLocation(FVector(500, 0, 0));
    Checks(99);
    EXPECT_FALSE(Condition->IsFulfilled());
    Checks(1);
    EXPECT_TRUE(Condition->IsFulfilled());
    EXPECT_EQ(Evaluations, 1) << "the completion is reported once it is met";
    Condition->Stop();
    EXPECT_FALSE(Condition->IsFulfilled());
    EXPECT_EQ(Condition->GetAccumulatedTime(), 0.0f);
}

TEST_F(CameraFocusConditionTest, TheScreenShareAcceptsTheMiddleOfTheScreenAndZeroTimeIsAnInstantTest)
{
    Condition->RequiredTime = 0.0f;
    Condition->Start(World());
    // At 45 degrees off the axis an actor sits on the screen's edge: 30% of the way there lies 15% of the width from
    // the middle, inside the middle 30 percent and more.
    Watched->SetActorLocation(FVector(500, 500 * 0.3, 0));
    struct FCase
    {
        int32 WidthPercent;
        bool bPasses;
    } Cases[] = {{100, true}, {31, true}, {29, false}, {20, false}};
    for (const FCase& Case : Cases)
    {
        Condition->ScreenWidthPercent = Case.WidthPercent;
        EXPECT_EQ(Condition->IsFulfilled(), Case.bPasses) << Case.WidthPercent;
    }
    Condition->ScreenWidthPercent = 100;
    Condition->MaxDistance = 100;
    EXPECT_FALSE(Condition->IsFulfilled()) << "farther than MaxDistance from the pawn";
}
