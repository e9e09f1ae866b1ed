// Interactive scenes: the quest node's fades around the start, the scene's end fades, its reports waking the node,
// the dialogue's own player, and the director's input requests.
#include "Cinematic/DialogueLevelSequencePlayer.h"
#include "InteractiveScene/DISLevelSequenceDirector.h"
#include "InteractiveScene/InteractiveSceneObject.h"
#include "InteractiveScene/QuestNodeInteractiveScene.h"
#include "InvestigationTestTypes.h"
#include "Cinematics/LevelSequence.h"
#include "Framework/GameInstance.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using ::testing::ElementsAre;

namespace
{
// Receiver for the director's broadcast. Requests holds copies in order of arrival, so a test can
// check both how often it was called and what came through after the broadcast has returned.
class UDISTestListener : public UObject
{
    QS_CLASS(UDISTestListener, UObject)
public:
    void Heard(const FDISInteraction& Interaction) { Requests.push_back(Interaction); }
    std::vector<FDISInteraction> Requests;
};

// Logs "started" when the scene starts, as its blueprint would begin playing.
class ATestInteractiveScene : public AInteractiveSceneObject
{
    QS_CLASS(ATestInteractiveScene, AInteractiveSceneObject)
public:
    void OnInteractiveSceneStartedEvent() override
    {
        // Written before the base handler runs, so "started" precedes whatever the base does. The
        // fades of the overlay double go into the same log, which is how the tests prove the order
        // of scene start and fades.
        InvestigationLog().push_back("started");
        // The base handler still has work to do: for a dialogue's scene it starts the dialogue
        // player, and ADialoguesScenePlaysThroughADialoguePlayerThatStartsWithTheScene relies on
        // that.
        AInteractiveSceneObject::OnInteractiveSceneStartedEvent();
    }
};

// Gives each test a front end whose fades end when the test calls Finish, plus helpers for a scene
// and for the node that starts it. Log entries read "fade <target opacity> <seconds>", so "fade 1
// 1" goes to black in one second and "fade 0 0.1" comes back in a tenth of one.
class InteractiveSceneTest : public FInvestigationTest
{
protected:
    void SetUp() override
    {
        // The base must come first, since it provides the Frontend that the overlay is created
        // under. The log is emptied last so that nothing from the setup counts in a test's
        // expectations.
        FInvestigationTest::SetUp();
        Overlay = NewObject<UFinishableFadeOverlay>(Frontend);
        Frontend->FadeOverlay = Overlay;
        InvestigationLog().clear();
    }

    // A scene whose sequence lasts that long (30 frames a second), set up by Configure before it begins play.
    ATestInteractiveScene* SpawnScene(double Seconds, const std::function<void(ATestInteractiveScene&)>& Configure = {})
    {
        auto* Sequence = NewObject<ULevelSequence>(World());
        Sequence->Initialize();
        // The second argument is a length in ticks, 800 to a frame: 10 s gives 240000 and 0.5 s
        // gives 12000.
        Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), int32(Seconds * 30.0 * 800.0));
        ALevelSequenceActor* SequenceActor = nullptr;
        // The returned player is dropped on purpose. The scene is handed the actor that comes back
        // through the last argument and reaches the player through it.
        ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, {}, SequenceActor);
        FActorSpawnParameters Params;
        // Deferring holds back begin play until FinishSpawning, so the sequence actor and the
        // switches set by Configure are in place when the scene first reads them.
        Params.bDeferConstruction = true;
        auto* Scene = Cast<ATestInteractiveScene>(World()->SpawnActor(ATestInteractiveScene::StaticClass(), FTransform(), Params));
        Scene->LevelSequenceActor = SequenceActor;
        if (Configure)
        {
            Configure(*Scene);
        }
        Scene->FinishSpawning(FTransform());
        return Scene;
    }

    // A node naming the scene, with a controller of its own (the quest double makes none).
    UQuestNodeInteractiveScene_Controller* StartController(AActor* Scene)
    {
        auto* Node = NewObject<UQuestNodeInteractiveScene>(World());
        Node->ObjectToInspectRef = ReferenceTo(FSoftObjectPath(Scene));
        auto* Controller = NewObject<UQuestNodeInteractiveScene_Controller>(World());
        // Start finds the scene through the node's reference, so the node has to be set before the
        // call. The run context is an empty local that ends with this function.
        Controller->Node = Node;
        FQuestRunContext Context;
        Controller->Start(Context);
        return Controller;
    }

    // Set anew in SetUp and created under Frontend. Finish() ends the current fade as if its time
    // had run out.
    UFinishableFadeOverlay* Overlay = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UDISTestListener, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(ATestInteractiveScene, "VantrelWorldTests")

