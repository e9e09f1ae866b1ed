// The defender's side of an attack: which defence answers it, the response action reported back, and the reaction
// montages of the defender and of the attacker; the reactions to hits that come from abilities or effects.
#include "Components/CombatComponentBase.h"
#include "Components/CombatHitReaction.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/CombatAnimations.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatComponentInternal.h"
#include "CombatComponentTags.h"
#include "CombatHelpers.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "CombatStatQueries.h"
#include "Core/MessageLog.h"
#include "Core/Random.h"
#include "Creatures/CreatureInterface.h"
#include "Data/CombatAction.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "Weapons/WeaponBase.h"

using namespace CombatComponentTags;
using namespace CombatHelpers;

namespace
{
// Mirroring swaps only Left and Right, because a swing from the attacker's left arrives on the
// right of a defender who faces it. A Left swing gives the Right tag when mirrored and the Left
// tag when not. Top and Bottom are the same from both sides, and a swing without a direction is
// treated as Top, so callers get a direction tag in every case.
FGameplayTag DirectionTag(EWeaponSwingDirection Direction, bool bMirrored)
{
    switch (Direction)
    {
    case EWeaponSwingDirection::Left: return bMirrored ? TAG_Combat_ActionDirection_Right : TAG_Combat_ActionDirection_Left;
    case EWeaponSwingDirection::Right: return bMirrored ? TAG_Combat_ActionDirection_Left : TAG_Combat_ActionDirection_Right;
    case EWeaponSwingDirection::Bottom: return TAG_Combat_ActionDirection_Bottom;
    default: return TAG_Combat_ActionDirection_Top;
    }
}

// The guard that answers a swing: Left by Right, Right by Left, Top and Bottom by themselves.
EBlockingDirection GuardFor(EWeaponSwingDirection Direction)
{
    // A swing without a direction yields None, which is also the value of a guard held in no
    // direction. ReactToCustomHit therefore tests for a directionless hit before it compares
    // guards.
    switch (Direction)
    {
    case EWeaponSwingDirection::Left: return EBlockingDirection::Right;
    case EWeaponSwingDirection::Right: return EBlockingDirection::Left;
    case EWeaponSwingDirection::Top: return EBlockingDirection::Top;
    case EWeaponSwingDirection::Bottom: return EBlockingDirection::Bottom;
    default: return EBlockingDirection::None;
    }
}
// The set of the animations that a reaction comes from; Parries stands in for the parry montage's own pick.
const FAnimMontageSet* MontageSetOf(const UCombatAnimationConfig& Set, EReactionSet Kind)
{
    // The result points into Set, so it is valid only as long as Set is. EReactionSet::None would
    // fall to Hits here, which is why PerformHitReaction checks AttackerSet for None before it
    // asks.
    switch (Kind)
    {
    case EReactionSet::Blocks: return &Set.Blocks;
    case EReactionSet::Parries: return &Set.Parries;
    case EReactionSet::AttackParryReacts: return &Set.AttackParryReacts;
    case EReactionSet::BlockReacts: return &Set.BlockReacts;
    case EReactionSet::ParryReacts: return &Set.ParryReacts;
    default: return &Set.Hits;
    }
}
} // namespace

// The first montage whose tag query matches wins, so the order within the set is its priority and
// specific montages must stand before general ones. Returns null when nothing matches, which
// callers treat as having no reaction.
UAnimMontage* FindMontageInSet(const FAnimMontageSet& Set, const FGameplayTagContainer& Tags)
{
    for (UAnimMontage* Montage : Set.AnimMontages)
    {
        const UCombatAnimMetaData* Meta = UCombatBlueprintFunctionLibrary::GetCombatMetaData(Montage);
        // A montage with no metadata or an empty query is passed over, so it can't act as a
        // catch-all.
        if (Meta && !Meta->TagQuery.IsEmpty() && Meta->TagQuery.Matches(Tags))
        {
            return Montage;
        }
    }
    return nullptr;
}

