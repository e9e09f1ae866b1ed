/*
 * Plays level sequences nested inside other sequences through a real player and checks what
 * reached the inner ones. Recording tracks put into the inner sequences create templates that
 * append a line to a shared log at setup, evaluation, key firing, binding and teardown. Each test
 * builds its sequences first, then makes the player, moves it and compares the log, or counts in
 * it, with what the section's placement implies. The log is global, so it is emptied before each
 * test and again wherever only the next move matters.
 */
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieSceneCondition.h"
#include "Cinematics/MovieSceneSubTrack.h"
#include "Core/Log.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// What the templates of the inner sequences did, as "<sequence id> <what> <ticks>".
std::vector<std::string> GSubLog;

// An id whose Value is 5 gives "sub5". Tests build their expected lines from the section's or
// instance's id through this same function, so they don't depend on how ids are numbered.
std::string SequenceLabel(FMovieSceneSequenceID ID) { return ID == FMovieSceneSequenceID::Root() ? "root" : "sub" + std::to_string(ID.Value); }

// Swept: fires when the span holds its key (in its own scene's ticks). Not swept: records the time it is given and
// the name of every actor its binding resolves to.
struct FSubRecordingTemplate : FMovieSceneEvalTemplate
{
    int32 Key = 0;
    bool bSwept = false;
    void Setup(FPersistentEvaluationData& Data, IMovieScenePlayer&) const override
    {
        // Setup and teardown receive no context, so the sequence id comes from the operand kept in
        // the persistent data.
        GSubLog.push_back(SequenceLabel(Data.GetOperand().SequenceID) + " setup");
    }
    void TearDown(FPersistentEvaluationData& Data, IMovieScenePlayer&, bool) const override
    {
        GSubLog.push_back(SequenceLabel(Data.GetOperand().SequenceID) + " teardown");
    }
    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData&,
                  FMovieSceneExecutionTokens& Tokens) const override
    {
        const std::string Who = SequenceLabel(Context.GetSequenceID());
        EXPECT_EQ(Context.GetSequenceID(), Operand.SequenceID);
        if (bSwept)
        {
            // The range and the key are both in the inner scene's ticks, so no conversion from
            // root time is done here.
            if (Context.GetRange().Contains(FFrameTime(FFrameNumber(Key))))
            {
                GSubLog.push_back(Who + " fire " + std::to_string(Key));
            }
            return;
        }
        // The time is logged during evaluation, while the names below are logged only when the
        // token executes. That is why "binds" lines come after the "at" lines of deeper sequences
        // in the expected logs.
        GSubLog.push_back(Who + " at " + std::to_string(Context.GetTime().GetFrame().Value));
        // A track without a binding has no object to resolve, so it logs its time and adds no
        // token.
        if (Operand.IsValid())
        {
            struct FNameToken : IMovieSceneExecutionToken
            {
                // Resolving goes through the player, which Evaluate is not given. The operand
                // carries both the guid and the sequence id, so the same guid can resolve
                // differently in each sequence.
                void Execute(const FMovieSceneContext&, const FMovieSceneEvaluationOperand& At, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
                {
                    for (UObject* Object : Player.FindBoundObjects(At))
                    {
                        GSubLog.push_back(SequenceLabel(At.SequenceID) + " binds " + Object->GetName());
                    }
                }
            };
            Tokens.Add(std::make_unique<FNameToken>());
        }
    }
};
} // namespace

class USubRecordingTrack : public UMovieSceneTrack
{
    QS_CLASS(USubRecordingTrack, UMovieSceneTrack)
public:
    int32 Key = 0;
    // Key and bSwept are copied into the template, so a later change to the track does not reach a
    // template that already exists.
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection&) const override
    {
        auto Template = std::make_unique<FSubRecordingTemplate>();
        Template->Key = Key;
        Template->bSwept = bSwept;
        return Template;
    }
};
QS_IMPLEMENT_CLASS(USubRecordingTrack, "PlatformCinematicsTests")