TEST_F(InteractiveSceneTest, TheStartFadesFrameTheSceneAsItsSwitchesSay)
{
    // One combination of the scene's start switches, with the log expected right after the node
    // starts and again after the first fade ends.
    struct FCase
    {
        const char* What;
        bool bFadeOut;
        float FadeOutTime;
        bool bFadeIn;
        std::vector<FString> AtStart;
        // After the fade out ends (nothing when none was started).
        std::vector<FString> AfterFadeOut;
        // Whether the controller still hears the overlay then.
        bool bListening;
    };
    // In the third row the node logs "fade 1 1" and waits; the first Finish starts the scene
    // behind the black and fades back over 1 s, and the node listens until that ends. In the
    // fourth row the way back is a fixed 0.1 s which the node does not wait for, so it has already
    // let go.
    const FCase Cases[] = {
        {"both start fades off: the scene starts in the node's frame", false, 1.0f, false, {"started"}, {}, false},
        {"a fade out of 0 s is none: started at once, then black and a fade in", true, 0.0f, true, {"started", "manual 1", "fade 0 1"}, {}, false},
        {"fade out, start behind the black, fade in over the scene's time", true, 1.0f, true, {"fade 1 1"}, {"started", "fade 0 1"}, true},
        {"fade out without a fade in of its own: back in over 0.1 s", true, 1.0f, false, {"fade 1 1"}, {"started", "fade 0 0.1"}, false},
    };
    for (const FCase& Case : Cases)
    {
        InvestigationLog().clear();
        ATestInteractiveScene* Scene = SpawnScene(10.0, [&](ATestInteractiveScene& S) {
            S.bPerformFadeOutOnStart = Case.bFadeOut;
            S.StartFadeOutTime = Case.FadeOutTime;
            S.bPerformFadeInOnStart = Case.bFadeIn;
        });
        StartController(Scene);
        EXPECT_EQ(InvestigationLog(), Case.AtStart) << Case.What;
        if (!Case.AfterFadeOut.empty())
        {
            // Emptied so that the comparison below sees just what the end of the fade out caused.
            InvestigationLog().clear();
            Overlay->Finish();
            EXPECT_EQ(InvestigationLog(), Case.AfterFadeOut) << Case.What;
        }
        EXPECT_EQ(Overlay->OnFadeStateChangedNative.IsBound(), Case.bListening) << Case.What;
        // The end of the fade in lets the overlay go.
        Overlay->Finish();
        // The overlay is shared by all rows, so a binding left here would let an earlier row's
        // controller react to the next row's fades.
        EXPECT_FALSE(Overlay->OnFadeStateChangedNative.IsBound()) << Case.What;
    }
}

TEST_F(InteractiveSceneTest, ASceneStartsOnceEvenWhenAnotherFadeReachesBlackBeforeItsFadeInEnds)
{
    // The start switches are left at their defaults, which the first expectation shows to be a
    // fade out and a fade in of 1 s each.
    ATestInteractiveScene* Scene = SpawnScene(0.5, [](ATestInteractiveScene& S) { S.bPerformFadeOutOnEnd = true; });
    StartController(Scene);
    Overlay->Finish();
    EXPECT_THAT(InvestigationLog(), ElementsAre("fade 1 1", "started", "fade 0 1"));
    // The short sequence's end fade takes over before the fade in has ended.
    Scene->GetSequencePlayer()->Play();
    // With 0.5 s of sequence the end fade does not fit at its full 1 s, so it is cut to 0.5 s and
    // begins within this call.
    Scene->OnInteractiveScenePlaybackStarted();
    // Black is reached a second time while the node is still bound for its fade in. The node must
    // take that as the end of its wait and not as the cue to start the scene.
    Overlay->Finish();
    EXPECT_THAT(InvestigationLog(), ElementsAre("fade 1 1", "started", "fade 0 1", "fade 1 0.5")) << "no second start";
    EXPECT_FALSE(Overlay->OnFadeStateChangedNative.IsBound());
}

