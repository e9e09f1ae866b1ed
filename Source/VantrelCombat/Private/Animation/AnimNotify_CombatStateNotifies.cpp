/*
 * Lets animations drive combat at chosen moments: one-shot notifies kill, ragdoll, hide, tag or
 * rearm the mesh's owner, while notify states apply an effect in NotifyBegin and take it back in
 * NotifyEnd. Handlers look up components, ability systems and subsystems afresh on each call
 * through the small helpers at the top, which answer null or false for a null actor. The stow
 * notify asks the current focus ability for a sword restore, and the restore notify later carries
 * out or drops a pending one. Weapon swaps keep their state in one shared list outside the notify
 * objects, and slow motion requests use the notify object itself as their key.
 */
#include "Animation/AnimNotify_CombatStateNotifies.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "CombatHelpers.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIBoard.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIStubEquipmentProxy.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraGameUserSettings.h"
#include "QsRagdollHandlerInterface.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelCombatConsoleVariables.h"
#include "VantrelCombatTags.h"
#include "VantrelPlayerTags.h"
#include "Weapons/WeaponBase.h"

#include <algorithm>

// bKillOutsideOfCombat is only handed on to OnKillMeNotify; it plays no part when the owner
// carries the WantUnconscious tag.
QS_IMPLEMENT_CLASS(UAnimNotify_KillOwner, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, bKillOutsideOfCombat); })
QS_IMPLEMENT_CLASS(UAnimNotify_Ragdoll, "VantrelCombat")
QS_IMPLEMENT_CLASS(UAnimNotify_DestroyActor, "VantrelCombat")
QS_IMPLEMENT_CLASS(UAnimNotify_AddTagToASC, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, TagToGrant); })
QS_IMPLEMENT_CLASS(UAnimNotify_StowWeaponSkipAnim, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, bForceClawFight); })
QS_IMPLEMENT_CLASS(UAnimNotify_TryRestoreSwordAfterAA, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, bSkipAnim); })
QS_IMPLEMENT_CLASS(UAnimNotifyState_PauseLockTargetFollowing, "VantrelCombat")
QS_IMPLEMENT_CLASS(UAnimNotifyState_ReplaceWeapons, "VantrelCombat", [](auto& C) {
    // Read when the state begins and then stored in the list entry, so the end restores the same
    // slot that was saved.
    QS_PROPERTY(C, CharacterSlot);
    QS_PROPERTY(C, WeaponClass);
})
QS_IMPLEMENT_CLASS(UAnimNotify_SimulatedViolenceState, "VantrelCombat")
QS_IMPLEMENT_CLASS(UAnimNotify_SetSlowMotion, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, SlowMotionDilation);
    QS_PROPERTY(C, SlowMotionBlendTime);
    QS_PROPERTY(C, bSlowAlsoCameraMovement);
    // Besides filtering in ShouldRequest, this picks the request tag in NotifyBegin and takes
    // precedence over SlowMotionType there.
    QS_PROPERTY(C, bPlayOnlyOnLastOpponent);
    // Selects one of two add/remove pairs on the slow motion subsystem; NotifyBegin and NotifyEnd
    // both read it, so it must not change while the state is open.
    QS_PROPERTY(C, bCompensateTimeDilationOnPlayer);
    QS_PROPERTY(C, bPlayOnlyIfAttackTargetIsPlayer);
    QS_PROPERTY(C, SlowMotionType);
    // Acts twice: ShouldRequest demands the accessibility setting, and NotifyTick ends the
    // slowdown early on a light attack or dodge.
    QS_PROPERTY(C, bPlayOnlyIfSlowMotionWhenBlockingIsOnAndUntilAttackOrDodgeIsPressed);
})

using namespace CombatHelpers;

namespace
{
// The true argument lets the lookup fall back to searching the actor's components when the actor
// does not implement the ability system interface.
UAbilitySystemComponent* AbilitiesOf(const AActor* Actor) { return Actor ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true) : nullptr; }

// An actor that is null or has no ability system counts as not carrying the tag, so callers need
// no check of their own.
bool ActorCarries(const AActor* Actor, const FGameplayTag& Tag)
{
    const UAbilitySystemComponent* Abilities = AbilitiesOf(Actor);
    return Abilities && Abilities->HasMatchingGameplayTag(Tag);
}

