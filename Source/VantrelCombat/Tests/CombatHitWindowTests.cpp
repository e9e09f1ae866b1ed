// Whom an attack reached, on the record alone: once per window, handed on when a window closes, emptied by a new
// attack.
#include "Components/CombatHitWindow.h"

#include <gtest/gtest.h>

TEST(CombatHitWindow, ReachedActorsAreListedOnceAndCountAsEarlierOnceTheirWindowCloses)
{
    // Only the addresses are compared.
    auto* First = reinterpret_cast<AActor*>(0x10);
    auto* Second = reinterpret_cast<AActor*>(0x20);
    FCombatHitWindow Window;
    Window.Reach(First);
    Window.Reach(First);
    Window.Reach(nullptr);
    EXPECT_EQ(Window.HitActorsThisWindow, std::vector<AActor*>{First}) << "once, and no one for none";
    EXPECT_TRUE(Window.HasReached(First));
    EXPECT_FALSE(Window.HasReachedEarlier(First));

    Window.Close();
    EXPECT_FALSE(Window.HasReached(First));
    EXPECT_TRUE(Window.HasReachedEarlier(First));
    Window.Reach(Second);
    Window.Close();
    EXPECT_EQ(Window.HitActorsPreviousWindows, (std::vector<AActor*>{First, Second}));

    Window.Clear();
    EXPECT_FALSE(Window.HasReachedEarlier(First) || Window.HasReachedEarlier(Second));
}
