// The combat focus ability's effects, damage and insta-kill.
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatHelpers.h"
#include "Components/CombatComponentBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "NPCCombatComponent.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCombatConsoleVariables.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/Curves.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Creatures/CreatureInterface.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "StatsConfig.h"
#include "VantrelAbilityTags.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsConsoleVariables.h"
#include "VantrelStatsSettings.h"

#include <algorithm>

// Turns a focus ability's data entries into gameplay effect specs, applies them to targets or to
// the player, and previews their damage. Every spec made here passes through one basic builder,
// which adds weapon damage and a damage multiplier; a wrapper then adds tags, duration and level.
// Application and preview share that path, so a change to spec building moves both the real hit
// and the predicted one. The insta-kill result is rolled once into bInstaKillRolled and only read
// afterwards, so CheckForInstaKill has to run before the entries are applied.
QS_IMPLEMENT_CLASS(UCombatFocusAbilityBase, "VantrelCombat", [](auto& C) {
    // The effect class of the ability's main hit as the previews see it. When it is unset, the
    // main hit counts as 0 damage and only the instant entries add to the prediction.
    QS_PROPERTY(C, DamageClass);
    QS_PROPERTY(C, AttackCreatureMontageSets);
})

QS_DEFINE_LOG_CATEGORY(LogCombatFocusAbility, Log);

using namespace CombatHelpers;

namespace
{
const UStatsConfig* StatsConfig() { return GetDefault<UVantrelStatsSettings>()->GetStatsConfig(); }

// The plain duration of the class's default object; 0 when it is not a plain value or there is no class.
float StaticDuration(TSubclassOf<UGameplayEffect> EffectClass)
{
    const UGameplayEffect* Definition = EffectClass.GetDefaultObject();
    float Duration = 0.0f;
    return Definition && Definition->DurationMagnitude.GetStaticMagnitudeIfPossible(1.0f, Duration) ? Duration : 0.0f;
}

// Gives null for a null component, so the spec builders can be used without a target and pass that
// null on to the duration multiplier.
AActor* OwnerOfAbilitySystem(const UAbilitySystemComponent* AbilitySystem) { return AbilitySystem ? AbilitySystem->GetOwner() : nullptr; }

bool ModifiesDamage(const FGameplayModifierInfo& Modifier) { return Modifier.Attribute == UCharacterBaseAttributeSet::GetDamageAttribute(); }

// The weapon item the player wears in the weapon slot; null without an inventory or a weapon.
const UItemWeaponDataAsset* EquippedWeapon(const AActor* Player, FItemHandle& OutHandle)
{
    const UInventoryComponent* Inventory = Player ? Player->FindComponentByClass<UInventoryComponent>() : nullptr;
    UInventorySubsystem* Inventories = Inventory ? UInventorySubsystem::Get(Player) : nullptr;
    OutHandle = Inventory ? Inventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, false) : InvalidItemHandle;
    // A negative handle means that nothing is equipped. An item that is not a weapon asset also
    // gives null, although OutHandle then still holds its handle, so callers test the returned
    // pointer and not the handle.
    return Inventories && OutHandle >= 0 ? Cast<UItemWeaponDataAsset>(Inventories->GetAssetForItem(OutHandle)) : nullptr;
}
} // namespace

// Chances and multipliers.

float UCombatFocusAbilityBase::GetEffectDamageMultiplier(const FFocusAbilityGameplayEffect& Effect, int32 AbilityLevel) const
{
    // An override above 0 replaces the level's base multiplier; 0 or less means no override. With
    // a level base of 2.0 and an effect multiplier of 0.5 the result is 1.0, and with an override
    // of 3.0 it is 1.5.
    const float Base = Effect.AbilityBaseDamageMultiplierOverride > 0.0f ? Effect.AbilityBaseDamageMultiplierOverride : GetLevelDefinition(AbilityLevel).AbilityBaseDamageMultiplier;
    return Base * Effect.EffectDamageMultiplier;
}

// Looks up the target's focus resistance on the configured curve and returns the factor for the
// apply chance. Without a config or a curve the factor is 1, so resistance leaves the chance as it
// is.
float UCombatFocusAbilityBase::GetFocusResistanceApplyChance(const AActor* Instigator, const AActor* Target) const
{
    const UStatsConfig* Config = StatsConfig();
    const UCurveFloat* Curve = Config ? Config->NpcFocusResistanceEffectChanceMultiplier : nullptr;
    return Curve ? Curve->GetFloatValue(GetFocusResistance(Instigator, Target)) : 1.0f;
}

