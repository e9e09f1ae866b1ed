/*
 * Builds the actor and the environment that the appearance tests run in. The actor carries a small
 * tree of skeletal meshes with its own inventory, persistency, appearance and ability components,
 * and returns its meshes by body part. The fixture adds the appearance tables to the inherited
 * configuration and ticks the loop until the assets are in. SpawnWearer sets an actor up between
 * deferred construction and FinishSpawning, and the actor's own hook runs later, once its
 * components are initialized.
 */
#include "AppearanceTestFixture.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

// The type of C is deduced, so the template keyword is needed for Interface<...> to parse as a
// template call.
QS_IMPLEMENT_CLASS(AAppearanceTestActor, "VantrelInventoryTests", [](auto& C) { C.template Interface<IAppearanceReceiver>(); })

AAppearanceTestActor::AAppearanceTestActor()
{
    Capsule = CreateDefaultSubobject<UCapsuleComponent>("Capsule");
    SetRootComponent(Capsule);
    Leader = CreateDefaultSubobject<USkeletalMeshComponent>("Leader");
    Leader->SetupAttachment(Capsule);
    Head = CreateDefaultSubobject<USkeletalMeshComponent>("Head");
    Head->SetupAttachment(Leader);
    Hair = CreateDefaultSubobject<USkeletalMeshComponent>("Hair");
    Hair->SetupAttachment(Head);
    Torso = CreateDefaultSubobject<USkeletalMeshComponent>("Torso");
    Torso->SetupAttachment(Leader);
    Hands = CreateDefaultSubobject<USkeletalMeshComponent>("Hands");
    Hands->SetupAttachment(Leader);
    Persistency = CreateDefaultSubobject<UInventoryTestPersistency>("Persistency");
    OwnInventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
    Appearance = CreateDefaultSubobject<UAppearanceComponent>("Appearance");
    FollowedInventory = OwnInventory;
    // Indexing creates each key with a null value, so these slots exist but are empty.
    for (EEquipmentSlotType Slot : {EEquipmentSlotType::Head, EEquipmentSlotType::Chest, EEquipmentSlotType::Legs, EEquipmentSlotType::Hands,
                                    EEquipmentSlotType::Feet, EEquipmentSlotType::Weapon})
    {
        OwnInventory->EquipmentSlots[Slot] = nullptr;
    }
    Abilities = CreateDefaultSubobject<UAbilitySystemComponent>("Abilities");
}

void AAppearanceTestActor::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The hook is optional. To be seen here it has to be set before spawning finishes, for example
    // in SpawnWearer's Configure.
    if (OnComponentsReady)
    {
        OnComponentsReady(*this);
    }
}

USkeletalMeshComponent* AAppearanceTestActor::GetMeshComponentByBodyMeshType(EBodyMeshType Type) const
{
    return FBodyPartMeshes{.Hair = Hair, .Head = Head, .Torso = Torso, .Hands = Hands}.Get(Type);
}

std::map<FString, FString> FAppearanceTest::GetConfig() const
{
    std::map<FString, FString> Config = FInventoryTest::GetConfig();
    // This key has no section header, so it lands in the section that the inherited text ends
    // with. That text must therefore end in a newline, inside the section that reads
    // AppearanceTable.
    Config["Game"] += "AppearanceTable=/Game/Appearance/DT_Appearance\n"
                      "[/Script/VantrelInventory.GlobalAppearanceSettings]\n"
                      "MeshQualityTable=/Game/Appearance/DT_Quality\n";
    return Config;
}

void FAppearanceTest::SetUp()
{
    FInventoryTest::SetUp();
    Loop.TickFrames(2); // the item catalogue and the appearance assets
}

UAppearanceBase* FAppearanceTest::Look(const char* Name) const { return Asset<UAppearanceBase>(Name); }

AAppearanceTestActor* FAppearanceTest::SpawnWearer(int32 StorageId, const std::function<void(AAppearanceTestActor&)>& Configure)
{
    // Spawning is deferred so that the storage id and Configure's changes are in place before
    // FinishSpawning completes the actor.
    auto* Actor = World()->SpawnActorDeferred<AAppearanceTestActor>(AAppearanceTestActor::StaticClass(), FTransform());
    Actor->Persistency->Id = StorageId;
    if (Configure)
    {
        Configure(*Actor);
    }
    Actor->FinishSpawning(FTransform());
    return Actor;
}

// The returned assets are discarded, since the calls are made only for the lookup itself.
void FAppearanceTest::PreloadAll() const
{
    for (const char* Name : {"SKM_Leader", "SKM_Head", "SKM_Hair", "SKM_Torso", "SKM_Hands", "SKM_Shirt", "SKM_ShirtLow", "SKM_Gloves", "SKM_Hat",
                             "SKM_Coat", "SKM_Undershirt", "SKM_Cape", "CA_Robe", "M_Cloth", "M_Skin", "M_Robe", "GR_Beard", "GB_Beard", "SM_Head"})
    {
        Asset(Name);
    }
}
