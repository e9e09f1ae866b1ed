#include "InventoryTestFixture.h"
#include "Content/AssetManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInventoryTestSaveSystem, "VantrelInventoryTests")
QS_IMPLEMENT_CLASS(UInventoryTestPersistency, "VantrelInventoryTests")
QS_IMPLEMENT_CLASS(AInventoryTestActor, "VantrelInventoryTests")

AInventoryTestActor::AInventoryTestActor()
{
    Persistency = CreateDefaultSubobject<UInventoryTestPersistency>("Persistency");
    Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
}

std::map<FString, FString> FInventoryTest::GetConfig() const
{
    return {{"Game", "[/Script/Engine.AssetManagerSettings]\n"
                     "+PrimaryAssetTypesToScan=(PrimaryAssetType=\"QS_ItemAsset\",AssetBaseClass=\"/Script/VantrelInventory.ItemBaseDataAsset\","
                     "bHasBlueprintClasses=False,Directories=((Path=\"/Game/Items\")))\n"
                     "[/Script/VantrelInventory.VantrelInventorySettings]\n"
                     "CurrenciesTable=/Game/Data/DT_TestCurrencies\n"
                     "RarityTable=/Game/Data/DT_TestRarities\n"}};
}

void FInventoryTest::SetUp()
{
    FServiceDoubles::Install({UInventoryTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelInventory/Tests/Content");
    UAssetManager::Get().RescanPrimaryAssets();
    FEngineTest::SetUp();
    Inventories()->ResetPersistentData();
}

void FInventoryTest::TearDown()
{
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
