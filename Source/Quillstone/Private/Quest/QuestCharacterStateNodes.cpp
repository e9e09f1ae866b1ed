// The quest nodes that change a character's state (kill, damage, heal, fatigue,
// health and stamina with their locks, mortality, NPC level, wounds) and the player's
// combat (blocked combat, combat style, lock-on). Each leaves through "Out"
// before it acts, also when it finds nothing to act on.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/DrinkBlood/BloodDrinkableComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "BloodBarComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/Components/WoundContainerComponent.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/StringUtils.h"
#include "Framework/Character.h"
#include "Framework/Controller.h"
#include "Framework/GameplayStatics.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIManager.h"
#include "ActorStubComponent.h"
#include "ActorStubPS.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "FactsDB.h"
#include "QuestNodeServices.h"
#include "Quest/QuestNodeActiveAbilitiesPanelManager.h"
#include "Quest/QuestNodeBlockXp.h"
#include "Quest/QuestNodeActivateAntigrav.h"
#include "Traversal/QuestTeleportPoint.h"
#include "Core/Random.h"
#include "Framework/CapsuleComponent.h"
#include "Quest/QuestNodeCharacterDevelopmentManager.h"
#include "Subsystems/CharacterDevelopmentQuickslotSubsystem.h"
#include "Quest/QuestNodeFocusManager.h"
#include "Abilities/GameplayEffect.h"
#include "Framework/Pawn.h"
#include "FocusAbilitiesSubsystem.h"
#include "Quest/QuestNodeModifyMinimumHealthAfterAA.h"
#include "Quest/QuestNodeVampireAbilitiesManager.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "VantrelEffectTags.h"
#include "Quest/QuestNodeHUBManager.h"
#include "Quest/QuestNodeSetRegionEnteredNotificationsBlocked.h"
#include "CombatFocusComponent.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/HUBManagerSubystem.h"
#include "Quest/QuestNodeChangePlayerFormSelectionPolicy.h"
#include "Quest/QuestNodeCombatStyleManager.h"
#include "Quest/QuestNodeHUDProgressBarManager.h"
#include "Quest/QuestNodeSetCharDevDayPhaseChangedRewardsLocked.h"
#include "Quest/QuestNodeSetFocusAbilitiesLocked.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "VantrelWorldTags.h"
#include "Quest/QuestNodePutPlayerInCombatStance.h"
#include "Quest/QuestNodeControlCharacterHealth.h"
#include "Quest/QuestNodeControlCharacterStamina.h"
#include "Quest/QuestNodeDamageCharacter.h"
#include "Quest/QuestNodeFatigueCharacter.h"
#include "Quest/QuestNodeHealCharacter.h"
#include "Quest/QuestNodeKillCharacter.h"
#include "Quest/QuestNodeLockPlayerOnSelectedTarget.h"
#include "Quest/QuestNodeSetCharacterMortality.h"
#include "Quest/QuestNodeSetNpcLevel.h"
#include "Quest/QuestNodeSetCombatBlockedForPlayer.h"
#include "Quest/QuestNodeToggleWounds.h"
#include "Settings/CombatConfig.h"
#include "Settings/VantrelCombatSettings.h"
#include "VampireAttributeSet.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelQuestSettings.h"

#include <algorithm>

// Carries out one-shot quest actions on characters, on the player's combat and on player-wide
// services. Activate finds its target through an actor reference, the player pawn or a service and
// applies the node's settings; what lasts is kept in effects, tags, stubs and services, not in the
// node. The nodes from damage to NPC level trigger "Out" first and act afterwards, while those
// from the HUB manager onward trigger it as their last step, on early returns too. Shared helpers
// resolve actors, switch effects and add pins, so a change in one reaches several nodes.
QS_IMPLEMENT_CLASS(UQuestNodeKillCharacter, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Reference);
    QS_PROPERTY(C, DeathAnimation);
    QS_PROPERTY(C, bPlayDefaultDeathAnimation);
    QS_PROPERTY(C, bMuteDeathSound);
    QS_PROPERTY(C, bKillByDrinking);
})
QS_IMPLEMENT_CLASS(UQuestNodeDamageCharacter, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Reference);
    QS_PROPERTY(C, Mode);
    QS_PROPERTY(C, bDoNotKill);
    QS_PROPERTY(C, DamageAmount);
})
QS_IMPLEMENT_CLASS(UQuestNodeHealCharacter, "Quillstone", [](auto& C) { QS_PROPERTY(C, Reference); })
QS_IMPLEMENT_CLASS(UQuestNodeFatigueCharacter, "Quillstone", [](auto& C) { QS_PROPERTY(C, Reference); })
QS_IMPLEMENT_CLASS(UQuestNodeSetCharacterMortality, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Reference);
    QS_PROPERTY(C, MortalitySetting);
})

QS_IMPLEMENT_CLASS(UQuestNodeSetNpcLevel, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PawnRef);
    QS_PROPERTY(C, Level);
})

QS_IMPLEMENT_CLASS(UQuestNodeControlCharacterHealth, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bModifyHealth);
    QS_PROPERTY(C, HealthPercent);
    QS_PROPERTY(C, bModifyHealthLock);
    QS_PROPERTY(C, bSetHealthLocked);
    QS_PROPERTY(C, bModifyBlood);
    QS_PROPERTY(C, BloodPercent);
    QS_PROPERTY(C, bModifyBloodLock);
    QS_PROPERTY(C, bSetBloodLocked);
    QS_PROPERTY(C, Reference);
})
QS_IMPLEMENT_CLASS(UQuestNodeControlCharacterStamina, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bModifyStamina);
    QS_PROPERTY(C, StaminaPercent);
    QS_PROPERTY(C, bModifyStaminaLock);
    QS_PROPERTY(C, bSetStaminaLocked);
    QS_PROPERTY(C, Reference);
})
QS_IMPLEMENT_CLASS(UQuestNodeToggleWounds, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Reference);
    QS_PROPERTY(C, bEnableWounds);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetCombatBlockedForPlayer, "Quillstone", [](auto& C) { QS_PROPERTY(C, bBlockCombat); })
QS_IMPLEMENT_CLASS(UQuestNodePutPlayerInCombatStance, "Quillstone", [](auto& C) { QS_PROPERTY(C, bUnarmedCombat); })
QS_IMPLEMENT_CLASS(UQuestNodeCombatStyleManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bAffectHumanForm);
    QS_PROPERTY(C, bPreferUnarmedCombatInHumanForm);
    QS_PROPERTY(C, bAffectVampireForm);
    QS_PROPERTY(C, bPreferUnarmedCombatInVampireForm);
    QS_PROPERTY(C, bUseFistsInVampireForm);
    QS_PROPERTY(C, bDisableChangingCombatStyle);
})
QS_IMPLEMENT_CLASS(UQuestNodeLockPlayerOnSelectedTarget, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bHardLock);
    QS_PROPERTY(C, LockOnThisNPC);
})
QS_IMPLEMENT_CLASS(UQuestNodeBlockXp, "Quillstone", [](auto& C) { QS_PROPERTY(C, Option); })
QS_IMPLEMENT_CLASS(UQuestNodeHUDProgressBarManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bEnable);
    QS_PROPERTY(C, bChangeText);
    QS_PROPERTY(C, Text);
    QS_PROPERTY(C, bChangePercentage);
    QS_PROPERTY(C, Percentage);
    QS_PROPERTY(C, bSubtractPercentage);
    QS_PROPERTY(C, PercentageToSubtract);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetFocusAbilitiesLocked, "Quillstone", [](auto& C) { QS_PROPERTY(C, bIsFocusAbilitiesMenuLocked); })
