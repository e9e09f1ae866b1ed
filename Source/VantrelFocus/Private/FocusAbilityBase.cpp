/*
 * Carries out the shared flow of a focus ability: testing whether it can be used on a target,
 * pricing it, starting its cooldown and driving its animation and movement. CanBeActivated answers
 * the question up front. In use, ActivateAbility resets per-use state, CommitAbility reads
 * TargetDataCache and starts the position query, PlayAbilitySequences hands a level sequence or
 * montages to the focus subsystem, and EndAbility drops whatever is still pending. The warp
 * methods rely on state that activation, commit and the query callback have written, so they
 * belong between commit and end. Per-level numbers are read through GetLevelDefinition.
 */
#include "FocusAbilityBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityTargetable.h"
#include "Framework/WorldContextSubsystem.h"
#include "VantrelFocusLog.h"
#include "VantrelFocusTags.h"
#include "VantrelFocusSharedHelpers.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/MotionWarpingComponent.h"
#include "ActorStubComponent.h"
#include "BloodBarComponent.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/PaperSprite.h"
#include "Content/Texture2D.h"
#include "Creatures/CreatureInterface.h"
#include "FactsDB.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/MeshComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "PlayerAttributeSet.h"
#include "QuestSystemInterface.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsConsoleVariables.h"
#include "VantrelStatsSettings.h"
#include "OstraAITags.h"
#include "AI/BlackboardComponent.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "CommunityController.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/Random.h"
#include "VantrelCombatTags.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

QS_IMPLEMENT_STRUCT(FAdditionalEffectModifiersUIInfo, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, CustomEffectValue);
    QS_PROPERTY(S, EffectAppliesDescription);
    QS_PROPERTY(S, EffectNotAppliesDescription);
})
QS_IMPLEMENT_STRUCT(FFocusAbilityGameplayEffect, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, MainStatType);
    QS_PROPERTY(S, GameplayEffect);
    QS_PROPERTY(S, CustomFocusAbilityEffect);
    QS_PROPERTY(S, ApplyChance);
    QS_PROPERTY(S, bAlwaysApplyEffect);
    QS_PROPERTY(S, AllowedCreatureTypes);
    QS_PROPERTY(S, EffectTargetOverride);
    QS_PROPERTY(S, EffectValue);
    QS_PROPERTY(S, bIsBaseDamageEffect);
    QS_PROPERTY(S, EffectDamageMultiplier);
    QS_PROPERTY(S, AbilityBaseDamageMultiplierOverride);
    QS_PROPERTY(S, StunLevel);
    QS_PROPERTY(S, bWorksOnBoss);
    QS_PROPERTY(S, EffectAppliesDescription);
    QS_PROPERTY(S, EffectNotAppliesDescription);
    QS_PROPERTY(S, ItemToConsumeOnActivation);
    QS_PROPERTY(S, CustomPropertiesMap);
    QS_PROPERTY(S, AdditionalEffectModifiersUIInfos);
    QS_PROPERTY(S, ExcludingCreatureIdTags);
    QS_PROPERTY(S, AllowingCreatureIdTags);
    QS_PROPERTY(S, BlockedItemWeaponSubtype);
    QS_PROPERTY(S, EffectNotAppliesDescriptionType);
})
QS_IMPLEMENT_STRUCT(FFocusAbilityLevelDefinition, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, FocusAbilityGameplayEffects);
    QS_PROPERTY(S, TargetingType);
    QS_PROPERTY(S, FunctionalDescription);
    QS_PROPERTY(S, AbilityBaseDamageMultiplier);
    QS_PROPERTY(S, Cooldown);
    QS_PROPERTY(S, FocusChargeCost);
    QS_PROPERTY(S, HealthPercentageCost);
    QS_PROPERTY(S, AoERadius);
})
QS_IMPLEMENT_STRUCT(FActiveAbilityTag, "VantrelFocus", [](auto& S) { QS_PROPERTY(S, ActiveAbilityTag); })
QS_IMPLEMENT_CLASS(UFocusAbilityBase, "VantrelFocus", [](auto& C) {
    C.template Interface<IFocusAbilityInterface>();
    QS_PROPERTY(C, bNeedsHoldToActivate);
    QS_PROPERTY(C, BaseDamageAmount);
    QS_PROPERTY(C, SuccessChance);
    QS_PROPERTY(C, AbilityRangeOverride);
    QS_PROPERTY(C, CooldownTags);
    QS_PROPERTY(C, Levels);
    QS_PROPERTY(C, DisplayedName);
    QS_PROPERTY(C, MainStatType);
    QS_PROPERTY(C, Icon);
    QS_PROPERTY(C, IconSprite);
    QS_PROPERTY(C, AllowedCreatures);
    QS_PROPERTY(C, AlternateTeleportAfterSequenceQuery);
    QS_PROPERTY(C, MinimumVerticalDifference);
    QS_PROPERTY(C, MaximumVerticalDifference);
    QS_PROPERTY(C, bIsOpenWorldPreCombat);
    QS_PROPERTY(C, bOverrideStunApplicationRequirements);
    QS_PROPERTY(C, bTotalDurationInTooltipHidden);
    QS_PROPERTY(C, AbilityWarpingName);
    QS_PROPERTY(C, WarpPositionQuery);
    QS_PROPERTY(C, WarpPositionQueryAlternative);
    QS_PROPERTY(C, bEQSButClosestToTarget);
    QS_PROPERTY(C, bSyncTargetToPlayerIfRequestedByMontage);
    QS_PROPERTY(C, bForcePlayerRotationToTargetOnEndWarping);
    QS_PROPERTY(C, AdditionalResourcesToLoad);
    // Chosen again from ShouldUseAlternativeEQSQuery at each commit that has target data, so it is
    // registered as Transient, unlike the authored settings around it.
    QS_PROPERTY(C, bUseAlternativeEQSQuery, EPropertyFlags::Transient);
    QS_PROPERTY(C, MinWorkingDistance);
    QS_PROPERTY(C, MaxWorkingDistance);
    QS_PROPERTY(C, bTrySkipEnemyReactionAbility);
    QS_PROPERTY(C, CustomAttributeMultiplier);
    QS_PROPERTY(C, CustomAttributeTagRequirement);
    QS_PROPERTY(C, CustomParametersForMultiplier);
    // Written by the callback in RefreshEQSWarpLocation. The warp methods read it only while
    // bWarpPositionFromEnvQueryValid is set, so the two must change together.
    QS_PROPERTY(C, WarpPositionFromEnvQuery, EPropertyFlags::Transient);
    QS_PROPERTY(C, bWarpPositionFromEnvQueryValid, EPropertyFlags::Transient);
    // Refreshed whenever a warp method still finds its target, which leaves the warps a point to
    // aim at after the target has gone.
    QS_PROPERTY(C, LastKnownTargetPosition, EPropertyFlags::Transient);
    QS_PROPERTY(C, bAnyEffectApplied, EPropertyFlags::Transient);
    QS_PROPERTY(C, AbilityIdentificationTag);
})

namespace
{
using VantrelFocusShared::AbilitySystemOf;
using VantrelFocusShared::InterfaceAbilitySystemOf;

// Stands in for levels that do not exist, so callers can read default values without a null test.
// It has to live at namespace scope because GetLevelDefinition returns a reference to it.
const FFocusAbilityLevelDefinition EmptyLevelDefinition;

// Either the settings switch or the console variable is enough to turn the cooldown log on.
bool PrintsCooldownStats() { return UVantrelStatsEditorSettings::ShouldPrintActiveAbilitiesCooldownStats() || CVarPrintActiveAbilitiesCooldownStats.GetValueOnGameThread(); }

// A missing ability system reads as 0. That is harmless for an amount but would wipe out a
// product, so callers that read a multiplier check the ability system first.
float Attribute(const UAbilitySystemComponent* AbilitySystem, const FGameplayAttribute& Which) { return AbilitySystem ? AbilitySystem->GetNumericAttribute(Which) : 0.0f; }

// The blood bar's whole length; 0 without the vampire set or its bar.
float BloodCapacity(const UAbilitySystemComponent* AbilitySystem)
{
    const UVampireAttributeSet* Set = UVampireAttributeSet::Find(AbilitySystem);
    const UBloodBarComponent* Bar = Set ? Set->BloodBarComponent.Get() : nullptr;
    return Bar ? Bar->GetBloodBarLength() : 0.0f;
}

UAbilitySystemComponent* PlayerAbilitySystem(const UObject* WorldContextObject)
{
    // Only the first player controller's pawn is considered, and any missing link on the way leads
    // to the lookup with a null actor.
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return AbilitySystemOf(Controller ? Controller->GetPawn() : nullptr);
}

UInventoryComponent* InventoryOf(const AActor* Actor) { return Actor ? Actor->FindComponentByClass<UInventoryComponent>() : nullptr; }

UInventorySubsystem* InventorySubsystemOf(const AActor* Actor)
{
    return GetSubsystem<UInventorySubsystem>(Actor);
}

FItemHandle HandleOfItem(const AActor* Owner, const UItemBaseDataAsset* Item)
{
    // A null item skips the subsystem lookup and yields InvalidItemHandle. Callers in this code
    // treat handles of 0 and above as usable and negative ones as no item.
    const UInventorySubsystem* Inventory = Item ? InventorySubsystemOf(Owner) : nullptr;
    return Inventory ? Inventory->GetItemHandle(Item, 0) : InvalidItemHandle;
}

// A snapshot of one active cooldown effect. The times are copies taken when the list was built and
// do not count down afterwards.
struct FCooldownEntry
{
    FActiveGameplayEffectHandle Handle;
    float Remaining = 0.0f;
    float Duration = 0.0f;
};

std::vector<FCooldownEntry> CooldownsOf(const UAbilitySystemComponent& AbilitySystem, const FGameplayTagContainer& Tags)
{
    std::vector<FCooldownEntry> Entries;
    // An effect needs only one of the tags to be listed, so an ability with several cooldown tags
    // collects the effects of each of them.
    for (const FActiveGameplayEffectHandle& Handle : AbilitySystem.GetActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(Tags)))
    {
        // A handle whose effect can no longer be resolved is left out, so later code may use each
        // entry's handle and duration directly.
        if (const FActiveGameplayEffect* Effect = AbilitySystem.GetActiveGameplayEffect(Handle))
        {
            Entries.push_back({Handle, AbilitySystem.GetActiveEffectRemainingTime(Handle), Effect->GetDuration()});
        }
    }
    return Entries;
}

// The longest remaining entry, the first of equal ones; null for none.
const FCooldownEntry* Longest(const std::vector<FCooldownEntry>& Entries)
{
    // The result points into Entries, so the vector has to outlive it. The strict comparison below
    // is what keeps the first of equal entries.
    const FCooldownEntry* Best = nullptr;
    for (const FCooldownEntry& Entry : Entries)
    {
        if (!Best || Entry.Remaining > Best->Remaining)
        {
            Best = &Entry;
        }
    }
    return Best;
}
} // namespace

UFocusAbilitiesSubsystem* UFocusAbilityBase::GetFocusSubsystem() const
{
    // The avatar's world is preferred, and the ability's own world is the fallback when there is
    // no avatar, as may be the case outside an activation.
    const AActor* Avatar = GetAvatarActorFromActorInfo();
    UWorld* World = Avatar ? Avatar->GetWorld() : GetWorld();
    return World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
}

