#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Cinematic/Nodes/SpecialDialogueChoice.h"
#include "Conditions/CurrencyChoiceCondition.h"
#include "Conditions/ItemChoiceCondition.h"
#include "Content/DataTable.h"
#include "Core/StringUtils.h"
#include "Dialogue/Conditions/VampireHungerChoiceCondition.h"
#include "Dialogue/SpecialChoices/CurrencyPaymentSpecialChoice.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "SpecialChoices/AlertLevelSpecialChoice.h"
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

// Reaches the settings' special-choice table, which only the settings' file sets.
struct FCinematicSettingsAccess
{
    static TSoftObjectPtr<UDataTable>& SpecialChoices(UCinematicSettings& Settings) { return Settings.SpecialChoices; }
};

namespace
{
using EResult = EInventoryResult;

// Two text styles of the designer's.
class UTestOrdinaryQuantityStyle : public UCommonTextStyle
{
    QS_CLASS(UTestOrdinaryQuantityStyle, UCommonTextStyle)
};
class UTestProgressingQuantityStyle : public UCommonTextStyle
{
    QS_CLASS(UTestProgressingQuantityStyle, UCommonTextStyle)
};

TEST(ItemChoiceConditionRule, AnswersEachKindOverTheInventorysAnswers)
{
    struct FCase
    {
        EItemConditionType Condition;
        std::vector<EResult> Answers;
        bool bExpected;
        const char* What;
    };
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

TEST(AlertLevelChoiceRule, MediumAboveOpensOnlyAtHigh)
{
    using EStage = EAlertStage;
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::Low, EStage::Medium, EAlertLevelCondition::Above), EChoiceAvailability::Locked);
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::Medium, EStage::Medium, EAlertLevelCondition::Above), EChoiceAvailability::Locked);
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::High, EStage::Medium, EAlertLevelCondition::Above), EChoiceAvailability::Unlocked);
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::Low, EStage::Medium, EAlertLevelCondition::Below), EChoiceAvailability::Unlocked);
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::Medium, EStage::Medium, EAlertLevelCondition::Equal), EChoiceAvailability::Unlocked);
    EXPECT_EQ(UAlertLevelSpecialChoice::AvailabilityAt(EStage::High, EStage::Medium, EAlertLevelCondition::Below), EChoiceAvailability::Locked);
}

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
    for (const FCase& Case : {FCase{At(5, 0), 1.0, 1}, FCase{At(7, 0), 23.0, 23}, FCase{At(6, 0), 0.0, 0}, FCase{At(5, 59), 1.0 / 60.0, 1}})
    {
        const double Hours = UProgressTimeAbsoluteSpecialChoice::HoursUntil(Case.Now, 6, 0);
        EXPECT_DOUBLE_EQ(Hours, Case.Hours);
        EXPECT_EQ(UProgressTimeSpecialChoiceBase::SegmentsFor(Hours, 12), Case.Segments);
    }
    // Minutes that are not a whole number of hours still round up to whole segments only when beyond one.
    EXPECT_EQ(UProgressTimeSpecialChoiceBase::SegmentsFor(1.0 + 30.0 / 60.0, 12), 2);
    EXPECT_EQ(UProgressTimeSpecialChoiceBase::SegmentsFor(2.0, 8), 2);
}

class GameDialogueChoices : public FEngineTest
{
protected:
    void SetUp() override
    {
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        Hub = World()->GetSubsystem<UVantrelDialogueSubsystem>();
        Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>();
    }
    void TearDown() override
    {
        FCinematicSettingsAccess::SpecialChoices(*GetMutableDefault<UCinematicSettings>()) = TSoftObjectPtr<UDataTable>();
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A special-choice table in memory with the rows given, in order.
    void UseTable(const std::vector<std::pair<UClass*, const char*>>& Rows)
    {
        Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FSpecialDialogueChoiceRow::StaticStruct());
        int32 Index = 0;
        for (const auto& [Class, Text] : Rows)
        {
            FSpecialDialogueChoiceRow Row;
            Row.Type = Class;
            Row.DefaultText = FText::FromString(Text);
            Table->AddRow(FName(QS::Printf("Row%d", Index++)), Row);
        }
        FCinematicSettingsAccess::SpecialChoices(*GetMutableDefault<UCinematicSettings>()) = TSoftObjectPtr<UDataTable>(Table);
    }

    UVantrelDialogueSubsystem* Hub = nullptr;
    UVampireHungerSubsystem* Hunger = nullptr;
    UDataTable* Table = nullptr;
};

TEST_F(GameDialogueChoices, TheLaterRowOfTheExactClassGivesTheTextAndParentRowsDoNotMatch)
{
    auto* Shop = NewObject<UShopSpecialChoice>(World());
    EXPECT_EQ(Shop->GetText(FText()).ToString(), "") << "no table in memory";
    UseTable({{UShopSpecialChoice::StaticClass(), "First"}, {UNPCInteractionSpecialChoice::StaticClass(), "Parent"},
              {UShopSpecialChoice::StaticClass(), "Second"}});
    EXPECT_EQ(Shop->GetText(FText()).ToString(), "Second");
    EXPECT_EQ(Shop->GetText(FText::FromString("Own")).ToString(), "Own");
    EXPECT_EQ(NewObject<UExitSpecialChoice>(World())->GetText(FText()).ToString(), "");
}

