// Line nodes playing their sequences: the sequence of the voice language, the node players' line starts, jumps and
// skips, their spawned actors and camera cuts, and the response node's line and voice notifications.
#include "Cinematics/MovieSceneSpawnRegister.h"
#include "Cinematic/CinematicAnimInstance.h"
#include "Cinematic/CinematicCharacter.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/Skeleton.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"
#include "Cinematic/CinematicSyncSubsystem.h"
#include "Cinematic/DialogueFreezeFrame.h"
#include "Core/StringUtils.h"
#include "MovieScene/MovieSceneAkVoiceSection.h"
#include "OstraAudioConsoleVariables.h"
#include "Extensions/DialogueAudioPreset.h"
#include "Framework/Engine.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/TextLocalizationManager.h"
#include "Framework/PlayerController.h"
#include "Animation/AnimInstance.h"
#include "Framework/StaticMeshActor.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/WorldSettings.h"
#include "LineNodeTestFixture.h"
#include "MovieScene/DialogueLevelSequence.h"
#include "MovieScene/MovieSceneVoiceSection.h"
#include "MusicSubsystemDouble.h"
#include "Settings/DialogueSystemConsoleVariables.h"

#include <gtest/gtest.h>

namespace
{
// Adds to FLineNodeTest a dialogue whose node 2 is a real response node with staged lines.
// StartResponses builds the asset, lets the test change the node, and starts it; Record then turns
// what the dialogue announces into strings in Events.
class DialogueLinePlaybackTest : public FLineNodeTest
{
protected:
    // A response node of the lines (GUIDs 1..), each line's voice on an engine voice section of its sub-sequence.
    UCinematicDialogue* StartResponses(EDialoguePlaybackMode Mode, int32 NumLines, const std::function<void(UCinematicNode_Response&)>& Set = {},
                                       const std::function<void(UCinematicDialogue&)>& BeforeStart = {})
    {
        UCinematicDialogue* Asset = MakeAsset<UCinematicNode_Response>(Mode, [&](UCinematicNode_Response& Node) {
            for (int32 Index = 0; Index < NumLines; ++Index)
            {
                FCinematicResponseLine Line;
                Line.Guid = LineGuid(uint32(Index + 1));
                Line.SpokenText = FText::FromString("Line " + std::to_string(Index + 1));
                Node.Responses.push_back(Line);
            }
            // Has to run before the loop below, which reads each line's "en" sequence with at()
            // and so needs that entry to be there already. The returned sequence is the one for
            // the whole node.
            ULevelSequence* Sequence = StageLines(Node.Responses);
            for (const FCinematicResponseLine& Line : Node.Responses)
            {
                UMovieScene* Scene = Line.LevelSequences.at(FName("en")).Get()->MovieScene;
                auto* Track = NewObject<UMovieSceneVoiceTrack>(Scene);
                auto* Voice = NewObject<UMovieSceneVoiceSection>(Track);
                // The staged lines start one second apart, so a voice of half the tick resolution
                // fills the first half of its line.
                Voice->SetRange(FFrameNumber(0), FFrameNumber(TicksPerSecond / 2));
                Voice->VoiceData.DialogueLineGuid = Line.Guid;
                Track->AddSection(Voice);
                Scene->AddTrack(Track);
            }
            Node.LevelSequences[FName("en")] = TSoftObjectPtr<ULevelSequence>(Sequence);
            // Runs last, so a test can overwrite or clear anything prepared above, such as the
            // lines' texts, the spawnables of the node's sequence or the map of sequences.
            if (Set)
            {
                Set(Node);
            }
        });
        return Start(Asset, BeforeStart);
    }
    // Records the dialogue's voice announcements ("start 2: Line 2", "end 2") and line events ("line end 1").
    void Record(UCinematicDialogue* Dialogue)
    {
        // Only what is broadcast after Record is kept, and the entries go into the one Events list
        // until a test clears it. Guid.D is the small number that LineGuid was given.
        Dialogue->OnVoicePlaybackStarted.AddLambda([this](UCinematicDialogue*, const FCinematicLine& Line, const FText& Text) {
            Events.push_back("start " + std::to_string(Line.Guid.D) + ": " + Text.ToString());
        });
        Dialogue->OnVoicePlaybackFinished.AddLambda([this](UCinematicDialogue*, const FCinematicLine& Line, const FText&) {
            Events.push_back("end " + std::to_string(Line.Guid.D));
        });
        Dialogue->OnLineFinished.AddLambda([this](const FGuid& Guid) { Events.push_back("line end " + std::to_string(Guid.D)); });
    }
    static FVoiceSectionData Voice(uint32 Id) { return FVoiceSectionData{LineGuid(Id), FGameplayTag()}; }
    // The view through a new camera at (0, 0, 100) looking along +X; the next cut test only records it.
    AStaticMeshActor* ViewThroughNewCamera()
    {
        auto* Camera = World()->SpawnActor<AStaticMeshActor>(nullptr, FTransform(FVector(0, 0, 100)));
        World()->GetFirstPlayerController()->SetViewTarget(Camera);
        // The previous view is static and so outlasts the player that wrote it. An identity
        // transform stands for no view yet, which keeps the first frame from being compared with a
        // view left by an earlier test.
        UDialogueLevelSequencePlayer::PreviousCameraView = FTransform();
        return Camera;
    }
    // A Cinematic dialogue of responses with the speaker bound before its graph begins.
    UCinematicDialogue* StartSpokenBy(AActor& Speaker, int32 NumLines)
    {
        return StartResponses(EDialoguePlaybackMode::Cinematic, NumLines, {}, [&Speaker](UCinematicDialogue& Instance) {
            Instance.BindSpeakerActor(&Speaker, FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle")));
        });
    }
    // Filled by the handlers that Record adds, in the order in which the announcements arrive.
    std::vector<FString> Events;
};

} // namespace

TEST_F(DialogueLinePlaybackTest, ANodeSequenceIsThatOfTheFirstCandidateLanguageWhoseReferenceLoads)
{
    auto* Node = NewObject<UCinematicNode_Response>(World());
    ULevelSequence* English = MakeSequence("LS_en", 1);
    ULevelSequence* German = MakeSequence("LS_de", 1);
    const TSoftObjectPtr<ULevelSequence> Missing(FSoftObjectPath("/Game/Dialogues/LS_Gone"));
    struct FCase
    {
        const char* Name;
        FName Current;
        FName Default;
        std::vector<FName> Supported;
        std::map<FName, TSoftObjectPtr<ULevelSequence>> Sequences;
        const ULevelSequence* Expected;
        FSoftObjectPath ExpectedPath;
    };
    // The languages are tried in the order current, default, supported. In the fourth row "de" has
    // a path that does not load, so loading moves on to the English sequence, while the path query
    // loads nothing and still answers with the "de" path. An empty entry, as in the third row, is
    // passed over by both.
    const std::vector<FCase> Cases{
        {"the current language", "de", "en", {"en", "de"}, {{"en", English}, {"de", German}}, German, FSoftObjectPath(German)},
        {"a third language falls back to the default", "fr", "en", {"de", "en"}, {{"en", English}, {"de", German}}, English, FSoftObjectPath(English)},
        {"an empty entry is passed over", "de", "en", {"de"}, {{"de", nullptr}, {"en", English}}, English, FSoftObjectPath(English)},
        {"an entry that does not load is passed over", "de", "en", {}, {{"de", Missing}, {"en", English}}, English, Missing.ToSoftObjectPath()},
        {"the supported languages in order", "en", "en", {"fr", "de", "en"}, {{"de", German}}, German, FSoftObjectPath(German)},
        {"none", "fr", "fr", {"fr"}, {{"en", English}}, nullptr, FSoftObjectPath()},
    };
    for (const FCase& Case : Cases)
    {
        auto* Settings = UCinematicSettings::Get();
        // Each round writes all three language settings and the node's map anew, so no row depends
        // on what the row before it left.
        Settings->CurrentVoiceLanguage = Case.Current;
        Settings->DefaultVoiceLanguage = Case.Default;
        Settings->SupportedVoiceLanguages = Case.Supported;
        Node->LevelSequences = Case.Sequences;
        EXPECT_EQ(Node->LoadSequenceForVoiceLanguage(), Case.Expected) << Case.Name;
        EXPECT_EQ(Node->GetSequencePathForVoiceLanguage().ToString(), Case.ExpectedPath.ToString()) << Case.Name << ": the path of the first set entry";
    }
    // The node was given sequences but no responses, so every lookup of a line misses: -1 for the
    // index and null for the line, by GUID or by index.
    EXPECT_EQ(Node->FindLineIndexByGuid(LineGuid(9)), -1);
    EXPECT_EQ(Node->FindLineByGuid(LineGuid(9)), nullptr);
    EXPECT_EQ(Node->GetLineByIndex(0), nullptr);
}

TEST_F(DialogueLinePlaybackTest, ADialogueSequenceTakesItsRatesAndClockFromItsVariables)
{
    struct FCase
    {
        const char* Tick;
        const char* Display;
        int32 Lock;
        int32 Clock;
        FFrameRate ExpectedTick;
        FFrameRate ExpectedDisplay;
        EUpdateClockSource ExpectedClock;
    };
    // The first two rows give the rates as "24000fps", "48000/1" and "24 fps", and all are
    // understood. In the third, "fast" is no rate and "-3fps" is negative, so the results are the
    // fallbacks 60000 and 30.
    for (const FCase& Case : std::vector<FCase>{{"24000fps", "30fps", 0, 0, FFrameRate(24000, 1), FFrameRate(30, 1), EUpdateClockSource::Tick},
                                                {"48000/1", "24 fps", 1, 2, FFrameRate(48000, 1), FFrameRate(24, 1), EUpdateClockSource::Audio},
                                                {"fast", "-3fps", 0, 5, FFrameRate(60000, 1), FFrameRate(30, 1), EUpdateClockSource::Custom}})
    {
        CVarDialogueLevelSequenceDefaultTickResolution->Set(Case.Tick);
        CVarDialogueLevelSequenceDefaultDisplayRate->Set(Case.Display);
        CVarDialogueLevelSequenceDefaultLockEngineToDisplayRate->Set(std::to_string(Case.Lock));
        CVarDialogueLevelSequenceDefaultClockSource->Set(std::to_string(Case.Clock));
        auto* Sequence = NewObject<UDialogueLevelSequence>(World());
        // Initialize is what reads the variables, so they have to be set before it; the object
        // made just above has not taken any rate from them yet.
        Sequence->Initialize();
        EXPECT_EQ(Sequence->MovieScene->TickResolution, Case.ExpectedTick) << Case.Tick;
        EXPECT_EQ(Sequence->MovieScene->DisplayRate, Case.ExpectedDisplay) << Case.Display;
        EXPECT_EQ(Sequence->MovieScene->bEvaluateLockedToDisplayRate, Case.Lock != 0) << Case.Tick;
        EXPECT_EQ(Sequence->MovieScene->ClockSource, Case.ExpectedClock) << Case.Clock;
    }
    // Console variables are global to the program, so the values are set back to those of the
    // first row before another test creates a dialogue sequence.
    CVarDialogueLevelSequenceDefaultTickResolution->Set("24000fps");
    CVarDialogueLevelSequenceDefaultDisplayRate->Set("30fps");
    CVarDialogueLevelSequenceDefaultLockEngineToDisplayRate->Set("0");
    CVarDialogueLevelSequenceDefaultClockSource->Set("0");
}

TEST_F(DialogueLinePlaybackTest, AResponseNodePlaysItsLinesInOrderAndGoesOnWhenItsSequenceEnds)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 3);
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Response>(Dialogue);
    UCinematicNodeLevelSequencePlayer* Player = Node->GetNodePlayer();
    ASSERT_NE(Player, nullptr);
    EXPECT_TRUE(Player->IsPlaying());
    // Three lines of 30 frames each: they begin at 0, 30 and 60, and the end at 90 is where the
    // third one is over.
    EXPECT_EQ(Player->LineStartFrames, (std::vector<int32>{0, 30, 60}));
    EXPECT_EQ(Player->EndFrame, 90);
    EXPECT_EQ(Dialogue->GetActiveCinematicNode(), Node);
    std::vector<std::pair<UMovieSceneSubSection*, UMovieSceneSubSection*>> Markers;
    Player->OnLineMarkerReached.AddLambda([&](UMovieSceneSubSection* Section, UMovieSceneSubSection* Previous) { Markers.emplace_back(Section, Previous); });
    Record(Dialogue);
    // Held weakly because the dialogue releases the player during the test. The last check accepts
    // both an actor that is already gone and one that is only marked for destruction.
    TWeakObjectPtr<AActor> Actor = Player->Actor.Get();

    // After 1.5 s the sequence stands near frame 45, past the starts at 0 and 30 but before 60,
    // hence two markers. Another 2 s lead past the end at 90, so the third marker and the finish
    // both follow.
    Loop.TickSeconds(1.5);
    ASSERT_EQ(Markers.size(), 2u) << "lines 1 and 2 began";
    EXPECT_EQ(Markers[0].second, nullptr);
    EXPECT_EQ(Markers[1].second, Markers[0].first);
    EXPECT_EQ(Markers[1].first, Player->LineSections[1].Get());
    EXPECT_EQ(Dialogue->Phase, ECinematicDialoguePhase::ExecutingGraph);
    Loop.TickSeconds(2.0);
    EXPECT_EQ(Markers.size(), 3u);
    EXPECT_EQ(Finishes, std::vector<FName>{"End0"}) << "the node went on to the finish";
    EXPECT_TRUE(!Actor.IsValid() || Actor->IsActorBeingDestroyed()) << "released when the dialogue finished";
}

