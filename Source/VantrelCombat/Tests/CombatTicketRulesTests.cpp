// The ticket's rules on their own: the holder's refresh time and draw, the random pick's slots and the ordered
// pick's comparison.
#include "Components/AttackTicketRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(AttackTicketRules, TheHolderKeepsTheTicketForItsRefreshTimeThenByChance)
{
    // The closer pair differs from the plain one in both values, so a rule that read the wrong
    // pair would show: at 11.0 one second has passed, enough for 1.0 but not for 2.0, and a draw
    // of 0.7 gives up against 0.8 but would keep against 0.3.
    FAttackTicketParameters Parameters;
    Parameters.TicketRefreshTime = 2.0f;
    Parameters.TicketChangeChance = 0.3f;
    Parameters.IfSomeoneCloserTicketRefreshTime = 1.0f;
    Parameters.IfSomeoneCloserTicketChangeChance = 0.8f;
    struct FCase
    {
        const char* Name;
        bool bSomeoneCloser;
        float Now;
        float Draw;
        EAttackTicketHolding Expected;
        // How often the rule may ask for a random number. Zero within the refresh time matters
        // because an extra draw would shift the sequence for whoever draws next.
        int32 Draws;
    };
    // The ticket last changed at 10.
    const FCase Cases[] = {
        {"within the refresh time, without a draw", false, 11.9f, 0.0f, EAttackTicketHolding::KeepsUntilRefresh, 0},
        {"a closer attacker shortens the refresh time", true, 11.0f, 0.9f, EAttackTicketHolding::KeepsByChance, 1},
        {"a draw above the chance keeps it", false, 12.0f, 0.31f, EAttackTicketHolding::KeepsByChance, 1},
        {"a draw at the chance gives it up", false, 12.0f, 0.3f, EAttackTicketHolding::Releases, 1},
        {"a closer attacker raises the chance", true, 12.0f, 0.7f, EAttackTicketHolding::Releases, 1},
    };
    for (const FCase& Case : Cases)
    {
        int32 Draws = 0;
        // The rule gets its randomness from this callback, so the result depends on the case alone
        // and not on the shared generator.
        const auto Draw = [&] {
            ++Draws;
            return Case.Draw;
        };
        EXPECT_EQ(FAttackTicketRules::HolderHolding(Parameters, Case.bSomeoneCloser, Case.Now, 10.0f, Draw), Case.Expected) << Case.Name;
        EXPECT_EQ(Draws, Case.Draws) << Case.Name;
    }
}

TEST(AttackTicketRules, TheRandomPickDrawsOnlyWithinItsChanceAndItsLastSlotMeansNoPick)
{
    // The first draw must be below the chance, so 0.5 against 0.5 picks nothing, whereas the
    // holder's rule above counts an equal draw as a hit. The second is scaled by Count + 1 and cut
    // to a whole slot: with two candidates 0.5 gives 1.5, slot 1; 0.7 gives 2.1, slot 2, which is
    // no candidate; 1.0 gives 3 and is held at 2.
    struct FCase
    {
        const char* Name;
        float Chance;
        size_t Count;
        std::vector<float> Draws;
        std::optional<size_t> Expected;
    };
    // Two candidates: three slots of a third each.
    const FCase Cases[] = {
        {"a first draw at the chance picks nothing, without a second", 0.5f, 2, {0.5f}, std::nullopt},
        {"no chance never picks", 0.0f, 2, {0.0f}, std::nullopt},
        {"the first slot", 0.5f, 2, {0.1f, 0.0f}, 0},
        {"the second slot", 0.5f, 2, {0.1f, 0.5f}, 1},
        {"the slot past the end", 0.5f, 2, {0.1f, 0.7f}, std::nullopt},
        {"a draw of 1 stays in the last slot", 0.5f, 2, {0.1f, 1.0f}, std::nullopt},
        {"an empty list has only the last slot", 1.1f, 0, {0.0f, 0.0f}, std::nullopt},
    };
    for (const FCase& Case : Cases)
    {
        size_t Drawn = 0;
        const auto Draw = [&] {
            // A draw beyond the listed ones returns 0 instead of reading past the vector, and
            // still counts, so the comparison of counts below reports it.
            const float Value = Drawn < Case.Draws.size() ? Case.Draws[Drawn] : 0.0f;
            ++Drawn;
            return Value;
        };
        EXPECT_EQ(FAttackTicketRules::RandomPick(Case.Chance, Case.Count, Draw), Case.Expected) << Case.Name;
        EXPECT_EQ(Drawn, Case.Draws.size()) << Case.Name;
    }
}

TEST(AttackTicketRules, TheFirstDifferingAttributeDecidesTheOrderedPickAndIsReadNoFurther)
{
    struct FCase
    {
        const char* Name;
        // Each pair is the challenger's value, then the current choice's: {6, 5} makes the
        // challenger win.
        std::vector<std::pair<float, float>> Values;
        bool bExpected;
        // Pairs fetched before the decision. In {{6, 5}, {0, 9}} the first pair settles it, so the
        // second must stay unread.
        size_t Read;
    };
    const FCase Cases[] = {
        {"no attributes keep the current choice", {}, false, 0},
        {"equal throughout keeps the current choice", {{5, 5}, {2, 2}}, false, 2},
        {"higher in the first wins", {{6, 5}, {0, 9}}, true, 1},
        {"lower in the first loses whatever follows", {{4, 5}, {9, 0}}, false, 1},
        {"a tie passes to the second", {{5, 5}, {3, 2}}, true, 2},
    };
    for (const FCase& Case : Cases)
    {
        size_t Read = 0;
        const bool bPrefers = FAttackTicketRules::Prefers(Case.Values.size(), [&](size_t Index) {
            ++Read;
            return Case.Values[Index];
        });
        EXPECT_EQ(bPrefers, Case.bExpected) << Case.Name;
        EXPECT_EQ(Read, Case.Read) << Case.Name;
    }
}
} // namespace
