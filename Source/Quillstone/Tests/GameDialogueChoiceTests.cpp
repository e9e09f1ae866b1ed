/*
 * Checks how dialogue choices decide whether they are offered, which text and style they show, and
 * what they tell the rest of the game when picked. The plain TEST cases call static rule functions
 * with bare values and need no world. The GameDialogueChoices cases work in a test world with
 * service doubles and read the hub and hunger subsystems from it. Row texts come from a table
 * placed in the settings' default object, which outlives a single test, so TearDown empties it
 * again. A selection runs from OnSpecialChoiceSelected to the hub's delegates, where
 * UHubAnnouncementLog turns it into strings that a test compares in order.
 */
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Cinematic/Nodes/SpecialDialogueChoice.h"
#include "Conditions/CurrencyChoiceCondition.h"
#include "Conditions/ItemChoiceCondition.h"
#include "Content/DataTable.h"
#include "Core/StringUtils.h"
#include "Tags/NativeGameplayTags.h"
#include "Dialogue/Conditions/VampireHungerChoiceCondition.h"
#include "Dialogue/SpecialChoices/CurrencyPaymentSpecialChoice.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "SpecialChoices/AlertLevelSpecialChoice.h"
#include "SpecialChoices/FistfightSpecialChoice.h"
#include "SpecialChoices/HealerSpecialChoice.h"
#include "SpecialChoices/NPCPaymentSpecialChoice.h"
#include "SpecialChoices/ProgressTimeRelativeSpecialChoice.h"
#include "SpecialChoices/ReadSpecialChoice.h"
#include "SpecialChoices/SwordfightSpecialChoice.h"
#include "SpecialChoices/TeacherSpecialChoice.h"
#include "SpecialChoices/UpgradeSpecialChoice.h"
#include "SpecialChoices/DrinkBloodSpecialChoice.h"
#include "SpecialChoices/ExitSpecialChoice.h"
#include "SpecialChoices/ItemPaymentSpecialChoice.h"
#include "Items/ItemBaseDataAsset.h"
#include "SpecialChoices/ProgressTimeAbsoluteSpecialChoice.h"
#include "SpecialChoices/ShopSpecialChoice.h"
#include "SpecialChoices/VampireUrgeSpecialDialogueChoice.h"
#include "TimeSystem/TimeSystemTypes.h"
#include "VampireHungerSubsystem.h"
#include "VantrelDialogueSubsystem.h"

#include <gmock/gmock.h>

// One tag serves both ends of the search: the picked choice carries it as NPCTag and the
// dialogue's participant as IdentityTag. That match is what lets a choice find its NPC in the
// announcement test.
QS_DEFINE_NATIVE_TAG(TAG_TestHub_Merchant, "Test.Hub.Merchant");

// Reaches the settings' special-choice table, which only the settings' file sets.
struct FCinematicSettingsAccess
{
    // Returns a reference, so the same call sets the table and clears it. The change lands in
    // whatever object is passed, here the shared default object, and stays until it is undone.
    static TSoftObjectPtr<UDataTable>& SpecialChoices(UCinematicSettings& Settings) { return Settings.SpecialChoices; }
};

