/*
 * Works out the span of time an evaluation covers, hands out ids, and runs the tokens that
 * templates have queued. A span comes from a single time, a sweep between two times or a ready
 * range, and can be narrowed to whole frames. Apply runs the ordinary tokens first and the shared
 * ones after them. Around each ordinary token it tells the player's pre-animated state which
 * section is acting, and gives the token a view of the persistent store under that section's keys.
 */
#include "Cinematics/MovieSceneEvaluation.h"
#include "Cinematics/MovieSceneTrack.h"

#include "Object/ClassRegistration.h"

#include <algorithm>
#include <atomic>

QS_IMPLEMENT_STRUCT(FMovieSceneSequenceID, "MovieScene", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FMovieSceneObjectBindingID, "MovieScene", [](auto& S) {
    QS_PROPERTY(S, Guid);
    QS_PROPERTY(S, SequenceID);
})

FMovieSceneEvaluationRange::FMovieSceneEvaluationRange(const FFrameTime& InTime, const FFrameRate& InRate)
    : Range(TRange<FFrameTime>::Inclusive(InTime, InTime)), Current(InTime), Previous(InTime), FrameRate(InRate)
{
}

// Direction follows from the order of the two times; equal times count as forwards.
FMovieSceneEvaluationRange::FMovieSceneEvaluationRange(const FFrameTime& InCurrent, const FFrameTime& InPrevious, const FFrameRate& InRate)
    : Current(InCurrent), Previous(InPrevious), FrameRate(InRate), Direction(InCurrent < InPrevious ? EPlayDirection::Backwards : EPlayDirection::Forwards)
{
    if (Direction == EPlayDirection::Forwards)
    {
        Range = TRange<FFrameTime>(TRangeBound<FFrameTime>::Exclusive(InPrevious), TRangeBound<FFrameTime>::Inclusive(InCurrent));
    }
    else
    {
        Range = TRange<FFrameTime>(TRangeBound<FFrameTime>::Inclusive(InCurrent), TRangeBound<FFrameTime>::Exclusive(InPrevious));
    }
    // With equal times the half-open range (t, t] would hold nothing, so a sweep that did not move
    // becomes the single time [t, t].
    if (InCurrent == InPrevious)
    {
        Range = TRange<FFrameTime>::Inclusive(InCurrent, InCurrent);
    }
}

// The bounds stay as given and only the ends are assigned: 100 to 200 played backwards has 100 as
// current and 200 as previous.
FMovieSceneEvaluationRange::FMovieSceneEvaluationRange(const TRange<FFrameTime>& InRange, const FFrameRate& InRate, EPlayDirection InDirection)
    : Range(InRange), FrameRate(InRate), Direction(InDirection)
{
    const FFrameTime Low = InRange.GetLowerBoundValue();
    const FFrameTime High = InRange.GetUpperBoundValue();
    Current = InDirection == EPlayDirection::Forwards ? High : Low;
    Previous = InDirection == EPlayDirection::Forwards ? Low : High;
}

// Bounds on a whole frame keep their kind, so (10, 12] still leaves out frame 10. Bounds inside a
// frame round inwards: (10.5, 12.25] becomes [11, 12]. A span between two whole frames, such as
// (10.25, 10.75], becomes [11, 10], which holds no frame.
TRange<FFrameNumber> FMovieSceneEvaluationRange::GetFrameNumberRange() const
{
    const auto ToFrames = [](const TRangeBound<FFrameTime>& Bound, bool bLower) {
        if (Bound.IsOpen())
        {
            return TRangeBound<FFrameNumber>::Open();
        }
        const FFrameTime& Time = Bound.Value;
        if (Time.GetSubFrame() == 0.0f)
        {
            return Bound.IsInclusive() ? TRangeBound<FFrameNumber>::Inclusive(Time.GetFrame()) : TRangeBound<FFrameNumber>::Exclusive(Time.GetFrame());
        }
        // A bound inside a frame: the whole frames on the range's side of it.
        return bLower ? TRangeBound<FFrameNumber>::Inclusive(Time.CeilToFrame()) : TRangeBound<FFrameNumber>::Inclusive(Time.FloorToFrame());
    };
    return TRange<FFrameNumber>(ToFrames(Range.GetLowerBound(), true), ToFrames(Range.GetUpperBound(), false));
}

FMovieSceneSharedDataId FMovieSceneSharedDataId::Allocate()
{
    // Counting starts at 1, which keeps new ids apart from a default one, whose value is 0.
    static std::atomic<uint32> Next{1};
    return FMovieSceneSharedDataId{Next++};
}

FMovieSceneAnimTypeID FMovieSceneAnimTypeID::Unique()
{
    static std::atomic<uint64> Next{1};
    return FMovieSceneAnimTypeID{Next++};
}

void FMovieSceneExecutionTokens::AddShared(FMovieSceneSharedDataId ID, std::unique_ptr<IMovieSceneSharedExecutionToken> Token)
{
    // A second token under the same id is destroyed on return, so callers that want to add to the
    // queued one must get it through FindShared.
    if (Token && !FindShared(ID))
    {
        Shared.emplace_back(ID, std::move(Token));
    }
}

IMovieSceneSharedExecutionToken* FMovieSceneExecutionTokens::FindShared(FMovieSceneSharedDataId ID) const
{
    const auto It = std::find_if(Shared.begin(), Shared.end(), [ID](const auto& Entry) { return Entry.first == ID; });
    // The list keeps ownership; the pointer is good only until Apply has run the token.
    return It != Shared.end() ? It->second.get() : nullptr;
}

void FMovieSceneExecutionTokens::Apply(IMovieScenePlayer& Player, FMovieScenePersistentDataStore& Store)
{
    // A running token may queue more: take the list first so that it cannot disturb the walk, and go on until none
    // is left.
    while (!Tokens.empty())
    {
        // Tokens queued meanwhile land in the emptied list and form the next batch: if A and B are
        // queued and A adds C, the order is A, B, C.
        std::vector<FQueued> Running = std::move(Tokens);
        Tokens.clear();
        for (FQueued& Queued : Running)
        {
            const FScope& At = Queued.Scope;
            // Must come before Execute, so that state the token saves is filed under its own
            // section and completion mode.
            Player.GetPreAnimatedState().SetCaptureEntity(FMovieSceneEvaluationKey{At.Context.GetSequenceID(), At.Section}, At.CompletionMode);
            FPersistentEvaluationData Data(Store, At.Operand, At.Section, At.Track);
            Queued.Token->Execute(At.Context, At.Operand, Data, Player);
        }
    }
    // Clears the last section, or state saved by the shared tokens would be filed under it.
    Player.GetPreAnimatedState().SetCaptureEntity(FMovieSceneEvaluationKey(), EMovieSceneCompletionMode::KeepState);
    std::vector<std::pair<FMovieSceneSharedDataId, std::unique_ptr<IMovieSceneSharedExecutionToken>>> RunningShared = std::move(Shared);
    Shared.clear();
    for (auto& [ID, Token] : RunningShared)
    {
        // Shared tokens belong to no section or binding, so they reach their data by shared key.
        FPersistentEvaluationData Data(Store, FMovieSceneEvaluationOperand(), nullptr, nullptr);
        Token->Execute(Data, Player);
    }
}