TEST_F(DialogueLinePlaybackTest, ACleanedUpNodeHoldsItsPlayerUntilTheNextNodeStartsAndItsActorGoesOnTheNextTick)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 1);
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Response>(Dialogue);
    UCinematicNodeLevelSequencePlayer* Player = Node->GetNodePlayer();
    ASSERT_NE(Player, nullptr);
    TWeakObjectPtr<AActor> Actor = Player->Actor.Get();
    std::vector<UCinematicNode*> Released;
    Dialogue->OnNodeSequenceReleased.AddLambda([&](UCinematicNode* Which) { Released.push_back(Which); });

    // Cleanup makes the node the previous one and empties the active node at once, but the player
    // stays with the node until OnReleaseHeldSequences is broadcast. Code that looks only at
    // ActiveNode would miss a player that is still held.
    Node->Cleanup();
    EXPECT_EQ(Node->GetNodePlayer(), Player) << "held";
    EXPECT_EQ(Dialogue->ActiveNode.Get(), nullptr);
    EXPECT_EQ(Dialogue->PreviousNode.Get(), Node);
    Dialogue->OnReleaseHeldSequences.Broadcast();
    EXPECT_EQ(Node->GetNodePlayer(), nullptr);
    EXPECT_EQ(Node->LoadedSequence, nullptr);
    EXPECT_EQ(Released, std::vector<UCinematicNode*>{Node});
    // The release clears the node's player and sequence straight away, whereas the actor outlives
    // it until the loop ticks. The weak pointer therefore has to be valid here and may be stale
    // after the ticks.
    ASSERT_TRUE(Actor.IsValid());
    EXPECT_FALSE(Actor->IsActorBeingDestroyed()) << "the actor goes on the next tick";
    Loop.TickFrames(2);
    EXPECT_TRUE(!Actor.IsValid() || Actor->IsActorBeingDestroyed());
    // A second broadcast must find no handler left from this node; otherwise the release would be
    // reported twice for one player.
    Dialogue->OnReleaseHeldSequences.Broadcast();
    EXPECT_EQ(Released.size(), 1u) << "bound once";
    Dialogue->StopDialogue(true);
}

TEST_F(DialogueLinePlaybackTest, AnImmediateStopReleasesThePlayerWithoutTheNodeGoingOn)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 2);
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Response>(Dialogue);
    ASSERT_NE(Node->GetNodePlayer(), nullptr);
    Dialogue->StopDialogue(true);
    EXPECT_EQ(Node->GetNodePlayer(), nullptr);
    // A node that goes on would reach the finish node and leave "End0" as the finish input. The
    // immediate stop ends the dialogue past the node's outputs, so the name must be a different
    // one.
    EXPECT_NE(Dialogue->FinishInputName, FName("End0")) << "the stop ends the dialogue, not the node's output";
}

TEST_F(DialogueLinePlaybackTest, ANodeWithoutASequenceLogsItsCultureAndGoesOn)
{
    for (const EDialoguePlaybackMode Mode : {EDialoguePlaybackMode::Cinematic, EDialoguePlaybackMode::Gameplay})
    {
        FLogCapture Log;
        // Clearing the map leaves the lines in place but gives the node no sequence to load for
        // any language.
        UCinematicDialogue* Dialogue = StartResponses(Mode, 1, [](UCinematicNode_Response& Node) { Node.LevelSequences.clear(); });
        ASSERT_NE(Dialogue, nullptr);
        Loop.TickFrames(5);
        // Gameplay mode loads the sequence asynchronously and Cinematic mode at once. The two ways
        // log different messages, and the ticks above give the asynchronous one time to fail and
        // go on.
        const bool bAsync = Mode == EDialoguePlaybackMode::Gameplay;
        EXPECT_EQ(Log.Count(bAsync ? "Couldn't async load Level Sequence to play, culture en" : "Couldn't load Level Sequence to play, culture en"), 1);
        EXPECT_EQ(Finishes, std::vector<FName>{"End0"}) << bAsync;
        // The list of finishes belongs to the test object and would otherwise still hold the first
        // round's "End0" during the second.
        Finishes.clear();
    }
}

