// The quest node that plays a cutscene: its start fade and generated community, the playback, the end fades and what the
// stop gives back. The quest runtime's double makes no controllers, so the tests make the controller as the runtime
// would and read the node's wake-ups; the sequence's actor source is the test's.
#include "ActorStubDoubles.h"
#include "Actors/SpawnPoint.h"
#include "Animation/AnimMontage.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieScene.h"
#include "CommunityRow.h"
#include "Content/AssetManager.h"
#include "Content/DataTable.h"
#include "EngineTestFixture.h"
#include "EventLevelSequencePlayer.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "PopulationDoubles.h"
#include "PopulationTypes.h"
#include "Quest/QuestNodePlayLevelSequence.h"
#include "Quest/QuestNodePlayMontage.h"
#include "QuestHelperInterface.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "Tags/GameplayTagsManager.h"
#include "TestLevelSequence.h"
#include "VantrelBlueprintFunctionLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
// A concrete character class that serves as spawnable template, as pawn definition and as the
// actors that take part.
class ASequenceTestCharacter : public ACinematicCharacter
{
    QS_CLASS(ASequenceTestCharacter, ACinematicCharacter)
};

// Every template carries every tag and names this definition; registered actors come from Registered.
class FSequenceTestActorSource final : public IQSSequenceActorSource
{
public:
    bool HasQuestSystem(UGameInstance&) const override { return true; }
    // Adds to whatever OutOwners already holds, and adds nothing for a tag that no test has
    // registered.
    void AppendTaggedActors(UGameInstance&, const FGameplayTag& Tag, std::vector<AActor*>& OutOwners) const override
    {
        if (const auto Found = Registered.find(Tag.GetTagName()); Found != Registered.end())
        {
            OutOwners.insert(OutOwners.end(), Found->second.begin(), Found->second.end());
        }
    }
    bool CarriesQuestTagExact(const AActor&, const FGameplayTag&) const override { return true; }
    UClass* GetPawnDefinition(const AActor&) const override { return Definition; }
    // Storing and restoring do nothing, so these tests say nothing about saved character states.
    void StoreCharacterStates(AActor&, const FCinematicModeStateOverrides&) const override {}
    void RestoreCharacterStates(AActor&) const override {}

    // Actors already in the world, by tag. A test has to fill this before it starts the
    // controller.
    std::map<FName, std::vector<AActor*>> Registered;
    // Null until AddSpawnedBinding sets it.
    UClass* Definition = nullptr;
};

