// When the player earns an achievement: the rows' counter and flag facts, glossary completion, the valleys, the late
// deliveries, the arbiter's items and the re-report after a load, each seen where it lands: the earned marker in the
// facts and the write that reaches the recording online stand-in through the world's achievement manager.
#include "Achievements/VantrelAchievementTags.h"
#include "Achievements/VantrelAchievementsSubsystemImpl.h"
#include "FactsDB.h"
#include "Items/ItemBaseDataAsset.h"
#include "Glossary/GlossarySubsystem.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "TestGameplayTags.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Online/OnlineAchievements.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using testing::ElementsAre;
using testing::IsEmpty;

// AchievementsConfig is left out on purpose: GetConfig appends it, so that a derived fixture can
// run the same settings against another table. The lists are sized for the tests: four valleys,
// three deliveries and two regalia pieces, so each test can stop one step short of earning.
constexpr const char* AchievementsTestSettings = "[/Script/VantrelAchievements.VantrelAchievementsSettings]\n"
                                                 "InvalidAchievementId=ACH_NONE\n"
                                                 "+ValleyTrotterObjectiveTags=Test.Valley.North\n"
                                                 "+ValleyTrotterObjectiveTags=Test.Valley.South\n"
                                                 "+ValleyTrotterObjectiveTags=Test.Valley.East\n"
                                                 "+ValleyTrotterObjectiveTags=Test.Valley.West\n"
                                                 "+DeliveryDelayObjectiveTags=Test.Delivery.Bread\n"
                                                 "+DeliveryDelayObjectiveTags=Test.Delivery.Salt\n"
                                                 "+DeliveryDelayObjectiveTags=Test.Delivery.Wine\n"
                                                 "+ArbitersRegaliaMap=(/AchievementsTests/DA_ArbiterHands,System.Achievement.ArbitersRegaliaHands)\n"
                                                 "+ArbitersRegaliaMap=(/AchievementsTests/DA_ArbiterChest,System.Achievement.ArbitersRegaliaChest)\n"
                                                 "ArbitersBladeItem=/AchievementsTests/DA_ArbiterBlade\n"
                                                 "+SelfishItems=/AchievementsTests/DA_ArbiterToken\n"
                                                 "+SelfishMerchantTags=Test.Merchant.Fence\n"
                                                 "+GoldenEquipmentSlots=Head\n"
                                                 "+GoldenEquipmentSlots=Ring\n";
// The glossary has the relic and the idol.
constexpr const char* AchievementsTestGlossary = "[/Script/VantrelGlossary.VantrelGlossarySettings]\n"
                                                 "+GlossaryTables=/AchievementsTests/DT_Glossary\n";