template <typename T>
T* ComponentOf(const AActor* Actor)
{
    return Actor ? Actor->FindComponentByClass<T>() : nullptr;
}

// World subsystems are reached through the actor, so a null result can mean no actor, no world or
// no such subsystem; callers treat the three alike.
template <typename T>
T* SubsystemOf(const AActor* Actor)
{
    UWorld* World = Actor ? Actor->GetWorld() : nullptr;
    return World ? World->GetSubsystem<T>() : nullptr;
}

UFocusAbilityBase* CurrentFocusAbility(const AActor* Actor)
{
    const auto* Focus = SubsystemOf<UFocusAbilitiesSubsystem>(Actor);
    return Focus ? Focus->GetCurrentFocusAbility() : nullptr;
}

// Returns the ability only while a sword restore is pending on it, so a non-null result by itself
// means there is a restore to carry out or drop.
UCombatFocusAbilityBase* RestoringFocusAbility(const AActor* Actor)
{
    auto* Ability = Cast<UCombatFocusAbilityBase>(CurrentFocusAbility(Actor));
    return Ability && Ability->IsRestoreSwordFightPending() ? Ability : nullptr;
}

// Each link from actor to pawn to stub to proxy may be absent; actors that are not pawns end up
// with null here and their weapons are left alone.
UOstraAIStubEquipmentProxy* EquipmentOf(const AActor* Actor)
{
    const auto* Pawn = Cast<APawn>(Actor);
    const UOstraAIStub* Stub = Pawn ? UOstraAIBlueprintFunctionLibrary::GetAIStub(Pawn) : nullptr;
    return Stub ? Stub->BP_GetEquipmentProxy() : nullptr;
}
} // namespace

void UAnimNotify_KillOwner::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    AActor* Owner = OwnerOf(MeshComp);
    // Only a focus subsystem that is present and reports no ability flow stops the kill; without
    // the subsystem the kill goes ahead.
    if (const auto* Focus = SubsystemOf<UFocusAbilitiesSubsystem>(Owner); Focus && !Focus->ShouldUseAbilityFlow())
    {
        return;
    }
    if (auto* Combat = ComponentOf<UCombatComponentBase>(Owner))
    {
        // The tag chooses between an outright Kill() and OnKillMeNotify, which also receives the
        // outside-of-combat setting.
        ActorCarries(Owner, TAG_OstraAI_Flag_WantUnconscious) ? Combat->Kill() : Combat->OnKillMeNotify(bKillOutsideOfCombat);
    }
}

FString UAnimNotify_Ragdoll::GetNotifyName() const { return "Ragdoll QUILLSTONE"; }

void UAnimNotify_Ragdoll::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    AActor* Owner = OwnerOf(MeshComp);
    // Tested before anything else, so an owner with this tag gets neither the ragdoll nor the base
    // class notify.
    if (ActorCarries(Owner, TAG_OstraAI_Flag_WantUnconscious))
    {
        return;
    }
    // An owner that implements the handler interface runs its own ragdoll; the direct physics
    // setup below is the fallback for other owners and works on the mesh alone.
    if (auto* Handler = Cast<IQsRagdollHandlerInterface>(Owner))
    {
        Handler->StartRagdoll(false);
    }
    else if (MeshComp)
    {
        // The profile change and simulation must not alter the mesh's scale.
        const FVector Scale = MeshComp->GetRelativeTransform().GetScale3D();
        // The collision profile is in place before simulation starts, so the bodies use it from
        // their first simulated step.
        MeshComp->SetCollisionProfileName(FName("Ragdoll"));
        MeshComp->SetAllBodiesSimulatePhysics(true);
        MeshComp->SetSimulatePhysics(true);
        // Bodies that are asleep would hang in the last animated pose until something disturbed
        // them.
        MeshComp->WakeAllRigidBodies();
        MeshComp->SetRelativeScale3D(Scale);
        MeshComp->MarkRenderStateDirty();
    }
    Super::Notify(MeshComp, Animation, EventReference);
}