// The controller is driven directly: StartController does what the runtime would, the camera, the
// population double or the engine loop then moves things on, and the outcome is read from the
// doubles' records. The sequence lasts two seconds, on which the times in the tests rest.
class QuestLevelSequenceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestCommunity::StaticClass(), UTestPopulation::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), UCommunitySystemInterface::StaticClass(), UPopulationSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        // The installed source is shared beyond this fixture, so the previous one is remembered
        // and TearDown puts it back. Otherwise the pointer to Source would outlive the fixture
        // that owns it.
        Installed = IQSSequenceActorSource::Get();
        IQSSequenceActorSource::Install(&Source);
        // The tag is registered before any binding is marked with it.
        UGameplayTagsManager::Get().AddTag(ExtraTag.ToString(), "", EGameplayTagSourceType::DataTable, FName("SequenceTests"));
        // Two seconds at 30 display frames a second.
        Sequence = MakeTestLevelSequence("LS_QuestCutscene", FFrameRate(24000, 1), FFrameRate(30, 1), 48000);
        Node = NewObject<UQuestNodePlayLevelSequence>(World());
        Node->Sequence = TSoftObjectPtr<ULevelSequence>(Sequence);
    }
    void TearDown() override
    {
        IQSSequenceActorSource::Install(Installed);
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The lookup goes by the interface, and the cast then gives access to the double's records.
    UTestQuestSystem* Quests() const { return Cast<UTestQuestSystem>(GameInstance()->GetSubsystem<UQuestSystemInterface>()); }
    UTestCommunity* Communities() const { return Cast<UTestCommunity>(World()->GetSubsystem<UCommunitySystemInterface>()); }
    UTestPopulation* Population() const { return Cast<UTestPopulation>(World()->GetSubsystem<UPopulationSystemInterface>()); }
    APlayerController* Player() const { return World()->GetFirstPlayerController(); }
    APlayerCameraManager* Camera() const { return Player()->PlayerCameraManager; }
    // Node must be set before Start. The controller is returned because the runtime double keeps
    // none that could be asked for later.
    UQuestNodePlayLevelSequence_Controller* StartController()
    {
        auto* Controller = NewObject<UQuestNodePlayLevelSequence_Controller>(World());
        Controller->Node = Node;
        FQuestRunContext Context{World(), GameInstance()};
        Controller->Start(Context);
        return Controller;
    }
    // A binding of the tag whose spawnable template stands for a character the sequence needs.
    FMovieSceneObjectBindingID AddSpawnedBinding()
    {
        const FMovieSceneObjectBindingID Binding{FGuid::NewGuid(), {}};
        // The tag and the spawnable meet in the binding's Guid: the tag leads to the binding, and
        // the binding to the template that has the same Guid.
        Sequence->MovieScene->TagBinding(ExtraTag, Binding);
        auto* Template = NewObject<ASequenceTestCharacter>(Sequence->MovieScene);
        Sequence->MovieScene->Spawnables.push_back({Binding.Guid, "Extra", Template, FTransform(FVector(300, 0, 0))});
        Source.Definition = ASequenceTestCharacter::StaticClass();
        return Binding;
    }
    // Copies the results into a standard vector, so that they can be compared with a literal list.
    static std::vector<int32> Results(const FQuestNodeActivation& Activation) { return {Activation.Result.begin(), Activation.Result.end()}; }

    const FName ExtraTag{"Test.Cutscene.Extra"};
    FSequenceTestActorSource Source;
    const IQSSequenceActorSource* Installed = nullptr;
    ULevelSequence* Sequence = nullptr;
    UQuestNodePlayLevelSequence* Node = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ASequenceTestCharacter, "QuillstoneTests")