QS_IMPLEMENT_CLASS(UQuestNodeSetCharDevDayPhaseChangedRewardsLocked, "Quillstone", [](auto& C) { QS_PROPERTY(C, bDayPhaseChangeRewardsLocked); })
QS_IMPLEMENT_CLASS(UQuestNodeChangePlayerFormSelectionPolicy, "Quillstone", [](auto& C) { QS_PROPERTY(C, NewPolicy); })
QS_IMPLEMENT_CLASS(UQuestNodeModifyMinimumHealthAfterAA, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bSetNewValue);
    QS_PROPERTY(C, MinimumHealthPercentageAfterAACast);
})
QS_IMPLEMENT_CLASS(UQuestNodeVampireAbilitiesManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bModifyIsAntigravUnlocked);
    QS_PROPERTY(C, bModifyIsShadowstepUnlocked);
    QS_PROPERTY(C, bModifyIsClawRideUnlocked);
    QS_PROPERTY(C, bModifyIsFogFormUnlocked);
    QS_PROPERTY(C, bModifyIsMagicUnlocked);
    QS_PROPERTY(C, bIsAntigravUnlocked);
    QS_PROPERTY(C, bIsShadowstepUnlocked);
    QS_PROPERTY(C, bIsClawRideUnlocked);
    QS_PROPERTY(C, bIsFogFormUnlocked);
    QS_PROPERTY(C, bIsMagicUnlocked);
})
QS_IMPLEMENT_STRUCT(FTraitUpgradeConfig, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bToMaxLevel);
    QS_PROPERTY(S, TargetLevel);
    QS_PROPERTY(S, bIsAdditive);
    QS_PROPERTY(S, bShowNotification);
})
QS_IMPLEMENT_STRUCT(FTraitUnblockConfig, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_CLASS(UQuestNodeCharacterDevelopmentManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bModifyUseDemoActiveAbilities);
    QS_PROPERTY(C, bIncreasePlayerLevel);
    QS_PROPERTY(C, bOverrideTraitPointsAmount);
    QS_PROPERTY(C, bUnlockSkills);
    QS_PROPERTY(C, bUnblockSkills);
    QS_PROPERTY(C, bUnhideSkillsDescription);
    QS_PROPERTY(C, bModifyDayPhaseChangeRewardsLocked);
    QS_PROPERTY(C, bModifyEnabledTrees);
    QS_PROPERTY(C, bModifyCombatAbilitiesTreeEnabled);
    QS_PROPERTY(C, bModifyVampireAbilitiesTreeEnabled);
    QS_PROPERTY(C, bModifyMagicAbilitiesTreeEnabled);
    QS_PROPERTY(C, bModifyEquippedAbilities);
    QS_PROPERTY(C, bModifyVampireMutationEnabled);
    QS_PROPERTY(C, bModifyHumanActiveAbilities);
    QS_PROPERTY(C, bModifyVampireActiveAbilities);
    QS_PROPERTY(C, bBindQuickslots);
    QS_PROPERTY(C, bUseDemoActiveAbilities);
    QS_PROPERTY(C, TargetPlayerLevel);
    QS_PROPERTY(C, bDontAddTraitPoints);
    QS_PROPERTY(C, TraitPointsAmount);
    QS_PROPERTY(C, SkillsToUnlock);
    QS_PROPERTY(C, SkillsToUnblock);
    QS_PROPERTY(C, SkillDescriptionsToUnhide);
    QS_PROPERTY(C, bDayPhaseChangeRewardsLocked);
    QS_PROPERTY(C, bHuman);
    QS_PROPERTY(C, bVampire);
    QS_PROPERTY(C, bShared);
    QS_PROPERTY(C, bCombatFocus);
    QS_PROPERTY(C, bCombatAbilities);
    QS_PROPERTY(C, bVampireAbilities);
    QS_PROPERTY(C, bMagicAbilities);
    QS_PROPERTY(C, bAllowHumanAbilities);
    QS_PROPERTY(C, bAllowVampireAbilities);
    QS_PROPERTY(C, AbilitiesEquippedState);
    QS_PROPERTY(C, bVampireMutationEnabled);
    QS_PROPERTY(C, AbilitesToBindToQuickslot);
})
QS_IMPLEMENT_CLASS(AQuestTeleportPoint, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeActivateAntigrav, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TargetRef);
    QS_PROPERTY(C, bTeleport);
})
QS_IMPLEMENT_CLASS(UQuestNodeFocusManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bModifySlotsChargedOverride);
    QS_PROPERTY(C, bResetSlotsChargedOverride);
    QS_PROPERTY(C, SlotsChargedOverride);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetRegionEnteredNotificationsBlocked, "Quillstone", [](auto& C) { QS_PROPERTY(C, Blocked); })
QS_IMPLEMENT_CLASS(UQuestNodeHUBManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, OperationType);
    QS_PROPERTY(C, TabTags);
    QS_PROPERTY(C, bModifyVisibility);
})
QS_IMPLEMENT_CLASS(UQuestNodeActiveAbilitiesPanelManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, OperationType);
    QS_PROPERTY(C, ActiveAbilitiesFunctionalityTypes);
})

namespace
{
// Has to match the name of the output pin, since TriggerOutputByName is given the name and not the
// pin itself.
const FName CharacterStateOutPin("Out");
const FName RagdollProfile("Ragdoll");

// The run context's world comes first and the node's own is the fallback. Callers that fetch a
// subsystem straight from the result check it for null.
UWorld* NodeWorld(const FQuestRunContext& Context, const UQuestNode& Node) { return Context.World ? Context.World : Node.GetWorld(); }

// Calls Visit for every actor the reference resolves to; reports "No actor
// found!" when there is none.
template <typename FVisit> void ForEachReferencedActor(UQuestNode& Node, const FQuestRunContext& Context, const FActorReference& Reference, FVisit&& Visit)
{
    // bFound records that an actor existed, not that Visit could do something with it. An actor
    // without the needed component is passed over in silence; the error is for a reference that
    // yields nobody.
    bool bFound = false;
    FActorReferenceResolveContext(NodeWorld(Context, Node), Reference).ResolveActors([&](AActor* Actor) -> uint8 {
        if (Actor)
        {
            bFound = true;
            Visit(*Actor);
        }
        // Returning 0 keeps the walk going, so that the remaining actors are visited too.
        return 0;
    });
    if (!bFound)
    {
        Node.ReportError(FText::FromString("No actor found!"));
    }
}

// A null class or a spec that could not be built leaves the character unchanged without a report.
// A node that wants an error has to check the class beforehand, as the one for blocked combat
// does.
void ApplyEffect(UAbilitySystemComponent& Abilities, TSubclassOf<UGameplayEffect> EffectClass, float Level, const FGameplayEffectContextHandle& Context)
{
    if (!EffectClass)
    {
        return;
    }
    const FGameplayEffectSpecHandle Spec = Abilities.MakeOutgoingSpec(EffectClass, Level, Context);
    if (Spec.IsValid())
    {
        Abilities.ApplyGameplayEffectSpecToSelf(*Spec.Data);
    }
}

// Heal and fatigue share this path and differ just in the effect class they take from the quest
// settings. The context is made inside the visit, because it comes from the ability system of the
// character at hand.
void ApplyEffectToEveryCharacter(UQuestNode& Node, const FQuestRunContext& Context, const FActorReference& Reference, TSubclassOf<UGameplayEffect> EffectClass)
{
    ForEachReferencedActor(Node, Context, Reference, [EffectClass](AActor& Actor) {
        if (UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(&Actor))
        {
            ApplyEffect(*Abilities, EffectClass, 1.0f, Abilities->MakeEffectContext());
        }
    });
}

// Immortality and invulnerability: on replaces the effects the tag marks by a
// fresh one of the class, off removes them.
void SwitchTaggedEffect(UAbilitySystemComponent& Abilities, const FGameplayTag& Tag, TSubclassOf<UGameplayEffect> EffectClass, bool bOn)
{
    // The removal runs in both directions. Without it, switching on twice would put a second
    // effect beside the first.
    Abilities.RemoveActiveEffectsWithTags(FGameplayTagContainer(Tag));
    if (bOn)
    {
        ApplyEffect(Abilities, EffectClass, 0.0f, FGameplayEffectContextHandle());
    }
}

// Applies the class (at level 1) or removes every active effect of it.
void SetEffect(UAbilitySystemComponent& Abilities, TSubclassOf<UGameplayEffect> EffectClass, bool bApply)
{
    if (!EffectClass)
    {
        return;
    }
    if (bApply)
    {
        ApplyEffect(Abilities, EffectClass, 1.0f, Abilities.MakeEffectContext());
    }
    else
    {
        // The null instigator means that effects of the class are removed whoever applied them,
        // including those that did not come from a quest node.
        Abilities.RemoveActiveGameplayEffectBySourceEffect(EffectClass, nullptr);
    }
}

// A pooled value of a character (health, stamina, blood): set to a share of its maximum, then locked or released.
template <typename T>
void ControlValue(T& Holder, bool bModify, float Percent, bool bModifyLock, bool bLocked, void (T::*SetPercent)(float), void (T::*Lock)(), void (T::*Unlock)())
{
    // The value is set before the lock, so a node that does both locks at the new value: with 50
    // percent and a lock the pool is held at half. The two guards are independent of each other. T
    // is deduced from the holder and from the member pointers alike, so the holder has to be
    // passed as the class that declares those functions.
    if (bModify)
    {
        (Holder.*SetPercent)(Percent);
    }
    if (bModifyLock)
    {
        (Holder.*(bLocked ? Lock : Unlock))();
    }
}

// Takes the pawn of the first player. Null stands for no pawn as well as for a pawn of another
// class, and the callers do not tell the two apart.
AQuillstonePlayerCharacter* FindPlayer(const FQuestRunContext& Context, const UQuestNode& Node)
{
    return Cast<AQuillstonePlayerCharacter>(UGameplayStatics::GetPlayerPawn(NodeWorld(Context, Node), 0));
}

// The config is a soft reference, so the first use may load the asset and block until it is there.
// Null means there is no settings object or no asset to load.
const UCombatConfig* FindCombatConfig()
{
    const UVantrelCombatSettings* Settings = UVantrelCombatSettings::GetVantrelCombatSettings();
    return Settings ? Settings->Config.LoadSynchronous() : nullptr;
}

// The tag is the live counterpart of the WantUnconscious flag that SetStubMortality writes on the
// stub side.
void SwitchUnconsciousness(UAbilitySystemComponent& Abilities, bool bOn)
{
    if (bOn)
    {
        Abilities.AddLooseGameplayTag(TAG_OstraAI_Flag_WantUnconscious);
    }
    else
    {
        Abilities.RemoveLooseGameplayTag(TAG_OstraAI_Flag_WantUnconscious);
    }
}
} // namespace

