#pragma once
// The time of a buff whose time lives elsewhere than in its effect's duration: an effect component that the buff
// container finds (the first of the effect's components that is one) and asks for the remaining and the total time.
#include "Abilities/GameplayEffect.h"

struct FGameplayEffectSpec;

class UCharacterBuffCustomTimeProvider : public UGameplayEffectComponent
{
    QS_CLASS(UCharacterBuffCustomTimeProvider, UGameplayEffectComponent)
public:
    // Seconds; this base knows no time and answers 0 for both.
    virtual float GetTimeRemaining(const FGameplayEffectSpec& Spec) const { return 0.0f; }
    virtual float GetTotalDuration(const FGameplayEffectSpec& Spec) const { return 0.0f; }

    // The effect's provider, or none.
    static const UCharacterBuffCustomTimeProvider* FindOn(const UGameplayEffect* Effect);
};

// The torch's burning time: what is left of the torch the effect's instigator holds, out of one torch.
class UTorchBuffCustomTimeProvider : public UCharacterBuffCustomTimeProvider
{
    QS_CLASS(UTorchBuffCustomTimeProvider, UCharacterBuffCustomTimeProvider)
public:
    // The instigator's CurrentTorchRemainingDuration; 0 when its ability system holds no set with the attribute.
    float GetTimeRemaining(const FGameplayEffectSpec& Spec) const override;
    // SingleTorchDurationSeconds of the inventory settings.
    float GetTotalDuration(const FGameplayEffectSpec& Spec) const override;
};
