/*
 * Moves the actors bound to a transform track. The track makes a template for a transform section;
 * each evaluation computes the transform from the nine channels and queues it in a token. When the
 * token executes, it places the transform relative to the sequence's origin, saves each actor's
 * present transform through the producer, and only then moves the actor. The saved token can later
 * put the actor back.
 */
#include "Cinematics/MovieSceneTransformTrack.h"
#include "Cinematics/LevelSequence.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMovieScene3DTransformSection, "MovieSceneTracks")
QS_IMPLEMENT_CLASS(UMovieScene3DTransformTrack, "MovieSceneTracks")

UMovieScene3DTransformSection::UMovieScene3DTransformSection()
{
    // A scale channel without keys must give 1; a default of 0 would shrink the actor to nothing.
    for (FMovieSceneFloatChannel& Channel : Scale)
    {
        Channel.DefaultValue = 1.0f;
    }
}

FTransform UMovieScene3DTransformSection::EvaluateTransform(const FFrameTime& Time) const
{
    const FVector Location(Translation[0].Evaluate(Time), Translation[1].Evaluate(Time), Translation[2].Evaluate(Time));
    // Channels 0, 1, 2 are roll (about X), pitch (about Y) and yaw (about Z).
    const FRotator Rotator(Rotation[1].Evaluate(Time), Rotation[2].Evaluate(Time), Rotation[0].Evaluate(Time));
    const FVector Scale3D(Scale[0].Evaluate(Time), Scale[1].Evaluate(Time), Scale[2].Evaluate(Time));
    return FTransform(Rotator, Location, Scale3D);
}

namespace
{
// One id shared by all sections and actors, marking the saved state as an actor's transform, apart
// from other kinds of saved state.
const FMovieSceneAnimTypeID GActorTransformType = FMovieSceneAnimTypeID::Unique();

struct FActorTransformToken : IMovieScenePreAnimatedToken
{
    FTransform Saved;
    // The cast holds because the producer is used in one place, FSetActorTransformToken, which
    // passes it an AActor.
    void RestoreState(UObject& Object, IMovieScenePlayer&) override { static_cast<AActor&>(Object).SetActorTransform(Saved); }
};

struct FActorTransformProducer : IMovieScenePreAnimatedTokenProducer
{
    std::unique_ptr<IMovieScenePreAnimatedToken> CacheExistingState(UObject& Object) const override
    {
        auto Token = std::make_unique<FActorTransformToken>();
        Token->Saved = static_cast<AActor&>(Object).GetActorTransform();
        return Token;
    }
};

class FSetActorTransformToken : public IMovieSceneExecutionToken
{
public:
    explicit FSetActorTransformToken(const FTransform& InTransform) : Transform(InTransform) {}
    void Execute(const FMovieSceneContext&, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
    {
        // Remains the identity when the playback context is no level sequence actor, so the
        // channels then read as world space.
        FTransform Origin;
        if (const auto* SequenceActor = Cast<ALevelSequenceActor>(Player.GetPlaybackContext()))
        {
            Origin = SequenceActor->GetSequenceTransformOrigin();
        }
        for (UObject* Bound : Player.FindBoundObjects(Operand))
        {
            // Bound objects that are no actors, or actors without a root component, have no
            // transform to set and are skipped.
            if (auto* Actor = Cast<AActor>(Bound); Actor && Actor->GetRootComponent())
            {
                // Must come before the move, or the saved state would be the animated transform.
                Player.SavePreAnimatedState(*Actor, GActorTransformType, FActorTransformProducer());
                // The section's transform applies first, then the origin: location (100, 0, 0)
                // with an unrotated, unscaled origin at (0, 500, 0) puts the actor at (100, 500,
                // 0).
                Actor->SetActorTransform(Transform * Origin);
            }
        }
    }

private:
    FTransform Transform;
};

struct FMovieScene3DTransformTemplate : FMovieSceneEvalTemplate
{
    explicit FMovieScene3DTransformTemplate(const UMovieScene3DTransformSection& InSection) : Section(&InSection) {}
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData&, FMovieSceneExecutionTokens& Tokens) const override
    {
        if (const UMovieScene3DTransformSection* Transform = Section.Get())
        {
            Tokens.Add(std::make_unique<FSetActorTransformToken>(Transform->EvaluateTransform(Context.GetTime())));
        }
    }
    TWeakObjectPtr<const UMovieScene3DTransformSection> Section;
};
} // namespace

std::unique_ptr<FMovieSceneEvalTemplate> UMovieScene3DTransformTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    const auto* Transform = Cast<UMovieScene3DTransformSection>(&Section);
    return Transform ? std::make_unique<FMovieScene3DTransformTemplate>(*Transform) : nullptr;
}
