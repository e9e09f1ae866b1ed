/*
 * Checks how a tag count container adds up counts along the tag tree and whom it tells about
 * changes. The tests drive it through UpdateTagCount and SetTagCount, then compare total counts,
 * explicit counts, matching queries and the events that listeners recorded. The Boolean answer of
 * both calls is tested as "the tag appeared or disappeared", not "the count changed". Each test
 * builds its own container, so they share only the registered tags.
 */
#include "AllocationCounter.h"
#include "TagTestTags.h"
#include "Tags/GameplayTagCountContainer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

// One notification as a listener heard it. Equality lets the matchers compare whole sequences, and
// the stream operator makes a failed comparison readable.
struct FEvent
{
    FString Tag;
    int32 Count;
    bool operator==(const FEvent&) const = default;
    friend std::ostream& operator<<(std::ostream& Out, const FEvent& Event) { return Out << Event.Tag << "=" << Event.Count; }
};
} // namespace

// A tag's total is its own explicit count plus those of the tags below it: 2 for MothBrood and 1
// for Dead give 3 at "Character.State" and again at "Character".
TEST(GameplayTagCountContainer, CountsEachTagWithTheTagsBelowIt)
{
    FGameplayTagCountContainer Counts;
    EXPECT_TRUE(Counts.UpdateTagCount(TAG_Character_State_Stun_MothBrood, 2));
    EXPECT_TRUE(Counts.UpdateTagCount(TAG_Character_State_Dead, 1));
    EXPECT_EQ(Counts.GetTagCount(TAG_Character_State_Stun_MothBrood), 2);
    EXPECT_EQ(Counts.GetTagCount(TAG_Character_State_Stun), 2);
    EXPECT_EQ(Counts.GetTagCount(Tag("Character.State")), 3);
    EXPECT_EQ(Counts.GetTagCount(Tag("Character")), 3);
    // Stun has a total of 2 but was not added itself, so its explicit count stays 0.
    EXPECT_EQ(Counts.GetExplicitTagCount(TAG_Character_State_Stun), 0);
    EXPECT_EQ(Counts.GetExplicitTagCount(TAG_Character_State_Stun_MothBrood), 2);
    EXPECT_TRUE(Counts.HasMatchingGameplayTag(Tag("Character.State")));
    EXPECT_FALSE(Counts.HasMatchingGameplayTag(TAG_Combat));
    EXPECT_FALSE(Counts.HasMatchingGameplayTag(FGameplayTag()));
    // HasTag on the explicit tags matches through parents, so the more specific MothBrood
    // satisfies Stun.
    EXPECT_TRUE(Counts.GetExplicitGameplayTags().HasTag(TAG_Character_State_Stun));

    FGameplayTagContainer Both;
    Both.AddTag(TAG_Character_State_Stun);
    Both.AddTag(TAG_Combat);
    EXPECT_TRUE(Counts.HasAnyMatchingGameplayTags(Both));
    // Stun is present and Combat is not, which is enough for "any" but not for "all".
    EXPECT_FALSE(Counts.HasAllMatchingGameplayTags(Both));
    // An empty query has nothing that could be missing, so "all" holds, and nothing that could be
    // found, so "any" does not.
    EXPECT_TRUE(Counts.HasAllMatchingGameplayTags(FGameplayTagContainer()));
    EXPECT_FALSE(Counts.HasAnyMatchingGameplayTags(FGameplayTagContainer()));
}

TEST(GameplayTagCountContainer, RemovingMoreThanATagHasLeavesItsSistersCountsAlone)
{
    FGameplayTagCountContainer Counts;
    Counts.UpdateTagCount(TAG_Character_State_Stun, 1);
    Counts.UpdateTagCount(TAG_Character_State_Dead, 1);
    // Only the one count that exists is taken away. The parent goes from 2 to 1; subtracting the
    // full 5 there would wipe out the count that Dead contributes.
    EXPECT_TRUE(Counts.UpdateTagCount(TAG_Character_State_Stun, -5));
    EXPECT_EQ(Counts.GetExplicitTagCount(TAG_Character_State_Stun), 0);
    EXPECT_EQ(Counts.GetTagCount(Tag("Character.State")), 1);
    EXPECT_TRUE(Counts.HasMatchingGameplayTag(Tag("Character")));
    EXPECT_FALSE(Counts.GetExplicitGameplayTags().HasTag(TAG_Character_State_Stun));
    // Nothing left to take away, nothing to add: no change.
    EXPECT_FALSE(Counts.UpdateTagCount(TAG_Character_State_Stun, -1));
    EXPECT_FALSE(Counts.UpdateTagCount(TAG_Character_State_Stun, 0));
    // The empty tag cannot be counted, so even a positive change reports nothing.
    EXPECT_FALSE(Counts.UpdateTagCount(FGameplayTag(), 1));
}

