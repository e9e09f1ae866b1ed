/*
 * Translates events between the AI module's generic payloads and the combat module's own, in both
 * directions. ProcessGameEvent picks a handler by tag; the handler checks who is a player and who
 * is not, converts directions and strengths, and reports the result to single stubs or to the
 * whole subsystem. Handlers return false when the event is not theirs or cannot be converted. A
 * received ticket can also move the player's lock-on, at once or through a pending request that is
 * tried again when the player's combat state changes.
 */
#include "VantrelAIGameEventProcessor.h"
#include "VantrelAITagQueries.h"
#include "CombatAIPayloads.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "Data/CombatAction.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAIStubEquipmentProxy.h"
#include "VantrelAITypeMapping.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "NPCCombatComponent.h"
#include "Weapons/WeaponBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/CollisionQueries.h"
#include "Framework/Pawn.h"
#include "Framework/SpectatorPawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UVantrelAIGameEventProcessor, "VantrelAI")

namespace
{
// A null stub counts as not a player, so a positive answer also proves the stub exists.
bool IsPlayer(const UOstraAIStub* Stub) { return Stub && UOstraAISubsystem::IsPlayer(Stub); }

enum class EDelivery : uint8
{
    Immediate,
    // Held back while the stub's board is not ready.
    Deferred,
};

// Sends an event to one stub; it is dropped when the stub or the AI subsystem is null. Report is
// the counterpart that addresses the subsystem as a whole.
void ReportTo(UOstraAIStub* Stub, const FGameplayTag& Tag, const FInstancedStruct& Payload, EDelivery Delivery = EDelivery::Immediate)
{
    if (UOstraAISubsystem* AI = Stub ? UOstraAISubsystem::Get() : nullptr)
    {
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        Event.Payload = Payload;
        if (Delivery == EDelivery::Deferred)
        {
            AI->ReportEventToStubDeferred(Stub, Event);
        }
        else
        {
            AI->ReportEventToStub(Stub, Event);
        }
    }
}

// Covers the startup and active phases; an attack in a later phase no longer holds back an
// automatic lock-on.
bool IsOwnAttackStarting(const UCombatComponentBase& Combat) { return Combat.CurrentState == ECombatState::Startup || Combat.CurrentState == ECombatState::Active; }

double WorldSeconds(const UObject* Context)
{
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    return World ? World->GetTimeSeconds() : 0.0;
}

bool IsInvincible(const UOstraAIStub* Stub)
{
    const UAbilitySystemComponent* Abilities = Stub ? Stub->GetAbilitySystemComponent() : nullptr;
    // A stub without an ability system cannot carry the effect, so it counts as vulnerable.
    return Abilities && Abilities->HasMatchingGameplayTag(TAG_Effect_Invincibility);
}

// Adds the pawn to the attack's hit list; false when the current attack already hit it.
bool FirstHitOfAttack(UOstraAIStub& Attacker, APawn* Pawn)
{
    UOstraAIBoard* Board = Attacker.GetAIBoard();
    auto* State = Board ? Board->Combat.CombatState.GetMutablePtr<FOstraAICombatState>() : nullptr;
    // Without a combat state there is no list to consult, so each hit counts as the first.
    if (!State)
    {
        return true;
    }
    auto& Hit = State->ActorsHitByCurrentAttack;
    // One swing can overlap the same pawn several times, and this limits it to one hit per pawn.
    // The entries are weak, so the list does not keep a hit actor alive.
    if (std::any_of(Hit.begin(), Hit.end(), [Pawn](const TWeakObjectPtr<AActor>& Actor) { return Actor.Get() == Pawn; }))
    {
        return false;
    }
    Hit.push_back(Pawn);
    return true;
}

void Report(const FGameplayTag& Tag, const FInstancedStruct& Payload)
{
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        Event.Payload = Payload;
        AI->ReportEvent(std::move(Event));
    }
}

