// The execution hooks of the NPCs' hit-feedback fragments: the NPC's side of hit and parry sounds, its weapon's
// whoosh, and the attacking weapon's impact effect. Each plays once as its action starts, is silent while something
// it needs is missing, and never fails the action.
#include "AI/Actions/QuillstoneAIActionFragments.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Audio/AkAudioType.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCharacterBaseDataAsset.h"
#include "Audio/AudioCombatHitDataAsset.h"
#include "Audio/AudioNPCCombatComponent.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "Audio/Combat/AudioCharacterCombatHelper.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/CombatComponentBase.h"
#include "Components/OVAudioComponent.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "OVVoiceManager.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "OstraAudioCharacterInterface.h"
#include "Settings/CombatConfig.h"
#include "Settings/VantrelCombatSettings.h"
#include "VantrelAIStubEquipmentProxy.h"
#include "Weapons/WeaponBase.h"
#include "Framework/Pawn.h"

namespace
{
// The first weapon of the primary slot alias, else of the head slot (creatures that strike with the head).
AWeaponBase* HitFeedbackWeaponOf(const UOstraAIStub& Stub)
{
    // The cast covers both a stub without a proxy and one with another kind of proxy; either way
    // there is no weapon.
    const auto* Proxy = Cast<UVantrelAIStubEquipmentProxy>(Stub.BP_GetEquipmentProxy());
    if (!Proxy)
    {
        return nullptr;
    }
    std::vector<AWeaponBase*> Weapons;
    Proxy->GetWeaponsInSlot(TAG_OstraAI_CharacterSlotAlias_Primary, Weapons);
    // The head is asked only when the primary slot is empty, so a creature with both strikes with
    // its primary weapon.
    if (Weapons.empty())
    {
        Proxy->GetWeaponsInSlot(TAG_OstraAI_CharacterSlot_Head, Weapons);
    }
    return Weapons.empty() ? nullptr : Weapons.front();
}

// An actor that is null or no AWeaponBase gives an empty tag, which the callers pass on to the
// event lookup like any other.
FGameplayTag HitFeedbackWeaponTagOf(const AActor* Weapon)
{
    const auto* Base = Cast<AWeaponBase>(Weapon);
    return Base ? Base->WeaponSoundTag : FGameplayTag();
}

// The hit event that concerns the agent: the one present, or of two the later hit by the agent, else the hit on it.
const FOstraAI_AttackHit_Payload* HitFeedbackPayloadOf(const UOstraAIStub& Stub)
{
    const UOstraAIBoard* Board = Stub.GetAIBoard();
    if (!Board)
    {
        return nullptr;
    }
    const FOstraAIRecentEvents& Events = Board->GetRecentEvents();
    // A null payload means that there is no such event, so the pointers also serve as the test for
    // which of the two is present.
    const FOstraAI_AttackHit_Payload* OnMe = GetAttackHitPayload(Events.AttackHitMe.Payload);
    const FOstraAI_AttackHit_Payload* ByMe = GetAttackHitPayload(Events.MyAttackHitEnemy.Payload);
    // With the hit on the agent at 10.0 and its own at 12.0 its own is taken; at equal times the
    // hit on the agent is, since the comparison is strict. With neither present ByMe is returned,
    // which is null then.
    const bool bHitOnMe = OnMe && !(ByMe && Events.MyAttackHitEnemy.TimeStamp > Events.AttackHitMe.TimeStamp);
    return bHitOnMe ? OnMe : ByMe;
}

// The payload holds its agents weakly: one may be gone by the time the fragment starts, and then
// there is no pawn.
APawn* HitFeedbackPawnOf(const TWeakObjectPtr<UOstraAIStub>& Stub)
{
    const UOstraAIStub* Agent = Stub.Get();
    return Agent ? Agent->GetPawn() : nullptr;
}

// The NPC's combat-focus value as its combat audio would send it.
float HitFeedbackFocusOf(const UAudioNPCCombatComponent& Audio)
{
    // Uses the combat component's own formula, so that the weapon's sounds and the NPC's cannot
    // drift apart.
    return UAudioNPCCombatComponent::ComputeCombatFocus(Audio.IsInCombat(), Audio.GetAttackerFocus(), Audio.IsTargeted());
}
} // namespace