// Looks for a montage that fits the swing's direction and the strength of the attack, stepping
// down in strength until one is found. Tags is taken by value, so the direction and strength tags
// added here don't reach the caller's container.
UAnimMontage* UCombatComponentBase::PickReactionMontage(const FAnimMontageSet& Set, FGameplayTagContainer Tags, const FCombatNotifyData& NotifyData,
                                                        const FAttackData& AttackData, bool bMirrored)
{
    Tags.AddTag(DirectionTag(NotifyData.ActionDirection, bMirrored));
    const int32 Strength = AttackData.Action ? int32(AttackData.Action->AttackStrength) : 0;
    // Strength tags pile up, since none is removed between passes. For strength 3 the set is
    // searched with tag 3, then with 3 and 2, then with 3, 2 and 1, so a strong attack can fall
    // back to a montage made for a weaker one, but a weak attack doesn't get a strong one's
    // montage by its strength tag.
    for (int32 Level = Strength; Level >= 1; --Level)
    {
        Tags.AddTag(GetAttackStrengthTag(EAttackStrength(Level)));
        if (UAnimMontage* Found = FindMontageInSet(Set, Tags))
        {
            return Found;
        }
    }
    // At strength 0, or without an action, the loop doesn't run and this is the only search, made
    // without a strength tag.
    return FindMontageInSet(Set, Tags);
}

// Chooses between the general parries and those meant for a certain kind of attacker, then leaves
// the pick to PickReactionMontage. Directions are mirrored because the montage is played by the
// defender.
UAnimMontage* UCombatComponentBase::PickParryMontage(const UCombatAnimationConfig& Set, const FGameplayTagContainer& Tags, const FCombatNotifyData& NotifyData,
                                                     const FAttackData& AttackData) const
{
    const UCombatComponentBase* Attacker = AttackData.Instigator;
    const auto* Creature = Attacker ? Cast<ICreatureInterface>(Attacker->GetOwner()) : nullptr;
    if (Creature)
    {
        const FGameplayTagContainer AttackerTags = OwnedTags(Attacker);
        for (const FAnimMontageSetOverride& Entry : Set.SpecialParriesPerCreatureType)
        {
            // The first entry that lists the attacker's creature type and whose additional tags
            // the attacker all carries decides the matter. Its result is returned even if it is
            // null; later entries and the general parries are then not tried.
            if (Entry.Creatures.Contains(Creature->GetCreatureType()) && AttackerTags.HasAll(Entry.AdditionalTags))
            {
                return PickReactionMontage(Entry.Anims, Tags, NotifyData, AttackData, true);
            }
        }
    }
    return PickReactionMontage(Set.Parries, Tags, NotifyData, AttackData, true);
}

// Compares the cosine of the angle between the owner's facing and the direction to the attacker
// with DefenseAngleDot. An attacker straight ahead gives 1, one at 60 degrees to the side 0.5, one
// directly behind -1, so a higher limit means a narrower defended cone.
bool UCombatComponentBase::IsInDefenseAngle(const FVector& AttackerLocation) const
{
    const AActor* Owner = GetOwner();
    if (!Owner)
    {
        return false;
    }
    // The height difference is part of the vector, so an attacker well above or below lowers the
    // result even when faced. If both stand on the same spot the normal is zero and so is the dot
    // product, which passes only with a negative limit.
    return Owner->GetActorForwardVector().Dot((AttackerLocation - Owner->GetActorLocation()).GetSafeNormal(1e-8)) > DefenseAngleDot;
}

bool UCombatComponentBase::IsAdditiveHitMontage(const UAnimMontage* Montage) { return UCombatBlueprintFunctionLibrary::IsAdditiveHit(Montage); }

// Type has no influence here: the answer is Config's NoneAction, or null without a Config, so
// callers must cope with null.
UCombatAction* UCombatComponentBase::GetSpecialDefenseAction(ESpecialAttackType Type) const { return Config ? Config->NoneAction : nullptr; }

// Cuts a chosen defence down to what the two weapons allow; it never upgrades one. The weapon
// checks that hold for every defence come first, and those below the AttackParry test concern
// parrying by attack alone.
EDefenseType UCombatComponentBase::OverrideUnarmedDefenseType(EDefenseType DefenseType, const AWeaponBase* AttackerWeapon) const
{
    const AWeaponBase* Own = GetMainWeapon();
    if (!Own)
    {
        return EDefenseType::None;
    }
    const bool bAttackerArmed = AttackerWeapon && AttackerWeapon->OffenseType == EOffenseType::Weapon;
    // Bare hands can't answer an armed attacker at all, so even a Block or Parry becomes None
    // here.
    if (Own->OffenseType == EOffenseType::Unarmed && bAttackerArmed)
    {
        return EDefenseType::None;
    }
    if (DefenseType != EDefenseType::AttackParry)
    {
        return DefenseType;
    }
    if (Own->OffenseType == EOffenseType::Weapon && AttackerWeapon && AttackerWeapon->OffenseType == EOffenseType::Unarmed)
    {
        return EDefenseType::None;
    }
    // Fists may attack-parry only other fists; an attacker without a weapon counts as not having
    // them. The same fists keep a Block or Parry, since those have already returned above.
    if (Own->WeaponType == EWeaponType::Fist && (!AttackerWeapon || AttackerWeapon->WeaponType != EWeaponType::Fist))
    {
        return EDefenseType::None;
    }
    return EDefenseType::AttackParry;
}

