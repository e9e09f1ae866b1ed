// The voice tracks under a dialogue player: the engine voice section's line events, and the Ak voice section's
// resolved event, voice-over media and posts as the player plays, jumps and moves back.
#include "Audio/AkAudioType.h"
#include "Cinematic/CinematicBindingResolver.h"
#include "Cinematic/CinematicBindingSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Engine.h"
#include "LineNodeTestFixture.h"
#include "MovieScene/MovieSceneAkVoiceSection.h"
#include "MovieScene/MovieSceneVoiceSection.h"
#include "GlobalAudioComponent.h"
#include "OVVoiceManager.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Object/ClassRegistration.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"

#include <gtest/gtest.h>

namespace
{
// Answers one event for every line of the sequences it accepts.
class UTestVoiceResolver : public UObject, public ICinematicBindingResolver
{
    QS_CLASS(UTestVoiceResolver, UObject)
public:
    UAkAudioEvent* Event = nullptr;
    bool CanResolveSequence(const UMovieSceneSequence* Sequence) const override { return Sequence != nullptr; }
    AActor* ResolveActor(const FGameplayTag&) const override { return nullptr; }
    UAkAudioEvent* ResolveVoiceEvent(const FGameplayTag&, const FGuid&) const override { return Event; }
};
} // namespace

QS_IMPLEMENT_CLASS(UTestVoiceResolver, "DialogueSystemTests", [](auto& C) { C.template Interface<ICinematicBindingResolver>(); })

namespace
{
class VoiceTrackTest : public FLineNodeTest
{
protected:
    void SetUp() override
    {
        FLineNodeTest::SetUp();
        Resolver = NewObject<UTestVoiceResolver>(World());
        Resolver->Event = NewObject<UAkAudioEvent>(World(), nullptr, FName("Play_VO"));
        World()->GetSubsystem<UCinematicBindingSubsystem>()->AddResolver(Resolver);
        External()->AddVoiceoverMedia(LineGuid(1), "en", {1, 2, 3});
        External()->AddVoiceoverMedia(LineGuid(1), "de", {4, 5, 6, 7});
        FAkAudioDevice::Get()->ResetForTests();
        // A running dialogue waiting at a choice: the test's players play for it.
        Dialogue = Start(MakeAsset<UCinematicNode_Choice>(EDialoguePlaybackMode::Cinematic, [this](UCinematicNode_Choice& Node) {
            Node.Choices.resize(1);
            Node.Choices[0].Guid = LineGuid(7);
            Node.OutputPins.push_back(FFlowPin(FName("0")));
            Node.LevelSequences[FName("en")] = TSoftObjectPtr<ULevelSequence>(StageLines(Node.Choices));
        }));
    }
    void TearDown() override
    {
        External()->ClearVoiceoverMedia();
        FLineNodeTest::TearDown();
    }
    static UOstraAudioExternalSourceEngineSubsystem* External() { return GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>(); }
    // A two-second sequence whose Ak voice track under Binding holds line 1 over [0.5 s, 1.5 s).
    ULevelSequence* MakeVoiceSequence(UMovieSceneAkVoiceSection*& OutSection)
    {
        ULevelSequence* Sequence = MakeSequence("LS_Voice", 2);
        UMovieScene* Scene = Sequence->MovieScene;
        Scene->ObjectBindings.push_back({Binding, "Speakers", {}, nullptr});
        auto* Track = NewObject<UMovieSceneAkVoiceTrack>(Scene);
        OutSection = Track->CreateNewSection();
        OutSection->SetRange(FFrameNumber(TicksPerSecond / 2), FFrameNumber(TicksPerSecond * 3 / 2));
        OutSection->VoiceData.DialogueLineGuid = LineGuid(1);
        Track->AddSection(OutSection);
        Scene->AddTrack(Track, Binding);
        return Sequence;
    }
    UDialogueLevelSequencePlayer* MakePlayer(ULevelSequence* Sequence, const std::vector<AActor*>& Speakers)
    {
        ADialogueLevelSequenceActor* Actor = nullptr;
        UDialogueLevelSequencePlayer* Player = UDialogueLevelSequencePlayer::CreateDialogueLevelSequencePlayer(Dialogue, Sequence, {}, Actor);
        if (Actor)
        {
            Actor->SetBinding(FMovieSceneObjectBindingID{Binding, FMovieSceneSequenceID::Root()}, Speakers);
        }
        return Player;
    }
    ACinematicCharacter* SpawnSpeaker() { return World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(), FActorSpawnParameters()); }
    // The posts of the voice event so far: the emitter and the media size.
    std::vector<std::pair<const UAkComponent*, uint32>> VoicePosts() const
    {
        std::vector<std::pair<const UAkComponent*, uint32>> Posts;
        for (const FAkAudioDevice::FPost& Post : FAkAudioDevice::Get()->GetPosts())
        {
            if (Post.Event == Resolver->Event)
            {
                Posts.emplace_back(Post.Component.Get(), Post.ExternalSources.empty() ? 0u : Post.ExternalSources.front().uiMemorySize);
            }
        }
        return Posts;
    }
    const FGuid Binding = FGuid(0, 0, 9, 1);
    UTestVoiceResolver* Resolver = nullptr;
    UCinematicDialogue* Dialogue = nullptr;
};
} // namespace