class USubSequenceTestCondition : public UMovieSceneCondition
{
    QS_CLASS(USubSequenceTestCondition, UMovieSceneCondition)
public:
    // Read at each call, so a test can change the answer on one shared condition object between
    // plays.
    bool bAnswer = false;
    bool EvaluateCondition(const FMovieSceneObjectBindingID&, IMovieScenePlayer&) const override { return bAnswer; }
};
QS_IMPLEMENT_CLASS(USubSequenceTestCondition, "PlatformCinematicsTests")

namespace
{
// PlaybackStart and Duration are in the sequence's own ticks, not display frames: at 24000 ticks a
// second and 30 frames a second, 100 frames are 100 * 800 = 80000.
ULevelSequence* MakeSequence(UObject* Outer, FFrameRate Ticks, int32 PlaybackStart, int32 Duration)
{
    auto* Sequence = NewObject<ULevelSequence>(Outer);
    Sequence->Initialize();
    Sequence->MovieScene->TickResolution = Ticks;
    Sequence->MovieScene->SetPlaybackRange(FFrameNumber(PlaybackStart), Duration);
    return Sequence;
}

// A track of one section over the whole line (its own range decides nothing), under the binding when one is given.
USubRecordingTrack* AddRecordingTrack(ULevelSequence& Sequence, bool bSwept, int32 Key = 0, const FGuid& Binding = FGuid())
{
    auto* Track = NewObject<USubRecordingTrack>(Sequence.MovieScene);
    Track->bSwept = bSwept;
    Track->Key = Key;
    auto* Section = NewObject<UMovieSceneSection>(Track);
    Section->SetRange(TRange<FFrameNumber>::All());
    Track->AddSection(Section);
    // The comma expression gives the second arm a value, so both arms of the conditional can have
    // a common type; the result is dropped.
    Binding.IsValid() ? Sequence.MovieScene->AddTrack(Track, Binding) : (Sequence.MovieScene->AddTrack(Track), true);
    return Track;
}

// All sub-sections of one outer sequence share a single sub-track, made on the first call. The
// condition test relies on this when it looks the track up by type. Inner may be null, which gives
// a section with nothing to play.
UMovieSceneSubSection* AddSubSection(ULevelSequence& Outer, ULevelSequence* Inner, int32 StartTicks, int32 DurationTicks)
{
    auto* Track = Outer.MovieScene->FindMasterTrack<UMovieSceneSubTrack>();
    if (!Track)
    {
        Track = NewObject<UMovieSceneSubTrack>(Outer.MovieScene);
        Outer.MovieScene->AddTrack(Track);
    }
    return Track->AddSequence(Inner, FFrameNumber(StartTicks), DurationTicks);
}
} // namespace

class MovieSceneSubSequenceTest : public FEngineTest
{
protected:
    // The root: 24000 ticks a second (800 a display frame at 30), 100 frames long.
    ULevelSequence* Root = nullptr;
    ULevelSequencePlayer* Player = nullptr;
    ALevelSequenceActor* SequenceActor = nullptr;

    void SetUp() override
    {
        FEngineTest::SetUp();
        GSubLog.clear();
        Root = MakeSequence(World(), FFrameRate(24000, 1), 0, 100 * 800);
    }
    // Call this after the sequences and their sections are built: the tests read the list of
    // sub-sequence instances straight afterwards.
    void MakePlayer()
    {
        Player = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Root, {}, SequenceActor);
        ASSERT_NE(Player, nullptr);
    }
    // Frame is a root display frame: Jump(10) lands on root tick 8000.
    void Jump(int32 Frame) { Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(FFrameNumber(Frame)), EUpdatePositionMethod::Jump)); }
};