// The combat module's record of an NPC's attack: its attacker and swing, aimed by its combat component, no montage.
FCCAIActorAttackPayload NPCAttack(UOstraAIStub* Attacker, const FGameplayTag& Direction, bool bUnblockable)
{
    FCCAIActorAttackPayload Payload;
    Payload.Attacker = Attacker;
    // Starts as None so that the swing has a defined value if the direction has no counterpart.
    EWeaponSwingDirection Swing = EWeaponSwingDirection::None;
    UVantrelAITypeMapping::GenericDirectionToWeaponSwingDirection(Direction, Swing);
    Payload.AttackData.Direction = Swing;
    Payload.AttackData.Instigator = UVantrelAIGameEventProcessor::CombatComponentOf(Attacker);
    Payload.AttackData.bIsUnblockable = bUnblockable;
    // The value -1 stands for no montage instance, and the 1.0 below leaves the parry window
    // unscaled.
    Payload.AttackData.PlayedAttackMontageInstanceID = -1;
    Payload.AttackData.CustomParryWindowMultiplierPerAttack = 1.0f;
    return Payload;
}
} // namespace

UCombatComponentBase* UVantrelAIGameEventProcessor::CombatComponentOf(const UOstraAIStub* Stub)
{
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    // Null when the stub has no pawn or the pawn has no combat component; callers have to expect
    // both.
    return Pawn ? Pawn->FindComponentByClass<UCombatComponentBase>() : nullptr;
}

bool UVantrelAIGameEventProcessor::ProcessGameEvent(const FOstraAIEvent& Event, int32 ExtraArgument)
{
    const FGameplayTag& Tag = Event.EventTag;
    if (Tag == TAG_OstraAI_Event_AttackHit)
    {
        return HandleAttackHit(Event);
    }
    if (Tag == TAG_OstraAI_Event_AttackStarted)
    {
        return HandleAttackStarted(Event);
    }
    if (Tag == TAG_OstraAI_Event_CombatModeChanged)
    {
        // The extra argument is read for this one event, where it carries the new combat mode.
        return HandleCombatModeChanged(Event, ECombatModeType(ExtraArgument));
    }
    if (Tag == TAG_OstraAI_Event_AIStubPreInitialize)
    {
        return HandleStubPreInitialize(Event);
    }
    if (Tag == TAG_OstraAI_Event_ActionFinished)
    {
        return HandleActionFinished(Event);
    }
    if (Tag == TAG_OstraAI_Event_NPCBlockDirectionChanged)
    {
        return HandleBlockDirectionChanged(Event);
    }
    if (Tag == TAG_OstraAI_Event_TicketReceived)
    {
        return HandleTicketReceived(Event);
    }
    // A tag without a handler gives the same false as a handler that declined the event.
    return false;
}

