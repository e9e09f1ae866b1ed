// The scout tower's tip: when it can be used, its streaming volumes and sources, and entering it.
#include "DoorTestTypes.h"
#include "Focusable/InteractableComponent.h"
#include "GameFrameworkDoubles.h"
#include "Investigation/BigObjectInvestigationComponent.h"
#include "Investigation/InvestigationStreamingSourcePoint.h"
#include "Towers/TowerTipActor.h"
#include "VantrelAbilityTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "Framework/BoxComponent.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"

#include <gmock/gmock.h>

namespace
{
// An empty ability with a class of its own, so that the grants made by the tower can be counted
// without mixing them up with other abilities.
class UTowerTestScoutAbility : public UGameplayAbility
{
    QS_CLASS(UTowerTestScoutAbility, UGameplayAbility)
};

// Spawns the player before each test and offers towers whose points are set before begin play. The
// clock, world and ability setup come from the door fixture.
class TowerTest : public FDoorTest
{
protected:
    void SetUp() override
    {
        FDoorTest::SetUp();
        Player = SpawnPlayer(FVector(0, 0, 0), false);
    }
    // A tower at the place with investigation points at the offsets, before its begin play.
    ATowerTipActor* SpawnTower(const FTransform& Transform, const std::vector<FVector>& Points = {})
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        auto* Tower = Cast<ATowerTipActor>(World()->SpawnActor(ATowerTipActor::StaticClass(), Transform, Params));
        for (const FVector& Offset : Points)
        {
            FInvestigationPointData Point;
            Point.Transform = FTransform(Offset);
            Tower->InvestigationComponent->InvestigationPoints.push_back(Point);
        }
        Tower->FinishSpawning(Transform);
        return Tower;
    }
    // Lists whether each source is on, in the order of the tower's source points, so that one
    // comparison covers them all. Every point must still be alive, because it is dereferenced
    // without a check.
    static std::vector<bool> SourcesOn(const ATowerTipActor& Tower)
    {
        std::vector<bool> On;
        for (const auto& Point : Tower.GetStreamingSourcePoints())
        {
            On.push_back(Point->StreamingSourceComponent->IsStreamingSourceEnabled());
        }
        return On;
    }
    ADoorTestPlayer* Player = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UTowerTestScoutAbility, "VantrelWorldTests")

TEST_F(TowerTest, ATowerIsUsableOnlyAtNightWhileFreeAndWhileThePlayerCarriesNoBlockingTag)
{
    ATowerTipActor* Tower = SpawnTower(FTransform(FVector(500, 0, 0)));
    int32 Updates = 0;
    Tower->InteractableComponent->OnInteractableUpdated.AddLambda([&Updates] { ++Updates; });
    Clock()->bDay = true;
    EXPECT_EQ(Tower->InteractableComponent->GetInteractionState(), EInteractableState::Disabled) << "by day";
    Clock()->bDay = false;
    // Setting the flag on the clock double does not announce anything, so the phase change is
    // broadcast by hand. The tower is expected to pass it on through OnInteractableUpdated.
    Clock()->PhaseChanged.Broadcast(EDayPhase::Night);
    EXPECT_GE(Updates, 1) << "a change of phase asks the interactable again";
    EXPECT_EQ(Tower->InteractableComponent->GetInteractionState(), EInteractableState::Interactable) << "at night";
    // No broadcast follows the tag changes in this test, so the state has to be worked out at the
    // time of the call. Loose tags are counted, and adding -1 takes the tag away again so that
    // each blocking reason is tested alone.
    Player->Abilities->AddLooseGameplayTag(TAG_Abilities_ClawRide);
    EXPECT_EQ(Tower->InteractableComponent->GetInteractionState(), EInteractableState::Disabled) << "while claw riding";
    Player->Abilities->AddLooseGameplayTag(TAG_Abilities_ClawRide, -1);
    // The tag is looked up by name without raising an error when it is unknown. That would give an
    // invalid tag which blocks nothing, so its validity is asserted first.
    const FGameplayTag Shadowstepping = FGameplayTag::RequestGameplayTag(FName("Traversal.Shadowstep"), false);
    ASSERT_TRUE(Shadowstepping.IsValid());
    Player->Abilities->AddLooseGameplayTag(Shadowstepping);
    EXPECT_EQ(Tower->InteractableComponent->GetInteractionState(), EInteractableState::Disabled) << "while shadowstepping";
    Player->Abilities->AddLooseGameplayTag(Shadowstepping, -1);
    EXPECT_EQ(Tower->InteractableComponent->GetInteractionState(), EInteractableState::Interactable);
    Tower->EnterTower();
    EXPECT_EQ(Tower->InteractableComponent->GetInteractionState(), EInteractableState::Disabled) << "in use";
}