// The actor is hidden, not destroyed, so pointers to it remain valid after this notify. If it has
// an AI stub, resolving is blocked on that stub as well.
void UAnimNotify_DestroyActor::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    AActor* Owner = OwnerOf(MeshComp);
    if (!Owner)
    {
        return;
    }
    Owner->SetActorHiddenInGame(true);
    if (UOstraAIStub* Stub = UOstraAIBlueprintFunctionLibrary::GetAIStub(Cast<APawn>(Owner)))
    {
        Stub->SetResolveBlocked(true);
    }
}

void UAnimNotify_AddTagToASC::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    if (UAbilitySystemComponent* Abilities = AbilitiesOf(OwnerOf(MeshComp)); Abilities && TagToGrant.IsValid())
    {
        // Sets the count instead of adding to it: if the notify fires twice, the tag's count is 1,
        // not 2, and a single removal clears it.
        Abilities->SetLooseGameplayTagCount(TagToGrant, 1);
    }
}

void UAnimNotify_StowWeaponSkipAnim::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    AActor* Owner = OwnerOf(MeshComp);
    UAbilitySystemComponent* Abilities = AbilitiesOf(Owner);
    if (!Abilities)
    {
        return;
    }
    // The tag is held only around the mode switch below, so code that ToggleHandToHand runs
    // directly can see it. Loose tags are counted, so this add needs exactly one matching removal,
    // and a return placed in between would leave the tag on the owner.
    Abilities->AddLooseGameplayTag(TAG_Abilities_WeaponStow_SkipAnim);
    if (auto* Player = ComponentOf<UPlayerCombatComponent>(Owner))
    {
        const ECombatModeType Mode = Player->GetCombatMode();
        // Either sword mode is switched to hand to hand, and the current focus ability, if there
        // is one, is asked to restore the sword later. With no mode active, the switch happens
        // only under bForceClawFight and no restore is requested. Other modes are left as they
        // are.
        if (Mode == ECombatModeType::VampireSword || Mode == ECombatModeType::Sword)
        {
            Player->ToggleHandToHand();
            if (UFocusAbilityBase* Ability = CurrentFocusAbility(Owner))
            {
                Ability->RequestRestoreSwordFight();
            }
        }
        else if (Mode == ECombatModeType::None && bForceClawFight)
        {
            Player->ToggleHandToHand();
        }
    }
    Abilities->RemoveLooseGameplayTag(TAG_Abilities_WeaponStow_SkipAnim);
}

void UAnimNotify_TryRestoreSwordAfterAA::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    AActor* Owner = OwnerOf(MeshComp);
    UAbilitySystemComponent* Abilities = AbilitiesOf(Owner);
    if (!Abilities)
    {
        return;
    }
    // With a combat subsystem present, restoring needs both the in-combat tag and at least one
    // attacker. For example, the tag with two attackers goes on to the restore, while the tag with
    // none, or two attackers without the tag, drops the pending request. Without the subsystem
    // this test is skipped and the restore is tried.
    if (const auto* Combat = SubsystemOf<UCombatSubsystem>(Owner);
        Combat && (!Abilities->HasMatchingGameplayTag(TAG_Player_IsEffectivelyInCombat) || Combat->GetAttackersCount() == 0))
    {
        if (UCombatFocusAbilityBase* Ability = RestoringFocusAbility(Owner))
        {
            // Dropping the request here keeps a later notify from drawing the sword for a fight
            // that has ended.
            Ability->ClearRestoreSwordFightPending();
        }
        return;
    }
    // The skip tag goes on before the toggle and comes off after it, under the same flag both
    // times, so the loose tag count stays balanced even when nothing is restored.
    if (bSkipAnim)
    {
        Abilities->AddLooseGameplayTag(TAG_Abilities_WeaponStow_SkipAnim);
    }
    UCombatFocusAbilityBase* Ability = RestoringFocusAbility(Owner);
    if (auto* Player = ComponentOf<UPlayerCombatComponent>(Owner); Player && Ability)
    {
        // Being a toggle, this must run once per request; clearing the pending mark right after it
        // makes RestoringFocusAbility return null for the next notify.
        Player->ToggleSwordfight();
        Ability->ClearRestoreSwordFightPending();
    }
    if (bSkipAnim)
    {
        Abilities->RemoveLooseGameplayTag(TAG_Abilities_WeaponStow_SkipAnim);
    }
}

