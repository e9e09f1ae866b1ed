#pragma once
// The combat sounds scripted combat and the NPCs' hit-feedback fragments share: the attack-strength parameter, the
// emitter an actor's sounds play on, and the impact sounds of a scripted hit.
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class AActor;
class AWeaponBase;
class UAkAudioEvent;
class UAkRtpc;
class UAkSwitchValue;
class UAudioCacheSubsystem;
class UOVAudioComponent;

class UAudioCharacterCombatHelper : public UObject
{
    QS_CLASS(UAudioCharacterCombatHelper, UObject)
public:
    // The strength's value for the parameter: 1 to 4 for the generic light, medium, strong and explosion strengths,
    // 0 for any other tag.
    static float AttackStrengthValue(const FGameplayTag& StrengthTag);
    // Sets the parameter to the strength's value; an empty tag or no component sends nothing.
    static void SetAttackStrengthRtpc(UOVAudioComponent* Component, UAkRtpc* Rtpc, const FGameplayTag& StrengthTag);
    // What the cache loaded for the reference; null for an empty one or one not loaded.
    static UAkAudioEvent* FindLoaded(const UAudioCacheSubsystem& Cache, const TSoftObjectPtr<UAkAudioEvent>& Event);
    static UAkSwitchValue* FindLoaded(const UAudioCacheSubsystem& Cache, const TSoftObjectPtr<UAkSwitchValue>& Switch);
    static UAkRtpc* FindLoaded(const UAudioCacheSubsystem& Cache, const TSoftObjectPtr<UAkRtpc>& Rtpc);
    // The cache, when the world of the context also has the audio system (the combat sounds need both).
    static UAudioCacheSubsystem* GetCombatAudioCache(const UObject* WorldContext);
    // The emitter at the weapon's sound slot (no socket, no offset): the one already there, else a new one.
    static UOVAudioComponent* GetWeaponEmitter(const AWeaponBase* Weapon);
    // The receiver's body-hit sound for a blow of the instigator (the player's weapon, or none for anyone else).
    static void PostAAImpactSounds(AActor* ImpactReceiver, AActor* ImpactInstigator);
    // Marks the receiver's next hit sound as the ender of a combo.
    static void SetImpactTypeEnder(AActor* ImpactReceiver);
};