float UCombatFocusAbilityBase::GetEffectApplyChanceValue(const FFocusAbilityGameplayEffect& Effect, const AActor* Instigator, const AActor* Target) const
{
    const float Resistance = GetFocusResistanceApplyChance(Instigator, Target);
    // The three factors are multiplied before the clamp, so a high multiplier can make up for
    // resistance. For example 1.5 * 0.5 * 0.8 gives 0.6, while 2.0 * 0.8 * 1.0 gives 1.6 and is
    // cut to 1.
    return std::clamp(GetApplyChanceMultiplier(Effect, Target) * Effect.ApplyChance * Resistance, 0.0f, 1.0f);
}

float UCombatFocusAbilityBase::GetActualEffectApplyChance(const FFocusAbilityGameplayEffect& Effect, const AActor* Instigator, const AActor* Target) const
{
    // The flag skips the whole calculation, so neither resistance nor the chance multiplier can
    // lower the chance of such an entry.
    return Effect.bAlwaysApplyEffect ? 1.0f : GetEffectApplyChanceValue(Effect, Instigator, Target);
}

const FGameplayTagContainer& UCombatFocusAbilityBase::GetTagsGrantedWithEffect() const
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const FGameplayTagContainer None;
    return None;
}

// Specs.

FGameplayEffectSpecHandle UCombatFocusAbilityBase::MakeActiveAbilityEffectSpecHandleBasic(const UFocusAbilityBase* Source, TSubclassOf<UGameplayEffect> EffectClass,
                                                                                          UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, float Duration,
                                                                                          float Magnitude, float EffectDamageMultiplier)
{
    UAbilitySystemComponent* PlayerAsc = AbilitySystemOf(PlayerActor);
    // The spec is made by the player's ability system, even when the effect will land on someone
    // else. Without that component or an effect class the handle comes back empty, and callers
    // have to check it.
    if (!PlayerAsc || !EffectClass.Get())
    {
        return FGameplayEffectSpecHandle();
    }
    FGameplayEffectContextHandle Context = UAbilitySystemGlobals::AllocGameplayEffectContext();
    Context.AddInstigator(PlayerActor, PlayerActor);
    Context.Get()->AbilityClass = Source ? Source->GetClass() : nullptr;
    Context.AddSourceObject(Source);
    FGameplayEffectSpecHandle Handle = PlayerAsc->MakeOutgoingSpec(EffectClass, 1.0f, Context);
    FGameplayEffectSpec* Spec = Handle.Data.get();
    if (!Spec)
    {
        return Handle;
    }
    float Multiplier = EffectDamageMultiplier;
    // A magnitude of 0 means "no explicit value": the effect value tag is left unset and the
    // damage over time branch may run instead. An explicit value therefore keeps the multiplier
    // undivided, even on a periodic effect.
    if (Magnitude != 0.0f)
    {
        Spec->SetSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue, Magnitude);
    }
    else if (Spec->GetPeriod() != 0.0f && Duration != 0.0f && Spec->GetDuration() > 0.0f)
    {
        // A damage over time spreads the multiplier over its ticks.
        Multiplier = Spec->GetPeriod() * Multiplier / Spec->GetDuration();
    }
    FItemHandle WeaponHandle = InvalidItemHandle;
    const UItemWeaponDataAsset* Weapon = EquippedWeapon(PlayerActor, WeaponHandle);
    const UInventorySubsystem* Inventories = Weapon ? UInventorySubsystem::Get(PlayerActor) : nullptr;
    // Damage per second at the level of the equipped item. It stays 0 without a weapon, and the
    // tag is still written below, so a calculation that reads it finds a value.
    const float WeaponDamage = Inventories ? Weapon->GetDamagePerSecond(Inventories->GetLevelForHandle(WeaponHandle), PlayerAsc) : 0.0f;
    Spec->SetSetByCallerMagnitude(TAG_ActiveFocusAbility_WeaponDamageValue, WeaponDamage);
    Spec->SetSetByCallerMagnitude(TAG_ActiveFocusAbility_DamageMultiplier, Multiplier);
    // The target's attributes and tags are captured while the spec is being built, because the
    // previews evaluate it without ever applying it. With no target component the spec carries no
    // target data from here.
    if (TargetAscComponent)
    {
        Spec->CaptureAttributes(TargetAscComponent, EGameplayEffectAttributeCaptureSource::Target);
        Spec->CapturedTargetTags.AppendTags(TargetAscComponent->GetOwnedGameplayTags());
    }
    if (Weapon)
    {
        Spec->SetSetByCallerMagnitude(TAG_Stats_Weapon_DamageAgainstHealthTypeMultiplier, Weapon->Weapon_DamageAgainstHealthTypeMultiplier);
    }
    return Handle;
}

