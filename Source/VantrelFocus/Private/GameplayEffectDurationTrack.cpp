/*
 * Lets a section in a level sequence start a timed effect on the current focus ability, lasting as
 * long as the section. The track picks a template by section class, the template queues a token
 * when playback is at the section's first frame, and the token looks up ability and configuration
 * when it runs. The level sequence class here also gives its movie scene a default playback range.
 */
#include "GameplayEffectDurationTrack.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "FocusAbilityLevelSequence.h"
#include "VantrelFocusConfig.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameplayEffectDurationSection, "VantrelFocus")
QS_IMPLEMENT_CLASS(UGameplayEffectHitFlurrySection, "VantrelFocus")
QS_IMPLEMENT_CLASS(UGameplayEffectDurationTrack, "VantrelFocus")

namespace
{
// Hands the current focus ability the section's length with the configured effect of its kind.
class FTimedEffectToken : public IMovieSceneExecutionToken
{
public:
    // Length is in seconds. The token carries its own copy, so it does not need the section when
    // it runs.
    FTimedEffectToken(double InLength, ETimeEffectType InType) : Length(InLength), Type(InType) {}

    void Execute(const FMovieSceneContext&, const FMovieSceneEvaluationOperand&, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
    {
        const UObject* PlaybackContext = Player.GetPlaybackContext();
        UWorld* World = PlaybackContext ? PlaybackContext->GetWorld() : nullptr;
        UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
        UFocusAbilityBase* Ability = Focus ? Focus->GetCurrentFocusAbility() : nullptr;
        const UVantrelFocusConfig* Config = Focus ? Focus->GetConfig() : nullptr;
        // Playback without a running focus ability or without a configuration does nothing.
        if (!Ability || !Config)
        {
            return;
        }
        // A kind that has no entry in the configuration is skipped, and the ability is not called.
        const auto Effect = Config->TimeDurationEffects.find(Type);
        if (Effect == Config->TimeDurationEffects.end())
        {
            return;
        }
        if (Type == ETimeEffectType::SmoothDrain)
        {
            Ability->StartBloodDrain(float(Length), Effect->second);
        }
        else
        {
            Ability->ApplyTimedDrainEffect(float(Length), Effect->second);
        }
    }

private:
    double Length;
    ETimeEffectType Type;
};

// Only at the section's first frame (or before it, as the crossed-start evaluation gives it): so a sequence that
// plays through the section calls once, and a scrub into its middle not at all.
void QueueAtFirstFrame(const UMovieSceneSection* Section, const FMovieSceneContext& Context, FMovieSceneExecutionTokens& Tokens, ETimeEffectType Type)
{
    // The frame rate is a divisor below, so an invalid one has to stop here.
    if (!Section || !Context.GetFrameRate().IsValid())
    {
        return;
    }
    const FFrameNumber Start = Section->GetInclusiveStartFrame();
    const FFrameTime Time = Context.GetTime();
    // For a section starting at frame 100, times 99.7 and 100.0 queue the token and 100.25 does
    // not.
    if (!(Time.GetFrame() < Start || (Time.GetFrame() == Start && Time.GetSubFrame() == 0.0f)))
    {
        return;
    }
    // The end frame is exclusive, so the difference is the full length: 48000 frames at 24000 per
    // second give 2 seconds.
    const double Length = double(Section->GetExclusiveEndFrame().Value - Start.Value) / Context.GetFrameRate().AsDecimal();
    Tokens.Add(std::make_unique<FTimedEffectToken>(Length, Type));
}
} // namespace

std::unique_ptr<FMovieSceneEvalTemplate> UGameplayEffectDurationTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    // Only the flurry section is singled out; a section of another class gets the duration
    // template.
    if (Section.IsA<UGameplayEffectHitFlurrySection>())
    {
        return std::make_unique<FGameplayEffectHitFlurryTemplate>(&Section);
    }
    return std::make_unique<FGameplayEffectDurationTemplate>(&Section);
}

void FGameplayEffectDurationTemplate::Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData&,
                                               FMovieSceneExecutionTokens& ExecutionTokens) const
{
    // The section may be gone by now; QueueAtFirstFrame accepts null and queues nothing.
    QueueAtFirstFrame(Section.Get(), Context, ExecutionTokens, ETimeEffectType::SmoothDrain);
}

void FGameplayEffectHitFlurryTemplate::Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData&,
                                                FMovieSceneExecutionTokens& ExecutionTokens) const
{
    QueueAtFirstFrame(Section.Get(), Context, ExecutionTokens, ETimeEffectType::FlurryInterval);
}

void UFocusAbilityLevelSequence::Initialize()
{
    Super::Initialize();
    if (!MovieScene)
    {
        return;
    }
    const FFrameRate Ticks = MovieScene->GetTickResolution();
    const FFrameRate Display = MovieScene->GetDisplayRate();
    // 150 display frames: five seconds at 30 frames per second.
    const int32 TicksPerFrame = Display.Numerator > 0 ? Ticks.Numerator / Display.Numerator : 0;
    // The range is in ticks, not display frames: 24000 ticks at 30 frames per second are 800 per
    // frame, and 800 * 150 = 120000. A display rate of 0 leaves the range empty.
    MovieScene->SetPlaybackRange(FFrameNumber(0), TicksPerFrame * 150);
}