// Lifecycle.

void UFocusAbilityBase::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    if (UVantrelStatsEditorSettings::ShouldPrintCombatDamageStats() || CVarPrintCombatDamageStats.GetValueOnGameThread())
    {
        QS_LOG(LogVantrelFocus, Log, "### Commencing Active Ability: %s", GetName().ToString().c_str());
    }
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    // A passive ability stops here so that it never replaces the active ability that the subsystem
    // tracks as current.
    if (IsAbilityPassive())
    {
        return;
    }
    if (UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem())
    {
        Subsystem->SetCurrentFocusAbility(this);
    }
    const AActor* Avatar = ActorInfo ? ActorInfo->AvatarActor.Get() : nullptr;
    // Looked up once per activation and held weakly. The warp methods return without doing
    // anything when the avatar has no such component.
    MotionWarpingComponent = Avatar ? Avatar->FindComponentByClass<UMotionWarpingComponent>() : nullptr;
    // Clears the answer of an earlier use. Otherwise a warp that runs before the new query
    // finishes would aim at the old position.
    bWarpPositionFromEnvQueryValid = false;
    bAnyEffectApplied = false;
}

bool UFocusAbilityBase::CommitAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo)
{
    // Warps may reach twice the ability range. The square is stored for the comparison in
    // UpdateArcWarpTarget: a range of 500 gives 1000, stored as 1000000.
    const float WarpRange = 2.0f * GetAbilityRange(ActorInfo ? ActorInfo->AvatarActor.Get() : nullptr);
    SquaredWarpRange = WarpRange * WarpRange;
    // Target data must be in the cache before the commit. Without it the item, the last known
    // position and the position query are all skipped, and only the base commit runs.
    if (TargetDataCache.IsValid(0))
    {
        AActor* Avatar = ActorInfo ? ActorInfo->AvatarActor.Get() : nullptr;
        const AActor* Target = GetTargetActor(TargetDataCache);
        // Has to be settled before RefreshEQSWarpLocation below, which uses this flag to pick the
        // query asset.
        bUseAlternativeEQSQuery = ShouldUseAlternativeEQSQuery();
        // Passing -1 makes the lookup take the level from the caster's granted spec.
        RequiredItemHandle = GetRequiredItemForTarget(Avatar, Target, -1);
        // Gives the warps a fallback point from the start, in case the target disappears before
        // the first warp update. The origin is used when there is no target or it has no root
        // component.
        LastKnownTargetPosition = Target && Target->GetRootComponent() ? Target->GetActorLocation() : FVector();
        RefreshEQSWarpLocation();
        // A negative handle means that no item is required, so the inventory is not even looked
        // up.
        if (UInventoryComponent* Inventory = RequiredItemHandle >= 0 ? InventoryOf(Avatar) : nullptr)
        {
            Inventory->RemoveItem(RequiredItemHandle, 1);
        }
    }
    return Super::CommitAbility(Handle, ActorInfo);
}

void UFocusAbilityBase::EndAbility(bool bWasCancelled)
{
    // The subsystem must not keep pointing at an ability or a main target that is finished.
    if (UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem())
    {
        Subsystem->SetCurrentFocusAbility(nullptr);
        Subsystem->SetCurrentAbilityMainTarget(nullptr);
    }
    if (UMotionWarpingComponent* Warping = MotionWarpingComponent.Get())
    {
        // Takes away the warp target under the same name the warp methods use, so a later
        // animation cannot be pulled towards this ability's point.
        Warping->RemoveWarpTarget(AbilityWarpingName);
    }
    // An id of -1 means that no query is running. A query left alive could still deliver a
    // position after the ability has ended.
    if (WarpQueryId != -1)
    {
        if (UEnvQueryManager* Queries = UEnvQueryManager::GetCurrent(this))
        {
            Queries->AbortQuery(WarpQueryId);
        }
        WarpQueryId = -1;
    }
    // A request still waiting for its preloads goes with the ability.
    for (const std::shared_ptr<FStreamableHandle>& Handle : PreloadHandles)
    {
        // Completed loads need no cancelling; only requests still in flight are stopped.
        if (Handle && !Handle->HasLoadCompleted())
        {
            Handle->CancelHandle();
        }
    }
    PreloadHandles.clear();
    // The requested and completed counts start from zero again, so the next use does not take old
    // loads for its own.
    SequencePreload = FFocusSequencePreload();
    // With the held request gone, a late call to SendHeldSequenceRequest finds nothing to send.
    HeldSequenceRequest.reset();
    Super::EndAbility(bWasCancelled);
}

// Levels.

int32 UFocusAbilityBase::GetAbilityLevelFromSpec(const AActor* AbilityOwner) const { return GetAbilityLevelFromSpecByASC(AbilitySystemOf(AbilityOwner)); }

int32 UFocusAbilityBase::GetAbilityLevelFromSpecByASC(const UAbilitySystemComponent* OwnerASC) const
{
    if (OwnerASC)
    {
        // Matched by exact class rather than by pointer, so this also works when called on an
        // object other than the one granted to the owner. If the ability is not granted, the
        // object's own level is the answer.
        for (const FGameplayAbilitySpec& Spec : OwnerASC->GetActivatableAbilities())
        {
            if (Spec.Ability && Spec.Ability->GetClass() == GetClass())
            {
                return Spec.Level;
            }
        }
    }
    return GetAbilityLevel();
}

const FFocusAbilityLevelDefinition& UFocusAbilityBase::GetLevelDefinition(int32 Level) const
{
    // Levels count from 1 while the vector counts from 0: with three levels, 1 reads index 0 and 3
    // reads index 2, while 0 and 4 both give the empty definition. The returned reference is good
    // only as long as Levels is not resized.
    return Level >= 1 && Level <= int32(Levels.size()) ? Levels[size_t(Level - 1)] : EmptyLevelDefinition;
}

const FFocusAbilityLevelDefinition& UFocusAbilityBase::GetCurrentLevelDefinition(const UAbilitySystemComponent* AbilitySystem) const
{
    return GetLevelDefinition(GetAbilityLevelFromSpecByASC(AbilitySystem));
}

FGameplayTag UFocusAbilityBase::GetTagForSpecialMontagePair() const
{
    // Level 1 shares the default branch with every level outside 2 to 4, so a tag always comes
    // back.
    switch (GetAbilityLevel())
    {
    case 2:
        return TAG_ActiveFocusAbility_Level2;
    case 3:
        return TAG_ActiveFocusAbility_Level3;
    case 4:
        return TAG_ActiveFocusAbility_Level4;
    default:
        return TAG_ActiveFocusAbility_Level1;
    }
}

// Cooldowns.

bool UFocusAbilityBase::CheckCooldown(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, FGameplayTagContainer* OptionalRelevantTags) const
{
    const UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    // A caster holding this tag passes without the running cooldown effects being looked at. The
    // cooldown test inside CanBeActivated goes through here too.
    if (AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Abilities_InstantApply))
    {
        return true;
    }
    return Super::CheckCooldown(Handle, ActorInfo, OptionalRelevantTags);
}

void UFocusAbilityBase::ApplyCooldown(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo)
{
    // Uses the cooldown authored for the current level. Written as a negated comparison, the test
    // below turns away zero, negative and NaN durations alike.
    const float Duration = GetLevelDefinition(GetAbilityLevel()).Cooldown;
    UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    if (bInstantCastNoPlayerMontage || !CooldownGameplayEffectClass || !(Duration > 0.0f) || !AbilitySystem)
    {
        return;
    }
    // Read before the effect is applied, so the length is fixed at this moment. 20 seconds with a
    // multiplier of 0.75 gives a cooldown of 15.
    const float Multiplier = GetCooldownMultiplier(AbilitySystem);
    FGameplayEffectSpecHandle Spec = MakeOutgoingGameplayEffectSpec(CooldownGameplayEffectClass, 1.0f);
    if (!Spec.IsValid())
    {
        return;
    }
    // The effect class does not have to name the ability: its cooldown tags are added to this one
    // spec. GetRemainingCooldown, ReduceCooldown and RemoveCooldown find the effect by these tags,
    // so leaving them out would hide the cooldown from all three.
    Spec.Data->DynamicGrantedTags.AppendTags(CooldownTags);
    Spec.Data->SetSetByCallerMagnitude(TAG_ActiveFocusAbility_Cooldown_Duration, Duration * Multiplier);
    AbilitySystem->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    if (PrintsCooldownStats())
    {
        QS_LOG(LogVantrelFocus, Log, "AppliedCooldown: %s (duration: %f, applied multiplier: %f)", DisplayedName.ToString().c_str(), Duration * Multiplier, Multiplier);
    }
}

float UFocusAbilityBase::GetRemainingCooldown(const AActor* Instigator, float& RemainingCooldownInSeconds) const
{
    // Returns the share of the cooldown still to run and puts the seconds into the reference
    // parameter. With 6 of 24 seconds left the result is 0.25 and the parameter is 6. Both are 0
    // when nothing is running or there is no ability system.
    RemainingCooldownInSeconds = 0.0f;
    const UAbilitySystemComponent* AbilitySystem = AbilitySystemOf(Instigator);
    if (!AbilitySystem || CooldownTags.IsEmpty())
    {
        return 0.0f;
    }
    // Kept in a local because Best points into it. When several effects match, the one with the
    // longest time left decides.
    const std::vector<FCooldownEntry> Entries = CooldownsOf(*AbilitySystem, CooldownTags);
    const FCooldownEntry* Best = Longest(Entries);
    if (!Best)
    {
        return 0.0f;
    }
    RemainingCooldownInSeconds = Best->Remaining;
    // Guards the division: an effect without a positive duration reports a share of 0 even though
    // its seconds are still handed out.
    return Best->Duration > 0.0f ? Best->Remaining / Best->Duration : 0.0f;
}

void UFocusAbilityBase::ReduceCooldown(const AActor* Actor, float Amount, bool bIsPercentage) const
{
    UAbilitySystemComponent* AbilitySystem = AbilitySystemOf(Actor);
    if (Amount == 0.0f || !AbilitySystem || CooldownTags.IsEmpty())
    {
        return;
    }
    // Walks a list taken beforehand, so changing start times does not disturb the loop and each
    // matching effect is shifted once. A percentage is taken of the effect's full duration, not of
    // the time left.
    for (const FCooldownEntry& Entry : CooldownsOf(*AbilitySystem, CooldownTags))
    {
        const float Delta = bIsPercentage ? Amount * Entry.Duration : -Amount;
        AbilitySystem->ModifyActiveEffectStartTime(Entry.Handle, Delta);
        if (!PrintsCooldownStats())
        {
            continue;
        }
        float Remaining = 0.0f;
        GetRemainingCooldown(Actor, Remaining);
        const FString Name = DisplayedName.ToString();
        if (bIsPercentage)
        {
            QS_LOG(LogVantrelFocus, Log, "ReducedCooldown: %s by %f percent (%f seconds) from %f to %f", Name.c_str(), Amount * 100.0f, Delta, Remaining - Delta,
                   Remaining);
        }
        else
        {
            QS_LOG(LogVantrelFocus, Log, "ReducedCooldown: %s by %f seconds from %f to %f", Name.c_str(), Delta, Remaining - Delta, Remaining);
        }
    }
}

