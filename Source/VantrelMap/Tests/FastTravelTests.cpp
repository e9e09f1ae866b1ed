// Fast travel: refusals, the safety platform, the phases on their checks, the teleport onto the floor, the end of a
// travel and of an abandoned one.
#include "FastTravelSystem.h"
#include "CityAreaNotification.h"
#include "PopulationDoubles.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Core/Memory.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "ServiceDoubles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Drives UFastTravelSystem in a ticking test world and compares the events it raises, its calls to
// the population double, and the state of the character, the platform and the streaming. Phases
// and the started and travelled events go into one list, Events, so their order can be compared as
// a whole. A test possesses a character, asks for a travel and then ticks through RunTravel or
// TickUntilPhase, since a travel advances with the ticks. Holding the streaming keeps a travel in
// its first phase; destroying the controller or the character midway makes it give up.
class FastTravelTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the base SetUp, so that the world comes up with the population double
        // whose records the tests read.
        FServiceDoubles::Install({UTestPopulation::StaticClass()}, {UPopulationSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        DoubleCalls().clear();
        FastTravel = World()->GetSubsystem<UFastTravelSystem>();
        ASSERT_NE(FastTravel, nullptr);
        Controller = World()->GetFirstPlayerController();
        ASSERT_NE(Controller, nullptr);
        FastTravel->OnPhaseChanged.AddLambda([this](EFastTravelPhase Phase) { Events.push_back("phase " + StaticEnum<EFastTravelPhase>()->GetNameStringByValue(int64(Phase))); });
        FastTravel->OnFastTravelStartedDelegate.AddLambda([this] { Events.push_back("started"); });
        // Notes the last population call at the moment of the event, which shows whether the hold
        // was released before listeners hear of the arrival. back() needs at least one record;
        // starting a travel makes two.
        FastTravel->OnFastTravelledDelegate.AddLambda([this] { Events.push_back("travelled after " + DoubleCalls().back()); });
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion may leave the streaming held. The release needs
        // the world, so it comes before the base TearDown.
        FWorldPartitionStreaming::HoldStreamingForTesting(World(), false);
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The player as a character standing at the place, with a streaming source.
    ACharacter* PossessCharacter(const FVector& At)
    {
        ACharacter* Character = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(At));
        Character->AddComponentByClass(UWorldPartitionStreamingSourceComponent::StaticClass());
        // Placed by hand in these tests: no gravity moves it between the checks.
        Character->GetCharacterMovement()->SetComponentTickEnabled(false);
        Controller->Possess(Character);
        return Character;
    }
    // Ticks the world until the travel ends or the time is up.
    void RunTravel(double MaxSeconds = 5.0)
    {
        // T counts ticks as sixtieths of a second, so 5 seconds are about 300 ticks. Running out
        // of time is not reported here: callers check IsFastTravelling afterwards.
        for (double T = 0.0; T < MaxSeconds && FastTravel->IsFastTravelling(); T += 1.0 / 60.0)
        {
            Loop.Tick();
        }
    }
    // Ticks until the travel reaches the phase (a second at most); answers whether it did.
    bool TickUntilPhase(EFastTravelPhase Wanted)
    {
        for (int32 Frame = 0; Frame < 60 && FastTravel->GetPhase() != Wanted; ++Frame)
        {
            Loop.Tick();
        }
        // Asked once more after the loop, as the last of the 60 ticks may be the one that reaches
        // the phase.
        return FastTravel->GetPhase() == Wanted;
    }
    int32 CountPlatforms() const
    {
        int32 Count = 0;
        for (AActor* Actor : World()->GetActors())
        {
            // rfind with position 0 matches at the start of the name, so names with a suffix count
            // too. An actor already being destroyed may still be listed and is left out.
            Count += Actor->GetName().rfind("FastTravelSafetyPlatform", 0) == 0 && !Actor->IsActorBeingDestroyed();
        }
        return Count;
    }

    UFastTravelSystem* FastTravel = nullptr;
    APlayerController* Controller = nullptr;
    std::vector<FString> Events;
};

