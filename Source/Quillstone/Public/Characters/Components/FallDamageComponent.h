#pragma once
// Measures how far its character fell and, on landing, damages it by the height and plays a landing animation
// for the height, or the death animation when the fall killed it. Nothing is saved.
#include "Abilities/GameplayEffectSpec.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Object/WeakObjectPtr.h"

class ACharacter;
class AQuillstoneCharacterBase;
class UFallDamageConfig;

class UFallDamageComponent : public UActorComponent
{
    QS_CLASS(UFallDamageComponent, UActorComponent)
public:
    UFallDamageComponent();

    // After the death animation of a deadly landing started.
    TMulticastDelegate<void()> OnFallDeath;
    UFallDamageConfig* FallDamageConfig = nullptr;
    TWeakObjectPtr<AQuillstoneCharacterBase> OwnerCharacter;

    // The owner takes the damage of a fall from that height, with the death or landing animation it calls for.
    void DealFallDamage(float FallHeight);
    // The handler of the character's movement-mode changes.
    void OnMovementModeChanged(ACharacter* Character, EMovementMode PreviousMovementMode, uint8 PreviousCustomMode);

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void Land(AQuillstoneCharacterBase& Character, float FallHeight);
    void PlayLandingAnimation(AQuillstoneCharacterBase& Character, float FallHeight) const;

    FGameplayEffectContextHandle DamageEffectContext;
    // World Z in centimetres where the fall began.
    double FallStartHeight = 0.0;
    FDelegateHandle MovementModeHandle;
};
