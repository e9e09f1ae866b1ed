/*
 * Maps the playhead to a position in an animation and shows it on the bound meshes, in two stages.
 * The template's Evaluate touches no mesh: it works out the position and the distance played since
 * the last evaluation, then queues a token. The token's Execute finds the meshes, saves their
 * animation mode, switches them to single-node playback and sets the position. The distance
 * depends on FAnimationPlayed, which carries the previous point from one evaluation to the next.
 */
#include "Cinematics/MovieSceneSkeletalAnimationTrack.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FMovieSceneSkeletalAnimationParams, "MovieSceneTracks", [](auto& S) {
    QS_PROPERTY(S, Animation);
    QS_PROPERTY(S, StartFrameOffset);
    QS_PROPERTY(S, PlayRate);
    QS_PROPERTY(S, bSkipAnimNotifiers);
})
QS_IMPLEMENT_CLASS(UMovieSceneSkeletalAnimationSection, "MovieSceneTracks", [](auto& C) { QS_PROPERTY(C, Params); })
QS_IMPLEMENT_CLASS(UMovieSceneSkeletalAnimationTrack, "MovieSceneTracks")

double UMovieSceneSkeletalAnimationSection::MapTimeToAnimationUnlooped(const FFrameTime& Time, const FFrameRate& TickResolution) const
{
    if (!TickResolution.IsValid())
    {
        return 0.0;
    }
    // Without a start frame, time counts from frame 0, and times before the start count as the
    // start. At 10 ticks per second, with start 100, play rate 2 and offset 5, time 150 gives 50 /
    // 10 * 2 + 0.5 = 10.5 seconds.
    const double Start = HasStartFrame() ? double(GetInclusiveStartFrame().Value) : 0.0;
    // The offset is animation time: the play rate does not stretch it.
    return std::max(Time.AsDecimal() - Start, 0.0) / TickResolution.AsDecimal() * double(std::max(Params.PlayRate, 0.0f)) +
           std::max(double(Params.StartFrameOffset), 0.0) / TickResolution.AsDecimal();
}

float UMovieSceneSkeletalAnimationSection::MapTimeToAnimation(const FFrameTime& Time, const FFrameRate& TickResolution) const
{
    const UAnimSequenceBase* Animation = Params.Animation;
    const double Length = Animation ? double(Animation->GetPlayLength()) : 0.0;
    // Also covers a missing animation, and keeps fmod from dividing by zero, which would give NaN.
    if (Length <= 0.0)
    {
        return 0.0f;
    }
    // With a length of 4, 10.5 seconds becomes 2.5. An exact multiple such as 8 wraps to 0, so the
    // end of a loop shows the first pose, not the last.
    return float(std::clamp(std::fmod(MapTimeToAnimationUnlooped(Time, TickResolution), Length), 0.0, Length));
}