// Runs the real service and glossary on doubles of the quest and save systems. The recorded
// platform calls are process-wide, so they are cleared before and after each test; otherwise one
// test's writes would show up in the next one's.
class AchievementsTest : public FEngineTest
{
protected:
    // The one point in which the fixtures differ; GetConfig asks it while the configuration is
    // being built.
    virtual FString GetTable() const { return "/AchievementsTests/DT_Achievements"; }
    std::map<FString, FString> GetConfig() const override
    {
        // The table's line must stay between the two blocks: it is a key of the achievements
        // section, and after the glossary block it would fall under the glossary's section header.
        return {{"Game", FString(AchievementsTestSettings) + "AchievementsConfig=" + GetTable() + "\n" + AchievementsTestGlossary}};
    }
    void SetUp() override
    {
        // Tags, content and doubles are put in place before the base SetUp, so that whatever it
        // starts can already resolve the settings' tags and asset paths and find the doubled
        // services.
        RegisterTestGameplayTags("AchievementsTestTags", {"Glossary.Test.Relic", "Glossary.Test.Idol", "Glossary.Test.Lost", "Glossary.Test.Missing", "Test.Valley.North",
                                                          "Test.Valley.South", "Test.Valley.East", "Test.Valley.West", "Test.Valley.Elsewhere",
                                                          "Test.Delivery.Bread", "Test.Delivery.Salt", "Test.Delivery.Wine", "Test.Merchant.Fence",
                                                          "Test.Merchant.Smith"});
        FAssetRegistry::Get().MountContent("/AchievementsTests/", FPaths::SourceRoot() + "/Source/VantrelAchievements/Tests/Content");
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestSaveSystem::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), USaveSystemInterface::StaticClass()});
        FOnlineAchievements::Get().Reset();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base ends first, while the doubles are still installed, and
        // the call record is emptied last, so that writes made during the shutdown go too.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FOnlineAchievements::Get().Reset();
    }
    UVantrelAchievementsSubsystemImpl* Achievements() const
    {
        // Cast to the implementation because the tests also call members that the public interface
        // does not declare, such as OnTryToSetFastTravelState and GetAchievementRows.
        return Cast<UVantrelAchievementsSubsystemImpl>(GameInstance()->GetSubsystem<UVantrelAchievementsSubsystem>());
    }
    // Asked of the quest system at every call rather than kept, since a test may replace the
    // database.
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UQuestSystemInterface>()->GetFactsDB(); }
    UGlossarySubsystem* Glossary() const { return GameInstance()->GetSubsystem<UGlossarySubsystem>(); }
    static FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().RequestGameplayTag(FName(Name)); }
    // The writes that reached the platform once the manager's queries have completed.
    std::vector<FString> Written()
    {
        // A request does not write at once, so frames must pass before the record is read. The
        // result holds everything since the last Reset, not since the last call; later
        // expectations in a test therefore repeat the earlier writes.
        Loop.TickFrames(8);
        std::vector<FString> Writes;
        for (const FString& Call : FOnlineAchievements::Get().GetCalls())
        {
            if (Call.starts_with("Write LocalUser0 "))
            {
                // 17 is the length of the prefix matched above, its trailing space included:
                // "Write LocalUser0 ACH_Miser 100" becomes "ACH_Miser 100". Change both together.
                Writes.push_back(Call.substr(17));
            }
        }
        return Writes;
    }
};

TEST_F(AchievementsTest, ACounterFactEarnsItsAchievementOnReachingTheThreshold)
{
    UFactsDB& Facts = *this->Facts();
    // The threshold is 3, so 2 stays one short and leaves neither a write nor a marker; the 1
    // added below brings the sum to exactly 3, which shows that reaching the threshold is enough.
    Achievements()->AddAchievementProgress(TAG_System_Achievement_Miser, 2);
    EXPECT_THAT(Written(), IsEmpty());
    EXPECT_EQ(Facts.FactGetInt(TAG_System_Achievement_Unlocked_Miser), 0);

    Achievements()->AddAchievementProgress(TAG_System_Achievement_Miser, 1);
    EXPECT_THAT(Written(), ElementsAre("ACH_Miser 100"));
    EXPECT_EQ(Facts.FactGetInt(TAG_System_Achievement_Unlocked_Miser), 1);
    EXPECT_EQ(Achievements()->GetAchievementThreshold(TAG_System_Achievement_Miser), 3);
    EXPECT_EQ(Achievements()->GetAchievementThreshold(TAG_System_Achievement_Smuggler), UVantrelAchievementsSubsystem::NoThreshold);
}

TEST_F(AchievementsTest, AFlagFactEarnsEveryRowThatListsItOnlyWhenPositive)
{
    // Both values are really set as facts, so an observer that reacted to any change, or to any
    // value other than zero, would fail here.
    for (const int32 Value : {0, -4})
    {
        Facts()->FactSetInt(TAG_System_Achievement_Barber, Value);
    }
    EXPECT_THAT(Written(), IsEmpty());
    Facts()->FactSetInt(TAG_System_Achievement_Barber, 1);
    // Two rows list this one tag. ElementsAre also fixes the order of the writes and that each
    // comes once.
    EXPECT_THAT(Written(), ElementsAre("ACH_Barber 100", "ACH_Reuse 100"));
}

