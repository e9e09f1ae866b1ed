/*
 * Turns the motion of a mesh's tracked bones into sound: a loop while they move fast enough, and a
 * one-shot when their acceleration climbs to a threshold. Each tick measures the bones, smooths
 * one speed and one acceleration, then updates both emitters from these two values. Nothing plays
 * unless BeginPlay found a mesh on the owner. Both events load asynchronously, so each emitter
 * stays silent until its event has arrived.
 */
#include "Components/OstraAudioSkeletalBoneMotionComponent.h"
#include "OstraAudioTriggerVolume.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AkAudioType.h"
#include "Components/OVAudioComponent.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "OVVoiceManager.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraAudioTrackedBoneMotion, "OstraAudio", [](auto& S) { QS_PROPERTY(S, BoneName); })
QS_IMPLEMENT_CLASS(UOstraAudioSkeletalBoneMotionComponent, "OstraAudio", [](auto& C) {
    QS_PROPERTY(C, TrackedBones);
    QS_PROPERTY(C, MaxVelocityWeight);
    QS_PROPERTY(C, VelocitySmoothingFactor);
    QS_PROPERTY(C, MinimumVelocity);
    QS_PROPERTY(C, VelocityThresholdToLoop);
    QS_PROPERTY(C, MaxAccelerationWeight);
    QS_PROPERTY(C, AccelerationSmoothingFactor);
    QS_PROPERTY(C, AccelerationThresholdToOneShot);
    QS_PROPERTY(C, MovementLoopEvent);
    QS_PROPERTY(C, MovementOneShotEvent);
    QS_PROPERTY(C, SoundsFadeoutMs);
})
QS_IMPLEMENT_CLASS(AOstraAudioTriggerVolume, "OstraAudio")

namespace OstraAudioBoneMotion
{
// Closes the share DeltaTime * Factor of the gap, held to 0..1 so that a long frame lands on the
// target instead of passing it. From 10 towards 20 with factor 5 and 0.1 s the result is 15. A
// factor of 0 or less, or a gap under 0.0001, goes straight to the target.
float MoveTowards(float Current, float Target, float Factor, float DeltaTime)
{
    const float Difference = Target - Current;
    if (Factor <= 0.0f || Difference * Difference < 1e-8f)
    {
        return Target;
    }
    return Current + Difference * std::clamp(DeltaTime * Factor, 0.0f, 1.0f);
}

// Weight 0 gives the average and weight 1 the largest value: 100, 40 and 0.5 give 70.
float WeightedTarget(float Largest, float Average, float MaxWeight) { return (Largest - Average) * MaxWeight + Average; }
} // namespace OstraAudioBoneMotion

UOstraAudioSkeletalBoneMotionComponent::UOstraAudioSkeletalBoneMotionComponent() { PrimaryComponentTick.bCanEverTick = true; }

void UOstraAudioSkeletalBoneMotionComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    LastOneShotPlayingID = 0;
    // Armed from the start, so that the first rising tick is heard even with the threshold at its default 0.
    bOneShotArmed = true;
    SkeletalMeshComponent = GetOwner() ? GetOwner()->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
    if (!SkeletalMeshComponent)
    {
        SetComponentTickEnabled(false);
        return;
    }
    // The mesh has to tick first, or Measure would read the bones of the previous frame's pose.
    AddTickPrerequisiteComponent(SkeletalMeshComponent);
    for (FOstraAudioTrackedBoneMotion& Bone : TrackedBones)
    {
        Bone.bHasLastLocation = false;
        Bone.bHasLastVelocity = false;
    }
    // Loaded names the member to fill, so one lambda serves both events. The weak binding drops
    // the completion if this component is gone by then.
    const auto Load = [this](const TSoftObjectPtr<UAkAudioEvent>& Event, UAkAudioEvent* UOstraAudioSkeletalBoneMotionComponent::*Loaded) {
        if (Event.IsNull())
        {
            return;
        }
        const FSoftObjectPath Path = Event.ToSoftObjectPath();
        UAssetManager::GetStreamableManager().RequestAsyncLoad(
            Path, FStreamableDelegate::CreateWeakLambda(this, [this, Path, Loaded] { this->*Loaded = Cast<UAkAudioEvent>(Path.ResolveObject()); }));
    };
    Load(MovementLoopEvent, &UOstraAudioSkeletalBoneMotionComponent::MovementLoopEventLoaded);
    Load(MovementOneShotEvent, &UOstraAudioSkeletalBoneMotionComponent::MovementOneShotEventLoaded);
}

void UOstraAudioSkeletalBoneMotionComponent::EndPlay(EEndPlayReason Reason)
{
    Release(OneShotEmitter, 0);
    Release(LoopEmitter, 0);
    UActorComponent::EndPlay(Reason);
}

// Takes the pointer by reference and clears it, which is what lets a later update spawn a new
// emitter.
void UOstraAudioSkeletalBoneMotionComponent::Release(UOVAudioComponent*& Emitter, int32 FadeMs)
{
    if (Emitter)
    {
        Emitter->bAutoDestroy = true;
        Emitter->StopAll(FadeMs);
        Emitter->Release();
        Emitter = nullptr;
    }
}