// Picks one event by CombatSoundEventType from the hit data, the latest hit and the weapons, then
// posts it on the NPC's emitter. The result is false after a sound as well, so it says nothing
// about whether one was played.
bool FQuillstoneAIActionFragment_HitSound::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData&) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    const UAudioCacheSubsystem* Cache = Pawn ? UAudioCharacterCombatHelper::GetCombatAudioCache(Pawn) : nullptr;
    const UAudioCombatHitDataAsset* Data = Cache ? Cache->GetHitDataAsset() : nullptr;
    const FOstraAI_AttackHit_Payload* Payload = Data ? HitFeedbackPayloadOf(*Stub) : nullptr;
    // Each lookup above depends on the one before, so a payload proves that Stub, Pawn, Cache and
    // Data are set; they are used without checks from here on.
    if (!Payload)
    {
        return false;
    }
    const APawn* Attacker = HitFeedbackPawnOf(Payload->Attacker);
    // An attacker that is gone casts to null and so counts as not the player.
    const bool bAttackerIsPlayer = Cast<AQuillstonePlayerCharacter>(Attacker) != nullptr;
    const APawn* Target = HitFeedbackPawnOf(Payload->Target);
    const FGameplayTag AttackerWeapon = HitFeedbackWeaponTagOf(Payload->OverlappingWeaponActor.Get());
    // The attacker's weapon comes from the event, this NPC's own from its equipment; the clash
    // events are chosen by the two together.
    const FGameplayTag OwnWeapon = HitFeedbackWeaponTagOf(HitFeedbackWeaponOf(*Stub));
    const auto* Definition = Cast<UVantrelNPCDefinition>(Stub->GetNPCDefinition());
    UOVAudioComponent* Emitter = IOstraAudioCharacterInterface::ActorAudioComponentOf(Pawn);

    // Each case either sets this or returns, so it can be dereferenced after the switch without a
    // check. A new case has to keep to that.
    const TSoftObjectPtr<UAkAudioEvent>* Chosen = nullptr;
    switch (CombatSoundEventType)
    {
    case FQuillstoneAIActionFragment_HitSoundType::Hit:
    case FQuillstoneAIActionFragment_HitSoundType::HitEnder:
    {
        if (!Definition)
        {
            return false;
        }
        // The hit kind is set before the hit event, which reads it.
        const bool bEnder = CombatSoundEventType == FQuillstoneAIActionFragment_HitSoundType::HitEnder;
        if (UAkSwitchValue* Kind = Emitter ? UAudioCharacterCombatHelper::FindLoaded(*Cache, bEnder ? Data->NPCWasHitEnder : Data->NPCWasHitNormal) : nullptr)
        {
            SetSwitchOnComponent(Emitter, Kind);
        }
        // A definition without a body tag uses the data asset's default, so the choice of event
        // still has a body to go by.
        const FGameplayTag Body = Definition->AudioBodyTag.IsValid() ? Definition->AudioBodyTag : Data->DefaultNpcBodyTag;
        Chosen = &Data->ChooseNPCWasHitEvent(AttackerWeapon, Body, bAttackerIsPlayer);
        break;
    }
    case FQuillstoneAIActionFragment_HitSoundType::Parry:
        Chosen = &UAudioCombatHitDataAsset::ChooseClashEvent(Data->NPCParried, Data->NPCParriedFallbackByWeapon, Data->FallbackParry, AttackerWeapon, OwnWeapon);
        break;
    case FQuillstoneAIActionFragment_HitSoundType::AttackParry:
    {
        // Only a clash between NPCs is this NPC's to sound (the player's side plays its own), and only on the target.
        const FOstraAIRecentEvents& Recent = Stub->GetAIBoard()->GetRecentEvents();
        // True for a hit by this NPC on something while the attacker is not the player, or for a
        // hit on this NPC while the target is not the player. The board needs no check, because
        // the payload was read from it.
        const bool bNpcClash = (GetAttackHitPayload(Recent.MyAttackHitEnemy.Payload) && !bAttackerIsPlayer) ||
                               (GetAttackHitPayload(Recent.AttackHitMe.Payload) && !Cast<AQuillstonePlayerCharacter>(Target));
        // Both NPCs of a clash may run this fragment; only the one struck at gets past here, so
        // the clash sounds once.
        if (!bNpcClash || Target != Pawn)
        {
            return false;
        }
        Chosen = &UAudioCombatHitDataAsset::ChooseClashEvent(Data->NPCAttackParried, Data->NPCAttackParriedFallbackByWeapon, Data->FallbackParry, AttackerWeapon,
                                                             OwnWeapon);
        break;
    }
    case FQuillstoneAIActionFragment_HitSoundType::CriticalHitFlavor:
        // Posts its own event and returns, so neither the attack strength nor the shared post
        // below applies to it.
        if (UAkAudioEvent* Critical = Definition && Emitter ? UAudioCharacterCombatHelper::FindLoaded(*Cache, Data->NPCWasCriticalHit) : nullptr)
        {
            PostAudioEventOnComponent(Emitter, Critical);
        }
        return false;
    default: return false;
    }
    UAkAudioEvent* Event = UAudioCharacterCombatHelper::FindLoaded(*Cache, *Chosen);
    if (!Event || !Emitter)
    {
        return false;
    }
    if (Data->AttackStrengthRtpc)
    {
        // Sent before the event, so that the sound starts with this hit's strength and not with
        // the one before.
        UAudioCharacterCombatHelper::SetAttackStrengthRtpc(Emitter, Data->AttackStrengthRtpc, Payload->AttackStrength);
    }
    PostAudioEventOnComponent(Emitter, Event);
    return false;
}

