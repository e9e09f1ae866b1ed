#pragma once
// The combat sounds of an NPC: its weapon switches (its default entry, then every entry of its sound tag), and the
// combat-focus parameter, 1 while the NPC is one the player deals with now (out of combat, attacking the player, or
// targeted) and 0 for a fighter in the background. The parameter is sent only on a change, and counts as sent only
// once the sound engine got it, so a call without the audio data tries again later.
#include "Audio/AudioCharacterCombatComponentBase.h"
#include "OstraAITagListenerHandle.h"

class UAudioNPCCombatComponent : public UAudioCharacterCombatComponentBase
{
    QS_CLASS(UAudioNPCCombatComponent, UAudioCharacterCombatComponentBase)
public:
    // The value the flags give: 0 only in combat, not the player's attacker and not targeted.
    static float ComputeCombatFocus(bool bInCombat, float AttackerFocus, bool bTargeted);

    void ApplyWeaponSwitches(AQuillstoneCharacterBase* Character, const UItemWeaponDataAsset* WeaponItem, const UAudioWeaponDataAsset* WeaponData) override;
    void SetTargeted(bool bInTargeted) override;
    void OnAudioCacheReady() override;
    // 1 while this NPC is the player's main attacker or attacking helper, else 0 (the player's combat audio sets it).
    void SetAttackerFocus(float Focus);
    // What the AI's combat started and stopped events tell.
    void SetInCombat(bool bInInCombat);
    void UpdateCombatFocusRtpc();

    float GetAttackerFocus() const { return AttackerFocus; }
    bool IsInCombat() const { return bInCombat; }
    float GetLastSentCombatFocus() const { return LastSentCombatFocus; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    float AttackerFocus = 0.0f;
    // -1: nothing sent yet, so the first evaluation always sends.
    float LastSentCombatFocus = -1.0f;
    bool bInCombat = false;
    FOstraAITagListenerHandle CombatStartedListener;
    FOstraAITagListenerHandle CombatStoppedListener;
};