namespace
{
using EResult = EInventoryResult;

// Writes every announcement of the dialogue hub into one list, as "<delegate> <arguments>".
class UHubAnnouncementLog : public UObject
{
    QS_CLASS(UHubAnnouncementLog, UObject)
public:
    // Must run before the first pick, since a delegate reaches only listeners that were already
    // added. The handlers' signatures follow what each delegate carries: an actor, an inventory, a
    // path, plain numbers or nothing.
    void Listen(UVantrelDialogueSubsystem& Hub)
    {
        using FNPC = TScriptDelegate<void(AActor*)>;
        using FInventory = TScriptDelegate<void(UInventoryComponent*)>;
        Hub.OnExitSpecialChoiceSelected.Add(TScriptDelegate<void()>::Create(this, FName("Exit"), &UHubAnnouncementLog::Exit));
        Hub.OnHealerSpecialChoiceSelected.Add(FNPC::Create(this, FName("Healer"), &UHubAnnouncementLog::Healer));
        Hub.OnTeacherSpecialChoiceSelected.Add(FNPC::Create(this, FName("Teacher"), &UHubAnnouncementLog::Teacher));
        Hub.OnFistfightSpecialChoiceSelected.Add(FNPC::Create(this, FName("Fistfight"), &UHubAnnouncementLog::Fistfight));
        Hub.OnSwordfightSpecialChoiceSelected.Add(FNPC::Create(this, FName("Swordfight"), &UHubAnnouncementLog::Swordfight));
        Hub.OnDrinkBloodSpecialChoiceSelected.Add(FNPC::Create(this, FName("DrinkBlood"), &UHubAnnouncementLog::DrinkBlood));
        Hub.OnShopSpecialChoiceSelected.Add(FInventory::Create(this, FName("Shop"), &UHubAnnouncementLog::Shop));
        Hub.OnUpgradeSpecialChoiceSelected.Add(FInventory::Create(this, FName("Upgrade"), &UHubAnnouncementLog::Upgrade));
        Hub.OnReadSpecialChoiceSelected.Add(TScriptDelegate<void(const FSoftObjectPath&)>::Create(this, FName("Read"), &UHubAnnouncementLog::Read));
        Hub.OnVampireUrgeSpecialChoiceSelected.Add(TScriptDelegate<void()>::Create(this, FName("Urge"), &UHubAnnouncementLog::Urge));
        // The forced flag has a delegate of its own beside the urge's, so a single pick of the
        // urge leaves two entries, for example "Urge" followed by "Forced yes".
        Hub.OnLastVampireUrgeForced.Add(TScriptDelegate<void(bool)>::Create(this, FName("Forced"), &UHubAnnouncementLog::Forced));
        Hub.OnProgressTimeAbsoluteSpecialChoiceSelected.Add(
            TScriptDelegate<void(int32, int32)>::Create(this, FName("Absolute"), &UHubAnnouncementLog::Absolute));
        Hub.OnProgressTimeRelativeSpecialChoiceSelected.Add(
            TScriptDelegate<void(const FQuestTimeProgressionTypeDefinition&)>::Create(this, FName("Relative"), &UHubAnnouncementLog::Relative));
    }
    void Exit() { Heard.push_back("Exit"); }
    void Healer(AActor* NPC) { Heard.push_back("Healer " + Name(NPC)); }
    void Teacher(AActor* NPC) { Heard.push_back("Teacher " + Name(NPC)); }
    void Fistfight(AActor* NPC) { Heard.push_back("Fistfight " + Name(NPC)); }
    void Swordfight(AActor* NPC) { Heard.push_back("Swordfight " + Name(NPC)); }
    void DrinkBlood(AActor* NPC) { Heard.push_back("DrinkBlood " + Name(NPC)); }
    void Shop(UInventoryComponent* Inventory) { Heard.push_back("Shop " + Name(Inventory)); }
    void Upgrade(UInventoryComponent* Inventory) { Heard.push_back("Upgrade " + Name(Inventory)); }
    // Writes the soft path as text without loading what it points to, so a test can name a
    // readable that has no asset behind it.
    void Read(const FSoftObjectPath& Readable) { Heard.push_back("Read " + Readable.ToString()); }
    void Urge() { Heard.push_back("Urge"); }
    void Forced(bool bForced) { Heard.push_back(bForced ? "Forced yes" : "Forced no"); }
    // The minutes are padded to two digits: 6 and 30 give "Absolute 6:30", while 6 and 5 would
    // give "Absolute 6:05".
    void Absolute(int32 Hours, int32 Minutes) { Heard.push_back(QS::Printf("Absolute %d:%02d", Hours, Minutes)); }
    void Relative(const FQuestTimeProgressionTypeDefinition& Time)
    {
        // The progression type is written as its number, so an expected string has to cast the
        // enum value to int32 in the same way.
        Heard.push_back(QS::Printf("Relative type %d %d:%02d, %d segments", int32(Time.TimeProgressionType), Time.Hours, Time.Minutes, Time.TimeSegments));
    }
    // Null becomes "none", which keeps a choice that announces itself without an NPC apart from a
    // choice that announces nothing at all.
    static FString Name(const UObject* Object) { return Object ? Object->GetName() : FString("none"); }
    // Grows until a test clears it. Pick clears it before each selection, so that what it returns
    // belongs to that selection alone.
    std::vector<FString> Heard;
};

// Two text styles of the designer's.
class UTestOrdinaryQuantityStyle : public UCommonTextStyle
{
    QS_CLASS(UTestOrdinaryQuantityStyle, UCommonTextStyle)
};
// Adds nothing to its base, like the class before it. The style test compares class pointers only,
// so two distinct classes are enough to show which slot of the row was read.
class UTestProgressingQuantityStyle : public UCommonTextStyle
{
    QS_CLASS(UTestProgressingQuantityStyle, UCommonTextStyle)
};

// Evaluate works on the inventory's answers, so the rule can be checked without an inventory, a
// player or item assets.
TEST(ItemChoiceConditionRule, AnswersEachKindOverTheInventorysAnswers)
{
    struct FCase
    {
        EItemConditionType Condition;
        // One answer for each required item. The map {A: 3, B: 1} with two A and no B held becomes
        // NotEnoughItems, ItemsNotFound.
        std::vector<EResult> Answers;
        bool bExpected;
        // Streamed into the expectation, because all cases share one line and a failure could not
        // otherwise be told apart.
        const char* What;
    };
    // A shortage counts differently by kind. One A out of three is enough for HasAll, which fails
    // here only on ItemsNotFound, but two A out of three is not enough for HasAny, which passes
    // here only with a Success. DoesntHave holds as soon as one of the items is absent, so holding
    // A without B passes. An empty map gives true for HasAll and false for the other two.
    const std::vector<FCase> Cases = {
        {EItemConditionType::HasAll, {EResult::NotEnoughItems}, true, "{A: 3} holding one A: presence only"},
        {EItemConditionType::HasAll, {EResult::ItemsNotFound}, false, "{A: 3} holding none"},
        {EItemConditionType::HasAny, {EResult::NotEnoughItems, EResult::ItemsNotFound}, false, "{A: 3, B: 1} holding two A and no B"},
        {EItemConditionType::HasAny, {EResult::NotEnoughItems, EResult::Success}, true, "{A: 3, B: 1} holding one B"},
        {EItemConditionType::DoesntHave, {EResult::Success, EResult::ItemsNotFound}, true, "{A: 1, B: 1} holding A only"},
        {EItemConditionType::DoesntHave, {EResult::Success, EResult::Success}, false, "holding both"},
        {EItemConditionType::HasAll, {EResult::Failure}, true, "an inventory not ready counts as present"},
        {EItemConditionType::HasAll, {}, true, "empty map"},
        {EItemConditionType::HasAny, {}, false, "empty map"},
        {EItemConditionType::DoesntHave, {}, false, "empty map"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UItemChoiceCondition::Evaluate(Case.Condition, Case.Answers), Case.bExpected) << Case.What;
    }
}

// The arguments are the current stage, the required stage and the comparison, in that order. Above
// is strict, so Medium against a required Medium does not open the choice. A failed comparison
// gives Locked, not Hidden.
TEST(AlertLevelChoiceRule, MediumAboveOpensOnlyAtHigh)
{
    using EStage = EAlertStage;
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::Low, EStage::Medium, EAlertLevelCondition::Above), EChoiceAvailability::Locked);
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::Medium, EStage::Medium, EAlertLevelCondition::Above), EChoiceAvailability::Locked);
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::High, EStage::Medium, EAlertLevelCondition::Above), EChoiceAvailability::Unlocked);
    // The current stage stands on the left of the comparison: Low is below Medium and High is not.
    // Swapping the first two arguments would reverse both Below answers.
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::Low, EStage::Medium, EAlertLevelCondition::Below), EChoiceAvailability::Unlocked);
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::Medium, EStage::Medium, EAlertLevelCondition::Equal), EChoiceAvailability::Unlocked);
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::High, EStage::Medium, EAlertLevelCondition::Below), EChoiceAvailability::Locked);
}