TEST_F(AchievementsTest, TheManagerIsAskedWithTheRequestsOwnProgressHeldToItsRange)
{
    struct FCase
    {
        float Progress;
        const char* Written;
        int32 Marker;
    };
    // Below 100 the request is passed on without a marker. -5 is raised to 0 and still written,
    // while 250 is lowered to 100 and therefore earns the achievement, marker included.
    const FCase Cases[] = {{50.0f, "ACH_Miser 50", 0}, {-5.0f, "ACH_Miser 0", 0}, {250.0f, "ACH_Miser 100", 1}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Progress);
        // Each case needs all three resets: the call record, the facts with their earned markers,
        // and the manager. Without them a case would be judged by what the one before it left
        // behind.
        FOnlineAchievements::Get().Reset();
        Facts()->ClearAllFacts();
        ReloadMap(); // a fresh manager, which has not seen ACH_Miser
        Achievements()->UnlockAchievementByName(FName("ACH_Miser"), Case.Progress);
        EXPECT_THAT(Written(), ElementsAre(Case.Written));
        EXPECT_EQ(Facts()->FactGetInt(TAG_System_Achievement_Unlocked_Miser), Case.Marker);
    }
    FLogCapture Capture;
    Achievements()->UnlockAchievementByName(FName("ACH_Barber"), std::nanf(""));
    // Nothing was reset after the last case, so its write is still the only one; an accepted
    // request for ACH_Barber would have added a second element.
    EXPECT_THAT(Written(), ElementsAre("ACH_Miser 100")) << "a progress that is not a number is refused";
    EXPECT_EQ(Capture.Count("refused the progress"), 1);
}

TEST_F(AchievementsTest, AnIdNameOrTagOfNoRowIsIgnoredWithOneWarningNamingItAndTheInvalidIdNeverUnlocks)
{
    FLogCapture Capture;
    Achievements()->UnlockAchievementById(FName("ACH_NotAnAchievement"), 100.0f);
    Achievements()->UnlockAchievementById(FName("ACH_Golden"), 100.0f);
    Achievements()->UnlockAchievementByName(FName("ACH_Unknown"), 100.0f);
    Achievements()->UnlockAchievementByTag(TAG_System_Achievement_Alchemist);
    Achievements()->UnlockAchievementById(FName("ACH_Infamous"), 100.0f);
    EXPECT_THAT(Written(), IsEmpty());
    // The four requests differ in kind, two by the code's identifier, one by the platform's and
    // one by tag, yet each must log its own name exactly once: neither silence nor a repeated
    // warning passes.
    for (const char* Named : {"ACH_NotAnAchievement", "ACH_Golden", "ACH_Unknown", "System.Achievement.Alchemist"})
    {
        EXPECT_EQ(Capture.Count(Named), 1) << Named;
    }
    EXPECT_EQ(Capture.Count("ACH_NONE"), 0) << "the invalid id is a row: silent";
    EXPECT_EQ(Achievements()->GetEasierThanEverName(), FName("ACH_Easy"));
    // Asserted first because the next line dereferences the row; a null would otherwise end the
    // whole run instead of this test.
    ASSERT_NE(Achievements()->FindAchievementRowById(EVantrelAchievementId::ACH_Valley_Trotter), nullptr);
    EXPECT_EQ(Achievements()->FindAchievementRowById(EVantrelAchievementId::ACH_Valley_Trotter)->NameId, FName("ACH_Valley_Trotter"));
}

