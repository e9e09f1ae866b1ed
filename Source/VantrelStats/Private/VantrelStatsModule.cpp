/*
 * Sets up the stats module: it registers the reflected settings and config types, defines the
 * console variables, and holds the logic that reads them. Tuning values flow from the Game config
 * into the default UVantrelStatsSettings object, which leads on to a UStatsConfig that is loaded
 * on first request and then kept. Debug questions are answered by combining a saved editor switch
 * with a console variable. While it is running, the module also listens to the log and can keep
 * its own category's lines. Applying a player's stat profile turns rows of the stats table into a
 * gameplay effect that replaces the one applied before.
 */
#include "VantrelStatsConsoleVariables.h"
#include "VantrelStatsSettings.h"
#include "NewGamePlusConfig.h"
#include "StatsConfig.h"
#include "VantrelStatsModule.h"
#include "Object/ClassRegistration.h"
#include "Abilities/AbilitySystemComponent.h"
#include "VantrelEffectTags.h"
#include "Content/Curves.h"
#include "Content/CurveTable.h"
#include "Content/DataTable.h"
#include "Content/StringTable.h"

QS_DEFINE_LOG_CATEGORY(LogVantrelStats, Log);
// The module name given here must stay the same as the string in Get(), which finds the module by
// that name.
QS_IMPLEMENT_MODULE(FVantrelStatsModule, VantrelStats)

FVantrelStatsModule* FVantrelStatsModule::Get()
{
    // The cast is unchecked: it is right only because the module registered under this name is an
    // FVantrelStatsModule. A null from the manager would pass through the cast as null, so callers
    // must allow for it.
    return static_cast<FVantrelStatsModule*>(FModuleManager::Get().GetModule(FName("VantrelStats")));
}

void FVantrelStatsModule::StartupModule() { FLog::AddOutputDevice(this); }

// Undoes the registration made at start-up. The log is given a plain pointer to this module, so
// leaving it registered would let a later log line call into a destroyed object.
void FVantrelStatsModule::ShutdownModule() { FLog::RemoveOutputDevice(this); }

