/*
 * Drives the player's combat audio: BeginPlay binds handlers to the combat component, the player
 * character and the hunger subsystem, and EndPlay undoes those bindings. Hits and defences pass
 * one shared gate, which accepts only the owning player as defender and yields cache, hit data and
 * emitter together; switches and parameters are then set before the event is posted. Whooshes play
 * on the weapon's emitter instead of the player's. The attacking enemy and the attacking helper
 * are remembered in separate slots, so that their focus can be lowered later. Low health is kept
 * as a flag, because the vampire form silences its sound without ending the state.
 */
#include "Audio/AudioPlayerCombatComponent.h"
#include "Audio/AkAudioType.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCharacterBaseDataAsset.h"
#include "Audio/AudioCombatHitDataAsset.h"
#include "Audio/AudioNPCCombatComponent.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "Audio/Combat/AudioCharacterCombatHelper.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/CombatComponentBase.h"
#include "Components/OVAudioComponent.h"
#include "Components/PlayerCombatComponent.h"
#include "Framework/WorldContextSubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "OVVoiceManager.h"
#include "OstraAudioCharacterInterface.h"
#include "VampireHungerSubsystem.h"
#include "VantrelAISettings.h"
#include "VantrelPlayerTags.h"
#include "Weapons/WeaponBase.h"
#include "Core/ScriptDelegate.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAudioPlayerCombatComponent, "Quillstone")

namespace
{
// The combat component's event bound to the handler, with the removal to run while the combat component lives.
template <typename TEvent, typename THandler>
void BindPlayerCombatEvent(UAudioPlayerCombatComponent* Self, TEvent& Event, THandler&& Handler, std::vector<std::function<void()>>& Unbinds)
{
    // The lambda is bound weakly to the component, so the event does not call into it after it has
    // been destroyed.
    const FDelegateHandle Handle = Event.AddWeakLambda(Self, std::forward<THandler>(Handler));
    // The event is captured by reference, so the removal must not run after the object holding the
    // event is gone. Wrapping it in a plain function lets events with different signatures share
    // one list.
    Unbinds.push_back([&Event, Handle] { Event.Remove(Handle); });
}
} // namespace