// Wraps the basic builder and finishes the spec with tags, scaled duration and level. The duration
// multiplier depends on both the player and the target's owner, so a spec built for one target
// should not be reused for another.
FGameplayEffectSpecHandle UCombatFocusAbilityBase::MakeActiveAbilityEffectSpecHandle(TSubclassOf<UGameplayEffect> EffectClass, UAbilitySystemComponent* TargetAscComponent,
                                                                                     AActor* PlayerActor, int32 Level, float Magnitude, float EffectDamageMultiplier,
                                                                                     bool bOfflineCalc) const
{
    const AActor* TargetOwner = OwnerOfAbilitySystem(TargetAscComponent);
    const float DurationMultiplier = GetEffectDurationMultiplier(PlayerActor, TargetOwner);
    // The basic builder only tests this value against 0. A class whose duration is not a plain
    // value gives 0 here, so its multiplier is not spread over ticks.
    const float Duration = StaticDuration(EffectClass) * DurationMultiplier;
    FGameplayEffectSpecHandle Handle = MakeActiveAbilityEffectSpecHandleBasic(this, EffectClass, TargetAscComponent, PlayerActor, Duration, Magnitude, EffectDamageMultiplier);
    FGameplayEffectSpec* Spec = Handle.Data.get();
    if (!Spec)
    {
        return Handle;
    }
    // Effects with the generic tag keep just the asset and granted tags they already have; the
    // ability's own tags are added to the others.
    if (!Spec->GetAllAssetTags().HasTag(TAG_Effect_Generic))
    {
        Spec->DynamicAssetTags.AppendTags(GetTagsAppliedToEffect(Handle, PlayerActor, bOfflineCalc));
        Spec->DynamicGrantedTags.AppendTags(GetTagsGrantedWithEffect());
    }
    // Previews leave out the time scale, so the duration they see does not depend on the scale in
    // force when they are asked for.
    const float TimeScale = bOfflineCalc ? 1.0f : GetEffectDurationTimeScale();
    // Instant and infinite effects keep their kind; only a real duration is scaled.
    const float Current = Spec->GetDuration();
    // A duration of 4 with a multiplier of 1.5 and a time scale of 0.5 becomes 3. The second
    // argument locks the result, so the duration is not worked out again from the effect's
    // definition on application.
    Spec->SetDuration(Current > 0.0f ? DurationMultiplier * Current * TimeScale : Current, true);
    // The basic builder makes the spec at level 1, so the wanted level has to be set before any
    // magnitude is calculated from it.
    Spec->SetLevel(float(Level));
    return Handle;
}

FGameplayEffectSpecHandle UCombatFocusAbilityBase::MakeActiveAbilityEffectSpecHandleForDamageASCBased(TSubclassOf<UGameplayEffect> EffectClass, UAbilitySystemComponent* TargetASC,
                                                                                                     float Magnitude, float MultiplierFraction) const
{
    // MultiplierFraction is a share of the current level's base multiplier: a base of 2.0 and a
    // fraction of 0.25 give 0.5.
    const float Multiplier = GetCurrentLevelDefinition(GetAbilitySystemComponentFromActorInfo()).AbilityBaseDamageMultiplier * MultiplierFraction;
    return MakeActiveAbilityEffectSpecHandle(EffectClass, TargetASC, GetAvatarActorFromActorInfo(), GetAbilityLevel(), Magnitude, Multiplier, false);
}

FGameplayEffectSpecHandle UCombatFocusAbilityBase::MakeActiveAbilityEffectSpecHandleForDamage(TSubclassOf<UGameplayEffect> EffectClass, const FGameplayAbilityTargetDataHandle& Target,
                                                                                             float Magnitude, float MultiplierFraction) const
{
    const FGameplayAbilityTargetData* First = Target.IsValid(0) ? Target.Get(0) : nullptr;
    // Only the first actor of the first entry supplies the target data, even when more actors were
    // hit. If there is none, the spec is built without a target.
    const AActor* FirstActor = First && !First->Actors.empty() ? First->Actors.front().Get() : nullptr;
    return MakeActiveAbilityEffectSpecHandleForDamageASCBased(EffectClass, AbilitySystemOf(FirstActor), Magnitude, MultiplierFraction);
}