// Called by the log for its output once StartupModule has registered the module. The verbosity
// parameter is unnamed because the filter ignores it: a warning and a plain message of the same
// category are kept alike.
void FVantrelStatsModule::Serialize(std::string_view Message, ELogVerbosity, std::string_view Category)
{
    // Both conditions must hold: capture is switched on and the category text equals this module's
    // category name exactly. CapturedLines grows by one entry for each line that passes, so a long
    // capture keeps using more memory.
    if (bCaptureEnabled && Category == LogVantrelStats.Name)
    {
        CapturedLines.emplace_back(Message);
    }
}
QS_IMPLEMENT_STRUCT(FProficiencySetup, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Penalty);
    QS_PROPERTY(S, PenaltyOverrideAttribute);
})
QS_IMPLEMENT_STRUCT(FProficienciesSetup, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, WeaponRarity_Master);
    QS_PROPERTY(S, WeaponRarity_Epic);
    QS_PROPERTY(S, WeaponRarity_Legendary);
    QS_PROPERTY(S, ArmorRarity_Master);
    QS_PROPERTY(S, ArmorRarity_Epic);
    QS_PROPERTY(S, ArmorRarity_Legendary);
    QS_PROPERTY(S, ArmorWeight_Medium);
    QS_PROPERTY(S, ArmorWeight_Heavy);
})
QS_IMPLEMENT_STRUCT(FBuffLimitConfig, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, Default);
    QS_PROPERTY(S, IncreasingAttribute);
    QS_PROPERTY(S, bTryReplaceSameAttribute);
})
QS_IMPLEMENT_CLASS(UVantrelStatsSettings, "VantrelStats", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, BloodSegments);
    QS_CONFIG_PROPERTY(C, BloodFatigueEffect);
    QS_CONFIG_PROPERTY(C, BloodOverrideEffect);
    QS_CONFIG_PROPERTY(C, CancelAbilitiesOnBloodFatigue);
    // A reference to the config object, not the object itself: GetStatsConfig loads it on demand,
    // while FindStatsConfig only looks it up.
    QS_CONFIG_PROPERTY(C, StatsConfig);
    QS_CONFIG_PROPERTY(C, ProficienciesSetup);
    QS_CONFIG_PROPERTY(C, BuffLimits);
    QS_CONFIG_PROPERTY(C, LowHealthThreshold);
    QS_CONFIG_PROPERTY(C, LowHealthEffectClass);
    QS_CONFIG_PROPERTY(C, DifficultyEffect);
    QS_CONFIG_PROPERTY(C, PassiveHealthRegenEffect);
    QS_CONFIG_PROPERTY(C, PassiveStaminaRegenEffect);
    QS_CONFIG_PROPERTY(C, FoodEffectivenessInCombatMultiplier);
    QS_CONFIG_PROPERTY(C, bEnablePhysicalDamageReductionLimit);
    QS_CONFIG_PROPERTY(C, PhysicalDamageReductionLimit);
    QS_CONFIG_PROPERTY(C, SprintBaseCostPerSecond);
    QS_CONFIG_PROPERTY(C, CombatSprintBaseCostPerSecond);
    QS_CONFIG_PROPERTY(C, AstralBoostBaseCostPerSecond);
    QS_CONFIG_PROPERTY(C, StatDisplayFormatStringTable);
    QS_CONFIG_PROPERTY(C, PresentedStatTable);
    QS_CONFIG_PROPERTY(C, FollowersDamageMultipliers);
})
// The user's own file: <Saved>/Config/EditorPerProjectUserSettings.ini over the project's default.
QS_IMPLEMENT_CLASS(UVantrelStatsEditorSettings, "VantrelStats", [](auto& C) {
    C.Config("EditorPerProjectUserSettings");
    QS_CONFIG_PROPERTY(C, DisableProficiencyPenaltiesLocally);
    QS_CONFIG_PROPERTY(C, EachAttackShouldBeInstantKill);
    QS_CONFIG_PROPERTY(C, PrintCombatDamageStats);
    QS_CONFIG_PROPERTY(C, PrintStaminaRegenerationStats);
    QS_CONFIG_PROPERTY(C, PrintStaminaCostStats);
    QS_CONFIG_PROPERTY(C, PrintBloodRegenerationStats);
    QS_CONFIG_PROPERTY(C, PrintBloodRestorationStats);
    QS_CONFIG_PROPERTY(C, PrintActionSlotRegenerationStats);
    QS_CONFIG_PROPERTY(C, bPrintActiveAbilitiesCooldownStats);
    QS_CONFIG_PROPERTY(C, bPrintActiveEffectsProlongStats);
})
QS_IMPLEMENT_CLASS(UStatsConfig, "VantrelStats", [](auto& C) {
    // Unlike the two settings classes above, this class registers its members with QS_PROPERTY and
    // names no config file. PlayerStatProfile is not in the list, as it is filled at run time from
    // StatsTable.
    QS_PROPERTY(C, StatsTable);
    QS_PROPERTY(C, AddHealthEffect);
    QS_PROPERTY(C, SwordCritDamageMultiplier);
    QS_PROPERTY(C, ClawsCritDamageMultiplier);
    QS_PROPERTY(C, UnarmedCritDamageMultiplier);
    QS_PROPERTY(C, NewGamePlusConfig);
    QS_PROPERTY(C, PlayerDamageLevelDifferenceModifier);
    QS_PROPERTY(C, NpcDamageLevelDifferenceMultiplier);
    QS_PROPERTY(C, NpcFocusResistanceModifier);
    QS_PROPERTY(C, NpcFocusResistanceBaseDamageMultiplier);
    QS_PROPERTY(C, NpcFocusResistanceEffectChanceMultiplier);
    QS_PROPERTY(C, NpcFocusResistanceEffectDurationMultiplier);
    QS_PROPERTY(C, NpcFocusResistanceEffectPowerMultiplier);
    QS_PROPERTY(C, NpcFocusResistanceSpecialEffectChanceMultiplier);
    QS_PROPERTY(C, StaminaShieldEffectTagQuery);
    QS_PROPERTY(C, NPCBlockingChanceIncreaseMultiplier);
    QS_PROPERTY(C, AttributeGrowthMultiplierPerLevel);
    QS_PROPERTY(C, StatProfileEffectClass);
    QS_PROPERTY(C, WeaponStatsEffectClass);
    QS_PROPERTY(C, PermanentParametersEffectClass);
    QS_PROPERTY(C, DeathEffectClass);
    QS_PROPERTY(C, PreDeathEffectClass);
    QS_PROPERTY(C, BloodReviveEffectClass);
    QS_PROPERTY(C, SecondChanceEffectClass);
    QS_PROPERTY(C, DealtDamageEffectClass);
    QS_PROPERTY(C, ClothingStatsEffectClass);
    QS_PROPERTY(C, PostConsumableItemUsedEffectClass);
    QS_PROPERTY(C, PostConsumableItemUsedVampireEffectClass);
})
QS_IMPLEMENT_CLASS(UNewGamePlusConfig, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, RegionsLevelOffset);
    QS_PROPERTY(C, BossesLevelOffset);
    QS_PROPERTY(C, BramClawDamageMultiplier);
    QS_PROPERTY(C, EnemyDamageMultiplier);
    QS_PROPERTY(C, EnemyHealthMultiplier);
    QS_PROPERTY(C, VendorCurrencyMultiplier);
})

