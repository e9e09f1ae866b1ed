/*
 * Flies a Niagara effect from one actor to another, or stretches a beam between them, and applies
 * gameplay effects to both when the travel time is over. InitializeProjectile spawns the effect
 * idle, Fire or FireWithDelay starts it, and UpdateProjectilePosition then has to be called
 * repeatedly with the time step until it returns false. DeinitializeProjectile ends a flight
 * early, without effects or a hit broadcast. The effect is pooled with manual release, so both
 * endings must hand it back, and both then clear the pointer that tells the other methods whether
 * a flight exists.
 */
#include "FocusAbilities/ActiveAbilityProjectile.h"
#include "Cues/GameplayCueNotify_Duration.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UActiveAbilityProjectile, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, SpawnedProjectileComponent);
    QS_PROPERTY(C, SourceActor);
    QS_PROPERTY(C, DestinationActor);
    QS_PROPERTY(C, TravelTime);
    QS_PROPERTY(C, ElapsedTime);
    QS_PROPERTY(C, ArcHeight);
    QS_PROPERTY(C, ArcWidth);
    QS_PROPERTY(C, Exponent);
    QS_PROPERTY(C, LocationSocketName);
    QS_PROPERTY(C, EndPointPropertyName);
    QS_PROPERTY(C, bIsFired);
    QS_PROPERTY(C, bIsBeam);
})

namespace
{
// A character's mesh, else the actor's first skeletal mesh.
USceneComponent* MeshOf(const AActor* Actor)
{
    if (const auto* Character = Cast<ACharacter>(Actor))
    {
        return Character->GetMesh();
    }
    return Actor ? Actor->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
}

// An actor that is null or has no root component yields a default vector, so callers can pass
// their actors on unchecked.
FVector ActorLocationIfRooted(const AActor* Actor) { return Actor && Actor->GetRootComponent() ? Actor->GetActorLocation() : FVector(); }

void ApplyToActor(AActor* Actor, const FGameplayEffectSpecHandle& Spec)
{
    const auto* Interface = Cast<IAbilitySystemInterface>(Actor);
    UAbilitySystemComponent* AbilitySystem = Interface ? Interface->GetAbilitySystemComponent() : nullptr;
    if (AbilitySystem && Spec.IsValid())
    {
        AbilitySystem->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    }
}
} // namespace

void UActiveAbilityProjectile::InitializeProjectile(UNiagaraSystem* NiagaraSystem, AActor* Source, AActor* Destination, float InTravelTime, float InArcHeight,
                                                    float InArcWidth, float InExponent, bool bInIsBeam, FName InLocationSocketName)
{
    if (bInIsBeam)
    {
        // A beam hangs on the source's mesh at the socket, so its start follows the source by
        // itself and later updates only move its end. Auto activation is off in both branches,
        // which keeps the effect idle until Fire.
        SpawnedProjectileComponent = UNiagaraFunctionLibrary::SpawnSystemAttached(NiagaraSystem, MeshOf(Source), InLocationSocketName, FVector(), FRotator(),
                                                                                  EAttachLocation::KeepRelativeOffset, true, false, ENCPoolMethod::ManualRelease, true);
    }
    else
    {
        SpawnedProjectileComponent = UNiagaraFunctionLibrary::SpawnSystemAtLocation(this, NiagaraSystem, ActorLocationIfRooted(Source), FRotator(), FVector(1.0), true,
                                                                                    false, ENCPoolMethod::ManualRelease, true);
    }
    SourceActor = Source;
    DestinationActor = Destination;
    TravelTime = InTravelTime;
    ArcHeight = InArcHeight;
    ArcWidth = InArcWidth;
    Exponent = InExponent;
    bIsBeam = bInIsBeam;
    LocationSocketName = InLocationSocketName;
}

void UActiveAbilityProjectile::Fire()
{
    // Without an effect bIsFired stays false, and the next update reports the flight as finished.
    if (SpawnedProjectileComponent)
    {
        SpawnedProjectileComponent->Activate(false);
        bIsFired = true;
    }
}

