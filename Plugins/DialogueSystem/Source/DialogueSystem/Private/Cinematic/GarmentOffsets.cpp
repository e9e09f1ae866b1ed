/*
 * Works out the additive offsets for a garment under a given animation type, and keeps the stack
 * of idle type overrides per character. Compute first looks for the multiplier entry that fits the
 * garment and the tag best, then for the best idle type row, and scales that row by the entry.
 * Both searches rank candidates with MatchDepth, so a more specific tag wins over its parents. The
 * override methods share IdleTypeOverrides, where the newest entry stands at the back.
 */
#include "Cinematic/GarmentOffsetTables.h"
#include "Animation/SkeletalMesh.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FGarmentOffsetIdleTypeRow, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, AnimationType);
    QS_PROPERTY(S, Offsets);
})
QS_IMPLEMENT_STRUCT(FGarmentOffsetParamMultipliers, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, bOverrideOffsets);
    QS_PROPERTY(S, bUseSeparateMultipliers);
    QS_PROPERTY(S, Multiplier);
    QS_PROPERTY(S, XMultiplier);
    QS_PROPERTY(S, YMultiplier);
    QS_PROPERTY(S, Offsets);
})
QS_IMPLEMENT_STRUCT(FGarmentOffsetMultiplierRow, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Garments);
    QS_PROPERTY(S, MultipliersByAnimationType);
})

int32 GarmentOffsets::MatchDepth(const FGameplayTag& TableTag, const FGameplayTag& IdleTag)
{
    if (!TableTag.IsValid() || !IdleTag.MatchesTag(TableTag))
    {
        return 0;
    }
    const FString& Name = TableTag.GetTagName().ToString();
    return int32(std::count(Name.begin(), Name.end(), '.')) + 1;
}

FGarmentAdditiveOffsets GarmentOffsets::Compute(const UDataTable* IdleTypes, const UDataTable* Multipliers, const USkinnedAsset* Garment,
                                                const FGameplayTag& AnimationType)
{
    const FGarmentOffsetParamMultipliers* Picked = nullptr;
    if (Multipliers)
    {
        // Starting at 0 with a strict comparison means that a tag that doesn't match is never
        // picked.
        int32 BestDepth = 0;
        Multipliers->ForeachRow<FGarmentOffsetMultiplierRow>("GarmentOffsets", [&](FName, const FGarmentOffsetMultiplierRow& Row) {
            const bool bListed = Garment && std::any_of(Row.Garments.begin(), Row.Garments.end(), [Garment](const TSoftObjectPtr<USkinnedAsset>& Listed) {
                                     return Listed.Get() == Garment;
                                 });
            if (!bListed)
            {
                return;
            }
            for (const auto& [Tag, Entry] : Row.MultipliersByAnimationType)
            {
                // Equal depth keeps the first met.
                if (const int32 Depth = MatchDepth(Tag, AnimationType); Depth > BestDepth)
                {
                    BestDepth = Depth;
                    // Points into the table's row, so it relies on the rows staying in place until
                    // the function returns.
                    Picked = &Entry;
                }
            }
        });
        // With a multiplier table present, a garment that is null, unlisted or without a matching
        // tag gets empty offsets, not the unscaled idle offsets. Only a null table skips this
        // filter.
        if (!Picked)
        {
            return {};
        }
        if (Picked->bOverrideOffsets)
        {
            return Picked->Offsets;
        }
    }
    if (!IdleTypes)
    {
        return {};
    }
    FGarmentAdditiveOffsets Result;
    int32 BestDepth = 0;
    IdleTypes->ForeachRow<FGarmentOffsetIdleTypeRow>("GarmentOffsets", [&](FName, const FGarmentOffsetIdleTypeRow& Row) {
        if (const int32 Depth = MatchDepth(Row.AnimationType, AnimationType); Depth > BestDepth)
        {
            BestDepth = Depth;
            Result = Row.Offsets;
        }
    });
    if (Picked)
    {
        // Offsets of X 2 and Y 4 with Multiplier 0.5 become 1 and 2. With separate multipliers 0.5
        // and 2 they become 1 and 8.
        Result.XOffset *= Picked->bUseSeparateMultipliers ? Picked->XMultiplier : Picked->Multiplier;
        Result.YOffset *= Picked->bUseSeparateMultipliers ? Picked->YMultiplier : Picked->Multiplier;
    }
    return Result;
}

FGarmentAdditiveOffsets UCinematicSubsystem::GetGarmentOffsets(const USkinnedAsset* Garment, const FGameplayTag& AnimationType) const
{
    return GarmentOffsets::Compute(GarmentOffsetIdleTypes, GarmentOffsetMultipliers, Garment, AnimationType);
}

void UCinematicSubsystem::PushIdleTypeOverride(ACinematicCharacter* Character, const UObject* Animation, const FGameplayTag& IdleType)
{
    if (Character)
    {
        // Equal entries are not merged, so each push needs its own removal.
        IdleTypeOverrides.push_back({Character, Animation, IdleType});
    }
}

void UCinematicSubsystem::RemoveIdleTypeOverride(const ACinematicCharacter* Character, const UObject* Animation, const FGameplayTag& IdleType)
{
    const auto Found = std::find_if(IdleTypeOverrides.rbegin(), IdleTypeOverrides.rend(), [&](const FIdleTypeOverride& Entry) {
        return Entry.Character.Get() == Character && Entry.Animation == Animation && Entry.IdleType == IdleType;
    });
    if (Found != IdleTypeOverrides.rend())
    {
        // The base of a reverse iterator points one element past the one it refers to, so it is
        // advanced once first. With entries A, B, C and Found at B, Found.base() is C and
        // std::next(Found).base() is B.
        IdleTypeOverrides.erase(std::next(Found).base());
    }
}

bool UCinematicSubsystem::FindIdleTypeOverride(const ACinematicCharacter* Character, FGameplayTag& OutIdleType) const
{
    // Walking from the back lets the latest push for the character win; removing it brings the
    // previous one back. OutIdleType is left untouched when nothing is found.
    for (auto It = IdleTypeOverrides.rbegin(); It != IdleTypeOverrides.rend(); ++It)
    {
        if (Character && It->Character.Get() == Character)
        {
            OutIdleType = It->IdleType;
            return true;
        }
    }
    return false;
}
