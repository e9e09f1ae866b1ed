#pragma once
// The sounds of blows, blocks and parries: by the pair of weapons that met, by one weapon as the fallback, by the
// attacker's weapon and the victim's body, with the switches of the block kinds.
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <unordered_map>

class UAkAudioEvent;
class UAkRtpc;
class UAkSwitchValue;

// The two weapons of a clash, in either order: (A, B) and (B, A) are one key, with one hash.
struct FWeaponToWeaponKey
{
    QS_STRUCT(FWeaponToWeaponKey)
    FGameplayTag AttackerWeapon;
    FGameplayTag DefenderWeapon;
    bool operator==(const FWeaponToWeaponKey& Other) const;
    // Orders the unordered pairs (the smaller tag first), so that a sorted map finds either order too.
    bool operator<(const FWeaponToWeaponKey& Other) const;
};

template <>
struct std::hash<FWeaponToWeaponKey>
{
    size_t operator()(const FWeaponToWeaponKey& Key) const;
};

// An attacker's weapon and the body it struck.
struct FWeaponToBodyTypeKey
{
    QS_STRUCT(FWeaponToBodyTypeKey)
    FGameplayTag WeaponSoundTag;
    FGameplayTag BodyAudioTag;
    bool operator==(const FWeaponToBodyTypeKey& Other) const = default;
    bool operator<(const FWeaponToBodyTypeKey& Other) const;
};

template <>
struct std::hash<FWeaponToBodyTypeKey>
{
    size_t operator()(const FWeaponToBodyTypeKey& Key) const;
};

struct FTwoEventsData
{
    QS_STRUCT(FTwoEventsData)
    TSoftObjectPtr<UAkAudioEvent> FirstEvent;
    TSoftObjectPtr<UAkAudioEvent> SecondEvent;
};

class UAudioCombatHitDataAsset : public UDataAsset
{
    QS_CLASS(UAudioCombatHitDataAsset, UDataAsset)
public:
    using FWeaponPairEvents = std::unordered_map<FWeaponToWeaponKey, TSoftObjectPtr<UAkAudioEvent>>;
    using FWeaponEvents = std::map<FGameplayTag, TSoftObjectPtr<UAkAudioEvent>>;

    UAkRtpc* AttackStrengthRtpc = nullptr;
    FWeaponPairEvents NPCParried;
    FWeaponPairEvents NPCAttackParried;
    FWeaponPairEvents MainCharacterBlocked;
    FWeaponPairEvents MainCharacterParried;
    FWeaponPairEvents MainCharacterAttackParried;
    FWeaponEvents NPCParriedFallbackByWeapon;
    FWeaponEvents NPCAttackParriedFallbackByWeapon;
    FWeaponEvents MainCharacterReceivedHit;
    FWeaponEvents MainCharacterBlockedFallbackByWeapon;
    FWeaponEvents MainCharacterParriedFallbackByWeapon;
    FWeaponEvents MainCharacterAttackParriedFallbackByWeapon;
    std::unordered_map<FWeaponToBodyTypeKey, FTwoEventsData> NPCWasHit;
    TSoftObjectPtr<UAkAudioEvent> NPCWasCriticalHit;
    TSoftObjectPtr<UAkAudioEvent> FallbackParry;
    TSoftObjectPtr<UAkAudioEvent> FallbackMCToNPCToBodyHit;
    TSoftObjectPtr<UAkAudioEvent> FallbackNPCToNPCToBodyHit;
    TSoftObjectPtr<UAkAudioEvent> FallbackMainCharacterReceivedHit;
    TSoftObjectPtr<UAkAudioEvent> FallbackMainCharacterBlocked;
    TSoftObjectPtr<UAkAudioEvent> FallbackMainCharacterParried;
    TSoftObjectPtr<UAkAudioEvent> FallbackMainCharacterAttackParried;
    TSoftObjectPtr<UAkAudioEvent> StopWeaponArtWhooshEvent;
    TSoftObjectPtr<UAkAudioEvent> WeaponDropEvent;
    FGameplayTag DefaultNpcBodyTag;
    TSoftObjectPtr<UAkSwitchValue> NPCWasHitNormal;
    TSoftObjectPtr<UAkSwitchValue> NPCWasHitEnder;
    TSoftObjectPtr<UAkSwitchValue> BlockTypeBlockSwitch;
    TSoftObjectPtr<UAkSwitchValue> BlockTypeOmniBlockSwitch;

    // The sound of a clash: the pair's entry (in either order), else the defender's weapon entry, else the fallback.
    static const TSoftObjectPtr<UAkAudioEvent>& ChooseClashEvent(const FWeaponPairEvents& Pairs, const FWeaponEvents& ByDefenderWeapon,
                                                                  const TSoftObjectPtr<UAkAudioEvent>& Fallback, const FGameplayTag& AttackerWeapon,
                                                                  const FGameplayTag& DefenderWeapon);
    // The player's hit taken: the attacking weapon's entry, else the fallback.
    const TSoftObjectPtr<UAkAudioEvent>& ChooseReceivedHitEvent(const FGameplayTag& WeaponSoundTag) const;
    // An NPC's body hit: the (weapon, body) entry's member for the attacker (the first for the player, the second for
    // anyone else) when it has a path, else that attacker's fallback.
    const TSoftObjectPtr<UAkAudioEvent>& ChooseNPCWasHitEvent(const FGameplayTag& WeaponSoundTag, const FGameplayTag& BodyTag, bool bAttackerIsPlayer) const;
};
