/*
 * Registers the audio settings, data assets and their structs with their properties, and holds the
 * lookups that pick combat sounds. The weapon pair key ignores which side attacks, so one entry
 * serves both directions, while the weapon and body key keeps its two fields distinct. The Choose
 * methods go from a specific entry to a general fallback and return references to soft pointers,
 * leaving any loading to the caller.
 */
#include "Audio/AudioAmbientMasksDataAsset.h"
#include "Audio/AudioCharacterAnimationNotifyDataAsset.h"
#include "Audio/AudioCharacterAppearanceDataAsset.h"
#include "Audio/AudioCharacterBaseDataAsset.h"
#include "Audio/AudioCombatHitDataAsset.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "Audio/QuillstoneAudioSettings.h"
#include "BiomesMaskAsset.h"
#include "Audio/AkAudioType.h"
#include "Core/Hash.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuillstoneAudioSettings, "Quillstone", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, CombatHitDataAsset);
    QS_CONFIG_PROPERTY(C, CharacterAnimationNotifyDataAsset);
    QS_CONFIG_PROPERTY(C, AudioCharacterBaseDataAsset);
    QS_CONFIG_PROPERTY(C, AudioWeaponDataAsset);
    QS_CONFIG_PROPERTY(C, AmbientMasksDataAsset);
    QS_CONFIG_PROPERTY(C, DefaultUnpauseStateEvent);
    QS_CONFIG_PROPERTY(C, AudioFadeEvents);
})

const UQuillstoneAudioSettings* UQuillstoneAudioSettings::Get() { return GetDefault<UQuillstoneAudioSettings>(); }

// --- the character base ---

QS_IMPLEMENT_STRUCT(FAudioNPCInitializationData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, NPCSoundTag);
    QS_PROPERTY(S, InitEvent);
})
QS_IMPLEMENT_STRUCT(FAudioNPCBodyTypeData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, NPCBodyType);
    QS_PROPERTY(S, BodyTypeSwitch);
})
QS_IMPLEMENT_CLASS(UAudioCharacterBaseDataAsset, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MainCharacterInitializationData);
    QS_PROPERTY(C, NPCInitializationData);
    QS_PROPERTY(C, NPCBodyFallbackSwitch);
    QS_PROPERTY(C, NPCBodyTypeData);
    QS_PROPERTY(C, CharacterWaterDepthRtpc);
    QS_PROPERTY(C, SimpleCharacterDamage);
    QS_PROPERTY(C, SimpleCharacterImpact);
    QS_PROPERTY(C, SimpleCharacterDeath);
    QS_PROPERTY(C, SimpleCharacterGenericImpact);
    QS_PROPERTY(C, SimpleCharacterGenericDeath);
    QS_PROPERTY(C, SimpleCharacterGenericDamage);
    QS_PROPERTY(C, LowHealthEntered);
    QS_PROPERTY(C, LowHealthLeft);
    // UAudioNPCCombatComponent sends 0 or 1 to this parameter, and sends nothing while it is null
    // or not yet loaded.
    QS_PROPERTY(C, CombatFocusRTPC);
})

// --- combat hits ---

namespace
{
// The pair's tags, the smaller first: the same for (A, B) and (B, A).
std::pair<FGameplayTag, FGameplayTag> WeaponPairOrdered(const FWeaponToWeaponKey& Key)
{
    // With A smaller than B, (A, B) and (B, A) both become (A, B). Equal tags take the second
    // branch, where the order makes no difference.
    return Key.DefenderWeapon < Key.AttackerWeapon ? std::pair(Key.DefenderWeapon, Key.AttackerWeapon) : std::pair(Key.AttackerWeapon, Key.DefenderWeapon);
}
} // namespace

// Two keys match when they name the same two weapons, whichever side attacks. The ordering and the
// hash below must follow the same rule, or a container could miss an entry stored the other way
// round.
bool FWeaponToWeaponKey::operator==(const FWeaponToWeaponKey& Other) const { return WeaponPairOrdered(*this) == WeaponPairOrdered(Other); }