TEST_F(QuestLevelSequenceTest, WithAStartFadeAndAGeneratedCommunityPlaybackBeginsOnceTheScreenIsBlackAndEveryExtraExistsInEitherOrder)
{
    // The binding has to exist before the controller starts, since the community is generated from
    // it during Start.
    const FMovieSceneObjectBindingID Binding = AddSpawnedBinding();
    Node->bPerformFadeOutOnStart = true;
    Node->StartFadeOutTime = 0.5f;
    // Each generated community takes an id of its own.
    Communities()->NextCommunityId = 40;
    // Both orders run in one test, and each round clears the records at its end. The counts of one
    // below therefore hold in the second round as well.
    for (const bool bFadeFirst : {true, false})
    {
        SCOPED_TRACE(bFadeFirst ? "fade first" : "community first");
        UQuestNodePlayLevelSequence_Controller* Controller = StartController();
        ASSERT_NE(Controller->SequencePlayer, nullptr);
        ASSERT_NE(Controller->GeneratedCommunity, nullptr);
        // Two separate waits are open now, one for the fade and one for the community. Playback
        // may begin only when both have ended.
        EXPECT_TRUE(Controller->bFading);
        EXPECT_TRUE(Controller->bCommunityPending);
        EXPECT_EQ(Node->GetCommunityDefinition(), nullptr) << "the runtime's double keeps no controller for the node";
        const auto* Row = Controller->GeneratedCommunity->FindRow<FCommunityRow>(FName("CutsceneActor_0"), "test");
        ASSERT_NE(Row, nullptr);
        // The row and the spawn point checked below share this tag, which is what joins the extra
        // to its place.
        EXPECT_EQ(Row->SpawnpointTag, TAG_Internal_CutsceneSpawnPoint);
        ASSERT_EQ(Communities()->AppliedActivations.size(), 1u);
        EXPECT_EQ(Communities()->AppliedActivations[0].CommunityId, Controller->CommunityId);
        ASSERT_EQ(Communities()->SpawnPoints.size(), 1u);
        EXPECT_TRUE(Communities()->SpawnPoints[0]->GetCommunityTags().HasTagExact(TAG_Internal_CutsceneSpawnPoint));
        EXPECT_TRUE(Communities()->SpawnPoints[0]->GetActorLocation().Equals(FVector(300, 0, 0))) << "at the template's spawn transform";

        // The extra is reached in steps: the community row lists this stub, the stub carries id 7,
        // and the population double maps 7 to the actor.
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = 7;
        auto* Extra = World()->SpawnActor<ASequenceTestCharacter>();
        // Hidden first, so that the later check proves that starting the playback made it visible.
        Extra->SetVisibleInCinematic(false);
        Communities()->Rows[{Controller->GeneratedCommunity, FName("CutsceneActor_0")}] = {ECommunityEntryStatus::Resolved, {Stub}};
        // One camera step of 0.5 seconds equals StartFadeOutTime, so a single call completes the
        // fade. Both steps are std::function objects, which gives the two branches of the
        // conditional below the same type.
        const std::function<void()> Fade = [&] { Camera()->UpdateCamera(0.5f); };
        const std::function<void()> Spawn = [&] {
            // The actor is entered before the broadcast, because a listener may look up id 7 while
            // it handles the event.
            Population()->SpawnedActors[7] = Extra;
            Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
        };
        (bFadeFirst ? Fade : Spawn)();
        EXPECT_FALSE(Controller->SequencePlayer->IsPlaying()) << "one of the two is still missing";
        (bFadeFirst ? Spawn : Fade)();
        EXPECT_TRUE(Controller->SequencePlayer->IsPlaying());
        EXPECT_TRUE(Extra->bVisibleInCinematic);
        ASSERT_TRUE(Controller->StoredLevelSequenceActor.IsValid());
        // The binding now points at the actor the community spawned, which is how the sequence
        // comes to move that one.
        const auto* Override = Controller->StoredLevelSequenceActor->FindBindingOverride(Binding);
        ASSERT_NE(Override, nullptr);
        ASSERT_EQ(Override->Actors.size(), 1u);
        EXPECT_EQ(Override->Actors[0].Get(), Extra);

        // The stop lets the community go and wakes the node.
        const UDataTable* Generated = Controller->GeneratedCommunity;
        // StopSequence clears GeneratedCommunity, so the table was noted beforehand to compare it
        // with the unregistered source.
        Controller->StopSequence();
        EXPECT_EQ(Quests()->WakeUps, std::vector<int32>{UQuestNodePlayLevelSequence::WakeSequenceStopped});
        EXPECT_EQ(Communities()->UnregisteredSources, std::vector<const UObject*>{Generated});
        EXPECT_TRUE(Communities()->SpawnPoints.empty());
        EXPECT_EQ(Controller->GeneratedCommunity, nullptr);
        FQuestRunContext Context{World(), GameInstance()};
        Controller->Stop(Context);
        // What this round recorded would otherwise be counted in the next one.
        Quests()->WakeUps.clear();
        Communities()->AppliedActivations.clear();
        Communities()->UnregisteredSources.clear();
        // The screen is still black from this round, and the next has to begin without a fade.
        Camera()->StopCameraFade();
    }
}