TEST_F(VoiceTrackTest, AnAkVoiceLinePostsItsMediaOnEveryBoundSpeakersVoiceEmitter)
{
    ASSERT_NE(Dialogue, nullptr);
    ACinematicCharacter* First = SpawnSpeaker();
    ACinematicCharacter* Second = SpawnSpeaker();
    UMovieSceneAkVoiceSection* Section = nullptr;
    UDialogueLevelSequencePlayer* Player = MakePlayer(MakeVoiceSequence(Section), {First, Second});
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Section->GetSectionLabel(), "Voiceover - Event resolved dynamically");
    std::vector<FString> Events;
    Dialogue->OnVoiceLineStarted.AddLambda([&](const FVoiceSectionData& Data) { Events.push_back("started " + std::to_string(Data.DialogueLineGuid.D)); });
    Dialogue->OnVoiceLineFinished.AddLambda([&](const FVoiceSectionData& Data) { Events.push_back("finished " + std::to_string(Data.DialogueLineGuid.D)); });
    Dialogue->OnAkVoiceSectionStarted.AddLambda([&](UMovieSceneAkVoiceSection* Which) { Events.push_back(Which == Section ? "section started" : "?"); });
    Dialogue->OnAkVoiceSectionFinished.AddLambda([&](UMovieSceneAkVoiceSection* Which) { Events.push_back(Which == Section ? "section finished" : "?"); });

    Player->Play();
    Player->Update(0.6f);
    const auto Posts = VoicePosts();
    ASSERT_EQ(Posts.size(), 2u);
    EXPECT_EQ(Posts[0], std::make_pair(static_cast<const UAkComponent*>(First->GetVoiceoverAudioComponent()), 3u));
    EXPECT_EQ(Posts[1], std::make_pair(static_cast<const UAkComponent*>(Second->GetVoiceoverAudioComponent()), 3u));
    const FAkAudioDevice::FPost& Post = FAkAudioDevice::Get()->GetPosts().back();
    ASSERT_EQ(Post.ExternalSources.size(), 1u);
    EXPECT_EQ(Post.ExternalSources[0].iExternalSrcCookie, 0x084A85C6u);
    EXPECT_EQ(Post.ExternalSources[0].idCodec, 4u);
    EXPECT_EQ(Post.CallbackMask & 9u, 9u);
    EXPECT_EQ(GetOVVoiceManager()->GetSpeakingComponent(), Second->GetVoiceoverAudioComponent());
    Player->Update(0.2f);
    EXPECT_EQ(VoicePosts().size(), 2u) << "the line plays on";
    Player->Update(1.0f);
    EXPECT_EQ(Events, (std::vector<FString>{"started 1", "section started", "finished 1", "section finished"}));

    // The second play speaks the language of its time; a dialogue still starting raises only the ends.
    UCinematicSettings::Get()->CurrentVoiceLanguage = "de";
    UCinematicSettings::Get()->SupportedVoiceLanguages = {FName("en"), FName("de")};
    Dialogue->Phase = ECinematicDialoguePhase::Starting;
    Events.clear();
    Player->Stop();
    Player->Play();
    Player->Update(0.6f);
    Player->Update(1.0f);
    Dialogue->Phase = ECinematicDialoguePhase::ExecutingGraph;
    ASSERT_EQ(VoicePosts().size(), 4u);
    EXPECT_EQ(VoicePosts()[3].second, 4u) << "the German media";
    EXPECT_EQ(Events, (std::vector<FString>{"finished 1", "section finished"}));
    Player->Stop();
}

