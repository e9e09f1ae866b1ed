/*
 * Checks how creature data is looked up from an actor and how the settings list the creature
 * types. The fixture builds a two-row table in memory, points the settings at it and only then
 * starts the engine fixture, whose game instance supplies the subsystem under test. Lookups go
 * from the actor's reported type to the row of that name, and fall back to a default row with the
 * found flag cleared.
 */
#include "Creatures/CreatureInterface.h"
#include "Creatures/CreaturesSettings.h"
#include "Creatures/CreaturesSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

namespace
{
class ATestCreature : public AActor, public ICreatureInterface
{
    QS_CLASS(ATestCreature, AActor)
public:
    FName GetCreatureType() const override { return Type; }
    FName Type;
};

// The creatures table is a loaded document, made here in memory.
UDataTable* MakeCreaturesTable()
{
    // The package and the table carry the names a loaded asset would have, so the soft pointer
    // made from the table has a proper asset path.
    auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Data/DT_TestCreatures"));
    auto* Table = NewObject<UDataTable>(Package, UDataTable::StaticClass(), FName("DT_TestCreatures"));
    // The row type comes first, since the rows added below are stored as that type.
    Table->SetRowStruct(FCreatureEntry::StaticStruct());
    FCreatureEntry Wolf;
    Wolf.Category = ECreatureCategoryType::Animal;
    Wolf.CreatureSize = ECreatureSizeType::Medium;
    FCreatureEntry Ghoul;
    Ghoul.Category = ECreatureCategoryType::Monster;
    // Drinkable is true by default, so this row differs from a default entry.
    Ghoul.bDrinkable = false;
    Table->AddRow(FName("Wolf"), Wolf);
    Table->AddRow(FName("Ghoul"), Ghoul);
    return Table;
}

class CreaturesTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        Table = MakeCreaturesTable();
        ChangeDefaults<UCreaturesSettings>()->CreaturesTable = TSoftObjectPtr<UDataTable>(Table);
        FEngineTest::SetUp();
        Creatures = GameInstance()->GetSubsystem<UCreaturesSubsystem>();
    }
    UDataTable* Table = nullptr;
    UCreaturesSubsystem* Creatures = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ATestCreature, "VantrelSystemTests", [](auto& C) { C.template Interface<ICreatureInterface>(); })

TEST_F(CreaturesTest, AnActorOfAKnownTypeGetsItsRow)
{
    auto* Wolf = World()->SpawnActor<ATestCreature>();
    // The type is set after spawning, so the lookup has to read it when asked.
    Wolf->Type = FName("Wolf");
    bool bFound = false;
    const FCreatureEntry Entry = Creatures->GetCreatureEntryFromActor(Wolf, bFound);
    EXPECT_TRUE(bFound);
    EXPECT_EQ(Entry.Category, ECreatureCategoryType::Animal);
    EXPECT_EQ(Entry.CreatureSize, ECreatureSizeType::Medium);
    // The map holds both rows, although only Wolf was looked up.
    EXPECT_EQ(Creatures->CreaturesEntryMap.size(), 2u);
}

TEST_F(CreaturesTest, EverythingElseGetsTheDefaultRowAndNoResult)
{
    auto* Unknown = World()->SpawnActor<ATestCreature>();
    Unknown->Type = FName("Dragon");
    AActor* NotACreature = World()->SpawnActor<AActor>();
    // Three ways to miss: a type without a row, an actor without the interface, and no actor.
    for (const AActor* Actor : std::vector<const AActor*>{Unknown, NotACreature, nullptr})
    {
        // Starts as true, so the check below passes only if the call itself writes false.
        bool bFound = true;
        const FCreatureEntry Entry = Creatures->GetCreatureEntryFromActor(Actor, bFound);
        EXPECT_FALSE(bFound);
        EXPECT_TRUE(Entry.bDrinkable);
        EXPECT_EQ(Entry.CreatureSize, ECreatureSizeType::Small);
        EXPECT_EQ(Entry.ShortDrink_Time, 3.0f);
        EXPECT_EQ(Entry.UnconsciousDrink_Time, 6.0f);
        EXPECT_EQ(Entry.FullDrain_Time, 9.0f);
        EXPECT_EQ(Entry.UncontrolledDrink_Time, 5.0f);
        EXPECT_EQ(Entry.ShortDrink_Blood, 0.25f);
        EXPECT_EQ(Entry.UnconsciousDrink_Blood, 0.5f);
        EXPECT_EQ(Entry.FullDrain_Blood, 1.0f);
        EXPECT_FALSE(Entry.bCountToInnocentKills);
    }
}

TEST_F(CreaturesTest, TheCreatureTypesAreTheRowNamesInTableOrder)
{
    EXPECT_EQ(UCreaturesSettings::GetCreatureTypes(), (std::vector<FName>{FName("Wolf"), FName("Ghoul")}));
    // The rows stay in the table, but its row type is no longer the creature entry, so no names
    // are offered.
    Table->SetRowStruct(FTableRowBase::StaticStruct());
    EXPECT_TRUE(UCreaturesSettings::GetCreatureTypes().empty());
    // An unset table reference gives an empty list as well.
    GetMutableDefault<UCreaturesSettings>()->CreaturesTable = TSoftObjectPtr<UDataTable>();
    EXPECT_TRUE(UCreaturesSettings::GetCreatureTypes().empty());
}
