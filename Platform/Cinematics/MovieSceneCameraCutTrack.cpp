/*
 * Turns each camera cut section into a token that points a level sequence player at the section's
 * camera. The track makes a template per section, which copies the camera binding and ease-in when
 * it is built. Every evaluation queues a token carrying the blend time in seconds, and the camera
 * actor is looked up only when that token runs.
 */
#include "Cinematics/MovieSceneCameraCutTrack.h"
#include "Cinematics/LevelSequence.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMovieSceneCameraCutSection, "MovieSceneTracks", [](auto& C) { QS_PROPERTY(C, CameraBindingID); })
QS_IMPLEMENT_CLASS(UMovieSceneCameraCutTrack, "MovieSceneTracks", [](auto& C) { QS_PROPERTY(C, bCanBlend); })

namespace
{
class FCameraCutToken : public IMovieSceneExecutionToken
{
public:
    FCameraCutToken(const FMovieSceneObjectBindingID& InCamera, float InBlendSeconds) : Camera(InCamera), BlendSeconds(InBlendSeconds) {}
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand&, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
    {
        // UpdateCameraCut belongs to ULevelSequencePlayer, so under another kind of player the cut
        // does nothing.
        auto* LevelPlayer = dynamic_cast<ULevelSequencePlayer*>(&Player);
        if (!LevelPlayer)
        {
            return;
        }
        // A camera binding without its own sequence id is in the sequence of the section.
        const FMovieSceneSequenceID Sequence = Camera.SequenceID == FMovieSceneSequenceID::Root() ? Context.GetSequenceID() : Camera.SequenceID;
        // A binding may resolve to several objects: the first actor among them takes the view, and
        // with no actor the view is left alone.
        for (UObject* Bound : Player.FindBoundObjects(Camera.Guid, Sequence))
        {
            if (auto* Actor = Cast<AActor>(Bound))
            {
                LevelPlayer->UpdateCameraCut(Actor, BlendSeconds);
                return;
            }
        }
    }

private:
    FMovieSceneObjectBindingID Camera;
    float BlendSeconds;
};

struct FMovieSceneCameraCutTemplate : FMovieSceneEvalTemplate
{
    // Without blending the ease-in is stored as 0, which makes the blend time 0 as well.
    FMovieSceneCameraCutTemplate(const UMovieSceneCameraCutSection& Section, bool bCanBlend)
        : Camera(Section.CameraBindingID), EaseInTicks(bCanBlend ? Section.Easing.EaseInDuration : 0)
    {
    }
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData&, FMovieSceneExecutionTokens& Tokens) const override
    {
        // Ticks over ticks per second: 12000 ticks at 24000 per second blend for 0.5 s. An invalid
        // rate gives 0 instead of being divided by.
        const float Blend = Context.GetFrameRate().IsValid() ? float(double(EaseInTicks) / Context.GetFrameRate().AsDecimal()) : 0.0f;
        Tokens.Add(std::make_unique<FCameraCutToken>(Camera, Blend));
    }
    FMovieSceneObjectBindingID Camera;
    int32 EaseInTicks;
};
} // namespace

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneCameraCutTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    // A section of another class gets no template.
    const auto* Cut = Cast<UMovieSceneCameraCutSection>(&Section);
    return Cut ? std::make_unique<FMovieSceneCameraCutTemplate>(*Cut, bCanBlend) : nullptr;
}