UStatsConfig* UVantrelStatsSettings::GetStatsConfig() const
{
    // Fast path: once a load has succeeded, later calls return the remembered object and never
    // reach the blocking load below.
    if (UStatsConfig* Loaded = LoadedStatsConfig.Get())
    {
        return Loaded;
    }
    UStatsConfig* Loaded = StatsConfig.LoadSynchronous();
    if (Loaded)
    {
        // Rooting keeps the garbage collector from destroying the config while only this cache
        // refers to it. It happens on the load path, not on each call, and is skipped when the
        // load gave null.
        Loaded->AddToRoot();
    }
    // Stored even when null, which leaves the cache empty, so the next call tries the load again.
    // The member is changed inside a const method because it is only a cache.
    LoadedStatsConfig = Loaded;
    return Loaded;
}

TAutoConsoleVariable<bool> CVarDisableProficiencyPenalties("DisableProficiencyPenalties", false, "Disable decreased item stats due to the lack of proficiency.");
TAutoConsoleVariable<bool> CVarPrintActionSlotRegenerationStats("PrintActionSlotRegenerationStats", false, "Printing action slot regeneration stats.");
TAutoConsoleVariable<bool> CVarPrintActiveAbilitiesCooldownStats("PrintActiveAbilitiesCooldownStats", false, "Printing Active Abilities cooldown stats.");
TAutoConsoleVariable<bool> CVarPrintBloodRegenerationStats("PrintBloodRegenerationStats", false, "Printing blood regeneration stats.");
TAutoConsoleVariable<bool> CVarPrintBloodRestorationStats("PrintBloodRestorationStats", false, "Printing blood restoration stats.");
TAutoConsoleVariable<bool> CVarPrintCombatDamageStats("PrintCombatDamageStats", false, "Printing combat damage stats.");
TAutoConsoleVariable<bool> CVarPrintStaminaCostStats("PrintStaminaCostStats", false, "Printing stamina cost stats.");
TAutoConsoleVariable<bool> CVarPrintStaminaRegenerationStats("PrintStaminaRegenerationStats", false, "Printing stamina regeneration stats.");
TAutoConsoleVariable<bool> CVarEachAttackShouldBeInstantKill("EachAttackShouldBeInstantKill", false, "Each Attack will be counter as Instant Kill.");
TAutoConsoleVariable<bool> CVarPrintActiveEffectsProlongStats("PrintActiveEffectsProlongStats", false, "Printing info when existing effect is prolonged.");
TAutoConsoleVariable<bool> CVarShowEnemyLevel("ShowEnemyLevel", false, "Should display exact enemy level next to the difference icon.");
// The one numeric variable in this group, with 1 as its default and a range of 0 to 100; the
// others are on/off switches that start off.
TAutoConsoleVariable<float> CVarDebugRampUpMultiplier("ov.Debug.RampUpMultiplier", 1.0f, FConsoleVariableRange{0.0, 100.0}, "Value for debug tweaking RampUp calculation");

