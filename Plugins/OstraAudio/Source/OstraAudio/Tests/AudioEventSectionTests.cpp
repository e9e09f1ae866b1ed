// The audio event section of the bundled sequence LS_AudioEventDemo (one "AkAudioEvents" track without a binding,
// its section over [0.5 s, 3.5 s) playing a two-second event) as the sequence plays, jumps, goes back, pauses and
// ends: what reaches the sound engine, read from its call log.
#include "EngineTestFixture.h"
#include "MovieScene/MovieSceneAkAudioEventPlayback.h"
#include "MovieScene/MovieSceneAkAudioEventSection.h"
#include "MovieScene/MovieSceneAkAudioEventTrack.h"
#include "OVVoiceManager.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieScene.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Object/SoftObjectPtr.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
class AudioEventSectionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        Sequence = TSoftObjectPtr<ULevelSequence>(FSoftObjectPath("/Game/Cinematics/LS_AudioEventDemo")).LoadSynchronous();
        FAkAudioDevice::Get()->ResetForTests();
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
    }
    void TearDown() override
    {
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FAssetRegistry::Get().ClearContentRoot();
        FEngineTest::TearDown();
    }
    UMovieSceneAkAudioEventSection* Section() const
    {
        const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
        const auto* Track = Scene ? Scene->FindMasterTrack<UMovieSceneAkAudioEventTrack>() : nullptr;
        return Track && !Track->Sections.empty() ? Cast<UMovieSceneAkAudioEventSection>(Track->Sections.front()) : nullptr;
    }
    // The end-of-event callbacks due reach the section's tracker.
    static void DeliverCallbacks()
    {
        FAkAudioDevice::Get()->PumpCallbacks();
        GetOVVoiceManager()->OnEndFrame();
    }
    // The posts, stops, pauses, resumes and seeks logged since the last call, each sound named by the order of its
    // post ("post 1", "seek 1 0.250", "stop 1 50", "pause 1", "resume 1").
    std::vector<FString> TakeCalls()
    {
        const std::vector<FAkAudioDevice::FCall>& Log = FAkAudioDevice::Get()->GetCallLog();
        std::vector<FString> Calls;
        for (; Read < Log.size(); ++Read)
        {
            const FAkAudioDevice::FCall& Call = Log[Read];
            const auto Sound = [this](uint64 PlayingID) {
                const auto Found = Sounds.find(PlayingID);
                return Found == Sounds.end() ? FString("?") : std::to_string(Found->second);
            };
            switch (Call.Kind)
            {
            case EAkCall::PostEvent:
                Sounds[Call.SecondID] = int32(Sounds.size()) + 1;
                Calls.push_back("post " + Sound(Call.SecondID));
                break;
            case EAkCall::SeekOnEvent:
                Calls.push_back(QS::Printf("seek %s %.3f", Sound(Call.SecondID).c_str(), Call.Value));
                break;
            case EAkCall::ExecuteActionOnPlayingID:
            case EAkCall::ExecuteActionOnEvent:
            {
                // On a playing id the action is the call's id; on an event it rides above the playing id.
                const bool bOnEvent = Call.Kind == EAkCall::ExecuteActionOnEvent;
                const uint32 ActionValue = bOnEvent ? uint32(Call.SecondID >> 32) : Call.ID;
                const uint64 PlayingID = bOnEvent ? (Call.SecondID & 0xFFFF'FFFFu) : Call.SecondID;
                const char* Action = ActionValue == uint32(AkActionOnEventType::Stop)    ? "stop"
                                     : ActionValue == uint32(AkActionOnEventType::Pause) ? "pause"
                                                                                          : "resume";
                Calls.push_back(QS::Printf("%s %s", Action, Sound(PlayingID).c_str()) + (Call.Value != 0.0f ? QS::Printf(" %d", int32(Call.Value)) : ""));
                break;
            }
            default:
                break;
            }
        }
        return Calls;
    }

    ULevelSequence* Sequence = nullptr;
    size_t Read = 0;
    std::map<uint64, int32> Sounds;
};
} // namespace