TEST_F(DialogueLinePlaybackTest, AJumpOverSeveralLinesReportsEachSkippedLineStartOncePerUpdateInOrder)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 4);
    ASSERT_NE(Dialogue, nullptr);
    UCinematicNodeLevelSequencePlayer* Player = NodeOf<UCinematicNode_Response>(Dialogue)->GetNodePlayer();
    ASSERT_NE(Player, nullptr);
    std::vector<int32> Reported;
    Player->OnLineMarkerReached.AddLambda([&](UMovieSceneSubSection* Section, UMovieSceneSubSection*) {
        // A marker hands over only the section that was reached, so its line index is found by
        // comparing it with the player's list of line sections.
        for (size_t Index = 0; Index < Player->LineSections.size(); ++Index)
        {
            if (Player->LineSections[Index].Get() == Section)
            {
                Reported.push_back(int32(Index));
            }
        }
    });
    Player->JumpToLine(3);
    EXPECT_TRUE(Player->bJumpPending);
    EXPECT_EQ(Player->CurrentLineIndex, 3);
    EXPECT_EQ(Reported, std::vector<int32>{0}) << "one per update";
    Loop.TickFrames(1);
    Loop.TickFrames(1);
    EXPECT_EQ(Reported, (std::vector<int32>{0, 1, 2}));
    EXPECT_FALSE(Player->bJumpPending) << "the jump's frame passed";
    // -1 means that there is no target. It is not a frame of the sequence, so it cannot be taken
    // for a jump to the first line at frame 0.
    EXPECT_EQ(Player->JumpTargetFrame, -1);
    Loop.TickFrames(2);
    EXPECT_EQ(Reported, (std::vector<int32>{0, 1, 2, 3}));

    // With four lines the valid indexes run from 0 to 3. Both 7 and -1 lie outside and are
    // ignored, so the current line stays at 3.
    Player->JumpToLine(7);
    Player->JumpToLine(-1);
    EXPECT_EQ(Player->CurrentLineIndex, 3) << "no such line";
    Player->SkipToNextLine();
    EXPECT_EQ(Player->JumpTargetFrame, Player->EndFrame) << "the last line skips to the end";
}

TEST_F(DialogueLinePlaybackTest, AStartPointAtAResponseLineEntersTheNodeAtThatLine)
{
    // The first GUID names the node, here node 2, and the second the line within it. LineGuid(3)
    // is the line at index 2, whose start is frame 60.
    StartPoint = std::make_shared<FDialogueResumePoint>(FDialogueResumePoint{FGuid(0, 0, 0, 2), LineGuid(3)});
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 3);
    ASSERT_NE(Dialogue, nullptr);
    UCinematicNodeLevelSequencePlayer* Player = NodeOf<UCinematicNode_Response>(Dialogue)->GetNodePlayer();
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->CurrentLineIndex, 2);
    EXPECT_TRUE(Player->bJumpPending);
    EXPECT_EQ(Player->JumpTargetFrame, 60);
    Dialogue->StopDialogue(true);

    // The node is found but the line is not. The node is still entered, and without a pending jump
    // it plays from its start.
    StartPoint = std::make_shared<FDialogueResumePoint>(FDialogueResumePoint{FGuid(0, 0, 0, 2), LineGuid(9)});
    Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 3);
    ASSERT_NE(Dialogue, nullptr);
    Player = NodeOf<UCinematicNode_Response>(Dialogue)->GetNodePlayer();
    ASSERT_NE(Player, nullptr);
    EXPECT_FALSE(Player->bJumpPending) << "a line the node does not hold: from its first line";
    Dialogue->StopDialogue(true);
}

TEST_F(DialogueLinePlaybackTest, TheSpeakersAndLinesOfTheRunAreAnsweredThroughTheActiveResponseNode)
{
    const FGameplayTag Spoken = FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"));
    // No actor is bound for this tag. Questions about its speaker must come back null, while a
    // name prepared for the tag can still be found.
    const FGameplayTag Unbound = FGameplayTag::RequestGameplayTag(FName("Dialogue.LookAtTarget"));
    auto* Speaker = World()->SpawnActor<ACinematicCharacter>();
    Speaker->CharacterName = FText::FromString("Mara");
    UCinematicDialogue* Dialogue = StartResponses(
        EDialoguePlaybackMode::Cinematic, 2,
        [&](UCinematicNode_Response& Node) {
            Node.Responses[0].SpeakerTag = Spoken;
            Node.Responses[1].SpeakerTag = Unbound;
        },
        [&](UCinematicDialogue& Instance) { Instance.BindSpeakerActor(Speaker, Spoken); });
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Response>(Dialogue);
    EXPECT_EQ(Dialogue->GetActiveResponseNode(), Node);
    EXPECT_EQ(Dialogue->GetActiveChoiceNode(), nullptr);
    EXPECT_EQ(Dialogue->GetSpeakingCharacter(), nullptr) << "no line on screen yet";
    // No line text has been shown yet, so the tag of the speaking character is set by hand. The
    // queries after it start from this tag and look up the actor bound to it.
    Node->CurrentLineSpeakerTag = Spoken;
    EXPECT_EQ(Dialogue->GetCurrentSpeakerTag(), Spoken);
    EXPECT_EQ(Dialogue->GetSpeakingCharacter(), Speaker);
    EXPECT_EQ(Dialogue->FindLineSpeaker(LineGuid(1)), Speaker);
    EXPECT_TRUE(Dialogue->IsSpeakerOfLine(Speaker, LineGuid(1)));
    EXPECT_EQ(Dialogue->FindLineSpeaker(LineGuid(2)), nullptr) << "its speaker is bound to no one";
    EXPECT_EQ(Dialogue->FindLineSpeaker(LineGuid(9)), nullptr) << "no such line";

    const FCinematicResponseLine* Line = Dialogue->FindResponseLine(Node->NodeGuid, LineGuid(2));
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Line->SpokenText.ToString(), "Line 2");
    EXPECT_EQ(Dialogue->FindResponseLine(Node->NodeGuid, LineGuid(9)), nullptr);
    EXPECT_EQ(Dialogue->FindResponseLine(FGuid(0, 0, 0, 1), LineGuid(2)), nullptr) << "the start node is no response node";

    // Both tags get a prepared name, but one of them also has a bound character. That shows the
    // order: "Mara" from the character wins over the prepared name, and "Guard" is used because
    // nobody is bound. An empty tag gives an empty name.
    Dialogue->SpeakerNamesByTag[Spoken] = FText::FromString("prepared name");
    Dialogue->SpeakerNamesByTag[Unbound] = FText::FromString("Guard");
    EXPECT_EQ(Dialogue->GetCharacterNameByTag(Spoken).ToString(), "Mara") << "the bound character's name first";
    EXPECT_EQ(Dialogue->GetCharacterNameByTag(Unbound).ToString(), "Guard");
    EXPECT_TRUE(Dialogue->GetCharacterNameByTag(FGameplayTag()).IsEmpty());

    Speaker->Destroy();
    // The binding does not keep a destroyed actor as the speaker: the character query turns null,
    // while the tag of the current line stays as it was.
    EXPECT_EQ(Dialogue->GetSpeakingCharacter(), nullptr) << "the speaker is gone";
    EXPECT_EQ(Dialogue->GetCurrentSpeakerTag(), Spoken);
    Dialogue->StopDialogue(true);
}

