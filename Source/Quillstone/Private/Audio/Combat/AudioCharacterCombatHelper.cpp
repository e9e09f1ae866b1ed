/*
 * Turns combat impacts and attack strength into Wwise calls, taking events, switches and RTPCs
 * from the audio cache and applying them to a character's or weapon's audio component. The impact
 * methods share one pattern: a chain of lookups from receiver to cache, root component and hit
 * data, where a null at one step makes the later ones null, so one test at the end covers the
 * whole chain. Nothing is stored between calls, and a missing link ends the call quietly.
 */
#include "Audio/Combat/AudioCharacterCombatHelper.h"
#include "Audio/AkAudioType.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCombatHitDataAsset.h"
#include "AudioSystemInterface.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/CombatComponentBase.h"
#include "Components/OVAudioComponent.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "OVVoiceManager.h"
#include "OstraAITags.h"
#include "OstraAudioCharacterInterface.h"
#include "Weapons/WeaponBase.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAudioCharacterCombatHelper, "Quillstone")

float UAudioCharacterCombatHelper::AttackStrengthValue(const FGameplayTag& StrengthTag)
{
    // The tags are compared for equality one by one, and the result is a plain number because an
    // RTPC takes a float.
    if (StrengthTag == FGameplayTag(TAG_OstraAI_Strength_Light))
    {
        return 1.0f;
    }
    if (StrengthTag == FGameplayTag(TAG_OstraAI_Strength_Medium))
    {
        return 2.0f;
    }
    if (StrengthTag == FGameplayTag(TAG_OstraAI_Strength_Strong))
    {
        return 3.0f;
    }
    if (StrengthTag == FGameplayTag(TAG_OstraAI_Strength_Explosion))
    {
        return 4.0f;
    }
    // Any other tag, an empty one included, ranks below Light.
    return 0.0f;
}

// An invalid tag leaves the RTPC at its present value, while a valid tag that is not one of the
// four strengths writes 0. Rtpc is passed on without a check here.
void UAudioCharacterCombatHelper::SetAttackStrengthRtpc(UOVAudioComponent* Component, UAkRtpc* Rtpc, const FGameplayTag& StrengthTag)
{
    if (!Component || !StrengthTag.IsValid())
    {
        return;
    }
    SetRtpcOnComponent(Component, Rtpc, AttackStrengthValue(StrengthTag));
}

// This and the two overloads below answer an unset reference with null themselves, so the cache is
// not asked for an empty path. Callers must expect null for a set reference as well.
UAkAudioEvent* UAudioCharacterCombatHelper::FindLoaded(const UAudioCacheSubsystem& Cache, const TSoftObjectPtr<UAkAudioEvent>& Event)
{
    return Event.IsNull() ? nullptr : Cache.FindLoadedEvent(Event.ToSoftObjectPath());
}

UAkSwitchValue* UAudioCharacterCombatHelper::FindLoaded(const UAudioCacheSubsystem& Cache, const TSoftObjectPtr<UAkSwitchValue>& Switch)
{
    return Switch.IsNull() ? nullptr : Cache.FindLoadedSwitch(Switch.ToSoftObjectPath());
}

UAkRtpc* UAudioCharacterCombatHelper::FindLoaded(const UAudioCacheSubsystem& Cache, const TSoftObjectPtr<UAkRtpc>& Rtpc)
{
    return Rtpc.IsNull() ? nullptr : Cache.FindLoadedRtpc(Rtpc.ToSoftObjectPath());
}

// Yields the cache only in a world that has the audio system subsystem; without it the result is
// null and combat audio stays off.
UAudioCacheSubsystem* UAudioCharacterCombatHelper::GetCombatAudioCache(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World && World->GetSubsystem<UAudioSystemInterface>() ? UAudioCacheSubsystem::Get(WorldContext) : nullptr;
}

UOVAudioComponent* UAudioCharacterCombatHelper::GetWeaponEmitter(const AWeaponBase* Weapon)
{
    if (!Weapon || !Weapon->WeaponSoundSlot)
    {
        return nullptr;
    }
    bool bCreated = false;
    // The component sits on the weapon's sound slot with no socket name and no offset. bCreated is
    // only there to satisfy the call and is not passed on to the caller.
    return UWwiseExtensionsBlueprintLibrary::AttachOVAudioComponent(Weapon->WeaponSoundSlot, NAME_None, FVector::ZeroVector(), bCreated);
}

void UAudioCharacterCombatHelper::PostAAImpactSounds(AActor* ImpactReceiver, AActor* ImpactInstigator)
{
    const UAudioCacheSubsystem* Cache = ImpactReceiver && ImpactInstigator ? GetCombatAudioCache(ImpactReceiver) : nullptr;
    UOVAudioComponent* Root = Cache && Cast<AQuillstoneCharacterBase>(ImpactReceiver) ? IOstraAudioCharacterInterface::RootComponentOf(ImpactReceiver) : nullptr;
    const UAudioCombatHitDataAsset* Data = Root ? Cache->GetHitDataAsset() : nullptr;
    // Data can only be set when Cache and Root are, so both may be used below without further
    // checks.
    if (!Data)
    {
        return;
    }
    // The default holds for receivers without an NPC definition and for definitions whose body tag
    // is unset.
    FGameplayTag BodyTag = Data->DefaultNpcBodyTag;
    if (const auto* Definition = GetNPCDefinitionFromActor<UVantrelNPCDefinition>(ImpactReceiver); Definition && Definition->AudioBodyTag.IsValid())
    {
        BodyTag = Definition->AudioBodyTag;
    }
    // Only the player's own weapon is known here; anyone else's blow counts as of no weapon.
    FGameplayTag WeaponTag;
    const auto* Player = Cast<AQuillstonePlayerCharacter>(ImpactInstigator);
    const UCombatComponentBase* Combat = Player ? Player->FindComponentByClass<UCombatComponentBase>() : nullptr;
    // A player without a combat component or main weapon also leaves the tag empty, and the event
    // is then chosen by body alone.
    if (const AWeaponBase* Weapon = Combat ? Combat->GetMainWeapon() : nullptr)
    {
        WeaponTag = Weapon->WeaponSoundTag;
    }
    // The player's member, with the player's fallback, whoever struck.
    if (UAkAudioEvent* Event = FindLoaded(*Cache, Data->ChooseNPCWasHitEvent(WeaponTag, BodyTag, true)))
    {
        PostAudioEventOnComponent(Root, Event);
    }
}

void UAudioCharacterCombatHelper::SetImpactTypeEnder(AActor* ImpactReceiver)
{
    // Fetches the cache directly, without the subsystem test in GetCombatAudioCache.
    const UAudioCacheSubsystem* Cache = Cast<AQuillstoneCharacterBase>(ImpactReceiver) ? UAudioCacheSubsystem::Get(ImpactReceiver) : nullptr;
    UOVAudioComponent* Root = Cache ? IOstraAudioCharacterInterface::RootComponentOf(ImpactReceiver) : nullptr;
    const UAudioCombatHitDataAsset* Data = Root ? Cache->GetHitDataAsset() : nullptr;
    if (UAkSwitchValue* Ender = Data ? FindLoaded(*Cache, Data->NPCWasHitEnder) : nullptr)
    {
        SetSwitchOnComponent(Root, Ender);
    }
}
