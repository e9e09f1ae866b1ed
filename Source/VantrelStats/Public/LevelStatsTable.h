#pragma once
// A stat table: the rows of a character kind by level (level 1 first), turned into the "Stats" set-by-caller
// magnitudes of a gameplay effect. The table points at rows its owner keeps (in a data table) and does not own them.
//
// A level L reads the row at index trunc(L - 1) clamped to the rows: level 0 or below reads the first row, a level
// beyond the last row reads the last, 2.9 reads the row of level 2. Without rows, or for a missing row pointer,
// every statistic takes its default.
#include "StatsForLevel.h"

struct FGameplayEffectSpec;

class FLevelStatsTable
{
public:
    virtual ~FLevelStatsTable() = default;

    // Sets the magnitudes of every statistic of the level on the effect spec (overwriting what it had).
    virtual void ApplyToSpec(float Level, bool bIsBoss, FGameplayEffectSpec& Spec) const;

    // The values that the two kinds read differently.
    virtual float GetStaminaRegenMultiplier(float Level) const = 0;
    virtual float GetDodgeStaminaCostMultiplier(float Level) const = 0;
    virtual float GetHealthRegenMultiplier(float Level) const = 0;
    virtual float GetToughnessDamageReductionCoefficient(float Level) const = 0;
    virtual float GetToughnessDamageReductionQuadratic(float Level) const = 0;
    virtual float GetToughnessDamageReductionCoefficientNGP(float Level) const = 0;
    virtual float GetToughnessDamageReductionQuadraticNGP(float Level) const = 0;
    virtual float GetClawsDamageMultiplier(float Level) const = 0;
    virtual float GetBaseMeleeDamage(float Level) const = 0;

    // The row index a level reads in a table of NumRows rows; INDEX_NONE for a table without rows.
    static int32 GetRowIndex(float Level, int32 NumRows);

protected:
    // The level's row as the shared row type; null without rows.
    virtual const FStatsForLevel* FindBaseRow(float Level) const = 0;

    template <typename TRow>
    static const TRow* FindRow(const std::vector<const TRow*>& Rows, float Level)
    {
        return Rows.empty() ? nullptr : Rows[size_t(GetRowIndex(Level, int32(Rows.size())))];
    }
    template <typename TRow>
    static float ValueOr(const TRow* Row, float TRow::*Field, float Default)
    {
        return Row ? Row->*Field : Default;
    }
};
