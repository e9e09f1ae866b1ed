/*
 * Checks how presented statistics are indexed from a data table, evaluated and turned into display
 * text. The tests fill a table in code through Row and Index, or load one through the settings,
 * and then query the presentation system by tag. Values are small structures wrapped in
 * FInstancedStruct; evaluating one takes a world, because attribute values are read from the
 * player's pawn in it. IndexStats or LoadTables has to run before a query, and indexing again
 * replaces the earlier result.
 */
#include "PlayerStatPresentationSystem.h"
#include "StatsTestFixture.h"

#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/PlayerController.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace
{
// A to D are for tables built in code. The four named tags below them belong to the rows of the
// test content's table.
QS_DEFINE_NATIVE_TAG(TAG_PresentationTest_A, "PresentationTest.A");
QS_DEFINE_NATIVE_TAG(TAG_PresentationTest_B, "PresentationTest.B");
QS_DEFINE_NATIVE_TAG(TAG_PresentationTest_C, "PresentationTest.C");
QS_DEFINE_NATIVE_TAG(TAG_PresentationTest_D, "PresentationTest.D");
QS_DEFINE_NATIVE_TAG(TAG_PresentationTest_Health, "PresentationTest.Health");
QS_DEFINE_NATIVE_TAG(TAG_PresentationTest_Regen, "PresentationTest.Regen");
QS_DEFINE_NATIVE_TAG(TAG_PresentationTest_Resist, "PresentationTest.Resist");
QS_DEFINE_NATIVE_TAG(TAG_PresentationTest_Damage, "PresentationTest.Damage");

// Wraps a constant as a value, so a test can control a number without a pawn or an attribute.
FInstancedStruct Static(float Value)
{
    FStaticStatValue Stat;
    Stat.Value = Value;
    return FInstancedStruct::Make(Stat);
}

// Leaves the children and the name empty unless given, which makes a plain statistic that groups
// nothing.
FPresentedStat Row(const FGameplayTag& Tag, std::initializer_list<FGameplayTag> Children = {}, const char* Name = "")
{
    FPresentedStat Stat;
    Stat.StatTag = Tag;
    Stat.Name = FText::FromString(Name);
    for (const FGameplayTag& Child : Children)
    {
        Stat.ChildStats.AddTag(Child);
    }
    return Stat;
}

class PlayerStatPresentationTest : public StatsWorldTest
{
public:
    void SetUp() override
    {
        StatsWorldTest::SetUp();
        // The system is created directly and not taken from the world, so its index starts empty
        // and the world is handed over with each query.
        Presentation = NewObject<UPlayerStatPresentationSystem>();
        Table = NewObject<UDataTable>();
        Table->SetRowStruct(FPresentedStat::StaticStruct());
    }
    // Numbers the rows from 0 on every call but does not empty the table first. Rows of a longer
    // earlier list therefore stay: after four rows, indexing three still leaves Row3 in the table.
    void Index(std::initializer_list<FPresentedStat> Rows)
    {
        int32 Number = 0;
        for (const FPresentedStat& Stat : Rows)
        {
            Table->AddRow(FName("Row" + std::to_string(Number++)), Stat);
        }
        Presentation->IndexStats(Table);
    }

    UPlayerStatPresentationSystem* Presentation = nullptr;
    UDataTable* Table = nullptr;
};
} // namespace

// A statistic is listed when it has children or when no other row names it as a child. In the
// first table B and C are children without children of their own, which leaves A and D.
TEST_F(PlayerStatPresentationTest, TopLevelStatsAreTheGroupsAndTheUngroupedInTableOrder)
{
    const FGameplayTag A = TAG_PresentationTest_A, B = TAG_PresentationTest_B, C = TAG_PresentationTest_C, D = TAG_PresentationTest_D;
    Index({Row(A, {B, C}), Row(B), Row(C), Row(D)});
    EXPECT_THAT(Presentation->GetTopLevelStats(), testing::ElementsAre(A, D));

    // A child that groups others is listed too.
    Index({Row(A, {B, C}), Row(B, {C}), Row(C), Row(D)});
    EXPECT_THAT(Presentation->GetTopLevelStats(), testing::ElementsAre(A, B, D));

    // A later row of a tag replaces the earlier one's content and keeps its place.
    Index({Row(A, {}, "first"), Row(D), Row(A, {}, "second")});
    EXPECT_THAT(Presentation->GetTopLevelStats(), testing::ElementsAre(A, D));
    EXPECT_EQ(Presentation->GetStatName(A).ToString(), "second");
}