// --- damage ---

float UQuestNodeDamageCharacter::HealthAfterDamage(EDamageCharacterMode Mode, float Amount, float Current, float Maximum, bool bDoNotKill)
{
    // Percentages are whole numbers out of 100: 25 percent of a maximum of 200 is 50 damage
    // whatever health is left, while 25 percent of a current 40 is 10. A flat amount is used
    // unchanged.
    float Damage = Amount;
    switch (Mode)
    {
    case EDamageCharacterMode::FlatValue: break;
    case EDamageCharacterMode::PercentOfMaxHealth: Damage = Maximum * Amount * 0.01f; break;
    case EDamageCharacterMode::PercentOfCurrentHealth: Damage = Current * Amount * 0.01f; break;
    }
    // With bDoNotKill the result does not fall below 1: at 40 health a hit of 50 is more than 39
    // and gives 1, and a hit of 39 leaves exactly 1 through the plain subtraction. Without the
    // flag the hit of 50 returns -10, as no lower limit is applied here.
    return bDoNotKill && Damage > Current - 1.0f ? 1.0f : Current - Damage;
}

// Writes the new value straight into the attribute's base instead of applying a damage effect.
// Characters already tagged as dead are left alone, so a late node does not change their health
// any more.
void UQuestNodeDamageCharacter::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    ForEachReferencedActor(*this, Context, Reference, [this](AActor& Actor) {
        UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(&Actor);
        if (!Abilities || Abilities->HasMatchingGameplayTag(TAG_Character_State_Dead))
        {
            return;
        }
        // The vampire player's health is its blood.
        FGameplayAttribute Attribute = UCharacterBaseAttributeSet::GetHealthAttribute();
        float Maximum = Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute());
        if (Cast<AQuillstonePlayerCharacter>(&Actor) && Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire))
        {
            const UVampireAttributeSet* Vampire = Abilities->GetSet<UVampireAttributeSet>();
            if (!Vampire)
            {
                return;
            }
            // The maximum of blood comes from the bar and not from an attribute. Without a bar it
            // is 0, so a hit in percent of the maximum computes 0 damage, while the flat and
            // current-value modes do not depend on it.
            const UBloodBarComponent* Bar = Vampire->BloodBarComponent.Get();
            Attribute = UVampireAttributeSet::GetBloodAttribute();
            Maximum = Bar ? Bar->GetBloodBarLength() : 0.0f;
        }
        const float Current = Abilities->GetNumericAttribute(Attribute);
        // Attribute, Current and Maximum have to describe the same pool. That is why the vampire
        // branch replaces attribute and maximum together, and the current value is read after it.
        Abilities->SetNumericAttributeBase(Attribute, HealthAfterDamage(Mode, DamageAmount, Current, Maximum, bDoNotKill));
    });
}

// --- heal and fatigue ---

void UQuestNodeHealCharacter::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    ApplyEffectToEveryCharacter(*this, Context, Reference, GetDefault<UVantrelQuestSettings>()->FullHealEffectClass);
}

void UQuestNodeFatigueCharacter::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    ApplyEffectToEveryCharacter(*this, Context, Reference, GetDefault<UVantrelQuestSettings>()->FullFatigueEffectClass);
}

// --- mortality ---

namespace
{
// The three flags of a stub's record that the mortality settings switch.
void SetStubMortality(UOstraAIStub& Agent, EMortalitySetting Setting)
{
    using enum EActorStubRecordFlag;
    // Immortal and Invulnerable exclude each other, so setting one clears the other.
    // WantUnconscious stands beside them: it is added without touching the two, and Mortal is the
    // one setting that clears it. Going from WillBeUnconscious to Immortal therefore leaves
    // WantUnconscious set.
    switch (Setting)
    {
    case EMortalitySetting::Mortal:
        Agent.SetPawnState(Immortal, false);
        Agent.SetPawnState(Invulnerable, false);
        Agent.SetPawnState(WantUnconscious, false);
        break;
    case EMortalitySetting::Immortal:
        Agent.SetPawnState(Immortal, true);
        Agent.SetPawnState(Invulnerable, false);
        break;
    case EMortalitySetting::Invulnerable:
        Agent.SetPawnState(Invulnerable, true);
        Agent.SetPawnState(Immortal, false);
        break;
    case EMortalitySetting::WillBeUnconscious: Agent.SetPawnState(WantUnconscious, true); break;
    }
}
} // namespace