// Compares the smaller tags first and the larger ones on a tie. A key and its swapped form are
// then neither less than the other, which an ordered map takes to mean the same key.
bool FWeaponToWeaponKey::operator<(const FWeaponToWeaponKey& Other) const { return WeaponPairOrdered(*this) < WeaponPairOrdered(Other); }

// Equal keys must hash alike. Tag hashes of 5 and 9 give 14 both ways, where a multiplier of 31 on
// one side would give 164 or 284. Different pairs may share a sum; operator== then tells them
// apart.
size_t std::hash<FWeaponToWeaponKey>::operator()(const FWeaponToWeaponKey& Key) const
{
    // A sum is the same in either order.
    return std::hash<FGameplayTag>()(Key.AttackerWeapon) + std::hash<FGameplayTag>()(Key.DefenderWeapon);
}

// The weapon decides and the body breaks ties. The fields have separate roles, so there is no
// sorting of the pair as in the weapon pair key.
bool FWeaponToBodyTypeKey::operator<(const FWeaponToBodyTypeKey& Other) const
{
    return std::pair(WeaponSoundTag, BodyAudioTag) < std::pair(Other.WeaponSoundTag, Other.BodyAudioTag);
}

// The factor makes each field's place count: hashes of 5 and 9 give 5 * 31 + 9 = 164, while 9 and
// 5 give 284. Overflow wraps harmlessly, as size_t is unsigned.
size_t std::hash<FWeaponToBodyTypeKey>::operator()(const FWeaponToBodyTypeKey& Key) const
{
    return std::hash<FGameplayTag>()(Key.WeaponSoundTag) * 31 + std::hash<FGameplayTag>()(Key.BodyAudioTag);
}

QS_IMPLEMENT_STRUCT(FWeaponToWeaponKey, "Quillstone", [](auto& S) {
    // Putting a tag here or in DefenderWeapon makes no difference to a lookup, so a map with this
    // key cannot hold separate entries for (A, B) and (B, A).
    QS_PROPERTY(S, AttackerWeapon);
    QS_PROPERTY(S, DefenderWeapon);
})
QS_IMPLEMENT_STRUCT(FWeaponToBodyTypeKey, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, WeaponSoundTag);
    QS_PROPERTY(S, BodyAudioTag);
})
QS_IMPLEMENT_STRUCT(FTwoEventsData, "Quillstone", [](auto& S) {
    // ChooseNPCWasHitEvent returns this one when the player attacks and SecondEvent for other
    // attackers.
    QS_PROPERTY(S, FirstEvent);
    QS_PROPERTY(S, SecondEvent);
})
QS_IMPLEMENT_CLASS(UAudioCombatHitDataAsset, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, AttackStrengthRtpc);
    QS_PROPERTY(C, NPCParried);
    QS_PROPERTY(C, NPCAttackParried);
    QS_PROPERTY(C, MainCharacterBlocked);
    QS_PROPERTY(C, MainCharacterParried);
    QS_PROPERTY(C, MainCharacterAttackParried);
    QS_PROPERTY(C, NPCParriedFallbackByWeapon);
    QS_PROPERTY(C, NPCAttackParriedFallbackByWeapon);
    // Looked up by the weapon's sound tag alone; a miss gives FallbackMainCharacterReceivedHit.
    QS_PROPERTY(C, MainCharacterReceivedHit);
    QS_PROPERTY(C, MainCharacterBlockedFallbackByWeapon);
    QS_PROPERTY(C, MainCharacterParriedFallbackByWeapon);
    QS_PROPERTY(C, MainCharacterAttackParriedFallbackByWeapon);
    // Looked up by weapon and body together. An entry may fill just one of its two events: a null
    // one gives way to the fallback for that kind of attacker.
    QS_PROPERTY(C, NPCWasHit);
    QS_PROPERTY(C, NPCWasCriticalHit);
    QS_PROPERTY(C, FallbackParry);
    QS_PROPERTY(C, FallbackMCToNPCToBodyHit);
    QS_PROPERTY(C, FallbackNPCToNPCToBodyHit);
    QS_PROPERTY(C, FallbackMainCharacterReceivedHit);
    QS_PROPERTY(C, FallbackMainCharacterBlocked);
    QS_PROPERTY(C, FallbackMainCharacterParried);
    QS_PROPERTY(C, FallbackMainCharacterAttackParried);
    QS_PROPERTY(C, StopWeaponArtWhooshEvent);
    QS_PROPERTY(C, WeaponDropEvent);
    QS_PROPERTY(C, DefaultNpcBodyTag);
    QS_PROPERTY(C, NPCWasHitNormal);
    QS_PROPERTY(C, NPCWasHitEnder);
    QS_PROPERTY(C, BlockTypeBlockSwitch);
    QS_PROPERTY(C, BlockTypeOmniBlockSwitch);
})