TEST_F(AudioEventSectionTest, TheBundledSequencePostsItsEventOnceAtTheSectionStartAndStopsItWhereTheSectionEnds)
{
    ASSERT_NE(Section(), nullptr);
    ASSERT_NE(Section()->Event, nullptr);
    EXPECT_EQ(Section()->GetSectionLabel(), "Play_Sequence_Demo");
    ALevelSequenceActor* Actor = nullptr;
    ULevelSequencePlayer* Player = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, {}, Actor);
    ASSERT_NE(Player, nullptr);
    Player->Play();
    Player->Update(0.6f);
    EXPECT_EQ(TakeCalls(), (std::vector<FString>{"post 1", "seek 1 0.000"})) << "evaluated at its start, then at 0.6 s";
    Player->Update(0.2f);
    EXPECT_TRUE(TakeCalls().empty());
    Player->Update(2.8f);
    EXPECT_EQ(TakeCalls(), (std::vector<FString>{"stop 1 50"})) << "past the section's end";
    Player->Stop();
}

TEST_F(AudioEventSectionTest, PlaybackStepsPostSeekPauseResumeAndStopTheSectionsSound)
{
    ASSERT_NE(Section(), nullptr);
    // A step: an evaluation in the player's status at a time (seconds), or the section's end (bEnd).
    struct FStep
    {
        EMovieScenePlayerStatus Status;
        double Time;
        bool bForwards;
        bool bEnd;
        std::vector<FString> Expected;
    };
    struct FCase
    {
        const char* Name;
        bool bRetrigger;
        bool bStopAtSectionEnd;
        std::vector<FStep> Steps;
    };
    constexpr auto Playing = EMovieScenePlayerStatus::Playing;
    constexpr auto Paused = EMovieScenePlayerStatus::Paused;
    const std::vector<FCase> Cases = {
        {"jumps and a move back",
         false,
         true,
         {// Entered 1.5 s into the section: the sound starts 0.75 into its two seconds.
          {Playing, 2.0, true, false, {"post 1", "seek 1 0.750"}},
          {Playing, 2.3, true, false, {}},
          {Playing, 2.8, true, false, {"seek 1 0.400"}},
          // Back before its last start: stopped with a fade and posted again where the playhead stands.
          {Playing, 1.0, false, false, {"stop 1 50", "post 2", "seek 2 0.250"}},
          {Playing, 1.1, true, false, {}},
          {Playing, 0.0, true, true, {"stop 2 50"}}}},
        {"pause and resume",
         false,
         true,
         {{Playing, 0.5, true, false, {"post 1", "seek 1 0.000"}},
          {Paused, 1.0, true, false, {"pause 1"}},
          {Playing, 1.0, true, false, {"resume 1"}},
          {Playing, 0.0, true, true, {"stop 1 50"}}}},
        {"pause and resume with a retrigger, playing past the section's end",
         true,
         false,
         {{Playing, 0.5, true, false, {"post 1", "seek 1 0.000"}},
          {Paused, 1.0, true, false, {"pause 1"}},
          {Playing, 1.0, true, false, {"resume 1", "post 2", "seek 2 0.000"}},
          {Playing, 0.0, true, true, {}}}},
    };
    UMovieSceneAkAudioEventSection* Bundled = Section();
    for (const FCase& Case : Cases)
    {
        Bundled->RetriggerEvent = Case.bRetrigger;
        Bundled->StopAtSectionEnd = Case.bStopAtSectionEnd;
        FMovieSceneAkAudioEventPlaybackRecord Record(Bundled);
        EXPECT_DOUBLE_EQ(Record.SectionStart, 0.5) << Case.Name;
        EXPECT_DOUBLE_EQ(Record.GetDuration(), 2.0) << Case.Name;
        for (const FStep& Step : Case.Steps)
        {
            if (Step.bEnd)
            {
                Record.End(false);
            }
            else
            {
                Record.Update(Step.Status, Step.Time, Step.bForwards, false, {}, false);
            }
            DeliverCallbacks();
            EXPECT_EQ(TakeCalls(), Step.Expected) << Case.Name << ", at " << Step.Time << (Step.bEnd ? " (end)" : "");
        }
        // The next case starts from silence, its sounds counted from 1.
        FAkAudioDevice::Get()->StopAll();
        DeliverCallbacks();
        TakeCalls();
        Sounds.clear();
    }
    Bundled->RetriggerEvent = false;
    Bundled->StopAtSectionEnd = true;
}