void UActiveAbilityProjectile::FireWithDelay(float Delay)
{
    UWorld* World = GetWorld();
    if (Delay <= 0.0f || !World)
    {
        Fire();
        return;
    }
    // The weak binding keeps the timer from calling into a destroyed object, and the stored handle
    // lets DeinitializeProjectile cancel the wait.
    World->GetTimerManager().SetTimer(FireTimerHandle, FTimerDelegate::CreateWeakLambda(this, [this] { Fire(); }), Delay, false);
}

bool UActiveAbilityProjectile::UpdateProjectilePosition(float DelaTime)
{
    if (!SpawnedProjectileComponent)
    {
        return false;
    }
    // True means the flight still needs updates. Time spent waiting for Fire is not added to
    // ElapsedTime, so a delay doesn't shorten the travel.
    if (!bIsFired)
    {
        return true;
    }
    ElapsedTime += DelaTime;
    if (bIsBeam)
    {
        // The same socket name is used at both ends. Without a name or a mesh the beam ends at the
        // destination actor's location.
        const USceneComponent* DestinationMesh = LocationSocketName.IsNone() ? nullptr : MeshOf(DestinationActor);
        const FVector EndPoint = DestinationMesh ? DestinationMesh->GetSocketTransform(LocationSocketName).GetLocation() : ActorLocationIfRooted(DestinationActor);
        SpawnedProjectileComponent->SetVectorParameter(EndPointPropertyName, EndPoint);
    }
    else
    {
        // The position is computed from the total elapsed time and both actors' current locations,
        // not added to the last one, so the path bends along when either of them moves.
        SpawnedProjectileComponent->SetWorldLocation(
            GetUpdatedPosition(ActorLocationIfRooted(SourceActor), ActorLocationIfRooted(DestinationActor), ElapsedTime, TravelTime, ArcHeight, Exponent, ArcWidth), false, nullptr,
            ETeleportType::None);
    }
    // With a travel time of 0.5 and steps of 0.2 the sums are 0.2, 0.4 and 0.6, so the third
    // update ends the flight. A travel time of 0 ends it on the first update after firing.
    if (ElapsedTime < TravelTime)
    {
        return true;
    }
    // Nothing can reach the effect once it is forgotten, so it goes back to the pool rather than waiting there for
    // ever.
    SpawnedProjectileComponent->Deactivate();
    SpawnedProjectileComponent->ReleaseToPool();
    // The pointer is cleared before the effects and the broadcast, so a listener that calls
    // DeinitializeProjectile doesn't release the same effect twice.
    SpawnedProjectileComponent = nullptr;
    ApplyToActor(SourceActor, OnEndEffectForSourceActor);
    ApplyToActor(DestinationActor, OnEndEffectForDestinationActor);
    // The broadcast comes last, so listeners find the end effects already applied to both actors.
    OnProjectileHitDelegate.Broadcast(this);
    return false;
}

void UActiveAbilityProjectile::DeinitializeProjectile()
{
    if (SpawnedProjectileComponent)
    {
        SpawnedProjectileComponent->Deactivate();
        SpawnedProjectileComponent->ReleaseToPool();
        SpawnedProjectileComponent = nullptr;
    }
    if (UWorld* World = GetWorld())
    {
        // A delayed Fire that is still waiting is cancelled, so it can't arrive after the
        // teardown.
        World->GetTimerManager().ClearTimer(FireTimerHandle);
    }
    FireTimerHandle = FTimerHandle();
}

FVector UActiveAbilityProjectile::GetUpdatedPosition(const FVector& StartLocation, const FVector& EndLocation, float ElapsedTime, float TravelTime, float ArcHeight,
                                                     float Exponent, float ArcWidth)
{
    // The same arc as the duration cue's.
    return AGameplayCueNotify_Duration::GetUpdatedPosition(StartLocation, EndLocation, ElapsedTime, TravelTime, ArcHeight, Exponent, ArcWidth);
}