FGameplayEffectSpecHandle UCombatFocusAbilityBase::MakeSpecForFocusEffect(const FFocusAbilityGameplayEffect& Effect, UAbilitySystemComponent* TargetAscComponent, AActor* Source,
                                                                          int32 Level, float Magnitude, TSubclassOf<UGameplayEffect> ClassOverride, bool bOfflineCalc) const
{
    // A level below 1 asks for the ability's own level. This has to be settled before the damage
    // multiplier is computed, as that is looked up by level.
    if (Level < 1)
    {
        Level = GetAbilityLevelFromSpec(Source);
    }
    const TSubclassOf<UGameplayEffect> EffectClass = ClassOverride.Get() ? ClassOverride : Effect.GameplayEffect;
    return MakeActiveAbilityEffectSpecHandle(EffectClass, TargetAscComponent, Source, Level, Magnitude, GetEffectDamageMultiplier(Effect, Level), bOfflineCalc);
}

// Applying.

void UCombatFocusAbilityBase::ApplyActiveAbilityEffect(TSubclassOf<UGameplayEffect> EffectClass, AActor* Actor, int32 Level, float Magnitude, float DamageMultiplier)
{
    // This component belongs to the receiver, while the spec below is built from the avatar. The
    // effect thus runs on the target and still names the player as its instigator.
    UAbilitySystemComponent* AbilitySystem = AbilitySystemOf(Actor);
    if (!IsValid(AbilitySystem))
    {
        return;
    }
    const FGameplayEffectSpecHandle Handle =
        MakeActiveAbilityEffectSpecHandle(EffectClass, AbilitySystem, GetAvatarActorFromActorInfo(), Level, Magnitude, DamageMultiplier, false);
    if (PrintsDamageStats())
    {
        QS_LOG(LogCombatFocusAbility, Log, "## Applying Active Ability Effect: %s", EffectClass.Get() ? EffectClass.Get()->GetName().c_str() : "None");
    }
    if (!Handle.IsValid())
    {
        return;
    }
    const FActiveGameplayEffectHandle Applied = AbilitySystem->ApplyGameplayEffectSpecToSelf(*Handle.Data);
    UAbilitySystemComponent* Exposed = InterfaceAbilitySystemOf(Actor);
    const FGameplayAttribute Cost = UCharacterBaseAttributeSet::GetLastFocusAbilityTargetingThisCharacterBloodCostAttribute();
    // The cost is recorded only after an application that returned a valid handle, and only on
    // actors that have the attribute, since the effect may also land on actors without this
    // attribute set.
    if (Applied.IsValid() && Exposed && Exposed->HasAttributeSetForAttribute(Cost))
    {
        // The plan charges the running instance; the class default object is never charged.
        Exposed->SetNumericAttributeBase(Cost, ChargedHealthCost);
    }
}

// Runs one entry against one actor: custom condition, creature type, required item and weapon type
// come first, and the chance is rolled last. Each actor gets its own roll, so an entry with a
// chance of 0.5 may hit one of two targets and miss the other.
void UCombatFocusAbilityBase::ApplyEffectToActorIfAllowed(const FFocusAbilityGameplayEffect& Effect, AActor* TargetActor)
{
    if (!TargetActor)
    {
        return;
    }
    if (Effect.EffectTargetOverride == EEffectTargetOverride::HandleWhenCustomConditonMet && !CheckCustomCondition(Effect, TargetActor))
    {
        return;
    }
    if (!IsCreatureAllowedForEffect(TargetActor, Effect))
    {
        return;
    }
    AActor* Avatar = GetAvatarActorFromActorInfo();
    const FItemHandle Item = GetRequiredItemForTarget(Avatar, TargetActor, -1);
    // A negative handle means that this target needs no item. Otherwise the item must be the one
    // already stored in RequiredItemHandle, or the target is skipped.
    if (Item >= 0 && Item != RequiredItemHandle)
    {
        return;
    }
    if (!IsEffectApplicableWithCurrentWeaponType(Avatar, Effect))
    {
        return;
    }
    const float Chance = GetActualEffectApplyChance(Effect, Avatar, TargetActor);
    if (PrintsDamageStats())
    {
        QS_LOG(LogCombatFocusAbility, Log, "%s effect apply chance: %f", GetName().ToString().c_str(), Chance);
        QS_LOG(LogCombatFocusAbility, Log, "AlwaysApply: %s", Effect.bAlwaysApplyEffect ? "true" : "false");
        QS_LOG(LogCombatFocusAbility, Log, "FocusResistanceApplyChance: %f", GetFocusResistanceApplyChance(Avatar, TargetActor));
        QS_LOG(LogCombatFocusAbility, Log, "ApplyChanceMultiplier: %f", GetApplyChanceMultiplier(Effect, TargetActor));
        QS_LOG(LogCombatFocusAbility, Log, "DurationMultiplier: %f", GetEffectDurationMultiplier(Avatar, TargetActor));
    }
    if (!Roll(Chance))
    {
        return;
    }
    // Set before the class check, so a successful roll counts even for an entry that has no
    // gameplay effect of its own.
    bAnyEffectApplied = true;
    if (!Effect.GameplayEffect.Get())
    {
        return;
    }
    if (PrintsDamageStats())
    {
        QS_LOG(LogCombatFocusAbility, Log, "effect applied successfully");
    }
    const float Value = GetEffectValueToApply(Effect.EffectValue, Avatar, TargetActor);
    // The spec's level comes from the entry's stun level, with 1 as the minimum, and not from the
    // ability's level. The ability's level goes into the damage multiplier below.
    const int32 Level = std::max(Effect.StunLevel, 1);
    const float Multiplier = GetEffectDamageMultiplier(Effect, GetAbilityLevelFromSpec(Avatar));
    ApplyActiveAbilityEffect(Effect.GameplayEffect, TargetActor, Level, Value, Multiplier);
}

