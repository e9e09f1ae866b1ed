// The inventory screen's doll: its construction, dressing once, and the weapon slot it follows.
#include "AppearanceTestFixture.h"
#include "Appearance/InventoryRenderDoll.h"
#include "VantrelInventorySettings.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Framework/StaticMesh.h"
#include "Framework/SceneCaptureComponent2D.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// Each override logs the pointer before handing it to the base class. A null entry therefore
// counts as a delivery too, which lets the tests tell "told to show nothing" from "not told at
// all".
class ARecordingDoll : public AInventoryRenderDoll
{
    QS_CLASS(ARecordingDoll, AInventoryRenderDoll)
public:
    void OnWeaponMeshLoaded(UStaticMesh* Mesh) override
    {
        WeaponDeliveries.push_back(Mesh);
        Super::OnWeaponMeshLoaded(Mesh);
    }
    void OnScabbardMeshLoaded(UStaticMesh* Mesh) override
    {
        ScabbardDeliveries.push_back(Mesh);
        Super::OnScabbardMeshLoaded(Mesh);
    }
    std::vector<UStaticMesh*> WeaponDeliveries;
    std::vector<UStaticMesh*> ScabbardDeliveries;
};

class InventoryRenderDoll : public FAppearanceTest
{
protected:
    // Inventory and look are set between the deferred spawn and FinishSpawning, so both are in
    // place when spawning completes. Callers run PreloadAll first, because they read the dressed
    // doll straight away without ticking a frame.
    ARecordingDoll* SpawnDoll(UInventoryComponent* Target)
    {
        auto* Doll = World()->SpawnActorDeferred<ARecordingDoll>(ARecordingDoll::StaticClass(), FTransform());
        Doll->TargetInventory = Target;
        Doll->AppearanceToApply = Look("DA_Peasant");
        Doll->FinishSpawning(FTransform());
        return Doll;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(ARecordingDoll, "VantrelInventoryTests")

TEST_F(InventoryRenderDoll, IsBuiltToRenderOnlyItselfIntoItsCapture)
{
    // Made with NewObject and given neither inventory nor look, so the checks cover only what
    // construction sets up.
    auto* Doll = NewObject<AInventoryRenderDoll>(World());
    USceneCaptureComponent2D* Capture = Doll->SceneCapture;
    EXPECT_EQ(Capture->PrimitiveRenderMode, ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList);
    EXPECT_EQ(Capture->CaptureSource, ESceneCaptureSource::SCS_SceneColorSceneDepth);
    EXPECT_EQ(Capture->FOVAngle, 30.0f);
    EXPECT_TRUE(Capture->IsTickableWhenPaused());
    std::vector<FString> Flags;
    for (const auto& [Name, bOn] : Capture->GetShowFlagSettings())
    {
        EXPECT_FALSE(bOn) << Name;
        // Names are gathered in order because ElementsAre compares both order and count: adding,
        // dropping or moving a show flag fails the check below.
        Flags.push_back(Name);
    }
    EXPECT_THAT(Flags, ElementsAre("Atmosphere", "BSP", "Fog", "Landscape", "Foliage", "Grass", "Paper2DSprites", "TextRender", "MotionBlur", "SkyLighting"));
    EXPECT_EQ(Capture->GetRelativeLocation(), FVector(425.0, 0.0, 45.0));
    // An ASSERT, since the next lines index the array. The positions matter as well as the count:
    // beard at 3, eyebrows at 4.
    ASSERT_EQ(Doll->AllMeshes.size(), 11u);
    EXPECT_EQ(Doll->AllMeshes[3], Doll->BeardMeshComponent);
    EXPECT_EQ(Doll->AllMeshes[4], Doll->EyebrowMeshComponent);
    for (UPrimitiveComponent* Mesh : Doll->AllMeshes)
    {
        // Lights that affect only channel 0 do not reach the doll, while lights on channel 2 do.
        // The last flag keeps the meshes out of the normal view.
        EXPECT_FALSE(Mesh->LightingChannels[0]);
        EXPECT_TRUE(Mesh->LightingChannels[2]);
        EXPECT_TRUE(Mesh->bVisibleInSceneCaptureOnly);
    }
    EXPECT_EQ(Doll->HairMeshComponent->GetAttachParent(), Doll->HeadMeshComponent);
    EXPECT_EQ(Doll->GetMeshComponentByBodyMeshType(EBodyMeshType::Eyebrows), Doll->EyebrowMeshComponent);
    // A value with no mesh of its own must answer null rather than some other component.
    EXPECT_EQ(Doll->GetMeshComponentByBodyMeshType(EBodyMeshType(3)), nullptr);
    // Starts at -1 so that the 0 expected below can only have been written by the call.
    int32 LOD = -1;
    EXPECT_TRUE(Doll->HasOverrideLOD(LOD));
    EXPECT_EQ(LOD, 0);
}

TEST_F(InventoryRenderDoll, IsDressedOnceWithAuthoredMeshesAndFollowsTheWeaponSlotOnly)
{
    PreloadAll();
    AInventoryTestActor* Player = Spawn(530, [](UInventoryComponent& Inventory) {
        for (EEquipmentSlotType Slot : {EEquipmentSlotType::Chest, EEquipmentSlotType::Weapon, EEquipmentSlotType::Ring})
        {
            // Enters the slot with no item in it, so the doll starts without a weapon.
            Inventory.EquipmentSlots[Slot] = nullptr;
        }
    });
    ARecordingDoll* Doll = SpawnDoll(Player->Inventory);
    UAppearanceComponent* Appearance = Doll->GetAppearanceComponent();
    EXPECT_TRUE(Appearance->bIgnoreQualityLevel);
    EXPECT_EQ(Appearance->GetCurrentAppearance(), Look("DA_Peasant"));
    USkinnedMeshComponent* Shirt = Appearance->GetGarmentMeshComponent(EAppearanceSlot::Torso);
    ASSERT_NE(Shirt, nullptr);
    // The capture draws only what is on its show-only list, so a garment component left off it
    // would be missing from the picture.
    EXPECT_TRUE(Doll->SceneCapture->IsShownOnly(Shirt));
    EXPECT_TRUE(Shirt->LightingChannels[2]);
    EXPECT_FALSE(Shirt->LightingChannels[0]);
    EXPECT_TRUE(Doll->WeaponDeliveries.empty()) << "no weapon equipped, nothing to clear";

    // A ring changes nothing; a weapon is shown (its meshes are not in the table: none delivered); a non-weapon in the
    // weapon slot clears it.
    Player->Inventory->TryAddAndEquipItem(Handle("TestRing"), true, false);
    EXPECT_TRUE(Doll->WeaponDeliveries.empty());
    Player->Inventory->TryAddAndEquipItem(Handle("TestBlade"), true, false);
    EXPECT_EQ(Doll->ShownWeaponItem, Item("TestBlade"));
    // Exactly one entry, and it is null: a weapon without meshes still reports its empty scabbard.
    EXPECT_THAT(Doll->ScabbardDeliveries, ElementsAre(nullptr));
    // Unequipping delivers none once; a second empty change does nothing.
    Player->Inventory->UnequipItem(EEquipmentSlotType::Weapon, false);
    EXPECT_EQ(Doll->ShownWeaponItem, nullptr);
    // The running count is 0 after the ring, 1 after the blade (a null mesh) and 2 after this
    // unequip.
    EXPECT_EQ(Doll->WeaponDeliveries.size(), 2u);
    Player->Inventory->UnequipItem(EEquipmentSlotType::Weapon, false);
    EXPECT_EQ(Doll->WeaponDeliveries.size(), 2u);

    // A second apply is not handled again.
    const size_t Shown = Doll->SceneCapture->GetShowOnlyComponents().size();
    // Changing the look must not deliver the weapon again, so the count stays at 2. The show-only
    // list may grow with new garments but must not end up shorter than before.
    Appearance->ApplyAppearance(Look("DA_Noble"));
    EXPECT_EQ(Doll->WeaponDeliveries.size(), 2u);
    EXPECT_GE(Doll->SceneCapture->GetShowOnlyComponents().size(), Shown) << "garment components that change are still prepared";
}

// The player outlives the doll here, so its inventory goes on changing after the listener has
// gone.
TEST_F(InventoryRenderDoll, APlayerInventoryChangedAfterTheDollIsGoneReachesNothing)
{
    PreloadAll();
    AInventoryTestActor* Player = Spawn(531, [](UInventoryComponent& Inventory) {
        Inventory.EquipmentSlots[EEquipmentSlotType::Chest] = nullptr;
        Inventory.EquipmentSlots[EEquipmentSlotType::Weapon] = nullptr;
    });
    ARecordingDoll* Doll = SpawnDoll(Player->Inventory);
    Doll->Destroy();
    Loop.TickFrames(1);
    Player->Inventory->TryAddAndEquipItem(Handle("TestBlade"), true, false);
    Player->Inventory->TryAddAndEquipItem(Handle("TestCoat"), true, false);
    // Lets time pass after both equips, so that work they put off to a later frame also runs
    // without the doll.
    Loop.TickSeconds(0.3);
    // Neither delegate may have a listener left, which includes the doll's own bindings.
    EXPECT_FALSE(Player->Inventory->OnEquipmentSlotChangedNative.IsBound());
    EXPECT_FALSE(Player->Inventory->OnInventoryContentsChanged.IsBound());
}

// Destroys a doll between the start of a weapon mesh load and its completion, then shows that the
// same load does reach a living doll.
TEST_F(InventoryRenderDoll, AWeaponLoadThatCompletesAfterTheDollIsGoneDoesNothing)
{
    PreloadAll();
    UVantrelInventorySettings* Settings = ChangeDefaults<UVantrelInventorySettings>();
    auto* Table = NewObject<UDataTable>(GameInstance());
    Table->SetRowStruct(FWeaponAppearance::StaticStruct());
    FWeaponAppearance Row;
    Row.WeaponMesh = FSoftObjectPath("/Game/Appearance/SM_Spare");
    Row.ScabbardMesh = FSoftObjectPath("/Game/Appearance/SM_SpareScabbard");
    // The row name ties the meshes to the item: the blade's row is found under DA_TestBlade.
    Table->AddRow(FName("DA_TestBlade"), Row);
    Settings->LoadedWeaponAppearances = Table;
    AInventoryTestActor* Player = Spawn(532, [](UInventoryComponent& Inventory) { Inventory.EquipmentSlots[EEquipmentSlotType::Weapon] = nullptr; });
    ARecordingDoll* Doll = SpawnDoll(Player->Inventory);
    Player->Inventory->TryAddAndEquipItem(Handle("TestBlade"), true, false);
    // No frame has been ticked since the equip, so the load is still under way when the doll is
    // destroyed below.
    EXPECT_TRUE(Doll->WeaponDeliveries.empty()) << "the meshes are still loading";
    // Held weakly because the raw pointer must not be used once the doll is destroyed. It also
    // shows that the pending load does not keep the doll alive.
    const TWeakObjectPtr<ARecordingDoll> Weak(Doll);
    Doll->Destroy();
    Loop.TickFrames(2);
    EXPECT_FALSE(Weak.IsValid());

    // A live doll gets both meshes once they load, the scabbard on the leader's socket.
    ARecordingDoll* Second = SpawnDoll(Player->Inventory);
    // This doll was spawned with the blade already equipped, so it has to read the slot's present
    // content instead of waiting for a change. The two frames let the load finish.
    Loop.TickFrames(2);
    EXPECT_EQ(Second->ShownWeapon, Cast<UStaticMesh>(FSoftObjectPath("/Game/Appearance/SM_Spare").ResolveObject()));
    EXPECT_EQ(Second->ScabbardMesh->GetAttachParent(), Second->LeaderMeshComponent);
    EXPECT_EQ(Second->ScabbardMesh->GetAttachSocketName(), FName("bram_sword_01"));
    EXPECT_TRUE(Second->SceneCapture->IsShownOnly(Second->ScabbardMesh));
    // The table was created under this test's game instance, so the settings must not go on
    // pointing at it.
    Settings->LoadedWeaponAppearances = nullptr;
}
