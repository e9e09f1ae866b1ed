#pragma once
// The rows of the two garment tables of the cinematic settings: the additive shift each kind of idle gives
// cloth-like garments, and per garment the multipliers (or an outright replacement) by kind of idle. Kinds are
// gameplay tags matched hierarchically: a row's tag applies to its children, the most specific row wins.
#include "Cinematic/CinematicAnimInstanceBase.h"
#include "Content/DataTable.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class USkinnedAsset;

struct FGarmentOffsetIdleTypeRow : FTableRowBase
{
    QS_STRUCT(FGarmentOffsetIdleTypeRow)
    FGameplayTag AnimationType;
    FGarmentAdditiveOffsets Offsets;
};

// For one kind of idle on some garments: bOverrideOffsets gives Offsets outright; otherwise the idle table's
// offsets are multiplied, by XMultiplier and YMultiplier with bUseSeparateMultipliers, else both by Multiplier.
struct FGarmentOffsetParamMultipliers
{
    QS_STRUCT(FGarmentOffsetParamMultipliers)
    bool bOverrideOffsets = false;
    bool bUseSeparateMultipliers = false;
    float Multiplier = 1.0f;
    float XMultiplier = 1.0f;
    float YMultiplier = 1.0f;
    FGarmentAdditiveOffsets Offsets;
};

struct FGarmentOffsetMultiplierRow : FTableRowBase
{
    QS_STRUCT(FGarmentOffsetMultiplierRow)
    std::vector<TSoftObjectPtr<USkinnedAsset>> Garments;
    std::map<FGameplayTag, FGarmentOffsetParamMultipliers> MultipliersByAnimationType;
};

namespace GarmentOffsets
{
// How well a table's tag applies to an idle's tag: its depth (segments) when the idle's tag is it or below it,
// 0 when it does not apply.
int32 MatchDepth(const FGameplayTag& TableTag, const FGameplayTag& IdleTag);
// The garment's offsets for the kind of idle from the two tables (either may be null).
FGarmentAdditiveOffsets Compute(const UDataTable* IdleTypes, const UDataTable* Multipliers, const USkinnedAsset* Garment, const FGameplayTag& AnimationType);
} // namespace GarmentOffsets