TEST_F(InteractiveSceneTest, AFadeThatCannotStartDoesNotHoldTheSceneBackNorDoesAMissingFrontEnd)
{
    // A refused fade never reports an end, so waiting for one would block the quest for good. The
    // node has to start the scene directly and keep no binding.
    Overlay->bRefuse = true;
    StartController(SpawnScene(10.0));
    EXPECT_THAT(InvestigationLog(), ElementsAre("started"));
    EXPECT_FALSE(Overlay->OnFadeStateChangedNative.IsBound());

    InvestigationLog().clear();
    // Overlay was created under the front end removed here, so the rest of the test leaves it
    // alone.
    RemoveFrontend();
    StartController(SpawnScene(10.0));
    EXPECT_THAT(InvestigationLog(), ElementsAre("started"));

    // Only a scene object is started: anything else leaves the node waiting.
    InvestigationLog().clear();
    StartController(World()->SpawnActor<AActor>());
    EXPECT_TRUE(InvestigationLog().empty());
}

TEST_F(InteractiveSceneTest, TheScenesEndWakesTheNodeOnceAtItsOutcomeAndTheNodeLeavesThroughIt)
{
    auto* Quests = GameInstance()->GetSubsystem<UTestQuestSystem>();
    for (const bool bCompleted : {true, false})
    {
        Quests->WakeUps.clear();
        // Without a start fade the scene starts inside Start, and the controller is bound to its
        // reports with no need for Finish.
        ATestInteractiveScene* Scene = SpawnScene(10.0, [](ATestInteractiveScene& S) { S.bPerformFadeOutOnStart = false; });
        UQuestNodeInteractiveScene_Controller* Controller = StartController(Scene);
        EXPECT_FALSE(Controller->bUnboundFromScene);
        // Both reports are sent in each pass, in opposite order. Completed first must leave {-1},
        // cancelled first {-2}; the second report finds the node unbound and adds nothing.
        bCompleted ? Scene->OnCompletedInteractiveSceneNotification() : Scene->OnCancelledInteractiveSceneNotification();
        bCompleted ? Scene->OnCancelledInteractiveSceneNotification() : Scene->OnCompletedInteractiveSceneNotification();
        EXPECT_EQ(Quests->WakeUps, std::vector<int32>{bCompleted ? -1 : -2}) << "the first report alone counts";
        EXPECT_TRUE(Controller->bUnboundFromScene);
        EXPECT_FALSE(Scene->OnCompletedInteractiveScene.IsBound());
        EXPECT_FALSE(Scene->OnCancelledInteractiveScene.IsBound());
    }

    auto* Node = NewObject<UQuestNodeInteractiveScene>(World());
    FQuestRunContext Context;
    FQuestNodeActivation In(Node, Node->FindInputIndex(FName("In")));
    Node->Activate(Context, nullptr, In);
    // Result lists outputs by index, with -1 among them as the mark that the node stays active. It
    // leaves through Out at once and holds the save lock while it waits.
    EXPECT_EQ(std::vector<int32>(In.Result.begin(), In.Result.end()), (std::vector<int32>{0, -1})) << "Out, and it waits";
    EXPECT_TRUE(Node->LocksSaving());
    // These are the same numbers the controller passed to the quest system above: -1 for a
    // completed scene, -2 for a cancelled one. The two sides have to agree on them.
    for (const auto& [Input, Output] : {std::pair{-1, "Finished"}, std::pair{-2, "Cancelled"}})
    {
        FQuestNodeActivation WokenUp(Node, Input);
        Node->OnWakeUp(Context, nullptr, WokenUp);
        EXPECT_EQ(std::vector<int32>(WokenUp.Result.begin(), WokenUp.Result.end()), std::vector<int32>{Node->FindOutputIndex(FName(Output))}) << Output;
    }
}