TEST_F(TowerTest, TheVolumesFollowChannel18AndSwitchTheSourcesAtTheInvestigatedSpotsForThePlayerOnly)
{
    ATowerTipActor* Tower = SpawnTower(FTransform(FRotator(0, 90, 0), FVector(1000, 0, 2000)), {FVector(100, 0, 0), FVector(0, 0, 50)});
    // A centre 700 below the tip with a half height of 700 makes the inner volume reach from the
    // tip down to -1400. The outer one reaches down to -2000 and is wider, 600 against 350 from
    // the centre to each side, so it encloses the inner volume completely.
    EXPECT_EQ(Tower->InvestigationStreamingInnerVolume->GetRelativeLocation(), FVector(0, 0, -700));
    EXPECT_EQ(Tower->InvestigationStreamingInnerVolume->GetUnscaledBoxExtent(), FVector(350, 350, 700));
    EXPECT_EQ(Tower->InvestigationStreamingOuterVolume->GetRelativeLocation(), FVector(0, 0, -1000));
    EXPECT_EQ(Tower->InvestigationStreamingOuterVolume->GetUnscaledBoxExtent(), FVector(600, 600, 1000));
    for (UBoxComponent* Volume : {Tower->InvestigationStreamingInnerVolume, Tower->InvestigationStreamingOuterVolume})
    {
        EXPECT_EQ(Volume->GetCollisionResponseToChannel(ECollisionChannel(18)), ECollisionResponse::ECR_Overlap);
        // Overlapping on channel 18 and ignoring Pawn means that an ordinary pawn shape passing
        // through does not set off the volumes.
        EXPECT_EQ(Volume->GetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn), ECollisionResponse::ECR_Ignore);
    }

    ASSERT_EQ(Tower->GetStreamingSourcePoints().size(), 2u);
    // The tower's yaw of 90 turns the offset (100, 0, 0) into (0, 100, 0), which puts the first
    // point at (1000, 100, 2000). The second offset lies on the turning axis and only adds 50 to
    // the height.
    EXPECT_NEAR(Tower->GetStreamingSourcePoints()[0]->GetActorLocation().Y, 100.0, 1e-6) << "the point turned with the tower";
    EXPECT_NEAR(Tower->GetStreamingSourcePoints()[1]->GetActorLocation().Z, 2050.0, 1e-6);
    EXPECT_THAT(SourcesOn(*Tower), ::testing::ElementsAre(false, false));
    AActor* Other = World()->SpawnActor<AActor>();
    const FHitResult NoHit;
    // The overlap handlers are called directly, without moving anything, so what is tested here is
    // their own check of which actor came in.
    Tower->OnInvestigationStreamingInnerVolumeBeginOverlap(Tower->InvestigationStreamingInnerVolume, Other, nullptr, 0, false, NoHit);
    EXPECT_THAT(SourcesOn(*Tower), ::testing::ElementsAre(false, false)) << "another actor";
    Tower->OnInvestigationStreamingInnerVolumeBeginOverlap(Tower->InvestigationStreamingInnerVolume, Player, nullptr, 0, false, NoHit);
    EXPECT_THAT(SourcesOn(*Tower), ::testing::ElementsAre(true, true));
    // The sources go on when the inner volume is entered and off only when the outer one is left.
    // A player moving about between the two borders therefore does not switch them back and forth.
    Tower->OnInvestigationStreamingOuterVolumeEndOverlap(Tower->InvestigationStreamingOuterVolume, Other, nullptr, 0);
    EXPECT_THAT(SourcesOn(*Tower), ::testing::ElementsAre(true, true));
    Tower->OnInvestigationStreamingOuterVolumeEndOverlap(Tower->InvestigationStreamingOuterVolume, Player, nullptr, 0);
    EXPECT_THAT(SourcesOn(*Tower), ::testing::ElementsAre(false, false));

    // This copies the list, so that the points can still be examined after the tower is destroyed.
    // They are weak pointers, so a point passes whether it is already gone or still on its way
    // out.
    const auto Points = Tower->GetStreamingSourcePoints();
    Tower->Destroy();
    EXPECT_TRUE(std::all_of(Points.begin(), Points.end(), [](const auto& Point) { return !Point.IsValid() || Point->IsActorBeingDestroyed(); }));
}