// The pause is kept on the combat component and not in the notify, which may serve several meshes
// playing the same animation. NotifyEnd looks the component up again to lift it.
void UAnimNotifyState_PauseLockTargetFollowing::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float, const FAnimNotifyEventReference&)
{
    if (auto* Combat = ComponentOf<UCombatComponentBase>(OwnerOf(MeshComp)))
    {
        Combat->SetLockTargetFollowingPaused(true);
    }
}

void UAnimNotifyState_PauseLockTargetFollowing::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&)
{
    if (auto* Combat = ComponentOf<UCombatComponentBase>(OwnerOf(MeshComp)))
    {
        Combat->SetLockTargetFollowingPaused(false);
    }
}

namespace
{
// The weapon each open replace state took from its owner's slot, in begin order. Shared by all the states, since
// overlapping ones on one owner hand the saved weapon on; gone owners drop out. Game thread only.
struct FReplacedWeapon
{
    TWeakObjectPtr<AActor> Owner;
    // Used only as an identity to compare with and never dereferenced through the entry.
    const UAnimNotifyState_ReplaceWeapons* Notify = nullptr;
    FGameplayTag Slot;
    // The class to put back when this entry ends. It starts as what the slot held at begin and may
    // be replaced when an earlier state on the same slot ends first.
    UClass* Saved = nullptr;
};

// Entries with dead owners are purged on every call, which can move the rest, so iterators and
// references from an earlier call must not be used after a new one.
std::vector<FReplacedWeapon>& ReplacedWeapons()
{
    static std::vector<FReplacedWeapon> Entries;
    std::erase_if(Entries, [](const FReplacedWeapon& Entry) { return !Entry.Owner.IsValid(); });
    return Entries;
}

// Both parts of the key are needed: one notify object can be open on several owners, and one owner
// can have several replace states open.
auto FindReplaced(std::vector<FReplacedWeapon>& Entries, const UAnimNotifyState_ReplaceWeapons* Notify, const AActor* Owner)
{
    return std::find_if(Entries.begin(), Entries.end(), [&](const FReplacedWeapon& Entry) { return Entry.Notify == Notify && Entry.Owner.Get() == Owner; });
}
} // namespace

// Gives null for a null owner as well as for an owner on which this state is not open.
UClass* UAnimNotifyState_ReplaceWeapons::GetSavedWeaponClass(const AActor* Owner) const
{
    auto& Entries = ReplacedWeapons();
    const auto Found = Owner ? FindReplaced(Entries, this, Owner) : Entries.end();
    return Found != Entries.end() ? Found->Saved : nullptr;
}

void UAnimNotifyState_ReplaceWeapons::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float, const FAnimNotifyEventReference&)
{
    AActor* Owner = OwnerOf(MeshComp);
    UOstraAIStubEquipmentProxy* Equipment = EquipmentOf(Owner);
    if (!Equipment)
    {
        return;
    }
    auto& Entries = ReplacedWeapons();
    // A begin of this state again without its end keeps what the first begin saved.
    if (const auto Open = FindReplaced(Entries, this, Owner); Open == Entries.end())
    {
        // The current class has to be read before the equip call below, or the entry would save
        // the replacement itself.
        Entries.push_back({Owner, this, CharacterSlot, Equipment->GetEquippedWeaponClass(CharacterSlot)});
    }
    Equipment->BP_EquipWeaponClass(CharacterSlot, WeaponClass.Get());
}

