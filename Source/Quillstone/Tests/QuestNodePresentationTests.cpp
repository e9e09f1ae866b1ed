// Quest nodes that play presentation on characters: the voice-set bark and the montage. The quest runtime's double makes no
// controllers, so the tests make each controller for its node as the runtime would and record the node's wake-ups.
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/VoiceSet.h"
#include "Components/CombatComponentBase.h"
#include "EngineTestFixture.h"
#include "Actors/ActorReference.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Core/Log.h"
#include "Quest/QuestNodePlayMontage.h"
#include "Quest/QuestNodePlayMontage_Controller.h"
#include "Quest/QuestNodePlayVoiceSet.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
// Combat is a plain flag here, so a test can put its character in or out of combat without any
// fight running. The refusal case "in combat" shows that the voice-set controller reads it through
// IsInCombat.
class UPresentationTestCombat : public UCombatComponentBase
{
    QS_CLASS(UPresentationTestCombat, UCombatComponentBase)
public:
    bool IsInCombat() const override { return bFighting; }
    bool bFighting = false;
};

class APresentationTestCharacter : public ACinematicCharacter
{
    QS_CLASS(APresentationTestCharacter, ACinematicCharacter)
public:
    // Created in the constructor so that Combat is set as soon as SpawnActor returns; the cases
    // below write to Combat->bFighting without a null check.
    APresentationTestCharacter() { Combat = CreateDefaultSubobject<UPresentationTestCombat>(FName("Combat")); }
    UPresentationTestCombat* Combat = nullptr;
};

class QuestNodePresentationTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles are installed before the base SetUp, so they are in place by the time the
        // fixture's world and game instance are used.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
    // The lookup goes through the interface and the result is then cast to the double, because the
    // tests need its WakeUps list. They dereference the result unchecked, so this relies on the
    // Install in SetUp.
    UTestQuestSystem* Quests() const { return Cast<UTestQuestSystem>(GameInstance()->GetSubsystem<UQuestSystemInterface>()); }
    // Wraps an actor in a static reference, which holds it through a soft pointer. A default
    // FActorReference has no ReferenceType, which is how the "no actor" case is made.
    FActorReference ReferenceTo(AActor* Actor) const
    {
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = TSoftObjectPtr<AActor>(Actor);
        FActorReference Reference;
        Reference.ReferenceType = Static;
        return Reference;
    }
    // Copies the fired outputs into a vector that gmock can match. ElementsAre also checks the
    // order, so {0, 1} and {1, 0} are different results.
    static std::vector<int32> Results(const FQuestNodeActivation& Activation) { return {Activation.Result.begin(), Activation.Result.end()}; }
    // Adds the tag from code, so no tag table has to supply it. Its text also appears in the
    // expected report of the last refusal case, so the two must change together.
    FGameplayTag Bark() const { return UGameplayTagsManager::Get().AddTag("Test.Bark.Greeting", "", EGameplayTagSourceType::DataTable, FName("PresentationTests")); }
};
} // namespace

QS_IMPLEMENT_CLASS(UPresentationTestCombat, "QuillstoneTests")
QS_IMPLEMENT_CLASS(APresentationTestCharacter, "QuillstoneTests")