TEST_F(DialogueLinePlaybackTest, ALinesVoiceEventIsItsOwnElseEachStepThatAppliesReplacesTheOneBefore)
{
    // The engine's subsystem outlasts this test and its world, so everything written to it here is
    // taken out again at the end.
    auto* External = GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>();
    ASSERT_NE(External, nullptr);
    const auto Event = [](const char* Name) { return NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName(Name)); };
    UAkAudioEvent* ModeEvent = Event("Play_CinematicVo");
    UAkAudioEvent* OwnEvent = Event("Play_OwnVo");
    UAkAudioEvent* PresetEvent = Event("Play_PresetVo");
    UAkAudioEvent* OverheadEvent = Event("Play_OverheadVo");
    UAkAudioEvent* Stray = Event("Play_NotListed");
    External->AkEventsByDialoguePlaybackMode[uint8(EDialoguePlaybackMode::Cinematic)] = ModeEvent;
    // The list decides whether a custom event may be used at all. Stray is left out on purpose, so
    // a line or a preset that names it is treated as if it named none.
    External->CustomVoEvents = {OwnEvent, PresetEvent};
    External->OverheadSubtitlesAlwaysVisibleCustomVo = OverheadEvent;
    const auto Tag = [](const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); };
    const auto Preset = [](UAkAudioEvent* Voice) {
        auto* Made = NewObject<UDialogueSpeakerAudioPreset>(GetTransientPackage());
        Made->VOEvent = TSoftObjectPtr<UAkAudioEvent>(Voice);
        return Made;
    };
    auto* Bound = World()->SpawnActor<ACinematicCharacter>();
    UCinematicDialogue* Dialogue = StartResponses(
        EDialoguePlaybackMode::Cinematic, 2,
        [&](UCinematicNode_Response& Node) {
            Node.Responses[0].VoiceoverEventOverride = TSoftObjectPtr<UAkAudioEvent>(OwnEvent);
            Node.Responses[1].VoiceoverEventOverride = TSoftObjectPtr<UAkAudioEvent>(Stray);
        },
        [&](UCinematicDialogue& Instance) {
            // Three speakers, each for one step: one who gets a bound character, one with a listed
            // preset, and one whose preset event is not listed but whose overhead subtitles are
            // always visible.
            FDialogueSequenceActor Speaker, WithPreset, Overhead;
            Speaker.IdentityTag = Tag("Dialogue.Idle");
            WithPreset.IdentityTag = Tag("Dialogue.LookAtTarget");
            WithPreset.AudioPreset = Preset(PresetEvent);
            Overhead.IdentityTag = Tag("Dialogue.AutoLookAt.Top");
            Overhead.AudioPreset = Preset(Stray);
            Overhead.bOverheadSubtitlesAlwaysVisible = true;
            Instance.Spawners = {Speaker, WithPreset, Overhead};
            Instance.BindSpeakerActor(Bound, Tag("Dialogue.Idle"));
        });
    ASSERT_NE(Dialogue, nullptr);
    ASSERT_EQ(Dialogue->Phase, ECinematicDialoguePhase::ExecutingGraph);
    struct FCase
    {
        const char* Name;
        const char* Speaker;
        uint32 Line;
        UAkAudioEvent* Expected;
    };
    for (const FCase& Case : {FCase{"the line's own event", "Dialogue.Idle", 1, OwnEvent},
                              FCase{"an own event not listed: the mode's, replaced by the bound character's none", "Dialogue.Idle", 2, nullptr},
                              FCase{"the speaker's preset", "Dialogue.LookAtTarget", 9, PresetEvent},
                              FCase{"overhead subtitles after a preset event not listed", "Dialogue.AutoLookAt.Top", 9, OverheadEvent},
                              FCase{"nothing but the mode", "Dialogue.AutoLookAt.Left", 9, ModeEvent}})
    {
        EXPECT_EQ(Dialogue->ResolveVoiceEvent(Tag(Case.Speaker), LineGuid(Case.Line)), Case.Expected) << Case.Name;
    }
    Dialogue->StopDialogue(true);
    // Without this, later dialogues in the same run would resolve their voices through the events
    // made here.
    External->AkEventsByDialoguePlaybackMode.clear();
    External->CustomVoEvents.clear();
    External->OverheadSubtitlesAlwaysVisibleCustomVo = nullptr;
}

TEST_F(DialogueLinePlaybackTest, SkippingToTheNextLineJumpsToTheFirstLaterLineAndDoesNothingForAChoice)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 3);
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Response>(Dialogue);
    UCinematicNodeLevelSequencePlayer* Player = Node->GetNodePlayer();
    ASSERT_NE(Player, nullptr);
    Loop.TickSeconds(0.5);
    Player->SkipToNextLine();
    EXPECT_EQ(Player->CurrentLineIndex, 1);
    EXPECT_EQ(Player->JumpTargetFrame, 30);
    // The same player is reused by switching its node's type for a moment. The jump flag and
    // target are reset first, so that a jump made for a choice could not hide behind the one
    // before; the type is put back before the stop.
    Node->Type = ECinematicNodeType::Choice;
    Player->bJumpPending = false;
    Player->JumpTargetFrame = 0;
    Player->SkipToNextLine();
    EXPECT_FALSE(Player->bJumpPending) << "not on a choice node's player";
    Node->Type = ECinematicNodeType::Response;
    Dialogue->StopDialogue(true);
}

namespace
{
class DialogueLineMusicTest : public DialogueLinePlaybackTest
{
protected:
    void SetUp() override
    {
        // The test's music subsystem has to take the place of the real one before the base SetUp
        // builds the game, because GetSubsystem later returns whichever was created then. TearDown
        // goes the opposite way and uninstalls only when the base is done.
        FServiceDoubles::Install({UTestMusicSubsystem::StaticClass()}, {UOstraAudioMusicSubsystem::StaticClass()});
        DialogueLinePlaybackTest::SetUp();
    }
    void TearDown() override
    {
        DialogueLinePlaybackTest::TearDown();
        FServiceDoubles::Uninstall();
    }
};
} // namespace

TEST_F(DialogueLineMusicTest, ACutsceneJumpMovesTheMusicOnByTheJumpedTime)
{
    auto* Music = GameInstance()->GetSubsystem<UTestMusicSubsystem>();
    ASSERT_NE(Music, nullptr);
    for (const EDialoguePlaybackMode Mode : {EDialoguePlaybackMode::Cutscene, EDialoguePlaybackMode::Cinematic})
    {
        Music->Calls.clear();
        UCinematicDialogue* Dialogue = StartResponses(Mode, 3);
        ASSERT_NE(Dialogue, nullptr);
        UCinematicNodeLevelSequencePlayer* Player = NodeOf<UCinematicNode_Response>(Dialogue)->GetNodePlayer();
        ASSERT_NE(Player, nullptr);
        Player->JumpToLine(2);
        Player->JumpToLine(1);
        EXPECT_EQ(Music->Calls, Mode == EDialoguePlaybackMode::Cutscene ? (std::vector<FString>{"jump 2000", "jump 0"}) : std::vector<FString>{})
            << "never backwards";
        Dialogue->StopDialogue(true);
    }
}

TEST_F(DialogueLinePlaybackTest, TheCameraCutTestComparesTheViewsSpeedWithTheThresholds)
{
    // The starting view is deliberately not at the origin: an identity transform counts as no view
    // yet, and every row that uses it would then report no cut.
    const FTransform Start(FRotator(0, 0, 0), FVector(100, 0, 0));
    struct FCase
    {
        const char* Name;
        FTransform Previous;
        FTransform Current;
        float DeltaSeconds;
        bool bCut;
    };
    // The change is divided by the time passed. In 0.1 s, 10 cm make 100 cm/s and 60 cm make 600,
    // of which only the latter exceeds 500; 17 degrees make 170 per second and 19 make 190, on
    // either side of 180. With almost no time the test is left out, however large the step.
    for (const FCase& Case : std::vector<FCase>{
             {"a walk", Start, FTransform(FRotator(0, 0, 0), FVector(110, 0, 0)), 0.1f, false},
             {"faster than 500 cm/s", Start, FTransform(FRotator(0, 0, 0), FVector(160, 0, 0)), 0.1f, true},
             {"a slow turn", Start, FTransform(FRotator(0, 17, 0), FVector(100, 0, 0)), 0.1f, false},
             {"faster than 180 degrees/s", Start, FTransform(FRotator(0, 19, 0), FVector(100, 0, 0)), 0.1f, true},
             {"no time passed", Start, FTransform(FRotator(0, 90, 0), FVector(900, 0, 0)), 1e-4f, false},
             {"the first view after start", FTransform(), FTransform(FRotator(0, 90, 0), FVector(900, 0, 0)), 0.1f, false},
         })
    {
        EXPECT_EQ(UDialogueLevelSequencePlayer::IsCameraCut(Case.Previous, Case.Current, Case.DeltaSeconds), Case.bCut) << Case.Name;
    }
    // The angle has no sign: turning from 10 to -20 degrees gives 30, not -30.
    EXPECT_NEAR(UDialogueLevelSequencePlayer::AngleBetweenDegrees(FRotator(0, 10, 0).Quaternion(), FRotator(0, -20, 0).Quaternion()), 30.0, 1e-3);
}