void UCombatFocusAbilityBase::ApplyToTargetActors(const FFocusAbilityGameplayEffect& Effect, const FGameplayAbilityTargetDataHandle& Target)
{
    for (const auto& Entry : Target.Data)
    {
        // A copy: an application may change what the entry lists.
        const std::vector<TWeakObjectPtr<AActor>> Actors = Entry ? Entry->Actors : std::vector<TWeakObjectPtr<AActor>>();
        for (const TWeakObjectPtr<AActor>& Actor : Actors)
        {
            if (Actor.IsValid())
            {
                ApplyEffectToActorIfAllowed(Effect, Actor.Get());
            }
        }
    }
}

// Applies the entry to the ability's owner, while TargetAsc only supplies the captured attributes
// and tags. There is no chance roll and no creature or weapon check on this path.
void UCombatFocusAbilityBase::ApplyEntryToOwner(const FFocusAbilityGameplayEffect& Effect, UAbilitySystemComponent* TargetAsc)
{
    const FGameplayEffectSpecHandle Handle = MakeSpecForFocusEffect(Effect, TargetAsc, GetAvatarActorFromActorInfo(), 1, Effect.EffectValue, TSubclassOf<UGameplayEffect>(), false);
    if (!Handle.IsValid())
    {
        return;
    }
    // The basic builder skips the tag when the value is 0, so it is written here in any case and
    // an effect that reads it finds it.
    Handle.Data->SetSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue, Effect.EffectValue);
    ApplyGameplayEffectSpecToOwner(Handle);
}

void UCombatFocusAbilityBase::ApplyToPlayer(const FFocusAbilityGameplayEffect& Effect, const FGameplayAbilityTargetDataHandle& Target)
{
    for (const auto& Entry : Target.Data)
    {
        const std::vector<TWeakObjectPtr<AActor>> Actors = Entry ? Entry->Actors : std::vector<TWeakObjectPtr<AActor>>();
        // The entry is applied once per valid target, so three targets give the owner three
        // applications, each with another target's captured data.
        for (const TWeakObjectPtr<AActor>& Actor : Actors)
        {
            if (Actor.IsValid())
            {
                ApplyEntryToOwner(Effect, AbilitySystemOf(Actor.Get()));
            }
        }
    }
}

