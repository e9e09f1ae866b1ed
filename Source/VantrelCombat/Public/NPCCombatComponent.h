#pragma once
// The combat component of an NPC. Its own operations (attitude reactions, the offense and defense controllers)
// come with the NPC's combat; this kind has the base behaviour and the overrides the base names.
#include "Components/CombatComponentBase.h"

class UEnemyConfig;

class UNPCCombatComponent : public UCombatComponentBase
{
    QS_CLASS(UNPCCombatComponent, UCombatComponentBase)
public:
    TSubclassOf<UGameplayEffect> GetHealthDamageEffectClass() const override;

    // How this enemy fights (set on the asset).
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
};