// Turns a defence into a record of what has to happen, which PerformHitReaction then carries out.
// A case sets only the fields that matter to it and leaves the rest at their defaults, so a new
// defence type needs a case here and one in ResponseActionFor.
FHitReaction FHitReaction::ForDefense(EDefenseType Defense, bool bAttackerParryReactionOnOmniblock)
{
    FHitReaction Reaction;
    switch (Defense)
    {
    case EDefenseType::None:
        Reaction.OwnSet = EReactionSet::Hits;
        Reaction.Clock = EReactionClock::Hit;
        // With no hit montage to play, the whole reaction stops early; see the end of the attack
        // in PerformHitReaction.
        Reaction.bEndsWithoutMontage = true;
        break;
    case EDefenseType::Block:
        Reaction.OwnSet = EReactionSet::Blocks;
        Reaction.Clock = EReactionClock::Block;
        Reaction.AttackerSet = EReactionSet::BlockReacts;
        Reaction.bAnnouncesBlock = true;
        break;
    case EDefenseType::Parry:
        Reaction.OwnSet = EReactionSet::Parries;
        Reaction.AttackerSet = EReactionSet::ParryReacts;
        Reaction.bAttackerParryReaction = true;
        Reaction.bGrantsCounter = true;
        break;
    // Same montages and clock as Block, but without bAnnouncesBlock, so OnAttackBlockedNative
    // isn't broadcast for it through this case.
    case EDefenseType::SpecialDefense:
        Reaction.OwnSet = EReactionSet::Blocks;
        Reaction.Clock = EReactionClock::Block;
        Reaction.AttackerSet = EReactionSet::BlockReacts;
        break;
    case EDefenseType::AttackParry:
        Reaction.OwnSet = EReactionSet::AttackParryReacts;
        // The defender is swinging too, and this montage is picked by the swing's direction as
        // given, not by its mirror image: a Left swing looks for the Left tag.
        Reaction.bOwnMirrored = false;
        Reaction.AttackerSet = EReactionSet::ParryReacts;
        Reaction.bMarksAttackParry = true;
        break;
    case EDefenseType::OmniBlock:
        Reaction.OwnSet = EReactionSet::Blocks;
        Reaction.Clock = EReactionClock::Block;
        // The attacker's component decides through ShouldPlayParryReactionOnOmniblock whether it
        // staggers as if parried or merely as if blocked.
        Reaction.AttackerSet = bAttackerParryReactionOnOmniblock ? EReactionSet::ParryReacts : EReactionSet::BlockReacts;
        Reaction.bOmniblockTags = true;
        break;
    }
    return Reaction;
}

// Tells in which states the additive hit tag may still steer the choice of montage. Elsewhere
// ReactToHit drops the tag, so a montage whose query requires it won't be picked.
bool FHitReaction::KeepsAdditiveHit(ECombatState State, bool bDuringCombo)
{
    return State == ECombatState::Startup || State == ECombatState::Active || bDuringCombo || State == ECombatState::BlockRecovery ||
           State == ECombatState::ParryRecovery || State == ECombatState::Stunned;
}

// Decides whether a montage that was already picked is really played. The order counts: when both
// conditions hold, the suppression during an attack wins, and it ends ReactToHit at once, while
// the reflect charge only skips the montage.
EReactionMontagePlay FHitReaction::MontagePlay(const FReactionMontageFacts& Facts)
{
    if (Facts.bReactionsDisabledDuringAttacks && !Facts.bAdditiveHitMontage && Facts.bNoResponseAction && Facts.bOwnSwingOrDashAttack)
    {
        return EReactionMontagePlay::SuppressedDuringAttack;
    }
    if (Facts.bUndefended && Facts.bReflectCharge && !Facts.bBlocking)
    {
        return EReactionMontagePlay::HeldByReflectCharge;
    }
    return EReactionMontagePlay::Play;
}