void UAudioPlayerCombatComponent::BeginPlay()
{
    UAudioCharacterCombatComponentBase::BeginPlay();
    // The combat component, the player character and the hunger subsystem are each optional: a
    // missing one leaves out its own bindings and not those of the others.
    if (UCombatComponentBase* Combat = CombatComponentBase.Get())
    {
        BindPlayerCombatEvent(this, Combat->Events.OnHitTakenNative,
                              [this](uint8 Strength, FGameplayTag Weapon, uint8 Clothing, ACharacter* Attacker, ACharacter* Defender, bool bStunned) {
                                  OnHitImpact(Strength, Weapon, Clothing, Attacker, Defender, bStunned);
                              },
                              CombatUnbinds);
        BindPlayerCombatEvent(this, Combat->Events.OnBlockedNative,
                              [this](FGameplayTag A, FGameplayTag B, ACharacter* Attacker, ACharacter* Defender) { OnBlockImpact(A, B, Attacker, Defender); },
                              CombatUnbinds);
        BindPlayerCombatEvent(this, Combat->Events.OnOmniBlockedNative,
                              [this](FGameplayTag A, FGameplayTag B, ACharacter* Attacker, ACharacter* Defender) { OnOmniBlockImpact(A, B, Attacker, Defender); },
                              CombatUnbinds);
        BindPlayerCombatEvent(this, Combat->Events.OnParriedNative,
                              [this](FGameplayTag A, FGameplayTag B, ACharacter* Attacker, ACharacter* Defender) { OnParryImpact(A, B, Attacker, Defender); },
                              CombatUnbinds);
        BindPlayerCombatEvent(this, Combat->Events.OnAttackParriedNative,
                              [this](FGameplayTag A, FGameplayTag B, ACharacter* Attacker, ACharacter* Defender) { OnAttackParryImpact(A, B, Attacker, Defender); },
                              CombatUnbinds);
        // The attack's active frame is its hit window.
        BindPlayerCombatEvent(this, Combat->Events.OnAttackHitWindowOpened, [this] { OnAttackActiveFrameEntered(); }, CombatUnbinds);
        BindPlayerCombatEvent(this, Combat->Events.OnCombatNotifyStatesReset, [this] { OnResetCombatNotifyStates(); }, CombatUnbinds);
        // Tracking attackers needs the player's kind of combat component. With another kind, the
        // hit, block, parry and whoosh handlers bound above still work.
        if (auto* Player = Cast<UPlayerCombatComponent>(Combat))
        {
            PlayerCombat = Player;
            using FAttackDelegate = TScriptDelegate<void(const FAttackData&)>;
            // Script delegates are identified by object and function name. EndPlay removes them by
            // the same pair, so a name changed here must be changed there too, or the binding
            // stays behind.
            Player->PlayerEvents.OnHelperStartedAttack.Add(FAttackDelegate::Create(this, FName("OnHelperStartedAttack"), &UAudioPlayerCombatComponent::OnHelperStartedAttack));
            Player->PlayerEvents.OnCurrentlyAttackingHelperRemoved.Add(
                TScriptDelegate<void()>::Create(this, FName("OnCurrentlyAttackingHelperRemoved"), &UAudioPlayerCombatComponent::OnCurrentlyAttackingHelperRemoved));
            Player->PlayerEvents.OnEnemyStartedAttack.Add(FAttackDelegate::Create(this, FName("OnEnemyStartedAttack"), &UAudioPlayerCombatComponent::OnEnemyStartedAttack));
            // The currently attacking enemy is cleared as its attack ends.
            BindPlayerCombatEvent(this, Player->PlayerEvents.OnCurrentlyAttackingEnemyAttackEnded, [this] { OnMainAttackerCleared(); }, CombatUnbinds);
        }
    }
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner()))
    {
        PlayerOwner = Player;
        LowHealthHandle = Player->GetEvents().OnLowHealthChangedEvent.AddUObject(this, &UAudioPlayerCombatComponent::OnLowHealthChanged);
    }
    if (UVampireHungerSubsystem* Hunger = GetSubsystem<UVampireHungerSubsystem>(this))
    {
        VampireHunger = Hunger;
        Hunger->OnIsPlayerVampireChanged.Add(
            TScriptDelegate<void(bool)>::Create(this, FName("OnIsPlayerVampireChanged"), &UAudioPlayerCombatComponent::OnIsPlayerVampireChanged));
    }
    // The cache may have become ready before this component began, in which case the focus is set
    // now. Otherwise it is left to OnAudioCacheReady.
    if (const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this); Cache && Cache->IsCacheReady())
    {
        ResetCombatFocusRtpc();
    }
}

void UAudioPlayerCombatComponent::EndPlay(EEndPlayReason Reason)
{
    // The stored removals refer to events inside the combat component, so they are skipped once it
    // is gone. The list is cleared either way, so no stale reference is kept.
    if (CombatComponentBase.IsValid())
    {
        for (const std::function<void()>& Unbind : CombatUnbinds)
        {
            Unbind();
        }
    }
    CombatUnbinds.clear();
    if (UPlayerCombatComponent* Player = PlayerCombat.Get())
    {
        Player->PlayerEvents.OnHelperStartedAttack.Remove(this, FName("OnHelperStartedAttack"));
        Player->PlayerEvents.OnCurrentlyAttackingHelperRemoved.Remove(this, FName("OnCurrentlyAttackingHelperRemoved"));
        Player->PlayerEvents.OnEnemyStartedAttack.Remove(this, FName("OnEnemyStartedAttack"));
    }
    PlayerCombat.Reset();
    if (AQuillstonePlayerCharacter* Player = PlayerOwner.Get())
    {
        Player->GetEvents().OnLowHealthChangedEvent.Remove(LowHealthHandle);
    }
    LowHealthHandle = FDelegateHandle();
    if (UVampireHungerSubsystem* Hunger = VampireHunger.Get())
    {
        Hunger->OnIsPlayerVampireChanged.Remove(this, FName("OnIsPlayerVampireChanged"));
    }
    VampireHunger.Reset();
    // A remembered attacker is forgotten with the player's audio, so nothing reaches it afterwards.
    MainAttackerAudioCombatComponent.Reset();
    HelperAttackerAudioCombatComponent.Reset();
    // The base ends last, after the removals above have made use of CombatComponentBase.
    UAudioCharacterCombatComponentBase::EndPlay(Reason);
}