FProficienciesSetup::FProficienciesSetup()
{
    // Leaves the override attribute empty, so Make(tag, 0.25f) yields that tag, 0.25 and no
    // attribute. Only the two weight entries get an attribute afterwards, which is why those
    // assignments must follow their Make calls: a later Make would wipe them.
    auto Make = [](FGameplayTag Tag, float Penalty) { return FProficiencySetup{Tag, Penalty, FGameplayAttribute()}; };
    WeaponRarity_Master = Make(TAG_CharDev_Proficiency_WeaponMaster, 0.1f);
    WeaponRarity_Epic = Make(TAG_CharDev_Proficiency_WeaponEpic, 0.25f);
    WeaponRarity_Legendary = Make(TAG_CharDev_Proficiency_WeaponLegendary, 0.5f);
    ArmorRarity_Master = Make(TAG_CharDev_Proficiency_ArmorMaster, 0.1f);
    ArmorRarity_Epic = Make(TAG_CharDev_Proficiency_ArmorEpic, 0.25f);
    ArmorRarity_Legendary = Make(TAG_CharDev_Proficiency_ArmorLegendary, 0.5f);
    ArmorWeight_Medium = Make(TAG_CharDev_Proficiency_ArmorMediumWeight, 0.15f);
    ArmorWeight_Heavy = Make(TAG_CharDev_Proficiency_ArmorHeavyWeight, 0.25f);
    // The attribute accessors look the set up in the class registry, which is complete only after start-up.
    ArmorWeight_Medium.PenaltyOverrideAttribute = FGameplayAttribute::FromString("CharDevAttributeSet.ArmorMediumWeightPenaltyOverride");
    // The set and attribute are named in text that the compiler cannot check, so renaming either
    // one means changing these strings too.
    ArmorWeight_Heavy.PenaltyOverrideAttribute = FGameplayAttribute::FromString("CharDevAttributeSet.ArmorHeavyWeightPenaltyOverride");
}

// Hands out the class's shared default object in writable form. A change made through it is seen
// by every later reader, and the config cache used by GetStatsConfig lives on this same object.
UVantrelStatsSettings* UVantrelStatsSettings::GetVantrelStatsSettings() { return GetMutableDefault<UVantrelStatsSettings>(); }

namespace
{
// Either source can turn a report on, but neither can veto the other: with the saved switch true
// and the console variable false the result is still true. To silence a report, both must be off.
// The variable is read through its game-thread accessor, so callers belong on that thread.
bool Either(bool bSwitch, const TAutoConsoleVariable<bool>& Variable) { return bSwitch || Variable.GetValueOnGameThread(); }
} // namespace

