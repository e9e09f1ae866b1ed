/*
 * Tests the camera update that keeps a cinematic camera from being hidden behind a wall while a
 * focus sequence plays. The fixture builds the state of a running sequence by hand: a possessed
 * pawn among the ability mode actors, a cinematic camera as view target, sequence parameters and a
 * player. A table of cases then places camera and wall along X and checks the camera's position
 * and focus distance after one update. Two further tests cover a plain view target and the fixed
 * answers of the generic ability target.
 */
#include "ActiveAbilityGenericTarget.h"
#include "FocusAbilityTestTypes.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityLevelSequence.h"
#include "Cinematics/CineCameraActor.h"
#include "Content/AssetRegistry.h"
#include "Framework/BoxComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"

#include <gtest/gtest.h>

namespace
{
// A sequence plays while the player's view is a cinematic camera on the +X side of the player's pawn.
class SequenceCameraTest : public FFocusMapTest
{
public:
    void SetUp() override
    {
        FFocusMapTest::SetUp();
        Controller = World()->GetFirstPlayerController();
        // The player is one of the fight's characters, which the sweep leaves out.
        auto* Player = World()->SpawnActor<AFocusTestCharacter>();
        // Pawn, cameras and walls share Y = 0 and Z = 100, so a case is described by X values
        // alone.
        Player->SetActorLocation(FVector(0.0, 0.0, 100.0));
        Player->AbilitySystem->InitAbilityActorInfo(Player, Player);
        Controller->Possess(Player);
        Focus()->SetAbilityModeActors({Player});
        Camera = World()->SpawnActor<ACineCameraActor>();
        Controller->PlayerCameraManager->SetViewTarget(Camera);
        auto* Sequence = NewObject<UFocusAbilityLevelSequence>(World());
        Sequence->MovieScene = NewObject<UMovieScene>(Sequence);
        Focus()->CurrentSequenceParameters = std::make_unique<FPlayFocusAbilitySequenceParameters>();
        Focus()->CurrentSequenceParameters->Sequence = Sequence;
        Focus()->SequencePlayer = NewObject<ULevelSequencePlayer>(World());
    }
    void TearDown() override
    {
        FFocusMapTest::TearDown();
    }
    // A wall across the line from the pawn to the camera, its near face at X.
    void WallAt(double X)
    {
        AActor* Wall = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Wall->AddComponentByClass(UBoxComponent::StaticClass()));
        Wall->SetRootComponent(Box);
        // The box reaches 5 units to either side of its centre, which is why the centre goes to X
        // + 5 to bring the near face to X.
        Box->SetBoxExtent(FVector(5.0, 200.0, 200.0));
        Box->SetWorldLocation(FVector(X + 5.0, 0.0, 100.0));
    }

    APlayerController* Controller = nullptr;
    ACineCameraActor* Camera = nullptr;
};
} // namespace

TEST_F(SequenceCameraTest, AHiddenCameraMovesInFrontOfTheWallAndItsFocusFollowsWhenItWasClose)
{
    struct FCase
    {
        const char* Name;
        double CameraX;
        double WallX; // 0: none
        float Focus;
        double ExpectedX;
        float ExpectedFocus;
    };
    // The sweep starts 10 units from the pawn towards the camera and has a radius of 5.
    const FCase Cases[] = {
        {"a free line changes nothing", 250.0, 0.0, 500.0f, 250.0, 500.0f},
        // The sweep stops with its centre 5 units before the wall.
        {"a hit 15 units in front of the head leaves the camera", 250.0, 30.0, 500.0f, 250.0, 500.0f},
        {"a camera 250 units away pulled in by 100 loses 100 of its focus", 260.0, 165.0, 500.0f, 160.0, 400.0f},
        {"the focus never falls below 40", 260.0, 165.0, 120.0f, 160.0, 40.0f},
        {"a camera farther than 300 units moves but keeps its focus", 400.0, 165.0, 500.0f, 160.0, 500.0f},
    };
    // In the third case the camera at 260 is 250 from the sweep's start at 10. The wall at 165
    // stops the sphere's centre at 160, which is 100 nearer, so a focus of 500 becomes 400; a
    // focus of 120 would become 20 and is held at 40. From 400 the distance is 390, so the camera
    // moves but the focus stays.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Each case gets a fresh fixture, so the wall of one case cannot block the next. The first
        // round takes down what the framework set up, and the framework's own TearDown ends the
        // last.
        TearDown();
        SetUp();
        if (Case.WallX > 0.0)
        {
            WallAt(Case.WallX);
        }
        Camera->SetActorLocation(FVector(Case.CameraX, 0.0, 100.0));
        Loop.Tick();
        // The focus is set after the tick and right before the update, so a difference found below
        // comes from the update.
        Camera->GetCineCameraComponent()->FocusSettings.ManualFocusDistance = Case.Focus;
        Focus()->UpdateSequenceCamera();
        EXPECT_NEAR(Camera->GetActorLocation().X, Case.ExpectedX, 0.5);
        EXPECT_NEAR(Camera->GetCineCameraComponent()->FocusSettings.ManualFocusDistance, Case.ExpectedFocus, 0.5f);
    }
}

TEST_F(SequenceCameraTest, AViewTargetThatIsNoCinematicCameraIsNeverMoved)
{
    AActor* Plain = World()->SpawnActor<AActor>();
    // An actor without a root component has no place of its own, so one is added before the
    // location is set.
    Plain->SetRootComponent(NewObject<USceneComponent>(Plain));
    Plain->SetActorLocation(FVector(250.0, 0.0, 100.0));
    Controller->PlayerCameraManager->SetViewTarget(Plain);
    // The wall stands between the pawn and the view target, much as in the cases that pull a
    // cinematic camera in; here the kind of view target is what keeps it at 250.
    WallAt(155.0);
    Focus()->UpdateSequenceCamera();
    EXPECT_NEAR(Plain->GetActorLocation().X, 250.0, 0.01);
}

TEST(ActiveAbilityGenericTargetTest, AGenericTargetIsAHumanThatCanAlwaysBeTargeted)
{
    // The class default object is enough, so no world or spawned actor is needed.
    const AActiveAbilityGenericTarget* Target = GetDefault<AActiveAbilityGenericTarget>();
    EXPECT_EQ(Target->GetCreatureType(), FName("Human"));
    EXPECT_TRUE(Target->CanBeTargetedByAbilityType(EFocusAbilityType::Magic));
    EXPECT_FALSE(Target->IsBossCharacter());
    EXPECT_NE(Target->GetAbilitySystemComponent(), nullptr);
}