// HoursUntil measures from the given moment to the next time the clock shows the target, and
// SegmentsFor rounds those hours up to whole segments. The cases feed the first result into the
// second, as a displayed quantity needs both.
TEST(ProgressTimeChoiceRule, AnAbsoluteProgressionToSixShowsTheSegmentsUntilIt)
{
    // Day 3, so that the day of the current time matters.
    const auto At = [](int32 Hour, int32 Minute) { return 3 * GameTime::MsPerDay + Hour * GameTime::MsPerHour + Minute * GameTime::MsPerMinute; };
    struct FCase
    {
        int64 Now;
        double Hours;
        int32 Segments;
    };
    // With 6:00 as the target, one hour is left at 5:00. At 7:00 that day's six has passed, so the
    // wait runs to the next day's, 23 hours on. At 6:00 sharp the answer is 0 and not 24. At 5:59
    // the last minute is 1/60 of an hour and still shows as one segment.
    for (const FCase& Case : {FCase{At(5, 0), 1.0, 1}, FCase{At(7, 0), 23.0, 23}, FCase{At(6, 0), 0.0, 0}, FCase{At(5, 59), 1.0 / 60.0, 1}})
    {
        const double Hours = UProgressTimeAbsoluteSpecialChoice::HoursUntil(Case.Now, 6, 0);
        // Compared with a tolerance of a few units in the last place, because 1/60 has no exact
        // binary form and the two sides may reach it by different arithmetic.
        EXPECT_DOUBLE_EQ(Hours, Case.Hours);
        EXPECT_EQ(UProgressTimeSpecialChoiceBase::SegmentsFor(Hours, 12), Case.Segments);
    }
    // Minutes that are not a whole number of hours still round up to whole segments only when beyond one.
    EXPECT_EQ(UProgressTimeSpecialChoiceBase::SegmentsFor(1.0 + 30.0 / 60.0, 12), 2);
    // A whole number of hours must not be rounded further: 2.0 stays 2, the same count that 1.5
    // hours is rounded up to.
    EXPECT_EQ(UProgressTimeSpecialChoiceBase::SegmentsFor(2.0, 8), 2);
}

