// The fighter's events record alone: it is never copied, so a subscription belongs to the fighter it was made on.
#include "Components/CombatEvents.h"

#include <gtest/gtest.h>

#include <type_traits>

static_assert(!std::is_copy_constructible_v<FCombatEvents> && !std::is_copy_assignable_v<FCombatEvents>,
              "a copied events record would carry its subscriptions to another fighter");

TEST(CombatEvents, ASubscriptionHearsItsOwnFightersEventUntilRemoved)
{
    FCombatEvents Fighter;
    FCombatEvents Other;
    std::vector<EDefenseType> Heard;
    const FDelegateHandle Handle = Fighter.OnDefended.AddLambda([&](EDefenseType Defense) { Heard.push_back(Defense); });
    Fighter.OnDefended.Broadcast(EDefenseType::Block);
    Other.OnDefended.Broadcast(EDefenseType::Parry);
    Fighter.OnDefended.Remove(Handle);
    Fighter.OnDefended.Broadcast(EDefenseType::OmniBlock);
    EXPECT_EQ(Heard, std::vector<EDefenseType>{EDefenseType::Block});
}