// Overlapping states may end in either order. Say the slot holds A, state 1 equips B and saves A,
// then state 2 equips C and saves B. If state 1 ends first, state 2 takes over A, C stays
// equipped, and A returns when state 2 ends. If state 2 ends first, B returns, then A.
void UAnimNotifyState_ReplaceWeapons::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&)
{
    AActor* Owner = OwnerOf(MeshComp);
    UOstraAIStubEquipmentProxy* Equipment = EquipmentOf(Owner);
    auto& Entries = ReplacedWeapons();
    const auto Found = FindReplaced(Entries, this, Owner);
    if (!Equipment || Found == Entries.end())
    {
        return;
    }
    // A copy keeps the slot and saved class usable without relying on the list staying unchanged
    // during the equip call.
    const FReplacedWeapon Ended = *Found;
    // The list is in begin order, so searching from the next entry finds the nearest later state
    // on the same owner and slot.
    const auto Later = std::find_if(std::next(Found), Entries.end(),
                                    [&](const FReplacedWeapon& Entry) { return Entry.Owner.Get() == Owner && Entry.Slot == Ended.Slot; });
    if (Later != Entries.end())
    {
        // A state begun after this one still holds the slot: it gives back what this one saved.
        Later->Saved = Ended.Saved;
    }
    else
    {
        Equipment->BP_EquipWeaponClass(Ended.Slot, Ended.Saved);
    }
    Entries.erase(FindReplaced(Entries, this, Owner));
}

// Only owners with an NPC combat component take part; the pair set here is the player's stub and
// that NPC's stub.
void UAnimNotify_SimulatedViolenceState::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float, const FAnimNotifyEventReference&)
{
    const auto* Npc = ComponentOf<UNPCCombatComponent>(OwnerOf(MeshComp));
    if (UOstraAISubsystem* AI = Npc ? UOstraAISubsystem::Get() : nullptr)
    {
        AI->SetSimulatedViolenceWithPlayer(AI->FindPlayerStub(), Npc->GetAIStub());
    }
}

void UAnimNotify_SimulatedViolenceState::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&)
{
    const auto* Npc = ComponentOf<UNPCCombatComponent>(OwnerOf(MeshComp));
    if (UOstraAISubsystem* AI = Npc ? UOstraAISubsystem::Get() : nullptr)
    {
        // A null partner takes back what NotifyBegin set. The component test is repeated so that
        // an owner ignored at the beginning does not clear another NPC's entry.
        AI->SetSimulatedViolenceWithPlayer(AI->FindPlayerStub(), nullptr);
    }
}

// Applies the optional filters in turn, each able to refuse the request. Without a player pawn or
// combat subsystem there is nothing to judge by, and the request is let through before any filter
// is read.
bool UAnimNotify_SetSlowMotion::ShouldRequest(const USkeletalMeshComponent& MeshComp) const
{
    AActor* Owner = MeshComp.GetOwner();
    APawn* Player = UGameplayStatics::GetPlayerPawn(&MeshComp, 0);
    const UCombatSubsystem* Combat = SubsystemOf<UCombatSubsystem>(Player);
    if (!Player || !Combat)
    {
        return true;
    }
    if (bPlayOnlyIfAttackTargetIsPlayer)
    {
        UOstraAISubsystem* AI = UOstraAISubsystem::Get();
        // This filter refuses only if a stub is found. With the AI console variable at zero, or an
        // owner without a stub, the target is not examined and the next filter decides.
        const UOstraAIStub* Stub = AI && CVarOstraAISubsystem.GetValueOnGameThread() > 0 ? UOstraAIBlueprintFunctionLibrary::GetAIStub(Cast<APawn>(Owner)) : nullptr;
        if (Stub)
        {
            const UOstraAIBoard* Board = Stub->GetAIBoard();
            const UOstraAIStub* Target = Board ? Board->Target.Get() : nullptr;
            if (!Target || Target != AI->FindPlayerStub())
            {
                return false;
            }
        }
    }
    if (bPlayOnlyIfSlowMotionWhenBlockingIsOnAndUntilAttackOrDodgeIsPressed)
    {
        const auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
        bool bSlowMotion = false;
        // Missing settings, a failed read and a setting that is off all refuse the request.
        if (!Settings || !Settings->GetSettingAsBool(EOstraSetting::Game_Accessibility_SlowMotionWhenBlocking, bSlowMotion) || !bSlowMotion)
        {
            return false;
        }
    }
    // With two or more attackers the answer is no. With one, a non-player owner must be that
    // attacker; with none, it must be the recorded last opponent.
    if (bPlayOnlyOnLastOpponent && !Combat->IsOnLastOpponentDisabled())
    {
        const int32 Attackers = Combat->GetAttackersCount();
        if (Attackers > 1)
        {
            return false;
        }
        if (Owner == Player)
        {
            const auto* PlayerCombat = ComponentOf<UPlayerCombatComponent>(Player);
            // During a finisher with one attacker left, the player's request passes only if the
            // finisher's opponent is the recorded last opponent.
            if (Attackers == 1 && PlayerCombat && PlayerCombat->IsDuringFinisher() &&
                PlayerCombat->GetFinishers().Opponent.Get() != Combat->LastOpponent.Get())
            {
                return false;
            }
            // Player-owned requests finish here, so the montage check further down applies to
            // other owners only.
            return true;
        }
        if (Attackers == 1)
        {
            // An attacker gone meanwhile does not hold the request back.
            const UCombatComponentBase* Attacker = Combat->GetFirstAttacker();
            if (Attacker && Attacker->GetOwner() != Owner)
            {
                return false;
            }
        }
        else if (Combat->LastOpponent.Get() != Owner)
        {
            return false;
        }
        if (const auto* Focus = SubsystemOf<UFocusAbilitiesSubsystem>(Owner); Focus && Focus->IsAnyVatsMontagePlaying())
        {
            return false;
        }
    }
    return true;
}