TEST_F(FastTravelTest, APawnThatIsNoCharacterOrADestinationThatIsNotFiniteStartsNothing)
{
    EXPECT_EQ(FastTravel->FastTravelToLocation(FVector(1000, 0, 0), FRotator()), EFastTravelResult::Failure) << "the default pawn is no character";
    EXPECT_FALSE(FastTravel->IsFastTravelling());

    PossessCharacter(FVector(0, 0, 200));
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    // One bad component is enough, in the location or in the rotation: NaN in X, infinity in Z,
    // infinity in the yaw.
    const std::pair<FVector, FRotator> Refused[] = {{FVector(NaN, 0, 0), FRotator()}, {FVector(0, 0, Inf), FRotator()}, {FVector(), FRotator(0, Inf, 0)}};
    for (const auto& [Location, Rotation] : Refused)
    {
        EXPECT_EQ(FastTravel->FastTravelToLocation(Location, Rotation), EFastTravelResult::Failure);
    }
    EXPECT_FALSE(FastTravel->IsFastTravelling());
    EXPECT_FALSE(FastTravel->IsLoading());
    EXPECT_EQ(CountPlatforms(), 0);
    EXPECT_TRUE(DoubleCalls().empty()) << "no population hold";
    EXPECT_TRUE(Events.empty());
}

TEST_F(FastTravelTest, APinWithoutADestinationIsMissingAndStartsNothing)
{
    PossessCharacter(FVector(0, 0, 200));
    EXPECT_FALSE(FastTravel->CanFastTravelToPin(FMappinInstanceId{77}));
    EXPECT_EQ(FastTravel->FastTravelToPin(FMappinInstanceId{77}), EFastTravelResult::MissingMapPin);
    EXPECT_FALSE(FastTravel->IsFastTravelling());
    EXPECT_EQ(CountPlatforms(), 0);
}

