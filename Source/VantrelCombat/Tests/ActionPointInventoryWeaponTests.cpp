// The action-point prop that shows the character's own weapon: the weapon-in-hand count over the state, and the
// equipped weapon's mesh in place of the prop's own.
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimNotify_ActionPointInventoryWeapon.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Content/DataTable.h"
#include "Core/Paths.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "ItemScanConfig.h"
#include "Items/ItemWeaponDataAsset.h"
#include "PropSubsystem.h"
#include "StateNotifyFixture.h"
#include "VantrelCombatTags.h"
#include "VantrelInventorySettings.h"

// A character whose inventory needs no stored record.
class AWeaponPropTestCharacter : public ANotifyTestCharacter
{
    QS_CLASS(AWeaponPropTestCharacter, ANotifyTestCharacter)
public:
    AWeaponPropTestCharacter()
    {
        Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
        Inventory->bUseFallbackInventory = true;
    }
    UInventoryComponent* Inventory = nullptr;
};
QS_IMPLEMENT_CLASS(AWeaponPropTestCharacter, "VantrelCombatTests")

namespace
{
class ActionPointWeaponTest : public CombatWorldTest
{
protected:
    // Hands the item scan settings to the base fixture under the "Game" key, so the tests' weapon
    // items can be looked up by id.
    std::map<FString, FString> GetConfig() const override { return {{"Game", ItemAssetScanConfig}}; }
    void SetUp() override
    {
        // The content root is switched and rescanned before the base class sets up, so anything
        // that set-up looks up already comes from the test content.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelCombat/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        CombatWorldTest::SetUp();
        // Done before the character is spawned, so no equipment kept from an earlier test reaches
        // its inventory.
        Inventories()->ResetPersistentData();
        auto* Table = NewObject<UDataTable>(GameInstance());
        // The table needs its row type before AddRow, which stores the row by that layout.
        Table->SetRowStruct(FWeaponAppearance::StaticStruct());
        FWeaponAppearance Row;
        Row.WeaponMesh = FSoftObjectPath("/Game/Weapons/SM_SwordA");
        // The row name has the DA_ prefix, unlike the id "CombatSwordA" that Handle takes.
        // CombatFists gets no row, and the first test uses it as the item without a mesh.
        Table->AddRow(FName("DA_CombatSwordA"), Row);
        ChangeDefaults<UVantrelInventorySettings>()->LoadedWeaponAppearances = Table;
        // Loaded here so that the tests can compare pointers. A failed load gives null, which
        // would equal the "no override" answer, so the first test asserts against it.
        SwordMesh = Cast<UStaticMesh>(FSoftObjectPath("/Game/Weapons/SM_SwordA").TryLoad());

        Npc = World()->SpawnActor<AWeaponPropTestCharacter>();
        Inventory = Npc->Inventory;
        Loop.Tick(); // the save system gets ready
        Notify = NewObject<UAnimNotify_ActionPointInventoryWeapon>(World());
        // A different mesh from the equipped sword's: when SM_SwordA comes back, it can only have
        // come from the inventory.
        Notify->Mesh = FSoftObjectPath("/Game/Weapons/SM_SwordB");
        Notify->Socket = FName("hand_r");
    }
    void TearDown() override
    {
        // The world goes first, while its content is still registered; then the root is cleared
        // and rescanned so that later tests do not find these assets.
        CombatWorldTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
    }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    FItemHandle Handle(const char* Id) const { return Inventories()->GetItemHandle(Inventories()->GetItemDataById(FName(Id)), 0); }
    // A count rather than a yes or no, so that overlapping states can be told apart.
    int32 InHand() const { return Npc->AbilitySystem->GetTagCount(TAG_Combat_WeaponInHand); }