// Gives each test a world, the two subsystems that the choices consult and a way to fill the
// special-choice table. The pointers are borrowed from the world and the game instance, so they
// hold only between SetUp and TearDown.
class GameDialogueChoices : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in ahead of the base SetUp, so that whatever the base starts finds them
        // in place. TearDown undoes this in the opposite order.
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        // Looked up only after the base SetUp, since the world and the game instance come from the
        // base fixture.
        Hub = World()->GetSubsystem<UVantrelDialogueSubsystem>();
        // The tests that write a hunger level through this pointer stop on null with an ASSERT
        // first; the others do not touch it.
        Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>();
    }
    void TearDown() override
    {
        // The default object is shared by later tests. Without this reset a following test would
        // still see a table that was made for a world already torn down.
        FCinematicSettingsAccess::SpecialChoices(*GetMutableDefault<UCinematicSettings>()) = TSoftObjectPtr<UDataTable>();
        FEngineTest::TearDown();
        // Removed last, so that anything the base shuts down can still reach the doubles while it
        // ends.
        FServiceDoubles::Uninstall();
    }
    // A special-choice table in memory with the rows given, in order.
    void UseTable(const std::vector<std::pair<UClass*, const char*>>& Rows)
    {
        // Each call makes a new table, so no rows remain from an earlier one. The member keeps it
        // at hand for tests that add rows of their own afterwards.
        Table = NewObject<UDataTable>(World());
        // Comes before the first AddRow, since the table has to know the row type it takes.
        Table->SetRowStruct(FSpecialDialogueChoiceRow::StaticStruct());
        int32 Index = 0;
        for (const auto& [Class, Text] : Rows)
        {
            FSpecialDialogueChoiceRow Row;
            Row.Type = Class;
            Row.DefaultText = FText::FromString(Text);
            // Rows are named by their index, Row0, Row1 and so on. Two rows can therefore carry
            // the same class without sharing a name, which the later-row test depends on.
            Table->AddRow(FName(QS::Printf("Row%d", Index++)), Row);
        }
        // The choices look the table up through the settings' default object, so replacing the
        // pointer here is enough for every choice made afterwards or before.
        FCinematicSettingsAccess::SpecialChoices(*GetMutableDefault<UCinematicSettings>()) = TSoftObjectPtr<UDataTable>(Table);
    }

    UVantrelDialogueSubsystem* Hub = nullptr;
    UVampireHungerSubsystem* Hunger = nullptr;
    // Null until UseTable has run, so a test may add rows through it only after that call.
    UDataTable* Table = nullptr;
};

// GetText receives the line's own text and turns to the table when that is empty. Rows are matched
// by exact class, and where several match, the last one in the table gives the text.
TEST_F(GameDialogueChoices, TheLaterRowOfTheExactClassGivesTheTextAndParentRowsDoNotMatch)
{
    auto* Shop = NewObject<UShopSpecialChoice>(World());
    EXPECT_EQ(Shop->GetText(FText()).ToString(), "") << "no table in memory";
    UseTable({{UShopSpecialChoice::StaticClass(), "First"}, {UNPCInteractionSpecialChoice::StaticClass(), "Parent"},
              {UShopSpecialChoice::StaticClass(), "Second"}});
    EXPECT_EQ(Shop->GetText(FText()).ToString(), "Second");
    // A text of the line's own is shown alone here; the row's text is not added to it. The payment
    // choices tested further down differ, since they append their argument.
    EXPECT_EQ(Shop->GetText(FText::FromString("Own")).ToString(), "Own");
    // The table has no row for the exit choice, so it gets an empty text and does not borrow the
    // row of another class.
    EXPECT_EQ(NewObject<UExitSpecialChoice>(World())->GetText(FText()).ToString(), "");
}