bool UAudioPlayerCombatComponent::IsOwnerPlayer(const AActor* Actor) const
{
    // Being a player character is not enough: the actor must also be this component's own owner. A
    // null actor never matches.
    return Actor && Actor == GetOwner() && Cast<AQuillstonePlayerCharacter>(Actor);
}

// All or nothing: a non-null result means that cache, hit data and emitter are all present, so
// callers need to test only the returned pointer. OutCache may be set even when the result is
// null, for example when the player has no audio root, so it must not be read as success.
const UAudioCombatHitDataAsset* UAudioPlayerCombatComponent::HitDataForDefence(const AActor* Defender, const UAudioCacheSubsystem*& OutCache,
                                                                              UOVAudioComponent*& OutRoot) const
{
    OutCache = IsOwnerPlayer(Defender) ? UAudioCharacterCombatHelper::GetCombatAudioCache(this) : nullptr;
    const UAudioCombatHitDataAsset* Data = OutCache ? OutCache->GetHitDataAsset() : nullptr;
    OutRoot = Data ? PlayerRoot() : nullptr;
    return OutRoot ? Data : nullptr;
}

UOVAudioComponent* UAudioPlayerCombatComponent::PlayerRoot() const
{
    // The type is checked first, so an owner that is not the player character gives null even if
    // it has an audio root of its own.
    return Cast<AQuillstonePlayerCharacter>(GetOwner()) ? IOstraAudioCharacterInterface::RootComponentOf(GetOwner()) : nullptr;
}

void UAudioPlayerCombatComponent::OnAudioCacheReady()
{
    UAudioCharacterCombatComponentBase::OnAudioCacheReady();
    ResetCombatFocusRtpc();
}

void UAudioPlayerCombatComponent::ResetCombatFocusRtpc()
{
    const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this);
    const UAudioCharacterBaseDataAsset* Data = Cache ? Cache->GetCharacterDataAsset() : nullptr;
    UAkRtpc* Rtpc = Data ? UAudioCharacterCombatHelper::FindLoaded(*Cache, Data->CombatFocusRTPC) : nullptr;
    // If the data, the parameter or the root is missing, the value is left as it was.
    if (UOVAudioComponent* Root = PlayerRoot(); Root && Rtpc)
    {
        SetRtpcOnComponent(Root, Rtpc, 1.0f);
    }
}

void UAudioPlayerCombatComponent::ApplyWeaponSwitches(AQuillstoneCharacterBase* Character, const UItemWeaponDataAsset* WeaponItem, const UAudioWeaponDataAsset* WeaponData)
{
    UOVAudioComponent* Root = IOstraAudioCharacterInterface::RootComponentOf(Character);
    if (!Root || !WeaponItem || !WeaponData)
    {
        return;
    }
    // Set first as the default, because an override below goes to the same root. When both belong
    // to one switch group the last one set stands, so the reverse order would hide the item's own
    // switch.
    UAudioWeaponDataAsset::SetFirstWeaponTypeSwitch(WeaponData->MainCharacterTypeData, WeaponItem->WeaponType, Root);
    // The item's own switch wins over its type's.
    for (const FAudioWeaponItemData& Override : WeaponData->MainCharacterItemOverrideData)
    {
        if (Override.Item == WeaponItem)
        {
            SetSwitchOnComponent(Root, Override.Switch);
            // The first entry for the item ends the search, so a later duplicate has no effect.
            return;
        }
    }
}

// --- hits, blocks and parries on the player ---

void UAudioPlayerCombatComponent::OnHitImpact(uint8 AttackStrength, FGameplayTag WeaponSoundTag, uint8, ACharacter*, ACharacter* DefendingCharacter, bool)
{
    const UAudioCacheSubsystem* Cache = nullptr;
    UOVAudioComponent* Root = nullptr;
    const UAudioCombatHitDataAsset* Data = HitDataForDefence(DefendingCharacter, Cache, Root);
    UAkAudioEvent* Event = Data ? UAudioCharacterCombatHelper::FindLoaded(*Cache, Data->ChooseReceivedHitEvent(WeaponSoundTag)) : nullptr;
    // Checked before the emitter is touched, so a hit without a sound leaves the strength
    // parameter as it was.
    if (!Event)
    {
        return;
    }
    if (Data->AttackStrengthRtpc)
    {
        const auto& Strengths = GetDefault<UVantrelAISettings>()->AttackStrengthToGenericAttackStrengthTag;
        // The raw strength is turned into a tag through the AI settings, and the helper sets the
        // parameter from that tag. A strength without an entry leaves the parameter at its former
        // value, and the hit still plays. The parameter is set before the post so that the sound
        // starts with it.
        if (const auto Strength = Strengths.find(EAttackStrength(AttackStrength)); Strength != Strengths.end())
        {
            UAudioCharacterCombatHelper::SetAttackStrengthRtpc(Root, Data->AttackStrengthRtpc, Strength->second);
        }
    }
    PostAudioEventOnComponent(Root, Event);
}

