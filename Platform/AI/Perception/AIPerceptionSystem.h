#pragma once
// The world's perception: keeps the listeners (perception components, from the start of their play to its end) in
// registration order, takes every pawn of the world that has begun play as a stimuli source in the world's actor
// order, and once per frame updates the senses, ages the stimuli and lets each listener raise its events, listeners
// in registration order. The class is chosen by "PerceptionSystemClassName" of "[/Script/AIModule.AISystem]".
//
// Game thread only.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class APawn;
class UAIPerceptionComponent;
class UAISense;

class UAIPerceptionSystem : public UTickableWorldSubsystem
{
    QS_CLASS(UAIPerceptionSystem, UTickableWorldSubsystem)
public:
    // The perception system of the object's world; null without one.
    static UAIPerceptionSystem* GetCurrent(const UObject* WorldContextObject);
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    void RegisterListener(UAIPerceptionComponent& Listener);
    void UnregisterListener(UAIPerceptionComponent& Listener);
    // The listener's configs changed: makes the senses it names that do not exist yet.
    void UpdateListener(UAIPerceptionComponent& Listener);
    // The listeners alive, in registration order.
    std::vector<UAIPerceptionComponent*> GetListeners() const;
    // The same into the caller's buffer (emptied first, its capacity kept), for the per-frame updates.
    void GetListeners(std::vector<UAIPerceptionComponent*>& Out) const;
    // The sources: the world's pawns that have begun play, in actor order.
    std::vector<APawn*> GetSources() const;
    void GetSources(std::vector<APawn*>& Out) const;
    // The sense object of the class; null when no listener uses it.
    UAISense* GetSense(const UClass* SenseClass) const;
    // The sense of the class, made when missing.
    UAISense* GetOrMakeSense(const UClass* SenseClass);

    // Noises reported since the last update, for the hearing sense.
    struct FNoise
    {
        FVector Location;
        float Loudness = 1.0f;
        TWeakObjectPtr<AActor> Instigator;
        float MaxRange = 0.0f;
        FName Tag;
    };
    void OnNoise(const FNoise& Noise) { Noises.push_back(Noise); }
    std::vector<FNoise> TakeNoises();

    // The engine's make-noise handler: the noise is reported to the hearing of the maker's world (the instigator's
    // without a maker).
    static void MakeNoiseImpl(AActor* NoiseMaker, float Loudness, APawn* NoiseInstigator, const FVector& NoiseLocation, float MaxRange, FName Tag);
    // Asks the default object of every concrete hearing class to install its make-noise delegate, base classes
    // first, so that the most derived one (a game's) is the one installed. Made at each system's start.
    static void InstallMakeNoiseDelegate();

    void Tick(float DeltaTime) override;
    float GetLastDeltaTime() const { return LastDeltaTime; }

    // Visibility traces the sight sense may make per frame ("MaxSightTracesPerFrame"); 0 or below is no limit.
    int32 MaxSightTracesPerFrame = 6;

private:
    std::vector<TWeakObjectPtr<UAIPerceptionComponent>> Listeners;
    std::vector<UAISense*> Senses;
    std::vector<FNoise> Noises;
    float LastDeltaTime = 0.0f;
    // The tick's snapshots, reused from frame to frame: the events it raises may add or remove listeners.
    std::vector<UAIPerceptionComponent*> TickListeners;
    std::vector<UAISense*> TickSenses;
};