// The methods ending in "Of" judge the instance they are called on, pairing its saved switch with
// the console variable for the same report. A new report needs a property, a variable and one such
// method, plus a static wrapper below.
bool UVantrelStatsEditorSettings::ShouldPrintCombatDamageStatsOf() const { return Either(PrintCombatDamageStats, CVarPrintCombatDamageStats); }
bool UVantrelStatsEditorSettings::ShouldPrintStaminaRegenerationStatsOf() const { return Either(PrintStaminaRegenerationStats, CVarPrintStaminaRegenerationStats); }
bool UVantrelStatsEditorSettings::ShouldPrintStaminaCostStatsOf() const { return Either(PrintStaminaCostStats, CVarPrintStaminaCostStats); }
bool UVantrelStatsEditorSettings::ShouldPrintBloodRegenerationStatsOf() const { return Either(PrintBloodRegenerationStats, CVarPrintBloodRegenerationStats); }
bool UVantrelStatsEditorSettings::ShouldPrintBloodRestorationStatsOf() const { return Either(PrintBloodRestorationStats, CVarPrintBloodRestorationStats); }
bool UVantrelStatsEditorSettings::ShouldPrintActionSlotRegenerationStatsOf() const
{
    return Either(PrintActionSlotRegenerationStats, CVarPrintActionSlotRegenerationStats);
}
bool UVantrelStatsEditorSettings::ShouldPrintActiveAbilitiesCooldownStatsOf() const
{
    return Either(bPrintActiveAbilitiesCooldownStats, CVarPrintActiveAbilitiesCooldownStats);
}
bool UVantrelStatsEditorSettings::ShouldPrintActiveEffectsProlongStatsOf() const
{
    return Either(bPrintActiveEffectsProlongStats, CVarPrintActiveEffectsProlongStats);
}
// The static forms need no instance: they ask the read-only default object, so a switch changed on
// some other instance does not affect them.
bool UVantrelStatsEditorSettings::ShouldPrintCombatDamageStats() { return GetDefault<UVantrelStatsEditorSettings>()->ShouldPrintCombatDamageStatsOf(); }
bool UVantrelStatsEditorSettings::ShouldPrintStaminaRegenerationStats() { return GetDefault<UVantrelStatsEditorSettings>()->ShouldPrintStaminaRegenerationStatsOf(); }
bool UVantrelStatsEditorSettings::ShouldPrintStaminaCostStats() { return GetDefault<UVantrelStatsEditorSettings>()->ShouldPrintStaminaCostStatsOf(); }
bool UVantrelStatsEditorSettings::ShouldPrintBloodRegenerationStats() { return GetDefault<UVantrelStatsEditorSettings>()->ShouldPrintBloodRegenerationStatsOf(); }
bool UVantrelStatsEditorSettings::ShouldPrintBloodRestorationStats() { return GetDefault<UVantrelStatsEditorSettings>()->ShouldPrintBloodRestorationStatsOf(); }
bool UVantrelStatsEditorSettings::ShouldPrintActionSlotRegenerationStats() { return GetDefault<UVantrelStatsEditorSettings>()->ShouldPrintActionSlotRegenerationStatsOf(); }
bool UVantrelStatsEditorSettings::ShouldPrintActiveAbilitiesCooldownStats() { return GetDefault<UVantrelStatsEditorSettings>()->ShouldPrintActiveAbilitiesCooldownStatsOf(); }
bool UVantrelStatsEditorSettings::ShouldPrintActiveEffectsProlongStats() { return GetDefault<UVantrelStatsEditorSettings>()->ShouldPrintActiveEffectsProlongStatsOf(); }

bool UVantrelStatsSettings::ShouldDisableProficiencyPenalties() { return CVarDisableProficiencyPenalties.GetValueOnGameThread(); }

// Does not start a load, so the result may be null until the object is in memory. Use
// GetStatsConfig where the config is required and a blocking load is acceptable.
UStatsConfig* UVantrelStatsSettings::FindStatsConfig() const { return StatsConfig.Get(); }

// Gives the component the stat profile for a level by applying a new effect and then removing the
// older ones of the same class. Calling it again after a level change therefore swaps the profile
// instead of adding a second one on top.
void UStatsConfig::ApplyPlayerStatProfile(UAbilitySystemComponent& Component, int32 Level)
{
    static constexpr std::string_view Context = "StatProfile::ApplyToAbilitySystemComponent";
    // The rows are gathered once and kept on this config object for all later calls, so table
    // edits made after that are not picked up. A table that gave no rows is read again on the next
    // call.
    if (StatsTable && PlayerStatProfile.Rows.empty())
    {
        std::vector<FPlayerStatsForLevel*> Rows;
        StatsTable->GetAllRows(Context, Rows);
        PlayerStatProfile.Rows.assign(Rows.begin(), Rows.end());
    }
    // Must be collected before the new effect is applied. Taken afterwards, the list would also
    // contain the new effect, and the loop below would remove it with the old ones.
    const std::vector<FActiveGameplayEffectHandle> Previous =
        StatProfileEffectClass ? Component.GetActiveEffectsOfClass(StatProfileEffectClass.Get()) : std::vector<FActiveGameplayEffectHandle>();
    // The level travels in "Stats.Level"; the effect spec itself is at level 0.
    FGameplayEffectSpec Spec(StatProfileEffectClass.GetDefaultObject(), Component.MakeEffectContext(), 0.0f);
    // Writes the profile's values for this level into the spec, so it has to run before the spec
    // is applied.
    PlayerStatProfile.ApplyToSpec(float(Level), false, Spec);
    Component.ApplyGameplayEffectSpecToSelf(Spec);
    // Old effects go only after the new one is in place, so the component is never without a
    // profile in between. With handle A from before and B just applied, Previous holds only A, and
    // B stays. On a first application the list is empty and nothing is removed.
    for (const FActiveGameplayEffectHandle& Handle : Previous)
    {
        Component.RemoveActiveGameplayEffect(Handle, -1);
    }
}