bool UVantrelAIGameEventProcessor::HandleAttackHit(const FOstraAIEvent& Event)
{
    const auto* Hit = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
    // Two payload types share this tag. Anything that is not the generic AI hit is tried as a
    // combat module hit, which HandleCombatHit accepts for a player striking an NPC.
    if (!Hit)
    {
        return HandleCombatHit(Event);
    }
    UOstraAIStub* Attacker = Hit->Attacker.Get();
    UOstraAIStub* Target = Hit->Target.Get();
    if (!Attacker || !Target)
    {
        return false;
    }
    // An NPC striking a player goes through the NPC's combat component, which decides whether the
    // player defended. Other generic hits take the simpler path after this block.
    if (!IsPlayer(Attacker) && IsPlayer(Target))
    {
        // The hit is recorded before the invincibility check below, so a hit on an invincible
        // player still uses up this attack's one hit on that pawn.
        if (!FirstHitOfAttack(*Attacker, Target->GetPawn()))
        {
            return false;
        }
        const auto* State = Attacker->GetAIBoard()->Combat.CombatState.GetPtr<FVantrelAICombatState>();
        const FCombatNotifyData Notify = State ? State->LastStartedCombatNotifyData : FCombatNotifyData();
        AWeaponBase* Weapon = nullptr;
        if (const auto* Proxy = Cast<UVantrelAIStubEquipmentProxy>(Attacker->BP_GetEquipmentProxy()))
        {
            std::vector<AWeaponBase*> Weapons;
            Proxy->GetWeaponsInSlot(Proxy->GetAttackingSlot(), Weapons);
            // The first weapon in the attacking slot stands for the whole slot; an empty slot
            // leaves the weapon null.
            Weapon = Weapons.empty() ? nullptr : Weapons.front();
        }
        auto* Npc = Cast<UNPCCombatComponent>(CombatComponentOf(Attacker));
        UCombatComponentBase* PlayerCombat = CombatComponentOf(Target);
        if (!Npc || !PlayerCombat || IsInvincible(Target))
        {
            return false;
        }
        // A valid outcome names the defence that met the attack; an empty one means the hit went
        // through.
        const FGameplayTag Outcome = Npc->BP_HitPlayerOpponentFromNewAI(Notify, IsValid(Weapon) ? Weapon : nullptr, PlayerCombat, *Hit);
        ReportTo(Attacker, TAG_OstraAI_Event_AttackHit, Event.Payload);
        ReportTo(Target, TAG_OstraAI_Event_AttackHit, Event.Payload);
        // Tested after the hit is resolved, because a defence is reported only while the attack
        // action is still active. If it has ended, neither a defence nor a success is reported,
        // though both stubs have already been told of the hit.
        if (Outcome.IsValid() && Attacker->GetAIBoard()->HasActiveActionWithTag(TAG_OstraAI_Action_Attack))
        {
            FOstraAI_AttackDefended_Payload Defended;
            Defended.Attacker = Attacker;
            Defended.Defender = Target;
            Defended.AttackDirection = Hit->AttackDirection;
            Defended.AttackStrength = Hit->AttackStrength;
            Defended.Weapon = Hit->Weapon;
            Defended.DefenseType = Outcome;
            Defended.CustomParryWindowMultiplierPerAttack = 1.0f;
            // Deferred so that the report waits if the attacker's board is not ready.
            ReportTo(Attacker, TAG_OstraAI_Event_AttackDefended, FInstancedStruct::Make(Defended), EDelivery::Deferred);
        }
        else if (!Outcome.IsValid())
        {
            ReportTo(Attacker, TAG_OstraAI_Event_AttackSucceeded, Event.Payload);
        }
        return true;
    }
    // The order matters: a dead target is not entered in the hit list, while an invincible one is,
    // so the same attack cannot hit it again later.
    if (!Target->IsAlive() || !FirstHitOfAttack(*Attacker, Target->GetPawn()) || IsInvincible(Target))
    {
        return false;
    }
    // The event's payload is constant, so the changes go into a copy that both stubs receive.
    FOstraAI_AttackHit_Payload Damaging = *Hit;
    Damaging.EffectTags.AddTag(TAG_Stats_HealthType_Health);
    Damaging.EffectTags.AddTag(TAG_Combat_ActionDirection_Top);
    if (Damaging.Weapon.IsValid())
    {
        Damaging.EffectTags.AddTag(Damaging.Weapon);
    }
    // The incoming damage is replaced: hits on this path carry exactly 1.0.
    Damaging.Damage = 1.0f;
    const FInstancedStruct Payload = FInstancedStruct::Make(Damaging);
    ReportTo(Attacker, TAG_OstraAI_Event_AttackHit, Payload);
    ReportTo(Target, TAG_OstraAI_Event_AttackHit, Payload);
    return true;
}