// Entry point for a hit by another combat component. It fills Response for the attacker and drives
// the reactions of both sides. Without an instigator, or when the stub AI is in use, it returns
// before anything is changed, and Response keeps what the caller had in it.
void UCombatComponentBase::ReactToHit(const FCombatNotifyData& AnimData, const FAttackData& AttackData, FAttackData& Response)
{
    UCombatComponentBase* Attacker = AttackData.Instigator;
    if (!Attacker || UsesStubAI())
    {
        return;
    }
    // 1. The hit is taken over: a fresh response aimed back at the attacker, the stun it may cause, its direction.
    OpponentResponse = FAttackData();
    Response = FAttackData();
    Response.Instigator = this;
    Response.Target = Attacker;
    // StartAttackFromMontage takes its target from here, so a reaction montage that contains an
    // attack strikes back at whoever landed this hit.
    AttackExecution.CurrentAttackTarget = Attacker;
    const AWeaponBase* AttackerWeapon = Attacker->GetWeaponInSlot(AnimData.WeaponSlot);
    CounterLatches.PendingStunKind = AttackerWeapon && AttackerWeapon->bCanKnockDown ? EStunType::Knockdown : EStunType::Stun;
    DefenceMemory.HitDirection = AnimData.ActionDirection;

    // 2. The tags both sides' reactions are chosen by.
    FGameplayTagContainer OwnTags = OwnedTags(this);
    // OwnTags is a local container, so removing the tag affects only the picks for this hit.
    if (OwnTags.HasTagExact(TAG_Combat_AdditiveHit) && !FHitReaction::KeepsAdditiveHit(CurrentState, IsDuringCombo()))
    {
        OwnTags.RemoveTag(TAG_Combat_AdditiveHit);
    }
    FGameplayTagContainer AttackerTags = OwnedTags(Attacker);
    const UCombatAnimationConfig* Set = GetCurrentCombatAnimations();
    const float Now = NowSecondsAsFloat(this);

    // 3. A special attack has its own reactions; a hit that cannot be defended is taken; otherwise the defence decides.
    UAnimMontage* Montage = nullptr;
    EDefenseType Defense = EDefenseType::None;
    const UCombatAction* Action = AttackData.Action;
    const ESpecialAttackType Special = Action ? Action->SpecialAttackType : ESpecialAttackType::None;
    if (Special != ESpecialAttackType::None)
    {
        Montage = ReactToSpecialAttack(Special, Attacker, Set, Response, Now);
    }
    else
    {
        // A hit can be defended only if neither its action nor the attack data marks it
        // unblockable, the attacker has an owner, and that owner stands within the defence angle.
        // Otherwise Defense stays None and the hit reaction is used.
        const bool bDefendable = !(Action && Action->IsUnblockable) && !AttackData.bIsUnblockable && Attacker->GetOwner() &&
                                 IsInDefenseAngle(Attacker->GetOwner()->GetActorLocation());
        if (bDefendable)
        {
            Defense = OverrideUnarmedDefenseType(GetDefenseTypeForAttack(AnimData, AttackData), AttackData.Weapon);
        }
        const bool bParryReactionOnOmniblock = Defense == EDefenseType::OmniBlock && Attacker->ShouldPlayParryReactionOnOmniblock();
        const FHitReaction Reaction = FHitReaction::ForDefense(Defense, bParryReactionOnOmniblock);
        // False means an undefended hit without a montage. Response.Action has been set by then,
        // but OnDefended, OnHitReceived and the defending weapon are all skipped.
        if (!PerformHitReaction(Reaction, Defense, Attacker, Set, OwnTags, AttackerTags, AnimData, AttackData, Response, Now, Montage))
        {
            return;
        }
        // OnDefended thus also fires, with None, when a defendable hit wasn't defended, but not
        // for an unblockable hit or one from outside the angle.
        if (bDefendable)
        {
            NoteDefense(Defense, Attacker, Now);
        }
    }

    // 4. The hit is announced, the reaction montage played unless held off, and the defending weapon reported.
    Events.OnHitReceived.Broadcast(Attacker->GetOwner());
    if (Montage)
    {
        FReactionMontageFacts Facts;
        Facts.bReactionsDisabledDuringAttacks = Carries(this, DisableReactionsDuringAttacks);
        Facts.bAdditiveHitMontage = IsAdditiveHitMontage(Montage);
        // Without a Config the comparison is with null, so a null response action counts as no
        // response.
        Facts.bNoResponseAction = Response.Action == (Config ? Config->NoneAction : nullptr);
        Facts.bOwnSwingOrDashAttack = AttackExecution.bDashAttackInProgress || CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active;
        // Defense also stays None after a special attack, so a reflect charge can hold back those
        // reactions as well.
        Facts.bUndefended = Defense == EDefenseType::None;
        Facts.bReflectCharge = Carries(this, ReflectCharge);
        Facts.bBlocking = CurrentState == ECombatState::Blocking;
        switch (FHitReaction::MontagePlay(Facts))
        {
        case EReactionMontagePlay::SuppressedDuringAttack: return;
        case EReactionMontagePlay::HeldByReflectCharge: break;
        case EReactionMontagePlay::Play: PlayReactionMontage(Montage); break;
        }
    }
    Response.Weapon = GetDefendingWeapon(AttackData.Direction);
}

