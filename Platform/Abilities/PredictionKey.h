#pragma once
// Prediction belongs to networked play, which this system leaves out: the key is always empty and the window does
// nothing. They exist because the game's calls name them.
class UAbilitySystemComponent;

struct FPredictionKey
{
    bool IsValidKey() const { return false; }
};

// How an ability was activated: only a networked game tells activations apart, so it carries nothing here.
struct FGameplayAbilityActivationInfo
{
};

class FScopedPredictionWindow
{
public:
    explicit FScopedPredictionWindow(UAbilitySystemComponent*, bool bCanGenerateNewKey = true) {}
};
