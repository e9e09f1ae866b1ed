#pragma once
// The world service that plays what focus abilities produce (level sequences, montage pairs) and keeps the
// module's configuration. Each frame it drives the world's cinematic time dilation from the playing
// sequence's slow-motion track and runs down what the ability operations armed: the first sequence's slow
// motion, the wait before the player's pawn is hidden and the blend of the player's rotation. Game thread only.
#include "FocusAbilitiesTypes.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"

#include <memory>

class ULevelSequencePlayer;
class ULoadedMontageParameters;
class UVantrelFocusConfig;

class UFocusAbilitiesSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UFocusAbilitiesSubsystem, UTickableWorldSubsystem)
public:
    // Loads the configuration asset the settings name (none: no configuration).
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Tick(float DeltaTime) override;

    // The loaded configuration; null when the settings name none or it did not load.
    UVantrelFocusConfig* GetConfig() const { return Config; }

    // Playback state. The ability operations arm it; the tick runs it down.

    // Player of the current sequence; null when none plays (or its actor is gone).
    TWeakObjectPtr<ULevelSequencePlayer> SequencePlayer;
    UVantrelFocusConfig* Config = nullptr;
    // The sequence request playing now; null when none.
    std::unique_ptr<FPlayFocusAbilitySequenceParameters> CurrentSequenceParameters;
    // The montage request playing now (owned by this service); null when none.
    ULoadedMontageParameters* CurrentMontageParameters = nullptr;
    // Seconds; each frame halfway from its last value to the frame time.
    float SmoothedDeltaTime = 0.0f;
    // The first sequence's slowdown request is held until this much real time has passed.
    bool bFirstSequenceSlowMotionActive = false;
    float FirstSequenceSlowMotionElapsed = 0.0f;
    // The player's pawn is hidden once HidePlayerDelay real seconds have passed.
    bool bHidePlayerPending = false;
    float HidePlayerElapsed = 0.0f;
    float HidePlayerDelay = 0.2f;
    // The player turns from start to target (degrees) with the weight of its montage while it blends in.
    bool bRotationBlendActive = false;
    FRotator RotationBlendStart;
    FRotator RotationBlendTarget;

private:
    void UpdateSequenceSlowMotion();
    // Adds the real seconds of this frame to Elapsed (the world settings of the system only); answers
    // whether Elapsed now exceeds Threshold.
    bool AdvanceRealTimer(float DeltaTime, float& Elapsed, float Threshold) const;
    void UpdateRotationBlend();

    // The world's real time at the last tick, for the real frame time while the world stands still.
    double LastRealTimeSeconds = -1.0;
    float RealDeltaSeconds = 0.0f;
};