// Answers a special attack without consulting the guard: it sets Response.Action and returns a
// random montage from the reactions listed for that type, or null if there are none.
UAnimMontage* UCombatComponentBase::ReactToSpecialAttack(ESpecialAttackType Special, UCombatComponentBase* Attacker, const UCombatAnimationConfig* Set,
                                                         FAttackData& Response, float Now)
{
    UCombatAction* NoneAction = Config ? Config->NoneAction : nullptr;
    ActivityTimes.LastHitReactionTime = Now;
    UCombatAction* SpecialAnswer = GetSpecialDefenseAction(Special);
    Response.Action = SpecialAnswer ? SpecialAnswer : NoneAction;
    if (Special == ESpecialAttackType::Grab)
    {
        // The grab is run by the attacker's abilities, so the event goes to the attacker's ability
        // system with this component's owner as its target. The defender's response is then
        // NoneAction, whatever special answer was found above.
        if (UAbilitySystemComponent* AttackerAbilities = Attacker->GetAbilitySystemComponent())
        {
            FGameplayEventData Event;
            Event.Instigator = Attacker->GetOwner();
            Event.Target = GetOwner();
            AttackerAbilities->HandleGameplayEvent(TAG_Abilities_Grab, &Event);
        }
        Response.Action = NoneAction;
    }
    if (!Set)
    {
        const FText Text = FText::Format(QS_LOCTEXT("VantrelCombat", "MissingResponseAction", "No Response for special attack type {0}, falling back to default"),
                                         FText::FromString(StaticEnum<ESpecialAttackType>()->GetNameStringByValue(int64(Special))));
        FMessageLog("VantrelCombat").Warning("MissingResponseAction", Text.ToString());
        Response.Action = NoneAction;
        return nullptr;
    }
    const auto Found = Set->SpecialAttackReactions.find(Special);
    if (Found == Set->SpecialAttackReactions.end() || Found->second.Reactions.empty())
    {
        return nullptr;
    }
    const int32 Count = int32(Found->second.Reactions.size());
    // The low 15 bits give 0 to 32767, scaled to an index. With 3 reactions, 16384 gives 49152 /
    // 32767 = 1. The top value 32767 gives 3, one past the end, which is why the result is capped
    // at Count - 1.
    const int32 Index = std::min(int32(int64(FMath::Rand() & 0x7FFF) * Count / 32767), Count - 1);
    return Found->second.Reactions[size_t(Index)];
}

