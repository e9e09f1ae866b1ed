/*
 * Builds a camera shake out of smooth noise read at the world's time. A hash gives each whole
 * number a fixed gradient, the noise blends between neighbouring gradients, and the pattern reads
 * it once per location axis, rotation axis and field of view. The result is then scaled by a blend
 * weight. The noise depends on time and settings alone, so no state is carried between updates.
 */
#include "Cinematic/CinematicCameraShake.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>
#include <cstdint>

QS_IMPLEMENT_STRUCT(FPerlinNoiseShaker, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Amplitude);
    QS_PROPERTY(S, Frequency);
})
QS_IMPLEMENT_CLASS(UPersistentPerlinNoiseCameraShakePattern, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, LocationAmplitudeMultiplier);
    QS_PROPERTY(C, LocationFrequencyMultiplier);
    QS_PROPERTY(C, X);
    QS_PROPERTY(C, Y);
    QS_PROPERTY(C, Z);
    QS_PROPERTY(C, RotationAmplitudeMultiplier);
    QS_PROPERTY(C, RotationFrequencyMultiplier);
    QS_PROPERTY(C, Pitch);
    QS_PROPERTY(C, Yaw);
    QS_PROPERTY(C, Roll);
    QS_PROPERTY(C, FOV);
})
QS_IMPLEMENT_CLASS(UCinematicCameraShake, "DialogueSystem")

namespace
{
// A fixed gradient (-1 or 1, scaled) per whole number, from a hash: the same everywhere and every run.
double ShakeGradient(int64_t Lattice)
{
    uint64_t H = uint64_t(Lattice) * 0x9E3779B97F4A7C15ull;
    H ^= H >> 31;
    H *= 0xBF58476D1CE4E5B9ull;
    H ^= H >> 29;
    // The low 16 bits, 0 to 65535, map onto -1 to 1: 0 gives -1, and 65535 / 32767.5 - 1 gives 1.
    return (double(H & 0xFFFF) / 32767.5) - 1.0;
}

// One-dimensional gradient noise in about -1..1, 0 at whole numbers.
double ShakeNoise(double T)
{
    // Floor, not a plain cast, keeps F in 0..1 for negative input: -0.25 gives cell -1 and F 0.75.
    const double Floor = std::floor(T);
    const int64_t I = int64_t(Floor);
    const double F = T - Floor;
    // Runs from 0 to 1 with a flat slope at both ends, so neighbouring cells join without a kink.
    const double Fade = F * F * F * (F * (F * 6.0 - 15.0) + 10.0);
    const double A = ShakeGradient(I) * F;
    const double B = ShakeGradient(I + 1) * (F - 1.0);
    // Doubling brings the peak to 1: at F 0.5 with gradients 1 and -1, A and B are both 0.5, and
    // the result is 1.
    return 2.0 * (A + (B - A) * Fade);
}
} // namespace

float FPerlinNoiseShaker::Evaluate(double Time) const { return Amplitude * float(ShakeNoise(double(Frequency) * Time)); }

UPersistentPerlinNoiseCameraShakePattern::UPersistentPerlinNoiseCameraShakePattern()
{
    // Endless: it follows the world's time for as long as the camera shows it.
    Duration = 0.0f;
    BlendOutTime = 0.0f;
}

double UPersistentPerlinNoiseCameraShakePattern::WorldTimeSeconds() const
{
    const UWorld* World = GetWorld();
    // Without a world the time is 0, where the noise is 0 too, so the camera rests.
    return World ? World->GetTimeSeconds() : 0.0;
}

FCameraShakeUpdateResult UPersistentPerlinNoiseCameraShakePattern::EvaluateAt(double Time) const
{
    const auto Channel = [Time](const FPerlinNoiseShaker& Shaker, float AmplitudeMultiplier, float FrequencyMultiplier) {
        FPerlinNoiseShaker Scaled{Shaker.Amplitude * AmplitudeMultiplier, Shaker.Frequency * FrequencyMultiplier};
        return Scaled.Evaluate(Time);
    };
    FCameraShakeUpdateResult Result;
    Result.Location = FVector(Channel(X, LocationAmplitudeMultiplier, LocationFrequencyMultiplier), Channel(Y, LocationAmplitudeMultiplier, LocationFrequencyMultiplier),
                              Channel(Z, LocationAmplitudeMultiplier, LocationFrequencyMultiplier));
    Result.Rotation = FRotator(Channel(Pitch, RotationAmplitudeMultiplier, RotationFrequencyMultiplier), Channel(Yaw, RotationAmplitudeMultiplier, RotationFrequencyMultiplier),
                               Channel(Roll, RotationAmplitudeMultiplier, RotationFrequencyMultiplier));
    Result.FOV = Channel(FOV, 1.0f, 1.0f);
    return Result;
}

void UPersistentPerlinNoiseCameraShakePattern::StartShakePattern() {}

void UPersistentPerlinNoiseCameraShakePattern::UpdateShakePattern(float, float ElapsedSeconds, FCameraShakeUpdateResult& OutResult)
{
    OutResult = EvaluateAt(WorldTimeSeconds());
    // The blend weight follows the shake's own elapsed time, while the noise follows the world's.
    ScaleResult(OutResult, GetBlendWeight(ElapsedSeconds));
}

void UPersistentPerlinNoiseCameraShakePattern::ScrubShakePattern(float AbsoluteSeconds, FCameraShakeUpdateResult& OutResult)
{
    // Scrubbing moves the blend weight but not the noise, which stays at the world's present time.
    OutResult = EvaluateAt(WorldTimeSeconds());
    ScaleResult(OutResult, GetBlendWeight(AbsoluteSeconds));
}

UCinematicCameraShake::UCinematicCameraShake() { RootShakePattern = NewObject<UPersistentPerlinNoiseCameraShakePattern>(this, nullptr, FName("RootShakePattern")); }
