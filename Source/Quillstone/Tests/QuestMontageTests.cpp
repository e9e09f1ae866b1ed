// The quest montage's character callback: which character the identifiers give, and a montage that waits for the
// character's anim instance; the scripted-montage player's end.
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/MotionWarpingComponent.h"
#include "Core/VectorText.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "PopulationDoubles.h"
#include "Quest/QuestNodePlayMontage_Controller.h"
#include "Quest/ScriptedMontagePlayer.h"

#include <gmock/gmock.h>

namespace
{
// Replaces the playing step with a note of the character, so a test can read in Played which
// characters the search settled on, in order, with one entry per play. No montage runs here.
class UTestMontageController : public UQuestNodePlayMontage_Controller
{
    QS_CLASS(UTestMontageController, UQuestNodePlayMontage_Controller)
public:
    void PlayMontageOnCharacter(AQuillstoneCommonCharacterBase& Character) override { Played.push_back(&Character); }
    std::vector<const AActor*> Played;
};

// Holds a possessed player character and a controller under test. The player starts without an
// anim instance, and a test gives it one with GiveAnimInstance at the moment that suits it; the
// waiting test depends on that first state.
class QuestMontage : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Population() finds the double among the world's subsystems, and the world is first used
        // after the base set-up, so the double has to be installed before that.
        FServiceDoubles::Install({UTestPopulation::StaticClass()}, {UPopulationSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(0, 0, 3000)));
        World()->GetFirstPlayerController()->Possess(Player);
        Controller = NewObject<UTestMontageController>(World());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base fixture winds down while the double is still installed,
        // and the empty list then takes it out before another test starts.
        FEngineTest::TearDown();
        FServiceDoubles::Install({});
    }
    UTestPopulation* Population() const { return World()->GetSubsystem<UTestPopulation>(); }
    static void GiveAnimInstance(AQuillstoneCommonCharacterBase& Character)
    {
        // The refresh takes no argument and has to find the instance through the character, so the
        // mesh gets it first.
        Character.GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Character.GetMesh()));
        Character.RefreshAnimInstance();
    }

    AQuillstoneCharacterBase* Player = nullptr;
    UTestMontageController* Controller = nullptr;
};

TEST_F(QuestMontage, IdentifierOneIsThePlayersCharacterAndEndsTheSearch)
{
    GiveAnimInstance(*Player);
    auto* NPC = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(500, 0, 3000)));
    // Identifier 7 has a live character, so if it is not played the reason is that the search
    // ended at 1, not that nobody was found.
    Population()->SpawnedActors[7] = NPC;
    Controller->OnCharacterFound({1, 7});
    EXPECT_THAT(Controller->Played, testing::ElementsAre(Player));
    EXPECT_TRUE(Population()->Lookups.empty()) << "7 is never asked for";

    Population()->SpawnedActors.clear();
    // Now 7 comes first and has no actor: it is looked up once, gives nothing, and the search goes
    // on to 1. Lookups was empty before this call, so its single 7 belongs to it, and Played grows
    // from one entry to two.
    Controller->OnCharacterFound({7, 1});
    EXPECT_THAT(Controller->Played, testing::ElementsAre(Player, Player));
    EXPECT_THAT(Population()->Lookups, testing::ElementsAre(7u));
}

TEST_F(QuestMontage, AMontageForACharacterWithoutAnimInstancePlaysOnceWhenItHasOne)
{
    // The player is found but cannot play yet, so the request has to be kept rather than dropped
    // or played.
    Controller->OnCharacterFound({1});
    EXPECT_TRUE(Controller->Played.empty());
    GiveAnimInstance(*Player);
    EXPECT_THAT(Controller->Played, testing::ElementsAre(Player));
    // Another refresh with the instance already there: a wait that outlived its first play would
    // add a second entry here.
    Player->RefreshAnimInstance();
    EXPECT_EQ(Controller->Played.size(), 1u);
}