// Carries out the record made by FHitReaction::ForDefense for both sides. The defender's montage
// is only picked here and handed back through OutMontage; ReactToHit plays it later. The
// attacker's montage is played at once. Returns false if ReactToHit must stop.
bool UCombatComponentBase::PerformHitReaction(const FHitReaction& Reaction, EDefenseType Defense, UCombatComponentBase* Attacker, const UCombatAnimationConfig* Set,
                                              FGameplayTagContainer& OwnTags, FGameplayTagContainer& AttackerTags, const FCombatNotifyData& AnimData,
                                              const FAttackData& AttackData, FAttackData& Response, float Now, UAnimMontage*& OutMontage)
{
    if (Reaction.bGrantsCounter)
    {
        CounterLatches.PendingCounterKind = CounterLatches.bNoEscapeCounter ? ECounterAttackType::NoEscape : ECounterAttackType::AfterParry;
    }
    if (Reaction.bMarksAttackParry)
    {
        CounterLatches.bRespondedWithAttackParry = true;
    }
    // Both containers need the tag before the picks below, or montages whose queries ask for an
    // omniblock wouldn't match on either side.
    if (Reaction.bOmniblockTags)
    {
        OwnTags.AddTag(TAG_Combat_Omniblock);
        AttackerTags.AddTag(TAG_Combat_Omniblock);
    }
    Response.Action = ResponseActionFor(Defense);
    if (Set)
    {
        OutMontage = Reaction.OwnSet == EReactionSet::Parries ? PickParryMontage(*Set, OwnTags, AnimData, AttackData)
                                                              : PickReactionMontage(*MontageSetOf(*Set, Reaction.OwnSet), OwnTags, AnimData, AttackData,
                                                                                    Reaction.bOwnMirrored);
    }
    if (Reaction.Clock == EReactionClock::Hit)
    {
        ActivityTimes.LastHitReactionTime = Now;
    }
    else if (Reaction.Clock == EReactionClock::Block)
    {
        ActivityTimes.LastBlockReactionTime = Now;
    }
    // PlayReactionMontage normally reports that the defender's own attack was interrupted, but it
    // won't run without a montage. The same three events are therefore sent from here, so
    // listeners still learn that the attack is over.
    if (Reaction.bEndsWithoutMontage && !OutMontage)
    {
        if (IsAttackingOrDashing(CurrentState))
        {
            Events.OnAttackFinishedNative.Broadcast(CurrentAttack);
            Events.OnAttackEnded.Broadcast(CurrentAttack);
            Events.OnAttackInterruptedEvent.Broadcast();
        }
        return false;
    }
    // The attacker's own reaction to the defence, played unless its AI reacts for it.
    if (Reaction.AttackerSet != EReactionSet::None && !Attacker->UsesStubAI())
    {
        if (const UCombatAnimationConfig* AttackerSet = Attacker->GetCurrentCombatAnimations())
        {
            // Not mirrored, because the attacker reacts to its own swing: a Left swing is looked
            // up as Left.
            Attacker->PlayBlockParryReaction(PickReactionMontage(*MontageSetOf(*AttackerSet, Reaction.AttackerSet), AttackerTags, AnimData, AttackData, false),
                                             Reaction.bAttackerParryReaction);
        }
        // The attacker's attack is reported as finished even if it has no animation set and so
        // plays nothing.
        Attacker->Events.OnAttackFinishedNative.Broadcast(AttackData);
        Attacker->Events.OnAttackEnded.Broadcast(AttackData);
    }
    if (Reaction.bAnnouncesBlock)
    {
        Events.OnAttackBlockedNative.Broadcast(GetCharacter());
    }
    return true;
}

// Gives the action reported to the attacker for a defence. None and any value without a case give
// NoneAction, or null without a Config.
UCombatAction* UCombatComponentBase::ResponseActionFor(EDefenseType Defense) const
{
    switch (Defense)
    {
    case EDefenseType::Block: return BlockAction;
    case EDefenseType::Parry: return ParryAction;
    case EDefenseType::SpecialDefense: return GetSpecialDefenseAction(ESpecialAttackType::None);
    case EDefenseType::AttackParry: return GetAttackParryAction();
    case EDefenseType::OmniBlock: return GetOmniBlockAction();
    default: return Config ? Config->NoneAction : nullptr;
    }
}

// The time, the remembered enemy and the AI board's turn flag are updated only for a real defence,
// so an undefended hit leaves the earlier memory in place. The event is broadcast in both cases.
void UCombatComponentBase::NoteDefense(EDefenseType Defense, UCombatComponentBase* Attacker, float Now)
{
    if (Defense != EDefenseType::None)
    {
        ActivityTimes.LastDefenseTime = Now;
        DefenceMemory.LastBlockedEnemy = Attacker;
        if (const UOstraAIStub* Stub = AIStub.Get())
        {
            if (UOstraAIBoard* Board = Stub->GetAIBoard())
            {
                Board->Combat.bTurnToLastBlockedEnemy = true;
            }
        }
    }
    Events.OnDefended.Broadcast(Defense);
}

