#pragma once
// Boots the engine on the inventory tests' content: a few items (a sword, a ring, a chest garment, junk, coins and
// a fake item), a currency table, and a rarity table of the wrong row structure.
#include "EngineTestFixture.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "PersistencyComponent.h"
#include "SaveSystemDouble.h"
#include "Items/ItemBaseDataAsset.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "PersistentIDProvider.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"

class UAbilitySystemComponent;
class UCharDevAttributeSet;
class UPlayerAttributeSet;

class UInventoryTestSaveSystem : public UTestSaveSystem
{
    QS_CLASS(UInventoryTestSaveSystem, UTestSaveSystem)
public:
    bool IsSaveSystemReady() const override { return true; }
};

class UInventoryTestPersistency : public UPersistencyComponent
{
    QS_CLASS(UInventoryTestPersistency, UPersistencyComponent)
public:
    int32 GetPersistentId() override { return Id; }
    int32 Id = 0;
};

// An actor carrying an inventory, with the persistent id the test gives it before it begins play.
class AInventoryTestActor : public AActor
{
    QS_CLASS(AInventoryTestActor, AActor)
public:
    AInventoryTestActor();
    UInventoryTestPersistency* Persistency = nullptr;
    UInventoryComponent* Inventory = nullptr;
};

// The player: a pawn with an ability system (the character-development and player attribute sets), a persistent id
// and the player's inventory.
class AInventoryTestPlayer : public APawn, public IAbilitySystemInterface, public IPersistentIDProvider
{
    QS_CLASS(AInventoryTestPlayer, APawn)
public:
    AInventoryTestPlayer();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return Abilities; }
    int32 GetPersistentID() const override { return Persistency->Id; }
    UInventoryTestPersistency* Persistency = nullptr;
    UInventoryComponent* Inventory = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UCharDevAttributeSet* CharDev = nullptr;
    UPlayerAttributeSet* PlayerSet = nullptr;
};

class FInventoryTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override;
    void SetUp() override;
    void TearDown() override;
    // Service doubles a suite adds to the save system's (implementation, looked-up class).
    virtual std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const { return {}; }

    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    UItemBaseDataAsset* Item(const char* Id) const { return Inventories()->GetItemDataById(FName(Id)); }
    FItemHandle Handle(const char* Id, uint8 Level = 0) const { return Inventories()->GetItemHandle(Item(Id), Level); }
    // An inventory of that storage id, set up by Configure before it begins play.
    AInventoryTestActor* Spawn(int32 StorageId, const std::function<void(UInventoryComponent&)>& Configure = {});
    // The player of that persistent id, possessed by the first player controller.
    AInventoryTestPlayer* SpawnPlayer(int32 StorageId, const std::function<void(UInventoryComponent&)>& Configure = {});
};
