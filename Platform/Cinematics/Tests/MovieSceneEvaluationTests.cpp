/*
 * Runs short sequences through ULevelSequencePlayer with recording tracks and compares what their
 * templates and tokens wrote to global string logs. Each track builds one template per section;
 * the player evaluates the templates, and the tokens they queue run afterwards. The player tests
 * give times as display frames of 800 ticks, so frame 10 shows up as 8000 in the evaluation log.
 * The logs outlive a test, so each fixture clears the ones it uses, and a test that reads a log
 * without a fixture has to clear it itself.
 */
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieSceneCondition.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every evaluation of a section, as "<start>@<context time in ticks>", and every token run.
std::vector<std::string> GEvaluations;
std::vector<std::string> GExecuted;

// The label is copied from the evaluation that queued the token, so an entry in GExecuted can be
// matched with its entry in GEvaluations. The suffix tells whether the player had a playback
// context at the moment the token ran.
struct FRecordingToken : IMovieSceneExecutionToken
{
    std::string Label;
    void Execute(const FMovieSceneContext&, const FMovieSceneEvaluationOperand&, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
    {
        GExecuted.push_back(Label + (Player.GetPlaybackContext() ? " with context" : " without context"));
    }
};

struct FRecordingTemplate : FMovieSceneEvalTemplate
{
    // The first tick of the section, which tells the two sections apart in the logs: 8000 is the
    // one from frame 10, 80000 the one from frame 100.
    int32 Start = 0;
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData&,
                  FMovieSceneExecutionTokens& Tokens) const override
    {
        // A play that reaches frame 11 has a context time of 11 * 800 = 8800 ticks, so the first
        // section writes "8000@8800". Only the whole tick is written, not the fraction of a tick.
        const std::string Label = std::to_string(Start) + "@" + std::to_string(Context.GetTime().GetFrame().Value);
        GEvaluations.push_back(Label);
        auto Token = std::make_unique<FRecordingToken>();
        // Has to be filled in before the move below, which leaves Token empty.
        Token->Label = Label;
        Tokens.Add(std::move(Token));
    }
};
} // namespace

class URecordingTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(URecordingTrack, UMovieSceneNameableTrack)
public:
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override
    {
        auto Template = std::make_unique<FRecordingTemplate>();
        // The start is copied, so the template needs no way back to its section during evaluation.
        // The fixture gives both sections a closed start, so there is a frame to copy.
        Template->Start = Section.GetInclusiveStartFrame().Value;
        return Template;
    }
};
QS_IMPLEMENT_CLASS(URecordingTrack, "PlatformCinematicsTests")

namespace
{
// A sequence at 30 display frames per second over 24000 ticks per second (800 ticks a frame) with sections at
// display frames [10, 55) and [100, 110), played by a player whose playback context is the sequence itself.
struct FEvaluationFixture
{
    ULevelSequence* Sequence = NewObject<ULevelSequence>();
    ULevelSequencePlayer* Player = NewObject<ULevelSequencePlayer>();
    URecordingTrack* Track = nullptr;

    FEvaluationFixture()
    {
        GEvaluations.clear();
        GExecuted.clear();
        Sequence->Initialize();
        Track = NewObject<URecordingTrack>(Sequence->MovieScene);
        // Frames become ticks below: [10, 55) is [8000, 44000) and [100, 110) is [80000, 88000).
        // The gap between them gives the tests times at which no section is active.
        for (const auto& [Start, End] : {std::pair{10, 55}, std::pair{100, 110}})
        {
            auto* Section = NewObject<UMovieSceneSection>(Track);
            Section->SetRange(FFrameNumber(Start * 800), FFrameNumber(End * 800));
            Track->AddSection(Section);
        }
        Sequence->MovieScene->AddTrack(Track);
        // 200 frames. The longest plays in these tests end at frame 120, so they stay inside the
        // playback range.
        Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), 200 * 800);
        // Any non-null object would do as the context; it is what makes the tokens write " with
        // context".
        Player->Initialize(Sequence, Sequence);
    }
    // Plays from the display frame in steps of the seconds.
    void PlayFrom(int32 Frame, const std::vector<float>& Steps)
    {
        // The position is set before playing starts. The first update then counts this position
        // itself as crossed, unlike after JumpToFrame.
        Player->SetPlaybackPosition(FFrameTime(Frame));
        Player->Play();
        for (const float Step : Steps)
        {
            Player->Update(Step);
        }
    }
};
} // namespace

