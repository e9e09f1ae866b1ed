/*
 * Draws one loot candidate at random, in proportion to weights first damped by the recent spawn
 * history. PickCandidate draws over all candidates and, if one or more carry the pity flag, draws
 * again over those alone and prefers that result. Both draws and DampedWeights go through the same
 * damping function, so reported weights agree with the ones used to pick. The only state that
 * moves is the caller's random stream, and -1 stands for no pick.
 */
#include "Loot/LootPick.h"
#include "Core/Random.h"

namespace
{
float Damped(const FLootCandidate& Candidate, const FLootHistoryView& History)
{
    float Weight = Candidate.Weight;
    for (const UItemBaseDataAsset* Item : History.Items)
    {
        // The multiplier applies once per matching entry: weight 10 with multiplier 0.5 and two
        // matches ends at 2.5.
        if (Item == Candidate.Item)
        {
            Weight *= History.SameItemMultiplier;
        }
    }
    for (uint32 Mask : History.EquippableSlotMasks)
    {
        if (Mask & Candidate.SlotMask)
        {
            Weight *= History.SameSlotMultiplier;
        }
    }
    return Weight;
}

// The first candidate (among the pity ones when bPityOnly) at which the running sum exceeds Fraction * total.
int32 Draw(std::span<const FLootCandidate> Candidates, const FLootHistoryView& History, FRandomStream& Stream, bool bPityOnly)
{
    float Total = 0.0f;
    for (const FLootCandidate& Candidate : Candidates)
    {
        if (!bPityOnly || Candidate.bPity)
        {
            Total += Damped(Candidate, History);
        }
    }
    // Drawn before the total is checked, so the stream advances even when the draw fails.
    const float Target = Stream.GetFraction() * Total;
    if (!(Total > 0.0f))
    {
        return -1;
    }
    float Sum = 0.0f;
    int32 Last = -1;
    for (size_t Index = 0; Index < Candidates.size(); ++Index)
    {
        if (bPityOnly && !Candidates[Index].bPity)
        {
            continue;
        }
        const float Weight = Damped(Candidates[Index], History);
        Sum += Weight;
        // Skips zero weights, so the rounding fallback cannot return a candidate damped to
        // nothing.
        Last = Weight > 0.0f ? int32(Index) : Last;
        if (Sum > Target)
        {
            return int32(Index);
        }
    }
    return Last; // rounding left the sum at the target
}
} // namespace

namespace LootPick
{
void DampedWeights(std::span<const FLootCandidate> Candidates, const FLootHistoryView& History, std::span<float> Out)
{
    for (size_t Index = 0; Index < Candidates.size() && Index < Out.size(); ++Index)
    {
        Out[Index] = Damped(Candidates[Index], History);
    }
}

int32 PickCandidate(std::span<const FLootCandidate> Candidates, const FLootHistoryView& History, FRandomStream& Stream)
{
    if (Candidates.empty())
    {
        return -1;
    }
    const int32 Default = Draw(Candidates, History, Stream, false);
    bool bAnyPity = false;
    for (const FLootCandidate& Candidate : Candidates)
    {
        bAnyPity |= Candidate.bPity;
    }
    if (!bAnyPity)
    {
        return Default;
    }
    const int32 Pity = Draw(Candidates, History, Stream, true);
    // Pity is -1 when damping left no flagged candidate any weight; the general draw then stands.
    return Pity >= 0 ? Pity : Default;
}
} // namespace LootPick
