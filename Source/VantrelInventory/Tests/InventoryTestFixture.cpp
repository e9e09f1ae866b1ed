/*
 * Boots the engine for each inventory test with a replaced save system, a test content root and a
 * small config, and puts the services and the content root back afterwards. The two spawn helpers
 * build their actor in two stages, so that the persistent id and a test's own settings are in
 * place before the inventory begins play. The actors create their components as default subobjects
 * and expose them as plain fields, which the tests read and change directly.
 */
#include "InventoryTestFixture.h"
#include "ItemScanConfig.h"
#include "CharDevAttributeSet.h"
#include "PlayerAttributeSet.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Content/AssetManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInventoryTestSaveSystem, "VantrelInventoryTests")
QS_IMPLEMENT_CLASS(UInventoryTestPersistency, "VantrelInventoryTests")
QS_IMPLEMENT_CLASS(AInventoryTestActor, "VantrelInventoryTests")
QS_IMPLEMENT_CLASS(AInventoryTestPlayer, "VantrelInventoryTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<IPersistentIDProvider>();
})

AInventoryTestPlayer::AInventoryTestPlayer()
{
    Persistency = CreateDefaultSubobject<UInventoryTestPersistency>("Persistency");
    Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
    Inventory->bIsPlayerInventory = true;
    Abilities = CreateDefaultSubobject<UAbilitySystemComponent>("Abilities");
    CharDev = Abilities->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDev"));
    PlayerSet = Abilities->AddAttributeSetSubobject(CreateDefaultSubobject<UPlayerAttributeSet>("PlayerSet"));
}

AInventoryTestPlayer* FInventoryTest::SpawnPlayer(int32 StorageId, const std::function<void(UInventoryComponent&)>& Configure)
{
    auto* Player = World()->SpawnActorDeferred<AInventoryTestPlayer>(AInventoryTestPlayer::StaticClass(), FTransform());
    Player->Persistency->Id = StorageId;
    if (Configure)
    {
        Configure(*Player->Inventory);
    }
    Player->FinishSpawning(FTransform());
    // Possession waits until the pawn has finished spawning, so the controller takes over a pawn
    // whose components are already set up.
    GameInstance()->GetFirstLocalPlayerController()->Possess(Player);
    return Player;
}

AInventoryTestActor::AInventoryTestActor()
{
    Persistency = CreateDefaultSubobject<UInventoryTestPersistency>("Persistency");
    Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
}

std::map<FString, FString> FInventoryTest::GetConfig() const
{
    return {{"Game", FString(ItemAssetScanConfig) + "[/Script/VantrelInventory.VantrelInventorySettings]\n"
                     "CurrenciesTable=/Game/Data/DT_TestCurrencies\n"
                     "RarityTable=/Game/Data/DT_TestRarities\n"
                     "CraftingRecipesTable=/Game/Data/DT_TestRecipes\n"}};
}

void FInventoryTest::SetUp()
{
    std::vector<const UClass*> Doubles{UInventoryTestSaveSystem::StaticClass()};
    std::vector<const UClass*> Services{USaveSystemInterface::StaticClass()};
    // Doubles and Services are parallel: entry i of one answers for entry i of the other, so each
    // pair is pushed to both in the same pass.
    for (const auto& [Double, Service] : ExtraDoubles())
    {
        Doubles.push_back(Double);
        Services.push_back(Service);
    }
    FServiceDoubles::Install(Doubles, Services);
    // The content root must change before the rescan, and both come before the engine starts, so
    // that it starts on the test items.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelInventory/Tests/Content");
    UAssetManager::Get().RescanPrimaryAssets();
    FEngineTest::SetUp();
    // Inventories() goes through the game instance, so this can only follow the base SetUp.
    Inventories()->ResetPersistentData();
}

void FInventoryTest::TearDown()
{
    // The engine goes down while the doubles are still installed; only then are the services and
    // the project's content root put back.
    FEngineTest::TearDown();
    FServiceDoubles::Uninstall();
    FAssetRegistry::Get().SetContentRoot(FPaths::ProjectContentDir());
    UAssetManager::Get().RescanPrimaryAssets();
}

AInventoryTestActor* FInventoryTest::Spawn(int32 StorageId, const std::function<void(UInventoryComponent&)>& Configure)
{
    auto* Actor = World()->SpawnActorDeferred<AInventoryTestActor>(AInventoryTestActor::StaticClass(), FTransform());
    Actor->Persistency->Id = StorageId;
    if (Configure)
    {
        Configure(*Actor->Inventory);
    }
    Actor->FinishSpawning(FTransform());
    return Actor;
}