TEST_F(TowerTest, AClockThatIsNotReadyCountsAsNoneAndIsNotBound)
{
    // Both flags are set before the tower is spawned, because it decides at begin play whether to
    // bind to the clock. Day is chosen on purpose: if the clock were consulted, the tower would be
    // disabled.
    Clock()->bReady = false;
    Clock()->bDay = true;
    ATowerTipActor* Tower = SpawnTower(FTransform(FVector(500, 0, 0)));
    int32 Updates = 0;
    Tower->InteractableComponent->OnInteractableUpdated.AddLambda([&Updates] { ++Updates; });
    Clock()->PhaseChanged.Broadcast(EDayPhase::Night);
    EXPECT_EQ(Updates, 0) << "not bound";
    EXPECT_EQ(Tower->InteractableComponent->GetInteractionState(), EInteractableState::Interactable) << "as without a clock";
    // Destroying the tower here runs its end of play with a clock it never bound to, which has to
    // work without a binding to remove.
    Tower->Destroy();
}

TEST_F(TowerTest, EnteringNeedsAPlayerBlocksItsShadowstepOnceAndLeavingNeedsTheTowerInUse)
{
    ATowerTipActor* Tower = SpawnTower(FTransform(FVector(500, 0, 0)));
    // Without a possessed pawn there is no character to take control of, so entering must change
    // nothing. The player is possessed again before the remaining steps.
    World()->GetFirstPlayerController()->UnPossess();
    Tower->EnterTower();
    EXPECT_EQ(Tower->State, ETowerState::Default) << "nobody to climb: the tower stays free";
    World()->GetFirstPlayerController()->Possess(Player);
    // The tower is free at this point, so leaving has nothing to undo and the state must stay
    // Default.
    Tower->LeaveTower();
    EXPECT_EQ(Tower->State, ETowerState::Default);
    Tower->EnterTower();
    EXPECT_EQ(Tower->State, ETowerState::InUse);
    EXPECT_EQ(Tower->ControlledCharacter.Get(), Player);
    EXPECT_TRUE(Player->Abilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities_Shadowstep)));
    Tower->EnterTower();
    // Blocked ability tags are counted. If the second entry had blocked the tag again, a single
    // return to Default would take off one of two blocks and the shadowstep would still be
    // blocked.
    Tower->SetState(ETowerState::Default);
    EXPECT_FALSE(Player->Abilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities_Shadowstep))) << "a second entry blocked nothing more";
}

TEST_F(TowerTest, EnteringGrantsTheScoutAbilityOnceAndLeavingTheInvestigationTurnsThePlayerAsItsViewLooked)
{
    ATowerTipActor* Tower = SpawnTower(FTransform(FRotator(0, 90, 0), FVector(500, 0, 0)));
    Tower->ScoutAbilityClass = UTowerTestScoutAbility::StaticClass();
    // Counts the matching specs instead of looking for one, so that a duplicate grant shows up as
    // 2. Specs without an ability are skipped.
    const auto Granted = [this] {
        const auto& Specs = Player->Abilities->GetActivatableAbilities();
        return std::count_if(Specs.begin(), Specs.end(), [](const FGameplayAbilitySpec& Spec) { return Spec.Ability && Spec.Ability->IsA<UTowerTestScoutAbility>(); });
    };
    Tower->EnterTower();
    EXPECT_EQ(Granted(), 1);
    // The tower has to be free before it is entered again. Otherwise the second call would stop at
    // the tower being in use and never reach the check for an ability the player already has.
    Tower->SetState(ETowerState::Default);
    Tower->EnterTower();
    EXPECT_EQ(Granted(), 1) << "a player who has the ability is not given it again";

    // The control rotation is cleared first, so the yaw of 90 afterwards can only come from the
    // broadcast. It matches the tower's own yaw, and the event is raised directly without running
    // an investigation.
    World()->GetFirstPlayerController()->SetControlRotation(FRotator());
    Tower->InvestigationComponent->OnInvestigationLeftNative.Broadcast();
    EXPECT_NEAR(World()->GetFirstPlayerController()->GetControlRotation().Yaw, 90.0, 1e-6);
}