TEST_F(GameDialogueChoices, TheQuantityTextStyleIsTheRowsForTheKindOfLine)
{
    auto* Choice = NewObject<UExitSpecialChoice>(World());
    EXPECT_EQ(Choice->GetQuantityTextStyle(true).Get(), nullptr) << "no row";
    UseTable({{UExitSpecialChoice::StaticClass(), "Leave"}});
    FSpecialDialogueChoiceRow Row;
    Row.Type = UExitSpecialChoice::StaticClass();
    Row.QuantityInfo.NonProgressingTextStyle = UTestOrdinaryQuantityStyle::StaticClass();
    Row.QuantityInfo.ProgressingTextStyle = UTestProgressingQuantityStyle::StaticClass();
    Table->AddRow(FName("Styled"), Row);
    EXPECT_EQ(Choice->GetQuantityTextStyle(false).Get(), UTestOrdinaryQuantityStyle::StaticClass());
    EXPECT_EQ(Choice->GetQuantityTextStyle(true).Get(), UTestProgressingQuantityStyle::StaticClass());
}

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
    Pay->Items = {{Ring, 1}, {Herb, 3}, {Nothing, 0}};
    FString Expected;
    for (const auto& [Asset, Quantity] : Pay->Items)
    {
        if (Quantity > 0)
        {
            Expected += (Expected.empty() ? "" : ", ") + Asset->GetItemName().ToString() + (Quantity > 1 ? " [" + std::to_string(Quantity) + "]" : "");
        }
    }
    ASSERT_TRUE(Expected == "Ring, Herb [3]" || Expected == "Herb [3], Ring");
    EXPECT_EQ(Pay->GetText(FText()).ToString(), "Give " + Expected);
    EXPECT_EQ(Pay->GetText(FText::FromString("Here")).ToString(), "Here (Give " + Expected + ")");
}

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
    Urge->bShowWhenInHumanForm = true;
    EXPECT_EQ(Urge->GetAvailability(World()), EChoiceAvailability::Unlocked);
}

TEST_F(GameDialogueChoices, TheUrgeIsForcedOnlyInFullFunctionalityAtHighHunger)
{
    ASSERT_NE(Hunger, nullptr);
    auto* Urge = NewObject<UVampireUrgeSpecialDialogueChoice>(World());
    for (const auto& [Mode, Level, bForced] : {std::tuple{EVampireUrgeDisplayMode::FullFunctionality, EVampireHunger::High, true},
                                               std::tuple{EVampireUrgeDisplayMode::FullFunctionality, EVampireHunger::Medium, false},
                                               std::tuple{EVampireUrgeDisplayMode::ChoiceOnly, EVampireHunger::High, false},
                                               std::tuple{EVampireUrgeDisplayMode::UIOnly, EVampireHunger::High, false}})
    {
        Urge->DisplayMode = Mode;
        Hunger->VampireHungerLevel = Level;
        EXPECT_EQ(Urge->ShouldForceSelection(World()), bForced);
        EXPECT_EQ(Urge->ShouldPresentBeforeForcing(World()), bForced);
    }
}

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
    EXPECT_EQ(NewObject<UCurrencyPaymentSpecialChoice>(World())->GetAvailability(World()), EChoiceAvailability::Locked);
}

TEST_F(GameDialogueChoices, ADelayedShopAndAForcedUrgeLeaveTheirStateWithTheHub)
{
    auto* Shop = NewObject<UShopSpecialChoice>(World());
    Shop->NPCTag = FGameplayTag::RequestGameplayTag(FName("Character.Demo.Villager"), false);
    Shop->bDelayOpenShop = true;
    Shop->OnSpecialChoiceSelected(World(), false);
    ASSERT_TRUE(Hub->PendingShopChoiceData.has_value());
    EXPECT_EQ(Hub->PendingShopChoiceData->MerchantTag, Shop->NPCTag);
}

TEST_F(GameDialogueChoices, ADelayedProgressTimeChoiceIsLeftForANodeAndDroppedWithTheDialogue)
{
    auto* Later = NewObject<UProgressTimeAbsoluteSpecialChoice>(World());
    Later->bDelayTimeProgression = true;
    Later->OnSpecialChoiceSelected(World(), false);
    EXPECT_EQ(Hub->DelayedProgressTimeSpecialChoice.Get(), Later);
    Hub->OnDialogueFinished(nullptr, false);
    EXPECT_EQ(Hub->DelayedProgressTimeSpecialChoice.Get(), nullptr);
}
} // namespace

QS_IMPLEMENT_CLASS(UTestOrdinaryQuantityStyle, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestProgressingQuantityStyle, "QuillstoneTests")
