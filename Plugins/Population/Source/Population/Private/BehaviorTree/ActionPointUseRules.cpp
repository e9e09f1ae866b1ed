/*
 * Holds the rules for playing an action point's montage, apart from the task that uses them: which
 * sections are loops or exits, where playback starts, which loop follows and how long an NPC
 * stays. The functions keep no state of their own; the caller holds the section lists, and chance
 * comes from the shared random generator.
 */
#include "BehaviorTree/ActionPointUseRules.h"
#include "Animation/AnimMontage.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "PopulationSettings.h"

#include <algorithm>
#include <cmath>

namespace ActionPointUse
{
namespace
{
// 0..1 from the shared generator.
float Fraction() { return float(FMath::Rand()) / float(FMath::RandMax); }
} // namespace

FMontageSections ScanSections(const UAnimMontage& Montage)
{
    FMontageSections Sections;
    ScanSections(Montage, Sections);
    return Sections;
}

void ScanSections(const UAnimMontage& Montage, FMontageSections& Sections)
{
    static const FName Out("Out");
    static const FName FastOut("FastOut");
    // The list is moved out before the reset and put back empty, so its allocation survives from
    // one scan to the next.
    std::vector<uint8> LoopRoom = std::move(Sections.LoopSections);
    LoopRoom.clear();
    Sections = FMontageSections();
    Sections.LoopSections = std::move(LoopRoom);
    bool bCheckLoops = true;
    // Section indexes are stored in a uint8, so only indexes 0 to 254 are scanned.
    const int32 Count = std::min(Montage.GetNumSections(), 255);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const FName Name = Montage.GetSectionName(Index);
        // The plain name begins as the whole name does ("Loop_2" is "Loop" numbered), without making its text.
        if (bCheckLoops && QS::StartsWith(Name.GetPlainName(), "Loop", true))
        {
            if (Sections.LoopSections.empty())
            {
                Montage.GetSectionStartAndEndTime(Index, Sections.FirstLoopStart, Sections.FirstLoopEnd);
            }
            Sections.LoopSections.push_back(uint8(Index));
            continue;
        }
        if (Name == Out || Name == FastOut)
        {
            (Name == Out ? Sections.OutSection : Sections.FastOutSection) = uint8(Index);
            // An exit that follows a loop ends the search for loops: in Loop, Out, Loop_2 only the
            // first is taken. An exit before the first loop does not end it.
            bCheckLoops = bCheckLoops && Sections.LoopSections.empty();
        }
    }
}

float PickStartPosition(const FMontageSections& Sections, bool& bInOutStartAtRandomTime)
{
    if (!bInOutStartAtRandomTime)
    {
        return 0.0f;
    }
    // The margins below take 0.011 seconds off the loop, so a shorter one would turn the range
    // round. The flag is cleared to tell the caller that playback starts at 0 after all.
    if (Sections.FirstLoopEnd - Sections.FirstLoopStart < 0.012f)
    {
        bInOutStartAtRandomTime = false;
        return 0.0f;
    }
    const float From = Sections.FirstLoopStart + 0.001f;
    const float To = Sections.FirstLoopEnd - 0.01f;
    return From + Fraction() * (To - From);
}

// Draws without repetition: each loop section is played once before the list is refilled from All,
// so a repeat can only fall where two rounds meet.
uint8 TakeNextLoopSection(std::vector<uint8>& Remaining, const std::vector<uint8>& All)
{
    if (Remaining.empty())
    {
        Remaining = All;
    }
    if (Remaining.empty())
    {
        return NoSection;
    }
    const size_t Count = Remaining.size();
    // Fraction can return exactly 1, which with three sections gives index 3; the limit brings it
    // back to 2.
    const size_t Pick = std::min(size_t(std::floor(Fraction() * float(Count))), Count - 1);
    const uint8 Section = Remaining[Pick];
    // The last entry fills the gap: taking index 0 from {2, 5, 7} leaves {7, 5}. Order does not
    // matter, since picks are random.
    Remaining[Pick] = Remaining.back();
    Remaining.pop_back();
    return Section;
}

// Returns a negative value for no change at all and 0 for a change at every loop end; the other
// frequencies draw a random time between the scaled limits.
float DrawSecondsAtPoint(EActionPointChangeFrequency Frequency, const UPopulationSettings& Settings)
{
    float Factor = 1.0f;
    switch (Frequency)
    {
    case EActionPointChangeFrequency::Never: return -1.0f;
    case EActionPointChangeFrequency::AfterEachLoop: return 0.0f;
    case EActionPointChangeFrequency::Infrequent: Factor = std::max(Settings.InfrequentAPChangeTimeMultiplier, 1.0f); break;
    case EActionPointChangeFrequency::Frequent:
        Factor = std::min(1.0f, Settings.FrequentAPChangeTimeMultiplier);
        Factor = Factor <= 0.01f ? 0.01f : Factor;
        break;
    case EActionPointChangeFrequency::Default:
    case EActionPointChangeFrequency::Random: break;
    }
    const float Low = std::max(Factor * float(Settings.MinSecondsInSingleAP), 0.0f);
    // Keeps the range at least 0.1 wide even when the settings are reversed. With limits 30 and 60
    // and a factor of 0.5 the draw lies between 15 and 30.
    const float High = std::max(Factor * float(Settings.MaxSecondsInSingleAP), Low + 0.1f);
    return Low + Fraction() * (High - Low);
}
} // namespace ActionPointUse