TEST(DialogueClothBudget, AFramesClothTicksGoToTheHeaviestComponentsFirstWithinTheSettleFrames)
{
    struct FCase
    {
        const char* Name;
        std::vector<float> Weights;
        int32 Budget;
        int32 SettleFrames;
        std::vector<int32> Expected;
    };
    // The numbers come out when the heaviest goes first and each takes its share of what is left.
    // For 4 ticks over three equal weights: 4/3 rounds to 1, then half of the remaining 3 is 1.5
    // and rounds to 2, and the last gets 1. Results stand in the order of the weights given, not
    // in that of the sharing.
    for (const FCase& Case : std::vector<FCase>{
             {"shared by weight", {1.0f, 3.0f}, 40, 30, {10, 30}},
             {"capped by the settle frames, the rest to the next", {3.0f, 1.0f}, 120, 30, {30, 30}},
             {"the budget runs out, halves rounded up", {1.0f, 1.0f, 1.0f}, 4, 30, {1, 2, 1}},
             {"a share below one tick gets none", {100.0f, 1.0f}, 10, 30, {10, 0}},
             {"no weight, no ticks", {0.0f, 0.0f}, 90, 30, {0, 0}},
             {"no budget", {1.0f}, 0, 30, {0}},
         })
    {
        EXPECT_EQ(UDialogueLevelSequencePlayer::DistributeClothTicks(Case.Weights, Case.Budget, Case.SettleFrames), Case.Expected) << Case.Name;
    }
}

TEST_F(DialogueLinePlaybackTest, ABoneMovesSignificantlyWhenItIsNewOrFasterThanTheBoneThresholds)
{
    using FSample = UCinematicSubsystem::FBoneSample;
    const FTransform Rest(FRotator(0, 0, 0), FVector(0, 0, 100));
    // The thresholds are read from their variables, and the rows are built from them, so the test
    // still holds when the defaults change. A step of 0.2 times the threshold in 0.1 s is twice
    // the allowed speed, and 0.05 times is half of it.
    const float Speed = CVarDialogueCharacterBoneMovementSpeedThreshold.GetValueOnGameThread();
    const float AngularSpeed = CVarDialogueCharacterBoneAngularSpeedThreshold.GetValueOnGameThread();
    struct FCase
    {
        const char* Name;
        FSample Previous;
        FSample Next;
        std::set<FName> Expected;
    };
    // A sample is a time and the bones' transforms at that time. Two samples of the same time give
    // no speed, so a known bone does not count however far it went, while a bone missing from the
    // earlier sample counts without any speed.
    for (const FCase& Case : std::vector<FCase>{
             {"standing still", {0.0, {{"head", Rest}}}, {0.1, {{"head", Rest}}}, {}},
             {"faster than the bone speed", {0.0, {{"head", Rest}}}, {0.1, {{"head", FTransform(FRotator(), FVector(Speed * 0.2, 0, 100))}}}, {"head"}},
             {"slower than it", {0.0, {{"head", Rest}}}, {0.1, {{"head", FTransform(FRotator(), FVector(Speed * 0.05, 0, 100))}}}, {}},
             {"turning faster than the angular speed", {0.0, {{"head", Rest}}}, {0.1, {{"head", FTransform(FRotator(0, AngularSpeed * 0.2, 0), FVector(0, 0, 100))}}}, {"head"}},
             {"a new bone, even without time", {0.0, {{"head", Rest}}}, {0.0, {{"head", Rest}, {"hand", Rest}}}, {"hand"}},
             {"no time passed", {0.0, {{"head", Rest}}}, {0.0, {{"head", FTransform(FVector(900, 0, 0))}}}, {}},
         })
    {
        EXPECT_EQ(UDialogueLevelSequencePlayer::FindSignificantlyMovingBones(Case.Previous, Case.Next), Case.Expected) << Case.Name;
    }
}

TEST_F(DialogueLinePlaybackTest, TheBonesOfACharacterThatIsGoneAreForgotten)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 1);
    ASSERT_NE(Dialogue, nullptr);
    UCinematicNodeLevelSequencePlayer* Player = NodeOf<UCinematicNode_Response>(Dialogue)->GetNodePlayer();
    ASSERT_NE(Player, nullptr);
    auto* Gone = World()->SpawnActor<AStaticMeshActor>();
    // These tables are static and shared by all players, so entries of destroyed characters have
    // to be removed by the tracking itself. The deadline lies far ahead, so the entry cannot go
    // merely because its time is up.
    UDialogueLevelSequencePlayer::SignificantBoneDeadlines = {{Gone, {{FName("head"), 1e6f}}}};
    Gone->Destroy();
    Loop.TickFrames(1);
    // Called directly after the tick so that the result does not depend on whether the player
    // updates within that frame.
    Player->UpdateSuddenMovementTracking();
    EXPECT_TRUE(UDialogueLevelSequencePlayer::SignificantBoneDeadlines.empty());
    EXPECT_TRUE(UDialogueLevelSequencePlayer::SignificantlyMovingBones.empty());
    Dialogue->StopDialogue(true);
}

TEST_F(DialogueLinePlaybackTest, ACameraCutDuringPlaybackResetsTheSimulatedBodiesAndAFrameWithoutTimeRecordsNothing)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 2);
    ASSERT_NE(Dialogue, nullptr);
    UCinematicNodeLevelSequencePlayer* Player = NodeOf<UCinematicNode_Response>(Dialogue)->GetNodePlayer();
    APlayerController* Controller = World()->GetFirstPlayerController();
    ASSERT_TRUE(Player && Controller && Controller->PlayerCameraManager);
    auto* Camera = World()->SpawnActor<AStaticMeshActor>(nullptr, FTransform(FVector(0, 0, 100)));
    Controller->SetViewTarget(Camera);
    auto* Body = NewObject<UAnimInstance>(World());
    // Registered by hand: a plain anim instance, unrelated to the speakers, is enough to count how
    // often a cut resets the simulated bodies.
    Cinematics()->RigidBodyAnimInstances = {Body};
    UDialogueLevelSequencePlayer::PreviousCameraView = FTransform();

    // The first view is only recorded, because there is nothing to compare it with, and from then
    // on the camera stands still; neither counts as a cut.
    Loop.TickFrames(2);
    EXPECT_FALSE(Player->bCameraCutDetected);
    EXPECT_FALSE(UDialogueLevelSequencePlayer::PreviousCameraView.Equals(FTransform())) << "recorded";
    Camera->SetActorLocation(FVector(5000, 0, 100));
    // The camera's 5000 cm step is seen as a cut once. The second frame compares the new place
    // with itself, so the count of resets must still be 1 after it.
    Loop.TickFrames(1);
    Loop.TickFrames(1);
    EXPECT_EQ(Body->DynamicsResets, 1) << "one cut";
    EXPECT_EQ(DialogueFreezeFrame::GetFreezeFrameCount(), 1) << "the frame before the cut is held once more";
    EXPECT_EQ(Body->LastDynamicsReset, ETeleportType::ResetPhysics);
    const FTransform Recorded = UDialogueLevelSequencePlayer::PreviousCameraView;
    Camera->SetActorLocation(FVector(-5000, 0, 100));
    // With a time dilation of 0 the frames run but no world time passes. If the new view were
    // recorded all the same, the jump to -5000 would be lost to the comparison in the next frame
    // that has time.
    World()->GetWorldSettings()->TimeDilation = 0.0f;
    Loop.TickFrames(2);
    // Put back before the checks and the stop, which need the world's time to run as usual.
    World()->GetWorldSettings()->TimeDilation = 1.0f;
    EXPECT_TRUE(UDialogueLevelSequencePlayer::PreviousCameraView.Equals(Recorded)) << "a frame without time records nothing";
    Cinematics()->RigidBodyAnimInstances.clear();
    Dialogue->StopDialogue(true);
}