TEST_F(InteractiveSceneTest, TheEndFadeOutReachesBlackAsTheSequenceEnds)
{
    struct FCase
    {
        const char* What;
        double Seconds;
        EInteractiveSceneTriggerSource Source;
        bool bFadeOutOnEnd;
        // Seconds of playback before the fade starts (-1: none within the sequence), and the fade.
        float FadeAfter;
        // The one log entry expected; not read when FadeAfter is negative.
        const char* Fade;
    };
    // The fade lasts the shorter of 1 s and the sequence, and begins that long before the end: 10
    // - 1 = 9 s in the first row, 0.5 - 0.5 = 0 s in the second.
    const FCase Cases[] = {
        {"10 s sequence: from 9 s for 1 s", 10.0, EInteractiveSceneTriggerSource::Quest, true, 9.0f, "fade 1 1"},
        {"0.5 s sequence: at once for all of it", 0.5, EInteractiveSceneTriggerSource::Quest, true, 0.0f, "fade 1 0.5"},
        {"no end fade asked", 10.0, EInteractiveSceneTriggerSource::Quest, false, -1.0f, ""},
        {"a dialogue's scene fades as its dialogue says", 10.0, EInteractiveSceneTriggerSource::Dialogue, true, -1.0f, ""},
    };
    for (const FCase& Case : Cases)
    {
        InvestigationLog().clear();
        ATestInteractiveScene* Scene = SpawnScene(Case.Seconds, [&](ATestInteractiveScene& S) {
            S.TriggerSource = Case.Source;
            S.bPerformFadeOutOnEnd = Case.bFadeOutOnEnd;
        });
        ULevelSequencePlayer* Player = Scene->GetSequencePlayer();
        Player->Play();
        // This call sets up the watch for the end fade, so the player has to be playing already.
        // No node is started in this test, hence no "started" in the log.
        Scene->OnInteractiveScenePlaybackStarted();
        float Played = 0.0f;
        // Ends at the first log entry or when the sequence runs out, which is how the rows without
        // a fade finish. The first row takes 18 steps of 0.5 s; the second has its entry before
        // the loop and takes none. Halves add up exactly in a float, so Played can be compared
        // with EXPECT_EQ.
        while (InvestigationLog().empty() && Player->IsPlaying())
        {
            Step(0.5f);
            Played += 0.5f;
        }
        if (Case.FadeAfter < 0.0f)
        {
            EXPECT_TRUE(InvestigationLog().empty()) << Case.What;
            continue;
        }
        EXPECT_THAT(InvestigationLog(), ElementsAre(Case.Fade)) << Case.What;
        EXPECT_EQ(Played, Case.FadeAfter) << Case.What;
        Step(0.5f, 4);
        EXPECT_EQ(InvestigationLog().size(), 1u) << Case.What << ": the watcher is gone once it faded";
    }
}

TEST_F(InteractiveSceneTest, ACompletedQuestSceneFadesIn0_2SecondsLaterAndIsReportedAtOnce)
{
    ATestInteractiveScene* Scene = SpawnScene(10.0, [](ATestInteractiveScene& S) {
        S.bPerformFadeInOnEnd = true;
        S.EndFadeInTime = 0.75f;
    });
    auto* Quests = GameInstance()->GetSubsystem<UTestQuestSystem>();
    Quests->WakeUps.clear();
    UQuestNodeInteractiveScene_Controller* Controller = StartController(Scene);
    // The first Finish ends the fade out and starts the scene, the second ends the fade in. With
    // both start fades over, the emptied log can receive just the end fade.
    Overlay->Finish();
    Overlay->Finish();
    InvestigationLog().clear();
    Scene->OnCompletedInteractiveSceneNotification();
    // Checked before any Step: the quest goes on at once and does not wait for the delayed fade.
    EXPECT_EQ(Quests->WakeUps, std::vector<int32>{-1});
    EXPECT_TRUE(Controller->bUnboundFromScene);
    // 0.15 s is short of the 0.2 s delay; the next step brings the total to 0.25 s and the fade
    // appears with the scene's own EndFadeInTime.
    Step(0.15f);
    EXPECT_TRUE(InvestigationLog().empty());
    Step(0.1f);
    EXPECT_THAT(InvestigationLog(), ElementsAre("fade 0 0.75"));

    // A dialogue's scene leaves the fades to its dialogue.
    InvestigationLog().clear();
    ATestInteractiveScene* Spoken = SpawnScene(10.0, [](ATestInteractiveScene& S) {
        S.TriggerSource = EInteractiveSceneTriggerSource::Dialogue;
        S.bPerformFadeInOnEnd = true;
    });
    Spoken->OnCompletedInteractiveSceneNotification();
    // Well past the 0.2 s delay, so an empty log means no fade was scheduled, not that it is still
    // to come.
    Step(0.5f);
    EXPECT_TRUE(InvestigationLog().empty());
}