TEST(MovieSceneEvaluation, AnUpdateEvaluatesTheNewTimeAndTheStartsItCrossed)
{
    struct FCase
    {
        const char* Name;
        // A display frame, while the steps are seconds: from 9, a step of 2/30 s ends at frame 11.
        int32 From;
        std::vector<float> Steps;
        std::vector<std::string> Expected;
    };
    // In the last case 4 s lead from frame 0 to frame 120, which is 96000 ticks and past both
    // sections. Each is therefore evaluated at its own start and not at the new time, in the order
    // in which the starts were crossed.
    const std::vector<FCase> Cases = {
        // 9 -> 11: the new time lies inside; the crossed start is evaluated once more at its own time, first, so that
        // the new time's values are the ones left standing.
        {"crossing a start", 9, {2.0f / 30.0f}, {"8000@8000", "8000@8800"}},
        // 0 -> 10 lands on the start: one evaluation there, not a second for the crossing.
        {"landing on a start", 0, {10.0f / 30.0f}, {"8000@8000"}},
        // 0 -> 60 passes the whole section: only its start is evaluated.
        {"passing a whole section", 0, {2.0f}, {"8000@8000"}},
        // From a set position the first update counts that position as crossed.
        {"first update from a start", 10, {1.0f / 30.0f}, {"8000@8000", "8000@8800"}},
        // Later updates do not evaluate the start again.
        {"later frames inside", 9, {2.0f / 30.0f, 1.0f / 30.0f}, {"8000@8000", "8000@8800", "8000@9600"}},
        {"both sections in one update", 0, {4.0f}, {"8000@8000", "80000@80000"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new fixture for each case empties both logs and starts with a player that has no
        // earlier position or active sections.
        FEvaluationFixture F;
        F.PlayFrom(Case.From, Case.Steps);
        EXPECT_EQ(GEvaluations, Case.Expected);
        // Every token ran after its sweep, with the player's context.
        ASSERT_EQ(GExecuted.size(), Case.Expected.size());
        // The size check above ends the test on a mismatch, so front() is not reached with an
        // empty log. No case expects an empty list.
        EXPECT_EQ(GExecuted.front(), Case.Expected.front() + " with context");
    }
}

TEST(MovieSceneEvaluation, AJumpEvaluatesOnlyTheNewTime)
{
    FEvaluationFixture F;
    // Frame 30 is tick 24000, inside [8000, 44000). The start at 8000 is not evaluated as well, as
    // it would be if the player had played there.
    F.Player->JumpToFrame(FFrameTime(30));
    EXPECT_EQ(GEvaluations, std::vector<std::string>{"8000@24000"});
    // Jumping over a section or outside every section evaluates nothing.
    GEvaluations.clear();
    // Frame 80 is tick 64000, between the first section's end at 44000 and the second one's start
    // at 80000.
    F.Player->JumpToFrame(FFrameTime(80));
    EXPECT_TRUE(GEvaluations.empty());
    // Playing on from a jump does not treat the jumped-to time as crossed again.
    F.Player->JumpToFrame(FFrameTime(100));
    F.Player->Play();
    F.Player->Update(1.0f / 30.0f);
    // The first entry comes from the jump and the second from the update to frame 101. Had the
    // position been set without a jump, the update would have counted the start as crossed.
    EXPECT_EQ(GEvaluations, (std::vector<std::string>{"80000@80000", "80000@80800"}));
}

TEST(MovieSceneEvaluation, NothingIsEvaluatedWhileStoppedOrForDisabledTracksAndSections)
{
    FEvaluationFixture F;
    F.Player->SetPlaybackPosition(FFrameTime(0));
    // Without Play the 4 s must not move the playhead over the two starts, so this proves that
    // Update does nothing to a stopped player's sections.
    F.Player->Update(4.0f);
    EXPECT_TRUE(GEvaluations.empty());

    // Set after the player was initialized, so the flag has to take effect without initializing
    // again. The play ends at frame 30, inside the disabled section.
    F.Track->Sections[0]->bIsActive = false;
    F.PlayFrom(0, {1.0f});
    EXPECT_TRUE(GEvaluations.empty());
    // The play from 90 to 120 passes the second section, which is still active itself, so only the
    // track's flag can keep it from being evaluated.
    F.Track->bIsEvalDisabled = true;
    F.PlayFrom(90, {1.0f});
    EXPECT_TRUE(GEvaluations.empty());

    // A player without a sequence only moves.
    auto* Lone = NewObject<ULevelSequencePlayer>();
    Lone->Play();
    Lone->Update(1.0f);
    // With no sequence to ask for a display rate, one second still counts as 30 frames.
    EXPECT_EQ(Lone->GetCurrentTime().GetFrame().Value, 30);
}

TEST(MovieSceneEvaluation, EasingWeighsASectionUpAtItsStartAndDownAtItsEnd)
{
    struct FCase
    {
        const char* Name;
        TRange<FFrameNumber> Range;
        // Both durations are in the same units as the range, here plain frame numbers without the
        // factor of 800.
        int32 EaseIn;
        int32 EaseOut;
        double Time;
        float Expected;
    };
    const TRange<FFrameNumber> Closed(FFrameNumber(0), FFrameNumber(100));
    const TRange<FFrameNumber> OpenEnd(TRangeBound<FFrameNumber>::Inclusive(FFrameNumber(0)), TRangeBound<FFrameNumber>::Open());
    // The weight is the share of each easing that has passed or is left. At 10 of 20 it is 0.5
    // going in; at 80 there are 20 of 40 left, again 0.5. When 80 and 80 overlap at 50, both are
    // 50 / 80 = 0.625 and their product is 0.390625. A duration of zero means full weight, and an
    // open end gives no point from which to count back.
    const std::vector<FCase> Cases = {
        {"at the start", Closed, 20, 40, 0.0, 0.0f},
        {"half way in", Closed, 20, 40, 10.0, 0.5f},
        {"eased in", Closed, 20, 40, 20.0, 1.0f},
        {"half way out", Closed, 20, 40, 80.0, 0.5f},
        {"at the end", Closed, 20, 40, 100.0, 0.0f},
        {"without easing", Closed, 0, 0, 0.0, 1.0f},
        {"both at once: their product", Closed, 80, 80, 50.0, 0.390625f},
        {"an open end eases nothing out", OpenEnd, 0, 40, 1.0e6, 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto* Section = NewObject<UMovieSceneSection>();
        Section->SetRange(Case.Range);
        Section->Easing.EaseInDuration = Case.EaseIn;
        Section->Easing.EaseOutDuration = Case.EaseOut;
        // Asks the section directly, with no player or track. The time may lie on the exclusive
        // end of the range: at 100 the weight is 0, not an error.
        EXPECT_FLOAT_EQ(Section->EvaluateEasing(FFrameTime::FromDecimal(Case.Time)), Case.Expected);
    }
}

TEST(MovieSceneEvaluation, TrackSectionOperations)
{
    auto* Track = NewObject<URecordingTrack>();
    auto* A = NewObject<UMovieSceneSection>(Track);
    auto* B = NewObject<UMovieSceneSection>(Track);
    EXPECT_TRUE(Track->IsEmpty());
    Track->AddSection(A);
    Track->AddSection(B);
    // Adding A a second time must not store it twice: after the single removal below, B alone has
    // to be left.
    Track->AddSection(A);
    Track->RemoveSection(*A);
    EXPECT_FALSE(Track->HasSection(*A));
    EXPECT_EQ(Track->GetAllSections(), std::vector<UMovieSceneSection*>{B});
}

namespace
{
// What the sweep and group tests record, in order.
std::vector<std::string> GLog;

// Fires each of its section's keys (ticks) that lie in the evaluated range, unless the context is silent.
struct FKeyTemplate : FMovieSceneEvalTemplate
{
    // Ticks, copied from the section when the template is made. Changing the section's keys
    // afterwards does not reach this copy.
    std::vector<int32> Keys;
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData& Data,
                  FMovieSceneExecutionTokens&) const override
    {
        // The loop counter a section keeps over one playback.
        struct FCounter : IPersistentEvaluationData
        {
            int32 Count = 0;
        };
        // Counts each evaluation of the section, also silent ones and those that fire no key. The
        // data is created at the first evaluation with Count 0, so a key fired there is logged as
        // "#1".
        ++Data.GetOrAddSectionData<FCounter>().Count;
        for (const int32 Key : Keys)
        {
            // The range is the span the player covered, or the single time it jumped to. Silence
            // is checked for each key, so a scrub is still counted above but logs nothing.
            if (!Context.IsSilent() && Context.GetRange().Contains(FFrameTime(Key)))
            {
                // The key goes back to a display frame: 12000 / 800 gives "fire 15". The count is
                // read from the same section data that was raised above, so it is the number of
                // the current evaluation.
                GLog.push_back("fire " + std::to_string(Key / 800) + (Context.GetDirection() == EPlayDirection::Forwards ? " fwd" : " back") +
                               (Context.HasJumped() ? " jumped" : "") + " #" + std::to_string(Data.GetOrAddSectionData<FCounter>().Count));
            }
        }
    }
    // Setup and TearDown write to the same log as the keys, so the tests can check their order. A
    // section that becomes active without firing a key still leaves "setup" behind.
    void Setup(FPersistentEvaluationData&, IMovieScenePlayer&) const override { GLog.push_back("setup"); }
    void TearDown(FPersistentEvaluationData&, IMovieScenePlayer&, bool) const override { GLog.push_back("teardown"); }
};
} // namespace

class UKeySection : public UMovieSceneSection
{
    QS_CLASS(UKeySection, UMovieSceneSection)
public:
    std::vector<int32> Keys;
};
QS_IMPLEMENT_CLASS(UKeySection, "PlatformCinematicsTests")

class UKeyTrack : public UMovieSceneTrack
{
    QS_CLASS(UKeyTrack, UMovieSceneTrack)
public:
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override
    {
        auto Template = std::make_unique<FKeyTemplate>();
        // The result of the cast is used without a check, so every section on this track has to be
        // a UKeySection.
        Template->Keys = Cast<UKeySection>(&Section)->Keys;
        return Template;
    }
};
QS_IMPLEMENT_CLASS(UKeyTrack, "PlatformCinematicsTests")

namespace
{
// A swept key track with one section over display frames [10, 20) (or open ends) holding a key at frame 15.
struct FSweepFixture
{
    ULevelSequence* Sequence = NewObject<ULevelSequence>();
    ULevelSequencePlayer* Player = NewObject<ULevelSequencePlayer>();
    UKeyTrack* Track = nullptr;
    UKeySection* Section = nullptr;

    // The default is [8000, 16000) ticks, frames 10 to 20 with the end left out. Other ranges and
    // an unswept track are used to test which times count as inside.
    explicit FSweepFixture(const TRange<FFrameNumber>& Range = TRange<FFrameNumber>(FFrameNumber(8000), FFrameNumber(16000)), bool bSwept = true)
    {
        GLog.clear();
        Sequence->Initialize();
        Track = NewObject<UKeyTrack>(Sequence->MovieScene);
        Track->bSwept = bSwept;
        Section = NewObject<UKeySection>(Track);
        Section->SetRange(Range);
        Section->Keys = {15 * 800};
        Track->AddSection(Section);
        Sequence->MovieScene->AddTrack(Track);
        Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), 100 * 800);
        Player->Initialize(Sequence, Sequence);
    }
    void From(FFrameTime Time) { Player->SetPlaybackPosition(Time); }
    // Takes display frames, which may be fractions, and turns them into the seconds that Update
    // expects: 6 frames are 0.2 s.
    void Step(float Frames) { Player->Update(Frames / 30.0f); }
};

FFrameTime At(int32 Frame, float Sub = 0.0f) { return FFrameTime(FFrameNumber(Frame), Sub); }
} // namespace

