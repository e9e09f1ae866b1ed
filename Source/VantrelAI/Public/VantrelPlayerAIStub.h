#pragma once
// The player's AI agent (id 1): the game's agent whose combat is the combat subsystem's, whose attacks are its combat
// component's, and who marks the player as effectively in combat ("Player.IsEffectivelyInCombat", a loose tag of
// the player's ability system) while an attacker of his is in combat. Game thread only.
#include "VantrelAIStub.h"

class UVantrelPlayerAIStub : public UVantrelAIStub
{
    QS_CLASS(UVantrelPlayerAIStub, UVantrelAIStub)
public:
    // The combat subsystem's bIsInCombat; false without it.
    bool IsInCombat() const override;
    // The player's combat component is in its Startup or Active state.
    bool IsAttacking() const;
    // The bAllowExtraPoliceSpawning of the smallest (ground-plane area) active stealable volume holding the agent;
    // false in none.
    bool IsExtraPoliceSpawningAllowed() const override;
    // Binds OnCombatEnd to the combat subsystem's end of combat, once.
    void Initialize() override;
    // Unbinds it, takes the combat mark away, then the plug-in's teardown.
    void Deinitialize() override;
    void Tick(float DeltaSeconds) override;
    // The combat subsystem ended the combat: the player's combat behaviours stop.
    void OnCombatEnd();
    // Adds or removes the combat mark when whether an attacker is in combat changed; checked every update and by
    // the board at once when its attackers change.
    void RefreshEffectivelyInCombat();

private:
    FDelegateHandle CombatEndedHandle;
    bool bEffectivelyInCombat = false;
};
