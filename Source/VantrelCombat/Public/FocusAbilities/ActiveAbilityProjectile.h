#pragma once
// A focus ability's projectile: not an actor but an effect that flies from a source actor to a destination actor
// along an arc, or a beam stretched between them, driven frame by frame by the ability that owns it. On arrival it
// applies its prepared specs to both ends and announces the hit. Game thread only.
#include "Abilities/GameplayEffectSpec.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/TimerManager.h"
#include "Object/Object.h"

class AActor;
class UNiagaraComponent;
class UNiagaraSystem;

class UActiveAbilityProjectile : public UObject
{
    QS_CLASS(UActiveAbilityProjectile, UObject)
public:
    // Spawns the effect inactive, pooled for manual release: a beam attached to the source's mesh at the socket,
    // else at the source's location (the origin without a root). Keeps the flight's parameters.
    void InitializeProjectile(UNiagaraSystem* NiagaraSystem, AActor* Source, AActor* Destination, float InTravelTime, float InArcHeight, float InArcWidth,
                              float InExponent, bool bInIsBeam, FName InLocationSocketName);
    // Starts the flight: activates the effect (nothing without one).
    void Fire();
    // Fires after Delay world seconds; at once for a Delay of 0 or less.
    void FireWithDelay(float Delay);
    // One frame of flight. False without an effect and on the arrival frame; true while waiting to be fired or
    // still flying.
    bool UpdateProjectilePosition(float DelaTime);
    // Stops the effect and hands it back to the pool; a pending delayed fire is dropped.
    void DeinitializeProjectile();

    // Where the flight stands after ElapsedTime of TravelTime: eased along the straight way (Exponent shapes the
    // easing, symmetric around mid-flight), lifted by a hump of ArcHeight along world Z and ArcWidth along world Y
    // that is 0 at both ends and 1 at mid-flight. The progress is held within the flight; a TravelTime of 0 or
    // less is already there.
    static FVector GetUpdatedPosition(const FVector& StartLocation, const FVector& EndLocation, float ElapsedTime, float TravelTime, float ArcHeight,
                                      float Exponent, float ArcWidth);

    UNiagaraComponent* SpawnedProjectileComponent = nullptr;
    AActor* SourceActor = nullptr;
    AActor* DestinationActor = nullptr;
    // Seconds from firing to arrival.
    float TravelTime = 1.0f;
    // Seconds flown so far.
    float ElapsedTime = 0.0f;
    // Height (world units, world Z) of the arc at mid-flight.
    float ArcHeight = 0.0f;
    // Sideways bulge (world units, world Y) at mid-flight.
    float ArcWidth = 0.0f;
    float Exponent = 0.0f;
    // Applied on arrival by the source to itself, and by the destination to itself (set by the owning ability, not
    // stored in content).
    FGameplayEffectSpecHandle OnEndEffectForSourceActor;
    FGameplayEffectSpecHandle OnEndEffectForDestinationActor;
    // The source mesh's socket a beam starts at, and the destination mesh's socket it ends at.
    FName LocationSocketName;
    // The effect's vector parameter that receives the beam's end point.
    FName EndPointPropertyName;
    bool bIsFired = false;
    bool bIsBeam = false;
    // Raised on arrival with the projectile.
    TMulticastDelegate<void(UActiveAbilityProjectile*)> OnProjectileHitDelegate;

    FTimerHandle FireTimerHandle;
};