// Plays the defender's reaction. An additive montage is laid over what is going on and leaves the
// state and the current attack alone; any other one takes over, ends a running attack and clears
// CurrentAttack.
void UCombatComponentBase::PlayReactionMontage(UAnimMontage* ReactionMontage)
{
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (UsesStubAI() || !AnimInstance || !ReactionMontage)
    {
        return;
    }
    // A montage that holds an attack window is a counterattack and goes through PerformAttack
    // instead of being played as a plain reaction.
    if (StartAttackFromMontage(ReactionMontage))
    {
        return;
    }
    // Must be read before SetState, which may replace an attacking state with Hitstun; the check
    // for an interrupted attack further down relies on the old value.
    const ECombatState Previous = CurrentState;
    const bool bAdditive = IsAdditiveHitMontage(ReactionMontage);
    // If Hitstun is refused, the montage is still played when the owner carries the Stun tag. An
    // additive one needs no state change, so SetState isn't even called for it.
    if (!bAdditive && !SetState(ECombatState::Hitstun) && !(ParentAbilitySystemComponent && ParentAbilitySystemComponent->GetTagCount(Stun) > 0))
    {
        return;
    }
    UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, ReactionMontage,
                                                          GetMontagePlayRate(ReactionMontage) * ScaleByDifficulty(EPlayRateType::Reaction, 1.0f),
                                                          EMontagePlayReturnType::MontageLength, 0.0f, true);
    PlayFaceAnimation(UCombatBlueprintFunctionLibrary::GetTagFromMontageData(ReactionMontage));
    if (bAdditive)
    {
        return;
    }
    MontageWatch.LastPlayedReactionMontage = ReactionMontage;
    // The events pass CurrentAttack to their listeners, so they have to go out before it is reset.
    if (IsAttackingOrDashing(Previous))
    {
        Events.OnAttackFinishedNative.Broadcast(CurrentAttack);
        Events.OnAttackEnded.Broadcast(CurrentAttack);
        Events.OnAttackInterruptedEvent.Broadcast();
    }
    CurrentAttack = FAttackData();
}

// Called by the defender's component on the attacker's component. Unlike PlayReactionMontage, it
// doesn't depend on whether SetState accepts the new state, and it sends no attack events, since
// PerformHitReaction does that right after.
void UCombatComponentBase::PlayBlockParryReaction(UAnimMontage* ActionMontage, bool bIsParry)
{
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (UsesStubAI() || !AnimInstance)
    {
        return;
    }
    SetState(bIsParry ? ECombatState::ParryRecovery : ECombatState::BlockRecovery);
    UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, ActionMontage,
                                                          GetMontagePlayRate(ActionMontage) * ScaleByDifficulty(EPlayRateType::ParryBlockReaction, 1.0f),
                                                          EMontagePlayReturnType::MontageLength, 0.0f, true);
    PlayFaceAnimation(bIsParry ? TAG_Animation_ParryReaction : TAG_Animation_BlockReaction);
    MontageWatch.LastPlayedReactionMontage = ActionMontage;
}

// Returns false, with nothing changed, if the montage has no AttackHit window. Otherwise the
// attack's direction and action are read from the first such window and the attack is started, so
// the caller must not play the montage itself.
bool UCombatComponentBase::StartAttackFromMontage(UAnimMontage* Montage)
{
    const UAnimNotify_CombatNotifyState* Window = UCombatBlueprintFunctionLibrary::GetFirstNotify(ECombatNotifyType::AttackHit, Montage);
    if (!Window)
    {
        return false;
    }
    FAttackData Attack;
    Attack.Direction = Window->NotifyData.ActionDirection;
    Attack.PlayedAttackMontage = Montage;
    Attack.Action = Window->NotifyData.CombatAction;
    Attack.Instigator = this;
    Attack.Target = AttackExecution.CurrentAttackTarget;
    SetState(ECombatState::Hitstun);
    MontageWatch.LastPlayedReactionMontage = Montage;
    PerformAttack(Attack, false);
    return true;
}

