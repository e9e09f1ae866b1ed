#pragma once
// The world's combat service. Declared with what the game's framework binds and asks; the service itself
// comes with combat.
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"

class UCombatComponentBase;
struct FVantrelActionDifficulty;

// How hard the fights of a difficulty are: the multipliers of the characters' health and damage.
struct FCombatDifficultyEntry
{
    float HealthMultiplier = 1.0f;
    float DamageMultiplier = 1.0f;
};

class UCombatSubsystem : public UWorldSubsystem
{
    QS_CLASS(UCombatSubsystem, UWorldSubsystem)
public:
    // The player's combat started or ended.
    TMulticastDelegate<void()> OnCombatStartedNative;
    TMulticastDelegate<void()> OnCombatEndedNative;
    // Script events: the player's fight ended; a character died (the combat components of the victim and of the
    // killer, either may be null).
    TScriptMulticastDelegate<void()> OnCombatEnded;
    TScriptMulticastDelegate<void(UCombatComponentBase* Victim, UCombatComponentBase* Killer)> OnCharacterDied;
    // Whether the player is in combat now.
    virtual bool GetIsInCombat() const = 0;
    // The entry of the current difficulty; none when the difficulty table has no entry for it.
    virtual const FCombatDifficultyEntry* GetCurrentDifficultyEntry() const = 0;
    // The action-combat tuning of the current difficulty from the difficulty config; none without an entry for it.
    virtual const FVantrelActionDifficulty* GetCurrentActionDifficulty() const = 0;
    // The difficulty changed (the new difficulty's entry).
    TMulticastDelegate<void(const FCombatDifficultyEntry&)> OnDifficultyChanged;
};