void UOstraAudioSkeletalBoneMotionComponent::Measure(float DeltaTime)
{
    using namespace OstraAudioBoneMotion;
    float LargestSpeed = 0.0f, SpeedSum = 0.0f, LargestAcceleration = 0.0f, AccelerationSum = 0.0f;
    int32 Found = 0;
    for (FOstraAudioTrackedBoneMotion& Bone : TrackedBones)
    {
        if (SkeletalMeshComponent->GetBoneIndex(Bone.BoneName) == INDEX_NONE)
        {
            continue;
        }
        ++Found;
        // Component space leaves out the actor's own travel: only the animation makes a bone move
        // here.
        const FVector Location = SkeletalMeshComponent->GetBoneLocation(Bone.BoneName, ERelativeTransformSpace::RTS_Component);
        // A speed needs two samples and an acceleration two speeds, so a bone adds its first speed
        // on the second tick and its first acceleration on the third.
        if (Bone.bHasLastLocation)
        {
            const FVector Velocity = (Location - Bone.LastLocation) / double(DeltaTime);
            const float Speed = float(Velocity.Size());
            LargestSpeed = std::max(LargestSpeed, Speed);
            SpeedSum += Speed;
            if (Bone.bHasLastVelocity)
            {
                const float Acceleration = float(((Velocity - Bone.LastVelocity) / double(DeltaTime)).Size());
                LargestAcceleration = std::max(LargestAcceleration, Acceleration);
                AccelerationSum += Acceleration;
            }
            Bone.LastVelocity = Velocity;
            Bone.bHasLastVelocity = true;
        }
        Bone.LastLocation = Location;
        Bone.bHasLastLocation = true;
    }
    // Found also counts bones without a speed yet, which enter as 0. Speeds of 30 and 10 average
    // 20, and a MaxVelocityWeight of 0.5 then makes 25 the target.
    const float AverageSpeed = Found > 0 ? SpeedSum / float(Found) : 0.0f;
    const float AverageAcceleration = Found > 0 ? AccelerationSum / float(Found) : 0.0f;
    SmoothedVelocity = MoveTowards(SmoothedVelocity, WeightedTarget(LargestSpeed, AverageSpeed, MaxVelocityWeight), VelocitySmoothingFactor, DeltaTime);
    SmoothedAcceleration = MoveTowards(SmoothedAcceleration, WeightedTarget(LargestAcceleration, AverageAcceleration, MaxAccelerationWeight),
                                       AccelerationSmoothingFactor, DeltaTime);
}

// Follows the last tracked bone, taking the location Measure stored and bringing it from component
// to world space. Without tracked bones it falls back to the owner's root.
FVector UOstraAudioSkeletalBoneMotionComponent::EmitterLocation() const
{
    if (TrackedBones.empty())
    {
        const USceneComponent* Root = GetOwner() ? GetOwner()->GetRootComponent() : nullptr;
        return Root ? Root->GetComponentLocation() : FVector();
    }
    return SkeletalMeshComponent->GetComponentTransform().TransformPosition(TrackedBones.back().LastLocation);
}

UOVAudioComponent* UOstraAudioSkeletalBoneMotionComponent::SpawnEmitter(const FVector& At, const char* DebugName) const
{
    return UWwiseExtensionsBlueprintLibrary::SpawnOVAudioComponentAtLocation(this, At, FRotator(), false, nullptr, DebugName);
}

void UOstraAudioSkeletalBoneMotionComponent::UpdateOneShot(const FVector& At)
{
    if (!MovementOneShotEventLoaded)
    {
        return;
    }
    // Fires once per crossing. With a threshold of 100 and smoothed values 80, 120, 150, 90, 110
    // it plays at 120, stays quiet at 150, is armed again at 90 and plays at 110.
    if (SmoothedAcceleration >= AccelerationThresholdToOneShot && SmoothedAcceleration > PreviousSmoothedAcceleration && bOneShotArmed)
    {
        OneShotEmitter = OneShotEmitter ? OneShotEmitter : SpawnEmitter(At, "UOstraAudioSkeletalBoneMotionComponent");
        if (OneShotEmitter && OneShotEmitter->IsPlaying())
        {
            OneShotEmitter->StopSound(LastOneShotPlayingID, int32(SoundsFadeoutMs));
            LastOneShotPlayingID = 0;
        }
        LastOneShotPlayingID = PostAudioEventOnComponent(OneShotEmitter, MovementOneShotEventLoaded);
        bOneShotArmed = false;
    }
    if (AccelerationThresholdToOneShot > SmoothedAcceleration)
    {
        bOneShotArmed = true;
    }
}

void UOstraAudioSkeletalBoneMotionComponent::UpdateLoop(const FVector& At)
{
    if (!MovementLoopEventLoaded)
    {
        return;
    }
    // Below the threshold the loop fades and its emitter is given up; otherwise an existing
    // emitter only moves, so the event is posted once per emitter.
    if (VelocityThresholdToLoop > SmoothedVelocity)
    {
        Release(LoopEmitter, int32(SoundsFadeoutMs));
        return;
    }
    if (LoopEmitter)
    {
        LoopEmitter->SetWorldLocation(At);
        return;
    }
    LoopEmitter = SpawnEmitter(At, "None");
    PostAudioEventOnComponent(LoopEmitter, MovementLoopEventLoaded);
}

void UOstraAudioSkeletalBoneMotionComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    // A tick without time measures nothing: the speeds and the sounds stay as the last one left them.
    if (!SkeletalMeshComponent || !(DeltaTime > 0.0f))
    {
        return;
    }
    Measure(DeltaTime);
    const FVector At = EmitterLocation();
    UpdateOneShot(At);
    UpdateLoop(At);
    // Must come after UpdateOneShot, which compares the new value with the one kept here to tell a
    // rising acceleration.
    PreviousSmoothedAcceleration = SmoothedAcceleration;
}