TEST_F(VoiceTrackTest, NothingIsPostedWhileAJumpIsPendingAndMovingBackPostsTheLineAgain)
{
    ASSERT_NE(Dialogue, nullptr);
    ACinematicCharacter* Speaker = SpawnSpeaker();
    UMovieSceneAkVoiceSection* Section = nullptr;
    ULevelSequence* Sequence = MakeVoiceSequence(Section);
    auto* Node = NewObject<UCinematicNode_Response>(Dialogue);
    Node->LevelSequences[FName("en")] = TSoftObjectPtr<ULevelSequence>(Sequence);
    UCinematicNodeLevelSequencePlayer* Player = UCinematicNode::CreateNodeSequencePlayer(Dialogue, Node, false);
    ASSERT_NE(Player, nullptr);
    Player->Actor->SetBinding(FMovieSceneObjectBindingID{Binding, FMovieSceneSequenceID::Root()}, {Speaker});

    Player->Play();
    Player->JumpToFrame(30);
    ASSERT_EQ(Player->VoicePlaybackRecords.size(), 1u);
    EXPECT_TRUE(Player->VoicePlaybackRecords.front()->bSkipped) << "made while the jump was pending";
    Player->Update(0.1f);
    EXPECT_FALSE(Player->bJumpPending);
    EXPECT_TRUE(VoicePosts().empty()) << "a line skipped by the jump";
    Player->Stop();
    EXPECT_TRUE(Player->VoicePlaybackRecords.empty()) << "gone with the section";

    Player->Play();
    Player->Update(0.6f);
    ASSERT_EQ(VoicePosts().size(), 1u);
    const AkPlayingID First = FAkAudioDevice::Get()->GetPosts().back().PlayingID;
    EXPECT_TRUE(FAkAudioDevice::Get()->IsPlaying(First));
    Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(FFrameNumber(16)), EUpdatePositionMethod::Play));
    Player->Update(0.01f);
    EXPECT_FALSE(FAkAudioDevice::Get()->IsPlaying(First)) << "moving back stops the line";
    EXPECT_EQ(VoicePosts().size(), 2u) << "and posts it again";
    Player->Stop();
}

TEST_F(VoiceTrackTest, AJumpMovesALineWithoutBoundObjectsToWhereThePlayheadStandsAndAGoneSectionCancelsItsCallbacks)
{
    ASSERT_NE(Dialogue, nullptr);
    Resolver->Event->MaximumDuration = 2.0f;
    ULevelSequence* Sequence = MakeSequence("LS_Unbound", 2);
    auto* Track = NewObject<UMovieSceneAkVoiceTrack>(Sequence->MovieScene);
    UMovieSceneAkVoiceSection* Section = Track->CreateNewSection();
    Section->SetRange(FFrameNumber(TicksPerSecond / 2), FFrameNumber(TicksPerSecond * 3 / 2));
    Section->VoiceData.DialogueLineGuid = LineGuid(1);
    Section->StopAtSectionEnd = false;
    Track->AddSection(Section);
    Sequence->MovieScene->AddTrack(Track);
    UDialogueLevelSequencePlayer* Player = MakePlayer(Sequence, {});
    ASSERT_NE(Player, nullptr);
    Player->Play();
    Player->Update(0.6f);
    ASSERT_EQ(VoicePosts().size(), 1u);
    EXPECT_EQ(VoicePosts()[0].first, UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(nullptr)) << "a sound of no place: on the global emitter";
    const AkPlayingID Line = FAkAudioDevice::Get()->GetPosts().back().PlayingID;
    FAkAudioDevice::Get()->PumpCallbacks();
    GetOVVoiceManager()->OnEndFrame();
    Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(1.1f, EUpdatePositionMethod::Jump));
    EXPECT_EQ(FAkAudioDevice::Get()->FindPost(Line)->SeekPosition, 600) << "0.6 s into its two: it began where its section does";
    EXPECT_EQ(VoicePosts().size(), 1u);

    // Stopped, the line plays out; its section goes while it sounds and nothing calls back into its tracker.
    Player->Stop();
    const std::shared_ptr<FMovieSceneAkAudioEventTracker> Tracker = Section->EventTracker;
    ASSERT_TRUE(Tracker->IsPlaying());
    Track->RemoveSection(*Section);
    Section->MarkAsGarbage();
    CollectGarbage();
    FAkAudioDevice::Get()->StopPlayingID(Line);
    FAkAudioDevice::Get()->PumpCallbacks();
    GetOVVoiceManager()->OnEndFrame();
    EXPECT_TRUE(Tracker->IsPlaying()) << "its end-of-event callback was cancelled";
}