TEST(MovieSceneEvaluation, SweptKeysFireOnceOverTheSpanPlayed)
{
    using FSteps = std::vector<std::pair<FFrameTime, float>>;
    struct FCase
    {
        const char* Name;
        // Each step: where the playhead was set (a negative frame: where it stood) and the frames to advance.
        FSteps Steps;
        bool bReverse;
        std::vector<std::string> Expected;
    };
    // Only the sign of the frame matters: the loop below leaves the playhead alone when it is
    // negative, so a step can follow on from the one before.
    const FFrameTime Here = At(-1);
    // A played span leaves out its beginning and includes its end. From 14.9 to 15.0 the key
    // fires, and from 15.0 to 15.1 it does not fire again. The first update after a set position
    // also includes its beginning, which is why starting on 15 fires. Going backwards from 14.5
    // sets the section up, but moves away from the key.
    const std::vector<FCase> Cases = {
        {"forwards onto the key, then past it", {{At(14, 0.9f), 0.1f}, {Here, 0.1f}}, false, {"setup", "fire 15 fwd #1"}},
        {"from the key itself, first update", {{At(15), 0.1f}}, false, {"setup", "fire 15 fwd #1"}},
        // The span (18, 28] still touches the section; (28, 38] no longer does.
        {"over the key in one long update, then away", {{At(12), 6.0f}, {Here, 10.0f}, {Here, 10.0f}}, false, {"setup", "fire 15 fwd #1", "teardown"}},
        {"backwards onto the key, then past it", {{At(15, 0.1f), 0.1f}, {Here, 0.1f}}, true, {"setup", "fire 15 back #1"}},
        {"backwards from below the key", {{At(14, 0.5f), 0.1f}}, true, {"setup"}},
        {"a span outside the section", {{At(30), 5.0f}}, false, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FSweepFixture F;
        for (const auto& [Time, Frames] : Case.Steps)
        {
            if (Time.GetFrame().Value >= 0)
            {
                F.From(Time);
            }
            // Called on each step, after any new position, so the direction is set before the
            // playhead advances.
            Case.bReverse ? F.Player->PlayReverse() : F.Player->Play();
            F.Step(Frames);
        }
        EXPECT_EQ(GLog, Case.Expected);
    }
}

TEST(MovieSceneEvaluation, JumpsAndScrubsFireNothingBetweenTheTimes)
{
    FSweepFixture F;
    // Each move inside the section raises its counter, even when nothing fires: the jumps to 12
    // and 18 are 1 and 2, the scrub to 15 is 3 and the jump back to 12 is 4.
    F.Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(At(12), EUpdatePositionMethod::Jump));
    F.Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(At(18), EUpdatePositionMethod::Jump));
    EXPECT_EQ(GLog, std::vector<std::string>{"setup"}) << "a jump over the key";
    // The key lies exactly at the new time, so only the context's silence keeps it from firing.
    F.Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(At(15), EUpdatePositionMethod::Scrub));
    EXPECT_EQ(GLog, std::vector<std::string>{"setup"}) << "a scrub onto the key is silent";
    F.Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(At(12), EUpdatePositionMethod::Jump));
    // Covers 12 to 16 as a play would and so passes the key. It is the fifth evaluation since
    // setup, hence "#5".
    F.Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(At(16), EUpdatePositionMethod::Play));
    EXPECT_EQ(GLog, (std::vector<std::string>{"setup", "fire 15 fwd #5"})) << "a play over it fires, the section's counter kept";
    // A jump landing exactly on the key evaluates that time, as a jump.
    F.Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(At(15), EUpdatePositionMethod::Jump));
    // The playhead goes back from 16 to 15, yet a jump is expected to report forwards.
    EXPECT_EQ(GLog.back(), "fire 15 fwd jumped #6");
    // Stopping tears the section down and drops its data: the counter starts again.
    F.Player->Stop();
    EXPECT_EQ(GLog.back(), "teardown");
    F.Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(At(15), EUpdatePositionMethod::Jump));
    // The section is set up anew first, so "setup" stands before this entry; back() looks only at
    // the last one.
    EXPECT_EQ(GLog.back(), "fire 15 fwd jumped #1");
}