TEST_F(GameDialogueChoices, TheQuantityTextStyleIsTheRowsForTheKindOfLine)
{
    auto* Choice = NewObject<UExitSpecialChoice>(World());
    // The argument selects the slot: true asks for the progressing style, false for the ordinary
    // one. Without a matching row the answer is a null class, not a default style.
    EXPECT_EQ(Choice->GetQuantityTextStyle(true).Get(), nullptr) << "no row";
    // This first row carries no styles. The styled row added below matches the same class and
    // comes later, so it is the one whose styles are read.
    UseTable({{UExitSpecialChoice::StaticClass(), "Leave"}});
    // Filled by hand, since UseTable sets only the class and the default text of a row.
    FSpecialDialogueChoiceRow Row;
    Row.Type = UExitSpecialChoice::StaticClass();
    Row.QuantityInfo.NonProgressingTextStyle = UTestOrdinaryQuantityStyle::StaticClass();
    Row.QuantityInfo.ProgressingTextStyle = UTestProgressingQuantityStyle::StaticClass();
    Table->AddRow(FName("Styled"), Row);
    EXPECT_EQ(Choice->GetQuantityTextStyle(false).Get(), UTestOrdinaryQuantityStyle::StaticClass());
    EXPECT_EQ(Choice->GetQuantityTextStyle(true).Get(), UTestProgressingQuantityStyle::StaticClass());
}

// The row's {0} is replaced by the item list. With an empty line text the filled row is the whole
// answer; with a line text the filled row follows it in parentheses.
TEST_F(GameDialogueChoices, TheItemListIsTheRowsTextArgumentAndFollowsALineTextInParentheses)
{
    UseTable({{UItemPaymentSpecialChoice::StaticClass(), "Give {0}"}});

    const auto Named = [this](const char* Id, const char* Name) {
        auto* Asset = NewObject<UItemBaseDataAsset>(World());
        Asset->ItemID = FName(Id);
        Asset->ItemName = FText::FromString(Name);
        return Asset;
    };
    auto* Pay = NewObject<UItemPaymentSpecialChoice>(World());
    // The list follows the map's order (the items' addresses); an entry of no quantity stays out.
    UItemBaseDataAsset* Ring = Named("TestTextRing", "Ring");
    UItemBaseDataAsset* Herb = Named("TestTextHerb", "Herb");
    UItemBaseDataAsset* Nothing = Named("TestTextNothing", "Nothing");
    // The entry with quantity 0 must leave no trace in the text, neither its name nor a stray
    // separator.
    Pay->Items = {{Ring, 1}, {Herb, 3}, {Nothing, 0}};
    // Built by walking the same map that the choice walks. The order hangs on addresses and may
    // change between runs, so a fixed string could not be expected.
    FString Expected;
    for (const auto& [Asset, Quantity] : Pay->Items)
    {
        if (Quantity > 0)
        {
            // The quantity appears only above one: Ring with 1 is "Ring", Herb with 3 is "Herb
            // [3]". The separator stands before each entry except the first.
            Expected += (Expected.empty() ? "" : ", ") + Asset->GetItemName().ToString() + (Quantity > 1 ? " [" + std::to_string(Quantity) + "]" : "");
        }
    }
    // Checks the loop above and not the choice. Only these two orders are possible, so a mistake
    // in the loop stops the test before the loop's text is used as the expectation.
    ASSERT_TRUE(Expected == "Ring, Herb [3]" || Expected == "Herb [3], Ring");
    EXPECT_EQ(Pay->GetText(FText()).ToString(), "Give " + Expected);
    // With the ring first in the map, the text reads "Here (Give Ring, Herb [3])".
    EXPECT_EQ(Pay->GetText(FText::FromString("Here")).ToString(), "Here (Give " + Expected + ")");
}

// Differs from the item payment in what follows a line text: only the number goes into the
// parentheses, so the result is "Here (0)" and not "Here (Pay 0 coins)".
TEST_F(GameDialogueChoices, TheCoinPaymentTextCarriesTheAmount)
{
    UseTable({{UCurrencyPaymentSpecialChoice::StaticClass(), "Pay {0} coins"}});
    auto* Pay = NewObject<UCurrencyPaymentSpecialChoice>(World());
    // No row named: nothing to pay.
    EXPECT_EQ(Pay->GetAmount(), 0);
    EXPECT_EQ(Pay->GetText(FText()).ToString(), "Pay 0 coins");
    EXPECT_EQ(Pay->GetText(FText::FromString("Here")).ToString(), "Here (0)");
}

TEST_F(GameDialogueChoices, DrinkBloodAndTheUrgeAreHiddenForAHumanPlayer)
{
    auto* Drink = NewObject<UDrinkBloodSpecialChoice>(World());
    auto* Urge = NewObject<UVampireUrgeSpecialDialogueChoice>(World());
    EXPECT_EQ(Drink->GetAvailability(World()), EChoiceAvailability::Hidden);
    EXPECT_EQ(Urge->GetAvailability(World()), EChoiceAvailability::Hidden);
    // Nothing else changes between the two answers, so this flag alone takes the urge from Hidden
    // to Unlocked.
    Urge->bShowWhenInHumanForm = true;
    EXPECT_EQ(Urge->GetAvailability(World()), EChoiceAvailability::Unlocked);
}