// Once a tag has been counted, removing it and adding it again must not allocate memory.
TEST(GameplayTagCountContainer, ATagThatComesAndGoesTakesNoRoomAgain)
{
    FGameplayTagCountContainer Counts;
    Counts.UpdateTagCount(TAG_Character_State_Dead, 1);
    // Looked up before the loop, so that the lookup stays outside the measured scope.
    const FGameplayTag State = Tag("Character.State");
    std::vector<FEvent> Heard;
    // Room for the events is made up front, and clear() keeps it, so recording them does not grow
    // the vector while allocations are counted.
    Heard.reserve(16);
    Counts.RegisterGameplayTagEvent(TAG_Character_State_Stun_MothBrood).AddLambda([&Heard](const FGameplayTag, int32 Count) { Heard.push_back({"", Count}); });
    for (int32 Round = 0; Round < 3; ++Round)
    {
        Heard.clear();
        const QSAllocationCounter::FScope Scope;
        EXPECT_TRUE(Counts.UpdateTagCount(TAG_Character_State_Stun_MothBrood, 1));
        // Dead contributes 1 throughout and MothBrood 1 for the moment.
        EXPECT_EQ(Counts.GetTagCount(State), 2);
        EXPECT_TRUE(Counts.UpdateTagCount(TAG_Character_State_Stun_MothBrood, -1));
        // The first round may allocate whatever the container needs for the new tag; the later
        // rounds must reuse it.
        if (Round > 0)
        {
            EXPECT_EQ(Scope.ThisThread(), 0u) << "round " << Round;
        }
        // Gone as before: no count, not among the explicit tags, heard coming and going.
        EXPECT_EQ(Counts.GetTagCount(TAG_Character_State_Stun), 0);
        EXPECT_EQ(Counts.GetExplicitTagCount(TAG_Character_State_Stun_MothBrood), 0);
        EXPECT_FALSE(Counts.HasMatchingGameplayTag(TAG_Character_State_Stun));
        EXPECT_FALSE(Counts.GetExplicitGameplayTags().HasTag(TAG_Character_State_Stun));
        EXPECT_EQ(Heard, (std::vector<FEvent>{{"", 1}, {"", 0}}));
    }
    // The count of Dead has survived all three rounds.
    EXPECT_EQ(Counts.GetTagCount(State), 1);
}

// The answer follows presence: 0 to 3 is true, 3 to 3 and 3 to 1 are false, and 1 to -2 is true
// because a negative target ends at 0.
TEST(GameplayTagCountContainer, SetTagCountMovesTheExplicitCount)
{
    FGameplayTagCountContainer Counts;
    EXPECT_TRUE(Counts.SetTagCount(TAG_Combat_Mode_Sword, 3));
    EXPECT_FALSE(Counts.SetTagCount(TAG_Combat_Mode_Sword, 3));
    // The count moves, the presence does not.
    EXPECT_FALSE(Counts.SetTagCount(TAG_Combat_Mode_Sword, 1));
    EXPECT_EQ(Counts.GetTagCount(TAG_Combat), 1);
    EXPECT_TRUE(Counts.SetTagCount(TAG_Combat_Mode_Sword, -2));
    EXPECT_EQ(Counts.GetTagCount(TAG_Combat), 0);
    // Puts a count back so that Reset has something to clear.
    Counts.UpdateTagCount(TAG_Combat_Mode_Sword, 1);
    Counts.Reset();
    EXPECT_EQ(Counts.GetTagCount(TAG_Combat), 0);
    EXPECT_TRUE(Counts.GetExplicitGameplayTags().IsEmpty());
}