// Routes one entry by its target override and the insta-kill result rolled earlier. The result is
// read and never rolled again here, so all entries of one use agree on it.
void UCombatFocusAbilityBase::TryApplyFocusAbilityGameplayEffectToTarget(const FFocusAbilityGameplayEffect& Effect, const FGameplayAbilityTargetDataHandle& Target)
{
    const EEffectTargetOverride Override = Effect.EffectTargetOverride;
    const bool bInstaKillEntry = Effect.CustomFocusAbilityEffect == ECustomFocusAbilityEffect::InstaKill;
    // These entries are not applied here. Those meant for after the death are picked up by
    // TryApplyAfterTargetDiedEffects, but a rolled insta-kill still has to be announced through
    // OnInstaKill.
    if (Override == EEffectTargetOverride::HandledBySequence || Override == EEffectTargetOverride::HandleAfterTargetDied)
    {
        if (bInstaKillEntry && bInstaKillRolled)
        {
            OnInstaKill();
        }
        return;
    }
    if (bInstaKillEntry)
    {
        if (!bInstaKillRolled)
        {
            return;
        }
        const UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem();
        if (Subsystem)
        {
            const UVantrelFocusConfig* Config = Subsystem->GetConfig();
            const TSubclassOf<UGameplayEffect> InstaKillEffect = Config ? Config->InstaKillEffect : TSubclassOf<UGameplayEffect>();
            // The configured insta-kill effect is used in place of the entry's own class, and it
            // skips the checks and the roll of ApplyEffectToActorIfAllowed, since
            // CheckForInstaKill has already done them.
            ApplyActiveAbilityEffect(InstaKillEffect, GetTargetActor(Target), 1, 0.0f,
                                     GetEffectDamageMultiplier(Effect, GetAbilityLevelFromSpec(GetAvatarActorFromActorInfo())));
            OnInstaKill();
            return;
        }
    }
    switch (Override)
    {
    case EEffectTargetOverride::InstaKillNotProc:
        if (bInstaKillRolled)
        {
            ApplyToTargetActors(Effect, Target);
        }
        else
        {
            ApplyToPlayer(Effect, Target);
        }
        break;
    case EEffectTargetOverride::Player:
        ApplyToPlayer(Effect, Target);
        break;
    case EEffectTargetOverride::InstaKillNotProcTarget:
        // These entries take the place of the insta-kill, so they reach the targets only when its
        // roll failed.
        if (!bInstaKillRolled)
        {
            ApplyToTargetActors(Effect, Target);
        }
        break;
    default:
        ApplyToTargetActors(Effect, Target);
        break;
    }
}

// Has to run after the damage has landed: it reads the cached target's current health and does
// nothing while that is above 0. A target without the base attribute set is skipped, as its health
// can't be read.
void UCombatFocusAbilityBase::TryApplyAfterTargetDiedEffects()
{
    UAbilitySystemComponent* TargetAsc = AbilitySystemOf(GetTargetActor(TargetDataCache));
    const UCharacterBaseAttributeSet* Set = IsValid(TargetAsc) ? TargetAsc->GetSet<UCharacterBaseAttributeSet>() : nullptr;
    if (!Set || TargetAsc->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) > 0.0f)
    {
        return;
    }
    for (const FFocusAbilityGameplayEffect& Effect : GetLevelDefinition(GetAbilityLevel()).FocusAbilityGameplayEffects)
    {
        if (Effect.EffectTargetOverride == EEffectTargetOverride::HandleAfterTargetDied)
        {
            ApplyEntryToOwner(Effect, TargetAsc);
        }
    }
}

// Insta-kill and death.

void UCombatFocusAbilityBase::CheckForInstaKill(AActor* Target)
{
    const auto& Effects = GetCurrentLevelDefinition(GetAbilitySystemComponentFromActorInfo()).FocusAbilityGameplayEffects;
    // Only the first insta-kill entry of the level decides; further ones have no roll of their
    // own.
    const auto Entry = std::find_if(Effects.begin(), Effects.end(), [](const auto& Effect) { return Effect.CustomFocusAbilityEffect == ECustomFocusAbilityEffect::InstaKill; });
    if (Entry == Effects.end())
    {
        // The flag is cleared on each early exit, so that a success from an earlier target does
        // not carry over to this one.
        bInstaKillRolled = false;
        return;
    }
    AActor* Avatar = GetAvatarActorFromActorInfo();
    if (!IsCreatureAllowedForEffect(Target, *Entry) || !IsEffectApplicableWithCurrentWeaponType(Avatar, *Entry))
    {
        bInstaKillRolled = false;
        return;
    }
    // The console variable turns a failed roll into a success, but it can't get past the creature
    // and weapon checks above.
    bInstaKillRolled = Roll(GetActualEffectApplyChance(*Entry, Avatar, Target)) || CVarAlwaysDecapitate.GetValueOnGameThread();
}

// Predicts death by comparing current health with the previewed damage. Immortality,
// invulnerability, a matching stamina shield or a failed fact condition rule it out first. The
// insta-kill flag is not consulted.
bool UCombatFocusAbilityBase::WillTargetDieAfterHit(AActor* Target) const
{
    UAbilitySystemComponent* AbilitySystem = AbilitySystemOf(Target);
    if (!IsValid(AbilitySystem) || AbilitySystem->HasMatchingGameplayTag(TAG_Effect_Immortality) || AbilitySystem->HasMatchingGameplayTag(TAG_Effect_Invulnerability))
    {
        return false;
    }
    const UStatsConfig* Config = GetFocusSubsystem() ? StatsConfig() : nullptr;
    if (Config && AbilitySystem->MatchesGameplayTagQuery(Config->StaminaShieldEffectTagQuery))
    {
        return false;
    }
    if (!CanDieFactCondition(Target) || !AbilitySystem->GetSet<UCharacterBaseAttributeSet>())
    {
        return false;
    }
    // Reaching exactly 0 counts as death: 100 health against 100 damage gives true, against 99 it
    // gives false.
    return AbilitySystem->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) - GetCalculatedIncomingDamage(AbilitySystem) <= 0.0f;
}