// Activates the node without a controller for both inputs, then starts one by hand to check the
// play rate, and last passes on the wake-up that ends the node.
TEST_F(QuestLevelSequenceTest, PlayFiresOutAndWaitsStopBeforeAControllerDoesNothingAndARateOfZeroPlaysAtOne)
{
    FQuestRunContext Context{World(), GameInstance()};
    // Input 1 is the stop and input 0 below is the play. In the results -1 means that the node
    // goes on waiting, and other values are output indices.
    FQuestNodeActivation Stopped(Node, 1);
    Node->Activate(Context, nullptr, Stopped);
    EXPECT_EQ(Results(Stopped), std::vector<int32>{-1}) << "nothing fired, still waiting";
    FQuestNodeActivation Played(Node, 0);
    Node->Activate(Context, nullptr, Played);
    EXPECT_EQ(Results(Played), (std::vector<int32>{0, -1})) << "\"Out\", keeping the node waiting";
    EXPECT_TRUE(Node->LocksSaving());

    // A rate of zero would never reach the end, so the controller is expected to use 1 instead.
    Node->PlayRate = 0.0f;
    UQuestNodePlayLevelSequence_Controller* Controller = StartController();
    ASSERT_NE(Controller->SequencePlayer, nullptr);
    EXPECT_TRUE(Controller->SequencePlayer->IsPlaying()) << "no fade and no community: at once";
    EXPECT_EQ(Controller->SequencePlayer->GetPlayRate(), 1.0f);
    // Counted in display frames: 48000 ticks at 24000 a second are 2 seconds, and at 30 frames a
    // second that makes 60.
    EXPECT_EQ(Controller->SequenceLength, 60);
    EXPECT_EQ(Controller->GeneratedCommunity, nullptr);

    FQuestNodeActivation Woken(Node, UQuestNodePlayLevelSequence::WakeSequenceStopped);
    Node->OnWakeUp(Context, nullptr, Woken);
    // There is no -1 in the list this time, so the node is done after "Completed".
    EXPECT_EQ(Results(Woken), std::vector<int32>{1}) << "\"Completed\", finishing";
}

