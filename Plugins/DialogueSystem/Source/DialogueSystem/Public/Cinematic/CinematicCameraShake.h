#pragma once
// The dialogue cameras' shake: Perlin noise evaluated at the world's time rather than at the shake's own, with no
// random start, so every camera using it shakes the same way at the same moment and a cut does not restart it.
#include "Framework/CameraShake.h"

// One noise channel: its amplitude (cm or degrees) and frequency (per second).
struct FPerlinNoiseShaker
{
    QS_STRUCT(FPerlinNoiseShaker)
    float Amplitude = 1.0f;
    float Frequency = 1.0f;
    // Amplitude times the noise at Frequency x Time.
    float Evaluate(double Time) const;
};

class UPersistentPerlinNoiseCameraShakePattern : public USimpleCameraShakePattern
{
    QS_CLASS(UPersistentPerlinNoiseCameraShakePattern, USimpleCameraShakePattern)
public:
    UPersistentPerlinNoiseCameraShakePattern();
    float LocationAmplitudeMultiplier = 1.0f;
    float LocationFrequencyMultiplier = 1.0f;
    FPerlinNoiseShaker X;
    FPerlinNoiseShaker Y;
    FPerlinNoiseShaker Z;
    float RotationAmplitudeMultiplier = 1.0f;
    float RotationFrequencyMultiplier = 1.0f;
    FPerlinNoiseShaker Pitch;
    FPerlinNoiseShaker Yaw;
    FPerlinNoiseShaker Roll;
    FPerlinNoiseShaker FOV;

    void StartShakePattern() override;
    void UpdateShakePattern(float DeltaSeconds, float ElapsedSeconds, FCameraShakeUpdateResult& OutResult) override;
    void ScrubShakePattern(float AbsoluteSeconds, FCameraShakeUpdateResult& OutResult) override;
    // The offsets at world time Time, before the blend.
    FCameraShakeUpdateResult EvaluateAt(double Time) const;

private:
    double WorldTimeSeconds() const;
};

class UCinematicCameraShake : public UCameraShakeBase
{
    QS_CLASS(UCinematicCameraShake, UCameraShakeBase)
public:
    UCinematicCameraShake();
};
