#pragma once
// Project settings of the game's AI (configuration file "Game"): the translation tables between the combat module's
// enumerations and the AI plug-in's tags, and three constants. Every table is empty in code; the bundled
// configuration fills them.
#include "InventoryTypes.h"
#include "VantrelCombatTypes.h"
#include "Object/DeveloperSettings.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class UVantrelAISettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelAISettings, UDeveloperSettings)
public:
    std::map<EWeaponSwingDirection, FGameplayTag> WeaponSwingDirectionToGenericDirectionTag;
    std::map<FGameplayTag, EWeaponSwingDirection> GenericDirectionTagToWeaponSwingDirection;
    std::map<FGameplayTag, EBlockingDirection> GenericDirectionTagToBlockingDirection;
    std::map<EAttackStrength, FGameplayTag> AttackStrengthToGenericAttackStrengthTag;
    std::map<EWeaponSlot, FGameplayTag> WeaponSlotToGenericCharacterSlotTag;
    std::map<ECombatModeType, FGameplayTag> CombatModeTypeToVantrelAICombatModeTag;
    std::map<ECombatModeType, FGameplayTag> CombatModeTypeToCharacterStateTag;
    std::map<FGameplayTag, FGameplayTag> GenericDirectionTagToCombatActionDirectionTag;
    std::map<FGameplayTag, FGameplayTag> GenericPoseTagToCombatPoseTag;
    std::map<FGameplayTag, FGameplayTag> GenericAttackStrengthTagToCombatAttackStrengthTag;
    std::map<FGameplayTag, FGameplayTag> CombatActionDirectionTagToGenericDirectionTag;
    std::map<FGameplayTag, FGameplayTag> CombatPoseTagToGenericPoseTag;
    std::map<FGameplayTag, FGameplayTag> CombatAttackStrengthTagToGenericAttackStrengthTag;
    std::map<FGameplayTag, EEquipmentSlotType> VantrelAIInventorySlotTagToEquipmentSlotType;
    std::map<FGameplayTag, EWeaponSlot> CharacterSlotTagToWeaponSlot;
    std::map<FGameplayTag, EWeaponAnimationType> CombatModeTagToWeaponAnimationType;
    std::map<FGameplayTag, EWeaponType> WeaponTagToWeaponSoundType;
    // Seconds between the player's attacks below which they count towards the mashing penalty.
    float RequiredTimeBetweenAttacksToAvoidMashingPenalty = 1.5f;
    int32 NumberOfAttacksRequiredForMashingPenalty = 4;
    // Centimetres; not read from configuration.
    float StandardCapsuleRadius = 42.0f;

    // The settings' default object.
    static const UVantrelAISettings* Get() { return GetDefault<UVantrelAISettings>(); }
    static const UVantrelAISettings* Get_BP() { return Get(); }
};