TEST_F(AchievementsTest, GlossaryCompletionNeedsEveryListedEntryToExistAndBeUnlocked)
{
    // The glossary has the relic and the idol; the collector's row also lists a tag of no entry.
    Glossary()->UnlockEntry(Tag("Glossary.Test.Missing"), false);
    // The tag without an entry was unlocked first, so from here on the collector's row could be
    // held back by the absent entry alone.
    Glossary()->UnlockEntry(Tag("Glossary.Test.Relic"), false);
    EXPECT_THAT(Written(), IsEmpty()) << "an unlocked tag without a glossary entry never counts";
    Glossary()->UnlockEntry(Tag("Glossary.Test.Lost"), false);
    EXPECT_THAT(Written(), IsEmpty()) << "a tag no row watches is not checked";
    Glossary()->UnlockEntry(Tag("Glossary.Test.Idol"), true);
    // Only the row whose entries are both real is earned. The collector's row stays out to the
    // end, although its tag of no entry was unlocked.
    EXPECT_THAT(Written(), ElementsAre("ACH_Antiquarian 100"));
}

TEST_F(AchievementsTest, TheValleyTrotterComesWithTheFastTravelOfTheLastValley)
{
    Achievements()->OnTryToSetFastTravelState(Tag("Test.Valley.Elsewhere"));
    EXPECT_EQ(Facts()->FactGetInt(Tag("Test.Valley.Elsewhere")), 0) << "a tag outside the list sets no fact";
    // Three of the four listed valleys, in another order than the settings give them, so neither
    // the order nor a particular valley can be what decides.
    for (const char* Valley : {"Test.Valley.West", "Test.Valley.North", "Test.Valley.East"})
    {
        Achievements()->TryToUnlockValleyTrotterAchievement(Tag(Valley));
    }
    EXPECT_THAT(Written(), IsEmpty());
    // The last valley comes through the fast travel call, the others through the direct one; both
    // must count towards the same four.
    Achievements()->OnTryToSetFastTravelState(Tag("Test.Valley.South"));
    EXPECT_THAT(Written(), ElementsAre("ACH_Valley_Trotter 100"));
}

TEST_F(AchievementsTest, OnlyDeliveriesWithAFactOfAtLeastTwoCountTowardsTheDelayAchievement)
{
    // One delivery at 2 and two at 1 are not enough. Raising the salt to 2 makes it two late
    // deliveries, which earns the achievement although the bread stays at 1: not all three are
    // needed.
    Facts()->FactSetInt(Tag("Test.Delivery.Bread"), 1);
    Facts()->FactSetInt(Tag("Test.Delivery.Salt"), 1);
    Facts()->FactSetInt(Tag("Test.Delivery.Wine"), 2);
    EXPECT_THAT(Written(), IsEmpty());
    Facts()->FactSetInt(Tag("Test.Delivery.Salt"), 2);
    EXPECT_THAT(Written(), ElementsAre("ACH_Delivery_Delay 100"));
}