namespace
{
// Cinematic anim instances that count their dynamic-state resets, on a character with a separate head.
class UResetCountingBodyInstance : public UCinematicAnimInstance
{
    QS_CLASS(UResetCountingBodyInstance, UCinematicAnimInstance)
public:
    // Only counts and does not call the base, so the numbers show how often the player asked for a
    // reset and nothing else of the instance changes.
    void ResetDynamicCinematicState() override { ++Resets; }
    int32 Resets = 0;
};
class UResetCountingHeadInstance : public UCinematicHeadAnimInstance
{
    QS_CLASS(UResetCountingHeadInstance, UCinematicHeadAnimInstance)
public:
    void ResetDynamicCinematicState() override { ++Resets; }
    int32 Resets = 0;
};
class AHeadedSpeaker : public ACinematicCharacter
{
    QS_CLASS(AHeadedSpeaker, ACinematicCharacter)
public:
    // Returns what the test stored; it is null until the test creates the head, so the head has to
    // be assigned before the dialogue starts if the player is to drive it.
    UCinematicAnimInstanceBase* GetCinematicHeadAnimInstance() const override { return Head; }
    UResetCountingHeadInstance* Head = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UResetCountingBodyInstance, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UResetCountingHeadInstance, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(AHeadedSpeaker, "DialogueSystemTests")

TEST_F(DialogueLinePlaybackTest, TheNodePlayerDrivesItsSpeakersInstancesAndResetsThemWhileAJumpIsPendingAndAfterACut)
{
    auto* Speaker = World()->SpawnActor<AHeadedSpeaker>();
    Speaker->GetMesh()->SetAnimInstanceClass(UResetCountingBodyInstance::StaticClass());
    Speaker->Head = NewObject<UResetCountingHeadInstance>(Speaker);
    auto* Body = Cast<UResetCountingBodyInstance>(Speaker->GetCinematicAnimInstance());
    ASSERT_NE(Body, nullptr);
    // The camera is set up before the dialogue, so that taking the new view does not itself look
    // like a cut in the first frames.
    AStaticMeshActor* Camera = ViewThroughNewCamera();
    UCinematicDialogue* Dialogue = StartSpokenBy(*Speaker, 3);
    ASSERT_NE(Dialogue, nullptr);
    UCinematicNodeLevelSequencePlayer* Player = NodeOf<UCinematicNode_Response>(Dialogue)->GetNodePlayer();
    ASSERT_NE(Player, nullptr);
    // Once the dialogue has started, body and head both know the node's player as the one that
    // drives them, because the speaker was bound before the graph began.
    EXPECT_EQ(Body->GetDrivingSequencePlayer(), Player);
    EXPECT_EQ(Speaker->Head->GetDrivingSequencePlayer(), Player);
    Loop.TickFrames(3);
    EXPECT_EQ(Body->Resets, 0) << "continuous play without a cut";

    Player->JumpToLine(2);
    Loop.TickFrames(2);
    EXPECT_FALSE(Player->bJumpPending);
    // How many frames the jump stays pending is not fixed here, so the test asks only for more
    // than none and for the head to match the body. The number is kept as the base for the later
    // checks.
    const int32 AfterJump = Body->Resets;
    EXPECT_GT(AfterJump, 0);
    EXPECT_EQ(Speaker->Head->Resets, AfterJump);
    Loop.TickFrames(2);
    EXPECT_EQ(Body->Resets, AfterJump) << "nothing once the jump is passed";

    Camera->SetActorLocation(FVector(5000, 0, 100));
    Loop.TickFrames(2);
    // Unlike a pending jump, which resets in several frames, a cut adds exactly one reset to each
    // instance.
    EXPECT_EQ(Body->Resets, AfterJump + 1) << "one cut";
    EXPECT_EQ(Speaker->Head->Resets, AfterJump + 1);

    // Released, the player lets go of what it still drives only.
    ALevelSequenceActor* Other = nullptr;
    ULevelSequencePlayer* Next = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), MakeSequence("LS_Other", 1), {}, Other);
    // Another player takes over the body while the head stays with the old one. The stop must
    // clear only the head; clearing both would cut the body off from the player that now drives
    // it.
    Body->SetDrivingSequencePlayer(Next);
    Dialogue->StopDialogue(true);
    EXPECT_EQ(Body->GetDrivingSequencePlayer(), Next);
    EXPECT_EQ(Speaker->Head->GetDrivingSequencePlayer(), nullptr);
}

TEST_F(DialogueLinePlaybackTest, ASpeakersClothIsSettledWhenCutToOrComingIntoViewShortlyAfterItMovedAndNeverBehindTheCamera)
{
    // A speaker 500 cm ahead of the camera, whose body mesh and Chaos garment simulate cloth round its one bone.
    auto* Speaker = World()->SpawnActor<AHeadedSpeaker>(nullptr, FTransform(FVector(500, 0, 0)));
    Speaker->SetActorLocation(FVector(500, 0, 0));
    auto* Skeleton = NewObject<USkeleton>(World());
    // A single root bone, whose parent index -1 means none, gives the movement tracking one bone
    // to follow; it moves along with the actor.
    Skeleton->Bones.push_back({FName("root"), -1, FTransform()});
    auto* Clothed = NewObject<USkeletalMesh>(World());
    Clothed->Skeleton = Skeleton;
    Clothed->bHasActiveClothing = true;
    USkeletalMeshComponent* Body = Speaker->GetMesh();
    Body->SetSkinnedAsset(Clothed);
    // Reaches 200 cm to each side, so both garments have a size with which they can be found
    // inside or outside the camera's view.
    const FBox Around(FVector(-200, -200, -200), FVector(200, 200, 200));
    Body->ClothingSimulationBounds = Around;
    auto* Cape = Cast<UChaosClothComponent>(Speaker->AddComponentByClass(UChaosClothComponent::StaticClass()));
    Cape->SetSkinnedAsset(NewObject<UChaosClothAsset>(World()));
    Cape->SimulationProxyBounds = Around;
    // With its own tick off, the cape is not simulated between the checks, so the steps counted
    // below are those that the settling asked for.
    Cape->SetComponentTickEnabled(false);
    AStaticMeshActor* Camera = ViewThroughNewCamera();
    UCinematicDialogue* Dialogue = StartSpokenBy(*Speaker, 2);
    ASSERT_NE(Dialogue, nullptr);
    // Both components are entered in the subsystem's table by hand, since the player looks there
    // for the cloth it has to settle.
    Cinematics()->ClothTrackedComponents = {{Body, {}}, {Cape, {}}};
    // Reads both counters anew at each check. They only add up during the test, so each settling
    // shows as 30 more on both: 30, then 60, then 90.
    const auto Settled = [&] { return std::make_pair(Body->GetClothTickCount(), Cape->GetSimulationTickCount()); };

    // First seen in this playback, every bone counts as moved: coming into view settles both, 30 steps each.
    Loop.TickFrames(2);
    EXPECT_EQ(Settled(), std::make_pair(30, 30));
    EXPECT_EQ(Body->ClothTeleportMode, EClothingTeleportMode::TeleportAndReset);
    EXPECT_TRUE(Cape->bTeleportAndResetPending);
    EXPECT_EQ(Body->RenderDynamicDataDirtyCount, 1);
    EXPECT_FLOAT_EQ(Body->LastClothTickDeltaTime, 1.0f / 60.0f);
    // A cut within the movement's 0.2 s settles them again.
    Camera->SetActorLocation(FVector(-3000, 0, 100));
    Loop.TickFrames(3);
    EXPECT_EQ(Settled(), std::make_pair(60, 60)) << "cut to";
    // Standing still longer than that, a cut settles nothing.
    Loop.TickFrames(15);
    // This move back is a cut as well, so the unchanged counts show that a cut alone is not
    // enough: the bones must have moved shortly before.
    Camera->SetActorLocation(FVector(0, 0, 100));
    Loop.TickFrames(3);
    EXPECT_EQ(Settled(), std::make_pair(60, 60)) << "standing still";
    // A sudden step while the camera turns away: behind it nothing is settled; turned back within 0.2 s it is.
    Speaker->SetActorLocation(FVector(600, 0, 0));
    Camera->SetActorRotation(FRotator(0, 180, 0));
    Loop.TickFrames(3);
    EXPECT_EQ(Settled(), std::make_pair(60, 60)) << "behind the camera";
    Camera->SetActorRotation(FRotator(0, 0, 0));
    Loop.TickFrames(3);
    EXPECT_EQ(Settled(), std::make_pair(90, 90)) << "cut back to it";
    // The table holds the components of this test's speaker, so it is emptied before they go away
    // with the world.
    Cinematics()->ClothTrackedComponents.clear();
    Dialogue->StopDialogue(true);
}

namespace
{
// A spawnable of the node sequence: a static mesh actor made for the whole sequence.
void AddSpawnable(ULevelSequence& Sequence, const FGuid& Guid)
{
    UMovieScene* Scene = Sequence.MovieScene;
    FMovieSceneSpawnable Spawnable;
    // The same GUID ties the spawnable, its object binding and its spawn track together. With a
    // different one in any of the three, the player could not tell which actor the track is to
    // spawn.
    Spawnable.Guid = Guid;
    Spawnable.Name = "Villager";
    Spawnable.ObjectTemplate = NewObject<AStaticMeshActor>(Scene);
    Scene->Spawnables.push_back(Spawnable);
    Scene->ObjectBindings.push_back({Guid, "Villager", {}, nullptr});
    auto* Track = NewObject<UMovieSceneSpawnTrack>(Scene);
    auto* Section = NewObject<UMovieSceneSpawnSection>(Track);
    // The spawn section covers the whole playback range, so the actor is there from the first
    // evaluated frame on and does not go before the sequence ends.
    Section->SetRange(Scene->GetPlaybackRange());
    Track->AddSection(Section);
    Scene->AddTrack(Track, Guid);
}
} // namespace