void UFocusAbilityBase::RemoveCooldown(const AActor* Actor) const
{
    UAbilitySystemComponent* AbilitySystem = AbilitySystemOf(Actor);
    if (AbilitySystem && !CooldownTags.IsEmpty())
    {
        // Removes every effect that matches the cooldown tags, not just the longest one that
        // GetRemainingCooldown reports. Empty tags are ruled out above.
        AbilitySystem->RemoveActiveEffectsWithTags(CooldownTags);
    }
}

float UFocusAbilityBase::GetCooldownFinalValueForDisplay(float BaseCooldown, const AActor* Instigator) const
{
    // Applies the same multiplier as ApplyCooldown, so the shown value agrees with what a cast
    // would start. Without an ability system the base value is shown unchanged.
    const UAbilitySystemComponent* AbilitySystem = AbilitySystemOf(Instigator);
    return AbilitySystem ? BaseCooldown * GetCooldownMultiplier(AbilitySystem) : BaseCooldown;
}

// Spell-chain counter.

void UFocusAbilityBase::SetSpellsChainCounter(const UObject* WorldContextObject, int32 Value)
{
    UAbilitySystemComponent* AbilitySystem = PlayerAbilitySystem(WorldContextObject);
    if (!AbilitySystem)
    {
        return;
    }
    // The counter lives twice: as an attribute and as the number of TAG_Character_CastedSpell
    // tags. This method keeps the two equal, so the counter should be changed through it and not
    // through the attribute alone.
    AbilitySystem->SetNumericAttributeBase(UCharDevAttributeSet::GetSpellsChainCounterAttribute(), float(Value));
    // Read back instead of reusing Value, because the attribute's current value can differ from
    // the base that was just set. The tag count follows the current value.
    const int32 Count = int32(AbilitySystem->GetNumericAttribute(UCharDevAttributeSet::GetSpellsChainCounterAttribute()));
    // Only the difference is added or removed. A count of 3 with one tag present adds 2; a count
    // of 0 with three tags removes 3; equal numbers leave the tags alone.
    const int32 Difference = Count - AbilitySystem->GetTagCount(TAG_Character_CastedSpell);
    if (Difference > 0)
    {
        AbilitySystem->AddLooseGameplayTag(TAG_Character_CastedSpell, Difference);
    }
    else if (Difference < 0)
    {
        AbilitySystem->RemoveLooseGameplayTag(TAG_Character_CastedSpell, -Difference);
    }
}

void UFocusAbilityBase::IncrementSpellsChainCounter(const UObject* WorldContextObject)
{
    const UAbilitySystemComponent* AbilitySystem = PlayerAbilitySystem(WorldContextObject);
    if (AbilitySystem)
    {
        // Goes through SetSpellsChainCounter so that the tags follow. The attribute is cut to a
        // whole number before 1 is added.
        SetSpellsChainCounter(WorldContextObject, int32(AbilitySystem->GetNumericAttribute(UCharDevAttributeSet::GetSpellsChainCounterAttribute())) + 1);
    }
}

// Activation checks.

bool UFocusAbilityBase::CanBeActivated(AActor* Instigator, AActor* Target, EAbilityActivationOutcome& Outcome, EAbilityCostOutcomeMask& CostMask) const
{
    // The preset reason for every plain return of false below, such as a missing actor, a blocking
    // tag or an ability that was never granted. The order of the checks decides which reason the
    // player sees when several apply.
    Outcome = EAbilityActivationOutcome::AbilityLocked;
    const auto Fail = [&Outcome](EAbilityActivationOutcome Reason) {
        Outcome = Reason;
        return false;
    };
    if (!Instigator || !Target)
    {
        return false;
    }
    UAbilitySystemComponent* InstigatorAsc = AbilitySystemOf(Instigator);
    const UAbilitySystemComponent* TargetAsc = AbilitySystemOf(Target);
    if (!InstigatorAsc)
    {
        return false;
    }
    UWorld* World = InstigatorAsc->GetWorld();
    const UFocusAbilitiesSubsystem* Subsystem = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    // The blocking tags are tested only when both the subsystem and the target's ability system
    // exist.
    if (Subsystem && TargetAsc && !IsNotBlockedByUsageTags(InstigatorAsc, TargetAsc, Subsystem))
    {
        return false;
    }
    if (!IsInValidForm(InstigatorAsc))
    {
        // The reason names the form the ability would need. A caster who already counts as a
        // vampire must have been refused a human ability, and anyone else a vampire one.
        const bool bVampire = InstigatorAsc->HasMatchingGameplayTag(TAG_Character_State_AllowVampireActiveAbilities) ||
                              InstigatorAsc->HasMatchingGameplayTag(TAG_Player_IsVampire);
        return Fail(bVampire ? EAbilityActivationOutcome::HumanOnlyAbility : EAbilityActivationOutcome::VampireOnlyAbility);
    }
    if (!IsTargetEligible(InstigatorAsc, Target, Instigator))
    {
        return Fail(EAbilityActivationOutcome::WrongEnemyType);
    }
    if (!IsInValidCombatState(InstigatorAsc, TargetAsc))
    {
        // The two groups fail for opposite reasons: open-world abilities are refused because a
        // fight is on, the others because the state they need is missing.
        const bool bOpenWorld = bIsOpenWorldPreCombat || GetFocusAbilityType() == EFocusAbilityType::ExclusiveOpenWorldMagic;
        return Fail(bOpenWorld ? EAbilityActivationOutcome::CantBeUsedInCombat : EAbilityActivationOutcome::InvalidCombatState);
    }

    const ECombatFocusTargetingType TargetingType = GetTargetingTypeForLevel(GetAbilityLevelFromSpec(Instigator));
    // Distance is only noted here and reported further down, so cooldown, weapon and cost problems
    // are named ahead of it.
    bool bTooFar = false;
    if (TargetingType == ECombatFocusTargetingType::Single || TargetingType == ECombatFocusTargetingType::AoE)
    {
        const FVector From = Instigator->GetActorLocation();
        const FVector To = Target->GetActorLocation();
        const double Range = GetAbilityRange(Instigator);
        const double DX = To.X - From.X;
        const double DY = To.Y - From.Y;
        // Range is measured on the ground plane only and compared as squares, with the limit
        // itself still in range. Height is judged separately below.
        bTooFar = DX * DX + DY * DY > Range * Range;
        float TargetTop = float(To.Z);
        if (const auto* Character = Cast<ACharacter>(Target))
        {
            if (const UCapsuleComponent* Capsule = Character->GetCapsuleComponent())
            {
                // Raises the reference point from the actor's location to the top of its capsule,
                // with the capsule's scale included. A target that is not a character is measured
                // at its location.
                TargetTop += Capsule->GetUnscaledCapsuleHalfHeight() * float(Capsule->GetComponentTransform().GetScale3D().Z);
            }
        }
        // Positive when the caster's location is above the target's top. With the caster at 300
        // and a target at 100 whose half height is 90, the top is 190 and the height is 110, so a
        // minimum of 100 is met.
        const float Height = float(From.Z) - TargetTop;
        // A minimum of 0 or less switches this test off. Unlike the range it refuses at once, with
        // a reason of its own.
        if (MinimumVerticalDifference > 0.0f && Height < MinimumVerticalDifference)
        {
            return Fail(EAbilityActivationOutcome::VerticalDifference);
        }
        // The maximum counts in both directions, so a target too far above fails like one too far
        // below. It is reported as a distance problem.
        if (std::fabs(Height) > MaximumVerticalDifference)
        {
            bTooFar = true;
        }
    }

    // Looks for the granted spec by exact class. An ability that the caster does not hold is
    // refused with the preset reason.
    const FGameplayAbilitySpec* Spec = nullptr;
    for (const FGameplayAbilitySpec& Candidate : InstigatorAsc->GetActivatableAbilities())
    {
        if (Candidate.Ability && Candidate.Ability->GetClass() == GetClass())
        {
            Spec = &Candidate;
        }
    }
    if (!Spec)
    {
        return false;
    }
    // Built by hand because this question can be asked while the ability is not active. The caster
    // is both owner and avatar here.
    FGameplayAbilityActorInfo ActorInfo;
    ActorInfo.OwnerActor = Instigator;
    ActorInfo.AvatarActor = Instigator;
    ActorInfo.AbilitySystemComponent = InstigatorAsc;
    // Notes the cooldown without returning, so the cost check still gets to fill CostMask for
    // display. A later check may replace the reason; if none does, the final activation check
    // leaves it standing.
    if (!CheckCooldown(Spec->Handle, &ActorInfo))
    {
        Outcome = EAbilityActivationOutcome::CooldownActive;
    }
    if (!IsRequiredItemEquipped(Instigator))
    {
        return Fail(EAbilityActivationOutcome::NoWeaponEquipped);
    }
    if (!CheckActivationCost(Instigator, Target, InstigatorAsc, Outcome, CostMask))
    {
        // A kind that forgot to name its reason still reports a refusal.
        if (Outcome == EAbilityActivationOutcome::None)
        {
            Outcome = EAbilityActivationOutcome::NotEnoughResources;
        }
        return false;
    }
    if (bTooFar)
    {
        return Fail(EAbilityActivationOutcome::TooFarAway);
    }
    if (Subsystem && TargetAsc && TargetAsc->HasMatchingGameplayTag(TAG_Character_State_CantUseAAOnMe))
    {
        return Fail(EAbilityActivationOutcome::CantUseOnThisEnemyRightNow);
    }
    // Only a self-targeted ability may have the caster as its target.
    if (TargetingType != ECombatFocusTargetingType::Self && Instigator == Target)
    {
        return Fail(EAbilityActivationOutcome::NoTarget);
    }
    const FGameplayTagContainer SourceTags = InstigatorAsc->GetOwnedGameplayTags();
    const FGameplayTagContainer TargetTags = TargetAsc ? TargetAsc->GetOwnedGameplayTags() : FGameplayTagContainer();
    // The last word goes to the granted ability object and not to this one, which may be a
    // different instance of the same class.
    if (!Spec->Ability->CanActivateAbility(Spec->Handle, &ActorInfo, &SourceTags, &TargetTags))
    {
        // The engine's check fails on the cooldown noted above, or on tags the ability does not allow.
        if (Outcome != EAbilityActivationOutcome::CooldownActive)
        {
            Outcome = EAbilityActivationOutcome::AbilityLocked;
        }
        return false;
    }
    Outcome = EAbilityActivationOutcome::None;
    return true;
}

bool UFocusAbilityBase::IsNotBlockedByUsageTags(const UAbilitySystemComponent* InstigatorAsc, const UAbilitySystemComponent* TargetAsc,
                                                const UFocusAbilitiesSubsystem* Subsystem) const
{
    // Without a subsystem or its config there are no blocking tags to compare, so the ability
    // counts as not blocked.
    const UVantrelFocusConfig* Config = Subsystem ? Subsystem->GetConfig() : nullptr;
    return !(InstigatorAsc && Config && InstigatorAsc->HasAnyMatchingGameplayTags(Config->TagsToBlockAbilityUsage));
}