TEST_F(AchievementsTest, TheArbitersItemsEarnTheBladeAtOnceAndTheRegaliaWithItsLastPiece)
{
    for (const char* Item : {"DA_ArbiterHands", "DA_ArbiterChest", "DA_ArbiterBlade", "DA_ArbiterToken"})
    {
        // The settings name the items by asset path, while the calls below use their ids, without
        // the "DA_" prefix. Loading them here also makes an absent asset fail under its own name
        // and not as an unearned achievement.
        ASSERT_NE(TSoftObjectPtr<UItemBaseDataAsset>(FSoftObjectPath(FString("/AchievementsTests/") + Item)).LoadSynchronous(), nullptr) << Item;
    }
    Achievements()->OnItemObtained(FName("ArbiterChest"));
    // The same piece again must leave its fact at 1 and earn nothing, so that a duplicate cannot
    // take the place of the hands.
    Achievements()->OnItemObtained(FName("ArbiterChest"));
    EXPECT_EQ(Facts()->FactGetInt(TAG_System_Achievement_ArbitersRegaliaChest), 1);
    EXPECT_THAT(Written(), IsEmpty());
    Achievements()->OnItemObtained(FName("ArbiterHands"));
    Achievements()->OnItemObtained(FName("ArbiterBlade"));
    EXPECT_THAT(Written(), ElementsAre("ACH_Arbiters_Regalia 100", "ACH_Arbiters_Blade 100"));

    // Two near misses, each with one condition met: the selfish item at another merchant, then
    // another item at the listed merchant. Only both together earn it.
    Achievements()->TryToUnlockSelfishAchievement(FName("ArbiterToken"), Tag("Test.Merchant.Smith"));
    Achievements()->TryToUnlockSelfishAchievement(FName("ArbiterHands"), Tag("Test.Merchant.Fence"));
    EXPECT_EQ(Written().size(), 2u) << "the selfish item sold to another merchant, or another item, earns nothing";
    Achievements()->TryToUnlockSelfishAchievement(FName("ArbiterToken"), Tag("Test.Merchant.Fence"));
    EXPECT_THAT(Written(), ElementsAre("ACH_Arbiters_Regalia 100", "ACH_Arbiters_Blade 100", "ACH_Selfish 100"));

    EXPECT_TRUE(Achievements()->IsGoldenAchievementInvenotrySlot(EEquipmentSlotType::Ring));
    EXPECT_FALSE(Achievements()->IsGoldenAchievementInvenotrySlot(EEquipmentSlotType::Chest));
    // The slots come back in the order of the settings, Head before Ring.
    EXPECT_THAT(Achievements()->GetCountedEquipmentSlots(), ElementsAre(uint8(EEquipmentSlotType::Head), uint8(EEquipmentSlotType::Ring)));
}

TEST_F(AchievementsTest, AfterALoadEveryEarnedMarkerIsSentToTheManagerAgain)
{
    // The markers are set directly, as a loaded save would bring them, without the achievement
    // being earned in this session. The one at 0 shows that a marker counts by its value, not by
    // being present.
    Facts()->FactSetInt(TAG_System_Achievement_Unlocked_ArbitersRegalia, 1);
    Facts()->FactSetInt(TAG_System_Achievement_Unlocked_Mastery, 0);
    auto* SaveSystem = Cast<UTestSaveSystem>(GetSaveSystem());
    ASSERT_NE(SaveSystem, nullptr);
    SaveSystem->GameLoaded.Broadcast(FString("Slot"));
    EXPECT_THAT(Written(), ElementsAre("ACH_Arbiters_Regalia 100"));
}

TEST_F(AchievementsTest, TheFactObserversFollowEachFactsDatabaseTheQuestSystemCreates)
{
    auto* Quests = Cast<UTestQuestSystem>(GameInstance()->GetSubsystem<UQuestSystemInterface>());
    UFactsDB* Old = Quests->Facts;
    Quests->Facts = NewObject<UFactsDB>(Quests);
    // Broadcast only after the new database is in place, since listeners can reach it only by
    // asking the quest system.
    Quests->OnFactsDBCreated.Broadcast();
    Old->FactSetInt(TAG_System_Achievement_Barber, 1);
    EXPECT_THAT(Written(), IsEmpty()) << "the old database is no longer observed";
    Quests->Facts->FactSetInt(TAG_System_Achievement_Barber, 1);
    // One write per row also shows that the service did not register twice on the new database.
    EXPECT_THAT(Written(), ElementsAre("ACH_Barber 100", "ACH_Reuse 100"));
}

// Points the settings at a table whose rows have another structure, to show that the service then
// runs with no rows instead of reading them as achievements.
class AchievementsOfAnotherTableTest : public AchievementsTest
{
protected:
    FString GetTable() const override { return "/AchievementsTests/DT_NotAchievements"; }
};

TEST_F(AchievementsOfAnotherTableTest, ATableOfAnotherRowStructureGivesNoRows)
{
    EXPECT_THAT(Achievements()->GetAchievementRows(), IsEmpty());
    // With no row to find, the answer is the InvalidAchievementId of the settings.
    EXPECT_EQ(Achievements()->GetEasierThanEverName(), FName("ACH_NONE"));
}
} // namespace