// Readies the weapon's emitter in a fixed order, with focus, reset switch and weapon switch first
// and the event last, so that the event starts with these values.
bool FQuillstoneAIActionFragment_WhooshSound::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData&) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    const UAudioCacheSubsystem* Cache = Pawn ? UAudioCharacterCombatHelper::GetCombatAudioCache(Pawn) : nullptr;
    const UAudioWeaponDataAsset* Data = Cache ? Cache->GetWeaponDataAsset() : nullptr;
    const UOstraAIStubEquipmentProxy* Proxy = Data ? Stub->BP_GetEquipmentProxy() : nullptr;
    AWeaponBase* Weapon = nullptr;
    for (AActor* Actor : Proxy ? Proxy->GetWeaponActors() : std::vector<AActor*>())
    {
        // The assignment is meant: a failed cast puts null back, so Weapon is null after a loop
        // that finds none, and the first match ends it.
        if ((Weapon = Cast<AWeaponBase>(Actor)))
        {
            break;
        }
    }
    UOVAudioComponent* Emitter = UAudioCharacterCombatHelper::GetWeaponEmitter(Weapon);
    // The code below uses Weapon, Data, Cache and Pawn unchecked. It relies on there being an
    // emitter only for a real weapon, which in turn can only be found with the other three set.
    if (!Emitter)
    {
        return false;
    }
    const TSoftObjectPtr<UAkSwitchValue>* WhooshSwitch = Data->FindWhooshSwitch(Weapon->WeaponSoundTag);
    // The whoosh mixes as its NPC does: heard in front while the NPC is one the player deals with.
    const auto* FocusAudio = Pawn->FindComponentByClass<UAudioNPCCombatComponent>();
    const UAudioCharacterBaseDataAsset* CharacterData = Cache->GetCharacterDataAsset();
    // The focus is optional: without the component, the character data or the parameter the whoosh
    // still plays, with the emitter's focus as it was.
    if (UAkRtpc* Focus = FocusAudio && CharacterData ? UAudioCharacterCombatHelper::FindLoaded(*Cache, CharacterData->CombatFocusRTPC) : nullptr)
    {
        SetRtpcOnComponent(Emitter, Focus, HitFeedbackFocusOf(*FocusAudio));
    }
    // Goes before the weapon's own switch, which it could otherwise undo. A weapon without a
    // switch is left at the reset value and not at that of an earlier whoosh.
    if (UAkSwitchValue* Reset = UAudioCharacterCombatHelper::FindLoaded(*Cache, Data->NPCWhooshResetSwitch))
    {
        SetSwitchOnComponent(Emitter, Reset);
    }
    if (UAkSwitchValue* Switch = WhooshSwitch ? UAudioCharacterCombatHelper::FindLoaded(*Cache, *WhooshSwitch) : nullptr)
    {
        SetSwitchOnComponent(Emitter, Switch);
    }
    const auto* Definition = Cast<UVantrelNPCDefinition>(Stub->GetNPCDefinition());
    // The definition is needed only from here on, for the choice of the event by the NPC's
    // AudioTag.
    if (!Definition)
    {
        return false;
    }
    // The general event stands unless an entry carries the NPC's tag; of several such entries the
    // first wins.
    const TSoftObjectPtr<UAkAudioEvent>* Whoosh = &Data->NPCWhooshEvent;
    for (const FAudioNPCWhoosh& Entry : Data->NPCWhooshEvents)
    {
        if (Entry.NPCSoundTag == Definition->AudioTag)
        {
            Whoosh = &Entry.WhooshEvent;
            break;
        }
    }
    if (UAkAudioEvent* Event = UAudioCharacterCombatHelper::FindLoaded(*Cache, *Whoosh))
    {
        PostAudioEventOnComponent(Emitter, Event);
    }
    Emitter->bAutoDestroy = true;
    return false;
}

