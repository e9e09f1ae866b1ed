#pragma once
// The director of the focus abilities' level sequences: their event tracks reach the running combat focus
// ability through it, for the hit and for cutting off the main target's limbs.
#include "Appearance/AppearanceTypes.h"
#include "Cinematics/LevelSequenceDirector.h"

class UFocusAbilityLevelSequenceDirector : public ULevelSequenceDirector
{
    QS_CLASS(UFocusAbilityLevelSequenceDirector, ULevelSequenceDirector)
public:
    // The running combat ability's main target loses the limb (its appearance refreshes the leader mesh's bones
    // first); nothing without a running combat ability or the target's appearance component.
    void DismemberLimb(EDismemberLimb InLimb, const FDismembermentForceParams& DismembermentForceParams);
    // The running combat ability's hit, on its cached targets.
    void OnHitTrigger();
    // Only the designer's sequences act on it.
    void OnPlayBloodEffectsOnWeaponTrigger() {}
};