// Listeners without an event type and the generic listener hear a tag appear or disappear, while
// AnyCountChange hears each change of the total. The expected lists also fix the order: from the
// changed tag up to the root, and for each tag generic, then "new", then "any".
TEST(GameplayTagCountContainer, NewOrRemovedFiresOnAppearingAndDisappearingAndAnyChangeOnEveryChange)
{
    FGameplayTagCountContainer Counts;
    std::vector<FEvent> Events;
    auto Record = [&Events](const char* Kind) {
        // Kind is captured by value because the returned lambda outlives this call. Events is
        // shared by reference, so all listeners write into one sequence.
        return [&Events, Kind](const FGameplayTag Changed, int32 Count) { Events.push_back({FString(Kind) + " " + Changed.ToString(), Count}); };
    };
    Counts.RegisterGameplayTagEvent(TAG_Combat).AddLambda(Record("new"));
    Counts.RegisterGameplayTagEvent(TAG_Combat, EGameplayTagEventType::AnyCountChange).AddLambda(Record("any"));
    Counts.RegisterGameplayTagEvent(TAG_Combat_Mode_Sword).AddLambda(Record("new"));
    Counts.RegisterGenericGameplayEvent().AddLambda(Record("generic"));

    Counts.UpdateTagCount(TAG_Combat_Mode_Sword, 1);
    // All three levels go from 0 to 1, so each sends a generic event. Combat.Mode has no listener
    // of its own and appears just once.
    EXPECT_THAT(Events, testing::ElementsAre(FEvent{"generic Combat.Mode.Sword", 1}, FEvent{"new Combat.Mode.Sword", 1}, FEvent{"generic Combat.Mode", 1},
                                             FEvent{"generic Combat", 1}, FEvent{"new Combat", 1}, FEvent{"any Combat", 1}));
    Events.clear();
    Counts.UpdateTagCount(TAG_Combat_Mode_Fists, 2);
    // Only Fists is new. Combat goes from 1 to 3 and was already present, so just its
    // AnyCountChange listener fires.
    EXPECT_THAT(Events, testing::ElementsAre(FEvent{"generic Combat.Mode.Fists", 2}, FEvent{"any Combat", 3}));
    Events.clear();
    Counts.UpdateTagCount(TAG_Combat_Mode_Sword, -1);
    Counts.UpdateTagCount(TAG_Combat_Mode_Fists, -2);
    // Removing Sword leaves Combat at 2, held by Fists. Removing both counts of Fists then empties
    // all three levels, so their disappearance is reported here.
    EXPECT_THAT(Events, testing::ElementsAre(FEvent{"generic Combat.Mode.Sword", 0}, FEvent{"new Combat.Mode.Sword", 0}, FEvent{"any Combat", 2},
                                             FEvent{"generic Combat.Mode.Fists", 0}, FEvent{"generic Combat.Mode", 0}, FEvent{"generic Combat", 0},
                                             FEvent{"new Combat", 0}, FEvent{"any Combat", 0}));
}

// A listener may read the container, register another listener and change counts while it is being
// notified.
TEST(GameplayTagCountContainer, ListenersSeeSettledCountsAndMayChangeTheContainer)
{
    FGameplayTagCountContainer Counts;
    std::vector<int32> SeenParentCounts;
    Counts.RegisterGameplayTagEvent(TAG_Character_State_Stun).AddLambda([&](const FGameplayTag, int32 Count) {
        // Character is an ancestor of the tag being reported, so this shows that the counts
        // further up are updated before listeners run.
        SeenParentCounts.push_back(Counts.GetTagCount(Tag("Character")));
        // Stops the recursion: the nested removal calls this listener again with 0, which must not
        // remove anything more.
        if (Count > 0)
        {
            // Waking up at once: removes what was just added, and listens to a new tag meanwhile.
            Counts.RegisterGameplayTagEvent(TAG_Character_State_Dead).AddLambda([](const FGameplayTag, int32) {});
            Counts.UpdateTagCount(TAG_Character_State_Stun_MothBrood, -1);
        }
    });
    Counts.UpdateTagCount(TAG_Character_State_Stun_MothBrood, 1);
    // The first call sees the added count. The nested call, made from inside the first, already
    // sees it gone.
    EXPECT_THAT(SeenParentCounts, testing::ElementsAre(1, 0));
    EXPECT_EQ(Counts.GetTagCount(Tag("Character")), 0);
}
