#pragma once
// What the player's attack becomes once it leaves the queue: the context tags that select its montage, and its kind.
// A plain record with its rules. The player's combat component gathers the target's context into it, then applies
// the combo-window rule and the difficulty-and-perk rule in that order; the record never calls back into the
// component. Game thread, like the component.
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

// The combo window as the new attack meets it.
struct FComboWindowFacts
{
    bool bComboWindowOpen = false;
    // The attack in progress.
    EAttackType CurrentType = EAttackType::First;
    EWeaponSwingDirection CurrentDirection = EWeaponSwingDirection::None;
    // The new attack's direction.
    EWeaponSwingDirection Direction = EWeaponSwingDirection::None;
    // None of the player's hits landed recently, and the attack-after-miss cooldown has run out.
    bool bNoRecentHit = false;
    bool bMissCooldownOver = false;
};

// What the difficulty and the player's perks allow.
struct FAttackPerkFacts
{
    // The difficulty's riposte after an attack parry (while the parry latch holds), or the riposte perk.
    bool bRiposteAllowed = false;
    // The difficulty leaves additive hits out.
    bool bNoAdditives = false;
    // The follow-up perk of the current combat mode; true in a mode that needs none.
    bool bFollowUpAllowed = true;
    // The stick chose a direction other than the last attack's.
    bool bNewManualDirection = false;
};

struct FPlayerAttackChoice
{
    FGameplayTagContainer Context;
    EAttackType Type = EAttackType::First;
    // The attack lands in an enemy's riposte window after a block: the combo-window rule leaves it as it is.
    bool bSkipComboRules = false;

    // The same direction again inside the combo window is a pirouette; a riposte is marked as in its window; a first
    // attack inside the window with no recent hit and the cooldown over is an attack after a miss. True for the
    // latter (the caller notes its time).
    bool ApplyComboWindow(const FComboWindowFacts& Facts);
    // A riposte or follow-up the perks do not allow falls back to a first attack; the difficulty's no-additives tag,
    // the new manual direction and the unreactable mark of an attack after a parry are added.
    void ApplyDifficultyAndPerks(const FAttackPerkFacts& Facts);
};
