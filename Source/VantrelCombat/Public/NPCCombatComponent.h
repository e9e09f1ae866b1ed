#pragma once
// The combat component of an NPC. Its own operations (attitude reactions, the offense and defense controllers)
// come with the NPC's combat; this kind has the base behaviour and the overrides the base names.
#include "Components/CombatComponentBase.h"

class UEnemyConfig;
class UPlayerCombatComponent;
struct FOstraAI_AttackHit_Payload;

class UNPCCombatComponent : public UCombatComponentBase
{
    QS_CLASS(UNPCCombatComponent, UCombatComponentBase)
public:
    TSubclassOf<UGameplayEffect> GetHealthDamageEffectClass() const override;

    // The NPC's combat configuration (its definition gives it); none for an NPC without one.
    UEnemyConfig* EnemyConfig = nullptr;
    // The NPC's attitude towards the player now.
    ECharacterAttitude CurrentAttitude = ECharacterAttitude::None;
    // Takes the attitude; a change is broadcast.
    virtual void SetAttitude(ECharacterAttitude Attitude)
    {
        if (Attitude != CurrentAttitude)
        {
            CurrentAttitude = Attitude;
            OnAttitudeChanged.Broadcast(Attitude);
        }
    }
    TMulticastDelegate<void(ECharacterAttitude)> OnAttitudeChanged;
    // The NPC died of a blood drink (its death reaction and loot read it).
    bool bKilledByDrinking = false;

    // The NPC's stub-based AI decided that its attack hit the player: the player answers, both sides' events follow
    // and the damage is applied. Answers the AI tag of the player's defence ("OstraAI.Action.Defense.Parry" ...), the
    // empty tag for a hit, for no response, and without the target, the weapon or an action.
    FGameplayTag BP_HitPlayerOpponentFromNewAI(const FCombatNotifyData& Data, AWeaponBase* Weapon, UCombatComponentBase* TargetHit,
                                               const FOstraAI_AttackHit_Payload& AttackHitPayload);
    TWeakObjectPtr<UPlayerCombatComponent> PlayerOpponent;
};
