/*
 * Picks an attack montage for the NPC: the combat mode tag gives a weapon animation type, the NPC
 * definition gives the animation config for that type, and the tags choose from its Attacks set. A
 * missing link on the way gives null.
 */
#include "AI/QuillstoneAIAttackAbility.h"
#include "Animation/CombatAnimations.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "OstraAIStub.h"
#include "VantrelAITypeMapping.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UQuillstoneAIAttackAbility, "Quillstone")

UAnimMontage* UQuillstoneAIAttackAbility::BP_GetAttackMontage(const FGameplayTag& CombatModeTag, const FGameplayTagContainer& Tags) const
{
    const UOstraAIStub* Stub = GetAIStub();
    const auto* Definition = Stub ? Cast<UVantrelNPCDefinition>(Stub->GetNPCDefinition()) : nullptr;
    EWeaponAnimationType Type{};
    if (!Definition || !UVantrelAITypeMapping::CombatModeToWeaponAnimationType(CombatModeTag, Type))
    {
        return nullptr;
    }
    const auto Found = Definition->CombatAnimationConfigs.find(Type);
    // The config is read from its class's default object, which is shared and must not be changed.
    const UCombatAnimationConfig* Config = Found != Definition->CombatAnimationConfigs.end() ? Found->second.GetDefaultObject() : nullptr;
    return Config ? FindMontageInSet(Config->Attacks, Tags) : nullptr;
}
