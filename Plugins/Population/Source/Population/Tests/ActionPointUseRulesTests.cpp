// How an NPC plays an action point's montage: the loop and exit sections it finds, where a use spawned into the
// point starts, the shuffled order of the loops and the time after which it asks for another point.
#include "Animation/AnimMontage.h"
#include "BehaviorTree/ActionPointUseRules.h"
#include "Core/Random.h"
#include "PopulationSettings.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{
// A montage of the sections, each starting at its time, ending at Length.
UAnimMontage* MakeMontage(std::initializer_list<std::pair<const char*, float>> Sections, float Length)
{
    // Sections keep the order of the list, so a section's place in the list is the index the tests
    // expect back. Length closes the last section, which has no following start to end it.
    auto* Montage = NewObject<UAnimMontage>();
    Montage->SequenceLength = Length;
    for (const auto& [Name, Start] : Sections)
    {
        FCompositeSection Section;
        Section.SectionName = FName(Name);
        Section.StartTime = Start;
        Montage->CompositeSections.push_back(Section);
    }
    return Montage;
}
} // namespace

// A scan takes loop sections up to the first exit that comes after a loop. In "after Out" the
// names give loops 0 and 1 and the exit at 2, so Loop_C at 3 is left out. An exit ahead of the
// loops does not stop the scan: with FastOut at 0 and LOOPING at 1 the loop list is {1}. FastOut
// is optional, but without a loop or without Out the montage is unusable.
TEST(ActionPointUseRules, LoopSectionsAreThoseNamedLoopInAnyCaseBeforeTheFirstExitAfterALoop)
{
    struct FCase
    {
        const char* Name;
        UAnimMontage* Montage;
        std::vector<uint8> Loops;
        uint8 Out;
        uint8 FastOut;
        bool bUsable;
    };
    const FCase Cases[] = {
        {"after Out", MakeMontage({{"Loop_A", 0}, {"loop_b", 1}, {"Out", 2}, {"Loop_C", 3}}, 4), {0, 1}, 2, ActionPointUse::NoSection, true},
        {"an exit before the loops", MakeMontage({{"FastOut", 0}, {"LOOPING", 1}, {"Lo", 2}, {"Out", 3}}, 4), {1}, 3, 0, true},
        {"no Out", MakeMontage({{"Loop_A", 0}, {"FastOut", 1}}, 2), {0}, ActionPointUse::NoSection, 1, false},
        {"no loop", MakeMontage({{"Start", 0}, {"Out", 1}}, 2), {}, 1, ActionPointUse::NoSection, false},
        {"numbered names", MakeMontage({{"Loop_2", 0}, {"LOOP_10", 1}, {"Loo_3", 2}, {"Out", 3}}, 4), {0, 1}, 3, ActionPointUse::NoSection, true},
    };
    // Scanned afresh, and again into the sections the previous case left (only the list's room is kept).
    ActionPointUse::FMontageSections Reused;
    for (const FCase& Case : Cases)
    {
        // Reused still holds the previous case here, so a field the scan forgot to reset would
        // show: "no loop" must come out empty although "no Out" left loop 0 behind.
        ActionPointUse::ScanSections(*Case.Montage, Reused);
        for (const ActionPointUse::FMontageSections& Sections : {ActionPointUse::ScanSections(*Case.Montage), Reused})
        {
            EXPECT_EQ(Sections.LoopSections, Case.Loops) << Case.Name;
            EXPECT_EQ(Sections.OutSection, Case.Out) << Case.Name;
            EXPECT_EQ(Sections.FastOutSection, Case.FastOut) << Case.Name;
            EXPECT_EQ(Sections.IsUsable(), Case.bUsable) << Case.Name;
            // The cases start their sections one second apart from zero, so a section's index is
            // also its start time and the first loop's index can serve as the expected start.
            EXPECT_EQ(Sections.FirstLoopStart, Case.Loops.empty() ? 0.0f : float(Case.Loops[0])) << Case.Name;
        }
    }
    // Here starts and indexes differ, which proves that times are reported and not indexes. The
    // first loop ends where the next section starts, at 1.5, although that section is a loop too.
    const auto Sections = ActionPointUse::ScanSections(*MakeMontage({{"Enter", 0}, {"Loop_A", 0.5f}, {"Loop_B", 1.5f}, {"Out", 2}}, 3));
    EXPECT_EQ(Sections.FirstLoopStart, 0.5f);
    EXPECT_EQ(Sections.FirstLoopEnd, 1.5f);
}

