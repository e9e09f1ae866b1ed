// The ticket holder's rule on its own: the refresh time, then one draw against the change chance.
#include "Components/CombatComponentBase.h"

#include <gtest/gtest.h>

namespace
{
TEST(AttackTicketRules, TheHolderKeepsTheTicketForItsRefreshTimeThenByChance)
{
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
        const auto Draw = [&] {
            ++Draws;
            return Case.Draw;
        };
        EXPECT_EQ(FAttackTicketRules::HolderHolding(Parameters, Case.bSomeoneCloser, Case.Now, 10.0f, Draw), Case.Expected) << Case.Name;
        EXPECT_EQ(Draws, Case.Draws) << Case.Name;
    }
}
} // namespace