void UAnimNotify_SetSlowMotion::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float, const FAnimNotifyEventReference&)
{
    if (!CVarEnableSlowMotionOnAnimations.GetValueOnGameThread() || !MeshComp || !ShouldRequest(*MeshComp))
    {
        return;
    }
    UWorld* World = MeshComp->GetWorld();
    USlowMotionSubsystem* SlowMotion = World ? World->GetSubsystem<USlowMotionSubsystem>() : nullptr;
    if (!SlowMotion)
    {
        return;
    }
    // The last-opponent flag wins over the type: with both that flag and Dodge set, the last-enemy
    // tag is used. The tag reaches only the plain slowdown; the compensated call takes none.
    const FGameplayTag RequestTag = bPlayOnlyOnLastOpponent                           ? TAG_Combat_Animation_SlowMotionLastEnemy
                                    : SlowMotionType == EAnimNotifySlowMotionType::Dodge ? TAG_Combat_Animation_SlowMotionType_Dodge
                                                                                      : TAG_Combat_Animation_SlowMotionType_Default;
    if (bCompensateTimeDilationOnPlayer)
    {
        // The notify passes itself as the source of the request, and NotifyEnd names the same
        // object to remove it.
        SlowMotion->AddSlowdownCompensatePlayerDilation(this, SlowMotionDilation, SlowMotionBlendTime, bSlowAlsoCameraMovement);
    }
    else
    {
        SlowMotion->AddSlowdown(this, SlowMotionDilation, SlowMotionBlendTime, RequestTag, bSlowAlsoCameraMovement);
    }
}

void UAnimNotify_SetSlowMotion::NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float, const FAnimNotifyEventReference&)
{
    // For states without the until-pressed option the world stays null, and the tick ends here.
    UWorld* World = MeshComp && bPlayOnlyIfSlowMotionWhenBlockingIsOnAndUntilAttackOrDodgeIsPressed ? MeshComp->GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    const APawn* Player = UGameplayStatics::GetPlayerPawn(MeshComp, 0);
    // The input tags are read from the player's pawn, whoever owns the mesh, so the player's press
    // also ends a slowdown started by an opponent's animation.
    if (ActorCarries(Player, TAG_Player_Input_LightAttack) || ActorCarries(Player, TAG_Player_Input_Dodge))
    {
        if (USlowMotionSubsystem* SlowMotion = World->GetSubsystem<USlowMotionSubsystem>())
        {
            SlowMotion->RemoveSlowdown(this);
        }
    }
}

void UAnimNotify_SetSlowMotion::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&)
{
    UWorld* World = MeshComp ? MeshComp->GetWorld() : nullptr;
    USlowMotionSubsystem* SlowMotion = World ? World->GetSubsystem<USlowMotionSubsystem>() : nullptr;
    if (!SlowMotion)
    {
        return;
    }
    // No record is kept of whether NotifyBegin made a request, so this removal also runs after a
    // refused one.
    bCompensateTimeDilationOnPlayer ? SlowMotion->RemoveSlowdownCompensatePlayerDilation(this, false) : SlowMotion->RemoveSlowdown(this);
}