// Where in the hit data one kind of defence finds its sounds.
struct UAudioPlayerCombatComponent::FDefenceClashSounds
{
    // These are pointers to members, not to values, so the tables can be compile-time constants
    // and are applied to whichever hit data asset the cache gives at the moment of the clash. A
    // null kind means that this defence sets no switch.
    TSoftObjectPtr<UAkSwitchValue> UAudioCombatHitDataAsset::*Kind;
    // The next three go together to ChooseClashEvent: events by weapon pair, events by the
    // defender's weapon, and a single fallback.
    UAudioCombatHitDataAsset::FWeaponPairEvents UAudioCombatHitDataAsset::*Pairs;
    UAudioCombatHitDataAsset::FWeaponEvents UAudioCombatHitDataAsset::*ByDefenderWeapon;
    TSoftObjectPtr<UAkAudioEvent> UAudioCombatHitDataAsset::*Fallback;
};

void UAudioPlayerCombatComponent::OnBlockImpact(FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag, ACharacter*, ACharacter* DefendingCharacter)
{
    static constexpr FDefenceClashSounds Blocked{&UAudioCombatHitDataAsset::BlockTypeBlockSwitch, &UAudioCombatHitDataAsset::MainCharacterBlocked,
                                                 &UAudioCombatHitDataAsset::MainCharacterBlockedFallbackByWeapon, &UAudioCombatHitDataAsset::FallbackMainCharacterBlocked};
    PlayDefenceClash(Blocked, AttackerWeaponTag, DefenderWeaponTag, DefendingCharacter);
}

void UAudioPlayerCombatComponent::OnOmniBlockImpact(FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag, ACharacter*, ACharacter* DefendingCharacter)
{
    // Uses the same events as a plain block and differs only in the switch. The two can sound
    // different only because PlayDefenceClash sets that switch before it posts.
    static constexpr FDefenceClashSounds OmniBlocked{&UAudioCombatHitDataAsset::BlockTypeOmniBlockSwitch, &UAudioCombatHitDataAsset::MainCharacterBlocked,
                                                     &UAudioCombatHitDataAsset::MainCharacterBlockedFallbackByWeapon,
                                                     &UAudioCombatHitDataAsset::FallbackMainCharacterBlocked};
    PlayDefenceClash(OmniBlocked, AttackerWeaponTag, DefenderWeaponTag, DefendingCharacter);
}

void UAudioPlayerCombatComponent::OnParryImpact(FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag, ACharacter*, ACharacter* DefendingCharacter)
{
    // A parry has its own events and therefore needs no switch to tell it from a block.
    static constexpr FDefenceClashSounds Parried{nullptr, &UAudioCombatHitDataAsset::MainCharacterParried, &UAudioCombatHitDataAsset::MainCharacterParriedFallbackByWeapon,
                                                 &UAudioCombatHitDataAsset::FallbackMainCharacterParried};
    PlayDefenceClash(Parried, AttackerWeaponTag, DefenderWeaponTag, DefendingCharacter);
}

void UAudioPlayerCombatComponent::OnAttackParryImpact(FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag, ACharacter*, ACharacter* DefendingCharacter)
{
    // As with the other defences, the owning player must arrive as the defending character, or the
    // shared gate drops the sound.
    static constexpr FDefenceClashSounds AttackParried{nullptr, &UAudioCombatHitDataAsset::MainCharacterAttackParried,
                                                       &UAudioCombatHitDataAsset::MainCharacterAttackParriedFallbackByWeapon,
                                                       &UAudioCombatHitDataAsset::FallbackMainCharacterAttackParried};
    PlayDefenceClash(AttackParried, AttackerWeaponTag, DefenderWeaponTag, DefendingCharacter);
}