bool UFocusAbilityBase::IsInValidForm(const UAbilitySystemComponent* InstigatorAsc) const
{
    if (!InstigatorAsc)
    {
        return false;
    }
    // Vampire kinds need the vampire tag and magic kinds need its absence, but each group has an
    // override tag that lifts the rule. The remaining kinds work in either form.
    const bool bVampire = InstigatorAsc->HasMatchingGameplayTag(TAG_Player_IsVampire);
    switch (GetFocusAbilityType())
    {
    case EFocusAbilityType::Vampire:
    case EFocusAbilityType::ExclusiveOpenWorldVampire:
    case EFocusAbilityType::OpenWorldPreCombatVampire:
        return bVampire || InstigatorAsc->HasMatchingGameplayTag(TAG_Character_State_AllowVampireActiveAbilities);
    case EFocusAbilityType::Magic:
    case EFocusAbilityType::ExclusiveOpenWorldMagic:
        return !bVampire || InstigatorAsc->HasMatchingGameplayTag(TAG_Character_State_AllowHumanActiveAbilities);
    default:
        return true;
    }
}

bool UFocusAbilityBase::IsInValidCombatState(const UAbilitySystemComponent* InstigatorAsc, const UAbilitySystemComponent* TargetASC) const
{
    const bool bInstigatorInCombat = InstigatorAsc && InstigatorAsc->HasMatchingGameplayTag(TAG_Player_IsEffectivelyInCombat);
    bool bTargetInCombat = false;
    if (TargetASC)
    {
        const AActor* TargetOwner = TargetASC->GetOwner();
        const UActorStubComponent* StubComponent = TargetOwner ? TargetOwner->FindComponentByClass<UActorStubComponent>() : nullptr;
        const UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr;
        // When the target has a stub, the AI agent's own state is used and the combat tag is
        // ignored. A stub of another class counts as out of combat.
        if (Stub)
        {
            const auto* Agent = Cast<UOstraAIStub>(Stub);
            bTargetInCombat = Agent && Agent->IsInCombat();
        }
        else
        {
            bTargetInCombat = TargetASC->HasMatchingGameplayTag(TAG_Character_IsInCombat);
        }
    }
    // Regular kinds need both sides in combat. Open-world magic and the pre-combat vampire kind
    // look only at the caster, the open-world vampire kind only at the target, and other kinds
    // pass in any state.
    switch (GetFocusAbilityType())
    {
    case EFocusAbilityType::Combat:
    case EFocusAbilityType::Vampire:
    case EFocusAbilityType::Magic:
        return bInstigatorInCombat && bTargetInCombat;
    case EFocusAbilityType::ExclusiveOpenWorldMagic:
    case EFocusAbilityType::OpenWorldPreCombatVampire:
        return !bInstigatorInCombat;
    case EFocusAbilityType::ExclusiveOpenWorldVampire:
        return !bTargetInCombat;
    default:
        return true;
    }
}

bool UFocusAbilityBase::IsTargetEligible(const UAbilitySystemComponent* InstigatorAsc, AActor* Target, AActor* Instigator) const
{
    if (!Target)
    {
        return false;
    }
    // Self-targeted abilities skip the creature list, and only Single and AoE go on to ask whether
    // the target itself can be targeted.
    const ECombatFocusTargetingType TargetingType = GetTargetingType();
    if (TargetingType != ECombatFocusTargetingType::Self && !IsCreatureAllowed(Target, AllowedCreatures))
    {
        return false;
    }
    if (TargetingType != ECombatFocusTargetingType::Single && TargetingType != ECombatFocusTargetingType::AoE)
    {
        return true;
    }
    if (!IsTargetableByAbilities(Target))
    {
        return false;
    }
    const auto* Targetable = Cast<IFocusAbilityTargetable>(Target);
    // An actor without the targeting interface is accepted, since it has no way to object to the
    // ability's kind.
    return !Targetable || Targetable->CanBeTargetedByAbilityType(GetFocusAbilityType());
}

bool UFocusAbilityBase::IsTargetableByAbilities(const AActor* Target) const
{
    const UAbilitySystemComponent* AbilitySystem = InterfaceAbilitySystemOf(Target);
    // Looks for a tag that forbids targeting, so an actor without an ability system counts as
    // targetable.
    return !(AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Creature_Identification_NotTargetableByAA));
}

float UFocusAbilityBase::GetAbilityRange(const UObject* WorldContextObject) const
{
    // The ability's own range wins when it is positive, then the subsystem's config, then the
    // config class defaults. Without a subsystem the range is 0, which leaves only a target at the
    // caster's exact horizontal position within reach.
    if (AbilityRangeOverride > 0.0f)
    {
        return AbilityRangeOverride;
    }
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const UFocusAbilitiesSubsystem* Subsystem = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    if (!Subsystem)
    {
        return 0.0f;
    }
    const UVantrelFocusConfig* Config = Subsystem->GetConfig();
    return Config ? Config->FocusTargetRange : GetDefault<UVantrelFocusConfig>()->FocusTargetRange;
}

// Costs.

float UFocusAbilityBase::GetUnguardedHealthPercentageCost(const UAbilitySystemComponent* AbilitySystem, bool bPreviewModeOnly) const
{
    if (!AbilitySystem)
    {
        return 0.0f;
    }
    const EFocusAbilityType Type = GetFocusAbilityType();
    // The share of the resource the caster has left: blood for a vampire, health otherwise. It is
    // needed only for the free-spell rule below.
    float Fraction = 1.0f;
    if (AbilitySystem->HasMatchingGameplayTag(TAG_Player_IsVampire))
    {
        const float Capacity = BloodCapacity(AbilitySystem);
        // 50 blood in a bar of length 200 gives 0.25. Without a vampire set or a usable bar the
        // caster counts as full, so missing data does not look like an empty bar.
        Fraction = UVampireAttributeSet::Find(AbilitySystem) && Capacity > 0.0f ? Attribute(AbilitySystem, UVampireAttributeSet::GetBloodAttribute()) / Capacity : 1.0f;
    }
    else
    {
        const float MaxHealth = Attribute(AbilitySystem, UCharacterBaseAttributeSet::GetMaxHealthAttribute());
        Fraction = MaxHealth > 0.0f ? Attribute(AbilitySystem, UCharacterBaseAttributeSet::GetHealthAttribute()) / MaxHealth : 0.0f;
    }
    // Spells are free while the share is strictly below the threshold: with a threshold of 0.2, a
    // share of 0.15 pays nothing and 0.2 pays in full. A preview skips this rule and shows the
    // ordinary price.
    if (Type == EFocusAbilityType::Magic && !bPreviewModeOnly && Fraction < Attribute(AbilitySystem, UPlayerAttributeSet::GetFreeSpellHealthPercentageThresholdAttribute()))
    {
        return 0.0f;
    }
    const double Reduction = Attribute(AbilitySystem, UCharDevAttributeSet::GetFocusAbilitySelfDamageReductionAttribute());
    // Stays at 1 for kinds other than Vampire and Magic, so an attribute meant for one kind cannot
    // alter the price of another.
    double Multiplier = 1.0;
    if (Type == EFocusAbilityType::Vampire)
    {
        Multiplier = Attribute(AbilitySystem, UPlayerAttributeSet::GetVampireFocusAbilityCostMultiplierAttribute());
    }
    else if (Type == EFocusAbilityType::Magic)
    {
        Multiplier = Attribute(AbilitySystem, UPlayerAttributeSet::GetMagicCostMultiplierAttribute());
    }
    // In double with a small tolerance: an authored 0.29 is 28.999998 percent in single precision and must not
    // floor to 28.
    const double Percent = (1.0 - Reduction) * double(GetCurrentLevelDefinition(AbilitySystem).HealthPercentageCost) * Multiplier * 100.0;
    // Prices move in whole percents and round down. A cost of 0.15 with a reduction of 0.25 and a
    // multiplier of 1 is 11.25 percent, which becomes 11 and is returned as 0.11.
    return float(std::floor(Percent + 1e-4) * 0.01);
}

float UFocusAbilityBase::GetHealthPercentageCost(const UAbilitySystemComponent* AbilitySystem, bool bPreviewModeOnly) const
{
    // A caster holding the reflect charge pays nothing. Previews ignore the charge, so a tooltip
    // keeps showing the normal price.
    if (!bPreviewModeOnly && AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_ReflectAttackDamageCharge))
    {
        return 0.0f;
    }
    return GetUnguardedHealthPercentageCost(AbilitySystem, bPreviewModeOnly);
}

namespace
{
// Blood for vampire abilities (none without the vampire set), health for spells, nothing for the other kinds.
float CostPool(const UAbilitySystemComponent* AbilitySystem, EFocusAbilityType Type)
{
    switch (Type)
    {
    case EFocusAbilityType::Vampire:
        return BloodCapacity(AbilitySystem);
    case EFocusAbilityType::Magic:
        return Attribute(AbilitySystem, UCharacterBaseAttributeSet::GetMaxHealthAttribute());
    default:
        return 0.0f;
    }
}
} // namespace

float UFocusAbilityBase::GetHealthCost(const UAbilitySystemComponent* AbilitySystem, bool bPreviewModeOnly) const
{
    // Turns the percentage into points and rounds down a second time: 0.11 of a pool of 250 is
    // 27.5, so 27 is charged. Kinds without a pool cost 0.
    return std::floor(CostPool(AbilitySystem, GetFocusAbilityType()) * GetHealthPercentageCost(AbilitySystem, bPreviewModeOnly));
}

float UFocusAbilityBase::GetUnguardedHealthCost(const UAbilitySystemComponent* AbilitySystem, bool bPreviewModeOnly) const
{
    return std::floor(CostPool(AbilitySystem, GetFocusAbilityType()) * GetUnguardedHealthPercentageCost(AbilitySystem, false));
}

int32 UFocusAbilityBase::GetCostInChargeSlots(const AActor* AbilityOwner, const AActor* Target, int32 Level) const
{
    if (!AbilityOwner || Levels.empty())
    {
        return 0;
    }
    // Any level below 1 means the caster's granted level, which callers ask for by passing -1.
    if (Level < 1)
    {
        Level = GetAbilityLevelFromSpec(AbilityOwner);
    }
    const UAbilitySystemComponent* TargetAsc = InterfaceAbilitySystemOf(Target);
    const float Reduced = TargetAsc && TargetAsc->HasMatchingGameplayTag(TAG_Effect_ActionCostReduced) ? 1.0f : 0.0f;
    const UAbilitySystemComponent* OwnerAsc = AbilitySystemOf(AbilityOwner);
    // The target's discount of 1 is added to the attribute before the cut to a whole number, so an
    // attribute of 0.5 together with the discount takes off 1.
    const int32 Reduction = OwnerAsc ? int32(Attribute(OwnerAsc, UPlayerAttributeSet::GetBaseActivationChargesCostReductionAttribute()) + Reduced) : int32(Reduced);
    // Once there is an owner and at least one level, the price never drops below one slot: a cost
    // of 3 less a reduction of 4 still gives 1.
    return std::max(1, GetLevelDefinition(Level).FocusChargeCost - Reduction);
}

int32 UFocusAbilityBase::GetPreviousLevelCostInChargeSlots(const AActor* AbilityOwner) const
{
    // The authored cost, without reductions and without the minimum of one. At level 1 this asks
    // for level 0 and so reads the empty definition's default.
    return GetLevelDefinition(GetAbilityLevelFromSpec(AbilityOwner) - 1).FocusChargeCost;
}

