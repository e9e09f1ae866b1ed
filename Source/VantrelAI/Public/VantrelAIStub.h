#pragma once
// The game's AI agent of an NPC: the plug-in's agent tied to the game's combat (its combat component and the world's
// combat subsystem), to the ability system (invulnerability, the town soldier's level offset), to the difficulty's
// level scaling and to the bypassing of characters stepping aside. Every hook falls back to the plug-in's answer
// when a pawn, component, subsystem or configuration is missing. Game thread only.
#include "OstraAIStub.h"
#include "OstraBypassInterface.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UCapsuleComponent;
class UCombatComponentBase;
class UCombatSubsystem;
class UFocusAbilityBase;

class UVantrelAIStub : public UOstraAIStub, public IOstraBypassInterface
{
    QS_CLASS(UVantrelAIStub, UOstraAIStub)
public:
    // Filled by Initialize from the pawn and its world; empty for an agent without a pawn.
    TWeakObjectPtr<UCombatComponentBase> CombatComponent;
    TWeakObjectPtr<UCombatSubsystem> CombatSubsystem;
    TWeakObjectPtr<UCapsuleComponent> Capsule;

    // The definition's level; a town soldier ("Dovor.IsCorvantSoldier") adds its "SoldierLevelOffset" attribute.
    uint8 GetLevel() const override;
    // The NPC enemy configuration's DistanceCapsuleRadius (cm); 150 without a combat component.
    float GetCombatDistanceRadius() const override;
    // The level-scaling row's AdditionalTimeBetweenAttacks (s); 0 without a row.
    float GetAdditionalTimeBetweenAttacks() const override;
    // In combat, the combat service ("OstraAI.Service.Combat") starts over.
    void RefreshCombatService() override;
    // Drops the equipped weapons that have a look of their own, then the plug-in's death.
    void OnDeath() override;
    // Hands the configuration's unarmed weapons to the proxy first; when the plug-in's draw fails with an unarmed
    // weapon set, the agent fights with its fists and the answer is true.
    bool StowOrDrawWeapon(bool bDraw) override;
    void RequestQuickActionPointExit() override;
    // The pawn's cinematic mode, for a cinematic character.
    bool IsInCinematicMode() const override;
    // The invulnerability effect of that source on the pawn's ability system, applied and removed (all stacks).
    void AddInvulnerability(UObject* Source) override;
    void RemoveInvulnerability(UObject* Source) override;
    void Initialize() override;
    // A focus ability tells the agents within 2000 cm: a spell, a vampire skill, or (a shadowstep bite) the victim's
    // friends that an ally is drunk from. Other abilities and other kinds tell nobody.
    void OnFocusAbilityUsed(UGameplayAbility* Ability) override;
    // While the combat subsystem draws guard areas: the agent's combat arena and active combat group, each once a
    // frame however many agents share it.
    void DrawGuardAreasDebug() override;
    // A committed focus ability of the pawn is a focus ability used.
    void HandleAbilityCommitted(UGameplayAbility* Ability) override;

    // --- bypassing ---
    EOstraBypassMode GetBypassMode() const override;
    // The pawn while it is a valid character.
    ACharacter* GetBypassCharacter() const override;
    // Refused while the pawn holds a weapon or a torch; otherwise the bypass reaction to that side.
    bool StartBypassReaction(bool bToRight) override;
    // "OstraAI.Event.Bypassing.Bumped" naming this agent.
    void NotifyBumped() override;

    // Whether a debug drawing of that shared object is still due in the current frame of the agent's world; the
    // first ask of a frame answers true, later ones false. The lists start empty every frame.
    bool ClaimGuardAreasDebugDraw(const UObject* Shared) const;

protected:
    // The combat subsystem of the agent's world; none without a world.
    UCombatSubsystem* FindCombatSubsystem() const;
};