void UAudioPlayerCombatComponent::PlayDefenceClash(const FDefenceClashSounds& Sounds, FGameplayTag AttackerWeaponTag, FGameplayTag DefenderWeaponTag,
                                                   ACharacter* DefendingCharacter)
{
    const UAudioCacheSubsystem* Cache = nullptr;
    UOVAudioComponent* Root = nullptr;
    const UAudioCombatHitDataAsset* Data = HitDataForDefence(DefendingCharacter, Cache, Root);
    if (!Data)
    {
        return;
    }
    // A kind that is unset or not found does not stop the clash; the event is then posted with the
    // switch left as it stands on the emitter.
    if (UAkSwitchValue* Kind = Sounds.Kind ? UAudioCharacterCombatHelper::FindLoaded(*Cache, Data->*Sounds.Kind) : nullptr)
    {
        SetSwitchOnComponent(Root, Kind);
    }
    // The attacker's tag goes first and the defender's second. Swapping them would ask for a
    // different weapon pair.
    const TSoftObjectPtr<UAkAudioEvent>& Chosen = UAudioCombatHitDataAsset::ChooseClashEvent(Data->*Sounds.Pairs, Data->*Sounds.ByDefenderWeapon, Data->*Sounds.Fallback,
                                                                                             AttackerWeaponTag, DefenderWeaponTag);
    if (UAkAudioEvent* Event = UAudioCharacterCombatHelper::FindLoaded(*Cache, Chosen))
    {
        PostAudioEventOnComponent(Root, Event);
    }
}

// --- the whoosh ---

void UAudioPlayerCombatComponent::OnAttackActiveFrameEntered()
{
    const UAudioCacheSubsystem* Cache = UAudioCharacterCombatHelper::GetCombatAudioCache(this);
    const UAudioWeaponDataAsset* Data = Cache ? Cache->GetWeaponDataAsset() : nullptr;
    const UCombatComponentBase* Combat = CombatComponentBase.Get();
    // The weapon comes from the attack in progress, so the whoosh follows the weapon being swung
    // rather than some equipped default.
    AWeaponBase* Weapon = Data && Combat ? Combat->CurrentAttack.Weapon : nullptr;
    if (!Weapon || !Weapon->WeaponSoundSlot)
    {
        return;
    }
    const TSoftObjectPtr<UAkSwitchValue>* WhooshSwitch = Data->FindWhooshSwitch(Weapon->WeaponSoundTag);
    UOVAudioComponent* Emitter = UAudioCharacterCombatHelper::GetWeaponEmitter(Weapon);
    if (!Emitter)
    {
        return;
    }
    // The reset switch goes on before the weapon's own. A weapon without a whoosh switch then
    // plays with the reset value and not with whatever was set on the emitter before.
    if (UAkSwitchValue* Reset = UAudioCharacterCombatHelper::FindLoaded(*Cache, Data->MainCharacterWhooshResetSwitch))
    {
        SetSwitchOnComponent(Emitter, Reset);
    }
    if (UAkSwitchValue* Switch = WhooshSwitch ? UAudioCharacterCombatHelper::FindLoaded(*Cache, *WhooshSwitch) : nullptr)
    {
        SetSwitchOnComponent(Emitter, Switch);
    }
    if (UAkAudioEvent* Event = UAudioCharacterCombatHelper::FindLoaded(*Cache, Data->MainCharacterWhooshEvent))
    {
        PostAudioEventOnComponent(Emitter, Event);
    }
    // Set whether or not a whoosh event was found, so an emitter obtained for nothing is marked as
    // well.
    Emitter->bAutoDestroy = true;
}

void UAudioPlayerCombatComponent::OnResetCombatNotifyStates()
{
    const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this);
    const UAudioCombatHitDataAsset* Data = Cache && Cache->IsCacheReady() ? Cache->GetHitDataAsset() : nullptr;
    // The whoosh is ended by posting another event on the player's root, so no playing id has to
    // be remembered when it starts.
    UAkAudioEvent* Stop = Data ? UAudioCharacterCombatHelper::FindLoaded(*Cache, Data->StopWeaponArtWhooshEvent) : nullptr;
    if (UOVAudioComponent* Root = Stop ? PlayerRoot() : nullptr)
    {
        PostAudioEventOnComponent(Root, Stop);
    }
}

// --- attackers ---