// Plays the sequence to its natural end in three steps of the loop, to 1.4, 1.6 and 2.1 seconds,
// and checks the camera, the player and the bound actor on the way.
TEST_F(QuestLevelSequenceTest, TheEndFadeStartsItsTimeBeforeTheEndAndTheStopGivesBackTheCinematicModeAndKeepsTheAnimatedTransforms)
{
    auto* Actor = World()->SpawnActor<ASequenceTestCharacter>();
    // The bound actor is already in the world, so no community has to be generated and, without a
    // start fade, playback begins during Start.
    Source.Registered[ExtraTag] = {Actor};
    const FMovieSceneObjectBindingID Binding{FGuid::NewGuid(), {}};
    Sequence->MovieScene->TagBinding(ExtraTag, Binding);
    const FTransform Kept(FVector(120, -40, 0));
    // Stored under the binding's Guid, which is how the stop finds the transform for the actor
    // bound to it.
    Node->AnimatedTransformsByGuid[Binding.Guid] = Kept;
    Node->bKeepActorTransforms = true;
    Node->bPerformFadeOutOnEnd = true;
    // With a length of 2 seconds the fade has to begin at 1.5, between the first two steps below.
    Node->EndFadeOutTime = 0.5f;
    Node->bPerformFadeInOnEnd = true;
    Node->EndFadeInTime = 1.0f;
    Node->ToggleCinematicMode = true;
    Node->bHidePlayer = true;
    std::vector<std::pair<bool, bool>> HelperEvents; // (started, cinematic mode)
    UQuestHelperInterface* Helper = GameInstance()->GetSubsystem<UQuestHelperInterface>();
    ASSERT_NE(Helper, nullptr);
    // Both handlers write to one list, so the order of start and stop is checked along with the
    // values.
    Helper->OnQuestSequencePlayed.AddLambda([&](UEventLevelSequencePlayer*, bool bCinematic) { HelperEvents.emplace_back(true, bCinematic); });
    Helper->OnQuestSequenceStopped.AddLambda([&](UEventLevelSequencePlayer*, bool bCinematic) { HelperEvents.emplace_back(false, bCinematic); });
    // Fetched before the start, to compare the same pawn's collision during and after the
    // sequence.
    APawn* Pawn = Player()->GetPawn();
    ASSERT_NE(Pawn, nullptr);

    UQuestNodePlayLevelSequence_Controller* Controller = StartController();
    EXPECT_TRUE(Player()->IsInCinematicMode());
    EXPECT_FALSE(Pawn->GetActorEnableCollision());
    EXPECT_EQ(HelperEvents, (std::vector<std::pair<bool, bool>>{{true, true}}));
    Loop.TickSeconds(1.4);
    EXPECT_EQ(Camera()->GetCameraFadeState(), ECameraFadeState::Clear);
    Loop.TickSeconds(0.2);
    EXPECT_EQ(Camera()->GetCameraFadeState(), ECameraFadeState::Fading) << "the end fade began half a second before the end";
    // The fade alone must not wake the node; only the stop does.
    EXPECT_TRUE(Quests()->WakeUps.empty());

    // Goes to 2.1 seconds, just past the end, so the sequence stops by itself.
    Loop.TickSeconds(0.5);
    EXPECT_EQ(Quests()->WakeUps, std::vector<int32>{UQuestNodePlayLevelSequence::WakeSequenceStopped});
    EXPECT_FALSE(Player()->IsInCinematicMode());
    EXPECT_TRUE(Pawn->GetActorEnableCollision());
    // The stop event still carries true for cinematic mode, although the player has left it by the
    // time of this check.
    EXPECT_EQ(HelperEvents, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
    EXPECT_TRUE(Actor->GetActorLocation().Equals(Kept.GetLocation()));
    EXPECT_EQ(Camera()->GetCameraFadeState(), ECameraFadeState::Fading) << "fully faded at the stop, then fading back in";
    // At most about 0.1 of the 1 second fade-in has passed since the stop, so roughly 0.9 of the
    // black should be left. A fade that had not been full at the stop would fall below the limit.
    EXPECT_GT(Camera()->GetFadeAmount(), 0.8f);
    EXPECT_TRUE(Controller->BindingData.BoundActors.IsEmpty());
    // One more second covers all of EndFadeInTime, so the screen must be clear afterwards.
    Camera()->UpdateCamera(1.0f);
    EXPECT_EQ(Camera()->GetCameraFadeState(), ECameraFadeState::Clear);
}

// Both node types are called through their common base, and the effect is read from the handles
// that the streamable manager holds.
TEST_F(QuestLevelSequenceTest, TheSequenceAndMontageNodesPreloadTheirAssetWithoutACallbackAndReleaseIt)
{
    auto* Montage = NewObject<UQuestNodePlayMontage>(World());
    // The test looks for a handle that asked for this path, not for a loaded montage.
    Montage->Montage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_Preloaded.AM_Preloaded"));
    const std::pair<UNodeBase*, FSoftObjectPath> Cases[] = {{Node, Node->Sequence.ToSoftObjectPath()}, {Montage, Montage->Montage.ToSoftObjectPath()}};
    FStreamableManager& Streaming = UAssetManager::GetStreamableManager();
    auto Holds = [&Streaming](const FSoftObjectPath& Path) {
        for (const auto& Handle : Streaming.GetManagedHandles())
        {
            // The handle must be active and must have asked for exactly this one path. A released
            // handle that is still listed does not count, nor does one that asked for several
            // assets.
            if (Handle->IsActive() && Handle->GetRequestedAssets() == std::vector<FSoftObjectPath>{Path})
            {
                return true;
            }
        }
        return false;
    };
    for (const auto& [Preloading, Path] : Cases)
    {
        Preloading->PreloadAssets();
        EXPECT_TRUE(Holds(Path)) << Path.ToString();
        Preloading->ReleasePreloadedAssets();
        EXPECT_FALSE(Holds(Path)) << Path.ToString();
    }
    // Taken after the loop, so that whatever the released handles left behind is already in the
    // count.
    const size_t Before = Streaming.GetManagedHandles().size();
    auto* Empty = NewObject<UQuestNodePlayLevelSequence>(World());
    Empty->PreloadAssets();
    EXPECT_EQ(Streaming.GetManagedHandles().size(), Before) << "nothing without a sequence";
}