TEST_F(DialogueLinePlaybackTest, SpawnedActorsAreLitOnTheDialogueChannelAndSurviveTheNextNodeWhenTheirKeysMatch)
{
    // Two bindings in two sequences, which stand for the same villager only if the cache lists
    // them under one key.
    const FGuid First(0, 0, 7, 1);
    const FGuid Second(0, 0, 7, 2);
    // Switched off so that the check of channel 2 below cannot pass merely because the key light's
    // variable is on.
    CVarDialogueKeyLightOnLightChannel2->Set("0");
    for (const bool bSharedKey : {true, false})
    {
        auto* Bystander = World()->SpawnActor<AStaticMeshActor>();
        const FGuid Possessed(0, 0, 7, 3);
        UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 1, [&](UCinematicNode_Response& Node) {
            ULevelSequence* Sequence = Node.LevelSequences.at(FName("en")).Get();
            AddSpawnable(*Sequence, First);
            FMovieScenePossessable Possessable;
            Possessable.Guid = Possessed;
            // The possessable carries the name of the actor that already stands in the world, so
            // that the player can bind it instead of spawning one. It is there as the contrast to
            // the spawned villager.
            Possessable.Name = Bystander->GetName();
            Sequence->MovieScene->Possessables.push_back(Possessable);
            Sequence->MovieScene->ObjectBindings.push_back({Possessed, "Bystander", {}, nullptr});
        });
        ASSERT_NE(Dialogue, nullptr) << bSharedKey;
        FPersistentSpawnablesCache Cache;
        // Key 7 holds both GUIDs in the first round, so the second binding may take over the first
        // one's actor. In the other round Second belongs to no key, and a new actor is needed.
        Cache.SpawnableDataByPersistentKey[7].SpawnableGuids = bSharedKey ? std::set<FGuid>{First, Second} : std::set<FGuid>{First};
        Dialogue->CachedData.CachedData.push_back(FInstancedStruct::Make(Cache));
        auto* FirstNode = NodeOf<UCinematicNode_Response>(Dialogue);
        UCinematicNodeLevelSequencePlayer* FirstPlayer = FirstNode->GetNodePlayer();
        ASSERT_NE(FirstPlayer, nullptr);
        // The sequence spawns its actors when it is evaluated, so one frame has to pass before the
        // binding has anything to find.
        Loop.TickFrames(1);
        const std::vector<UObject*> Spawned = FirstPlayer->FindBoundObjects(First, FMovieSceneSequenceID::Root());
        ASSERT_EQ(Spawned.size(), 1u) << bSharedKey;
        auto* Villager = Cast<AStaticMeshActor>(Spawned.front());
        ASSERT_NE(Villager, nullptr);
        EXPECT_TRUE(Villager->GetStaticMeshComponent()->LightingChannels[2]) << "the dialogue channel, whatever the key light's variable";
        EXPECT_TRUE(Villager->GetStaticMeshComponent()->LightingChannels[0]);
        // Checked first, so that the dark channel on the bystander means that it was left alone
        // and not that it was never bound.
        ASSERT_EQ(FirstPlayer->FindBoundObjects(Possessed, FMovieSceneSequenceID::Root()).size(), 1u);
        EXPECT_FALSE(Bystander->GetStaticMeshComponent()->LightingChannels[2]) << "a bound actor that was not spawned";

        // The next node starts within the frame: its sequence stands the same villager under another binding.
        auto* SecondNode = NewObject<UCinematicNode_Response>(Dialogue);
        ULevelSequence* SecondSequence = MakeSequence("LS_Next", 1);
        AddSpawnable(*SecondSequence, Second);
        SecondNode->LevelSequences[FName("en")] = TSoftObjectPtr<ULevelSequence>(SecondSequence);
        UCinematicNodeLevelSequencePlayer* SecondPlayer = UCinematicNode::CreateNodeSequencePlayer(Dialogue, SecondNode, false);
        ASSERT_NE(SecondPlayer, nullptr);
        // The order matters: the second player exists before the first is released, and the
        // release happens before the second one plays. The villager is then kept without an owner
        // just when the next sequence looks for one.
        FirstNode->Cleanup();
        Dialogue->OnReleaseHeldSequences.Broadcast();
        EXPECT_EQ(FirstNode->GetNodePlayer(), nullptr);
        SecondPlayer->Play();
        // Updated by hand and not through the loop, because a kept actor that no sequence has
        // taken is destroyed in the following frames.
        SecondPlayer->Update(0.01f);
        const std::vector<UObject*> Next = SecondPlayer->FindBoundObjects(Second, FMovieSceneSequenceID::Root());
        ASSERT_EQ(Next.size(), 1u);
        EXPECT_EQ(Next.front() == Villager, bSharedKey);
        // In the round without a shared key the villager is destroyed during the ticks, so it must
        // not be reached through the plain pointer afterwards.
        const TWeakObjectPtr<AStaticMeshActor> WeakVillager = Villager;
        Loop.TickFrames(2);
        EXPECT_EQ(WeakVillager.IsValid() && !WeakVillager->IsActorBeingDestroyed(), bSharedKey) << "an actor no sequence took goes a frame later";
        SecondPlayer->Stop();
        Dialogue->StopDialogue(true);
        Loop.TickFrames(2);
        // The kept actors are held in a static list that outlives both players, so nothing of this
        // round may be left in it for the next dialogue to pick up.
        EXPECT_TRUE(UCinematicNodeLevelSequencePlayer::KeptSpawnables.empty());
    }
    CVarDialogueKeyLightOnLightChannel2->Set("1");
}

TEST_F(DialogueLinePlaybackTest, AVoiceLineIsAnnouncedOnceAndEndsOnlyAsTheCurrentOne)
{
    // The second line loses its text but keeps its voice section, which sets up the silent case at
    // the end of the test.
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 2, [](UCinematicNode_Response& Node) { Node.Responses[1].SpokenText = FText(); });
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Response>(Dialogue);
    Record(Dialogue);
    // The start is broadcast three times, as it may come again while a voice goes on, and still
    // has to give a single announcement.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Dialogue->OnVoiceLineStarted.Broadcast(Voice(1));
    }
    EXPECT_EQ(Node->CurrentVoiceSection, LineGuid(1));
    EXPECT_EQ(Node->ActiveResponseText.ToString(), "Line 1");
    // An end that belongs to another line must not clear the current voice, so only the matching
    // GUID counts.
    Dialogue->OnVoiceLineFinished.Broadcast(Voice(2));
    EXPECT_EQ(Node->CurrentVoiceSection, LineGuid(1)) << "not the current line";
    Dialogue->OnVoiceLineFinished.Broadcast(Voice(1));
    EXPECT_FALSE(Node->CurrentVoiceSection.IsValid());
    Dialogue->OnVoiceLineStarted.Broadcast(Voice(2));
    Dialogue->OnVoiceLineFinished.Broadcast(Voice(2));
    EXPECT_EQ(Events, (std::vector<FString>{"start 1: Line 1", "end 1", "end 2"})) << "a line without text is announced silently";
    EXPECT_TRUE(Node->AnnouncedLines.contains(LineGuid(2)));
    Dialogue->StopDialogue(true);
}

TEST_F(DialogueLinePlaybackTest, SkippingALineOrTheNodeAnnouncesWhatWasNotAnnouncedYet)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 3);
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Response>(Dialogue);
    Record(Dialogue);
    Node->CurrentLineGuid = LineGuid(1);
    Dialogue->TrySkipResponseLine();
    EXPECT_EQ(Events, std::vector<FString>{"start 1: Line 1"}) << "the skipped line, though its voice had not started";
    EXPECT_EQ(Node->GetNodePlayer()->CurrentLineIndex, 1);
    Dialogue->OnVoiceLineStarted.Broadcast(Voice(1));
    Events.clear();
    Dialogue->TrySkipResponseNode();
    EXPECT_EQ(Events, (std::vector<FString>{"start 2: Line 2", "start 3: Line 3", "line end 1"})) << "the rest, in start order, then the end";
    Loop.TickFrames(2);
    EXPECT_EQ(Finishes, std::vector<FName>{"End0"}) << "the end ends the node";
}