// Looks only at the hit on this NPC, unlike the hit sound, and has the attacker's weapon play the
// impact, with this NPC described as the side that was struck.
bool FQuillstoneAIActionFragment_StandardHitVFX::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData&) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    const UOstraAIBoard* Board = Pawn ? Stub->GetAIBoard() : nullptr;
    const FOstraAI_AttackHit_Payload* Payload = Board ? GetAttackHitPayload(Board->GetRecentEvents().AttackHitMe.Payload) : nullptr;
    const UOstraAIStub* AttackerStub = Payload ? Payload->Attacker.Get() : nullptr;
    const APawn* Attacker = AttackerStub ? AttackerStub->GetPawn() : nullptr;
    UCombatComponentBase* AttackerCombat = Attacker ? Attacker->FindComponentByClass<UCombatComponentBase>() : nullptr;
    // The chain above ends here: a combat component proves that Stub, Pawn, Payload and
    // AttackerStub are set.
    if (!AttackerCombat)
    {
        return false;
    }
    // Tells the weapon how the blow was met. Block and parry actions come from the attacker's
    // combat component, the plain hit's from the combat settings.
    UCombatAction* Action = nullptr;
    switch (VFXType)
    {
    case EQuillstoneAIActionFragment_StandardHitVFX_Type::Block: Action = AttackerCombat->BlockAction; break;
    case EQuillstoneAIActionFragment_StandardHitVFX_Type::Parry: Action = AttackerCombat->ParryAction; break;
    default:
    {
        // Loads the config on the spot if it is not in memory yet. Without one the action stays
        // null and the impact is still sent.
        const UCombatConfig* Config = GetDefault<UVantrelCombatSettings>()->Config.LoadSynchronous();
        Action = Config ? Config->NoneAction : nullptr;
        break;
    }
    }
    // The struck side of the impact: its instigator and weapon are this NPC's own, while the
    // attacking side is passed on as the attacker's CurrentAttack.
    FAttackData Impact;
    Impact.Action = Action;
    Impact.Instigator = Pawn->FindComponentByClass<UCombatComponentBase>();
    Impact.Weapon = HitFeedbackWeaponOf(*Stub);
    Impact.PlayedAttackMontageInstanceID = -1;
    // A factor of 1 leaves the parry window as it is.
    Impact.CustomParryWindowMultiplierPerAttack = 1.0f;
    // An attack that names no weapon falls back to the attacker's first primary weapon, then to
    // its head weapon. With none of these there is nothing to play the effect.
    AWeaponBase* Weapon = AttackerCombat->CurrentAttack.Weapon ? AttackerCombat->CurrentAttack.Weapon : HitFeedbackWeaponOf(*AttackerStub);
    if (!Weapon)
    {
        return false;
    }
    // The weapon has no effect component of its own here, so the effect plays at the origin.
    Weapon->NotifyAttackImpact(AttackerCombat->CurrentAttack, Impact, FVector::ZeroVector(), false);
    return false;
}