TEST_F(InteractiveSceneTest, ADialoguesScenePlaysThroughADialoguePlayerThatStartsWithTheScene)
{
    ATestInteractiveScene* Quest = SpawnScene(10.0);
    EXPECT_EQ(Cast<UDialogueLevelSequencePlayer>(Quest->GetSequencePlayer()), nullptr) << "a quest's scene keeps the actor's player";

    FMovieSceneSequencePlaybackSettings Settings;
    Settings.PlayRate = 0.5f;
    ATestInteractiveScene* Spoken = SpawnScene(10.0, [&](ATestInteractiveScene& S) {
        S.TriggerSource = EInteractiveSceneTriggerSource::Dialogue;
        // Placed on the actor before the scene begins play, so that the dialogue player can take
        // over the actor's settings; the play rate of 0.5 checked below shows that it did.
        S.LevelSequenceActor->PlaybackSettings = Settings;
    });
    auto* Player = Cast<UDialogueLevelSequencePlayer>(Spoken->GetSequencePlayer());
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->GetOuter(), Spoken->LevelSequenceActor);
    EXPECT_EQ(Player->GetSequence(), Spoken->GetInteractiveSceneLevelSequence());
    EXPECT_EQ(Player->GetPlayRate(), 0.5f);
    EXPECT_FALSE(Player->IsStarted());
    Spoken->OnInteractiveSceneStartedEvent();
    EXPECT_TRUE(Player->IsStarted());
}

TEST_F(InteractiveSceneTest, TheDirectorsRequestReachesEveryListenerUnchangedAndNothingWithoutAWorld)
{
    auto* Interactions = GameInstance()->GetSubsystem<UInteractionSubsystem>();
    ASSERT_NE(Interactions, nullptr);
    auto* First = NewObject<UDISTestListener>(World());
    auto* Second = NewObject<UDISTestListener>(World());
    for (UDISTestListener* Listener : {First, Second})
    {
        Interactions->OnDISInteractionTriggered.Add(TScriptDelegate<void(const FDISInteraction&)>::Create(Listener, "Heard", &UDISTestListener::Heard));
    }
    auto* Action = NewObject<UInputAction>(World(), UInputAction::StaticClass(), FName("IA_Hold"));
    FDISInteraction Request;
    Request.InteractionInput = Action;
    Request.InteractionType = EDISInteractionType::Hold;
    Request.InteractionTime = 2.0f;

    // The transient package leads to no world, so there is no game instance to find the subsystem
    // through. The call must return quietly. Checking First is enough here, because the count of
    // exactly one below would also expose a request that reached Second now.
    NewObject<UDISLevelSequenceDirector>(GetTransientPackage())->TriggerDISInteraction(Request);
    EXPECT_TRUE(First->Requests.empty()) << "a director outside any world asks nothing";

    NewObject<UDISLevelSequenceDirector>(World())->TriggerDISInteraction(Request);
    for (UDISTestListener* Listener : {First, Second})
    {
        // ASSERT and not EXPECT, since the lines below index the first element.
        ASSERT_EQ(Listener->Requests.size(), 1u);
        EXPECT_EQ(Listener->Requests[0].InteractionInput, Action);
        EXPECT_EQ(Listener->Requests[0].InteractionType, EDISInteractionType::Hold);
        EXPECT_EQ(Listener->Requests[0].InteractionTime, 2.0f);
    }
}
