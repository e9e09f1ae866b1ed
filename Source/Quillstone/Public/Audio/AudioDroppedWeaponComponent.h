#pragma once
// A dropped weapon's clatter: an impact hard enough is heard where it hit, with the weapon's whoosh switch of its
// sound tag set on the emitter. Registers on the dropped weapon's impacts at begin play and removes that at end play.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class ADroppedWeaponBase;
struct FGameplayTag;

class UAudioDroppedWeaponComponent : public UActorComponent
{
    QS_CLASS(UAudioDroppedWeaponComponent, UActorComponent)
public:
    // The least impact strength that sounds (equality sounds).
    float ImpactStrengthThreshold = 500.0f;

    // Nothing before the audio cache is ready, below the threshold, or without the loaded drop event.
    void OnDroppedWeaponHit(const FGameplayTag& WeaponSoundTag, float ImpactStrength, const FVector& Location);

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    TWeakObjectPtr<ADroppedWeaponBase> Weapon;
    FDelegateHandle ImpactHandle;
};
