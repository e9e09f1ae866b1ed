#pragma once
// The weighted pick of the loot roll: one candidate among many, damped by the spawn histories and replaced by a
// pity candidate when there is one. No allocation: the caller owns every buffer.
#include "Core/CoreTypes.h"

#include <span>

class FRandomStream;
class UItemBaseDataAsset;

// One candidate of a group pick.
struct FLootCandidate
{
    UItemBaseDataAsset* Item = nullptr;
    uint8 Level = 0;
    // The entry's spawn chance, rarity-weighted.
    float Weight = 0.0f;
    // Bit per equipment slot the item fits (1 << slot).
    uint32 SlotMask = 0;
    // The pity test holds for it.
    bool bPity = false;
    // The entry's unit bounds.
    int32 MinQuantity = 1;
    int32 MaxQuantity = 1;
};

// The spawn histories as the pick reads them: the assets of both histories, and the slot masks of the equippable one.
struct FLootHistoryView
{
    std::span<const UItemBaseDataAsset* const> Items;
    std::span<const uint32> EquippableSlotMasks;
    float SameItemMultiplier = 1.0f;
    float SameSlotMultiplier = 1.0f;
};

namespace LootPick
{
// The index of the pick, -1 for no candidates or no positive total weight. Draws one fraction, and a second one
// when any candidate has bPity (then the pick is among those).
int32 PickCandidate(std::span<const FLootCandidate> Candidates, const FLootHistoryView& History, FRandomStream& Stream);
// Each candidate's weight damped by the histories: Weight * SameItem^(same item entries) * SameSlot^(equippable
// entries sharing a slot). Out must hold one element per candidate.
void DampedWeights(std::span<const FLootCandidate> Candidates, const FLootHistoryView& History, std::span<float> Out);
} // namespace LootPick