FItemHandle UFocusAbilityBase::GetRequiredItemForTarget(const AActor* AbilityOwner, const AActor* Target, int32 Level) const
{
    if (Level < 1)
    {
        Level = GetAbilityLevelFromSpec(AbilityOwner);
    }
    for (const FFocusAbilityGameplayEffect& Effect : GetLevelDefinition(Level).FocusAbilityGameplayEffects)
    {
        // The first effect that fits the target decides, even when it names no item; in that case
        // the handle is invalid and later effects are not consulted. The order of the effects is
        // therefore part of the ability's data.
        if (IsCreatureAllowedForEffect(Target, Effect))
        {
            return HandleOfItem(AbilityOwner, Effect.ItemToConsumeOnActivation);
        }
    }
    return InvalidItemHandle;
}

void UFocusAbilityBase::GetAllRequiredItems(const AActor* AbilityOwner, int32 Level, std::map<FItemHandle, int32>& OutItems) const
{
    OutItems.clear();
    // The level is taken as given, with no lookup for values below 1, which therefore leave the
    // map empty. Effects count here whether or not they suit a particular target.
    for (const FFocusAbilityGameplayEffect& Effect : GetLevelDefinition(Level).FocusAbilityGameplayEffects)
    {
        if (Effect.ItemToConsumeOnActivation)
        {
            // Keyed by handle with a fixed count of 1, so two effects that name the same item ask
            // for one piece and not two.
            OutItems[HandleOfItem(AbilityOwner, Effect.ItemToConsumeOnActivation)] = 1;
        }
    }
}

bool UFocusAbilityBase::HasRequiredItemInInventory(const AActor* Avatar, const AActor* Target, EAbilityCostOutcomeMask& CostMask) const
{
    const FItemHandle Item = GetRequiredItemForTarget(Avatar, Target, GetAbilityLevelFromSpec(Avatar));
    const UInventoryComponent* Inventory = InventoryOf(Avatar);
    // Returning here leaves CostMask untouched. A caller can thus tell a target that needs no item
    // from a caster who lacks it, although both answers are false.
    if (Item < 0 || !Inventory)
    {
        return false;
    }
    if (Inventory->HasItem(Item, 1, false) == EInventoryResult::Success)
    {
        return true;
    }
    // Adds its bit to the mask, so reasons that other cost checks have already recorded are kept.
    CostMask = CostMask | EAbilityCostOutcomeMask::NoRequiredItemInInventory;
    return false;
}

// Creature and effect tests.

bool UFocusAbilityBase::IsActorCreatureTypeInContainer(const AActor* TargetActor, const FCreatureTypeContainer& AllowedCreaturesContainer)
{
    const auto* Creature = Cast<ICreatureInterface>(TargetActor);
    const FName Type = Creature ? Creature->GetCreatureType() : FName();
    // An actor without a creature type is in no container. The check for an empty name keeps it
    // from matching by accident.
    return !Type.IsNone() && AllowedCreaturesContainer.Contains(Type);
}

bool UFocusAbilityBase::IsActorCreatureTypeAllowedForEffectByTag(const AActor* TargetActor, const FFocusAbilityGameplayEffect& Effect)
{
    // Empty tags mean that this route allows nobody, not everybody. The creature type list then
    // decides alone in IsCreatureAllowedForEffect.
    const UAbilitySystemComponent* AbilitySystem = Effect.AllowingCreatureIdTags.IsEmpty() ? nullptr : InterfaceAbilitySystemOf(TargetActor);
    return AbilitySystem && AbilitySystem->HasAnyMatchingGameplayTags(Effect.AllowingCreatureIdTags);
}

bool UFocusAbilityBase::IsCreatureAllowedForEffect(const AActor* TargetActor, const FFocusAbilityGameplayEffect& Effect) const
{
    // The special rules act as a veto that comes first. After that it is enough to match either
    // the effect's type list or its allowing tags.
    return IsSpecialTypeCreatureAllowed(TargetActor, Effect) &&
           (IsCreatureAllowed(TargetActor, Effect.AllowedCreatureTypes) || IsActorCreatureTypeAllowedForEffectByTag(TargetActor, Effect));
}

bool UFocusAbilityBase::IsSpecialTypeCreatureAllowed(const AActor* TargetActor, const FFocusAbilityGameplayEffect& Effect)
{
    const UAbilitySystemComponent* TargetAsc = AbilitySystemOf(TargetActor);
    const UGameplayEffect* Definition = Effect.GameplayEffect.GetDefaultObject();
    // An effect counts as a kill either through its custom kind or through an asset tag on its
    // gameplay effect, so kills made purely from data obey the same protections.
    const bool bKill = Effect.CustomFocusAbilityEffect == ECustomFocusAbilityEffect::InstaKill ||
                       (Definition && Definition->GetAssetTags().HasTag(TAG_Effect_BlockedByImmortalEnemies));
    // Only kills are stopped by immortality, invulnerability, the unconscious flag or an
    // unfulfilled quest fact. Other effects go straight on to the boss and tag rules.
    if (bKill)
    {
        if (TargetAsc && (TargetAsc->HasMatchingGameplayTag(TAG_Effect_Immortality) || TargetAsc->HasMatchingGameplayTag(TAG_Effect_Invulnerability) ||
                          TargetAsc->HasMatchingGameplayTag(TAG_OstraAI_Flag_WantUnconscious)))
        {
            return false;
        }
        if (!CanDieFactCondition(TargetActor))
        {
            return false;
        }
    }
    const auto* Targetable = Cast<IFocusAbilityTargetable>(TargetActor);
    // An effect is kept off bosses unless it is marked for them. Actors without the targeting
    // interface cannot be recognised as bosses and pass.
    if (!Effect.bWorksOnBoss && Targetable && Targetable->IsBossCharacter())
    {
        return false;
    }
    // With no tags on either side, or no target to read them from, nothing is left to exclude.
    if ((Effect.ExcludingCreatureIdTags.IsEmpty() && Effect.AllowingCreatureIdTags.IsEmpty()) || !TargetActor)
    {
        return true;
    }
    return !(TargetAsc && TargetAsc->HasAnyMatchingGameplayTags(Effect.ExcludingCreatureIdTags));
}

bool UFocusAbilityBase::CanDieFactCondition(const AActor* TargetActor)
{
    // Every missing link, from the creature interface to the facts database, ends in true. A
    // creature is protected only when the config and the facts can both be read and say so.
    const auto* Creature = Cast<ICreatureInterface>(TargetActor);
    UWorld* World = Creature ? TargetActor->GetWorld() : nullptr;
    const UFocusAbilitiesSubsystem* Subsystem = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    const UVantrelFocusConfig* Config = Subsystem ? Subsystem->GetConfig() : nullptr;
    if (!Config)
    {
        return true;
    }
    UGameInstance* Instance = World->GetGameInstance();
    const UQuestSystemInterface* Quests = Instance ? Instance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    if (!Facts)
    {
        return true;
    }
    const FName Type = Creature->GetCreatureType();
    for (const FCreatureTypeToGameplayTag& Entry : Config->InstaKillFactConditionsForCreatureType)
    {
        // An entry protects its creature types for as long as its fact is 0; any other value
        // releases them. If several entries cover one type, a single fact still at 0 is enough to
        // block the kill.
        if (Entry.Allowed.Contains(Type) && Facts->FactGetInt(Entry.Tag) == 0)
        {
            return false;
        }
    }
    return true;
}

bool UFocusAbilityBase::IsEffectApplicableWithCurrentWeaponType(const AActor* Instigator, const FFocusAbilityGameplayEffect& Effect) const
{
    // None means that no weapon subtype is blocked, so the inventory does not have to be searched.
    if (Effect.BlockedItemWeaponSubtype == EItemWeaponSubtype::None)
    {
        return true;
    }
    const UInventoryComponent* Inventory = InventoryOf(Instigator);
    const FItemHandle Equipped = Inventory ? Inventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, true) : InvalidItemHandle;
    UInventorySubsystem* Inventories = Equipped >= 0 ? InventorySubsystemOf(Instigator) : nullptr;
    // Only weapon item data carries a subtype; anything else in the slot blocks nothing.
    const auto* Weapon = Inventories ? Cast<UItemWeaponDataAsset>(Inventories->GetAssetForItem(Equipped)) : nullptr;
    return !Weapon || Weapon->WeaponType != Effect.BlockedItemWeaponSubtype;
}

// Targets.

AActor* UFocusAbilityBase::GetTargetActor(const FGameplayAbilityTargetDataHandle& TargetData) const
{
    // Walks the entries in order and skips actors that no longer exist, so the main target is the
    // first one still alive in memory.
    for (const auto& Entry : TargetData.Data)
    {
        // A null entry is read as an empty list. The conditional yields a temporary copy, which
        // the range loop keeps alive until it ends.
        for (const TWeakObjectPtr<AActor>& Actor : Entry ? Entry->Actors : std::vector<TWeakObjectPtr<AActor>>())
        {
            if (AActor* Found = Actor.Get())
            {
                return Found;
            }
        }
    }
    return nullptr;
}

std::vector<AActor*> UFocusAbilityBase::CollectAffectedActors(const FGameplayAbilityTargetDataHandle& TargetData) const
{
    std::vector<AActor*> Actors;
    AActor* Avatar = GetAvatarActorFromActorInfo();
    // Only the first target data entry is used. Duplicates and the avatar are filtered out so that
    // each actor appears once.
    if (const FGameplayAbilityTargetData* First = TargetData.Get(0))
    {
        for (const TWeakObjectPtr<AActor>& Weak : First->Actors)
        {
            AActor* Actor = Weak.Get();
            if (Actor && Actor != Avatar && std::find(Actors.begin(), Actors.end(), Actor) == Actors.end())
            {
                Actors.push_back(Actor);
            }
        }
    }
    if (Avatar)
    {
        // Added after the loop has skipped it, so the caster is listed exactly once and always
        // last.
        Actors.push_back(Avatar);
    }
    return Actors;
}

bool UFocusAbilityBase::ShouldNotifyTargetsAboutAbility() const
{
    // Ordinary abilities always notify. A pre-combat one does so only if the main target's AI
    // agent is already fighting, so that an unaware target is not alerted.
    if (!bIsOpenWorldPreCombat)
    {
        return true;
    }
    const AActor* Target = GetMainTarget();
    const UActorStubComponent* StubComponent = Target ? Target->FindComponentByClass<UActorStubComponent>() : nullptr;
    const auto* Agent = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
    return Agent && Agent->IsInCombat();
}

void UFocusAbilityBase::NotifyPreEndAbility(bool bWasInGameplay)
{
    // The death is handled before the hook runs, so OnPreEndAbility sees the target after that
    // attempt. NotifyInputUnlocked keeps the same order.
    if (bTargetDiesWithCurrentAnimation && TargetDataCache.IsValid(0))
    {
        TryDieWithNoAnimation(TargetDataCache, bWasInGameplay);
    }
    OnPreEndAbility();
}

void UFocusAbilityBase::NotifyInputUnlocked(bool bWasInGameplay)
{
    if (bTargetDiesWithCurrentAnimation && TargetDataCache.IsValid(0))
    {
        TryDieWithNoAnimation(TargetDataCache, bWasInGameplay);
    }
    OnInputUnlocked();
}

namespace
{
double SquaredDistance(const AActor* A, const AActor* B)
{
    const FVector D = B->GetActorLocation() - A->GetActorLocation();
    return D.X * D.X + D.Y * D.Y + D.Z * D.Z;
}
} // namespace