// The first row is the one combination that forces. Each other row changes either the mode or the
// level from it, and that single change must be enough to stop the forcing.
TEST_F(GameDialogueChoices, TheUrgeIsForcedOnlyInFullFunctionalityAtHighHunger)
{
    ASSERT_NE(Hunger, nullptr);
    auto* Urge = NewObject<UVampireUrgeSpecialDialogueChoice>(World());
    for (const auto& [Mode, Level, bForced] : {std::tuple{EVampireUrgeDisplayMode::FullFunctionality, EVampireHunger::High, true},
                                               std::tuple{EVampireUrgeDisplayMode::FullFunctionality, EVampireHunger::Medium, false},
                                               std::tuple{EVampireUrgeDisplayMode::ChoiceOnly, EVampireHunger::High, false},
                                               std::tuple{EVampireUrgeDisplayMode::UIOnly, EVampireHunger::High, false}})
    {
        // One urge object serves all rows, so the answer has to be worked out anew on each call; a
        // result kept from the first row would fail the second.
        Urge->DisplayMode = Mode;
        Hunger->VampireHungerLevel = Level;
        EXPECT_EQ(Urge->ShouldForceSelection(World()), bForced);
        EXPECT_EQ(Urge->ShouldPresentBeforeForcing(World()), bForced);
    }
}

// The required level is left at the condition's default, and the expected answers fit Medium.
// AtLeast includes the required level and Below excludes it, so at Medium the first holds and the
// second does not.
TEST_F(GameDialogueChoices, TheHungerConditionComparesWithTheRequiredLevel)
{
    ASSERT_NE(Hunger, nullptr);
    auto* Condition = NewObject<UVampireHungerChoiceCondition>(World());
    for (const auto& [Kind, Level, bHolds] : {std::tuple{EVampireHungerCondition::AtLeast, EVampireHunger::Low, false},
                                              std::tuple{EVampireHungerCondition::AtLeast, EVampireHunger::Medium, true},
                                              std::tuple{EVampireHungerCondition::AtLeast, EVampireHunger::High, true},
                                              std::tuple{EVampireHungerCondition::Below, EVampireHunger::Low, true},
                                              std::tuple{EVampireHungerCondition::Below, EVampireHunger::Medium, false}})
    {
        Condition->Condition = Kind;
        Hunger->VampireHungerLevel = Level;
        EXPECT_EQ(Condition->EvaluateCondition(World()), bHolds);
    }
}

TEST_F(GameDialogueChoices, ConditionsAndPaymentsWithoutAPlayerInventory)
{
    // No player pawn at all: the conditions fail, the item payment hides, the coin payment locks.
    EXPECT_FALSE(NewObject<UCurrencyChoiceCondition>(World())->EvaluateCondition(World()));
    EXPECT_FALSE(NewObject<UItemChoiceCondition>(World())->EvaluateCondition(World()));
    // No currency row is named, so the amount to pay is 0, yet the choice is still Locked. A
    // missing inventory is decided apart from the amount.
    EXPECT_EQ(NewObject<UCurrencyPaymentSpecialChoice>(World())->GetAvailability(World()), EChoiceAvailability::Locked);
}

TEST_F(GameDialogueChoices, ADelayedShopAndAForcedUrgeLeaveTheirStateWithTheHub)
{
    auto* Shop = NewObject<UShopSpecialChoice>(World());
    // The second argument asks for no error if the tag is not registered. The check at the end
    // compares with the choice's own tag, so it does not depend on the name used here.
    Shop->NPCTag = FGameplayTag::RequestGameplayTag(FName("Character.Demo.Villager"), false);
    // With the delay set, picking the choice leaves the merchant's tag in the hub, where a later
    // shop node can take it.
    Shop->bDelayOpenShop = true;
    Shop->OnSpecialChoiceSelected(World(), false);
    // Has to be an ASSERT, because the next line reads the optional, and reading an empty one is
    // undefined.
    ASSERT_TRUE(Hub->PendingShopChoiceData.has_value());
    EXPECT_EQ(Hub->PendingShopChoiceData->MerchantTag, Shop->NPCTag);
}