TEST_F(QuestNodePresentationTest, AVoiceSetBarkIsRefusedWithItsReasonAndARestoreFiresBothOutputsWithoutPlaying)
{
    auto* Node = NewObject<UQuestNodePlayVoiceSet>(World());
    Node->VoiceSetInput = Bark();
    // At this point the node has neither an actor reference nor a controller, yet Restore mode
    // must give outputs 0 and 1 in the activation itself.
    FQuestRunContext Restore{World(), GameInstance(), EQuestActivationMode::Restore};
    FQuestNodeActivation Restored(Node, 0);
    Node->Activate(Restore, nullptr, Restored);
    EXPECT_THAT(Results(Restored), ElementsAre(0, 1));

    auto* Npc = World()->SpawnActor<APresentationTestCharacter>();
    // A bare actor resolves as a reference but is no character, which separates "found but cannot
    // play" from "not found".
    auto* Prop = World()->SpawnActor<AActor>();
    struct FCase
    {
        const char* What;
        AActor* Target;
        bool bFighting;
        bool bCanPlayDuringCombat;
        FString Report;
    };
    // The last case keeps the character fighting but sets the flag that allows it, so it passes
    // the combat check and fails on the voice set that was not assigned. Names are taken from
    // GetName because the reports quote the spawned actors' names.
    const FCase Cases[] = {
        {"no actor", nullptr, false, false, "No actor found."},
        {"in combat", Npc, true, false,
         "Actor " + Npc->GetName() + " found but it's currently in combat! To enable playing in combat toggle the Can Play During Combat flag."},
        {"not a character", Prop, false, false, "Actor " + Prop->GetName() + " found but it can't play a voice set!"},
        {"no voice set, also in combat when allowed", Npc, true, true, "Failed to start voice set for input Test.Bark.Greeting!"},
    };
    for (const FCase& Case : Cases)
    {
        Node->ActorRef = Case.Target ? ReferenceTo(Case.Target) : FActorReference{};
        Node->bCanPlayDuringCombat = Case.bCanPlayDuringCombat;
        Npc->Combat->bFighting = Case.bFighting;
        // A new controller for each case, so a bStarted left over from an earlier one cannot
        // affect the check.
        auto* Controller = NewObject<UQuestNodePlayVoiceSet_Controller>(World());
        Controller->Node = Node;
        // The capture lives for one case and must exist before Start, so a report from an earlier
        // case cannot satisfy this one.
        FLogCapture Log;
        FQuestRunContext Context{World(), GameInstance()};
        Controller->Start(Context);
        EXPECT_FALSE(Controller->bStarted) << Case.What;
        EXPECT_TRUE(Log.Contains(Case.Report)) << Case.What;
    }
}

TEST_F(QuestNodePresentationTest, AStartedBarkWakesTheNodeWhenItEndsUnlessTheControllerStopped)
{
    auto* Npc = World()->SpawnActor<APresentationTestCharacter>();
    // A voice set that is not in memory: the bark waits for its load, which finds nothing to play and ends it.
    Npc->VoiceSet = TSoftObjectPtr<UVoiceSet>(FSoftObjectPath("/Game/Dialogues/VS_Missing.VS_Missing"));
    auto* Node = NewObject<UQuestNodePlayVoiceSet>(World());
    Node->VoiceSetInput = Bark();
    Node->ActorRef = ReferenceTo(Npc);
    // Both passes share the node and the character; the call to Stop is the one difference.
    // Without it WakeUps holds WakeCompleted, with it the list stays empty.
    for (const bool bStopped : {false, true})
    {
        auto* Controller = NewObject<UQuestNodePlayVoiceSet_Controller>(World());
        Controller->Node = Node;
        FQuestRunContext Context{World(), GameInstance()};
        Controller->Start(Context);
        EXPECT_TRUE(Controller->bStarted);
        if (bStopped)
        {
            // Stop comes before any frame has run, while the bark is still waiting for its load.
            Controller->Stop(Context);
        }
        Loop.TickFrames(2);
        EXPECT_EQ(Quests()->WakeUps, bStopped ? std::vector<int32>{} : std::vector<int32>{UQuestNodePlayVoiceSet::WakeCompleted}) << bStopped;
        // The list belongs to the quest system double and outlives the pass. Left uncleared, the
        // first pass's entry would fail the second, which expects an empty list.
        Quests()->WakeUps.clear();
    }
    // The wake-up recorded above is now handed to the node by the test itself, to check which
    // output it leads to.
    FQuestNodeActivation Woken(Node, UQuestNodePlayVoiceSet::WakeCompleted);
    FQuestRunContext Context{World(), GameInstance()};
    Node->OnWakeUp(Context, nullptr, Woken);
    EXPECT_THAT(Results(Woken), ElementsAre(1)) << "Completed, finishing";
}

TEST_F(QuestNodePresentationTest, AMontageStopFiresStoppedAndFinishesWhetherOrNotAMontagePlays)
{
    auto* Node = NewObject<UQuestNodePlayMontage>(World());
    FQuestRunContext Context{World(), GameInstance()};
    // Pins are looked up by name, so the test does not depend on their order. No actor, montage or
    // controller is set up, and Stop must still leave through "Stopped" alone.
    FQuestNodeActivation Stop(Node, Node->FindInputIndex(FName("Stop")));
    Node->Activate(Context, nullptr, Stop);
    EXPECT_THAT(Results(Stop), ElementsAre(Node->FindOutputIndex(FName("Stopped"))));
}

