#include "NPCCombatComponent.h"
#include "Data/EnemyConfig.h"
#include "Object/ClassRegistration.h"
#include "Settings/CombatConfig.h"

QS_IMPLEMENT_CLASS(UNPCCombatComponent, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, EnemyConfig);
    QS_PROPERTY(C, CurrentAttitude);
})

TSubclassOf<UGameplayEffect> UNPCCombatComponent::GetHealthDamageEffectClass() const
{
    return Config ? Config->NpcHealthDamageEffectClass : TSubclassOf<UGameplayEffect>();
}