TEST_F(MovieSceneSubSequenceTest, ASubSectionPlaysItsSequenceInItsOwnTimeOnlyWhileItHoldsThePlayhead)
{
    // Root frames [20, 40) play the inner sequence (48000 ticks a second, starting at 1000) from 200 ticks in, at
    // twice the speed: a root tick is 4 inner ticks.
    ULevelSequence* Inner = MakeSequence(World(), FFrameRate(48000, 1), 1000, 5000);
    AddRecordingTrack(*Inner, false);
    UMovieSceneSubSection* Section = AddSubSection(*Root, Inner, 20 * 800, 20 * 800);
    // The inner time at the section's start is the inner playback start plus this offset: 1000 +
    // 200 = 1200.
    Section->Parameters.StartFrameOffset = 200;
    // The factor of 4 is the tick rate ratio, 48000 / 24000 = 2, times this scale of 2.
    Section->Parameters.TimeScale = 2.0f;
    MakePlayer();
    const std::string Sub = SequenceLabel(Section->GetSequenceID());
    ASSERT_EQ(Player->GetSubSequenceInstances().size(), 1u);
    EXPECT_EQ(Player->FindMovieScene(Section->GetSequenceID()), Inner->MovieScene);

    struct FCase
    {
        int32 Frame;
        std::vector<std::string> Expected;
    };
    // The cases share one player and depend on their order: the setup at frame 20 is still in
    // force at 30, so only a time is logged there, and leaving at 40 tears it down. Frame 30 is
    // 8000 root ticks into the section, giving 8000 * 4 + 1200 = 33200. That is beyond the inner
    // playback end of 6000, which does not stop the evaluation.
    const std::vector<FCase> Cases = {
        {10, {}},
        {20, {Sub + " setup", Sub + " at 1200"}},
        {30, {Sub + " at " + std::to_string(10 * 800 * 4 + 1200)}},
        // The section's end is not part of it.
        {40, {Sub + " teardown"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Frame);
        GSubLog.clear();
        Jump(Case.Frame);
        EXPECT_EQ(GSubLog, Case.Expected);
    }
    // The last case left the section, so the playhead goes back inside it to give Stop something
    // to tear down.
    Jump(25);
    GSubLog.clear();
    Player->Stop();
    EXPECT_EQ(GSubLog, std::vector<std::string>{Sub + " teardown"});
}

TEST_F(MovieSceneSubSequenceTest, ASweptKeyOfASubSequenceFiresOnceAsThePlayPassesIt)
{
    // The inner key at its tick 3200 (its frame 4) lies at root frame 10 + 4 for a section starting at frame 10.
    ULevelSequence* Inner = MakeSequence(World(), FFrameRate(24000, 1), 0, 20 * 800);
    AddRecordingTrack(*Inner, true, 4 * 800);
    UMovieSceneSubSection* Section = AddSubSection(*Root, Inner, 10 * 800, 20 * 800);
    // The same key played backwards from a second section at frame 50.
    UMovieSceneSubSection* Second = AddSubSection(*Root, Inner, 50 * 800, 20 * 800);
    MakePlayer();
    const std::string First = SequenceLabel(Section->GetSequenceID());
    const std::string Other = SequenceLabel(Second->GetSequenceID());
    // The keys fired over that many updates of the frames, with the root frame each fired by.
    const auto FiredOver = [this](int32 Steps, float Frames) {
        std::vector<std::string> Fired;
        for (int32 Step = 0; Step < Steps; ++Step)
        {
            // Clearing at every step ties each fired line to the update that caused it, and drops
            // whatever moving the playhead logged before the first step.
            GSubLog.clear();
            Player->Update(Frames / 30.0f);
            for (const std::string& Line : GSubLog)
            {
                if (Line.find("fire") != std::string::npos)
                {
                    Fired.push_back(Line + " by root frame " + std::to_string(Player->GetCurrentTime().GetFrame().Value));
                }
            }
        }
        return Fired;
    };
    Player->Play();
    // 40 half frames carry the play from frame 0 to 20, past the key at root tick 8000 + 3200 =
    // 11200, which is frame 14. Two updates per frame would show a key that fires twice.
    EXPECT_EQ(FiredOver(40, 0.5f), std::vector<std::string>{First + " fire 3200 by root frame 14"});
    // Frame 70 is the excluded end of the second section, [50, 70). Twenty whole frames backwards
    // cross all of it and meet the key at 50 + 4 = 54, without reaching the first section.
    Player->SetPlaybackPosition(FFrameTime(FFrameNumber(70)));
    Player->PlayReverse();
    EXPECT_EQ(FiredOver(20, 1.0f), std::vector<std::string>{Other + " fire 3200 by root frame 54"});
}

TEST_F(MovieSceneSubSequenceTest, ASubSequencesBindingsResolveInItsOwnIdAndNestedOnesCombineTheirIds)
{
    FActorSpawnParameters Params;
    Params.Name = FName("Crate");
    AActor* Crate = World()->SpawnActor<AActor>(nullptr, FTransform(), Params);
    Params.Name = FName("Barrel");
    AActor* Barrel = World()->SpawnActor<AActor>(nullptr, FTransform(), Params);

    const FGuid CrateGuid(7, 0, 0, 0);
    ULevelSequence* Inner = MakeSequence(World(), FFrameRate(24000, 1), 0, 50 * 800);
    // The possessable and the object binding must carry the same guid, which is also the one the
    // recording track is added under.
    Inner->MovieScene->Possessables.push_back({CrateGuid, "Crate", nullptr});
    Inner->MovieScene->ObjectBindings.push_back({CrateGuid, "Crate", {}, nullptr});
    AddRecordingTrack(*Inner, false, 0, CrateGuid);
    // The inner sequence plays one of its own inside it, from its frame 5.
    ULevelSequence* Innermost = MakeSequence(World(), FFrameRate(24000, 1), 0, 50 * 800);
    AddRecordingTrack(*Innermost, false);
    UMovieSceneSubSection* Nested = AddSubSection(*Inner, Innermost, 5 * 800, 40 * 800);
    UMovieSceneSubSection* Section = AddSubSection(*Root, Inner, 0, 50 * 800);
    MakePlayer();

    const std::vector<FMovieSceneSubSequenceData>& Instances = Player->GetSubSequenceInstances();
    ASSERT_EQ(Instances.size(), 2u);
    EXPECT_EQ(Instances[0].SequenceID, Section->GetSequenceID());
    EXPECT_EQ(Instances[1].ParentID, Section->GetSequenceID());
    // The nested section's own id only holds within the inner sequence. The player's id for that
    // instance also depends on the parent, so the deep label must come from the instance list.
    EXPECT_NE(Instances[1].SequenceID, Nested->GetSequenceID());
    EXPECT_NE(Instances[1].SequenceID, FMovieSceneSequenceID::Root());
    const std::string Sub = SequenceLabel(Section->GetSequenceID());
    const std::string Deep = SequenceLabel(Instances[1].SequenceID);

    Jump(10);
    // Root frame 10 is tick 8000 of the inner sequence. The innermost starts at inner tick 5 * 800
    // = 4000, so it stands at 8000 - 4000 = 4000.
    EXPECT_EQ(GSubLog, (std::vector<std::string>{Sub + " setup", Sub + " at 8000", Deep + " setup", Deep + " at 4000", Sub + " binds Crate"}));
    // The root has no binding of that guid; an override of the sub-sequence's binding replaces what it resolves.
    EXPECT_TRUE(Player->FindBoundObjects(CrateGuid, FMovieSceneSequenceID::Root()).empty());
    // The override is keyed by guid and sequence id together, so it applies to this sub-sequence
    // and not to the same guid in the root.
    SequenceActor->SetBinding(FMovieSceneObjectBindingID{CrateGuid, Section->GetSequenceID()}, {Barrel});
    GSubLog.clear();
    Jump(11);
    EXPECT_EQ(GSubLog, (std::vector<std::string>{Sub + " at 8800", Deep + " at 4800", Sub + " binds Barrel"}));
    EXPECT_NE(Crate, nullptr);
}

TEST_F(MovieSceneSubSequenceTest, SubSectionsThatCannotPlayAreLeftOutWithAWarning)
{
    ULevelSequence* Inner = MakeSequence(World(), FFrameRate(24000, 1), 0, 50 * 800);
    AddRecordingTrack(*Inner, false);
    // It plays the root, which plays it: the loop is cut where it closes.
    AddSubSection(*Inner, Root, 0, 50 * 800);
    AddSubSection(*Root, Inner, 0, 50 * 800);
    UMovieSceneSubSection* Stopped = AddSubSection(*Root, Inner, 50 * 800, 10 * 800);
    Stopped->Parameters.TimeScale = 0.0f;
    AddSubSection(*Root, nullptr, 0, 10 * 800);

    // The capture has to exist before the player is made, because the warnings are checked right
    // after that.
    FLogCapture Log;
    MakePlayer();
    // Only the first section of Inner remains: the closing loop, the section with a time scale of
    // 0 and the one without a sequence are all left out.
    EXPECT_EQ(Player->GetSubSequenceInstances().size(), 1u);
    EXPECT_TRUE(Log.Contains("plays inside itself"));
    EXPECT_TRUE(Log.Contains("has no forward time"));
    // Reported once, not at every evaluation.
    Jump(55);
    Jump(56);
    EXPECT_EQ(Log.Count("has no forward time"), 1);
    EXPECT_TRUE(GSubLog.empty());
}

TEST_F(MovieSceneSubSequenceTest, AFalseConditionOfASubSectionOrItsTrackSkipsItsSequenceAndThoseInsideIt)
{
    ULevelSequence* Inner = MakeSequence(World(), FFrameRate(24000, 1), 0, 50 * 800);
    AddRecordingTrack(*Inner, false);
    ULevelSequence* Innermost = MakeSequence(World(), FFrameRate(24000, 1), 0, 50 * 800);
    AddRecordingTrack(*Innermost, false);
    AddSubSection(*Inner, Innermost, 0, 50 * 800);
    UMovieSceneSubSection* Section = AddSubSection(*Root, Inner, 0, 50 * 800);
    auto* Condition = NewObject<USubSequenceTestCondition>(Root->MovieScene);
    MakePlayer();

    struct FCase
    {
        const char* Name;
        // The slot the condition is written to. The first case points at a local variable that the
        // player never sees, so it runs with no condition at all.
        UMovieSceneCondition** Holder;
        bool bAnswer;
        // The number of "at" lines expected: 2 when both the inner and the innermost sequence are
        // evaluated, 0 when the condition holds both back.
        size_t Evaluated;
    };
    UMovieSceneCondition* None = nullptr;
    UMovieSceneTrack* SubTrack = Root->MovieScene->FindMasterTrack<UMovieSceneSubTrack>();
    const std::vector<FCase> Cases = {
        {"no condition", &None, false, 2},
        {"the section's, false", &Section->Condition, false, 0},
        {"the section's, true", &Section->Condition, true, 2},
        {"the sub-track's, false", &SubTrack->Condition, false, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Both slots are emptied first, so a condition left by the previous case cannot decide
        // this one.
        Section->Condition = nullptr;
        SubTrack->Condition = nullptr;
        Condition->bAnswer = Case.bAnswer;
        *Case.Holder = Condition;
        // Conditions are asked afresh for each play.
        Player->Stop();
        Player->Play();
        // Stop and Play may log lines of their own, so the log is emptied just before the jump
        // that is counted.
        GSubLog.clear();
        Jump(10);
        EXPECT_EQ(size_t(std::count_if(GSubLog.begin(), GSubLog.end(), [](const std::string& Line) { return Line.find(" at ") != std::string::npos; })),
                  Case.Evaluated);
    }
}