// Works in both directions. A generic payload from an NPC becomes a combat module record, and a
// combat module payload from a player becomes a generic one.
bool UVantrelAIGameEventProcessor::HandleAttackStarted(const FOstraAIEvent& Event)
{
    if (const auto* Attack = Event.Payload.GetPtr<FOstraAI_Attack_Payload>())
    {
        UOstraAIStub* Attacker = Attack->Attacker.Get();
        const UOstraAIBoard* Board = Attacker ? Attacker->GetAIBoard() : nullptr;
        // Only attacks by a living NPC whose current target is a player are passed on. A generic
        // payload from a player is refused, so the event reported at the end of this function
        // would not be translated again.
        if (!Board || !Attacker->IsAlive() || IsPlayer(Attacker) || !IsPlayer(Board->GetTarget()))
        {
            return false;
        }
        Report(TAG_OstraAI_Event_NPCAttackStarted, FInstancedStruct::Make(NPCAttack(Attacker, Attack->AttackDirection, Attack->bIsUnblockable)));
        return true;
    }
    const auto* Combat = Event.Payload.GetPtr<FCCAIActorAttackPayload>();
    UOstraAIStub* Attacker = Combat ? Combat->Attacker.Get() : nullptr;
    // Passing this test also proves that Combat is set, since a null attacker is not a player.
    if (!IsPlayer(Attacker))
    {
        return false;
    }
    const UCombatAction* Action = Combat->AttackData.Action;
    FGameplayTag Direction;
    FGameplayTag Strength;
    // An attack without an action, or with a swing or strength that has no generic counterpart, is
    // not reported at all rather than sent half filled.
    if (!Action || !UVantrelAITypeMapping::WeaponSwingDirectionToGenericDirection(Combat->AttackData.Direction, Direction) ||
        !UVantrelAITypeMapping::AttackStrengthToGenericAttackStrength(Action->AttackStrength, Strength))
    {
        return false;
    }
    FOstraAI_Attack_Payload Payload;
    Payload.Attacker = Attacker;
    Payload.AttackType = Combat->AttackType;
    Payload.AttackDirection = Direction;
    Payload.AttackStrength = Strength;
    // The weapon tag comes from the attacker's board, not from the combat payload.
    Payload.Weapon = Attacker->GetAIBoard() ? Attacker->GetAIBoard()->Weapon : FGameplayTag();
    Payload.ActionTags = Combat->AttackData.AttackTags;
    Payload.bIsUnblockable = Combat->AttackData.bIsUnblockable;
    Report(TAG_OstraAI_Event_AttackStarted, FInstancedStruct::Make(Payload));
    return true;
}

bool UVantrelAIGameEventProcessor::HandleActionFinished(const FOstraAIEvent& Event)
{
    const auto* Action = Event.Payload.GetPtr<FOstraAI_Action_Payload>();
    UOstraAIStub* Stub = Action ? Action->Stub.Get() : nullptr;
    // Finished actions other than an NPC's attack are ignored.
    if (!Stub || IsPlayer(Stub) || Action->ActionTag != TAG_OstraAI_Action_Attack.GetTag())
    {
        return false;
    }
    const bool bUnblockable = Action->Tags.HasTag(TAG_OstraAI_Action_Attribute_Unblockable);
    // The action payload is read for its tags here: the direction is the first one under the
    // direction tag, and the unblockable flag is an attribute tag.
    Report(TAG_OstraAI_Event_NPCAttackPerformed, FInstancedStruct::Make(NPCAttack(Stub, VantrelAI::FirstTagUnder(Action->Tags, TAG_OstraAI_Direction), bUnblockable)));
    return true;
}

bool UVantrelAIGameEventProcessor::HandleStubPreInitialize(const FOstraAIEvent& Event)
{
    const auto* WithStub = Event.Payload.GetPtr<FOstraAI_WithStub_Payload>();
    UOstraAIStub* Stub = WithStub ? WithStub->Stub.Get() : nullptr;
    UCombatComponentBase* Combat = CombatComponentOf(Stub);
    if (!Combat)
    {
        return false;
    }
    // Gives the combat component its link back to the stub; a stub without a pawn at this point
    // gets none.
    Combat->AIStub = Stub;
    return true;
}