// Writes the setting to the stubs and then to the live actors, since a reference may yield one
// without the other. The error is reported when neither walk found something; an actor without an
// ability system still counts as found.
void UQuestNodeSetCharacterMortality::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    const FActorReferenceResolveContext Resolve(NodeWorld(Context, *this), Reference);
    const EMortalitySetting Setting = MortalitySetting;
    bool bFound = false;
    Resolve.ResolveStubs([Setting, &bFound](UActorStub* Stub) -> uint8 {
        if (auto* Agent = Cast<UOstraAIStub>(Stub))
        {
            bFound = true;
            SetStubMortality(*Agent, Setting);
        }
        return 0;
    });
    const UVantrelQuestSettings* Settings = GetDefault<UVantrelQuestSettings>();
    Resolve.ResolveActors([Setting, Settings, &bFound](AActor* Actor) -> uint8 {
        bFound = bFound || Actor;
        // A character's stub is what its next pawn and a load read its states from: a reference that names the
        // character (and so no stub) sets the stub too, or the state would be lost or come back. Setting a stub
        // twice changes nothing.
        const auto* StubComponent = Actor ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
        if (auto* Agent = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr)
        {
            SetStubMortality(*Agent, Setting);
        }
        UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor);
        if (!Abilities)
        {
            return 0;
        }
        // Unconsciousness is added on top and returns before the two effects are touched, just as
        // SetStubMortality leaves the other two flags alone.
        if (Setting == EMortalitySetting::WillBeUnconscious)
        {
            SwitchUnconsciousness(*Abilities, true);
            return 0;
        }
        // Both effects are switched for the three remaining settings, each on for its own setting
        // and off for the others. Immortal applies the first and removes the second, Invulnerable
        // does the reverse, and Mortal removes both.
        SwitchTaggedEffect(*Abilities, TAG_Effect_Immortality, Settings->ImmortalityEffectClass, Setting == EMortalitySetting::Immortal);
        SwitchTaggedEffect(*Abilities, TAG_Effect_Invulnerability, Settings->InvulnerabilityEffectClass, Setting == EMortalitySetting::Invulnerable);
        if (Setting == EMortalitySetting::Mortal)
        {
            SwitchUnconsciousness(*Abilities, false);
        }
        return 0;
    });
    if (!bFound)
    {
        ReportError(FText::FromString("No actor nor Stub found!"));
    }
}

// --- kill ---

void UQuestNodeKillCharacter::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    // A chosen DeathAnimation overrides the default one, even when bPlayDefaultDeathAnimation is
    // set too. The kill is then told to go without its own animation, so that the two do not
    // compete for the same body.
    const bool bDefaultAnimation = !DeathAnimation && bPlayDefaultDeathAnimation;
    ForEachReferencedActor(*this, Context, Reference, [this, bDefaultAnimation](AActor& Actor) {
        auto* Character = Cast<ACharacter>(&Actor);
        if (!Character)
        {
            return;
        }
        UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Character);
        // The mute goes on before the kill, because the kill may start the death sound at once.
        // The check keeps the loose tag, which is counted, from being added a second time.
        if (bMuteDeathSound && Abilities && !Abilities->HasMatchingGameplayTag(TAG_Character_State_IsMuted))
        {
            Abilities->AddLooseGameplayTag(TAG_Character_State_IsMuted);
        }
        // The kill by drinking takes precedence over the AI route. KillVictim gets true when the
        // default death animation is not wanted, which is also the case when a DeathAnimation is
        // played further down.
        if (bKillByDrinking)
        {
            if (auto* Drinkable = Character->FindComponentByClass<UBloodDrinkableComponent>())
            {
                Drinkable->KillVictim(!bDefaultAnimation);
            }
        }
        else if (auto* Combat = Character->FindComponentByClass<UNPCCombatComponent>())
        {
            // The AI carries the death out, with its own death animation or
            // without one.
            UOstraAIStub* Stub = Combat->GetAIStub();
            UOstraAIManager* Manager = UOstraAIManager::Get(Character);
            // A reaction is sent just for a stub the AI is running at the moment: the component
            // has to use stub AI, stub and manager have to exist, and the stub has to be active.
            if (Combat->UsesStubAI() && Stub && Manager && UOstraAISubsystem::IsAIStubActive(Stub))
            {
                Manager->SendReaction(Stub, bDefaultAnimation ? TAG_OstraAI_Action_Reaction_Died : TAG_OstraAI_Action_Reaction_DiedWithoutMontage);
            }
        }

        // The chosen montage is started after the kill. The return keeps the ragdoll timer from
        // being set for a body that is being animated, also when there is no anim instance to play
        // it.
        if (DeathAnimation)
        {
            auto* Mesh = Character->GetMesh();
            if (UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr)
            {
                Anim->Montage_Play(DeathAnimation, 1.0f);
            }
            return;
        }
        // Past this line there is no death animation of either kind, so the body needs the ragdoll
        // to fall. Characters that do not derive from AQuillstoneCommonCharacterBase do not get
        // it.
        if (bPlayDefaultDeathAnimation || !Cast<AQuillstoneCommonCharacterBase>(Character))
        {
            return;
        }
        // The body falls a moment after the kill; a character gone by then is
        // left alone.
        UWorld* World = Character->GetWorld();
        if (!World)
        {
            return;
        }
        // The character may be destroyed before the timer fires, so the lambda captures a weak
        // pointer and nothing else, neither the node nor the mesh.
        const TWeakObjectPtr<ACharacter> Weak(Character);
        FTimerHandle Handle;
        World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateLambda([Weak] {
                                              ACharacter* Body = Weak.Get();
                                              UPrimitiveComponent* Mesh = Body ? Cast<UPrimitiveComponent>(Body->GetMeshComponent()) : nullptr;
                                              if (Mesh)
                                              {
                                                  // The collision profile is changed before the
                                                  // simulation starts, so that the body has ragdoll
                                                  // collision from its first simulated step.
                                                  Mesh->SetCollisionProfileName(RagdollProfile);
                                                  Mesh->SetSimulatePhysics(true);
                                              }
                                          }),
                                          RagdollDelay, false);
    });
}

// --- health and stamina ---

void UQuestNodeControlCharacterHealth::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    ForEachReferencedActor(*this, Context, Reference, [this](AActor& Actor) {
        // A held lock is taken again at the new value by the combat component.
        if (auto* Combat = Actor.FindComponentByClass<UCombatComponentBase>())
        {
            // Health is controlled through the combat component, so an actor without one is left
            // unchanged, although it still counts as found.
            ControlValue(*Combat, bModifyHealth, HealthPercent, bModifyHealthLock, bSetHealthLocked, &UCombatComponentBase::SetHealthPercent,
                         &UCombatComponentBase::LockHealth, &UCombatComponentBase::UnlockHealth);
        }
    });
    // Blood is the player's, so this part does not look at Reference. It acts on the first
    // player's bar even when the reference names an NPC, or when it named nobody and the error has
    // been reported.
    AQuillstonePlayerCharacter* Player = FindPlayer(Context, *this);
    if (auto* Bar = Player ? Player->FindComponentByClass<UBloodBarComponent>() : nullptr)
    {
        ControlValue(*Bar, bModifyBlood, BloodPercent, bModifyBloodLock, bSetBloodLocked, &UBloodBarComponent::SetBloodPercent, &UBloodBarComponent::LockBlood,
                     &UBloodBarComponent::UnlockBlood);
    }
}

void UQuestNodeControlCharacterStamina::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    ForEachReferencedActor(*this, Context, Reference, [this](AActor& Actor) {
        if (auto* Combat = Actor.FindComponentByClass<UCombatComponentBase>())
        {
            // Follows the set-then-lock order of ControlValue, as health does: with both guards
            // set, stamina is locked at the percentage just written.
            ControlValue(*Combat, bModifyStamina, StaminaPercent, bModifyStaminaLock, bSetStaminaLocked, &UCombatComponentBase::SetStaminaPercent,
                         &UCombatComponentBase::LockStamina, &UCombatComponentBase::UnlockStamina);
        }
    });
}

// --- wounds ---

void UQuestNodeToggleWounds::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    ForEachReferencedActor(*this, Context, Reference, [this](AActor& Actor) {
        if (auto* Wounds = Actor.FindComponentByClass<UWoundContainerComponent>())
        {
            // Disabling also heals the wounds that are there, and HealAllWounds runs with wounds
            // already switched off. Enabling does no more than flip the switch and brings no
            // healed wound back.
            Wounds->SetWoundsEnabled(bEnableWounds);
            if (!bEnableWounds)
            {
                Wounds->HealAllWounds();
            }
        }
    });
}

// --- the player's combat ---