bool UFocusAbilityBase::IsOutsideWorkingDistance(const AActor* A, const AActor* B) const
{
    // With an actor missing there is no distance to judge, so the answer is that nothing is out of
    // range.
    if (!A || !B)
    {
        return false;
    }
    const double Squared = SquaredDistance(A, B);
    // Compares squares in double to avoid a root. Both limits belong to the allowed band: with 150
    // and 300, a distance of exactly 150 or 300 is still inside.
    return Squared > double(MaxWorkingDistance) * MaxWorkingDistance || Squared < double(MinWorkingDistance) * MinWorkingDistance;
}

bool UFocusAbilityBase::GetDashMontagePair(FFocusCreatureMontagePair& OutPair) const
{
    const AActor* Avatar = GetAvatarActorFromActorInfo();
    const AActor* Target = GetMainTarget();
    const UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem();
    // Falls back to the config class defaults, so Config can be used below without a null test.
    const UVantrelFocusConfig* Config = Subsystem && Subsystem->GetConfig() ? Subsystem->GetConfig() : GetDefault<UVantrelFocusConfig>();
    if (!Avatar || !Target)
    {
        return false;
    }
    // Uses the same band as IsOutsideWorkingDistance but keeps the sides apart: beyond the maximum
    // the caster dashes forward, under the minimum backwards. Inside the band OutPair is left
    // untouched and no dash is needed.
    const double Squared = SquaredDistance(Avatar, Target);
    if (Squared > double(MaxWorkingDistance) * MaxWorkingDistance)
    {
        OutPair = Config->BramDashForwardMontage;
        return true;
    }
    if (Squared < double(MinWorkingDistance) * MinWorkingDistance)
    {
        OutPair = Config->BramDashBackwardsMontage;
        return true;
    }
    return false;
}

// Sequences and montage pairs.

FFocusCreatureMontagePair UFocusAbilityBase::GetMontagePairForTarget(AActor* Target, bool bIsHit, bool& bOutFirst, bool& bOutPlayTargetMontageOnEvent,
                                                                     EFocusAttackSequenceType& OutSequenceType)
{
    // The flags and the sequence type are left as the caller set them, which is why the callers in
    // this code give them starting values before the call.
    return CurrentMontagePair;
}

FTransform UFocusAbilityBase::GetActorWorldTransform(const AActor* Actor) const
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentTransform() : FTransform();
}

FRotator UFocusAbilityBase::GetRotatorToMainTarget() const
{
    const AActor* Avatar = GetAvatarActorFromActorInfo();
    const AActor* Target = GetMainTarget();
    // Includes pitch, unlike TryForcePlayerRotationToTarget. Without both actors the avatar keeps
    // its own rotation.
    if (Avatar && Target)
    {
        return (Target->GetActorLocation() - Avatar->GetActorLocation()).Rotation();
    }
    const USceneComponent* Root = Avatar ? Avatar->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentRotation() : FRotator();
}

void UFocusAbilityBase::TryForcePlayerRotationToTarget()
{
    AActor* Avatar = GetAvatarActorFromActorInfo();
    const AActor* Target = GetMainTarget();
    if (bForcePlayerRotationToTargetOnEndWarping && Avatar && Target)
    {
        FVector Direction = Target->GetActorLocation() - Avatar->GetActorLocation();
        // Flattened so that the avatar only turns and does not tilt when the target stands higher
        // or lower.
        Direction.Z = 0.0;
        Avatar->SetActorRotation(Direction.Rotation());
    }
}

void UFocusAbilityBase::TogglePostProcessModeOnCharacters(bool bEnabled, int32 StencilValue)
{
    // Actors without the targeting interface are passed over, and so are weak pointers that have
    // expired.
    const auto Toggle = [bEnabled, StencilValue](AActor* Actor) {
        if (auto* Targetable = Cast<IFocusAbilityTargetable>(Actor))
        {
            if (bEnabled)
            {
                Targetable->EnablePostProcessMode(true, StencilValue);
            }
            else
            {
                Targetable->DisablePostProcessMode();
            }
        }
    };
    Toggle(GetAvatarActorFromActorInfo());
    // Covers each entry of the cached target data, so switching off reaches the same actors as
    // switching on only while the cache stays unchanged in between.
    for (const auto& Entry : TargetDataCache.Data)
    {
        for (const TWeakObjectPtr<AActor>& Actor : Entry ? Entry->Actors : std::vector<TWeakObjectPtr<AActor>>())
        {
            Toggle(Actor.Get());
        }
    }
}

namespace
{
bool HasAnimInstance(const AActor* Actor)
{
    const USkeletalMeshComponent* Mesh = Actor ? Actor->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
    return Mesh && Mesh->GetAnimInstance();
}

FTargetActorData MakeTargetData(AActor* Actor, const FFocusCreatureMontagePair& Pair)
{
    FTargetActorData Data;
    Data.TargetActor = Actor;
    Data.TargetMontage = Pair.AssignedEnemyMontage;
    // The face montage travels only when the pair asks for it; otherwise an empty pointer tells
    // the receiver that there is none.
    Data.TargetFaceMontage = Pair.bUseAdditionalFaceAnimation ? Pair.EnemyFaceMontage : TSoftObjectPtr<UAnimMontage>();
    return Data;
}
} // namespace

void UFocusAbilityBase::PlayAbilitySequences(const FGameplayAbilityTargetDataHandle& TargetData, bool bIsHit)
{
    AActor* Target = GetTargetActor(TargetData);
    if (!Target)
    {
        return;
    }
    UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem();
    if (!Subsystem)
    {
        // Nothing can be played without the subsystem, so the steps that normally come before the
        // end are run at once.
        NotifyPreEndAbility(false);
        return;
    }
    AActor* Avatar = GetAvatarActorFromActorInfo();
    Subsystem->SetAbilityModeActors(CollectAffectedActors(TargetData));
    // Starting values for the call below, since the base GetMontagePairForTarget does not write to
    // them.
    bool bFirst = false;
    bool bPlayTargetMontageOnEvent = false;
    EFocusAttackSequenceType SequenceType = EFocusAttackSequenceType::Hit;
    FFocusCreatureMontagePair Pair = GetMontagePairForTarget(Target, bIsHit, bFirst, bPlayTargetMontageOnEvent, SequenceType);
    Subsystem->SetCurrentAbilityMainTarget(Target);

    // The player montage chooses the route. Without one the ability is shown as a level sequence,
    // and the montage part further down is never reached.
    if (Pair.AssignedBramMontage.IsNull())
    {
        FPlayFocusAbilitySequenceParameters Request;
        Request.RootTransform = GetActorWorldTransform(Target);
        Request.Sequence = GetLevelSequenceForTarget(Target, bIsHit);
        Request.TaggedTargetActor = Target;
        Request.TaggedPlayerActor = Avatar;
        Request.AdditionalSequenceBounds = GetAdditionalSequenceBounds();
        Request.bPushSequenceInput = ShouldPushSequenceInput(Target);
        // Must be stored before the preloads start, because each completed load tries to send
        // whatever is held here.
        HeldSequenceRequest = std::move(Request);
        PreloadSequences();
        // Covers the case where nothing needed loading and no callback will come. If a callback
        // has already sent the request, this call finds nothing held and does no harm.
        SendHeldSequenceRequest();
        return;
    }

    std::vector<FTargetActorData> Targets;
    const FGameplayAbilityTargetData* First = TargetData.Get(0);
    for (const TWeakObjectPtr<AActor>& Weak : First ? First->Actors : std::vector<TWeakObjectPtr<AActor>>())
    {
        AActor* Actor = Weak.Get();
        if (!Actor)
        {
            continue;
        }
        // The first live actor plays the enemy side of the main pair, and later ones get a pair of
        // their own. Testing the result list instead of an index keeps this right when expired
        // actors come first.
        FTargetActorData Data = MakeTargetData(Actor, Targets.empty() ? Pair : GetMontagePairForAdditionalTarget(Actor, SequenceType));
        // An actor with a react ability of its own, or without an animation instance to play on,
        // is marked so that no reaction montage is asked of it.
        Data.bShouldSkipReaction = Subsystem->FindReactAbility(Actor) || !HasAnimInstance(Actor);
        Data.bShouldSkipReactionAbility = bTrySkipEnemyReactionAbility;
        Targets.push_back(std::move(Data));
    }
    if (ShouldNotifyTargetsAboutAbility())
    {
        // Targets that react on the montage's event are only told to get ready.
        Subsystem->NotifyTargetsOfAbilityStart(Targets, Avatar, bPlayTargetMontageOnEvent);
    }
    const bool bSelf = GetTargetingType() == ECombatFocusTargetingType::Self;
    FFocusCreatureMontagePair Dash;
    // The dash is queued ahead of the main montage, so closing or opening the distance comes
    // before the attack itself.
    if (GetDashMontagePair(Dash))
    {
        Dash.AssignPlayerMontage(Avatar);
        FPlayFocusAbilityMontageParameters DashRequest;
        DashRequest.MontagePair = Dash;
        // Copied here, because the main request below moves the list away. Swapping the two blocks
        // would leave the dash without targets.
        DashRequest.TargetActorsData = Targets;
        DashRequest.TaggedPlayerActor = Avatar;
        DashRequest.bShouldRotateToTarget = !bSelf;
        DashRequest.MontageType = EFocusAttackSequenceType::Dash;
        Subsystem->EnqueueMontage(DashRequest);
    }
    FPlayFocusAbilityMontageParameters Request;
    Request.MontagePair = Pair;
    Request.TargetActorsData = std::move(Targets);
    Request.TaggedPlayerActor = Avatar;
    // The caster turns to the target neither for self-targeted abilities nor for pre-combat ones,
    // and the latter also skip target reactions.
    Request.bShouldRotateToTarget = !bIsOpenWorldPreCombat && !bSelf;
    Request.bPlayTargetMontageOnEvent = bPlayTargetMontageOnEvent;
    Request.bSkipTargetReactions = bIsOpenWorldPreCombat;
    Request.MontageType = SequenceType;
    Subsystem->EnqueueMontage(Request);
}

void UFocusAbilityBase::PreloadSequences()
{
    for (const FSoftObjectPath& Path : GetSequencesToPreload())
    {
        // Empty paths and assets already in memory are not requested, so they do not count towards
        // the loads being waited for.
        if (Path.IsNull() || Path.ResolveObject())
        {
            continue;
        }
        // Counted before the request goes out, so the callback always reports a load that is
        // already on the books.
        ++SequencePreload.Requested;
        // A missing asset completes too; the ability's end cancels what is still loading.
        PreloadHandles.push_back(UAssetManager::GetStreamableManager().RequestAsyncLoad(Path, [Weak = TWeakObjectPtr<UFocusAbilityBase>(this)] {
            // The weak pointer lets a load finish harmlessly after the ability object is gone.
            if (UFocusAbilityBase* Self = Weak.Get())
            {
                ++Self->SequencePreload.Completed;
                Self->SendHeldSequenceRequest();
            }
        }));
    }
}