TEST(MovieSceneEvaluation, SectionBoundsAndEmptySegments)
{
    struct FCase
    {
        const char* Name;
        TRange<FFrameNumber> Range;
        bool bSwept;
        bool bAllowEmptySegments;
        FFrameTime JumpTo;
        bool bEvaluated;
    };
    using FBound = TRangeBound<FFrameNumber>;
    const TRange<FFrameNumber> TenToTwenty(FFrameNumber(8000), FFrameNumber(16000));
    // Frame 20 is tick 16000, the excluded end, so nothing runs there. Frame 50 is outside [10,
    // 20) in both of the last two cases, and only bAllowEmptySegments makes the difference.
    const std::vector<FCase> Cases = {
        {"at the start", TenToTwenty, false, false, At(10), true},
        {"at the end", TenToTwenty, false, false, At(20), false},
        {"open start, far before", TRange<FFrameNumber>(FBound::Open(), FBound::Exclusive(FFrameNumber(16000))), false, false, At(0), true},
        {"open end, far after", TRange<FFrameNumber>(FBound::Inclusive(FFrameNumber(8000)), FBound::Open()), false, false, At(99), true},
        {"empty segments fill the gaps", TenToTwenty, true, true, At(50), true},
        {"a swept section out of range", TenToTwenty, true, false, At(50), false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FSweepFixture F(Case.Range, Case.bSwept);
        // Set after the fixture initialized the player, but before the first evaluation, which the
        // jump below brings about.
        F.Track->bAllowEmptySegments = Case.bAllowEmptySegments;
        F.Player->JumpToFrame(Case.JumpTo);
        // Most of these times hold no key. The log still fills up when the section is evaluated,
        // because Setup writes to it.
        EXPECT_EQ(!GLog.empty(), Case.bEvaluated);
    }
}

namespace
{
struct FOrderToken : IMovieSceneExecutionToken
{
    std::string Name;
    void Execute(const FMovieSceneContext&, const FMovieSceneEvaluationOperand&, FPersistentEvaluationData&, IMovieScenePlayer&) override
    {
        GLog.push_back("token " + Name);
    }
};

struct FSharedToken : IMovieSceneSharedExecutionToken
{
    void Execute(FPersistentEvaluationData&, IMovieScenePlayer&) override { GLog.push_back("shared"); }
};

// One id for all templates. Each of the seven adds a token under it, but the token is expected to
// run only once.
const FMovieSceneSharedDataId GSharedTokenId = FMovieSceneSharedDataId::Allocate();

struct FOrderTemplate : FMovieSceneEvalTemplate
{
    std::string Name;
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext&, const FPersistentEvaluationData&, FMovieSceneExecutionTokens& Tokens) const override
    {
        // Written at evaluation, while the token writes when it is run. The two kinds of entry
        // show that all templates are evaluated before the first token runs.
        GLog.push_back("template " + Name);
        auto Token = std::make_unique<FOrderToken>();
        Token->Name = Name;
        Tokens.Add(std::move(Token));
        Tokens.AddShared(GSharedTokenId, std::make_unique<FSharedToken>());
    }
};
} // namespace

class UOrderTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UOrderTrack, UMovieSceneNameableTrack)
public:
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection&) const override
    {
        auto Template = std::make_unique<FOrderTemplate>();
        Template->Name = DisplayName;
        return Template;
    }
};
QS_IMPLEMENT_CLASS(UOrderTrack, "PlatformCinematicsTests")

TEST(MovieSceneEvaluation, GroupsRunInOrderAndByPriorityThenTheirTokensThenSharedOnes)
{
    // No fixture is used here, so entries from earlier tests have to be removed by hand.
    GLog.clear();
    auto* Sequence = NewObject<ULevelSequence>();
    Sequence->Initialize();
    Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), 24000);
    struct FTrackDef
    {
        const char* Name;
        // An empty name and a name that is not a known group both end up in the default group, as
        // "default-high" shows.
        FName Group;
        int32 Priority;
    };
    // Added out of order on purpose; two default-group tracks of one priority keep scene order.
    const FTrackDef Defs[] = {
        {"post", MovieSceneEvaluationGroups::PostEvaluation, 0}, {"default-a", FName(), 0},
        {"spawn-0", MovieSceneEvaluationGroups::SpawnObjects, 0}, {"default-b", FName(), 0},
        {"spawn-3995", MovieSceneEvaluationGroups::SpawnObjects, 3995}, {"pre", MovieSceneEvaluationGroups::PreEvaluation, 0},
        {"default-high", FName("SomethingElse"), 10},
    };
    for (const FTrackDef& Def : Defs)
    {
        auto* Track = NewObject<UOrderTrack>(Sequence->MovieScene);
        Track->DisplayName = Def.Name;
        Track->EvaluationGroup = Def.Group;
        Track->EvaluationPriority = Def.Priority;
        auto* Section = NewObject<UMovieSceneSection>(Track);
        // Open at both ends, so every section is active at the frame jumped to and only group and
        // priority decide the order.
        Section->SetRange(TRange<FFrameNumber>::All());
        Track->AddSection(Section);
        Sequence->MovieScene->AddTrack(Track);
    }
    auto* Player = NewObject<ULevelSequencePlayer>();
    Player->Initialize(Sequence, Sequence);
    Player->JumpToFrame(At(1));
    // The groups come first: pre, spawn, default, post. Inside a group the higher priority runs
    // earlier, so 3995 comes before 0 and 10 before 0. "default-a" and "default-b" tie and stay in
    // the order they were added.
    const std::vector<std::string> Order = {"pre", "spawn-3995", "spawn-0", "default-high", "default-a", "default-b", "post"};
    std::vector<std::string> Expected;
    for (const std::string& Name : Order)
    {
        Expected.push_back("template " + Name);
    }
    for (const std::string& Name : Order)
    {
        Expected.push_back("token " + Name);
    }
    // A single entry after all seven ordinary tokens, although seven shared tokens were added.
    Expected.push_back("shared");
    EXPECT_EQ(GLog, Expected);
}

