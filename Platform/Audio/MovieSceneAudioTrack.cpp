/*
 * Turns an evaluated audio section into a token that makes audio components play at the sequence's
 * position. CreateTemplateForSection wraps the section in a template, whose Evaluate works out the
 * position in seconds and queues the token; the token's Execute then finds the components and
 * starts or seeks them. The components it reached are remembered in the section's persistent data,
 * which TearDown reads to stop them. Evaluate is const and touches no component, so what must last
 * between frames lives in that data.
 */
#include "Audio/MovieSceneAudioTrack.h"
#include "Audio/SoundBase.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UMovieSceneAudioSection, "MovieSceneTracks", [](auto& C) {
    QS_PROPERTY(C, Sound);
    QS_PROPERTY(C, StartOffset);
})
QS_IMPLEMENT_CLASS(UMovieSceneAudioTrack, "MovieSceneTracks")

namespace
{
// The components a section plays on, kept for its evaluation.
struct FAudioSectionData : IPersistentEvaluationData
{
    // Weak, because a component can go away while the section is still running; TearDown then gets
    // null and passes over it.
    std::vector<TWeakObjectPtr<UAudioComponent>> Components;
    // The two-dimensional component of a master track (made on the playback context's actor).
    TWeakObjectPtr<UAudioComponent> Own;
};

// Beyond this drift between where the sound plays and where the sequence is, the sound is sought.
constexpr float AudioSeekTolerance = 0.1f;

// Takes the first live audio component in the actor's order, or null when there is none, and the
// token then passes over that actor.
UAudioComponent* AudioComponentOf(AActor& Actor)
{
    for (UActorComponent* Component : Actor.GetComponents())
    {
        if (auto* Audio = Cast<UAudioComponent>(Component); Audio && !Audio->IsBeingDestroyed())
        {
            return Audio;
        }
    }
    return nullptr;
}

class FPlayAudioToken : public IMovieSceneExecutionToken
{
public:
    FPlayAudioToken(USoundBase* InSound, float InSoundTime) : Sound(InSound), SoundTime(InSoundTime) {}
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData& Data, IMovieScenePlayer& Player) override
    {
        auto& Section = Data.GetOrAddSectionData<FAudioSectionData>();
        std::vector<UAudioComponent*> Targets;
        if (Operand.IsValid())
        {
            for (UObject* Bound : Player.FindBoundObjects(Operand))
            {
                if (auto* Actor = Cast<AActor>(Bound))
                {
                    if (UAudioComponent* Audio = AudioComponentOf(*Actor))
                    {
                        Targets.push_back(Audio);
                    }
                }
            }
        }
        else
        {
            // Made once and reused by later evaluations; a new one is added only when the weak
            // pointer no longer resolves. TearDown stops the component but leaves this pointer
            // set.
            if (!Section.Own.Get())
            {
                if (auto* Owner = Cast<AActor>(Player.GetPlaybackContext()))
                {
                    Section.Own = Cast<UAudioComponent>(Owner->AddComponentByClass(UAudioComponent::StaticClass()));
                }
            }
            if (UAudioComponent* Own = Section.Own.Get())
            {
                Targets.push_back(Own);
            }
        }
        for (UAudioComponent* Audio : Targets)
        {
            if (std::find(Section.Components.begin(), Section.Components.end(), Audio) == Section.Components.end())
            {
                Section.Components.emplace_back(Audio);
            }
            // Read before SetSound, which overwrites Sound and would make the comparison true each
            // time.
            const bool bSameSound = Audio->Sound == Sound;
            Audio->SetSound(Sound);
            // Started when it does not play this sound; sought after a jump or a drift.
            if (!bSameSound || !Audio->IsPlaying() || Context.HasJumped() || std::abs(Audio->GetPlaybackTime() - SoundTime) > AudioSeekTolerance)
            {
                Audio->Play(SoundTime);
            }
        }
    }

private:
    USoundBase* Sound;
    float SoundTime;
};

struct FMovieSceneAudioTemplate : FMovieSceneEvalTemplate
{
    explicit FMovieSceneAudioTemplate(const UMovieSceneAudioSection& InSection) : Section(&InSection) {}
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData&, FMovieSceneExecutionTokens& Tokens) const override
    {
        const UMovieSceneAudioSection* Audio = Section.Get();
        // The division below needs a valid frame rate. While scrubbing no token is queued, so
        // dragging the time neither starts nor seeks a sound.
        if (!Audio || !Audio->Sound || !Context.GetFrameRate().IsValid() || Context.GetStatus() == EMovieScenePlayerStatus::Scrubbing)
        {
            return;
        }
        // Ticks since the section's start over ticks per second: 2400 ticks at 24000 per second
        // give 0.1, and a StartOffset of 0.5 makes the sound time 0.6.
        const double SinceStart = (Context.GetTime().AsDecimal() - double(Audio->GetInclusiveStartFrame().Value)) / Context.GetFrameRate().AsDecimal();
        Tokens.Add(std::make_unique<FPlayAudioToken>(Audio->Sound, float(SinceStart) + Audio->StartOffset));
    }
    // Leaving the section, or the player stopping, stops its sound.
    void TearDown(FPersistentEvaluationData& Data, IMovieScenePlayer&, bool) const override
    {
        if (auto* Played = Data.FindSectionData<FAudioSectionData>())
        {
            for (const TWeakObjectPtr<UAudioComponent>& Weak : Played->Components)
            {
                if (UAudioComponent* Audio = Weak.Get())
                {
                    Audio->Stop();
                }
            }
            // Emptied so that a second TearDown does not stop a component that was started again
            // by something else.
            Played->Components.clear();
        }
    }
    TWeakObjectPtr<const UMovieSceneAudioSection> Section;
};
} // namespace

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneAudioTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    const auto* Audio = Cast<UMovieSceneAudioSection>(&Section);
    return Audio ? std::make_unique<FMovieSceneAudioTemplate>(*Audio) : nullptr;
}
