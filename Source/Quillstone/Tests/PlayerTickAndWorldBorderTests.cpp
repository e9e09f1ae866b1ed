// The player's frame: the population service told where the player is, the fast-travel body swapped in and out, and
// the world border that brings a player who stays outside back in.
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/Player/WorldBorderHandler.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "PopulationDoubles.h"

#include <gtest/gtest.h>

namespace
{
// Steps the player through counted frames and checks what the frame update does about the world
// border, the fast-travel body and the population service. The fixture places the player at X 100
// with yaw 30, makes a plain actor serve as the border and notes each border report. The border
// tests run some frames inside first, because the player returns to the place remembered from
// there, and only then move him and enter the border. The player stays unpossessed until a test
// possesses him.
class PlayerTickTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestPopulation::StaticClass()}, {UPopulationSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        Player->SetActorLocationAndRotation(FVector(100.0, 50.0, 200.0), FRotator(0.0, 30.0, 0.0));
        Border = World()->SpawnActor<AActor>();
        // Seconds a player may stay outside before the return starts. The reports are also
        // recognised by this value.
        Definition.TeleportTimeout = 1.0f;
        Player->OnOutOfWorldBounds.AddLambda([this](bool bOut, const FWorldBorderDef& Def) { Reports.emplace_back(bOut, Def.TeleportTimeout); });
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Turns seconds into whole frames at 60 a second. The added half rounds to the nearest frame
    // before the cast cuts off the fraction: 0.1 s gives 6.5 and so 6 frames, and a sixtieth gives
    // one.
    void Seconds(float Value) { Loop.TickFrames(int32(Value * 60.0f + 0.5f)); }

    AQuillstonePlayerCharacter* Player = nullptr;
    AActor* Border = nullptr;
    FWorldBorderDef Definition;
    std::vector<std::pair<bool, float>> Reports;
};
} // namespace

TEST_F(PlayerTickTest, APlayerWhoStaysOutsideIsFadedBackToWhereHeLeftFacingTheOtherWay)
{
    Seconds(0.1f);
    Player->SetActorLocation(FVector(5000.0, 50.0, 200.0));
    Player->EnterWorldBorder(Border, Definition);
    // Entering the same border again must not leave a second entry behind: the single leave
    // further down is enough to clear the configuration.
    Player->EnterWorldBorder(Border, Definition);
    Seconds(0.9f);
    EXPECT_EQ(Player->GetActorLocation().X, 5000.0);
    // The delay is reached, the fade out runs 0.4 s, then the teleport.
    Seconds(0.2f);
    // About 1.1 s outside, past the 1 s delay but still within the fade, so the player has not
    // moved yet.
    EXPECT_EQ(Player->GetActorLocation().X, 5000.0);
    // Brings the total to about 1.5 s, beyond the 1.4 s that delay and fade take together.
    Seconds(0.4f);
    EXPECT_NEAR(Player->GetActorLocation().X, 100.0, 1e-6);
    // The remembered yaw of 30 turned by 180 is 210, which is -150 once brought into the range
    // from -180 to 180.
    EXPECT_NEAR(Player->GetActorRotation().Yaw, -150.0, 1e-6);
    // Moving the player does not end the teleport: the handler still counts it as running just
    // after the jump.
    EXPECT_TRUE(Player->GetWorldBorderHandler()->IsTeleporting());

    Player->LeaveWorldBorder(Border);
    EXPECT_FALSE(Player->GetWorldBorderHandler()->GetConfiguration().has_value());
    ASSERT_EQ(Reports.size(), 3u);
    EXPECT_EQ(Reports[0], std::make_pair(true, 1.0f));
    EXPECT_EQ(Reports[2], std::make_pair(false, 1.0f));
}

TEST_F(PlayerTickTest, ComingBackBeforeTheDelayResetsTheTimeAndACinematicHoldsTheReturn)
{
    Seconds(0.1f);
    Player->EnterWorldBorder(Border, Definition);
    Seconds(0.5f);
    // The tolerance is slightly more than one frame of about 0.017 s, so it does not matter
    // whether the frame of entry counts.
    EXPECT_NEAR(Player->GetWorldBorderHandler()->GetTimeOutside(), 0.5f, 0.02f);
    Player->LeaveWorldBorder(Border);
    Seconds(1.0f / 60.0f);
    EXPECT_EQ(Player->GetWorldBorderHandler()->GetTimeOutside(), 0.0f);

    // Setting an active dialogue is enough for a cinematic to count as running. The 5 s below are
    // far more than delay and fade need, so only the dialogue can be holding the player outside.
    World()->GetSubsystem<UCinematicSubsystem>()->ActiveDialogue = NewObject<UCinematicDialogue>(World());
    Player->SetActorLocation(FVector(5000.0, 50.0, 200.0));
    Player->EnterWorldBorder(Border, Definition);
    Seconds(5.0f);
    EXPECT_EQ(Player->GetActorLocation().X, 5000.0);
}

TEST_F(PlayerTickTest, AReturnToTheOriginIsSkipped)
{
    // Makes the origin the last place inside, which is the one destination the return refuses. The
    // 2 s below would be enough for any other.
    Player->SetActorLocationAndRotation(FVector::ZeroVector(), FRotator::ZeroRotator());
    Seconds(0.1f);
    Player->SetActorLocation(FVector(5000.0, 0.0, 0.0));
    Player->EnterWorldBorder(Border, Definition);
    Seconds(2.0f);
    EXPECT_EQ(Player->GetActorLocation().X, 5000.0);
    EXPECT_FALSE(Player->GetWorldBorderHandler()->IsTeleporting());
}

TEST_F(PlayerTickTest, TheFastTravelBodyIsTheMeshWhileItIsVisible)
{
    // Kept from before the swap, because GetMesh returns the fast-travel body while that is
    // visible.
    USkeletalMeshComponent* Body = Player->GetMesh();
    // Visibility is the only trigger. The swap itself happens in the player's update, so a frame
    // has to pass before the checks.
    Player->FastTravelSkeletal->SetVisibility(true);
    Seconds(1.0f / 60.0f);
    EXPECT_EQ(Player->GetMesh(), Player->FastTravelSkeletal);
    EXPECT_TRUE(Player->IsInWolfForm());
    EXPECT_TRUE(Player->GetOverrideCharacterMesh());

    Player->FastTravelSkeletal->SetVisibility(false);
    Seconds(1.0f / 60.0f);
    EXPECT_EQ(Player->GetMesh(), Body);
    EXPECT_FALSE(Player->IsInWolfForm());
    EXPECT_FALSE(Player->GetOverrideCharacterMesh());
}

TEST_F(PlayerTickTest, OnlyAPlayerControlledPawnTellsThePopulationWhereItIs)
{
    // The cast is unchecked and relies on SetUp having installed this class for the interface.
    auto* Population = static_cast<UTestPopulation*>(World()->GetSubsystem<UPopulationSystemInterface>());
    ASSERT_NE(Population, nullptr);
    Population->ViewLocations.clear();
    Seconds(1.0f / 60.0f);
    // The player ticked for a frame without a controller, so nothing may have been reported.
    // Possessing him below is the only change before the second frame.
    EXPECT_TRUE(Population->ViewLocations.empty());

    World()->GetFirstPlayerController()->Possess(Player);
    Seconds(1.0f / 60.0f);
    ASSERT_FALSE(Population->ViewLocations.empty());
    EXPECT_EQ(Population->ViewLocations.back(), Player->GetActorLocation());
}
