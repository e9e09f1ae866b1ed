// Actions read their damage and stamina cost from the world's combat configuration; the percentage cost measures
// the first player's maximum stamina whoever acts.
#include "CharacterBaseAttributeSet.h"
#include "CombatTestFixture.h"
#include "Content/DataTable.h"
#include "Data/CombatAction.h"
#include "Object/Class.h"
#include "Settings/CombatConfig.h"

#include <gtest/gtest.h>

namespace
{
// Another row structure, for a table of the wrong kind.
struct FNotACombatRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FNotACombatRow, FTableRowBase)
    float DamageMultiplier = 9.0f;
};
} // namespace

#include "Object/ClassRegistration.h"
// The field shares its name with the real damage row's field but holds 9, so a lookup that went by
// row and field name alone would return 9 where the wrong-structure case expects 0.
QS_IMPLEMENT_STRUCT(FNotACombatRow, "VantrelCombatTests", [](auto& C) { QS_PROPERTY(C, DamageMultiplier); })

namespace
{
// Every test starts with the row "Slash" at damage 1.5, flat cost 12 and percentage 0.25, and with
// a player whose maximum stamina is 120. The flat cost is therefore 12 and the percentage cost
// 0.25 × 120 = 30.
class CombatActionTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        // The base goes first because Build() and the line after it already use the world, the
        // combat component and the player.
        CombatWorldTest::SetUp();
        Build();
        Player->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 120.0f);
    }
    // A configuration whose tables hold the row "Slash", and an action naming it.
    void Build()
    {
        Config = NewObject<UCombatConfig>(World());
        Config->CombatActionDamages = NewObject<UDataTable>(Config);
        Config->CombatActionDamages->SetRowStruct(FCombatActionDamage::StaticStruct());
        FCombatActionDamage Damage;
        Damage.DamageMultiplier = 1.5f;
        Config->CombatActionDamages->AddRow(FName("Slash"), Damage);
        Config->CombatActionStaminaCosts = NewObject<UDataTable>(Config);
        Config->CombatActionStaminaCosts->SetRowStruct(FCombatActionStaminaCost::StaticStruct());
        FCombatActionStaminaCost Cost;
        Cost.StaminaCost = 12.0f;
        Cost.PercentStaminaCost = 0.25f;
        Config->CombatActionStaminaCosts->AddRow(FName("Slash"), Cost);
        // The action holds row names but is handed no tables. It has to reach them from the actor
        // it is asked about, through this configuration.
        Combat()->CombatConfig = Config;
        Action = NewObject<UCombatAction>(World());
        SetRow("Slash");
    }
    void SetRow(const char* Row)
    {
        // The handles are reached by reflection, so the strings must match the property names
        // registered for UCombatAction. Both get the same row name, so one call breaks or repairs
        // the damage and the cost lookup together.
        Class()->FindPropertyByName("DamageTableRowHandle")->ValuePtr<FDamagesTableRowHandle>(Action)->RowName = FName(Row);
        Class()->FindPropertyByName("StaminaCostsTableRowHandle")->ValuePtr<FStaminaCostsTableRowHandle>(Action)->RowName = FName(Row);
    }
    void SetPercent(bool bPercent) { *Class()->FindPropertyByName("bUsePercentStaminaCost")->ValuePtr<bool>(Action) = bPercent; }
    static UClass* Class() { return UCombatAction::StaticClass(); }

    UCombatConfig* Config = nullptr;
    UCombatAction* Action = nullptr;
};