void UFocusAbilityBase::SendHeldSequenceRequest()
{
    UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem();
    // Called after every load and once directly; it does nothing until a request is held, the
    // subsystem exists and the preload counts are ready.
    if (!HeldSequenceRequest || !Subsystem || !IsReadyToPlaySequence(SequencePreload))
    {
        return;
    }
    const FPlayFocusAbilitySequenceParameters Request = std::move(*HeldSequenceRequest);
    // Moving out of the optional leaves it engaged, so it has to be reset by hand. Doing so before
    // the request is queued means that a repeated call cannot send it twice.
    HeldSequenceRequest.reset();
    Subsystem->EnqueueSequence(Request);
}

void UFocusAbilityBase::ApplyEffectsAndPlayReaction(const FGameplayAbilityTargetDataHandle& TargetData)
{
    AActor* Target = GetTargetActor(TargetData);
    if (!Target)
    {
        return;
    }
    // The effects land before any reaction is considered, so a target that plays no montage is
    // still hit.
    HandleAbilityHit(TargetData);
    UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem();
    // A target with a react ability of its own is left to that ability, and no reaction montage is
    // requested on top of it.
    if (!Subsystem || Subsystem->FindReactAbility(Target))
    {
        return;
    }
    bool bFirst = false;
    bool bOnEvent = false;
    EFocusAttackSequenceType SequenceType = EFocusAttackSequenceType::Hit;
    FFocusCreatureMontagePair Pair = GetMontagePairForTarget(Target, true, bFirst, bOnEvent, SequenceType);
    // Only the target's half of the pair is wanted here. Clearing the player montage keeps the
    // caster from being animated a second time.
    Pair.AssignedBramMontage = TSoftObjectPtr<UAnimMontage>();
    if (Pair.AssignedEnemyMontage.IsNull())
    {
        return;
    }
    FPlayFocusAbilityMontageParameters Request;
    Request.MontagePair = Pair;
    Request.TargetActorsData.push_back(MakeTargetData(Target, Pair));
    Subsystem->RequestReactionMontages(Request);
}

// Montage pairs.

namespace
{
bool IsSet(const TSoftObjectPtr<UAnimMontage>& Montage) { return !Montage.IsNull(); }
} // namespace

void FFocusCreatureMontagePair::AssignPlayerMontage(const AActor* Avatar)
{
    const UAbilitySystemComponent* Abilities = AbilitySystemOf(Avatar);
    const bool bFistfight = Abilities && Abilities->HasMatchingGameplayTag(TAG_Combat_Mode_Fistfight);
    // The stance setting is looked at first, so it wins over the weapon setting when both are on.
    if (bUseMontagesPerCombatStance)
    {
        if (!Abilities || !Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire))
        {
            AssignedBramMontage = BramMontage;
        }
        else
        {
            // Claws are used only in a fistfight and only if they are set, then the sword montage,
            // then the plain one. Each missing asset falls through to the next instead of leaving
            // the player without a montage.
            AssignedBramMontage = bFistfight && IsSet(BramVampClawsMontage) ? BramVampClawsMontage : IsSet(BramVampSwordMontage) ? BramVampSwordMontage : BramMontage;
        }
        return;
    }
    if (bUseMontagesPerWeaponType)
    {
        // Only weapon item data could name a sword-like weapon; the plain montage stands in for it.
        AssignedBramMontage = bFistfight && IsSet(BramHandToHandMontage) ? BramHandToHandMontage : BramMontage;
        return;
    }
    AssignedBramMontage = BramMontage;
}

TSoftObjectPtr<UAnimMontage> FFocusCreatureMontagePair::AssignEnemyMontage(const AActor* Target)
{
    // The single montage is used when the array is switched off or empty, which also guarantees
    // the draw below at least one element.
    if (!bUseArrayOfEnemyMontages || EnemyMontages.empty())
    {
        AssignedEnemyMontage = EnemyMontage;
        return AssignedEnemyMontage;
    }
    // Works like a bag: indexes are drawn without being put back and refilled only when none are
    // left, so each montage comes up once before any repeats. The bag belongs to this pair object,
    // and a copy of the pair carries on with its own.
    if (AvailableIndexes.empty())
    {
        for (int32 Index = 0; Index < int32(EnemyMontages.size()); ++Index)
        {
            AvailableIndexes.push_back(Index);
        }
    }
    UAbilitySystemComponent* Abilities = AbilitySystemOf(Target);
    if (Abilities)
    {
        for (int32 Set = 0; Set < 5; ++Set)
        {
            // Clears the tags of sets 0 to 4 before a new one is added, so that the tag of an
            // earlier draw does not stay beside the current one.
            Abilities->SetLooseGameplayTagCount(GetStunMontageSetTag(Set), 0);
        }
    }
    const size_t Count = AvailableIndexes.size();
    // Scales a 15-bit random number to a position in the bag. With three left, 16384 gives about
    // 1.5 and so position 1; the top value 32767 gives exactly 3, which the minimum brings back to
    // 2.
    const size_t Drawn = std::min(size_t(double(FMath::Rand() & 0x7FFF) / 32767.0 * double(Count)), Count - 1);
    const int32 Index = AvailableIndexes[Drawn];
    // Erases by position in the bag, not by montage index. The index was read first because the
    // erase shifts the elements behind it.
    AvailableIndexes.erase(AvailableIndexes.begin() + std::ptrdiff_t(Drawn));
    RandomMontageIndex = uint8(Index);
    // The clamp guards against an index put in the bag when the array was longer.
    const FTaggedMontage& Entry = EnemyMontages[size_t(std::clamp(Index, 0, int32(EnemyMontages.size()) - 1))];
    AssignedEnemyMontage = Entry.TaggedMontage;
    if (Entry.MontageTag.IsValid() && Abilities)
    {
        Abilities->AddLooseGameplayTag(Entry.MontageTag);
    }
    return AssignedEnemyMontage;
}

namespace
{
bool TargetHasAny(const AActor* Target, const FGameplayTagContainer& Tags)
{
    const UAbilitySystemComponent* Abilities = InterfaceAbilitySystemOf(Target);
    return Abilities && Abilities->HasAnyMatchingGameplayTags(Tags);
}

// The first candidate whose target tags the target has, else the last without target tags.
const FFocusCreatureMontagePair* SelectAmong(const std::vector<FFocusCreatureMontagePair>& Pairs, const AActor* Target,
                                             const std::function<bool(const FFocusCreatureMontagePair&)>& IsCandidate)
{
    const FFocusCreatureMontagePair* Untagged = nullptr;
    for (const FFocusCreatureMontagePair& Pair : Pairs)
    {
        if (!IsCandidate(Pair))
        {
            continue;
        }
        // One shared tag is enough for a match and ends the search at once. A pair whose tags do
        // not match is dropped altogether and never serves as the fallback.
        if (!Pair.MustHaveTargetTags.IsEmpty() && TargetHasAny(Target, Pair.MustHaveTargetTags))
        {
            return &Pair;
        }
        if (Pair.MustHaveTargetTags.IsEmpty())
        {
            // Overwritten by each later pair without target tags, so the order of the list
            // matters: the last of them wins.
            Untagged = &Pair;
        }
    }
    return Untagged;
}
} // namespace

const FFocusCreatureMontagePair* FFocusCreatureMontagePair::SelectMontagePair(const std::vector<FFocusCreatureMontagePair>& Pairs, const AActor* Target)
{
    // Prefers pairs without montage tags. If none qualifies the first pair is returned whatever
    // its tags, so null means only that the list was empty. The pointer refers into Pairs and is
    // lost when that vector changes.
    const FFocusCreatureMontagePair* Found = SelectAmong(Pairs, Target, [](const FFocusCreatureMontagePair& Pair) { return Pair.MontagePairTags.IsEmpty(); });
    return Found ? Found : (Pairs.empty() ? nullptr : &Pairs.front());
}

const FFocusCreatureMontagePair* FFocusCreatureMontagePair::SelectMontagePairByTag(const std::vector<FFocusCreatureMontagePair>& Pairs, FGameplayTag Tag,
                                                                                   const AActor* Target)
{
    // A lone pair is returned without testing its tags or the target, since there is nothing to
    // choose between.
    if (Pairs.size() == 1)
    {
        return &Pairs.front();
    }
    const FFocusCreatureMontagePair* Found =
        SelectAmong(Pairs, Target, [&Tag](const FFocusCreatureMontagePair& Pair) { return Pair.MontagePairTags.HasTag(Tag); });
    // When no pair with the tag suits the target, the untagged selection takes over, so asking for
    // a tag still yields a pair if there are any.
    return Found ? Found : SelectMontagePair(Pairs, Target);
}

namespace
{
const FName SyncSocketName("camera_04");

FVector MeshLocationOf(const ACharacter* Character)
{
    const USceneComponent* Mesh = Character ? Character->GetMeshComponent() : nullptr;
    // The location is the mesh's where there is one, which need not equal the actor's location.
    // The warp methods add this difference to their points.
    return Mesh ? Mesh->GetComponentLocation() : (Character ? Character->GetActorLocation() : FVector());
}

FVector SyncSocketLocationOf(const ACharacter* Character)
{
    // Requires a character, because the fallback to the actor's location reads it without a null
    // test.
    const USceneComponent* Mesh = Character->GetMeshComponent();
    return Mesh ? Mesh->GetSocketTransform(SyncSocketName).GetLocation() : Character->GetActorLocation();
}

float ScaledRadiusOf(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    if (!Capsule)
    {
        return 0.0f;
    }
    const FVector Scale = Capsule->GetComponentTransform().GetScale3D();
    // Takes the smaller of the two horizontal scales. With a radius of 40 and scales of 1.5 and 1,
    // the result is 40 and not 60.
    return Capsule->GetUnscaledCapsuleRadius() * float(std::min(Scale.X, Scale.Y));
}

float ScaledHalfHeightOf(const ACharacter* Character)
{
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    return Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() * float(Capsule->GetComponentTransform().GetScale3D().Z) : 0.0f;
}

// The ground under a point: a trace on the project's ground channel from twice the avatar's scaled half height above
// to 100 below, ignoring both characters; the point itself when nothing is hit.
FVector DropToGround(const UWorld& World, const FVector& Point, const ACharacter* Avatar, const AActor* Querier)
{
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(Avatar);
    Params.AddIgnoredActor(Querier);
    FHitResult Hit;
    const FVector Start(Point.X, Point.Y, Point.Z + 2.0 * ScaledHalfHeightOf(Avatar));
    const FVector End(Point.X, Point.Y, Point.Z - 100.0);
    return World.LineTraceSingleByChannel(Hit, Start, End, ECollisionChannel(18), Params) && Hit.bBlockingHit ? Hit.Location : Point;
}

// The horizontal unit vector from A to B; zero when they (nearly) meet.
FVector HorizontalDirection(const FVector& From, const FVector& To)
{
    FVector Direction = To - From;
    Direction.Z = 0.0;
    const double Length = Direction.Size();
    return Length > 1e-4 ? Direction / Length : FVector();
}
} // namespace