TEST_F(FastTravelTest, AnAcceptedTravelStandsTheCharacterOnAPlatformAndWaitsForEachPhaseOnItsChecks)
{
    ACharacter* Character = PossessCharacter(FVector(0, 0, 200));
    const float HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // Held before the request, so that the old area cannot count as unloaded and the first phase
    // lasts as long as the test wants.
    FWorldPartitionStreaming::HoldStreamingForTesting(World(), true);
    ASSERT_EQ(FastTravel->FastTravelToLocation(FVector(5000, 0, 0), FRotator(0, 90, 0)), EFastTravelResult::FastTravel);

    EXPECT_TRUE(FastTravel->IsLoading());
    // Both events come from within the call, before any tick, and the phase is already set when
    // listeners hear of the start.
    EXPECT_THAT(Events, testing::ElementsAre("phase WaitingForOldAreaUnload", "started"));
    EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_None);
    EXPECT_FALSE(Character->FindComponentByClass<UWorldPartitionStreamingSourceComponent>()->IsStreamingSourceEnabled());
    EXPECT_THAT(DoubleCalls(), testing::ElementsAre("Population.LocationOverride 5000 0 0", "Population.HoldLocation 1"));
    AActor* Platform = FastTravel->GetSafetyPlatform();
    ASSERT_NE(Platform, nullptr);
    EXPECT_EQ(Platform->GetName().rfind("FastTravelSafetyPlatform", 0), 0u) << Platform->GetName();
    const auto* Box = Cast<UBoxComponent>(Platform->GetRootComponent());
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->GetName(), "SafetyPlatformCollision");
    EXPECT_EQ(Box->GetUnscaledBoxExtent(), FVector(200, 200, 25));
    // The component's location is the box's centre. With a half height of 25 its top lies 2 above
    // the capsule's bottom, at 200 - HalfHeight + 2.
    EXPECT_NEAR(Box->GetComponentLocation().Z, 200.0 - HalfHeight - 23.0, 1e-3) << "23 below the capsule's bottom";
    EXPECT_EQ(Box->GetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel5), ECollisionResponse::ECR_Block);
    EXPECT_EQ(Box->GetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn), ECollisionResponse::ECR_Ignore);

    // A second request while this one runs is refused.
    EXPECT_EQ(FastTravel->FastTravelToLocation(FVector(9000, 0, 0), FRotator()), EFastTravelResult::Failure);
    EXPECT_EQ(CountPlatforms(), 1);

    // The old area never unloads: the travel waits, without limit.
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        Loop.Tick();
    }
    EXPECT_EQ(FastTravel->GetPhase(), EFastTravelPhase::WaitingForOldAreaUnload);

    // Once the old area is out, memory is trimmed and the towns hear of the destination, before it streams in.
    const int32 TrimsBefore = FMemory::GetTrimCount();
    std::vector<std::pair<FVector, EFastTravelPhase>> Arrivals;
    // The notification outlives the test and the lambda refers to the test's locals, so the handle
    // is kept and removed once the travel is over.
    const FDelegateHandle ArrivalHandle = GetCityAreaNotification().AddLambda(
        [&](const UWorld* InWorld, const FVector& Location) {
            EXPECT_EQ(InWorld, World());
            Arrivals.emplace_back(Location, FastTravel->GetPhase());
        });
    // The platform goes before the character moves.
    std::optional<FVector> WherePlatformWent;
    // The character's place is read while the platform ends its play: 0 0 200 means it had not
    // been moved yet, an X of 5000 would mean the platform outlived the teleport.
    Platform->OnEndPlay.AddLambda([&](AActor*, EEndPlayReason) { WherePlatformWent = Character->GetActorLocation(); });
    FWorldPartitionStreaming::HoldStreamingForTesting(World(), false);
    RunTravel();
    GetCityAreaNotification().Remove(ArrivalHandle);
    ASSERT_FALSE(FastTravel->IsFastTravelling());
    // One arrival, with the phase still at WaitingForOldAreaUnload: the towns are told before the
    // phase moves on.
    EXPECT_EQ(Arrivals, (std::vector<std::pair<FVector, EFastTravelPhase>>{{FVector(5000, 0, 0), EFastTravelPhase::WaitingForOldAreaUnload}}));
    EXPECT_EQ(FMemory::GetTrimCount(), TrimsBefore + 1);
    ASSERT_TRUE(WherePlatformWent);
    EXPECT_EQ(*WherePlatformWent, FVector(0, 0, 200));
    EXPECT_EQ(CountPlatforms(), 0);
    // No floor at the destination: the capsule's bottom is at the point.
    EXPECT_NEAR(Character->GetActorLocation().X, 5000.0, 1e-6);
    EXPECT_NEAR(Character->GetActorLocation().Z, HalfHeight, 1e-3);
    EXPECT_NEAR(Controller->GetControlRotation().Yaw, 90.0, 1e-6);
    EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_TRUE(Character->FindComponentByClass<UWorldPartitionStreamingSourceComponent>()->IsStreamingSourceEnabled());
    // The arrival is raised within Finishing, after the population's release and before the phase
    // goes back to None.
    EXPECT_THAT(Events, testing::ElementsAre("phase WaitingForOldAreaUnload", "started", "phase WaitingForDestinationLoad", "phase Teleporting",
                                             "phase Finishing", "travelled after Population.HoldLocation 0", "phase None"));
    EXPECT_FALSE(FastTravel->IsLoading());
    EXPECT_FALSE(FastTravel->GetDestinationStreamingSource().IsValid());
}

TEST_F(FastTravelTest, AFloorAtTheDestinationIsFoundByTheFloorSearchAndTheCapsuleRestsJustAboveIt)
{
    // The floor search needs a collision scene; without one the ground below could not be found.
    ASSERT_NE(World()->GetCollisionScene(), nullptr);
    ACharacter* Character = PossessCharacter(FVector(0, 0, 200));
    const float HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // Ground spawned while the game runs, its top at 0.
    AActor* Ground = World()->SpawnActor(AActor::StaticClass(), FTransform(FVector(5000, 0, -50)));
    auto* Box = NewObject<UBoxComponent>(Ground, UBoxComponent::StaticClass(), FName("Ground"));
    Ground->AddOwnedComponent(Box);
    Ground->SetRootComponent(Box);
    // The actor had no root when it was spawned, so the place is set on the box itself. The extent
    // is a half size: centre -50 plus 50 puts the top at 0.
    Box->SetWorldLocation(FVector(5000, 0, -50));
    Box->SetBoxExtent(FVector(1000, 1000, 50));
    Box->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
    // Registered last, so that the box enters the collision scene with its place, extent and
    // responses already set.
    Box->RegisterComponent();

    // The destination lies 20 above the ground's top, within the floor search's reach below the capsule.
    ASSERT_EQ(FastTravel->FastTravelToLocation(FVector(5000, 0, HalfHeight + 20.0), FRotator()), EFastTravelResult::FastTravel);
    RunTravel();
    ASSERT_FALSE(FastTravel->IsFastTravelling());
    // The floor at 0 decides, not the point: 0 + HalfHeight + 2.15. Had the search found nothing,
    // the capsule's bottom would be at the point and its centre at 2 * HalfHeight + 20.
    EXPECT_NEAR(Character->GetActorLocation().Z, HalfHeight + 2.15, 1e-3);
}