TEST_F(PlayerStatPresentationTest, UnknownTagsOtherRowStructuresAndMissingWorldsAreRefused)
{
    Index({Row(TAG_PresentationTest_A, {}, "A")});
    // Starts as true so that the check shows GetStat writing false for an unknown tag and not just
    // leaving the variable alone.
    bool bFound = true;
    const FPresentedStat Missing = Presentation->GetStat(TAG_PresentationTest_B, bFound);
    EXPECT_FALSE(bFound);
    EXPECT_FALSE(Missing.StatTag.IsValid());
    EXPECT_EQ(Presentation->GetStat(TAG_PresentationTest_A, bFound).Name.ToString(), "A");
    EXPECT_TRUE(bFound);
    EXPECT_EQ(Presentation->GetStatName(TAG_PresentationTest_B).ToString(), "<INVALID STAT>");
    EXPECT_EQ(Presentation->GetStatAsLocalizedText(TAG_PresentationTest_B, World).ToString(), "<INVALID STAT>");
    // The tag is known here, so the different text can only come from the null world. Both
    // failures return a visible marker and not an empty text.
    EXPECT_EQ(Presentation->GetStatAsLocalizedText(TAG_PresentationTest_A, nullptr).ToString(), "<MISSING WORLD>");

    UDataTable* Other = NewObject<UDataTable>();
    Other->SetRowStruct(FTableRowBase::StaticStruct());
    Other->AddRow(FName("Row"), FTableRowBase());
    // A table with another row structure still clears the index. A was found a moment ago and is
    // now unknown, so no stale rows remain.
    Presentation->IndexStats(Other);
    EXPECT_TRUE(Presentation->GetTopLevelStats().empty());
    EXPECT_EQ(Presentation->GetStatName(TAG_PresentationTest_A).ToString(), "<INVALID STAT>");
}