namespace
{
// Shared by every token here, so a mesh's mode is saved once per scope however many evaluations
// follow.
const FMovieSceneAnimTypeID GAnimationModeType = FMovieSceneAnimTypeID::Unique();

// Gives the mesh back the animation mode it had (and with it a fresh instance of its own kind).
struct FAnimationModeToken : IMovieScenePreAnimatedToken
{
    EAnimationMode Mode = EAnimationMode::AnimationBlueprint;
    void RestoreState(UObject& Object, IMovieScenePlayer&) override { static_cast<USkeletalMeshComponent&>(Object).SetAnimationMode(Mode); }
};

// The cast holds only for skeletal mesh components, so this producer must be given nothing else;
// Execute passes it the mesh, never the actor.
struct FAnimationModeProducer : IMovieScenePreAnimatedTokenProducer
{
    std::unique_ptr<IMovieScenePreAnimatedToken> CacheExistingState(UObject& Object) const override
    {
        auto Token = std::make_unique<FAnimationModeToken>();
        Token->Mode = static_cast<USkeletalMeshComponent&>(Object).GetAnimationMode();
        return Token;
    }
};

class FPlayAnimationToken : public IMovieSceneExecutionToken
{
public:
    FPlayAnimationToken(UAnimSequenceBase& InAnimation, float InPosition, float InSwept, bool bInFireNotifies)
        : Animation(&InAnimation), Position(InPosition), Swept(InSwept), bFireNotifies(bInFireNotifies)
    {
    }
    void Execute(const FMovieSceneContext&, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
    {
        UAnimSequenceBase* Asset = Animation.Get();
        // The token holds the asset weakly, so it may be gone by the time the token runs.
        if (!Asset)
        {
            return;
        }
        for (UObject* Bound : Player.FindBoundObjects(Operand))
        {
            auto* Mesh = Cast<USkeletalMeshComponent>(Bound);
            // A binding may name the component itself or its actor; for an actor the mesh is
            // looked up among its components.
            if (auto* Actor = Cast<AActor>(Bound))
            {
                Mesh = Actor->FindComponentByClass<USkeletalMeshComponent>();
            }
            if (!Mesh)
            {
                continue;
            }
            // Must come before the mode switch below, or the token would record single-node mode
            // as the state to return to.
            Player.SavePreAnimatedState(*Mesh, GAnimationModeType, FAnimationModeProducer());
            // Switching only when needed keeps the current instance with its asset and position. A
            // fresh instance on each evaluation would not match the asset test below, and the
            // sweep that fires notifies would never be reached.
            if (Mesh->GetAnimationMode() != EAnimationMode::AnimationSingleNode || !Cast<UAnimSingleNodeInstance>(Mesh->GetAnimInstance()))
            {
                Mesh->SetAnimationMode(EAnimationMode::AnimationSingleNode);
            }
            // Fetched again because the switch may have replaced the instance.
            auto* Single = Cast<UAnimSingleNodeInstance>(Mesh->GetAnimInstance());
            if (!Single)
            {
                continue;
            }
            if (Single->GetAnimationAsset() != Asset)
            {
                // A new animation starts where the section stands, without the notifies before it.
                Single->SetAnimationAsset(Asset);
                Single->SetPosition(Position, false);
            }
            else if (bFireNotifies)
            {
                // Position is looped but Swept is not. With a length of 4, going from 3.9 to 4.1
                // seconds passes position 0.1 and sweep 0.2, where subtracting looped positions
                // would give -3.8.
                Single->SetPositionWithSweep(Position, Swept);
            }
            else
            {
                Single->SetPosition(Position, false);
            }
            // The pose follows the playhead at once, also while paused or scrubbing.
            Mesh->RefreshBoneTransforms();
        }
    }

private:
    TWeakObjectPtr<UAnimSequenceBase> Animation;
    float Position = 0.0f;
    // Animation seconds played since the last evaluation (negative backwards).
    float Swept = 0.0f;
    bool bFireNotifies = true;
};

struct FAnimationPlayed : IPersistentEvaluationData
{
    double Seconds = 0.0;
    // Tells a first evaluation, which sweeps nothing, from one whose last point was at 0 seconds.
    bool bEvaluated = false;
};

struct FMovieSceneSkeletalAnimationTemplate : FMovieSceneEvalTemplate
{
    explicit FMovieSceneSkeletalAnimationTemplate(const UMovieSceneSkeletalAnimationSection& InSection) : Section(&InSection) {}
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                  FMovieSceneExecutionTokens& Tokens) const override
    {
        const UMovieSceneSkeletalAnimationSection* Animated = Section.Get();
        if (!Animated || !Animated->Params.Animation)
        {
            return;
        }
        // Decided here, while the context of this evaluation is at hand, and carried in the token.
        const bool bFireNotifies = !Animated->Params.bSkipAnimNotifiers && !Context.IsSilent() && !Context.HasJumped();
        const FFrameRate Rate = Context.GetFrameRate();
        // The track is evaluated at points, not over sweeps: what was played since is measured from the last point.
        FAnimationPlayed& Played = PersistentData.GetOrAddSectionData<FAnimationPlayed>();
        const double Seconds = Animated->MapTimeToAnimationUnlooped(Context.GetTime(), Rate);
        const float Swept = Played.bEvaluated ? float(Seconds - Played.Seconds) : 0.0f;
        // Stored even when notifies are off, so a skipped stretch is not swept later. After a jump
        // from 2 to 9 seconds, an evaluation at 9.1 sweeps only 0.1.
        Played.Seconds = Seconds;
        Played.bEvaluated = true;
        Tokens.Add(std::make_unique<FPlayAnimationToken>(*Animated->Params.Animation, Animated->MapTimeToAnimation(Context.GetTime(), Rate), Swept,
                                                         bFireNotifies));
    }
    // Held weakly, so once the section is gone Evaluate queues nothing.
    TWeakObjectPtr<const UMovieSceneSkeletalAnimationSection> Section;
};
} // namespace

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneSkeletalAnimationTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    // A section of another type yields no template.
    const auto* Animated = Cast<UMovieSceneSkeletalAnimationSection>(&Section);
    return Animated ? std::make_unique<FMovieSceneSkeletalAnimationTemplate>(*Animated) : nullptr;
}
