#pragma once
// A gameplay effect made ready to apply: the effect class's defaults, a level, the magnitudes its caller sets by
// gameplay tag, and tags it grants beyond the effect's own.
#include "Tags/GameplayTagContainer.h"

#include <unordered_map>

class UGameplayEffect;

struct FGameplayEffectSpec
{
    FGameplayEffectSpec() = default;
    explicit FGameplayEffectSpec(const UGameplayEffect* InDef, float InLevel = 1.0f) : Def(InDef), Level(InLevel) {}

    const UGameplayEffect* Def = nullptr;
    float Level = 1.0f;
    // Granted to the target with the effect, on top of the effect's own granted tags.
    FGameplayTagContainer DynamicGrantedTags;

    float GetLevel() const { return Level; }
    void SetLevel(float InLevel) { Level = InLevel; }

    // Sets (or overwrites) the magnitude under the tag; an invalid tag sets nothing.
    void SetSetByCallerMagnitude(FGameplayTag DataTag, float Magnitude);
    // The magnitude under the tag, or DefaultIfNotFound (reported when bWarnIfNotFound).
    float GetSetByCallerMagnitude(FGameplayTag DataTag, bool bWarnIfNotFound = true, float DefaultIfNotFound = 0.0f) const;
    bool HasSetByCallerMagnitude(FGameplayTag DataTag) const { return SetByCallerTagMagnitudes.count(DataTag) != 0; }
    const std::unordered_map<FGameplayTag, float>& GetSetByCallerTagMagnitudes() const { return SetByCallerTagMagnitudes; }

private:
    std::unordered_map<FGameplayTag, float> SetByCallerTagMagnitudes;
};