TEST_F(PlayerStatPresentationTest, ValueKindsEvaluateAndAnUnsetValueIsZero)
{
    // Keeps the operations in the order given, which matters because they are applied one after
    // another to a running value that starts at 0.
    const auto Compound = [](std::initializer_list<std::pair<ECompoundStatOperand, FInstancedStruct>> Operations) {
        FCompoundStatValue Value;
        for (const auto& [Operand, Operation] : Operations)
        {
            Value.Operations.push_back({Operand, Operation});
        }
        return FInstancedStruct::Make(Value);
    };
    FOneMinusStatValue OneMinus;
    const FOneMinusStatValue OneMinusNothing;
    OneMinus.Stat = Static(0.2f);
    FAttributeStatValue Attribute;
    Attribute.Attribute = UCharacterBaseAttributeSet::GetHealthAttribute();

    struct FCase
    {
        const char* Name;
        FInstancedStruct Value;
        // Multiply first gives 0 × 5 + 3 = 3, while add first gives (0 + 3) × 5 = 15. The unset
        // multiplication has to be skipped and not read as 0: skipped, the result is 3 - 1 = 2,
        // otherwise it would be 0 - 1 = -1. On its own an unset value does count as 0, so one
        // minus nothing is 1.
        float Expected;
    } Cases[] = {
        {"multiply then add", Compound({{ECompoundStatOperand::Multiply, Static(5)}, {ECompoundStatOperand::Add, Static(3)}}), 3.0f},
        {"add then multiply", Compound({{ECompoundStatOperand::Add, Static(3)}, {ECompoundStatOperand::Multiply, Static(5)}}), 15.0f},
        {"unset operation skipped", Compound({{ECompoundStatOperand::Add, Static(3)}, {ECompoundStatOperand::Multiply, FInstancedStruct()}, {ECompoundStatOperand::Subtract, Static(1)}}), 2.0f},
        {"one minus", FInstancedStruct::Make(OneMinus), 0.8f},
        {"one minus nothing", FInstancedStruct::Make(OneMinusNothing), 1.0f},
        {"not a value kind", FInstancedStruct::Make(FTableRowBase()), 0.0f},
        {"unset", FInstancedStruct(), 0.0f},
        {"attribute without a player pawn", FInstancedStruct::Make(Attribute), 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(FPresentedStatValueType::Evaluate(Case.Value, World), Case.Expected) << Case.Name;
    }

    // Spawned only after the loop, because one case needs a world without a player pawn. The
    // character is of the NPC kind, so it is possession by the player controller that makes its
    // health of 42 count.
    AStatsTestCharacter* Player = Spawn(EKind::Npc);
    SetBase(*Player, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    SetBase(*Player, UCharacterBaseAttributeSet::GetHealthAttribute(), 42.0f);
    World->SpawnActor<APlayerController>()->Possess(Player);
    EXPECT_FLOAT_EQ(FPresentedStatValueType::Evaluate(FInstancedStruct::Make(Attribute), World), 42.0f);
}

TEST_F(PlayerStatPresentationTest, LoadsTheSettingsTablesAndFormatsEachPresentation)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelStats/Tests/Content");
    // The default object is shared by the whole process, so a changed path would carry over into
    // other tests.
    UVantrelStatsSettings* Settings = GetMutableDefault<UVantrelStatsSettings>();
    const auto SavedTable = Settings->PresentedStatTable;
    const auto SavedFormats = Settings->StatDisplayFormatStringTable;
    Settings->PresentedStatTable = TSoftObjectPtr<UDataTable>(FSoftObjectPath("/Game/Data/DT_PresentedStats"));
    Settings->StatDisplayFormatStringTable = TSoftObjectPtr<UStringTable>(FSoftObjectPath("/Game/Data/ST_StatFormats"));
    Presentation->LoadTables(*Settings);
    // Restored straight after loading and before the first assertion, since a failing ASSERT
    // leaves the function and would skip anything further down.
    Settings->PresentedStatTable = SavedTable;
    Settings->StatDisplayFormatStringTable = SavedFormats;
    ASSERT_NE(Presentation->PresentedStatTable, nullptr);
    ASSERT_NE(Presentation->StatFormatTable, nullptr);
    // Regen is missing from this list yet can be queried by its tag below: a grouped statistic is
    // left out of the top level but stays in the index.
    EXPECT_THAT(Presentation->GetTopLevelStats(), testing::ElementsAre(FGameplayTag(TAG_PresentationTest_Health), FGameplayTag(TAG_PresentationTest_Resist), FGameplayTag(TAG_PresentationTest_Damage)));

    AStatsTestCharacter* Player = Spawn(EKind::Npc);
    // Five digits, so that the expected texts also show the thousands separator.
    SetBase(*Player, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 12345.0f);
    SetBase(*Player, UCharacterBaseAttributeSet::GetHealthAttribute(), 250.0f);
    World->SpawnActor<APlayerController>()->Possess(Player);
    EXPECT_EQ(Presentation->GetStatAsLocalizedText(TAG_PresentationTest_Health, World).ToString(), "250 / 12,345");
    EXPECT_EQ(Presentation->GetStatAsLocalizedText(TAG_PresentationTest_Regen, World).ToString(), "1.5/s");
    EXPECT_EQ(Presentation->GetStatAsLocalizedText(TAG_PresentationTest_Resist, World).ToString(), "12%");
    EXPECT_EQ(Presentation->GetStatAsLocalizedText(TAG_PresentationTest_Damage, World).ToString(), "12-12,345");
    // Takes the test content root back out, so that later loads do not resolve against it.
    FAssetRegistry::Get().ClearContentRoot();
}

// A value of 0.125 becomes 12.5 percent. Without decimals that is exactly halfway, and rounding to
// even gives 12 where rounding half up would give 13. The digits setting also pads, so 0.5 with
// two digits reads 50.00.
TEST_F(PlayerStatPresentationTest, PercentagesRoundHalfToEvenAtTheRowsDigits)
{
    UStringTable* Formats = NewObject<UStringTable>();
    FPropertyImportContext Context;
    // Only one format is supplied, keyed by ValueAsPercentage, and the calculated percentages are
    // expected to come out in the same form.
    ASSERT_TRUE(Formats->ImportFromJson(FJson::parse(R"({"TableId": "PresentationRoundingFormats", "Entries": {"ValueAsPercentage": "{Value}%"}})"), Context));
    Presentation->StatFormatTable = Formats;

    struct FCase
    {
        EStatPresentationType Type;
        EStatDecimalDigits Digits;
        float Current;
        float Maximum;
        const char* Expected;
    } Cases[] = {
        {EStatPresentationType::ValueAsPercentage, EStatDecimalDigits::One, 0.125f, 0.0f, "12.5%"},
        {EStatPresentationType::ValueAsPercentage, EStatDecimalDigits::None, 0.125f, 0.0f, "12%"},
        {EStatPresentationType::ValueAsPercentage, EStatDecimalDigits::Two, 0.5f, 0.0f, "50.00%"},
        {EStatPresentationType::CalculatedPercentage, EStatDecimalDigits::None, 30.0f, 120.0f, "25%"},
        {EStatPresentationType::CalculatedPercentage, EStatDecimalDigits::None, 30.0f, 0.0f, "0%"},
    };
    for (const FCase& Case : Cases)
    {
        FPresentedStat Stat = Row(TAG_PresentationTest_A);
        Stat.PresentationType = Case.Type;
        Stat.DecimalDigits = Case.Digits;
        Stat.CurrentValue = Static(Case.Current);
        Stat.MaxValue = Static(Case.Maximum);
        // Leaves each case with exactly one row, so the text can only come from the statistic just
        // built.
        Table->EmptyTable();
        Index({Stat});
        EXPECT_EQ(Presentation->GetStatAsLocalizedText(TAG_PresentationTest_A, World).ToString(), Case.Expected) << Case.Expected;
    }
}