// --- weapons' whooshes (the weapon switches register with their rules) ---

QS_IMPLEMENT_STRUCT(FAudioWeaponSoundTagSwitch, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, WeaponSoundTag);
    QS_PROPERTY(S, Switch);
})
QS_IMPLEMENT_STRUCT(FAudioNPCWhoosh, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, NPCSoundTag);
    QS_PROPERTY(S, WhooshEvent);
})

// --- appearance and notifies ---

QS_IMPLEMENT_CLASS(UAudioCharacterAppearanceDataAsset, "Quillstone", [](auto& C) {
    // Sent before the garments' own switches on each rebuild, so these stay in force where nothing
    // worn overrides them.
    QS_PROPERTY(C, ClothingUnEquipDefaults);
    // Sent after ClothingUnEquipDefaults, so these win if both lists set the same switch group.
    QS_PROPERTY(C, FootWearUnEquipDefaults);
    // Tested against a garment's main AudioSwitch, not its additional ones. One match is enough to
    // leave out garments that are neither priority, footwear nor voiceover.
    QS_PROPERTY(C, PrioritySwitches);
})
QS_IMPLEMENT_STRUCT(FAudioCharacterAnimTagEntry, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, AnimNotifyTag);
    QS_PROPERTY(S, ParentSocket);
    QS_PROPERTY(S, Event);
})
QS_IMPLEMENT_STRUCT(FAudioCharacterAnimTaggedData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, NPCSoundTag);
    QS_PROPERTY(S, TagEntries);
})
QS_IMPLEMENT_CLASS(UAudioCharacterAnimationNotifyDataAsset, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, BramData);
    QS_PROPERTY(C, NPCDefaultData);
    QS_PROPERTY(C, NPCData);
    QS_PROPERTY(C, LastOpponentSlowMotionFromNotifyEnable);
    QS_PROPERTY(C, SlowMotionFromNotifyEnable);
    QS_PROPERTY(C, SlowMotionFromNotifyDisable);
})

// --- ambient masks ---

QS_IMPLEMENT_STRUCT(FBiomeMaskParameterData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Rtpc);
    QS_PROPERTY(S, AffectGlobal);
})
QS_IMPLEMENT_STRUCT(FAmbientBedEventsData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, PlayEvent);
    QS_PROPERTY(S, StopEvent);
})
QS_IMPLEMENT_STRUCT(FMaskEvent, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Event);
    QS_PROPERTY(S, SpawnTimeRange);
    QS_PROPERTY(S, HorizontalOffsetRange);
})
QS_IMPLEMENT_STRUCT(FMaskEvents, "Quillstone", [](auto& S) { QS_PROPERTY(S, Events); })
QS_IMPLEMENT_STRUCT(F3dEmittersOnCharacterRingData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, VerticalDisplacement);
    QS_PROPERTY(S, Radius);
    QS_PROPERTY(S, MinimumMaskValueToTrigger3dEmitters);
    QS_PROPERTY(S, MasksToPossible3dEvents);
    QS_PROPERTY(S, DefaultMask3dEvents);
})
QS_IMPLEMENT_STRUCT(FFoliageInstanceAudioData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, FoliageWind);
    QS_PROPERTY(S, MovementThroughFoliageLoopStart);
    QS_PROPERTY(S, MovementThroughFoliageLoopStop);
    QS_PROPERTY(S, FoliageOneShot);
})
QS_IMPLEMENT_CLASS(UAudioAmbientMasksDataAsset, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MasksToParameters);
    QS_PROPERTY(C, AmbientBedEvents);
    QS_PROPERTY(C, DefaultAmbientPlay);
    QS_PROPERTY(C, DefaultAmbientStop);
    QS_PROPERTY(C, DefaultAmbientParam);
    QS_PROPERTY(C, DefaultInteriorState);
    QS_PROPERTY(C, DefaultExteriorState);
    QS_PROPERTY(C, TopRingData);
    QS_PROPERTY(C, MidRingData);
    QS_PROPERTY(C, LowRingData);
    QS_PROPERTY(C, ValidLevelNames);
    QS_PROPERTY(C, TEMP_CombatFocusStartedEvent);
    QS_PROPERTY(C, TEMP_CombatFocusModeEndedEvent);
    QS_PROPERTY(C, FoliageInstanceData);
})