TEST_F(DialogueLinePlaybackTest, PausingTheDialogueHoldsTheLineAndResumingGoesOn)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 2);
    ASSERT_NE(Dialogue, nullptr);
    UCinematicNodeLevelSequencePlayer* Player = NodeOf<UCinematicNode_Response>(Dialogue)->GetNodePlayer();
    Loop.TickSeconds(0.5);
    const double Paused = Player->GetCurrentTimeSeconds();
    Cinematics()->PauseDialogues();
    // Three seconds are more than the two-second sequence has left, so a player that went on in
    // spite of the pause would have ended the node by now.
    Loop.TickSeconds(3.0);
    EXPECT_EQ(Dialogue->Phase, ECinematicDialoguePhase::ExecutingGraph) << "the pause does not end the node";
    EXPECT_DOUBLE_EQ(Player->GetCurrentTimeSeconds(), Paused);
    Cinematics()->ResumeDialogues();
    Loop.TickSeconds(0.5);
    EXPECT_GT(Player->GetCurrentTimeSeconds(), Paused) << "the same line goes on";
    // Pausing the player directly, and not through the subsystem, is taken as the end of the
    // sequence. The finish is there at once, without a tick, so anyone who only wants to hold a
    // line has to go through PauseDialogues.
    Player->Pause();
    EXPECT_EQ(Finishes, std::vector<FName>{"End0"}) << "any other pause ends the node";
}

TEST_F(DialogueLinePlaybackTest, SkippingAllResponsesEndsEachNodeATickLaterAndAGameplayNodeWithoutLinesPassesThrough)
{
    // The switch is static and affects every response node, so it is turned off again before the
    // second part, whose node is to pass through for want of lines alone.
    UCinematicSubsystem::bSkipAllResponses = true;
    UCinematicDialogue* Skipped = StartResponses(EDialoguePlaybackMode::Cinematic, 2);
    ASSERT_NE(Skipped, nullptr);
    EXPECT_EQ(NodeOf<UCinematicNode_Response>(Skipped)->GetNodePlayer(), nullptr) << "no player";
    EXPECT_EQ(Skipped->Phase, ECinematicDialoguePhase::ExecutingGraph);
    EXPECT_TRUE(Finishes.empty());
    // The node does not go on while it is still being entered; the finish arrives only with the
    // next frame, which the empty list just above confirms.
    Loop.TickFrames(1);
    EXPECT_EQ(Finishes, std::vector<FName>{"End0"});
    UCinematicSubsystem::bSkipAllResponses = false;

    UCinematicDialogue* Empty = StartResponses(EDialoguePlaybackMode::Gameplay, 0);
    ASSERT_NE(Empty, nullptr);
    Loop.TickFrames(3);
    // The list still holds the first dialogue's finish, so two entries mean that the second
    // dialogue added one.
    EXPECT_EQ(Finishes.size(), 2u) << "through";
}

TEST_F(DialogueLinePlaybackTest, LineTextsComeFromTheLocalizationTablesAndACultureChangeAnnouncesTheLineAgain)
{
    auto& Localization = FTextLocalizationManager::Get();
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 2);
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Response>(Dialogue);
    // The instance's own name may differ from the asset's, so the name is taken from the template,
    // under which the lines' texts are looked up when no namespace is set.
    const FString AssetName = Cast<UCinematicDialogue>(Dialogue->TemplateAsset)->GetName();
    // Texts are keyed by the line's GUID as 32 characters without separators. An entry under any
    // other spelling would not be found, and the line would fall back to its SpokenText.
    Localization.AddDisplayString(AssetName, LineGuid(1).ToString(), "Ligne 1");
    Localization.AddDisplayString("Greetings", LineGuid(2).ToString(), "Ligne 2");
    EXPECT_EQ(LineGuid(1).ToString().size(), 32u);
    EXPECT_EQ(Node->GetLocalizedLineText(Node->Responses[0]).ToString(), "Ligne 1") << "under the asset's name";
    EXPECT_EQ(Node->GetLocalizedLineText(Node->Responses[1]).ToString(), "Line 2") << "not under this namespace";
    // A namespace set on the dialogue takes the place of the asset's name, so "Ligne 2" is found
    // only now. Clearing it brings back the asset's name for the second part.
    Dialogue->LocalizationNamespace = "Greetings";
    EXPECT_EQ(Node->GetLocalizedLineText(Node->Responses[1]).ToString(), "Ligne 2");
    Dialogue->LocalizationNamespace.clear();

    Record(Dialogue);
    Dialogue->OnVoiceLineStarted.Broadcast(Voice(1));
    Localization.AddDisplayString(AssetName, LineGuid(1).ToString(), "Zeile 1");
    EXPECT_EQ(Events, (std::vector<FString>{"start 1: Ligne 1", "start 1: Zeile 1"}));
    // The tables belong to the whole program; entries left in them could translate the lines of
    // later tests that reuse these keys.
    Localization.ClearDisplayStrings();
    Dialogue->StopDialogue(true);
}

TEST_F(DialogueLinePlaybackTest, TheSyncSubsystemMeasuresTheVoiceDriftOnlyOnceASectionIsSuppliedAndComposesItsDebugBlock)
{
    UCinematicDialogue* Dialogue = StartResponses(EDialoguePlaybackMode::Cinematic, 2);
    ASSERT_NE(Dialogue, nullptr);
    auto* Sync = World()->GetSubsystem<UCinematicSyncSubsystem>();
    ASSERT_NE(Sync, nullptr);
    EXPECT_EQ(Sync->Dialogue.Get(), Dialogue) << "the playback start reached it";
    Loop.TickSeconds(0.2);
    // The dialogue plays, but drift can only be measured against a voice section, so both numbers
    // have to stay exactly 0 until one is supplied.
    EXPECT_EQ(Sync->SequencerElapsed, 0.0) << "no voice section, no measurement";
    EXPECT_EQ(Sync->Drift, 0.0);

    UCinematicNodeLevelSequencePlayer* Player = NodeOf<UCinematicNode_Response>(Dialogue)->GetNodePlayer();
    ASSERT_NE(Player, nullptr);
    auto* Section = NewObject<UMovieSceneAkVoiceSection>(GetTransientPackage(), nullptr, FName("VO_Greeting"));
    // One second at the tick resolution, which the debug block later shows as the times 0.00 and
    // 1.00.
    Section->SetRange(FFrameNumber(0), FFrameNumber(TicksPerSecond));
    // Called directly, with the player's present time as the section's start, so no audio has to
    // play for the measurement to begin.
    Sync->OnVoiceSectionStarted(Section, Player->GetCurrentTimeSeconds());
    // The audio started a quarter second late.
    Sync->AudioSectionStartTime += 0.25;
    Loop.TickSeconds(0.5);
    EXPECT_GT(Sync->SequencerElapsed, 0.4);
    // The sequence ran on while the audio's start was moved by 0.25 s, so the two clocks differ by
    // that amount. The tolerance of 0.05 leaves room for the length of single frames.
    EXPECT_NEAR(Sync->Drift, 0.25, 0.05);
    EXPECT_GE(Sync->MaxDrift, Sync->Drift);
    EXPECT_EQ(Sync->DebugText, "") << "composed only while the switch is on";

    // The switch is on for one frame only. The text composed in that frame stays in DebugText
    // after the switch is reset, which is what the checks below read.
    CVarOstraAudioCinematicSyncDebug.AsVariable()->Set("1");
    Loop.TickFrames(1);
    CVarOstraAudioCinematicSyncDebug.AsVariable()->ResetToDefault();
    const std::vector<FString> Lines = QS::Split(Sync->DebugText, "\n");
    ASSERT_GE(Lines.size(), 10u) << Sync->DebugText;
    EXPECT_EQ(Lines[0], "UCinematicSyncSubsystem Engaged");
    EXPECT_EQ(Lines[1], "Dialogue: " + Dialogue->GetName());
    // rfind with position 0 looks only at the beginning, so it tests for the prefix and leaves the
    // changing part of the line open.
    EXPECT_EQ(Lines[2].rfind("Sequence: ", 0), 0u) << Lines[2];
    EXPECT_NE(Lines[2], "Sequence: NONE");
    EXPECT_EQ(Lines[3].rfind("Time: ", 0), 0u) << Lines[3];
    EXPECT_NE(Lines[3].find("s Frame: "), FString::npos) << Lines[3];
    EXPECT_EQ(Lines[4], "VOSection: VO_Greeting");
    EXPECT_EQ(Lines[5], " - Section Times: [0.00s;1.00s]");
    EXPECT_EQ(Lines.back().rfind("Remaining Time - ", 0), 0u) << Lines.back();

    // Taking the section away by hand brings up the other form of the block, in which a single
    // line stands in for the section's details.
    Sync->ActiveVOSection = nullptr;
    CVarOstraAudioCinematicSyncDebug.AsVariable()->Set("1");
    Loop.TickFrames(1);
    CVarOstraAudioCinematicSyncDebug.AsVariable()->ResetToDefault();
    EXPECT_NE(Sync->DebugText.find("\n[No Active VOSection]\nJali related info"), FString::npos) << Sync->DebugText;
    Dialogue->StopDialogue(true);
    // Stopping the dialogue has to reach the subsystem as well, or it would go on measuring
    // against a playback that is over.
    EXPECT_FALSE(Sync->Dialogue.IsValid()) << "the playback's end";
}