bool UVantrelAIGameEventProcessor::HandleCombatModeChanged(const FOstraAIEvent& Event, ECombatModeType Mode)
{
    const auto* Action = Event.Payload.GetPtr<FOstraAI_Action_Payload>();
    UOstraAIStub* Stub = Action ? Action->Stub.Get() : nullptr;
    if (!Stub)
    {
        return false;
    }
    FGameplayTag State;
    FGameplayTag AIMode;
    // Both mappings must succeed before anything changes, so the character state and the AI mode
    // cannot drift apart. A mode without a mapping changes nothing, yet the event still counts as
    // handled.
    if (UVantrelAITypeMapping::CombatModeTypeToCharacterState(Mode, State) && UVantrelAITypeMapping::CombatModeTypeToAICombatMode(Mode, AIMode))
    {
        Stub->BP_SetCharacterState(State);
        // The copy keeps the remaining payload fields and replaces just the action tag with the
        // mapped mode.
        FOstraAI_Action_Payload Changed = *Action;
        Changed.ActionTag = AIMode;
        Report(Event.EventTag, FInstancedStruct::Make(Changed));
    }
    return true;
}

// Receives what the guard service reports and passes it on as a guard payload. The direction is
// taken from the board, not from the event's action tag.
bool UVantrelAIGameEventProcessor::HandleBlockDirectionChanged(const FOstraAIEvent& Event)
{
    const auto* Action = Event.Payload.GetPtr<FOstraAI_Action_Payload>();
    UOstraAIStub* Stub = Action ? Action->Stub.Get() : nullptr;
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    if (!Board || IsPlayer(Stub))
    {
        return false;
    }
    FCCAIActorGuardChangedPayload Guard;
    Guard.Instigator = Stub;
    Guard.InstigatorCC = CombatComponentOf(Stub);
    // An empty direction, as set when the guard service pauses, is sent as an empty container,
    // which tells listeners that the guard is down.
    if (Board->Combat.BlockingDirection.IsValid())
    {
        Guard.BlockDirections.AddTag(Board->Combat.BlockingDirection);
    }
    Report(Event.EventTag, FInstancedStruct::Make(Guard));
    return true;
}

// Turns a player's combat module hit on an NPC into a generic hit for both stubs, then handles the
// player's own feedback and any weak spot.
bool UVantrelAIGameEventProcessor::HandleCombatHit(const FOstraAIEvent& Event)
{
    const auto* Hit = Event.Payload.GetPtr<FCCAIActorHitPayload>();
    UOstraAIStub* Attacker = Hit ? Hit->Attacker.Get() : nullptr;
    UOstraAIStub* Target = Hit ? Hit->Target.Get() : nullptr;
    if (!Attacker || !Target || !IsPlayer(Attacker) || IsPlayer(Target))
    {
        return false;
    }
    const UCombatAction* Action = Hit->AttackData.Action;
    FGameplayTag Direction;
    FGameplayTag Strength;
    // The action is tested first because its strength is read in the same condition.
    if (!Action || !UVantrelAITypeMapping::WeaponSwingDirectionToGenericDirection(Hit->AttackData.Direction, Direction) ||
        !UVantrelAITypeMapping::AttackStrengthToGenericAttackStrength(Action->AttackStrength, Strength))
    {
        return false;
    }
    AWeaponBase* Weapon = Hit->Weapon.Get();
    FOstraAI_AttackHit_Payload Payload;
    Payload.Attacker = Attacker;
    Payload.Target = Target;
    Payload.AttackType = Hit->AttackType;
    Payload.AttackDirection = Direction;
    Payload.AttackStrength = Strength;
    // The damage is worked out by the action for the attacking pawn, unlike the fixed value used
    // for generic hits.
    Payload.Damage = Action->GetDamage(Attacker->GetPawn());
    Payload.HitLocation = Hit->ImpactPoint;
    Payload.Weapon = Weapon ? Weapon->GetWeaponKindTag() : FGameplayTag();
    Payload.EffectTags = Hit->AttackData.AttackTags;
    Payload.OverlappingWeaponActor = Weapon;
    const FInstancedStruct AIHit = FInstancedStruct::Make(Payload);
    // The target's copy is deferred because its board may not be ready yet; the attacker's copy
    // goes out at once.
    ReportTo(Target, TAG_OstraAI_Event_AttackHit, AIHit, EDelivery::Deferred);
    ReportTo(Attacker, TAG_OstraAI_Event_AttackHit, AIHit);
    if (auto* Player = Cast<UPlayerCombatComponent>(CombatComponentOf(Attacker)))
    {
        Player->NoteHitLanded(float(WorldSeconds(Player)));
        // The noise is placed at the lock target's position, which need not be where this hit
        // landed. Without a lock target no noise is reported.
        if (const UCombatComponentBase* LockTarget = Player->GetLockTarget().Get(); LockTarget && LockTarget->GetOwner())
        {
            Player->ReportCombatNoiseAt(LockTarget->GetOwner()->GetActorLocation());
        }
        Player->ShakeCamera();
    }
    // An attack carrying this attribute uses up the target's weak spot by removing the active
    // effects tagged with it. This comes after the hit was reported to both stubs.
    if (Hit->AttackData.AttackTags.HasTag(TAG_OstraAI_Action_Attribute_ConsumeWeakSpot))
    {
        if (UAbilitySystemComponent* Abilities = Target->GetAbilitySystemComponent())
        {
            FGameplayTagContainer WeakSpot;
            WeakSpot.AddTag(TAG_OstraAI_WeakSpot);
            Abilities->RemoveActiveEffectsWithTags(WeakSpot);
        }
    }
    return true;
}