TEST_F(FastTravelTest, AnAbandonedTravelGivesBackMovementAndStreamingToACharacterThatSurvives)
{
    ACharacter* Character = PossessCharacter(FVector(0, 0, 200));
    ASSERT_EQ(FastTravel->FastTravelToLocation(FVector(5000, 0, 0), FRotator()), EFastTravelResult::FastTravel);
    // By this phase the travel has taken movement and streaming away and the teleport is still to
    // come, so giving up here has something to give back.
    ASSERT_TRUE(TickUntilPhase(EFastTravelPhase::WaitingForDestinationLoad));
    // The controller goes, the character stays: the teleport cannot be made.
    Controller->Destroy();
    RunTravel();
    EXPECT_FALSE(FastTravel->IsFastTravelling());
    EXPECT_TRUE(std::none_of(Events.begin(), Events.end(), [](const FString& E) { return E.rfind("travelled", 0) == 0; }));
    EXPECT_FALSE(Character->IsActorBeingDestroyed());
    EXPECT_EQ(Character->GetActorLocation(), FVector(0, 0, 200)) << "not moved";
    EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_TRUE(Character->FindComponentByClass<UWorldPartitionStreamingSourceComponent>()->IsStreamingSourceEnabled());
    EXPECT_EQ(DoubleCalls().back(), "Population.HoldLocation 0");
    EXPECT_EQ(CountPlatforms(), 0);
}

// With a floor found the capsule rests 2.15 above it; without one its bottom is at the point.
TEST_F(FastTravelTest, TheArrivalPlaceIsOnTheFloorOrTheCapsulesBottomAtThePoint)
{
    const FVector Floor(10, 20, 30);
    // The floor's X and Y replace the point's, and the height is 30 plus the half height of 90
    // plus 2.15, which gives 122.15.
    EXPECT_EQ(UFastTravelSystem::GetArrivalLocation(FVector(1, 2, 3), FVector::UpVector(), 90.0f, &Floor), FVector(10, 20, 30 + 92.15f));
    // Without a floor the point is raised by the half height along the up direction: 3 + 90 = 93.
    EXPECT_EQ(UFastTravelSystem::GetArrivalLocation(FVector(1, 2, 3), FVector::UpVector(), 90.0f, nullptr), FVector(1, 2, 93));
}

TEST_F(FastTravelTest, ATravelWhoseCharacterIsGoneIsAbandonedWithoutItsEventsAndLeavesNothingBehind)
{
    ACharacter* Character = PossessCharacter(FVector(0, 0, 200));
    ASSERT_EQ(FastTravel->FastTravelToLocation(FVector(5000, 0, 0), FRotator()), EFastTravelResult::FastTravel);
    // The character goes while the destination loads: the teleport cannot be made.
    ASSERT_TRUE(TickUntilPhase(EFastTravelPhase::WaitingForDestinationLoad));
    Character->Destroy();
    RunTravel();
    EXPECT_FALSE(FastTravel->IsFastTravelling());
    EXPECT_FALSE(FastTravel->IsLoading());
    EXPECT_EQ(FastTravel->GetPhase(), EFastTravelPhase::None);
    EXPECT_EQ(std::count(Events.begin(), Events.end(), "started"), 1);
    EXPECT_TRUE(std::none_of(Events.begin(), Events.end(), [](const FString& E) { return E.rfind("travelled", 0) == 0; }));
    // The release does not depend on the character still being there.
    EXPECT_EQ(DoubleCalls().back(), "Population.HoldLocation 0") << "the population is released";
    EXPECT_EQ(CountPlatforms(), 0);
    EXPECT_FALSE(FastTravel->GetDestinationStreamingSource().IsValid());
}
} // namespace