TEST_F(GameDialogueChoices, ADelayedProgressTimeChoiceIsLeftForANodeAndDroppedWithTheDialogue)
{
    auto* Later = NewObject<UProgressTimeAbsoluteSpecialChoice>(World());
    Later->bDelayTimeProgression = true;
    Later->OnSpecialChoiceSelected(World(), false);
    // The hub keeps the choice object itself and not a copy of its settings, so a later node can
    // ask the choice to apply its time.
    EXPECT_EQ(Hub->DelayedProgressTimeSpecialChoice.Get(), Later);
    // The end of a dialogue drops the waiting choice; otherwise a time node in the next dialogue
    // could apply a progression picked in this one.
    Hub->OnDialogueFinished(nullptr, false);
    EXPECT_EQ(Hub->DelayedProgressTimeSpecialChoice.Get(), nullptr);
}
// Goes through three stages with one log: no active dialogue, then a dialogue with a bound NPC,
// then the choices that move the clock.
TEST_F(GameDialogueChoices, EachChoiceAnnouncesItsSelectionOnTheHubWithTheNPCItFinds)
{
    auto* Log = NewObject<UHubAnnouncementLog>(World());
    Log->Listen(*Hub);
    const FGameplayTag MerchantTag = TAG_TestHub_Merchant;
    // The cast reaches the double's writable clock and progression length. It gives null if
    // another time system is installed, which the ASSERT catches before the first use.
    auto* Time = Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>());
    ASSERT_NE(Time, nullptr);

    // Gives the tag to the choices that deal with an NPC and leaves the others as they are. The
    // list is returned by value, so a later pick does not alter an earlier result.
    const auto Pick = [&](USpecialDialogueChoice* Choice, bool bForced = false) {
        if (auto* WithNPC = Cast<UNPCInteractionSpecialChoice>(Choice))
        {
            WithNPC->NPCTag = MerchantTag;
        }
        Log->Heard.clear();
        Choice->OnSpecialChoiceSelected(World(), bForced);
        return Log->Heard;
    };
    using testing::ElementsAre;
    using testing::IsEmpty;
    auto* Read = NewObject<UReadSpecialChoice>(World());
    Read->Readable = TSoftObjectPtr<UReadableDataAsset>(FSoftObjectPath("/Game/Books/DA_TestLetter.DA_TestLetter"));
    auto* Urge = NewObject<UVampireUrgeSpecialDialogueChoice>(World());
    // Without an NPC in the dialogue: the NPC's announcements carry none, the shop and the upgrade stay silent.
    EXPECT_THAT(Pick(NewObject<UHealerSpecialChoice>(World())), ElementsAre("Healer none"));
    EXPECT_THAT(Pick(NewObject<UTeacherSpecialChoice>(World())), ElementsAre("Teacher none"));
    EXPECT_THAT(Pick(NewObject<UFistfightSpecialChoice>(World())), ElementsAre("Fistfight none"));
    EXPECT_THAT(Pick(NewObject<USwordfightSpecialChoice>(World())), ElementsAre("Swordfight none"));
    EXPECT_THAT(Pick(NewObject<UDrinkBloodSpecialChoice>(World())), ElementsAre("DrinkBlood none"));
    // The shop and the upgrade carry an inventory instead of an actor. With no NPC they announce
    // nothing, whereas an NPC that lacks an inventory still gives "Shop none" further down.
    EXPECT_THAT(Pick(NewObject<UShopSpecialChoice>(World())), IsEmpty());
    EXPECT_THAT(Pick(NewObject<UUpgradeSpecialChoice>(World())), IsEmpty());
    EXPECT_THAT(Pick(NewObject<UExitSpecialChoice>(World())), ElementsAre("Exit"));
    EXPECT_THAT(Pick(Read), ElementsAre("Read /Game/Books/DA_TestLetter.DA_TestLetter"));
    // ElementsAre also checks the order: the urge is announced first and the forced flag after it.
    EXPECT_THAT(Pick(Urge, true), ElementsAre("Urge", "Forced yes"));
    EXPECT_THAT(Pick(Urge, false), ElementsAre("Urge", "Forced no"));
    // Only continue the dialogue.
    EXPECT_THAT(Pick(NewObject<UAlertLevelSpecialChoice>(World())), IsEmpty());
    EXPECT_THAT(Pick(NewObject<UNPCPaymentSpecialChoice>(World())), IsEmpty());

    // With the NPC bound to the dialogue (an actor without an inventory).
    auto* NPC = World()->SpawnActor<AActor>();
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    // The participant declares the tag that BindSpeakerActor then ties the actor to, so the entry
    // is added before the binding.
    FDialogueSequenceActor Participant;
    Participant.IdentityTag = MerchantTag;
    Dialogue->Spawners.push_back(Participant);
    Dialogue->BindSpeakerActor(NPC, MerchantTag);
    // The choices look for their NPC in the subsystem's active dialogue. Setting it directly
    // spares the test from playing one.
    World()->GetSubsystem<UCinematicSubsystem>()->ActiveDialogue = Dialogue;
    EXPECT_THAT(Pick(NewObject<UHealerSpecialChoice>(World())), ElementsAre("Healer " + NPC->GetName()));
    EXPECT_THAT(Pick(NewObject<UDrinkBloodSpecialChoice>(World())), ElementsAre("DrinkBlood " + NPC->GetName()));
    EXPECT_THAT(Pick(NewObject<UShopSpecialChoice>(World())), ElementsAre("Shop none"));
    EXPECT_THAT(Pick(NewObject<UUpgradeSpecialChoice>(World())), ElementsAre("Upgrade none"));
    // Cleared again, so that the time choices below run without a dialogue, as in the first stage.
    World()->GetSubsystem<UCinematicSubsystem>()->ActiveDialogue = nullptr;

    // Time: the absolute choice announces its hour, the relative one its type, hours, minutes and segments.
    Time->CurrentTime = 3 * GameTime::MsPerDay + 5 * GameTime::MsPerHour;
    auto* Dawn = NewObject<UProgressTimeAbsoluteSpecialChoice>(World());
    Dawn->ProgressTimeHour = 6;
    Dawn->ProgressTimeMinutes = 30;
    // Without interpolation the clock jumps during the selection itself, so its new value can be
    // read at once, with no frames ticked.
    Dawn->bUseTimeInterpolation = false;
    EXPECT_THAT(Pick(Dawn), ElementsAre("Absolute 6:30"));
    // From 5:00 on day 3 the target 6:30 still lies ahead, so the day part stays at 3 and only an
    // hour and a half passes.
    EXPECT_EQ(Time->CurrentTime, 3 * GameTime::MsPerDay + 6 * GameTime::MsPerHour + 30 * GameTime::MsPerMinute);
    auto* Wait = NewObject<UProgressTimeRelativeSpecialChoice>(World());
    Wait->TimeProgressionType = EQuestTimeProgressionType::Small;
    Wait->bUseTimeInterpolation = false;
    // The length by which the double moves the clock for a relative progression. Its 3 hours and
    // 15 minutes must come out of the announcement as "3:15".
    Time->ProgressionDuration = 3 * GameTime::MsPerHour + 15 * GameTime::MsPerMinute;
    const int64 Before = Time->CurrentTime;
    // Asked for before the pick, because the announcement must carry the same count that the
    // choice shows while it is still on offer, and the pick moves the clock.
    const int32 Segments = Wait->GetQuantity(World());
    EXPECT_THAT(Pick(Wait), ElementsAre(QS::Printf("Relative type %d 3:15, %d segments", int32(EQuestTimeProgressionType::Small), Segments)));
    EXPECT_EQ(Time->CurrentTime - Before, Time->ProgressionDuration);
}