TEST_F(VoiceTrackTest, AnEngineVoiceSectionRaisesItsStartOnEveryFrameAndItsEndAtTearDown)
{
    ASSERT_NE(Dialogue, nullptr);
    ULevelSequence* Sequence = MakeSequence("LS_EngineVoice", 2);
    auto* Track = NewObject<UMovieSceneVoiceTrack>(Sequence->MovieScene);
    UMovieSceneVoiceSection* Section = Track->CreateNewSection();
    Section->SetRange(FFrameNumber(0), FFrameNumber(TicksPerSecond));
    Section->VoiceData.DialogueLineGuid = LineGuid(2);
    Track->AddSection(Section);
    Sequence->MovieScene->AddTrack(Track);
    UDialogueLevelSequencePlayer* Player = MakePlayer(Sequence, {});
    ASSERT_NE(Player, nullptr);
    int32 Started = 0;
    int32 Finished = 0;
    Dialogue->OnVoiceLineStarted.AddLambda([&](const FVoiceSectionData& Data) { Started += Data.DialogueLineGuid == LineGuid(2); });
    Dialogue->OnVoiceLineFinished.AddLambda([&](const FVoiceSectionData& Data) { Finished += Data.DialogueLineGuid == LineGuid(2); });
    Player->Play();
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Player->Update(0.1f);
    }
    EXPECT_EQ(Started, 4) << "the play's first evaluation and three updates";
    EXPECT_EQ(Finished, 0);
    Player->Update(1.0f);
    EXPECT_EQ(Started, 4);
    EXPECT_EQ(Finished, 1);
    Player->Stop();
}

TEST_F(VoiceTrackTest, VoiceSectionsAreOrderedByStartWithAnOpenStartNeverEarlier)
{
    ULevelSequence* Sequence = MakeSequence("LS_Order", 4);
    auto* Track = NewObject<UMovieSceneAkVoiceTrack>(Sequence->MovieScene);
    Sequence->MovieScene->AddTrack(Track);
    auto Add = [&](uint32 Id, std::optional<int32> StartSeconds) {
        UMovieSceneAkVoiceSection* Section = Track->CreateNewSection();
        Section->SetRange(FFrameNumber(StartSeconds.value_or(0) * TicksPerSecond), FFrameNumber(4 * TicksPerSecond));
        if (!StartSeconds)
        {
            Section->SetRange(TRange<FFrameNumber>(TRangeBound<FFrameNumber>::Open(), TRangeBound<FFrameNumber>::Exclusive(FFrameNumber(4 * TicksPerSecond))));
        }
        Section->VoiceData.DialogueLineGuid = LineGuid(Id);
        Track->AddSection(Section);
    };
    Add(1, 2);
    Add(2, std::nullopt);
    Add(3, 0);
    Add(4, std::nullopt);
    Add(5, 2);
    Add(6, 1);
    std::vector<uint32> Order;
    for (const UMovieSceneAkVoiceSection* Section : GetAkVoiceSectionsByStart(*Sequence->MovieScene))
    {
        Order.push_back(Section->VoiceData.DialogueLineGuid.D);
    }
    EXPECT_EQ(Order, (std::vector<uint32>{3, 6, 1, 5, 2, 4})) << "ties and open starts keep their track order";
}
