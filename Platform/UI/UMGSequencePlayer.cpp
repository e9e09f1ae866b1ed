/*
 * Moves a play position along an animation and writes the values found there into widgets. Start
 * resets the state, Advance moves Time and tells when the last loop ends, and ApplyValues
 * evaluates the tracks at that time. Advance writes to no widget, so a new position shows once
 * ApplyValues runs.
 */
#include "UI/UMGSequencePlayer.h"
#include "UI/UserWidget.h"
#include "UI/WidgetAnimation.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UUMGSequencePlayer, "UMG")

namespace
{
// Used ahead of std::clamp, which lets a NaN through because comparisons with it are false.
double FiniteOr(double Value, double Otherwise) { return std::isfinite(Value) ? Value : Otherwise; }
} // namespace

float UUMGSequencePlayer::GetCurrentTime() const { return Animation ? Animation->GetStartTime() + float(Time) : 0.0f; }

void UUMGSequencePlayer::Start(UWidgetAnimation& InAnimation, float StartAtTime, int32 NumLoops, EUMGSequencePlayMode InMode, float InSpeed)
{
    Animation = &InAnimation;
    PlayMode = InMode;
    Speed = std::isfinite(InSpeed) && InSpeed >= 0.0f ? InSpeed : 0.0f;
    LoopsLeft = std::max(NumLoops, 0);
    const double Length = InAnimation.GetLength();
    const double Into = std::clamp(FiniteOr(StartAtTime, 0.0), 0.0, Length);
    // Reverse measures the start from the far end: 0.5 into a length of 2 stands at 1.5.
    Time = PlayMode == EUMGSequencePlayMode::Reverse ? Length - Into : Into;
    bReturning = false;
    bPlaying = true;
}

bool UUMGSequencePlayer::Advance(float Delta)
{
    if (!IsPlaying() || !Animation)
    {
        return false;
    }
    const double Length = Animation->GetLength();
    const bool bPingPong = PlayMode == EUMGSequencePlayMode::PingPong;
    const bool bReverse = PlayMode == EUMGSequencePlayMode::Reverse;
    if (Length <= 0.0)
    {
        Time = 0.0;
        bPlaying = false;
        return true;
    }
    const double Step = double(Delta) * Speed;
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(Step > 0.0))
    {
        return false;
    }
    // Where the player stands on its loop (one way, or there and back), and where the step takes it.
    const double Cycle = bPingPong ? 2.0 * Length : Length;
    // Distance covered in the current loop. PingPong on its way back at 1.5 of a length of 2 has
    // covered 2.5 of its 4.
    double Position = bReverse ? Length - Time : (bPingPong && bReturning ? 2.0 * Length - Time : Time);
    double Target = Position + Step;
    if (LoopsLeft > 0)
    {
        if (Target >= Cycle * LoopsLeft)
        {
            // The last loop ends at its end: the far end going forward, the start otherwise.
            Time = bReverse || bPingPong ? 0.0 : Length;
            bReturning = false;
            bPlaying = false;
            return true;
        }
        // Forward over a length of 2 with 3 loops left, a step of 3 from 1.5 reaches 4.5: two
        // loops are done, one is left and the position is 0.5. The check above keeps LoopsLeft at
        // 1 or more here, which matters because 0 means for ever.
        const double Completed = std::floor(Target / Cycle);
        LoopsLeft -= int32(Completed);
        Target -= Completed * Cycle;
    }
    else
    {
        Target = std::fmod(Target, Cycle);
    }
    Position = Target;
    if (bReverse)
    {
        Time = Length - Position;
    }
    else if (bPingPong && Position > Length)
    {
        Time = 2.0 * Length - Position;
        bReturning = true;
    }
    else
    {
        Time = Position;
        bReturning = false;
    }
    return false;
}

void UUMGSequencePlayer::SetTimeInRange(float InTime)
{
    const double Length = Animation ? Animation->GetLength() : 0.0;
    Time = std::clamp(FiniteOr(InTime, 0.0), 0.0, Length);
}

void UUMGSequencePlayer::ApplyValues()
{
    if (!Animation)
    {
        return;
    }
    const float At = GetCurrentTime();
    // Tracks and targets pair up by index; the shorter list ends the loop.
    for (size_t Index = 0; Index < Animation->Tracks.size() && Index < TrackTargets.size(); ++Index)
    {
        UWidget* Target = TrackTargets[Index].Get();
        if (!Target)
        {
            continue;
        }
        const FWidgetAnimationTrack& Track = Animation->Tracks[Index];
        const float Value = Track.Evaluate(At);
        // Starts from the widget's present transform, so tracks on other channels keep what they
        // wrote.
        FWidgetTransform Transform = Target->GetRenderTransform();
        switch (Track.Channel)
        {
        case EWidgetAnimationChannel::RenderOpacity:
            Target->SetRenderOpacity(Value);
            // Continues the loop, not the switch, and so skips the transform write below.
            continue;
        case EWidgetAnimationChannel::TranslationX:
            Transform.Translation.X = Value;
            break;
        case EWidgetAnimationChannel::TranslationY:
            Transform.Translation.Y = Value;
            break;
        case EWidgetAnimationChannel::ScaleX:
            Transform.Scale.X = Value;
            break;
        case EWidgetAnimationChannel::ScaleY:
            Transform.Scale.Y = Value;
            break;
        }
        Target->SetRenderTransform(Transform);
    }
}