// Damage previews.

float UCombatFocusAbilityBase::GetCalculatedIncomingDamageOfflineForEffect(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor,
                                                                           TSubclassOf<UGameplayEffect> DamageEffectClass, float SummarizedDamageMultiplier,
                                                                           bool bTrueDamage) const
{
    if (!DamageEffectClass.Get())
    {
        return 0.0f;
    }
    // The scope object must live until the magnitudes below have been calculated, so it stays at
    // function level and covers both the building and the evaluation of the spec.
    FOfflineDamageCalculationScope Offline;
    const FGameplayEffectSpecHandle Handle =
        MakeActiveAbilityEffectSpecHandle(DamageEffectClass, TargetAscComponent, PlayerActor, 0, 0.0f, SummarizedDamageMultiplier, true);
    const FGameplayEffectSpec* Spec = Handle.Data.get();
    if (!Spec)
    {
        return 0.0f;
    }
    // The tag marks the calculation as a preview. Callers that need the real figure, such as the
    // death prediction, pass true and leave it unset.
    if (!bTrueDamage)
    {
        Handle.Data->SetSetByCallerMagnitude(TAG_Abilities_PreviewCalculation, 1.0f);
    }
    float Damage = 0.0f;
    for (const FGameplayModifierInfo& Modifier : Spec->Def->Modifiers)
    {
        float Magnitude = 0.0f;
        // Adds up the modifiers that target the damage attribute. One whose magnitude can't be
        // calculated adds nothing and does not stop the rest.
        if (ModifiesDamage(Modifier) && Modifier.ModifierMagnitude.AttemptCalculateMagnitude(*Spec, Magnitude, false))
        {
            Damage += Magnitude;
        }
    }
    return Damage;
}

float UCombatFocusAbilityBase::GetCalculatedIncomingDamageOffline(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel, bool bTrueDamage) const
{
    if (!TargetAscComponent)
    {
        return 0.0f;
    }
    return GetCalculatedIncomingDamageOfflineForEffect(TargetAscComponent, PlayerActor, DamageClass, GetLevelDefinition(AbilityLevel).AbilityBaseDamageMultiplier, bTrueDamage);
}

// Adds the main hit and the entries that deal instant damage. With a main hit of 60, an instant
// entry of 25 and a damage over time entry, the result is 85, because effects with a duration
// don't land with the hit.
float UCombatFocusAbilityBase::GetCalculatedIncomingDamage(UAbilitySystemComponent* TargetAscComponent) const
{
    const int32 Level = GetAbilityLevel();
    AActor* Avatar = GetAvatarActorFromActorInfo();
    float Damage = GetCalculatedIncomingDamageOffline(TargetAscComponent, Avatar, Level, true);
    const AActor* TargetOwner = OwnerOfAbilitySystem(TargetAscComponent);
    for (const FFocusAbilityGameplayEffect& Effect : GetCurrentLevelDefinition(GetAbilitySystemComponentFromActorInfo()).FocusAbilityGameplayEffects)
    {
        const UGameplayEffect* Definition = Effect.GameplayEffect.GetDefaultObject();
        const bool bInstantDamage = Definition && Definition->DurationPolicy == EGameplayEffectDurationType::Instant &&
                                    std::any_of(Definition->Modifiers.begin(), Definition->Modifiers.end(), ModifiesDamage);
        // Creature type and custom condition are checked as in the real application, but the apply
        // chance is not: an allowed entry counts in full, however unlikely it is.
        if (bInstantDamage && IsCreatureAllowedForEffect(TargetOwner, Effect) &&
            (Effect.EffectTargetOverride != EEffectTargetOverride::HandleWhenCustomConditonMet || CheckCustomCondition(Effect, TargetOwner)))
        {
            Damage += GetCalculatedIncomingDamageOfflineForEffect(TargetAscComponent, Avatar, Effect.GameplayEffect, GetEffectDamageMultiplier(Effect, Level), true);
        }
    }
    return Damage;
}