// Writes by hand the state that a start would leave, without calling Start, and makes each changed
// value differ from its saved one. Whatever End gives back can then be checked on its own, and a
// second End shows that the saved state is used up.
TEST_F(QuestMontage, AScriptedMontageGivesEverythingItChangedBackWhenItEnds)
{
    GiveAnimInstance(*Player);
    UAnimInstance* Animation = Player->GetMesh()->GetAnimInstance();
    UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    ASSERT_NE(Abilities, nullptr);
    auto* Sequence = NewObject<UAnimSequence>(World());
    Sequence->SequenceLength = 5.0f;
    auto* Montage = NewObject<UAnimMontage>(World());
    Montage->SequenceLength = 5.0f;
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 5.0f}}});
    // Montage_Play answers the length on success and 0 on failure. The segment covers the full 5
    // seconds and no frame is ticked in this test, so the montage is still running when End is
    // called.
    ASSERT_GT(Animation->Montage_Play(Montage), 0.0f);

    // What a start changed: flying without collision, a timer, two ability tags (one also held by someone else),
    // cinematic mode, a mesh kept ticking and a loose tag.
    auto* Scripted = NewObject<UScriptedMontagePlayer>(World());
    Scripted->Player = Player;
    Scripted->Montage = Montage;
    Scripted->BlendOutTime = 0.3f;
    // The mode must be saved before the switch to flying, or End would bring back flying instead
    // of walking.
    Scripted->SavedMovementMode = Player->GetCharacterMovement()->MovementMode;
    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Flying);
    Scripted->SavedCollisionEnabled = true;
    Player->SetActorEnableCollision(false);
    // The callback is empty and the delay is 10 seconds without a loop. As no time passes in the
    // test, the timer can be inactive afterwards only because End cleared it.
    World()->GetTimerManager().SetTimer(Scripted->Timer, FTimerDelegate::CreateLambda([] {}), 10.0f, false);
    const FGameplayTag Shared = FGameplayTag::RequestGameplayTag("Player.Input.BlockInteractions");
    const FGameplayTag Own = FGameplayTag::RequestGameplayTag("Time.IsDay");
    const FGameplayTag Loose = FGameplayTag::RequestGameplayTag("Traversal.Torch");
    // A count of 2 stands for two holders, the montage and someone else. End takes one off per
    // recorded tag: Shared goes from 2 to 1 and stays on the character, Own from 1 to 0 and
    // disappears.
    Abilities->AddLooseGameplayTag(Shared, 2);
    Abilities->AddLooseGameplayTag(Own);
    Scripted->AddedAbilityTags = {Shared, Own};
    std::vector<FString> Disappeared;
    Abilities->RegisterGenericGameplayTagEvent().AddLambda([&](const FGameplayTag Tag, int32 Count) {
        if (Count == 0)
        {
            Disappeared.push_back(Tag.ToString());
        }
    });
    auto* PlayerController = World()->GetFirstPlayerController();
    PlayerController->SetCinematicMode(true, false, true, true, true);
    Scripted->bCinematicModeSet = true;
    Scripted->SavedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
    Player->GetMesh()->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;
    Abilities->AddLooseGameplayTag(Loose);
    Scripted->AddedLooseTags.AddTag(Loose);
    bool bFinishedCalled = false;
    // Bound to show that End drops the delegate without running it: afterwards it is unbound and
    // the flag is still false.
    Scripted->OnMontageFinished.BindLambda([&bFinishedCalled] { bFinishedCalled = true; });

    Scripted->End();
    EXPECT_FALSE(Animation->Montage_IsPlaying(Montage));
    EXPECT_TRUE(Animation->Montage_IsActive(Montage)) << "blending out over the stored time";
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_TRUE(Player->GetActorEnableCollision());
    EXPECT_FALSE(World()->GetTimerManager().IsTimerActive(Scripted->Timer));
    EXPECT_EQ(Abilities->GetTagCount(Shared), 1);
    EXPECT_EQ(Abilities->GetTagCount(Own), 0);
    EXPECT_EQ(Abilities->GetTagCount(Loose), 0);
    // A superset check, because other tags may reach zero during End as well; the next line rules
    // out the shared one by name.
    EXPECT_THAT(Disappeared, testing::IsSupersetOf({FString("Time.IsDay"), FString("Traversal.Torch")}));
    EXPECT_THAT(Disappeared, testing::Not(testing::Contains(FString("Player.Input.BlockInteractions"))));
    EXPECT_FALSE(PlayerController->IsInCinematicMode());
    EXPECT_EQ(Player->GetMesh()->VisibilityBasedAnimTickOption, EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered);
    EXPECT_EQ(Scripted->Player.Get(), nullptr);
    EXPECT_FALSE(Scripted->OnMontageFinished.IsBound());
    EXPECT_FALSE(bFinishedCalled);

    // A second end has nothing left to give back.
    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Flying);
    // The first End cleared Player, so it is set again to let the second one get past that. A
    // leftover saved mode would turn flying back to walking, and a leftover tag list would lower
    // Shared from 1 to 0.
    Scripted->Player = Player;
    Scripted->End();
    EXPECT_EQ(Abilities->GetTagCount(Shared), 1);
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Flying);
}