// Reaction to a hit that has no attacking component behind it, only a Caster that may be null. It
// judges the guard by itself instead of using GetDefenseTypeForAttack, and there is no response or
// attacker reaction. Without an animation set it does nothing and returns None.
EDefenseType UCombatComponentBase::ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable,
                                                    float ParryWindow)
{
    const UCombatAnimationConfig* Set = GetCurrentCombatAnimations();
    if (!Set)
    {
        return EDefenseType::None;
    }
    Tags.AppendTags(OwnedTags(this));
    Tags.AddTag(DirectionTag(InHitDirection, true));

    UAnimMontage* Montage = nullptr;
    EDefenseType Result = EDefenseType::None;
    // A guard counts only in the Blocking state, and only against a blockable hit; in all other
    // cases the hit is taken.
    if (!bIsBlockable || CurrentState != ECombatState::Blocking)
    {
        Montage = FindMontageInSet(Set->Hits, Tags);
    }
    else if (InHitDirection != EWeaponSwingDirection::None && BlockingDirection != GuardFor(InHitDirection))
    {
        // Omniblock is for a block held in no direction. Holding a wrong direction, having the
        // feature off or being fatigued means that the hit lands.
        if (BlockingDirection != EBlockingDirection::None || !Config || !Config->bEnableOmniblock || Carries(this, Fatigued))
        {
            Montage = FindMontageInSet(Set->Hits, Tags);
        }
        else
        {
            Montage = FindMontageInSet(Set->Blocks, Tags);
            const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
            const float Multiplier = Subsystem ? Subsystem->GetRPGDifficultySettings().PlayerCombatStaminaCostsMultiplier : 1.0f;
            ApplyActionStaminaCost(Multiplier * Config->OmniblockStaminaLost, Config->StaminaRegenBlockTime_AfterOmniblock, nullptr);
            Tags.AddTag(TAG_Combat_Omniblock);
            Result = EDefenseType::OmniBlock;
        }
    }
    else
    {
        const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
        const float Scale = Subsystem ? CombatStatQueries::GetParryWindowMultiplier(Subsystem->GetActionDifficultySettings()) : 1.0f;
        // Whether this is a parry depends on how recently the guard was moved to its direction.
        // With a scale of 1, an own multiplier of 1.5 and a ParryWindow of 0.2, the window is 0.3
        // seconds: a guard changed 0.1 seconds ago parries, one changed 0.5 seconds ago blocks.
        const float Window = Scale * (GetParryWindowMultiplier() * ParryWindow);
        const auto Changed = DefenceMemory.BlockingDirectionChangeTimes.find(BlockingDirection);
        // A direction with no recorded change counts as taken at time 0, so it normally gives a
        // block once the world has run longer than the window.
        const float ChangedAt = Changed != DefenceMemory.BlockingDirectionChangeTimes.end() ? Changed->second : 0.0f;
        if (NowSecondsAsFloat(this) - ChangedAt >= Window)
        {
            Montage = FindMontageInSet(Set->Blocks, Tags);
            Result = EDefenseType::Block;
        }
        else
        {
            Montage = FindMontageInSet(Set->Parries, Tags);
            if (ParryAction)
            {
                // The bonus is added before multiplying: a reward of 10, a bonus of 5 and a
                // multiplier of 2 restore 30. The effect goes from this component to itself.
                const float Reward = (ParryAction->SuccessfulBlockStaminaReward + GetParryStaminaBonus(ParryAction)) * GetParryStaminaMultiplier(ParryAction);
                ApplyDamageEffect(this, this, OutgoingSpecs.StaminaCombatRestore, DamageStamina, Reward, FGameplayTagContainer());
            }
            Result = EDefenseType::Parry;
        }
    }

    // When reactions are disabled during attacks, only an additive montage passes, or a state
    // outside the attack with no dash attack in progress. The comparison relies on the order of
    // ECombatState: values declared after Recovery count as outside, so inserting a state there
    // changes this rule.
    const bool bAllowed = !Carries(this, DisableReactionsDuringAttacks) || IsAdditiveHitMontage(Montage) ||
                          (!AttackExecution.bDashAttackInProgress && (CurrentState == ECombatState::Idle || int32(CurrentState) > int32(ECombatState::Recovery)));
    if (!bAllowed)
    {
        return EDefenseType::None;
    }
    CounterLatches.PendingStunKind = EStunType::Stun;
    Events.OnHitReceived.Broadcast(Caster);
    if (!Montage)
    {
        return EDefenseType::None;
    }
    AActor* Owner = GetOwner();
    if (Caster && Owner)
    {
        const FVector ToCaster = Caster->GetActorLocation() - Owner->GetActorLocation();
        FRotator Facing = Owner->GetActorRotation();
        // Only the yaw is replaced, so pitch and roll survive and a caster on higher ground
        // doesn't tilt the owner. A caster straight along +Y gives a yaw of 90 degrees.
        Facing.Yaw = ToCaster.Rotation().Yaw;
        Owner->SetActorRotation(Facing);
    }
    ActivityTimes.LastHitReactionTime = NowSecondsAsFloat(this);
    PlayReactionMontage(Montage);
    return Result;
}

// Starts the stun loop now and keeps the end montage for the recovery that follows.
// PendingStunKind is set first so that the stun is known as a custom one. The combat state isn't
// changed here.
void UCombatComponentBase::ReactToCustomStun(UAnimMontage* StunLoopMontage, UAnimMontage* StunEndMontage)
{
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (UsesStubAI() || !AnimInstance)
    {
        return;
    }
    CounterLatches.PendingStunKind = EStunType::CustomStun;
    UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, StunLoopMontage, GetMontagePlayRate(StunLoopMontage),
                                                          EMontagePlayReturnType::MontageLength, 0.0f, true);
    MontageWatch.CustomRecoveryStunMontageToPlay = StunEndMontage;
}