// Answers what the test says, counting the questions.
class UAnswerCondition : public UMovieSceneCondition
{
    QS_CLASS(UAnswerCondition, UMovieSceneCondition)
public:
    bool bAnswer = true;
    // Mutable because EvaluateCondition is const and still has to count.
    mutable int32 Asked = 0;
    bool EvaluateCondition(const FMovieSceneObjectBindingID&, IMovieScenePlayer&) const override
    {
        ++Asked;
        return bAnswer;
    }
};
QS_IMPLEMENT_CLASS(UAnswerCondition, "PlatformCinematicsTests")

TEST(MovieSceneEvaluation, AFalseConditionSkipsItsTrackOrSectionForThePlay)
{
    FEvaluationFixture F;
    auto* Shared = NewObject<UAnswerCondition>(F.Sequence->MovieScene);
    Shared->bAnswer = false;
    // Both sections share one condition object, so Asked adds up the questions from both of them.
    F.Track->Sections[0]->Condition = Shared;
    F.Track->Sections[1]->Condition = Shared;
    // The updates end at frames 30, 60 and 120. The first asks for the first section, the second
    // must reuse that answer, and the third passes the second section and asks for it: two
    // questions in all.
    F.PlayFrom(0, {1.0f, 1.0f, 2.0f});
    EXPECT_TRUE(GEvaluations.empty());
    EXPECT_EQ(Shared->Asked, 2) << "asked once per section when it becomes relevant, and kept for the play";

    // The answer is asked again for the next play; a track's own condition skips all of its sections.
    F.Player->Stop();
    Shared->bAnswer = true;
    auto* TrackCondition = NewObject<UAnswerCondition>(F.Sequence->MovieScene);
    TrackCondition->bAnswer = false;
    F.Track->Condition = TrackCondition;
    // The sections' condition now answers true, so the track's own condition is the only thing
    // that can hold the evaluation back.
    F.PlayFrom(0, {1.0f});
    EXPECT_TRUE(GEvaluations.empty());
    F.Player->Stop();
    F.Track->Condition = nullptr;
    F.PlayFrom(0, {1.0f});
    // With no condition on the track, playing from 0 to 30 crosses the start at 8000 and ends at
    // 24000, inside the section.
    EXPECT_EQ(GEvaluations, (std::vector<std::string>{"8000@8000", "8000@24000"}));
}
