#pragma once
// A kind of wound: the effect tags that inflict, mitigate and heal it, and the effects it keeps on the character
// in its full and its mitigated form.
#include "Abilities/GameplayEffect.h"
#include "Content/DataAsset.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UWoundType : public UDataAsset
{
    QS_CLASS(UWoundType, UDataAsset)
public:
    // An applied effect carrying this tag inflicts a wound of this type (none: never).
    FGameplayTag InflictingTag;
    // ... mitigates one wound of this type.
    FGameplayTag MitigatingTag;
    // ... mitigates every wound of this type.
    FGameplayTag MitigateAllTag;
    // ... heals one wound of this type.
    FGameplayTag HealingTag;
    // ... heals every wound of this type.
    FGameplayTag HealAllTag;
    // Kept on the character while the wound is full.
    std::vector<TSubclassOf<UGameplayEffect>> FullEffects;
    // Kept instead while the wound is mitigated.
    std::vector<TSubclassOf<UGameplayEffect>> MitigatedEffects;
    // Can wound a character that is not in vampire form.
    bool bCanAffectHuman = true;
    // Can wound a character in vampire form.
    bool bCanAffectVampire = false;
    // No new wound of the type while this many unmitigated ones exist (read at level 1, whole wounds).
    FScalableFloat MaxStacks;
};
