// Skill books judged by what the player's inventory holds, and the books character development rolls into loot.
#include "CharDevAttributeSet.h"
#include "ItemScanConfig.h"
#include "EngineTestFixture.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemUsableDataAssets.h"
#include "Loot/LootTableDataAsset.h"
#include "Loot/SkillBookPoolDataAsset.h"
#include "PersistentIDProvider.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Content/Curves.h"
#include "Core/Paths.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// The player: an inventory on the entry of persistent id 1.
class ABookTestPlayer : public APawn, public IAbilitySystemInterface, public IPersistentIDProvider
{
    QS_CLASS(ABookTestPlayer, APawn)
public:
    ABookTestPlayer()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDevAttributeSet"));
        Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
        // Set before the pawn is ever spawned, so the inventory carries the player flag by the
        // time the fixture possesses the pawn and raises the save system's ready event.
        Inventory->bIsPlayerInventory = true;
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    int32 GetPersistentID() const override { return 1; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    UInventoryComponent* Inventory = nullptr;
};
} // namespace

// The registration sits at global scope, between the two anonymous namespace blocks. Its interface
// list repeats the C++ bases of the class, so keep the two in step.
QS_IMPLEMENT_CLASS(ABookTestPlayer, "VantrelCharacterDevelopmentTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<IPersistentIDProvider>();
})

namespace
{
// Gives each test a possessed player, the item catalogue of the test content and an empty book
// pool. A test adds blocked traits first, then pool entries, and finally calls Roll or asks the
// subsystem about a book.
class SkillBooks : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", ItemAssetScanConfig}};
    }
    void SetUp() override
    {
        // The doubles, the content root and the rescan come before the base SetUp, and World() and
        // GameInstance() are used only after it. The base SetUp therefore runs with the test
        // services and test content already in place.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestSaveSystem::StaticClass()}, {UQuestSystemInterface::StaticClass(), USaveSystemInterface::StaticClass()});
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelCharacterDevelopment/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        FEngineTest::SetUp();
        Player = World()->SpawnActor<ABookTestPlayer>();
        World()->GetFirstPlayerController()->Possess(Player);
        // The cast is not checked for null: it relies on the save double installed at the top of
        // this function. The event is raised only once the player is possessed.
        Cast<UTestSaveSystem>(GetSaveSystem())->RaiseSaveSystemReady();
        Loop.Tick(); // the catalogue's loads complete on a later frame
        // Both objects start empty, so the pool holds just what a test puts in through AddToPool,
        // and no entries carry over from one test to the next.
        Dev()->SkillBookPool = NewObject<USkillBookPoolDataAsset>(GameInstance());
        Dev()->SkillsToLevelCurve = NewObject<UCurveFloat>(GameInstance());
    }
    void TearDown() override
    {
        // The engine goes down first, while the doubles and the test content are still in place.
        // Only then are the doubles removed and the project's own content root restored and
        // rescanned, so that later tests don't see this fixture's assets.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FAssetRegistry::Get().SetContentRoot(FPaths::ProjectContentDir());
        UAssetManager::Get().RescanPrimaryAssets();
    }
    UCharacterDevelopmentSubsystem* Dev() const { return GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>(); }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    UItemCharDevDataAsset* Book(const char* Id) const { return Cast<UItemCharDevDataAsset>(Inventories()->GetItemDataById(FName(Id))); }
    // The second argument is the same for every handle, so two handles of one book compare equal.
    // The loot maps use handles as keys, and the expectations below depend on that equality.
    FItemHandle Handle(const char* Id) const { return Inventories()->GetItemHandle(Book(Id), 0); }
    // A trait of the focus tree with every level blocked.
    UTraitAsset* MakeBlockedTrait(const char* Id, int32 Levels)
    {
        auto* Trait = NewObject<UTraitAsset>(GameInstance());
        Trait->Skill_ID = FName(Id);
        Trait->SkillTree = ECharacterDevelopmentMode::CombatFocus;
        Trait->SkillType = ECharacterDevelopmentAbilityType::Combat;
        // Levels are counted from 1 but stored from 0: with Levels = 3, elements 0 to 2 hold
        // levels 1 to 3.
        Trait->Levels.resize(size_t(Levels));
        for (FTraitLevel& Level : Trait->Levels)
        {
            Level.Blocked = true;
        }
        // A new trait has a maximum level of 1, so this has to follow the size of the list. The
        // trait is handed to the subsystem only after its id and levels are complete.
        Trait->MaxTraitLevel = Levels;
        Dev()->AddTrait(Trait);
        return Trait;
    }
    void AddToPool(const char* Id, std::vector<int32> Weights)
    {
        FSkillBookLootEntry Entry;
        Entry.ItemID = FName(Id);
        Entry.BaseSelectionWeights = std::move(Weights);
        Dev()->SkillBookPool->Pool.push_back(Entry);
    }
    // A roll of storage StorageId over the loot; answers the loot after it.
    std::map<FItemHandle, int32> Roll(std::map<FItemHandle, int32> Loot, uint32 StorageId = 5)
    {
        FLootGenerationData Data;
        Data.Output = &Loot;
        Data.StorageId = StorageId;
        Dev()->GenerateItemLoot(Data);
        return Loot;
    }

    ABookTestPlayer* Player = nullptr;
};
} // namespace