TEST(ActionPointUseRules, ARandomStartLiesInsideTheFirstLoopAndATooShortLoopStartsAtZero)
{
    bool bRandom = false;
    const auto Long = ActionPointUse::ScanSections(*MakeMontage({{"Loop_A", 1}, {"Out", 2}}, 3));
    EXPECT_EQ(ActionPointUse::PickStartPosition(Long, bRandom), 0.0f) << "no random start asked";
    for (int32 Draw = 0; Draw < 200; ++Draw)
    {
        // The flag is both input and output: the call clears it when it cannot give a random
        // start, so it is set again before every draw.
        bRandom = true;
        const float Start = ActionPointUse::PickStartPosition(Long, bRandom);
        EXPECT_TRUE(bRandom);
        // The loop runs from 1 to 2, and a start keeps 0.001 clear of its beginning and 0.01 clear
        // of its end, giving 1.001 to 1.99.
        EXPECT_GE(Start, 1.001f - 1e-6f);
        EXPECT_LE(Start, 1.99f + 1e-6f);
    }
    // With the loop ending at 1.011 both margins meet at 1.001 and leave no room to draw, so the
    // start falls back to 0 and the caller learns of it through the flag.
    const auto Short = ActionPointUse::ScanSections(*MakeMontage({{"Loop_A", 1}, {"Out", 1.011f}}, 3));
    bRandom = true;
    EXPECT_EQ(ActionPointUse::PickStartPosition(Short, bRandom), 0.0f);
    EXPECT_FALSE(bRandom) << "the flag is cleared";
}

// Remaining is the caller's memory between calls: an empty list is refilled from All, and each
// call takes one section out. Three calls therefore use up 3, 5 and 7 in some order and leave the
// list empty, ready for the next seed.
TEST(ActionPointUseRules, EveryLoopPlaysOnceBeforeAnyRepeats)
{
    const std::vector<uint8> All = {3, 5, 7};
    std::vector<uint8> Remaining;
    for (uint32 Seed : {1u, 2u, 3u, 99u})
    {
        FMath::SRand(Seed);
        std::vector<uint8> Played;
        for (int32 Pass = 0; Pass < 3; ++Pass)
        {
            Played.push_back(ActionPointUse::TakeNextLoopSection(Remaining, All));
        }
        EXPECT_THAT(Played, testing::UnorderedElementsAreArray(All)) << "seed " << Seed;
        EXPECT_TRUE(Remaining.empty());
    }
    std::vector<uint8> None;
    EXPECT_EQ(ActionPointUse::TakeNextLoopSection(None, {}), ActionPointUse::NoSection);
}

// With both settings at 10 the range would have no width, yet it is 0.1 wide. That width is added
// after the factor: Infrequent gives 10 * 3 = 30 to 30.1, not 30.3. AfterEachLoop yields 0 and
// Never yields -1, with no draw between bounds.
TEST(ActionPointUseRules, TheTimeAtAPointIsDrawnBetweenTheScaledBounds)
{
    auto* Settings = NewObject<UPopulationSettings>();
    Settings->MinSecondsInSingleAP = 10;
    Settings->MaxSecondsInSingleAP = 10;
    Settings->InfrequentAPChangeTimeMultiplier = 3.0f;
    Settings->FrequentAPChangeTimeMultiplier = 0.001f;
    struct FCase
    {
        EActionPointChangeFrequency Frequency;
        float Low;
        float High;
    };
    const FCase Cases[] = {
        {EActionPointChangeFrequency::Default, 10.0f, 10.1f},
        {EActionPointChangeFrequency::Random, 10.0f, 10.1f},
        {EActionPointChangeFrequency::Infrequent, 30.0f, 30.1f},
        {EActionPointChangeFrequency::Frequent, 0.1f, 0.2f}, // the factor stops at 0.01
        {EActionPointChangeFrequency::AfterEachLoop, 0.0f, 0.0f},
        {EActionPointChangeFrequency::Never, -1.0f, -1.0f},
    };
    for (const FCase& Case : Cases)
    {
        float Lowest = 1e9f;
        float Highest = -1e9f;
        for (int32 Draw = 0; Draw < 500; ++Draw)
        {
            const float Seconds = ActionPointUse::DrawSecondsAtPoint(Case.Frequency, *Settings);
            Lowest = std::min(Lowest, Seconds);
            Highest = std::max(Highest, Seconds);
        }
        EXPECT_GE(Lowest, Case.Low - 1e-4f) << int(Case.Frequency);
        EXPECT_LE(Highest, Case.High + 1e-4f) << int(Case.Frequency);
        // Five hundred draws over a width of 0.1 should spread past 0.05. For the fixed results
        // the limit of -1 lets a spread of zero pass.
        EXPECT_GT(Highest - Lowest, Case.High > Case.Low ? 0.05f : -1.0f) << "drawn afresh each time";
    }
}