const TSoftObjectPtr<UAkAudioEvent>& UAudioCombatHitDataAsset::ChooseClashEvent(const FWeaponPairEvents& Pairs, const FWeaponEvents& ByDefenderWeapon,
                                                                              const TSoftObjectPtr<UAkAudioEvent>& Fallback, const FGameplayTag& AttackerWeapon,
                                                                              const FGameplayTag& DefenderWeapon)
{
    // The defender's tag serves twice: within the pair, where sides do not matter, and alone in
    // the second lookup, where they do. Swapping the two arguments keeps a pair match but can
    // change what is found after a miss.
    FWeaponToWeaponKey Key;
    Key.AttackerWeapon = AttackerWeapon;
    Key.DefenderWeapon = DefenderWeapon;
    // A pair that is found ends the search even if its event is null; only a missing key moves on
    // to the defender's weapon.
    if (const auto Pair = Pairs.find(Key); Pair != Pairs.end())
    {
        return Pair->second;
    }
    if (const auto Weapon = ByDefenderWeapon.find(DefenderWeapon); Weapon != ByDefenderWeapon.end())
    {
        return Weapon->second;
    }
    // The result refers into the maps or to the caller's own Fallback, so those must outlive it. A
    // temporary passed as Fallback would leave a stored reference dangling.
    return Fallback;
}

// The reference points into this asset, so it must not be kept past the asset's life or the
// removal of its entry. An entry with a null event is returned as it is, without the fallback.
const TSoftObjectPtr<UAkAudioEvent>& UAudioCombatHitDataAsset::ChooseReceivedHitEvent(const FGameplayTag& WeaponSoundTag) const
{
    const auto Entry = MainCharacterReceivedHit.find(WeaponSoundTag);
    return Entry != MainCharacterReceivedHit.end() ? Entry->second : FallbackMainCharacterReceivedHit;
}

// Needs an exact match of weapon and body. If the entry has FirstEvent set and SecondEvent null,
// the player gets FirstEvent and another attacker gets FallbackNPCToNPCToBodyHit.
const TSoftObjectPtr<UAkAudioEvent>& UAudioCombatHitDataAsset::ChooseNPCWasHitEvent(const FGameplayTag& WeaponSoundTag, const FGameplayTag& BodyTag,
                                                                                  bool bAttackerIsPlayer) const
{
    FWeaponToBodyTypeKey Key;
    Key.WeaponSoundTag = WeaponSoundTag;
    Key.BodyAudioTag = BodyTag;
    if (const auto Entry = NPCWasHit.find(Key); Entry != NPCWasHit.end())
    {
        const TSoftObjectPtr<UAkAudioEvent>& Member = bAttackerIsPlayer ? Entry->second.FirstEvent : Entry->second.SecondEvent;
        // A null event counts as a miss here, unlike in the other two choosers, because an entry
        // holds two events and only the one for this attacker matters.
        if (!Member.IsNull())
        {
            return Member;
        }
    }
    return bAttackerIsPlayer ? FallbackMCToNPCToBodyHit : FallbackNPCToNPCToBodyHit;
}