void UFocusAbilityBase::UpdateDashWarpTarget(float DistanceOffset, bool bUsePlayerAsTargetLocation, const FVector& PlayerLocationOnBegin)
{
    UMotionWarpingComponent* Warping = MotionWarpingComponent.Get();
    const auto* Avatar = Cast<ACharacter>(GetAvatarActorFromActorInfo());
    if (!Warping || !Avatar)
    {
        return;
    }
    // While the target exists its position is tracked on each call; once it is gone the warp goes
    // on towards the last known point.
    if (const AActor* Target = GetMainTarget())
    {
        LastKnownTargetPosition = Target->GetActorLocation();
    }
    // A finished position query takes precedence over the target's own location.
    const FVector Goal = bWarpPositionFromEnvQueryValid ? WarpPositionFromEnvQuery : LastKnownTargetPosition;
    const FVector AvatarLocation = Avatar->GetActorLocation();
    const FVector Direction = HorizontalDirection(AvatarLocation, Goal);
    // A positive offset stops short of the goal. With the avatar at X 0, the goal at X 500 and an
    // offset of 100, the point is at X 400. If the starting location is used instead, the offset
    // is taken back from there.
    const FVector Point = (bUsePlayerAsTargetLocation ? PlayerLocationOnBegin : Goal) - Direction * double(DistanceOffset);
    // Converts a point for the actor into one for its mesh. With the mesh 90 below the actor's
    // location, the X 400 above becomes X 400 at 90 lower.
    const FVector WarpLocation = MeshLocationOf(Avatar) + (Point - AvatarLocation);
    Warping->AddOrUpdateWarpTargetFromTransform(AbilityWarpingName, FTransform(Direction.Rotation(), WarpLocation));
}

void UFocusAbilityBase::RefreshEQSWarpLocation()
{
    UEnvQuery* Query = bUseAlternativeEQSQuery ? WarpPositionQueryAlternative : WarpPositionQuery;
    if (!Query)
    {
        return;
    }
    // The old answer is dropped before the new query starts, so until the callback runs the warps
    // fall back to the last known target position.
    bWarpPositionFromEnvQueryValid = false;
    AActor* Querier = GetMotionWarpingTarget();
    if (!Querier)
    {
        return;
    }
    // Only one query is kept at a time. Without the abort, an older one could finish later and
    // overwrite the newer position.
    if (WarpQueryId != -1)
    {
        if (UEnvQueryManager* Queries = UEnvQueryManager::GetCurrent(Querier))
        {
            Queries->AbortQuery(WarpQueryId);
        }
    }
    // The result may arrive after the ability or the querier has gone, so the callback holds both
    // weakly.
    TWeakObjectPtr<UFocusAbilityBase> WeakThis(this);
    TWeakObjectPtr<AActor> WeakQuerier(Querier);
    WarpQueryId = FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, [WeakThis, WeakQuerier](std::shared_ptr<FEnvQueryResult> Shared) {
        const FEnvQueryResult& Result = *Shared;
        UFocusAbilityBase* Self = WeakThis.Get();
        if (!Self)
        {
            return;
        }
        // Marked as finished even if the query failed, so that EndAbility does not try to abort
        // it.
        Self->WarpQueryId = -1;
        if (!Result.IsSuccessful())
        {
            return;
        }
        Self->bWarpPositionFromEnvQueryValid = true;
        FVector Point = Result.GetItemAsLocation(0);
        const auto* Avatar = Cast<ACharacter>(Self->GetAvatarActorFromActorInfo());
        const auto* QuerierCharacter = Cast<ACharacter>(WeakQuerier.Get());
        const UWorld* World = Self->GetWorld();
        // Keeps only the side of the target that the query chose and moves the point in to where
        // the two capsules touch.
        if (Self->bEQSButClosestToTarget && Avatar && QuerierCharacter && World)
        {
            const FVector QuerierLocation = QuerierCharacter->GetActorLocation();
            const FVector Direction = HorizontalDirection(Point, QuerierLocation);
            const double Contact = ScaledRadiusOf(QuerierCharacter) + ScaledRadiusOf(Avatar);
            // With radii of 40 and 35, a target at X 1000 and a query point at X 700, the point
            // moves to X 925. Its height comes from the query and is then corrected by the ground
            // trace.
            const FVector Pulled = QuerierLocation - Direction * Contact;
            Point = DropToGround(*World, FVector(Pulled.X, Pulled.Y, Point.Z), Avatar, QuerierCharacter);
        }
        Self->WarpPositionFromEnvQuery = Point;
    });
}

void UFocusAbilityBase::AbortActionPoint(AActor* TargetActor)
{
    const auto* Pawn = Cast<APawn>(TargetActor);
    const auto* Controller = Pawn ? Cast<ACommunityController>(Pawn->GetController()) : nullptr;
    // Does nothing for actors that are not pawns, are not run by this controller class or have no
    // blackboard.
    if (UBlackboardComponent* Blackboard = Controller ? Controller->GetBlackboardComponent() : nullptr)
    {
        Blackboard->SetValueAsEnum(FName("APDesiredAbortMode"), 2);
    }
}

void UFocusAbilityBase::UpdateArcWarpTarget(float HeightStep, float DistanceOffset, float SideOffset, bool bLandOnTop, const FVector& PlayerLocationOnBegin,
                                            float MaximumDistanceToTravel)
{
    UMotionWarpingComponent* Warping = MotionWarpingComponent.Get();
    auto* Avatar = Cast<ACharacter>(GetAvatarActorFromActorInfo());
    const UWorld* World = GetWorld();
    if (!Warping || !Avatar || !World)
    {
        return;
    }
    const AActor* WarpingTarget = GetMotionWarpingTarget();
    if (WarpingTarget)
    {
        LastKnownTargetPosition = WarpingTarget->GetActorLocation();
    }
    const bool bFromQuery = bWarpPositionFromEnvQueryValid;
    const FVector Goal = bFromQuery ? WarpPositionFromEnvQuery : LastKnownTargetPosition;
    const FVector AvatarLocation = Avatar->GetActorLocation();
    const FVector Direction = HorizontalDirection(AvatarLocation, Goal);
    double Contact = 0.0;
    // A query result is taken as a finished standing point, so the contact distance is added only
    // when aiming at the target itself.
    if (!bFromQuery)
    {
        if (bLandOnTop && !bEQSButClosestToTarget)
        {
            // Landing on top ignores the capsules and aims 10 short of the goal before the
            // caller's own offset is counted.
            DistanceOffset -= 10.0f;
        }
        else
        {
            Contact = ScaledRadiusOf(WarpingTarget) + ScaledRadiusOf(Avatar);
        }
    }
    FVector Point;
    // With a travel limit the point lies on the line from the starting location to the goal, and
    // the contact distance and both offsets play no part.
    if (MaximumDistanceToTravel > 0.0f)
    {
        const FVector Difference = Goal - PlayerLocationOnBegin;
        const double Length = Difference.Size();
        Point = PlayerLocationOnBegin;
        if (MaximumDistanceToTravel >= 0.0001f && Length > 0.0)
        {
            // A goal within the limit is used as it is. With the goal 800 away and a limit of 600,
            // the point is three quarters of the way along, height included.
            Point = Length <= MaximumDistanceToTravel ? Goal : PlayerLocationOnBegin + Difference * (MaximumDistanceToTravel / Length);
        }
    }
    else
    {
        // The offset has the opposite sign to the one in UpdateDashWarpTarget: a positive value
        // goes closer. A contact distance of 75 and an offset of 20 stop 55 before the goal.
        Point = Goal - Direction * (Contact - DistanceOffset);
        // Shifts sideways on the ground plane, at a right angle to the approach. When approaching
        // along X, a side offset of 30 moves the point by -30 in Y.
        Point.X += Direction.Y * SideOffset;
        Point.Y -= Direction.X * SideOffset;
    }
    // Points worked out for the actor are converted to the mesh, as in UpdateDashWarpTarget. A
    // query position is passed on without this shift.
    if (!bFromQuery)
    {
        Point = MeshLocationOf(Avatar) + (Point - AvatarLocation);
        if (bEQSButClosestToTarget)
        {
            Point = DropToGround(*World, Point, Avatar, WarpingTarget);
        }
    }
    // Uses the limit stored by CommitAbility. A point beyond it is ignored: a warp target set
    // earlier stays as it was, and the height step below is skipped too.
    if (FVector::DistSquared(AvatarLocation, Point) > SquaredWarpRange)
    {
        return;
    }
    Warping->AddOrUpdateWarpTargetFromTransform(AbilityWarpingName, FTransform(Direction.Rotation(), Point));
    if (HeightStep > 0.0f)
    {
        // Added to the avatar's height on every accepted call, so repeated updates lift it step by
        // step.
        Avatar->SetActorLocation(AvatarLocation + FVector(0.0, 0.0, HeightStep));
    }
}

bool UFocusAbilityBase::SetSynchronizedWarpLocationForTarget(bool bOrientateBackToPlayer, bool bRotationOnly,
                                                             ESynchronizationPositionOrientation SynchronizationOrientation, bool bSynchronizeZAxis)
{
    auto* Target = Cast<ACharacter>(GetMainTarget());
    const auto* Avatar = Cast<ACharacter>(GetAvatarActorFromActorInfo());
    if (!Target || !Avatar)
    {
        return false;
    }
    const FVector Forward = Avatar->GetActorForwardVector();
    const FVector Right = Avatar->GetActorRightVector();
    // Stays empty for an orientation not listed below, and then the target keeps its rotation.
    // Turning its back to the player takes precedence over the requested orientation.
    std::optional<FVector> Facing;
    if (bOrientateBackToPlayer)
    {
        Facing = Forward;
    }
    else
    {
        switch (SynchronizationOrientation)
        {
        case ESynchronizationPositionOrientation::Front:
            Facing = -Forward;
            break;
        case ESynchronizationPositionOrientation::Back:
            Facing = Forward;
            break;
        case ESynchronizationPositionOrientation::Left:
            Facing = -Right;
            break;
        case ESynchronizationPositionOrientation::Right:
            Facing = Right;
            break;
        default:
            break;
        }
    }
    if (Facing)
    {
        // Turned before any position is read, because the rotation also moves the target's socket
        // and the offset below has to be measured from where it ends up.
        Target->SetActorRotation(Facing->Rotation());
    }
    if (bRotationOnly)
    {
        return true;
    }
    // Height is matched only on request. Otherwise the target slides on the ground plane and keeps
    // its own height.
    const bool bWithHeight = bOrientateBackToPlayer || bSynchronizeZAxis;
    const auto MoveTarget = [Target, bWithHeight](FVector Offset) {
        if (!bWithHeight)
        {
            Offset.Z = 0.0;
        }
        Target->SetActorLocation(Target->GetActorLocation() + Offset);
    };
    const FVector TargetSocket = SyncSocketLocationOf(Target);
    // Moves the whole actor by the gap between its socket and the avatar's mesh, so that the
    // socket lands on the mesh location.
    MoveTarget(MeshLocationOf(Avatar) - TargetSocket);
    if (bSyncTargetToPlayerIfRequestedByMontage)
    {
        const FVector AvatarSocket = SyncSocketLocationOf(Avatar);
        const UCapsuleComponent* Capsule = Avatar->GetCapsuleComponent();
        const double HalfHeight = Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentTransform().GetScale3D().Z : 0.0;
        // Compares the avatar's socket with the height the target's socket had before the move
        // above. A gap of a full half height or more leaves the target where the first move put
        // it.
        if (std::fabs(AvatarSocket.Z - TargetSocket.Z) < HalfHeight)
        {
            // The target's mesh is read again after the first move, so this second offset brings
            // it onto the avatar's socket and does not add to an outdated position.
            MoveTarget(AvatarSocket - MeshLocationOf(Target));
        }
    }
    return true;
}
