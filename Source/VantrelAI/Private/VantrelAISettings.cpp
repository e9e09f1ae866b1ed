/*
 * Registers the AI settings with their configured conversion tables and converts between combat
 * enums and gameplay tags through them. Each conversion function passes one table to a shared
 * lookup and returns whether the table has an entry for the key. The functions keep no state, so
 * what they return depends only on the settings object.
 */
#include "VantrelAISettings.h"
#include "VantrelAITypeMapping.h"

#include "Object/ClassRegistration.h"

// StandardCapsuleRadius is a constant of the code: configuration does not set it.
QS_IMPLEMENT_CLASS(UVantrelAISettings, "VantrelAI", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, WeaponSwingDirectionToGenericDirectionTag);
    QS_CONFIG_PROPERTY(C, GenericDirectionTagToWeaponSwingDirection);
    QS_CONFIG_PROPERTY(C, GenericDirectionTagToBlockingDirection);
    QS_CONFIG_PROPERTY(C, AttackStrengthToGenericAttackStrengthTag);
    QS_CONFIG_PROPERTY(C, WeaponSlotToGenericCharacterSlotTag);
    QS_CONFIG_PROPERTY(C, CombatModeTypeToVantrelAICombatModeTag);
    QS_CONFIG_PROPERTY(C, CombatModeTypeToCharacterStateTag);
    QS_CONFIG_PROPERTY(C, GenericDirectionTagToCombatActionDirectionTag);
    QS_CONFIG_PROPERTY(C, GenericPoseTagToCombatPoseTag);
    QS_CONFIG_PROPERTY(C, GenericAttackStrengthTagToCombatAttackStrengthTag);
    // This table and the two after it run the opposite way to the three before. Neither side is
    // derived from the other, so a new pair that must convert both ways needs an entry in each.
    QS_CONFIG_PROPERTY(C, CombatActionDirectionTagToGenericDirectionTag);
    QS_CONFIG_PROPERTY(C, CombatPoseTagToGenericPoseTag);
    QS_CONFIG_PROPERTY(C, CombatAttackStrengthTagToGenericAttackStrengthTag);
    QS_CONFIG_PROPERTY(C, VantrelAIInventorySlotTagToEquipmentSlotType);
    QS_CONFIG_PROPERTY(C, CharacterSlotTagToWeaponSlot);
    QS_CONFIG_PROPERTY(C, CombatModeTagToWeaponAnimationType);
    QS_CONFIG_PROPERTY(C, WeaponTagToWeaponSoundType);
    QS_CONFIG_PROPERTY(C, RequiredTimeBetweenAttacksToAvoidMashingPenalty);
    QS_CONFIG_PROPERTY(C, NumberOfAttacksRequiredForMashingPenalty);
    QS_PROPERTY(C, StandardCapsuleRadius);
})
QS_IMPLEMENT_CLASS(UVantrelAITypeMapping, "VantrelAI")

namespace
{
// OutValue is always overwritten: on a miss it becomes a default value, so whatever the caller had
// stored there is lost.
template <typename TKey, typename TValue>
bool Lookup(const std::map<TKey, TValue>& Table, const TKey& Key, TValue& OutValue)
{
    const auto Found = Table.find(Key);
    OutValue = Found != Table.end() ? Found->second : TValue{};
    return Found != Table.end();
}
// Dereferences the settings object without a test, so the conversions may be called only once it
// exists.
const UVantrelAISettings& Settings() { return *UVantrelAISettings::Get(); }
} // namespace

// A miss gives false and an empty tag; the incoming tag is not passed through as a substitute.
bool UVantrelAITypeMapping::BP_GenericAttackStrengthTagToCombatAttackStrengthTag(const FGameplayTag& Value, FGameplayTag& OutValue)
{
    return Lookup(Settings().GenericAttackStrengthTagToCombatAttackStrengthTag, Value, OutValue);
}
bool UVantrelAITypeMapping::BP_GenericDirectionTagToCombatActionDirectionTag(const FGameplayTag& Value, FGameplayTag& OutValue)
{
    return Lookup(Settings().GenericDirectionTagToCombatActionDirectionTag, Value, OutValue);
}
// Converting a value there and back returns the same value only where this table and the one used
// by GenericDirectionToWeaponSwingDirection agree.
bool UVantrelAITypeMapping::WeaponSwingDirectionToGenericDirection(EWeaponSwingDirection Value, FGameplayTag& OutValue)
{
    return Lookup(Settings().WeaponSwingDirectionToGenericDirectionTag, Value, OutValue);
}
// On a miss OutValue is the enum's zero value, which can't be told from a found entry by looking
// at it; only the return value tells them apart.
bool UVantrelAITypeMapping::GenericDirectionToWeaponSwingDirection(const FGameplayTag& Value, EWeaponSwingDirection& OutValue)
{
    return Lookup(Settings().GenericDirectionTagToWeaponSwingDirection, Value, OutValue);
}
bool UVantrelAITypeMapping::AttackStrengthToGenericAttackStrength(EAttackStrength Value, FGameplayTag& OutValue)
{
    return Lookup(Settings().AttackStrengthToGenericAttackStrengthTag, Value, OutValue);
}
bool UVantrelAITypeMapping::CombatModeTypeToAICombatMode(ECombatModeType Value, FGameplayTag& OutValue)
{
    return Lookup(Settings().CombatModeTypeToVantrelAICombatModeTag, Value, OutValue);
}
// Takes the same key as CombatModeTypeToAICombatMode but reads its own table, so one can succeed
// for a mode where the other fails.
bool UVantrelAITypeMapping::CombatModeTypeToCharacterState(ECombatModeType Value, FGameplayTag& OutValue)
{
    return Lookup(Settings().CombatModeTypeToCharacterStateTag, Value, OutValue);
}
// The tag is looked up as given, without trying its parents, so a more specific tag needs its own
// entry.
bool UVantrelAITypeMapping::CombatModeToWeaponAnimationType(const FGameplayTag& Value, EWeaponAnimationType& OutValue)
{
    return Lookup(Settings().CombatModeTagToWeaponAnimationType, Value, OutValue);
}
