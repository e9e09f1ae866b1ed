/*
 * Turns one row of an NPC level table into the magnitudes of a gameplay effect spec and keeps that
 * effect current on an ability system component. ApplyToAbilitySystemComponent fills Rows on first
 * use, has ApplyToSpec write the values for the level, applies the spec and then drops the effects
 * it replaces. Base melee damage stays out of the spec and is read through GetBaseMeleeDamage
 * instead.
 */
#include "NpcLevelStatsTable.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Content/DataTable.h"
#include "StatsConfig.h"
#include "VantrelStatsSettings.h"
#include "Object/ClassRegistration.h"
#include "VantrelEffectTags.h"

QS_IMPLEMENT_STRUCT(FNpcStatsForLevel, "VantrelCombat", [](auto& S) {
    QS_PROPERTY(S, HealthSegmentCount);
    QS_PROPERTY(S, HealthPerSegment);
    QS_PROPERTY(S, BaseUnarmedDamage);
    QS_PROPERTY(S, BaseMeleeDamage);
    QS_PROPERTY(S, BaseMagicDamage);
    QS_PROPERTY(S, FocusResistance);
    QS_PROPERTY(S, MagicShieldStaminaDamagePercent);
})

void FNpcLevelStatsTable::ApplyToSpec(float Level, bool bIsBoss, FGameplayEffectSpec& Spec) const
{
    FLevelStatsTable::ApplyToSpec(Level, bIsBoss, Spec);
    const FNpcStatsForLevel* Row = FindRow(Rows, Level);
    auto Value = [Row](float FNpcStatsForLevel::*Field, float Default) { return ValueOr(Row, Field, Default); };
    // Total health is the product of both columns, so 4 segments of 50 give 200. Without a row the
    // base is 0, while the segment count on the next line falls back to 1.
    Spec.SetSetByCallerMagnitude(TAG_Stats_HealthBase, Row ? Row->HealthPerSegment * Row->HealthSegmentCount : 0.0f);
    Spec.SetSetByCallerMagnitude(TAG_Stats_HealthSegmentCount, Value(&FNpcStatsForLevel::HealthSegmentCount, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseMagicDamage, Value(&FNpcStatsForLevel::BaseMagicDamage, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseUnarmedDamage, Value(&FNpcStatsForLevel::BaseUnarmedDamage, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_FocusResistance, Value(&FNpcStatsForLevel::FocusResistance, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_MagicShieldStaminaDamagePercent, Value(&FNpcStatsForLevel::MagicShieldStaminaDamagePercent, 0.0f));
    if (bIsBoss)
    {
        Spec.DynamicGrantedTags.AddTag(TAG_Stats_IsBoss);
    }
}

float FNpcLevelStatsTable::GetBaseMeleeDamage(float Level) const { return ValueOr(FindRow(Rows, Level), &FNpcStatsForLevel::BaseMeleeDamage, 0.0f); }

void FNpcLevelStatsTable::ApplyToAbilitySystemComponent(const UDataTable* StatsTable, UAbilitySystemComponent& Component, float Level, bool bIsBoss)
{
    static constexpr std::string_view Context = "StatProfile::ApplyToAbilitySystemComponent";
    // Rows is filled once and kept: a different StatsTable passed later changes nothing while Rows
    // holds entries.
    if (StatsTable && Rows.empty())
    {
        std::vector<FNpcStatsForLevel*> TableRows;
        StatsTable->GetAllRows(Context, TableRows);
        Rows.assign(TableRows.begin(), TableRows.end());
    }
    const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    const TSubclassOf<UGameplayEffect> EffectClass = Stats ? Stats->StatProfileEffectClass : TSubclassOf<UGameplayEffect>();
    // Collected before the new effect goes on, so the removal loop at the end takes off the old
    // handles and not the one just applied.
    const std::vector<FActiveGameplayEffectHandle> Previous =
        EffectClass ? Component.GetActiveEffectsOfClass(EffectClass.Get()) : std::vector<FActiveGameplayEffectHandle>();
    // The level travels in "Stats.Level"; the effect spec itself is at level 0.
    FGameplayEffectSpec Spec(EffectClass.GetDefaultObject(), Component.MakeEffectContext(), 0.0f);
    ApplyToSpec(Level, bIsBoss, Spec);
    Component.ApplyGameplayEffectSpecToSelf(Spec);
    // Removal comes last, so an old profile stays in force until the new one has been applied.
    for (const FActiveGameplayEffectHandle& Handle : Previous)
    {
        Component.RemoveActiveGameplayEffect(Handle, -1);
    }
}