// At exactly 6:00 the distance to 6:00 is zero, so no segments are shown. What picking the choice
// does then depends on the setting: ZeroHours leaves the clock alone, while TwentyFourHours moves
// it to 6:00 on day 4.
TEST_F(GameDialogueChoices, AnAbsoluteChoiceAtItsOwnTimeIsANormalChoiceAndMovesADayOnlyWhenAskedTo)
{
    auto* Time = Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>());
    ASSERT_NE(Time, nullptr);
    const int64 Six = 3 * GameTime::MsPerDay + 6 * GameTime::MsPerHour;
    for (const auto& [Hours, Moved] : {std::pair{EProgressTimeAbsoluteSpecialChoiceHours::ZeroHours, int64(0)},
                                       std::pair{EProgressTimeAbsoluteSpecialChoiceHours::TwentyFourHours, GameTime::MsPerDay}})
    {
        Time->CurrentTime = Six;
        auto* Choice = NewObject<UProgressTimeAbsoluteSpecialChoice>(World());
        Choice->ProgressTimeHour = 6;
        Choice->HoursToProgressWhenSpecifiedTimeIsAlreadyReached = Hours;
        Choice->bUseTimeInterpolation = false;
        // Zero in both rounds, even in the one where the pick moves a whole day: the setting
        // affects the selection and not the quantity shown.
        EXPECT_EQ(Choice->GetQuantity(World()), 0);
        EXPECT_TRUE(Choice->ShouldDisplayAsNormalChoice(World()));
        Choice->OnSpecialChoiceSelected(World(), false);
        EXPECT_EQ(Time->CurrentTime - Six, Moved) << int32(Hours);
    }
    // One hour earlier, at 5:00, a choice with its hour left at the default aims at midnight. That
    // is a real progression, so it is not displayed as a normal choice.
    Time->CurrentTime = Six - GameTime::MsPerHour;
    EXPECT_FALSE(NewObject<UProgressTimeAbsoluteSpecialChoice>(World())->ShouldDisplayAsNormalChoice(World())) << "midnight is 19 hours away";
}
} // namespace

QS_IMPLEMENT_CLASS(UHubAnnouncementLog, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestOrdinaryQuantityStyle, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestProgressingQuantityStyle, "QuillstoneTests")