TEST_F(SkillBooks, TheLevelABookWouldUnblockCountsTheCopiesThePlayerHolds)
{
    MakeBlockedTrait("TraitAlpha", 3);
    ASSERT_NE(Book("BookAlpha"), nullptr);
    struct FCase
    {
        int32 Held;
        int32 Level;
    };
    // Level 1 is the next blocked one; each copy held moves the book's use one level on, none beyond the last.
    for (const FCase& Case : {FCase{0, 1}, FCase{2, 3}, FCase{3, 0}})
    {
        // The cases share one inventory, so each adds only the difference: 0, then 2, then 1
        // copies. With three levels, two copies held leave level 3 for the next book, and three
        // copies leave none, which is answered as 0.
        const int32 Current = Player->Inventory->GetItemQuantity(Handle("BookAlpha"), false);
        Player->Inventory->TryAddItem(Handle("BookAlpha"), Case.Held - Current, true);
        EXPECT_EQ(Dev()->GetNextBlockedTraitLevelWithBooks(Book("BookAlpha")), Case.Level) << Case.Held << " held";
    }
}

TEST_F(SkillBooks, AUselessBookIsReplacedByOneThatWeighsAndARefusedPickSkipsEntriesOfWeightZero)
{
    UTraitAsset* Alpha = MakeBlockedTrait("TraitAlpha", 1);
    MakeBlockedTrait("TraitBeta", 1);
    MakeBlockedTrait("TraitGamma", 1);
    // Alpha is unblocked already: its book in the loot is of no use, and the drop of its replacement is forced.
    FCharDevPersistentData Data = Dev()->GetPersistentData();
    // Data is edited as a copy and takes effect only through SetPersistentData. Level 1 is the
    // trait's only level, so nothing is left for its book to unblock.
    Data.UnblockedTraitLevels.Add(Alpha->Skill_ID, 1);
    Dev()->SetPersistentData(Data);
    AddToPool("BookGamma", {1000}); // always picked, yet already in the loot: refused
    AddToPool("BookAlpha", {5});    // weighs 0: nothing left to unblock
    AddToPool("BookBeta", {1});
    // The loot starts with Alpha and Gamma. Alpha is taken out as useless, Gamma is refused
    // because it is already there, Alpha's own pool entry weighs 0, and so Beta fills the place.
    // Gamma keeps its count of 1, which shows that the refused pick was not added on top.
    const std::map<FItemHandle, int32> Loot = Roll({{Handle("BookAlpha"), 1}, {Handle("BookGamma"), 1}});
    EXPECT_THAT(Loot, testing::UnorderedElementsAre(testing::Pair(Handle("BookGamma"), 1), testing::Pair(Handle("BookBeta"), 1)));
}

TEST_F(SkillBooks, AContainerWithAUsefulBookGetsNoSecondAndAReplacementIsTheSameForTheSameSeed)
{
    UTraitAsset* Alpha = MakeBlockedTrait("TraitAlpha", 2);
    MakeBlockedTrait("TraitBeta", 2);
    MakeBlockedTrait("TraitGamma", 2);
    AddToPool("BookBeta", {3});
    AddToPool("BookGamma", {3});
    // Both of Alpha's levels are still blocked, so the book in the loot is useful and neither pool
    // entry is added beside it.
    EXPECT_THAT(Roll({{Handle("BookAlpha"), 1}}), testing::ElementsAre(testing::Pair(Handle("BookAlpha"), 1)));
    EXPECT_TRUE(Roll({}, 0).empty()) << "a request without a storage id rolls nothing";

    FCharDevPersistentData Data = Dev()->GetPersistentData();
    // The value 2 equals the trait's level count, which turns the book that was useful above into
    // a useless one that the rolls below must replace.
    Data.UnblockedTraitLevels.Add(Alpha->Skill_ID, 2);
    Dev()->SetPersistentData(Data);
    for (uint32 Storage : {5u, 6u, 77u})
    {
        const std::map<FItemHandle, int32> First = Roll({{Handle("BookAlpha"), 1}}, Storage);
        // One book goes out and one comes in, so the size stays 1. Which of the two equally
        // weighted books arrives is left open; only the repeat with the same storage id has to
        // match it.
        ASSERT_EQ(First.size(), 1u);
        EXPECT_EQ(Roll({{Handle("BookAlpha"), 1}}, Storage), First) << "storage " << Storage;
    }
}

TEST_F(SkillBooks, ItemsUsedFromThePlayersInventoryReachCharacterDevelopmentOnlyWhileBoundAndOnce)
{
    auto* Points = NewObject<UItemCharDevDataAsset>(GameInstance());
    Points->TraitPointsAmount = 2;
    const int32 Before = Dev()->GetTraitPointAmount();
    // The delegate is broadcast directly, so the test covers the binding alone and not the use of
    // an item from a slot. Possession in SetUp has not bound it; SetupPlayerPawn does.
    Player->Inventory->OnCharDevItemUsed.Broadcast(Points);
    EXPECT_EQ(Dev()->GetTraitPointAmount(), Before) << "no player set up yet";
    Dev()->SetupPlayerPawn(Player);
    Player->Inventory->OnCharDevItemUsed.Broadcast(Points);
    EXPECT_EQ(Dev()->GetTraitPointAmount(), Before + 2) << "bound when the player is set up";

    Dev()->SetCharDevItemUsedBinding(false);
    Player->Inventory->OnCharDevItemUsed.Broadcast(Points);
    EXPECT_EQ(Dev()->GetTraitPointAmount(), Before + 2);

    Dev()->SetCharDevItemUsedBinding(true);
    Dev()->SetCharDevItemUsedBinding(true);
    Player->Inventory->OnCharDevItemUsed.Broadcast(Points);
    // The sum over the whole test is 2 from the first binding, 0 while unbound and 2 after binding
    // again. A second handler left by the repeated call would have made it Before + 6.
    EXPECT_EQ(Dev()->GetTraitPointAmount(), Before + 4) << "binding twice hears the item once";
}