TEST_F(QuestMontage, AScriptedMontageTurnsToItsTargetAtItsTurnSpeedAndWarpsTowardsIt)
{
    // Not possessed: a player's pawn faces where its controller looks.
    auto* NPC = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(1000, 0, 3000)));
    GiveAnimInstance(*NPC);
    auto* Sequence = NewObject<UAnimSequence>(World());
    Sequence->SequenceLength = 5.0f;
    auto* Montage = NewObject<UAnimMontage>(World());
    Montage->SequenceLength = 5.0f;
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 5.0f}}});
    auto* Target = World()->SpawnActor<AActor>(nullptr, FTransform(FVector(1000, 500, 3000)));
    auto* Warping = NPC->FindComponentByClass<UMotionWarpingComponent>();
    ASSERT_NE(Warping, nullptr);
    FScriptedMontageRequest Request;
    Request.bTurnToTarget = true;
    Request.TurnToTarget = Target;
    Request.TurnSpeed = 4.0f;
    Request.bUseMotionWarping = true;
    // From yaw 0, a target 500 units along Y lies at a yaw of about 90 degrees, which leaves a
    // turn long enough to be seen half done.
    NPC->SetActorRotation(FRotator());

    auto* Scripted = NewObject<UScriptedMontagePlayer>(World());
    ASSERT_TRUE(Scripted->Start(*NPC, *Montage, Request));
    const FMotionWarpingTarget* Warp = Warping->FindWarpTarget(UScriptedMontagePlayer::WarpTargetName);
    ASSERT_NE(Warp, nullptr);
    EXPECT_TRUE(Warp->Location.Equals(Target->GetActorLocation()));
    // The yaw that faces the target from where the character stands now (it may slide while it lands).
    auto Facing = [&] { return (Target->GetActorLocation() - NPC->GetActorLocation()).Rotation().Yaw; };
    Loop.TickFrames(6);
    // The difference is normalised to the half circle on either side of zero, so 350 degrees
    // counts as -10 and the size of the remaining turn can be compared directly.
    const double Early = FRotator::NormalizeAxis(Facing() - NPC->GetActorRotation().Yaw);
    EXPECT_GT(std::abs(Early), 5.0) << "a tenth of a second turns part of the way";
    EXPECT_TRUE(Scripted->IsTurning());
    Loop.TickSeconds(2.0);
    EXPECT_NEAR(FRotator::NormalizeAxis(Facing() - NPC->GetActorRotation().Yaw), 0.0, 1.0);
    EXPECT_FALSE(Scripted->IsTurning()) << "done once facing the target";

    // The end stops a turn under way and takes the warp target away.
    Target->SetActorLocation(FVector(1000, -500, 3000));
    // The target now lies at about -90 degrees and the character is back at 0, so the second
    // player has a full turn before it when End comes without a frame in between. Ten frames later
    // the yaw must be exactly the same.
    NPC->SetActorRotation(FRotator());
    auto* Again = NewObject<UScriptedMontagePlayer>(World());
    ASSERT_TRUE(Again->Start(*NPC, *Montage, Request));
    Again->End();
    const double AtEnd = NPC->GetActorRotation().Yaw;
    Loop.TickFrames(10);
    EXPECT_EQ(NPC->GetActorRotation().Yaw, AtEnd);
    EXPECT_EQ(Warping->FindWarpTarget(UScriptedMontagePlayer::WarpTargetName), nullptr);
    Scripted->End();
}

} // namespace

QS_IMPLEMENT_CLASS(UTestMontageController, "QuillstoneTests")
