#pragma once
// The player's combat sounds on its root emitter: hits taken (with the attack-strength parameter), blocks and
// omni-blocks, parries, the weapon's whoosh at the attack's active frame and its stop, and low health (silent in the
// vampire form). It also tells the NPCs attacking the player that they do, which lifts their combat focus. Every
// handler is silent while something it needs is missing or not loaded.
#include "Audio/AudioCharacterCombatComponentBase.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <vector>

class ACharacter;
class AQuillstonePlayerCharacter;
class UAudioCacheSubsystem;
class UAudioCombatHitDataAsset;
class UAudioNPCCombatComponent;
class UOVAudioComponent;
class UPlayerCombatComponent;
class UVampireHungerSubsystem;
struct FAttackData;

class UAudioPlayerCombatComponent : public UAudioCharacterCombatComponentBase
{
    QS_CLASS(UAudioPlayerCombatComponent, UAudioCharacterCombatComponentBase)
public:
    void ApplyWeaponSwitches(AQuillstoneCharacterBase* Character, const UItemWeaponDataAsset* WeaponItem, const UAudioWeaponDataAsset* WeaponData) override;
    void OnAudioCacheReady() override;

    // --- the combat component's events ---
    void OnHitImpact(uint8 AttackStrength, FGameplayTag WeaponSoundTag, uint8 ClothingSoundType, ACharacter* AttackingCharacter, ACharacter* DefendingCharacter,
                     bool bIsStunned);
    void OnBlockImpact(FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag, ACharacter* AttackingCharacter, ACharacter* DefendingCharacter);
    void OnOmniBlockImpact(FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag, ACharacter* AttackingCharacter, ACharacter* DefendingCharacter);
    void OnParryImpact(FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag, ACharacter* AttackingCharacter, ACharacter* DefendingCharacter);
    void OnAttackParryImpact(FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag, ACharacter* AttackingCharacter, ACharacter* DefendingCharacter);
    void OnAttackActiveFrameEntered();
    void OnResetCombatNotifyStates();

    // --- the attackers: the one started last holds focus 1 until the player's combat component clears it ---
    void OnEnemyStartedAttack(const FAttackData& AttackData);
    void OnHelperStartedAttack(const FAttackData& AttackData);
    void OnMainAttackerCleared();
    void OnCurrentlyAttackingHelperRemoved();
    UAudioNPCCombatComponent* GetMainAttacker() const { return MainAttackerAudioCombatComponent.Get(); }
    UAudioNPCCombatComponent* GetHelperAttacker() const { return HelperAttackerAudioCombatComponent.Get(); }

    // --- low health ---
    void OnLowHealthChanged(bool bLow);
    void OnIsPlayerVampireChanged(bool bIsVampire);

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    struct FDefenceClashSounds;
    // A block or parry on the player: its kind's switch first when it has one (the sound reads it), then the clash's
    // sound by the weapon pair, the defender's weapon or the fallback.
    void PlayDefenceClash(const FDefenceClashSounds& Sounds, FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag, ACharacter* DefendingCharacter);
    void PostLowHealthEvent(bool bLow);
    void ResetCombatFocusRtpc();
    bool IsOwnerPlayer(const AActor* Actor) const;
    // The hit data, the cache and the player's root emitter when the defender is this player and all are there.
    const UAudioCombatHitDataAsset* HitDataForDefence(const AActor* Defender, const UAudioCacheSubsystem*& OutCache, UOVAudioComponent*& OutRoot) const;
    UOVAudioComponent* PlayerRoot() const;

    FDelegateHandle LowHealthHandle;
    bool bLowHealth = false;
    // Weak: an attacker destroyed while remembered is never reached.
    TWeakObjectPtr<UAudioNPCCombatComponent> HelperAttackerAudioCombatComponent;
    TWeakObjectPtr<UAudioNPCCombatComponent> MainAttackerAudioCombatComponent;
    std::vector<std::function<void()>> CombatUnbinds;
    TWeakObjectPtr<AQuillstonePlayerCharacter> PlayerOwner;
    TWeakObjectPtr<UPlayerCombatComponent> PlayerCombat;
    TWeakObjectPtr<UVampireHungerSubsystem> VampireHunger;
};