    AWeaponPropTestCharacter* Npc = nullptr;
    UInventoryComponent* Inventory = nullptr;
    UAnimNotify_ActionPointInventoryWeapon* Notify = nullptr;
    UStaticMesh* SwordMesh = nullptr;
};

TEST_F(ActionPointWeaponTest, ThePropIsTheEquippedWeaponsMeshAndNothingWithoutAWeapon)
{
    // SetUp leaves EqSlot alone, so both tests start from this class default.
    EXPECT_EQ(GetDefault<UAnimNotify_ActionPointInventoryWeapon>()->EqSlot, EEquipmentSlotType::Weapon);
    ASSERT_TRUE(Inventory->IsReady());
    ASSERT_NE(SwordMesh, nullptr);
    EXPECT_EQ(Notify->GetOverrideMesh(Npc->GetMesh()), nullptr) << "empty slot";
    Inventory->SetEquipmentSlot(EEquipmentSlotType::Weapon, Handle("CombatSwordA"), true, true);
    // Confirms the equipping itself, so that a failure on the next line points to the mesh lookup.
    ASSERT_EQ(Inventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, false), Handle("CombatSwordA"));
    EXPECT_EQ(Notify->GetOverrideMesh(Npc->GetMesh()), SwordMesh);
    // The sword stays in the Weapon slot, so a null answer shows that EqSlot decides where the
    // notify looks.
    Notify->EqSlot = EEquipmentSlotType::OffHand;
    EXPECT_EQ(Notify->GetOverrideMesh(Npc->GetMesh()), nullptr) << "another slot";
    Notify->EqSlot = EEquipmentSlotType::Weapon;
    Inventory->SetEquipmentSlot(EEquipmentSlotType::Weapon, Handle("CombatFists"), true, true);
    EXPECT_EQ(Notify->GetOverrideMesh(Npc->GetMesh()), nullptr) << "an item without a mesh";
    // The plain base character lacks the inventory component that AWeaponPropTestCharacter adds.
    EXPECT_EQ(Notify->GetOverrideMesh(World()->SpawnActor<ANotifyTestCharacter>()->GetMesh()), nullptr) << "no inventory";
    EXPECT_EQ(Notify->GetOverrideMesh(nullptr), nullptr);
}

TEST_F(ActionPointWeaponTest, TheStateHoldsTheWeaponInHandAndShowsTheWeaponAsItsProp)
{
    Inventory->SetEquipmentSlot(EEquipmentSlotType::Weapon, Handle("CombatSwordA"), true, true);
    UPropSubsystem* Props = World()->GetSubsystem<UPropSubsystem>();
    ASSERT_NE(Props, nullptr);
    // The prop is spawned before the state begins; the test then calls NotifyBegin and NotifyEnd
    // by hand, without playing an animation.
    Props->SpawnProp(Npc->GetMesh(), Notify);
    Loop.Tick();

    Notify->NotifyBegin(Npc->GetMesh(), nullptr, 1.0f, FAnimNotifyEventReference());
    EXPECT_EQ(InHand(), 1);
    const UStaticMeshComponent* Prop = Props->FindProps(Npc->GetMesh())->front().Component.Get();
    ASSERT_NE(Prop, nullptr);
    EXPECT_TRUE(Prop->IsVisible());
    EXPECT_EQ(Prop->GetStaticMesh(), SwordMesh) << "the weapon, not the prop's own mesh";

    // Another state over it counts once more; each end takes one count back.
    Notify->NotifyBegin(Npc->GetMesh(), nullptr, 1.0f, FAnimNotifyEventReference());
    EXPECT_EQ(InHand(), 2);
    // Two begins need two ends: the count goes from 2 to 1 to 0, and the prop is hidden by then.
    Notify->NotifyEnd(Npc->GetMesh(), nullptr, FAnimNotifyEventReference());
    Notify->NotifyEnd(Npc->GetMesh(), nullptr, FAnimNotifyEventReference());
    EXPECT_EQ(InHand(), 0);
    EXPECT_FALSE(Prop->IsVisible());
}
} // namespace