void UQuestNodeSetCombatBlockedForPlayer::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    AQuillstonePlayerCharacter* Player = FindPlayer(Context, *this);
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Player);
    if (!Abilities)
    {
        ReportError(FText::FromString("Player ASC not found!"));
        return;
    }
    const UCombatConfig* Config = FindCombatConfig();
    // A missing config and an empty class entry share one error. The message gives the config's
    // name, or "None" without a config, which tells the two cases apart. The check is needed
    // because SetEffect passes over a null class in silence.
    if (!Config || !Config->BlockPlayerCombatEffectClass)
    {
        ReportError(
            FText::FromString(QS::Printf("Effect to set not found (check %s : BlockPlayerCombatEffectClass)!", Config ? Config->GetName().c_str() : "None")));
        return;
    }
    SetEffect(*Abilities, Config->BlockPlayerCombatEffectClass, bBlockCombat);
}

// Puts the player into a fighting stance. The unarmed preference is switched before Activate, so
// that it is already in place when the stance begins. A missing config skips just the preference,
// and the stance is still taken.
void UQuestNodePutPlayerInCombatStance::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    AQuillstonePlayerCharacter* Player = FindPlayer(Context, *this);
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Player);
    UPlayerCombatComponent* PlayerCombat = Player ? Player->GetPlayerCombatComponent() : nullptr;
    if (!Abilities || !PlayerCombat)
    {
        return;
    }
    if (const UCombatConfig* Config = FindCombatConfig())
    {
        // The player's present form decides which of the two preferences is switched, and the
        // effect of the other form keeps its state. The combat style node differs here: it can
        // address both forms at once, whichever is active.
        const bool bVampire = Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire);
        SetEffect(*Abilities, bVampire ? Config->VampirePreferUnarmedEffectClass : Config->HumanPreferUnarmedEffectClass, bUnarmedCombat);
    }
    // The stance comes at once, without drawing the weapon on screen.
    Abilities->AddLooseGameplayTag(TAG_Abilities_WeaponDraw_SkipAnim);
    PlayerCombat->Activate();
    // The tag must not outlast this call, or later weapon draws would skip their animation too.
    // Adding and removing enclose Activate with no return between them, and an early exit added
    // there would have to remove the tag as well.
    Abilities->RemoveLooseGameplayTag(TAG_Abilities_WeaponDraw_SkipAnim);
}

void UQuestNodeCombatStyleManager::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(FindPlayer(Context, *this));
    const UCombatConfig* Config = FindCombatConfig();
    if (!Abilities || !Config)
    {
        return;
    }
    // This switch has no guard of its own: running the node with bDisableChangingCombatStyle unset
    // removes the effect. The preferences below differ, as they stay untouched until their bAffect
    // flag is set.
    SetEffect(*Abilities, Config->DisableChangingCombatStyleEffectClass, bDisableChangingCombatStyle);
    if (bAffectHumanForm)
    {
        SetEffect(*Abilities, Config->HumanPreferUnarmedEffectClass, bPreferUnarmedCombatInHumanForm);
    }
    if (bAffectVampireForm)
    {
        SetEffect(*Abilities, Config->VampirePreferUnarmedEffectClass, bPreferUnarmedCombatInVampireForm);
        SetEffect(*Abilities, Config->VampireUseFistsEffectClass, bUseFistsInVampireForm);
    }
}

void UQuestNodeLockPlayerOnSelectedTarget::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    AQuillstonePlayerCharacter* Player = FindPlayer(Context, *this);
    UPlayerCombatComponent* PlayerCombat = Player ? Player->GetPlayerCombatComponent() : nullptr;
    if (!PlayerCombat || !LockOnThisNPC)
    {
        return;
    }
    // LockOnThisNPC is a bare reference type, so it is wrapped in an actor reference to be
    // resolved in the usual way.
    FActorReference Wrapped;
    Wrapped.ReferenceType = LockOnThisNPC;
    FActorReferenceResolveContext(NodeWorld(Context, *this), Wrapped).ResolveActors([this, PlayerCombat](AActor* Actor) -> uint8 {
        auto* Target = Actor ? Actor->FindComponentByClass<UCombatComponentBase>() : nullptr;
        const UOstraAIStub* Stub = Target ? Target->GetAIStub() : nullptr;
        // An actor qualifies when its combat component has a stub that is ready. Others are passed
        // over and the walk goes on to the next; if none qualifies, the player's present lock
        // stays as it is.
        if (!Stub || !Stub->IsReady())
        {
            return 0;
        }
        // The old lock is cleared before the new target is set, and the hard lock is written last,
        // once there is a target for it to apply to. Returning 1 ends the walk, so that the first
        // suitable actor is kept and later ones do not replace it.
        PlayerCombat->SetLockTarget(nullptr);
        PlayerCombat->SetLockTarget(Target);
        PlayerCombat->SetHardLock(bHardLock);
        return 1;
    });
}

// Writes the level and both overrides with one value, so that the agent's level and the level of
// its stats agree. A stub of another class, or none at all, is left alone.
void UQuestNodeSetNpcLevel::ApplyLevelToAgent(UActorStub* Stub, uint8 NewLevel)
{
    if (auto* Agent = Cast<UOstraAIStub>(Stub))
    {
        Agent->SetLevel(NewLevel);
        Agent->LevelOverride = NewLevel;
        Agent->StatsLevelOverride = NewLevel;
    }
}

// A level of 300 is stored as 255, where a plain cast to a byte would give 44, and -5 is stored as
// 0. Stubs are written first and the live combat components refreshed second, so that RefreshLevel
// runs with the new level already on the agents.
void UQuestNodeSetNpcLevel::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(CharacterStateOutPin);
    // A stub keeps its level in a byte: a larger level is the largest one, not a wrapped one.
    const auto NewLevel = uint8(std::clamp(Level, 0, 255));
    const FActorReferenceResolveContext Resolve(NodeWorld(Context, *this), PawnRef);
    Resolve.ResolveStubs([NewLevel](UActorStub* Stub) -> uint8 {
        // A stub without a persistent record still gets the level through ApplyLevelToAgent, but
        // then nothing is stored for a later load.
        if (Stub && Stub->PersistentRecord)
        {
            // Kept in the stub's record, so that a load gives the level back to the agent and its pawns.
            Stub->PersistentRecord->QuestLevel = NewLevel;
        }
        ApplyLevelToAgent(Stub, NewLevel);
        return 0;
    });
    Resolve.ResolveActors([](AActor* Actor) -> uint8 {
        if (auto* Combat = Actor ? Actor->FindComponentByClass<UNPCCombatComponent>() : nullptr)
        {
            Combat->RefreshLevel();
        }
        return 0;
    });
}

// --- the player's progression and what the HUD offers ---

namespace
{
// Gives a node its pair of pins. Several Activate methods compare the input name with "In", and
// the output is triggered by CharacterStateOutPin, so a renamed pin has to be changed in those
// places too.
void CharacterStateInOutPins(UQuestNode& Node)
{
    Node.AddInputPin(FName("In"));
    Node.AddOutputPin(CharacterStateOutPin);
}

// One of character development's effect switches on the player: put on or taken off when its guard is set (nothing
// without the service or for a class that does not load).
void SwitchDevelopmentEffect(UCharacterDevelopmentSubsystem* Development, bool bModify, const TSoftClassPtr<UGameplayEffect>& Effect, bool bActive)
{
    // With no service or with bModify unset the condition gives null before LoadSynchronous is
    // reached, so an asset that will not be used is not loaded either.
    if (UClass* Loaded = Development && bModify ? Effect.LoadSynchronous() : nullptr)
    {
        Development->SetGameplayEffectActive(TSubclassOf<UGameplayEffect>(Loaded), bActive);
    }
}

} // namespace

UQuestNodeHUBManager::UQuestNodeHUBManager() { CharacterStateInOutPins(*this); }