// Lets the player's lock-on follow the NPC that has just received a standard ticket from them. The
// checks run first; then the switch is made at once or left pending if the player is in the middle
// of something.
bool UVantrelAIGameEventProcessor::HandleTicketReceived(const FOstraAIEvent& Event)
{
    const auto* Ticket = Event.Payload.GetPtr<FOstraAI_TicketChanged_Payload>();
    UOstraAIStub* Provider = Ticket ? Ticket->Provider.Get() : nullptr;
    UOstraAIStub* Holder = Ticket ? Ticket->Holder.Get() : nullptr;
    // A non-null holder also proves that Ticket is set, so its type can be read in the same
    // condition.
    if (!Holder || !IsPlayer(Provider) || !Ticket->TicketTypeTag.MatchesTag(TAG_OstraAI_Ticket_Standard))
    {
        return false;
    }
    APawn* PlayerPawn = Provider->GetPawn();
    APawn* HolderPawn = Holder->GetPawn();
    auto* Player = Cast<UPlayerCombatComponent>(CombatComponentOf(Provider));
    UCombatComponentBase* HolderCombat = CombatComponentOf(Holder);
    UOstraAIBoard* HolderBoard = Holder->GetAIBoard();
    if (!PlayerPawn || PlayerPawn->IsA<ASpectatorPawn>() || !Player || !Player->IsActive() || !HolderPawn || !HolderCombat || !HolderBoard)
    {
        return false;
    }
    const double Now = WorldSeconds(Player);
    const UAbilitySystemComponent* HolderAbilities = Holder->GetAbilitySystemComponent();
    // Automatic switches must be more than 2 seconds apart. After one at 10.0, a ticket at 12.0 is
    // refused and one at 12.1 can pass.
    if (Now - Player->GetLockTargets().LastAutomaticLockOnTime <= 2.0 || !Holder->IsAlive() || Holder->HasTag(TAG_OstraAI_CharacterState_Untargetable) ||
        !HolderBoard->CheckCombatPathToStub(Provider) ||
        (HolderAbilities && (HolderAbilities->HasMatchingGameplayTag(TAG_Character_State_Dead) || HolderAbilities->HasMatchingGameplayTag(TAG_OstraAI_Flag_FakeDeath))))
    {
        return false;
    }
    const UWorld* World = PlayerPawn->GetWorld();
    FCollisionQueryParams Params;
    // Both pawns are ignored because the trace runs between their own positions and could
    // otherwise be blocked by either of them.
    Params.AddIgnoredActor(HolderPawn);
    Params.AddIgnoredActor(PlayerPawn);
    // Any blocking hit means something stands between the two, and the lock-on does not move to an
    // NPC out of sight.
    if (!World || World->LineTraceTestByChannel(HolderPawn->GetActorLocation(), PlayerPawn->GetActorLocation(), ECollisionChannel::ECC_Visibility, Params))
    {
        return false;
    }
    const UCombatComponentBase* LockTarget = Player->GetLockTarget().Get();
    // Waiting matters only when a live target would be taken away from the player; without one the
    // switch is made at once, even during an attack.
    if (LockTarget && LockTarget->IsAlive())
    {
        // The old request is dropped before a new one may be bound, since the single handle and
        // player reference can track just one.
        RemovePendingLockOn();
        if (IsOwnAttackStarting(*Player) || Player->IsHardLocked() || Player->IsInBusyState() || Player->IsCameraDetachedFromTarget() ||
            Player->IsDuringActiveAbility())
        {
            PendingLockOnPlayer = Player;
            // The binding captures weak references, so a waiting request keeps neither the player,
            // the holder nor its pawn alive. It runs on each change of the player's combat state
            // until it is removed.
            PendingLockOnHandle = Player->Events.OnCombatStateChangedNative.AddWeakLambda(
                this, [this, WeakPlayer = TWeakObjectPtr<UPlayerCombatComponent>(Player), WeakHolder = TWeakObjectPtr<UCombatComponentBase>(HolderCombat),
                       Candidate = TWeakObjectPtr<AActor>(HolderPawn)](ECombatState) { CheckPendingLockOn(WeakPlayer, WeakHolder, Candidate); });
            return true;
        }
    }
    // Without a live lock target this is the plain switch request; both are the one setter.
    Player->SetLockTarget(HolderCombat);
    // Stores the time that the 2 second gap is measured from.
    Player->NoteAutomaticLockOn(Now);
    return true;
}

