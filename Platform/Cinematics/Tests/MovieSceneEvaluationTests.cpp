#include "Cinematics/LevelSequence.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every evaluation of a section, as "<start>@<context time in ticks>", and every token run.
std::vector<std::string> GEvaluations;
std::vector<std::string> GExecuted;

struct FRecordingToken : IMovieSceneExecutionToken
{
    std::string Label;
    void Execute(const FMovieSceneContext&, IMovieScenePlayer& Player) override
    {
        GExecuted.push_back(Label + (Player.GetPlaybackContext() ? " with context" : " without context"));
    }
};

struct FRecordingTemplate : FMovieSceneEvalTemplate
{
    int32 Start = 0;
    void Evaluate(const FMovieSceneContext& Context, FMovieSceneExecutionTokens& Tokens) const override
    {
        const std::string Label = std::to_string(Start) + "@" + std::to_string(Context.GetTime().GetFrame().Value);
        GEvaluations.push_back(Label);
        auto Token = std::make_unique<FRecordingToken>();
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
        for (const auto& [Start, End] : {std::pair{10, 55}, std::pair{100, 110}})
        {
            auto* Section = NewObject<UMovieSceneSection>(Track);
            Section->SetRange(FFrameNumber(Start * 800), FFrameNumber(End * 800));
            Track->AddSection(Section);
        }
        Sequence->MovieScene->AddTrack(Track);
        Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), 200 * 800);
        Player->Initialize(Sequence, Sequence);
    }
    // Plays from the display frame in steps of the seconds.
    void PlayFrom(int32 Frame, const std::vector<float>& Steps)
    {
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
        int32 From;
        std::vector<float> Steps;
        std::vector<std::string> Expected;
    };
    const std::vector<FCase> Cases = {
        // 9 -> 11: the new time lies inside; the crossed start is evaluated once more at its own time.
        {"crossing a start", 9, {2.0f / 30.0f}, {"8000@8800", "8000@8000"}},
        // 0 -> 10 lands on the start: one evaluation there, not a second for the crossing.
        {"landing on a start", 0, {10.0f / 30.0f}, {"8000@8000"}},
        // 0 -> 60 passes the whole section: only its start is evaluated.
        {"passing a whole section", 0, {2.0f}, {"8000@8000"}},
        // From a set position the first update counts that position as crossed.
        {"first update from a start", 10, {1.0f / 30.0f}, {"8000@8800", "8000@8000"}},
        // Later updates do not evaluate the start again.
        {"later frames inside", 9, {2.0f / 30.0f, 1.0f / 30.0f}, {"8000@8800", "8000@8000", "8000@9600"}},
        {"both sections in one update", 0, {4.0f}, {"8000@8000", "80000@80000"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FEvaluationFixture F;
        F.PlayFrom(Case.From, Case.Steps);
        EXPECT_EQ(GEvaluations, Case.Expected);
        // Every token ran after its sweep, with the player's context.
        ASSERT_EQ(GExecuted.size(), Case.Expected.size());
        EXPECT_EQ(GExecuted.front(), Case.Expected.front() + " with context");
    }
}

TEST(MovieSceneEvaluation, AJumpEvaluatesOnlyTheNewTime)
{
    FEvaluationFixture F;
    F.Player->JumpToFrame(FFrameTime(30));
    EXPECT_EQ(GEvaluations, std::vector<std::string>{"8000@24000"});
    // Jumping over a section or outside every section evaluates nothing.
    GEvaluations.clear();
    F.Player->JumpToFrame(FFrameTime(80));
    EXPECT_TRUE(GEvaluations.empty());
    // Playing on from a jump does not treat the jumped-to time as crossed again.
    F.Player->JumpToFrame(FFrameTime(100));
    F.Player->Play();
    F.Player->Update(1.0f / 30.0f);
    EXPECT_EQ(GEvaluations, (std::vector<std::string>{"80000@80000", "80000@80800"}));
}

TEST(MovieSceneEvaluation, NothingIsEvaluatedWhileStoppedOrForDisabledTracksAndSections)
{
    FEvaluationFixture F;
    F.Player->SetPlaybackPosition(FFrameTime(0));
    F.Player->Update(4.0f);
    EXPECT_TRUE(GEvaluations.empty());

    F.Track->Sections[0]->bIsActive = false;
    F.PlayFrom(0, {1.0f});
    EXPECT_TRUE(GEvaluations.empty());
    F.Track->bIsEvalDisabled = true;
    F.PlayFrom(90, {1.0f});
    EXPECT_TRUE(GEvaluations.empty());

    // A player without a sequence only moves.
    auto* Lone = NewObject<ULevelSequencePlayer>();
    Lone->Play();
    Lone->Update(1.0f);
    EXPECT_EQ(Lone->GetCurrentTime().GetFrame().Value, 30);
}

TEST(MovieSceneEvaluation, TrackSectionOperations)
{
    auto* Track = NewObject<URecordingTrack>();
    auto* A = NewObject<UMovieSceneSection>(Track);
    auto* B = NewObject<UMovieSceneSection>(Track);
    EXPECT_TRUE(Track->IsEmpty());
    Track->AddSection(A);
    Track->AddSection(B);
    Track->AddSection(A);
    Track->RemoveSection(*A);
    EXPECT_FALSE(Track->HasSection(*A));
    EXPECT_EQ(Track->GetAllSections(), std::vector<UMovieSceneSection*>{B});
}