namespace
{
UAudioNPCCombatComponent* AttackerAudioOf(const FAttackData& AttackData)
{
    // The instigator is a component, so the attacking character is its owner. The result is also
    // null for an attacker that carries no NPC combat audio.
    const AActor* Attacker = AttackData.Instigator ? AttackData.Instigator->GetOwner() : nullptr;
    return Attacker ? Attacker->FindComponentByClass<UAudioNPCCombatComponent>() : nullptr;
}
} // namespace

void UAudioPlayerCombatComponent::OnEnemyStartedAttack(const FAttackData& AttackData)
{
    // Without an identified attacker the remembered one stays. An identified attacker without NPC
    // combat audio, by contrast, empties the slot below.
    if (!AttackData.Instigator || !AttackData.Instigator->GetOwner())
    {
        return;
    }
    // The previous attacker keeps its focus until the combat component clears it.
    MainAttackerAudioCombatComponent = AttackerAudioOf(AttackData);
    if (UAudioNPCCombatComponent* Attacker = MainAttackerAudioCombatComponent.Get())
    {
        Attacker->SetAttackerFocus(1.0f);
    }
}

void UAudioPlayerCombatComponent::OnHelperStartedAttack(const FAttackData& AttackData)
{
    if (!AttackData.Instigator || !AttackData.Instigator->GetOwner())
    {
        return;
    }
    // Kept apart from the main attacker, so that attacks by a helper and an enemy can overlap and
    // each be ended by its own event.
    HelperAttackerAudioCombatComponent = AttackerAudioOf(AttackData);
    if (UAudioNPCCombatComponent* Attacker = HelperAttackerAudioCombatComponent.Get())
    {
        Attacker->SetAttackerFocus(1.0f);
    }
}

void UAudioPlayerCombatComponent::OnMainAttackerCleared()
{
    if (UAudioNPCCombatComponent* Attacker = MainAttackerAudioCombatComponent.Get())
    {
        Attacker->SetAttackerFocus(0.0f);
    }
    // Emptied after the focus is lowered, so a second clear with no new attack in between does
    // nothing.
    MainAttackerAudioCombatComponent.Reset();
}

void UAudioPlayerCombatComponent::OnCurrentlyAttackingHelperRemoved()
{
    if (UAudioNPCCombatComponent* Attacker = HelperAttackerAudioCombatComponent.Get())
    {
        Attacker->SetAttackerFocus(0.0f);
    }
    HelperAttackerAudioCombatComponent.Reset();
}

// --- low health ---

void UAudioPlayerCombatComponent::OnLowHealthChanged(bool bLow)
{
    const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this);
    auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner());
    if (!Cache || !Cache->GetCharacterDataAsset() || !Player)
    {
        return;
    }
    // Stored before the vampire check, so a change during the vampire form is not lost. Health
    // that drops low then stays silent, but the flag lets OnIsPlayerVampireChanged start the sound
    // on the return to human form.
    bLowHealth = bLow;
    const UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire))
    {
        return;
    }
    PostLowHealthEvent(bLow);
}

// An example: low health in human form posts the entered event, turning into a vampire posts the
// left event with the flag still true, and turning back posts the entered event again. If health
// recovers during the vampire form, the flag is false by then and turning back posts nothing.
void UAudioPlayerCombatComponent::OnIsPlayerVampireChanged(bool bIsVampire)
{
    if (!bLowHealth)
    {
        return;
    }
    // The vampire form leaves the low-health sound while the flag stays; back in human form it sounds again.
    if (bIsVampire)
    {
        PostLowHealthEvent(false);
    }
    else
    {
        // Goes through the handler instead of posting directly, so the vampire tag is tested again
        // and the sound starts only once the tag is off the player.
        OnLowHealthChanged(true);
    }
}

void UAudioPlayerCombatComponent::PostLowHealthEvent(bool bLow)
{
    const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this);
    const UAudioCharacterBaseDataAsset* Data = Cache ? Cache->GetCharacterDataAsset() : nullptr;
    // Entering and leaving are two separate events, so leaving posts a sound event too instead of
    // stopping a stored playing id.
    UAkAudioEvent* Event = Data ? UAudioCharacterCombatHelper::FindLoaded(*Cache, bLow ? Data->LowHealthEntered : Data->LowHealthLeft) : nullptr;
    if (UOVAudioComponent* Root = Event ? PlayerRoot() : nullptr)
    {
        PostAudioEventOnComponent(Root, Event);
    }
}