TEST_F(QuestNodePresentationTest, AMontagePlaysWithItsTagsWakesTheNodeWhenItEndsAndGivesTheTagsBackAtTheStop)
{
    auto* Npc = World()->SpawnActor<AQuillstoneCharacterBase>();
    Npc->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Npc->GetMesh()));
    // Must follow SetAnimInstance, so that the character picks up the instance just given to its
    // mesh.
    Npc->RefreshAnimInstance();
    UAbilitySystemComponent* Abilities = Npc->GetAbilitySystemComponent();
    ASSERT_NE(Abilities, nullptr);
    // The montage is placed in a package named like an asset path, so that the soft path built
    // from its path name further down finds this object in memory.
    auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Animations/AM_Quest"));
    auto* Montage = NewObject<UAnimMontage>(Package, nullptr, FName("AM_Quest"));
    auto* Sequence = NewObject<UAnimSequence>(Package);
    Sequence->SequenceLength = 5.0f;
    Montage->SequenceLength = 5.0f;
    // One segment covers the whole 5 seconds. That is far longer than the two frames ticked below,
    // so the end seen there comes from Montage_Stop and not from the montage running out.
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 5.0f}}});

    auto* Node = NewObject<UQuestNodePlayMontage>(World());
    Node->ActorRef = ReferenceTo(Npc);
    Node->Montage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Animations/AM_Missing.AM_Missing"));
    FQuestRunContext Context{World(), GameInstance()};
    {
        auto* Controller = NewObject<UQuestNodePlayMontage_Controller>(World());
        Controller->Node = Node;
        FLogCapture Log;
        Controller->Start(Context);
        EXPECT_TRUE(Log.Contains("Failed to load montage [/Game/Animations/AM_Missing.AM_Missing]"));
        EXPECT_FALSE(Controller->bPlaying);
    }

    const FGameplayTag BlockInteractions = FGameplayTag::RequestGameplayTag(FName("Player.Input.BlockInteractions"));
    const FGameplayTag QuestMontage = FGameplayTag::RequestGameplayTag(FName("Animation.QuestMontage"));
    Node->Montage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath(Montage->GetPathName()));
    // The interaction block is expected in both passes, the quest montage tag only when
    // bShouldBlockCommunityBehaviour is set.
    for (const bool bBlockCommunity : {false, true})
    {
        Node->bShouldBlockCommunityBehaviour = bBlockCommunity;
        auto* Controller = NewObject<UQuestNodePlayMontage_Controller>(World());
        Controller->Node = Node;
        Controller->Start(Context);
        ASSERT_TRUE(Controller->bPlaying) << bBlockCommunity;
        UAnimInstance* Animation = Npc->GetMesh()->GetAnimInstance();
        EXPECT_TRUE(Animation->Montage_IsPlaying(Montage));
        // Counts, not mere presence, are compared: had the first pass left its tag behind, the
        // second would read 2 here.
        EXPECT_EQ(Abilities->GetTagCount(BlockInteractions), 1);
        EXPECT_EQ(Abilities->GetTagCount(QuestMontage), bBlockCommunity ? 1 : 0);

        // A blend-out time of 0 ends the montage without a fade, and the frames after it let the
        // end reach the controller.
        Animation->Montage_Stop(0.0f, Montage);
        Loop.TickFrames(2);
        EXPECT_TRUE(Controller->bCompleted) << bBlockCommunity;
        EXPECT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodePlayMontage::WakeMontageDone));
        // Cleared before Stop, so that the last expectation speaks of wake-ups caused by Stop
        // alone.
        Quests()->WakeUps.clear();
        Controller->Stop(Context);
        EXPECT_EQ(Abilities->GetTagCount(BlockInteractions), 0);
        EXPECT_EQ(Abilities->GetTagCount(QuestMontage), 0);
        EXPECT_TRUE(Quests()->WakeUps.empty()) << "the stop wakes nothing";
    }
}
