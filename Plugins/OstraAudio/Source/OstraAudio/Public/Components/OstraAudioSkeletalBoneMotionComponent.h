#pragma once
// Movement sounds from a skeletal mesh's animation (cloth, chains, armour plates): how fast the tracked bones move
// relative to the mesh (component space, so carrying the whole actor along moves nothing) plays a loop while they
// move fast enough and a one-shot when they accelerate sharply. The loop's emitter follows the last tracked bone; the
// one-shot's stays where it was made. Begin play finds the mesh and loads the two events; end play releases both
// emitters. Game thread only.
#include "Core/Math.h"
#include "Framework/ActorComponent.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UAkAudioEvent;
class UOVAudioComponent;
class USkeletalMeshComponent;

struct FOstraAudioTrackedBoneMotion
{
    QS_STRUCT(FOstraAudioTrackedBoneMotion)
    FName BoneName;
    // Component space, from the last tick that measured.
    FVector LastLocation;
    FVector LastVelocity;
    bool bHasLastLocation = false;
    bool bHasLastVelocity = false;
};

namespace OstraAudioBoneMotion
{
// Current moved towards target by clamp(dt × factor, 0, 1) of the way; at once with a factor of 0 or less or when the
// squared difference is below 1e-8.
float MoveTowards(float Current, float Target, float Factor, float DeltaTime);
// What the smoothing aims at: (largest − average) × weight + average.
float WeightedTarget(float Largest, float Average, float MaxWeight);
} // namespace OstraAudioBoneMotion

class UOstraAudioSkeletalBoneMotionComponent : public UActorComponent
{
    QS_CLASS(UOstraAudioSkeletalBoneMotionComponent, UActorComponent)
public:
    UOstraAudioSkeletalBoneMotionComponent();

    std::vector<FOstraAudioTrackedBoneMotion> TrackedBones;
    float MaxVelocityWeight = 0.3f;
    float VelocitySmoothingFactor = 8.0f;
    // Not read here; kept for the designers' data.
    float MinimumVelocity = 1.0f;
    // Smoothed bone speed (cm/s) from which the loop plays.
    float VelocityThresholdToLoop = 0.0f;
    float MaxAccelerationWeight = 0.3f;
    float AccelerationSmoothingFactor = 12.0f;
    // Smoothed acceleration (cm/s²) from which a rise plays the one-shot.
    float AccelerationThresholdToOneShot = 0.0f;
    TSoftObjectPtr<UAkAudioEvent> MovementLoopEvent;
    TSoftObjectPtr<UAkAudioEvent> MovementOneShotEvent;
    // Whole milliseconds of the fade of a stopped sound.
    float SoundsFadeoutMs = 300.0f;

    float GetSmoothedVelocity() const { return SmoothedVelocity; }
    float GetSmoothedAcceleration() const { return SmoothedAcceleration; }
    UOVAudioComponent* GetLoopEmitter() const { return LoopEmitter; }
    UOVAudioComponent* GetOneShotEmitter() const { return OneShotEmitter; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

private:
    void Measure(float DeltaTime);
    FVector EmitterLocation() const;
    void UpdateOneShot(const FVector& At);
    void UpdateLoop(const FVector& At);
    UOVAudioComponent* SpawnEmitter(const FVector& At, const char* DebugName) const;
    static void Release(UOVAudioComponent*& Emitter, int32 FadeMs);

    UAkAudioEvent* MovementLoopEventLoaded = nullptr;
    UAkAudioEvent* MovementOneShotEventLoaded = nullptr;
    USkeletalMeshComponent* SkeletalMeshComponent = nullptr;
    UOVAudioComponent* LoopEmitter = nullptr;
    UOVAudioComponent* OneShotEmitter = nullptr;
    float SmoothedVelocity = 0.0f;
    float SmoothedAcceleration = 0.0f;
    float PreviousSmoothedAcceleration = 0.0f;
    bool bOneShotArmed = false;
    int32 LastOneShotPlayingID = 0;
};