void UQuestNodeHUBManager::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = NodeWorld(Context, *this);
    if (UHUBManagerSubystem* Hub = GetSubsystem<UHUBManagerSubystem>(World))
    {
        // The operation gets the full list of tabs next to the chosen ones, which lets it reach
        // tabs that the designer did not name.
        std::vector<FGameplayTag> Every;
        Hub->GetAllTabTags(Every);
        QuestNodeApplyLockOperation(uint8(OperationType), Every, TabTags.GetGameplayTagArray(),
                                 [Hub, this](const FGameplayTag& Tab, bool bEnabled) { Hub->BP_SetTabLocked(Tab, bEnabled, bModifyVisibility); });
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

UQuestNodeActiveAbilitiesPanelManager::UQuestNodeActiveAbilitiesPanelManager() { CharacterStateInOutPins(*this); }

void UQuestNodeActiveAbilitiesPanelManager::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = NodeWorld(Context, *this);
    if (UActiveAbilitiesUISubsystem* Panel = World ? World->GetSubsystem<UActiveAbilitiesUISubsystem>() : nullptr)
    {
        std::vector<EActiveAbilitiesFunctionalityType> Every;
        // The enum is walked by value. This relies on its values running from 0 without gaps and
        // on QuickSlotAssignmentBinding being the last; a value added behind it would be missing
        // from the full list.
        for (uint8 Value = 0; Value <= uint8(EActiveAbilitiesFunctionalityType::QuickSlotAssignmentBinding); ++Value)
        {
            Every.push_back(EActiveAbilitiesFunctionalityType(Value));
        }
        QuestNodeApplyLockOperation(uint8(OperationType), Every, ActiveAbilitiesFunctionalityTypes,
                                 [Panel](EActiveAbilitiesFunctionalityType Function, bool bEnabled) { Panel->SetFunctionalityEnabled(Function, bEnabled); });
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

UQuestNodeBlockXp::UQuestNodeBlockXp() { CharacterStateInOutPins(*this); }

// Blocks or releases experience through two facts. A release leaves the source fact as it was, so
// that fact says something about the present just while the blocked fact is 1.
void UQuestNodeBlockXp::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UFactsDB* Facts = GetFactsDB())
    {
        // For a GUID of 0x0000000500000007 the stored source is 7. A low half of 0x80000000 or
        // more comes out as a negative int32, so a reader has to turn it back into uint32 before
        // comparing it with a node's id.
        const bool bBlock = Option == EBlockXpOption::Block;
        if (bBlock)
        {
            // The low half of the node's id names the block's maker; written first, so that whoever follows the
            // block finds its maker.
            Facts->FactSetInt(TAG_Gamestate_Player_ExperienceBlockedSource, int32(uint32(uint64(GUID) & 0xFFFFFFFFu)));
        }
        Facts->FactSetInt(TAG_Gamestate_Player_ExperienceBlocked, bBlock ? 1 : 0);
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

UQuestNodeHUDProgressBarManager::UQuestNodeHUDProgressBarManager() { CharacterStateInOutPins(*this); }

void UQuestNodeHUDProgressBarManager::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = NodeWorld(Context, *this);
    if (UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        // The toggle goes out first, so listeners have switched the bar before its content
        // arrives. Text and percentage are sent whether bEnable is true or false, so the same node
        // can hide the bar and still change what it holds.
        Combat->OnHUDProgressBarToggled.Broadcast(bEnable);
        if (bChangeText)
        {
            Combat->OnHUDProgressBarTextSet.Broadcast(Text);
        }
        // Setting wins over subtracting: with both flags on, just the new percentage is sent and
        // PercentageToSubtract is ignored.
        if (bChangePercentage)
        {
            Combat->OnHUDProgressBarPercentageSet.Broadcast(float(Percentage));
        }
        else if (bSubtractPercentage)
        {
            Combat->OnHUDProgressBarPercentageSubtracted.Broadcast(float(PercentageToSubtract));
        }
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

UQuestNodeSetFocusAbilitiesLocked::UQuestNodeSetFocusAbilitiesLocked() { CharacterStateInOutPins(*this); }

void UQuestNodeSetFocusAbilitiesLocked::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = NodeWorld(Context, *this);
    if (UHUDManagerSubsystem* Hud = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr)
    {
        // The node speaks of locked and the subsystem of available, hence the negation.
        Hud->SetAreFocusAbilitiesAvailable(!bIsFocusAbilitiesMenuLocked);
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

UQuestNodeSetCharDevDayPhaseChangedRewardsLocked::UQuestNodeSetCharDevDayPhaseChangedRewardsLocked() { CharacterStateInOutPins(*this); }

void UQuestNodeSetCharDevDayPhaseChangedRewardsLocked::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = NodeWorld(Context, *this);
    if (UCharacterDevelopmentSubsystem* Development = GetSubsystem<UCharacterDevelopmentSubsystem>(World))
    {
        // Locked rewards are handed over as enabled = false. UQuestNodeCharacterDevelopmentManager
        // writes the same switch, so of the two nodes the one that runs last decides.
        Development->SetPhaseChangeRewardsEnabled(!bDayPhaseChangeRewardsLocked);
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

UQuestNodeChangePlayerFormSelectionPolicy::UQuestNodeChangePlayerFormSelectionPolicy() { CharacterStateInOutPins(*this); }

void UQuestNodeChangePlayerFormSelectionPolicy::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Another input changes nothing, yet the node still leaves through "Out" below, so the graph
    // goes on either way. A missing player is reported and does not hold the graph up either.
    if (Activation.GetInputName() == FName("In"))
    {
        if (AQuillstonePlayerCharacter* Player = FindPlayer(Context, *this))
        {
            Player->SetFormSelectionPolicy(NewPolicy);
        }
        else
        {
            ReportError(FText::FromString("No Player found"));
        }
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

UQuestNodeFocusManager::UQuestNodeFocusManager() { CharacterStateInOutPins(*this); }

void UQuestNodeFocusManager::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // The input check and the guard are folded into the lookup: if either fails, Player stays null
    // and the node just passes on. A player without the focus component ends the same way, without
    // a report.
    AQuillstonePlayerCharacter* Player = Activation.GetInputName() == FName("In") && bModifySlotsChargedOverride ? FindPlayer(Context, *this) : nullptr;
    if (UCombatFocusComponent* Focus = Player ? Player->FindComponentByClass<UCombatFocusComponent>() : nullptr)
    {
        // A reset takes precedence, and SlotsChargedOverride is then ignored.
        if (bResetSlotsChargedOverride)
        {
            Focus->ResetSlotsChargedOverride();
        }
        else
        {
            Focus->SetSlotsChargedOverride(SlotsChargedOverride);
        }
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

void UQuestNodeSetRegionEnteredNotificationsBlocked::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = NodeWorld(Context, *this);
    if (UNotificationSubsystem* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr)
    {
        // The flag lives on the subsystem and outlasts this node, so a graph that blocks the
        // notifications also has to release them with Blocked set to false.
        Notifications->bRegionEnteredNotificationsBlocked = Blocked;
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

UQuestNodeVampireAbilitiesManager::UQuestNodeVampireAbilitiesManager() { CharacterStateInOutPins(*this); }

// Switches five powers independently of each other; one whose bModify flag is unset keeps its
// state. Three are held back by a disabling effect, fog form is itself an effect that is present
// while unlocked, and magic is a loose tag. The flags therefore do not all go in with the same
// sign.
void UQuestNodeVampireAbilitiesManager::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() != FName("In"))
    {
        Activation.TriggerOutputByName(CharacterStateOutPin);
        return;
    }
    UWorld* World = NodeWorld(Context, *this);
    UCharacterDevelopmentSubsystem* Development = GetSubsystem<UCharacterDevelopmentSubsystem>(World);
    const UVantrelCharacterDevelopmentSettings* Settings = GetDefault<UVantrelCharacterDevelopmentSettings>();
    // A power that is not unlocked carries its blocking effect.
    SwitchDevelopmentEffect(Development, bModifyIsAntigravUnlocked, Settings->AntiGravDisabledEffectClass, !bIsAntigravUnlocked);
    // With bIsShadowstepUnlocked false the last argument is true and the disabling effect is put
    // on; with true it is taken off.
    SwitchDevelopmentEffect(Development, bModifyIsShadowstepUnlocked, Settings->ShadowstepDisabledEffectClass, !bIsShadowstepUnlocked);
    SwitchDevelopmentEffect(Development, bModifyIsClawRideUnlocked, Settings->ClawRideDisabledEffectClass, !bIsClawRideUnlocked);
    if (bModifyIsFogFormUnlocked)
    {
        // Fog form works the other way round: here the effect stands for having the power. Its
        // class comes from the player character, so without a player or without a class nothing
        // changes.
        AQuillstonePlayerCharacter* Player = FindPlayer(Context, *this);
        UAbilitySystemComponent* Abilities = Player ? Player->GetAbilitySystemComponent() : nullptr;
        const TSubclassOf<UGameplayEffect> FogForm = Player ? Player->GetFogFormEffectClass() : TSubclassOf<UGameplayEffect>();
        if (Abilities && FogForm.Get())
        {
            // Removed first, so that a grant never stacks a second one.
            Abilities->RemoveActiveGameplayEffectBySourceEffect(FogForm, nullptr, -1);
            if (bIsFogFormUnlocked)
            {
                Abilities->ApplyGameplayEffectToSelf(FogForm.GetDefaultObject(), 1.0f, Abilities->MakeEffectContext());
            }
        }
    }
    if (bModifyIsMagicUnlocked)
    {
        const APawn* Pawn = UGameplayStatics::GetPlayerPawn(World, 0);
        // The ability system is reached through the interface, so the pawn need not be an
        // AQuillstonePlayerCharacter here, as it must be for fog form.
        const auto* Interface = Pawn ? Cast<IAbilitySystemInterface>(Pawn) : nullptr;
        if (UAbilitySystemComponent* Abilities = Interface ? Interface->GetAbilitySystemComponent() : nullptr)
        {
            if (bIsMagicUnlocked)
            {
                Abilities->AddLooseGameplayTag(TAG_Effect_AllowMagicInVampireForm);
            }
            else if (Abilities->GetTagCount(TAG_Effect_AllowMagicInVampireForm) > 0)
            {
                Abilities->RemoveLooseGameplayTag(TAG_Effect_AllowMagicInVampireForm);
            }
        }
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

void UQuestNodeModifyMinimumHealthAfterAA::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // With another input World stays null, which skips the change and leads straight to "Out".
    UWorld* World = Activation.GetInputName() == FName("In") ? NodeWorld(Context, *this) : nullptr;
    if (UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr)
    {
        // The setting is a percentage and is handed over as a fraction, 25 as 0.25. It goes along
        // even when bSetNewValue is false; the negated flag in front tells the subsystem which of
        // the two cases it has.
        Focus->ApplyMinimumHealthAfterCastEffect(!bSetNewValue, MinimumHealthPercentageAfterAACast * 0.01f);
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

// With a maximum of 5 and a TargetLevel of 3, a trait at 1 goes to 3 and one at 3 stays there.
// With bIsAdditive a trait that has already reached 3 gains one level instead, so 3 becomes 4,
// while 5 stays 5. A TargetLevel of 9 is cut to 5, and bToMaxLevel answers 5 without looking at
// TargetLevel or bIsAdditive.
int32 UQuestNodeCharacterDevelopmentManager::TargetTraitLevel(const FTraitUpgradeConfig& Config, int32 CurrentLevel, int32 MaxLevel)
{
    if (Config.bToMaxLevel)
    {
        return MaxLevel;
    }
    const int32 Target = std::min(Config.TargetLevel, MaxLevel);
    if (CurrentLevel < Target)
    {
        return Target;
    }
    return Config.bIsAdditive ? std::min(CurrentLevel + 1, MaxLevel) : CurrentLevel;
}

// Applies a list of optional changes to the character development service, each behind its own
// flag. The order carries meaning: the level comes before the trait points, equipping comes before
// the quick slots, and the vampire state is judged at the very end. Without the service the node
// passes on and changes nothing.
void UQuestNodeCharacterDevelopmentManager::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = Activation.GetInputName() == FName("In") ? NodeWorld(Context, *this) : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    UCharacterDevelopmentSubsystem* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    if (!Development)
    {
        Activation.TriggerOutputByName(CharacterStateOutPin);
        return;
    }
    // The blood segments a night starts with follow the level; read before anything changes.
    const float NightStartSegmentsBefore = Development->GetVampireStateNightStartSegments();
    const float BloodBarLengthBefore = Development->GetVampireStateBloodBarLength();

    if (bModifyUseDemoActiveAbilities)
    {
        Development->SetUseDemoActiveAbilities(bUseDemoActiveAbilities);
    }
    if (bIncreasePlayerLevel)
    {
        // Levelling up can add trait points. The override below comes after it, so that
        // TraitPointsAmount is the final number when both flags are set.
        Development->ForceLevelUpTo(TargetPlayerLevel, !bDontAddTraitPoints);
    }
    if (bOverrideTraitPointsAmount)
    {
        Development->SetTraitPointsAmount(TraitPointsAmount);
    }
    if (bUnlockSkills)
    {
        for (const auto& [Trait, Config] : SkillsToUnlock)
        {
            // An entry may hold no trait, and the key is dereferenced below for its maximum level.
            if (!Trait)
            {
                continue;
            }
            const int32 Current = Development->GetTraitLevel(Trait);
            const int32 Target = TargetTraitLevel(Config, Current, Trait->MaxTraitLevel);
            // Levels are unlocked one at a time, so a trait going from 1 to 3 gets a call for 2
            // and another for 3. If the target is the current level, the loop does not run and the
            // trait is left alone.
            for (int32 Level = Current + 1; Level <= Target; ++Level)
            {
                Development->UnlockTrait(Trait, Level, false, false, Config.bShowNotification, true);
            }
        }
    }
    if (bUnblockSkills)
    {
        for (const auto& [Trait, Config] : SkillsToUnblock)
        {
            if (!Trait)
            {
                continue;
            }
            // AddLevels counts from the level unblocked so far: 2 with a Value of 1 gives 3.
            // SetLevel takes Value as it stands, and the remaining case unblocks the trait up to
            // its maximum.
            const int32 Unblocked = Config.Type == ETraitUnblockType::AddLevels ? Development->GetTraitUnblockedLevel(Trait->Skill_ID) + Config.Value
                                    : Config.Type == ETraitUnblockType::SetLevel ? Config.Value
                                                                                 : Trait->MaxTraitLevel;
            Development->UnblockTraitToLevel(Trait->Skill_ID, Unblocked, false, false);
        }
    }
    if (bUnhideSkillsDescription)
    {
        for (const UTraitAsset* Trait : SkillDescriptionsToUnhide)
        {
            Development->UnhideTrait(Trait);
        }
    }
    if (bModifyDayPhaseChangeRewardsLocked)
    {
        Development->SetPhaseChangeRewardsEnabled(!bDayPhaseChangeRewardsLocked);
    }
    if (bModifyEnabledTrees)
    {
        // The four modes are written together: once bModifyEnabledTrees is on, a flag left unset
        // passes false for its mode and does not mean "leave as it is".
        Development->SetCharacterDevelopmentMode(ECharacterDevelopmentMode::Human, bHuman);
        Development->SetCharacterDevelopmentMode(ECharacterDevelopmentMode::Vampire, bVampire);
        Development->SetCharacterDevelopmentMode(ECharacterDevelopmentMode::Shared, bShared);
        Development->SetCharacterDevelopmentMode(ECharacterDevelopmentMode::CombatFocus, bCombatFocus);
    }
    if (bModifyCombatAbilitiesTreeEnabled)
    {
        Development->SetCharacterDevelopmentAbilitiesMode(ECharacterDevelopmentAbilityType::Combat, bCombatAbilities);
    }
    if (bModifyVampireAbilitiesTreeEnabled)
    {
        Development->SetCharacterDevelopmentAbilitiesMode(ECharacterDevelopmentAbilityType::Vampire, bVampireAbilities);
    }
    if (bModifyMagicAbilitiesTreeEnabled)
    {
        Development->SetCharacterDevelopmentAbilitiesMode(ECharacterDevelopmentAbilityType::Magic, bMagicAbilities);
    }
    if (bModifyEquippedAbilities)
    {
        // Has to run before the quick slots are bound, because the binding asks for an ability's
        // index among the equipped ones.
        for (const auto& [Trait, bEquipped] : AbilitiesEquippedState)
        {
            if (Trait)
            {
                Development->SetTraitEquipped(Trait, bEquipped, false, -1);
            }
        }
    }
    if (bModifyVampireMutationEnabled)
    {
        Development->SetVampireMutationEnabled(bVampireMutationEnabled);
    }
    const UVantrelCharacterDevelopmentSettings* Settings = GetDefault<UVantrelCharacterDevelopmentSettings>();
    // These two effects allow their abilities, so the flags go in as they are. The disabling
    // effects of UQuestNodeVampireAbilitiesManager need the negated flag.
    SwitchDevelopmentEffect(Development, bModifyHumanActiveAbilities, Settings->AllowHumanAbilitiesEffectClass, bAllowHumanAbilities);
    SwitchDevelopmentEffect(Development, bModifyVampireActiveAbilities, Settings->AllowVampireAbilitiesEffectClass, bAllowVampireAbilities);
    UCharacterDevelopmentQuickslotSubsystem* Quickslots = bBindQuickslots ? GameInstance->GetSubsystem<UCharacterDevelopmentQuickslotSubsystem>() : nullptr;
    // Without the quick slot service the loop runs over an empty set. The set is sorted by
    // FObjectPathLess, so when several abilities compete for free slots that order decides who
    // comes first, not the order in which they were entered.
    for (const UTraitAsset* Trait : Quickslots ? AbilitesToBindToQuickslot : std::set<UTraitAsset*, FObjectPathLess>())
    {
        const int32 Index = Development->GetEquippedAbilityIdx(Trait);
        // An ability that is not equipped has no index to build the slot key from, so it is passed
        // over. The check also has to come before the cast to uint8, which would turn -1 into 255.
        if (Index < 0)
        {
            continue;
        }
        // Vampire abilities are the night's, magic ones the day's; the rest go to both sets.
        const FCharacterDevelopmentLoadoutSlotInfo Key{uint8(Index), Trait->SkillType};
        if (Trait->SkillType != ECharacterDevelopmentAbilityType::Vampire)
        {
            Quickslots->TrySetAbilityInFirstFreeSlot(Key, EDayPhase::Day);
        }
        if (Trait->SkillType != ECharacterDevelopmentAbilityType::Magic)
        {
            Quickslots->TrySetAbilityInFirstFreeSlot(Key, EDayPhase::Night);
        }
    }
    // Raising the level counts as a change by itself. Changes made by the other steps, such as
    // unlocked traits, are noticed by comparing the two figures read before the first step.
    const bool bLevellingChanged = bIncreasePlayerLevel || Development->GetVampireStateNightStartSegments() != NightStartSegmentsBefore ||
                                   Development->GetVampireStateBloodBarLength() != BloodBarLengthBefore;
    // The state is restored just when the blood lies below what a night now starts with. If the
    // start rises from 3 segments to 4 while the fill is 3, it is restored; a fill of 5 is left
    // alone, so the player does not lose blood through this node.
    if (bLevellingChanged && Development->GetVampireStateBloodFill() < Development->GetVampireStateNightStartSegments())
    {
        Development->RestoreVampireState();
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}

// An actor takes its transform from its root component, so this bare scene component is what gives
// the point a place and a direction in the level.
AQuestTeleportPoint::AQuestTeleportPoint() { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }

UQuestNodeActivateAntigrav::UQuestNodeActivateAntigrav() { CharacterStateInOutPins(*this); }

// Maps a random number to an index from 0 to Count - 1. The low 15 bits become a fraction from 0
// to 1, both included: with 4 points 16384 gives a little over 2 and so index 2, while 32767 gives
// 4, which the minimum brings back to 3. Count has to be at least 1.
int32 UQuestNodeActivateAntigrav::PickPointIndex(int32 Random, int32 Count)
{
    const float Fraction = float(Random & 0x7FFF) * (1.0f / 32767.0f);
    return std::min(int32(Fraction * float(Count)), Count - 1);
}

// Starts the power where the player stands or, with bTeleport, moves the player to a randomly
// picked point first. Both ways begin the power with the same gameplay event. Errors are reported,
// and the node still leaves through "Out".
void UQuestNodeActivateAntigrav::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() != FName("In"))
    {
        Activation.TriggerOutputByName(CharacterStateOutPin);
        return;
    }
    UWorld* World = NodeWorld(Context, *this);
    APawn* Pawn = UGameplayStatics::GetPlayerPawn(World, 0);
    if (!bTeleport)
    {
        if (Pawn)
        {
            UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Pawn, TAG_Abilities_AntiGrav, FGameplayEventData());
        }
        else
        {
            ReportError(FText::FromString("No player pawn found"));
        }
        Activation.TriggerOutputByName(CharacterStateOutPin);
        return;
    }
    std::vector<AQuestTeleportPoint*> Points;
    // Actors of other classes are ignored, so a reference that resolves but holds no teleport
    // point is reported as no match.
    FActorReferenceResolveContext(World, TargetRef).ResolveActors([&Points](AActor* Actor) -> uint8 {
        if (auto* Point = Cast<AQuestTeleportPoint>(Actor))
        {
            Points.push_back(Point);
        }
        return 0;
    });
    auto* Player = Cast<ACharacter>(Pawn);
    if (Points.empty())
    {
        ReportError(FText::FromString("No matching actor found"));
    }
    else if (!Player)
    {
        ReportError(FText::FromString("No player pawn found"));
    }
    else
    {
        // The check for an empty list above is what makes this access valid, as a count of 0 would
        // give the index -1.
        const AQuestTeleportPoint* Point = Points[size_t(PickPointIndex(FMath::Rand(), int32(Points.size())))];
        const FVector Up = Point->GetActorUpVector();
        FVector Target = Point->GetActorLocation();
        if (const UCapsuleComponent* Capsule = Player->GetCapsuleComponent(); Capsule && World)
        {
            const float HalfHeight = Capsule->GetScaledCapsuleHalfHeight();
            FCollisionQueryParams Params;
            Params.AddIgnoredActor(Player);
            FHitResult Hit;
            // The sweep runs against the point's own up vector, with a capsule of the player's
            // size turned like the point, so it also finds the surface when the point sits on a
            // wall or a ceiling. The player is ignored because the own body could be in the way.
            // Without a hit the point's location remains the target.
            if (World->SweepSingleByChannel(Hit, Target, Target - Up * SurfaceSweepLength, Point->GetActorQuat(), ECollisionChannel::ECC_Visibility,
                                            FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius(), HalfHeight), Params))
            {
                Target = Hit.Location + Up * HalfHeight;
            }
        }
        if (AController* Controller = Player->GetController())
        {
            // The look direction from before the teleport is discarded before the move, so it does
            // not carry over to the new place.
            Controller->SetControlRotation(FRotator());
        }
        // Stood on the point's surface facing its way, the power takes over from its start event.
        Player->TeleportTo(Target, Point->GetActorRotation());
        UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Player, TAG_Abilities_AntiGrav, FGameplayEventData());
    }
    Activation.TriggerOutputByName(CharacterStateOutPin);
}
