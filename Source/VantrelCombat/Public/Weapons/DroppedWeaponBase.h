#pragma once
// The physics prop a weapon leaves when it falls from a dead or disarmed character: it copies the weapon's mesh and
// placement, flies off with a random impulse, reports its impacts for sound and goes with its former owner.
#include "Core/Delegate.h"
#include "Framework/Actor.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class AWeaponBase;
class UPrimitiveComponent;
class UStaticMeshComponent;
struct FHitResult;

class ADroppedWeaponBase : public AActor
{
    QS_CLASS(ADroppedWeaponBase, AActor)
public:
    ADroppedWeaponBase();

    UStaticMeshComponent* Mesh = nullptr;

    // Takes the weapon's mesh, placement and sound, simulates and throws itself off with the shared generator's
    // draws, and goes when the weapon's owning pawn goes. Nothing without a weapon and its owning pawn.
    void InitFromWeapon(AWeaponBase* Weapon);
    void OnOwnerDestroyed(AActor* DestroyedActor);
    // An impact of at least the settings' MinImpactImpulseStrength is reported, at most once per
    // ImpactDelegateCooldown.
    void OnWeaponHit(UPrimitiveComponent* HitComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, const FVector& NormalImpulse,
                     const FHitResult& Hit);

    // (sound tag, impact strength, impact location).
    TMulticastDelegate<void(const FGameplayTag&, float, const FVector&)> OnDroppedWeaponImpact;
    FGameplayTag SoundTag;
    TWeakObjectPtr<AActor> OwnerActor;
    // World seconds of the last reported impact.
    double LastImpactTime = std::numeric_limits<double>::lowest();

protected:
    void EndPlay(EEndPlayReason Reason) override;

private:
    FDelegateHandle OwnerDestroyedHandle;
    FDelegateHandle HitHandle;
};