// Runs on a change of the player's combat state and decides whether a waiting lock-on can go
// ahead. The situation may have changed since the ticket arrived, so the conditions are tested
// afresh.
void UVantrelAIGameEventProcessor::CheckPendingLockOn(const TWeakObjectPtr<UPlayerCombatComponent>& WeakPlayer,
                                                      const TWeakObjectPtr<UCombatComponentBase>& WeakHolder, const TWeakObjectPtr<AActor>& Candidate)
{
    UPlayerCombatComponent* Player = WeakPlayer.Get();
    UCombatComponentBase* Holder = WeakHolder.Get();
    if (!Player || !Holder || !Candidate.IsValid())
    {
        return;
    }
    UOstraAIStub* HolderStub = Holder->GetAIStub();
    const UOstraAIBoard* Board = HolderStub ? HolderStub->GetAIBoard() : nullptr;
    UOstraAIStub* PlayerStub = Player->GetAIStub();
    // While the player's attack is in startup or active the request stays bound and is tried again
    // on a later state change.
    if (!Board || !PlayerStub || IsOwnAttackStarting(*Player))
    {
        return;
    }
    // The holder must still be alive, target this player and hold a standard ticket, and the
    // player must be free to switch.
    if (Holder->IsAlive() && !Player->IsHardLocked() && !Player->IsInBusyState() && !Player->IsDuringActiveAbility() && Board->GetTarget() == PlayerStub &&
        Board->HasTicketOfType(TAG_OstraAI_Ticket_Standard) && Player->IsValidCombatTargetForStub(Candidate.Get()) && !Player->IsCameraDetachedFromTarget())
    {
        Player->SetLockTarget(Holder);
        Player->NoteAutomaticLockOn(WorldSeconds(Player));
    }
    // Reached whether or not the lock-on was made: once the player's attack is past its active
    // phase, the request gets one full test and is then dropped.
    RemovePendingLockOn();
}

void UVantrelAIGameEventProcessor::RemovePendingLockOn()
{
    // If the player is gone there is nothing left to unbind, and the stored handle and reference
    // are simply cleared. Calling this with no request pending does no harm.
    if (UPlayerCombatComponent* Player = PendingLockOnPlayer.Get())
    {
        Player->Events.OnCombatStateChangedNative.Remove(PendingLockOnHandle);
    }
    PendingLockOnHandle.Reset();
    PendingLockOnPlayer.Reset();
}