TEST_F(CombatActionTest, AnyMissingLinkGivesZero)
{
    // The intact chain is checked first, so that a zero further down can be put down to the link
    // that was broken.
    EXPECT_FLOAT_EQ(Action->GetDamage(Player), 1.5f);
    EXPECT_FLOAT_EQ(Action->GetStaminaCost(Player), 12.0f);
    struct FCase
    {
        const char* Name;
        std::function<void()> Break;
    };
    const FCase Cases[] = {
        {"no row name", [&] { SetRow(""); }},
        {"a row the tables lack", [&] { SetRow("Stab"); }},
        {"tables of another row structure",
         [&] {
             // The row "Slash" exists here too, which leaves the row structure as the one thing
             // that differs from the working setup.
             Config->CombatActionDamages->SetRowStruct(FNotACombatRow::StaticStruct());
             Config->CombatActionDamages->AddRow(FName("Slash"), FNotACombatRow());
             Config->CombatActionStaminaCosts->SetRowStruct(FNotACombatRow::StaticStruct());
             Config->CombatActionStaminaCosts->AddRow(FName("Slash"), FNotACombatRow());
         }},
        {"no tables",
         [&] {
             Config->CombatActionDamages = nullptr;
             Config->CombatActionStaminaCosts = nullptr;
         }},
        {"no configuration", [&] { Combat()->CombatConfig = nullptr; }},
        {"no world", [] {}},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh configuration and action undo the previous case's break, including a nulled
        // CombatConfig, so the breaks never add up.
        Build();
        Case.Break();
        // The transient package stands in as an object that belongs to no world. The string_view
        // compares the text of the name, where comparing the raw pointers would not.
        const UObject* Context = std::string_view(Case.Name) == "no world" ? static_cast<const UObject*>(GetTransientPackage()) : Player;
        EXPECT_EQ(Action->GetDamage(Context), 0.0f) << Case.Name;
        EXPECT_EQ(Action->GetStaminaCost(Context), 0.0f) << Case.Name;
    }
}

TEST_F(CombatActionTest, APercentageCostMeasuresThePlayerWhoeverActs)
{
    SetPercent(true);
    EXPECT_FLOAT_EQ(Action->GetStaminaCost(Player), 30.0f);
    // An NPC's action still measures the player.
    const FCombatTestNpc Npc = SpawnNpc(FVector(500, 0, 0), false);
    // Measuring the NPC itself would give 0.25 × 400 = 100 instead of 30.
    Npc.Pawn->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 400.0f);
    EXPECT_FLOAT_EQ(Action->GetStaminaCost(Npc.Pawn), 30.0f);
    // Without the player's pawn there is nothing to measure.
    World()->GetFirstPlayerController()->UnPossess();
    // The flat cost of 12 is no fallback here: with the percentage switched on and no pawn to
    // measure, the answer is zero.
    EXPECT_EQ(Action->GetStaminaCost(Npc.Pawn), 0.0f);
}
} // namespace

#include "CharDevAttributeSet.h"
#include "StaminaCostValues.h"

namespace
{
TEST_F(CombatActionTest, StaminaCostValuesFollowTheConfigurationAndThePlayerAtEachAsk)
{
    Player->AbilitySystem->AddAttributeSetSubobject(NewObject<UCharDevAttributeSet>(Player));
    Player->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetAttackStaminaCostMultiplierAttribute(), 1.0f);
    FBlockStaminaCostValue Block;
    Config->OmniblockStaminaLost = 15.0f;
    // The value is kept instead of being compared with a fixed number. What counts is that the
    // same object, asked again after the setting doubles from 15 to 30, answers twice as much.
    const float First = Block.GetValue(Player);
    EXPECT_GT(First, 0.0f);
    Config->OmniblockStaminaLost = 30.0f;
    EXPECT_FLOAT_EQ(Block.GetValue(Player), 2.0f * First);

    FSwordAttackStaminaCostValue Sword;
    EXPECT_EQ(Sword.GetValue(Player), 0.0f);
    Config->StandardSwordAttackCombatAction = Action;
    const float Flat = Sword.GetValue(Player);
    EXPECT_GT(Flat, 0.0f);
    // The action's cost as a share of the player's maximum stamina, re-read at the next ask.
    SetPercent(true);
    // Flat was built on the cost 12 and the percentage cost is 30, so the value grows by 30 / 12 =
    // 2.5. With maximum stamina 240 below, the cost is 60 and the factor 5.
    EXPECT_FLOAT_EQ(Sword.GetValue(Player), Flat * 30.0f / 12.0f);
    Player->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 240.0f);
    EXPECT_FLOAT_EQ(Sword.GetValue(Player), Flat * 60.0f / 12.0f);

    World()->GetFirstPlayerController()->UnPossess();
    FDodgeStaminaCostValue Dodge;
    // Player is still a valid argument, but the first controller has no pawn any more, and that
    // alone brings the cost to zero.
    EXPECT_EQ(Dodge.GetValue(Player), 0.0f);
}
} // namespace