float UCombatFocusAbilityBase::GetEffectValueForDisplay(const FFocusAbilityGameplayEffect& Effect, AActor* Instigator, AActor* Target, bool bOfflineCalc, int32 Level) const
{
    const float Value = GetEffectValueToApply(Effect.EffectValue, Instigator, Target);
    const UGameplayEffect* Definition = Effect.GameplayEffect.GetDefaultObject();
    UAbilitySystemComponent* TargetAsc = InterfaceAbilitySystemOf(Target);
    if (!Definition || Definition->Modifiers.empty() || !TargetAsc)
    {
        return Value;
    }
    const FGameplayAttribute Display = UPlayerAttributeSet::GetActiveAbilityMmcValueDisplayAttribute();
    const auto Found = std::find_if(Definition->Modifiers.begin(), Definition->Modifiers.end(), [&Display](const auto& Modifier) { return Modifier.Attribute == Display; });
    // Prefers the modifier made for display and otherwise takes the first one. The check above for
    // an empty list is what makes front() valid here.
    const FGameplayModifierInfo& Modifier = Found != Definition->Modifiers.end() ? *Found : Definition->Modifiers.front();
    FOfflineDamageCalculationScope Offline;
    // The magnitude is passed as 0, so the effect value tag stays unset in this spec. The plain
    // value is handed to the calculation below as its default instead.
    const FGameplayEffectSpecHandle Handle = MakeSpecForFocusEffect(Effect, TargetAsc, Instigator, Level, 0.0f, TSubclassOf<UGameplayEffect>(), bOfflineCalc);
    if (!Handle.IsValid())
    {
        return Value;
    }
    Handle.Data->SetSetByCallerMagnitude(TAG_Abilities_PreviewCalculation, 1.0f);
    float Calculated = Value;
    return Modifier.ModifierMagnitude.AttemptCalculateMagnitude(*Handle.Data, Calculated, false, Value) ? Calculated : Value;
}

// Reactions and enemies.

void UCombatFocusAbilityBase::PlayCustomStunMontagesOnTarget(const FGameplayAbilityTargetDataHandle& TargetData, const FCustomStunData& CustomStunData)
{
    AActor* Target = GetTargetActor(TargetData);
    const auto* Creature = Cast<ICreatureInterface>(Target);
    const FName Type = Creature ? Creature->GetCreatureType() : FName();
    if (Type.IsNone())
    {
        return;
    }
    // The first entry that lists the creature's type wins and ends the search, even if the target
    // has no combat component to play the montages.
    for (const auto& [Montages, Creatures] : CustomStunData.CustomStunDataToCreatureType)
    {
        if (Creatures.Contains(Type))
        {
            if (UCombatComponentBase* Combat = Target->FindComponentByClass<UCombatComponentBase>())
            {
                Combat->ReactToCustomStun(Montages.StunLoopMontage, Montages.StunEndMontage);
            }
            return;
        }
    }
}

void UCombatFocusAbilityBase::ToggleCustomSpecificEffectsForEnemies(const UObject* WorldContext, const std::vector<FCustomEnemiesEffects>& CustomEnemiesEffects, bool bEnabled)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    if (!Combat)
    {
        return;
    }
    // A copy: removing an effect may change the fight's list.
    const std::vector<TWeakObjectPtr<UNPCCombatComponent>> Npcs = Combat->AggressiveNPCs;
    for (const TWeakObjectPtr<UNPCCombatComponent>& Npc : Npcs)
    {
        if (Npc.IsValid())
        {
            UCombatBlueprintFunctionLibrary::ToggleCustomEnemyEffects(CustomEnemiesEffects, bEnabled, Npc.Get());
        }
    }
}

// Extends the base class's list with actors from the current fight, so enemies that are aggressive
// but were not targeted are included too.
std::vector<AActor*> UCombatFocusAbilityBase::CollectAffectedActors(const FGameplayAbilityTargetDataHandle& TargetData) const
{
    std::vector<AActor*> Actors = Super::CollectAffectedActors(TargetData);
    const AActor* Avatar = GetAvatarActorFromActorInfo();
    UWorld* World = Avatar ? Avatar->GetWorld() : GetWorld();
    if (const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        for (const TWeakObjectPtr<UNPCCombatComponent>& Npc : Combat->AggressiveNPCs)
        {
            if (Npc.IsValid())
            {
                UCombatBlueprintFunctionLibrary::CollectAggressiveNPCOwners(Actors, Npc.Get());
            }
        }
    }
    return Actors;
}

void UCombatFocusAbilityBase::PauseAppliedGameplayEffects(const FGameplayAbilityTargetDataHandle& TargetData)
{
    if (UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem())
    {
        // TargetData plays no part: the request goes to the subsystem as a whole and not to single
        // targets.
        Subsystem->SetAbilityModeEffectsPaused(false, true);
    }
}
