/*
 * Answers a request for the primary inventory slot with the right-hand fistfight weapon from the
 * pawn's enemy config. The config is reached through stub, pawn and combat component, and a
 * missing link or another slot alias gives null.
 */
#include "AI/QuillstoneFistfighterEquipmentProxy.h"
#include "Data/EnemyConfig.h"
#include "Weapons/WeaponBase.h"
#include "NPCCombatComponent.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneFistfighterEquipmentProxy, "Quillstone")

UEnemyConfig* UQuillstoneFistfighterEquipmentProxy::GetEnemyConfig() const
{
    const APawn* Pawn = GetAIStub() ? GetAIStub()->GetPawn() : nullptr;
    const UNPCCombatComponent* Combat = Pawn ? Pawn->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    return Combat ? Combat->EnemyConfig : nullptr;
}

UClass* UQuillstoneFistfighterEquipmentProxy::BP_GetInventoryWeaponClass(const FGameplayTag& InventorySlotAlias) const
{
    const UEnemyConfig* Config = InventorySlotAlias == TAG_OstraAI_InventorySlotAlias_Primary ? GetEnemyConfig() : nullptr;
    if (!Config)
    {
        return nullptr;
    }
    const auto Fist = Config->FistfightWeapons.find(EWeaponSlot::RightHand);
    // The class is loaded on the spot, so a first request can block the caller.
    return Fist != Config->FistfightWeapons.end() ? Fist->second.LoadSynchronous() : nullptr;
}
