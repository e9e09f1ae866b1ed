#pragma once
// The focus ability of drinking blood, as far as it chooses animations by the victim's kind.
#include "BloodDrinkableAnims.h"
#include "FocusAbilityBase.h"
#include "Creatures/CreatureTypes.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

class AActor;
class UAnimMontage;
class UAnimSequence;

// Animations for the creature types an entry supports.
struct FDrinkBloodCreatureAnim
{
    QS_STRUCT(FDrinkBloodCreatureAnim)
    TSoftObjectPtr<UAnimMontage> InstigatorAnimMontage;
    TSoftObjectPtr<UAnimSequence> InstigatorAnim;
    TSoftObjectPtr<UAnimSequence> Anim;
    FCreatureTypeContainer SupportedCreatureTypes;
};

class UDrinkBloodFocusAbility : public UFocusAbilityBase
{
    QS_CLASS(UDrinkBloodFocusAbility, UFocusAbilityBase)
public:
    // The first entry that supports the target's creature type decides: its animation when loaded, else
    // none. None without a target that is a creature.
    UAnimSequence* GetCreatureCustomAnim() const;
    UAnimMontage* GetInstigatorCustomAnimMontage() const;
    // The drinking animations for a target: by its identification tags, its stub's body type, its creature
    // type, in this order of preference, else the default.
    static const TSoftObjectPtr<UBloodDrinkableAnims>& FindDrinkableAnimsForTarget(const AActor* Target);

    // The target's health percentage at or below which it escapes: BossEscapeHealthPercentage while the target is
    // a character whose definition makes it a boss, else -1 (no threshold).
    float GetMinHealthPercentageToEscape() const;

    TWeakObjectPtr<AActor> TargetActor;
    std::vector<FDrinkBloodCreatureAnim> CustomCreatureAnims;
    // Health percentage at or below which a boss escapes the drinking.
    float BossEscapeHealthPercentage = 0.0f;

private:
    const FDrinkBloodCreatureAnim* FindCustomCreatureAnim() const;
};
