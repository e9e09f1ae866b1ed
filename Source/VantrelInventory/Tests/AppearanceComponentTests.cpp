// Dressing a character: the load pipeline, garment selection against the inventory, garment components and their
// masks, the body preset, and dismemberment.
#include "AppearanceTestFixture.h"
#include "Appearance/CharacterBodyPreset.h"
#include "Appearance/DismembermentTypes.h"
#include "Appearance/GlobalAppearanceSettings.h"
#include "VantrelCharacterTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/GroomComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMesh.h"
#include "Items/ItemClothingDataAsset.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Framework/StaticMeshComponent.h"
#include "Tags/GameplayTagsManager.h"
#include "Object/ClassRegistration.h"

#include <bit>
#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// Dresses test actors and checks what the appearance component did to their meshes, their
// inventory and their severed limbs. Most tests load all assets first, so an apply has finished
// when the call returns; the first test leaves the assets unloaded and ticks the loop until they
// arrive. Inventory changes take a third path: they are gathered into a later refresh, so a test
// must let time pass before it reads the garments again. Garments are compared as pointers to the
// rows of the appearance table, and an actor's storage id ties it to the inventory state it
// dresses from.
class AppearanceComponent : public FAppearanceTest
{
protected:
    // Entry 30 carries a bit mask in the storage of a float, so the bits are reinterpreted instead
    // of the value being converted. The mask 0x0000000F, for example, is a float so close to zero
    // that a conversion to an integer would give 0.
    static uint32 Word(const UPrimitiveComponent* Primitive) { return std::bit_cast<uint32>(Primitive->GetCustomPrimitiveData().at(30)); }
    const FAppearanceClothingUnitRow* Row(const char* Name) const { return Appearances()->FindAppearanceUnitRow(FName(Name)); }
    // The way back from a shown row to its name, for rows a test knows by name and not by pointer,
    // such as the one that comes with an equipped coat.
    FString RowName(const FAppearanceClothingUnitRow* Shown) const { return Appearances()->FindAppearanceUnitRowName(Shown).ToString(); }
    // A wearer that begun play with everything loaded and the Peasant applied.
    AAppearanceTestActor* DressedPeasant(int32 StorageId)
    {
        // The preload has to come before the apply: with nothing left to load, the apply completes
        // inside its call and the returned actor can be inspected without a tick.
        PreloadAll();
        AAppearanceTestActor* Actor = SpawnWearer(StorageId);
        Actor->Appearance->ApplyAppearance(Look("DA_Peasant"));
        return Actor;
    }
};
} // namespace

TEST_F(AppearanceComponent, AnApplyWaitsForItsAssetsAndOnlyTheLastOfTwoRequestsApplies)
{
    AAppearanceTestActor* Actor = SpawnWearer(501);
    std::vector<UAppearanceBase*> Applied;
    // Records which appearance was current at each broadcast, so the list shows both how often an
    // apply finished and which request won.
    Actor->Appearance->OnAppearanceApplied.AddLambda([&](UAppearanceComponent* C) { Applied.push_back(C->GetCurrentAppearance()); });
    Actor->Appearance->ApplyAppearance(Look("DA_Noble"));
    EXPECT_EQ(Appearances()->GetPendingAppearanceLoads(), 1);
    Actor->Appearance->ApplyAppearance(Look("DA_Peasant"));
    // The first request raised the count to 1; the second takes that back and adds its own, so it
    // stays 1. A cancelled request that kept its share would show 2 here and never let the count
    // return to 0 below.
    EXPECT_EQ(Appearances()->GetPendingAppearanceLoads(), 1) << "the cancelled request gave its count back";
    EXPECT_TRUE(Applied.empty()) << "nothing applies before its assets are in memory";
    EXPECT_EQ(Actor->Torso->GetSkinnedAsset(), nullptr);
    Loop.TickFrames(2);
    EXPECT_THAT(Applied, ElementsAre(Look("DA_Peasant")));
    EXPECT_EQ(Appearances()->GetPendingAppearanceLoads(), 0);
    EXPECT_EQ(Actor->Torso->GetSkinnedAsset(), Asset<USkeletalMesh>("SKM_Torso"));
    // The references that kept the loaded assets for this apply are let go once it has finished.
    EXPECT_TRUE(Actor->Appearance->LoadedObjectsCache.empty());
}

TEST_F(AppearanceComponent, WithEverythingLoadedTheApplyFinishesWithinTheCallAndRaisesAppliedLast)
{
    PreloadAll();
    AAppearanceTestActor* Actor = SpawnWearer(502);
    std::vector<FString> Order;
    UAppearanceComponent& C = *Actor->Appearance;
    // All five listeners write to one list, which makes the order between different events
    // testable. They are bound before the apply because every one of the events is raised inside
    // that call.
    C.OnAppearanceUpdated.AddLambda([&](UAppearanceComponent*) { Order.push_back("updated"); });
    C.OnBodyAppliedNative.AddLambda([&](UAppearanceComponent*) { Order.push_back("body"); });
    C.OnGarmentComponentsChanged.AddLambda([&](UAppearanceComponent*) { Order.push_back("components"); });
    C.OnGarmentsUpdated.AddLambda([&](UAppearanceComponent*) { Order.push_back("garments"); });
    C.OnAppearanceApplied.AddLambda([&](UAppearanceComponent*) { Order.push_back("applied"); });
    C.ApplyAppearance(Look("DA_Peasant"));
    // With "applied" last, its listeners find the body, the garment components and the garments
    // already in place.
    EXPECT_THAT(Order, ElementsAre("updated", "body", "components", "garments", "applied"));
    EXPECT_EQ(Appearances()->GetPendingAppearanceLoads(), 0);
    EXPECT_EQ(Actor->BodyAppliedCount, 1);
}

TEST_F(AppearanceComponent, CollectsEveryPathOnceInItsOrder)
{
    AAppearanceTestActor* Actor = SpawnWearer(503);
    FGarmentSelection Selection;
    Actor->Appearance->BuildGarmentSelection(Look("DA_Peasant"), 0, Selection);
    FAppearanceLoadRequest Request;
    Actor->Appearance->CollectAssetsToLoad(Look("DA_Peasant"), Look("DA_Peasant")->BodyPreset, false, Selection.Rows, Request);
    // The shirt's mesh again, spelled in another case. The list below still holds it once, at its
    // first place and in its first spelling, so duplicates are recognised whatever their case.
    Request.AddPath(FSoftObjectPath("/game/appearance/skm_shirt.SKM_SHIRT"));
    std::vector<FString> Paths;
    for (const FSoftObjectPath& Path : Request.AssetPaths)
    {
        Paths.push_back(Path.GetAssetName());
    }
    // Dismemberment meshes, the leader, the body meshes (map order Hair, Head, Torso, Hands) with their materials,
    // the grooms, then each shown row's mesh and materials (Torso, Gauntlets).
    EXPECT_THAT(Paths, ElementsAre("SM_Head", "SKM_Leader", "SKM_Hair", "SKM_Head", "SKM_Torso", "M_Skin", "SKM_Hands", "GR_Beard", "GB_Beard",
                                   "SKM_Shirt", "M_Cloth", "SKM_Gloves"));
}

TEST_F(AppearanceComponent, AnUntouchedSlotWearsTheAppearanceGarmentAndEquipsItsItem)
{
    AAppearanceTestActor* Actor = DressedPeasant(504);
    UInventoryComponent& Inventory = *Actor->OwnInventory;
    EXPECT_EQ(Actor->Appearance->GetGarmentRows().at(EAppearanceSlot::Torso), Row("Shirt"));
    // The garment is worn in the inventory too, not just drawn: what the appearance puts in its
    // Torso slot is the item equipped in the inventory's Chest slot.
    EXPECT_EQ(Inventories()->GetAssetForItem(Inventory.GetEquippedHandle(EEquipmentSlotType::Chest, -1, true)), Item("TestShirt"));
    EXPECT_EQ(Actor->Appearance->GetAppliedItems().at(EEquipmentSlotType::Chest), Cast<UItemClothingDataAsset>(Item("TestShirt")));

    // The player takes the shirt off: the undergarment shows and the slot is not refilled.
    Inventory.UnequipItem(EEquipmentSlotType::Chest, false);
    // The refresh after an inventory change is deferred, so the rows are still the old ones until
    // some time has passed.
    Loop.TickSeconds(0.2);
    EXPECT_EQ(Actor->Appearance->GetGarmentRows().at(EAppearanceSlot::Torso), Row("Undershirt"));
    // A slot the player has emptied differs from one never touched. If the refresh took the two
    // for the same, it would equip the shirt again right after the player took it off.
    EXPECT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Chest, -1, true), SlotEmpty);

    // An equipped coat wins over the appearance's garment.
    Inventory.TryAddAndEquipItem(Handle("TestCoat"), true, false);
    Loop.TickSeconds(0.2);
    EXPECT_EQ(RowName(Actor->Appearance->GetGarmentRows().at(EAppearanceSlot::Torso)), "Coat") << "the coat's own row";
    EXPECT_EQ(Actor->Appearance->GetAppliedItems().at(EEquipmentSlotType::Chest), Cast<UItemClothingDataAsset>(Item("TestCoat")));
}

TEST_F(AppearanceComponent, AnInventoryWithoutAnIdIsDressedFromItsFallbackEntry)
{
    PreloadAll();
    AAppearanceTestActor* Actor = SpawnWearer(0, [](AAppearanceTestActor& Wearer) { Wearer.OwnInventory->bUseFallbackInventory = true; });
    UInventoryComponent& Inventory = *Actor->OwnInventory;
    // Guards the premise of the test: with a real id the inventory would have a storage entry of
    // its own, and the checks below would say nothing about the fallback.
    ASSERT_EQ(Inventory.GetStorageId(), 0u);
    ASSERT_TRUE(Inventory.IsReady());
    Actor->Appearance->ApplyAppearance(Look("DA_Peasant"));
    EXPECT_EQ(RowName(Actor->Appearance->GetGarmentRows().at(EAppearanceSlot::Torso)), "Shirt");

    // Asserted, so that a refused item ends the test here and is not mistaken for a coat that was
    // equipped but not shown.
    ASSERT_EQ(Inventory.TryAddAndEquipItem(Handle("TestCoat"), true, false), EInventoryResult::Success);
    Loop.TickSeconds(0.2);
    EXPECT_EQ(RowName(Actor->Appearance->GetGarmentRows().at(EAppearanceSlot::Torso)), "Coat") << "the equipped coat wins as it does with an id";
}

// Finishes an apply by hand, as an owner being set up would before anything begins play.
class UAppearanceSetupComponent : public UAppearanceComponent
{
    QS_CLASS(UAppearanceSetupComponent, UAppearanceComponent)
public:
    // A way into the last step of an apply without the load that comes before it. The caller must
    // have the assets in memory already, which the test below sees to by preloading everything.
    void Finish(UAppearanceBase* Appearance) { FinishApplyAppearance(Appearance, false); }
};
QS_IMPLEMENT_CLASS(UAppearanceSetupComponent, "VantrelInventoryTests")

TEST_F(AppearanceComponent, BeforeBeginPlayTheStorageIsWrittenDirectlyWithoutEvents)
{
    PreloadAll();
    int32 Events = 0;
    SpawnWearer(505, [&](AAppearanceTestActor& Wearer) {
        // The checks run inside this callback because it comes while the wearer is still being set
        // up; once the spawn has returned, the state before begin play can no longer be observed.
        Wearer.OnComponentsReady = [&](AAppearanceTestActor& A) {
            A.OwnInventory->OnEquipmentSlotChangedNative.AddLambda([&](EEquipmentSlotType, FItemHandle, FItemHandle) { ++Events; });
            A.OwnInventory->OnInventoryContentsChanged.AddLambda([&] { ++Events; });
            auto* Setup = NewObject<UAppearanceSetupComponent>(&A);
            Setup->RegisterComponent();
            // Ends the callback if the component has already begun play, since the direct write to
            // the storage is what happens before that point.
            ASSERT_FALSE(Setup->HasBegunPlay());
            Setup->Finish(Look("DA_Peasant"));
            // Reads the saved state itself and not the inventory component, which shows that the
            // garments reached the storage although no event announced them.
            const FInventoryStorageState* Storage = Inventories()->GetPersistentData().FindStorage(505);
            ASSERT_NE(Storage, nullptr);
            EXPECT_EQ(InventoryLoadouts::GetEquippedHandle(*Storage, EEquipmentSlotType::Chest, -1, false), Handle("TestShirt"));
            EXPECT_EQ(InventoryLoadouts::GetEquippedHandle(*Storage, EEquipmentSlotType::Hands, -1, false), Handle("TestGloves"));
            EXPECT_THAT(Storage->ItemQuantities, ElementsAre(1, 1)) << "one unit of each garment, added directly";
            EXPECT_EQ(Events, 0);
        };
    });
}

TEST_F(AppearanceComponent, InventoryChangesAreCoalescedAndWaitForALoadingApply)
{
    AAppearanceTestActor* Actor = DressedPeasant(506);
    int32 Refreshes = 0;
    Actor->Appearance->OnAppearanceRefreshed.AddLambda([&](UAppearanceComponent*) { ++Refreshes; });
    for (int32 Index = 0; Index < 5; ++Index)
    {
        // Five notices with no tick between them stand for a burst of changes in one frame; they
        // must end in a single refresh.
        Actor->Appearance->OnInventoryContentsChanged();
    }
    Loop.TickSeconds(0.3);
    EXPECT_EQ(Refreshes, 1);

    // While an apply loads, the refresh is put off again and again.
    auto* Unloaded = NewObject<UAppearanceBase>(GameInstance());
    Unloaded->BodyPreset = NewObject<UCharacterBodyPreset>(GameInstance());
    // A mesh that is not in memory yet keeps the next apply loading, which gives the refresh
    // something to wait for.
    Unloaded->BodyPreset->LeaderPoseMesh = FSoftObjectPath("/Game/Appearance/SKM_Spare");
    Actor->Appearance->ApplyAppearance(Unloaded);
    Actor->Appearance->OnInventoryContentsChanged();
    EXPECT_TRUE(Actor->Appearance->IsApplyLoading());
    // One frame is enough to show the refresh held back: garments refreshed in the middle of a
    // load would be built from an appearance whose assets are not there yet.
    Loop.TickFrames(1);
    EXPECT_EQ(Refreshes, 1);
    Loop.TickSeconds(0.3);
    EXPECT_EQ(Refreshes, 2) << "the refresh ran once the apply had loaded";

    // Cuts off the route from inventory events to a refresh. The count stays at 2 even after the
    // delay in which a refresh would have run.
    Actor->Appearance->SetIgnoreInventoryEquipEvents(true);
    Actor->Appearance->OnInventoryContentsChanged();
    Loop.TickSeconds(0.3);
    EXPECT_EQ(Refreshes, 2);
    // This refresh runs within the call, with no tick before the count is read, and it is not held
    // back by the ignored inventory events.
    Actor->Appearance->SetAppearanceVisibility(true);
    EXPECT_EQ(Refreshes, 3) << "visibility still refreshes the garments";
}

TEST_F(AppearanceComponent, MasksReachTheMaterialsInLayerOrder)
{
    AAppearanceTestActor* Actor = DressedPeasant(507);
    UAppearanceComponent& C = *Actor->Appearance;
    USkinnedMeshComponent* Gloves = C.GetGarmentMeshComponent(EAppearanceSlot::Gauntlets);
    USkinnedMeshComponent* Shirt = C.GetGarmentMeshComponent(EAppearanceSlot::Torso);
    ASSERT_NE(Gloves, nullptr);
    ASSERT_NE(Shirt, nullptr);
    // The words grow from the outside inwards. The gloves have 0, the shirt has the four low bits
    // (0x00F), and the torso beneath has those same four and one more (0x200 + 0x00F = 0x20F). A
    // change in the layer order would move bits between these three values.
    EXPECT_EQ(Word(Gloves), 0x0u);
    EXPECT_EQ(Word(Shirt), 0x0000000Fu);
    EXPECT_EQ(Word(Actor->Torso), 0x0000020Fu);
    // Entries 31 and 32 are ordinary floats and are compared by value, unlike the bit pattern in
    // entry 30.
    EXPECT_EQ(Actor->Torso->GetCustomPrimitiveData().at(31), 3.0f);
    EXPECT_EQ(Actor->Torso->GetCustomPrimitiveData().at(32), 1.0f);
    EXPECT_FALSE(Actor->Torso->IsVisible()) << "the shirt hides the torso";
    // A body part covered by a garment is no longer drawn but still casts its shadow.
    EXPECT_TRUE(Actor->Torso->CastShadow);
    EXPECT_TRUE(Actor->Hands->IsVisible());
    // A slot that shows nothing has no component at all, so callers must expect null here.
    EXPECT_EQ(C.GetGarmentMeshComponent(EAppearanceSlot::Headgear), nullptr);

    // Passing true hides the character: garments and body parts alike become invisible, and the
    // hands lose their shadow as well, unlike the torso that was merely covered by the shirt.
    C.SetAppearanceVisibility(true);
    EXPECT_FALSE(Actor->Hands->IsVisible());
    EXPECT_FALSE(Actor->Hands->CastShadow);
    EXPECT_FALSE(Shirt->IsVisible());
}

TEST_F(AppearanceComponent, GarmentComponentsAreNamedAfterTheirSlotAndReusedWhileTheMeshTypeStays)
{
    AAppearanceTestActor* Actor = DressedPeasant(508);
    UAppearanceComponent& C = *Actor->Appearance;
    USkinnedMeshComponent* Shirt = C.GetGarmentMeshComponent(EAppearanceSlot::Torso);
    // The plain part of the name leaves out any number the engine adds to keep names unique, so
    // the check holds for a numbered component too.
    EXPECT_EQ(Shirt->GetFName().GetPlainNameString(), "Torso");
    EXPECT_EQ(Shirt->GetOuter(), &C);
    EXPECT_TRUE(Shirt->HasAnyFlags(EObjectFlags::Transient));
    EXPECT_TRUE(Shirt->IsA<USkeletalMeshComponentBudgeted>());
    EXPECT_EQ(Shirt->GetLeaderPoseComponent(), Actor->Leader);
    EXPECT_FALSE(Shirt->IsActive()) << "a follower without cloth is refreshed through its leader";

    int32 Changes = 0;
    // Bound after the first dressing, so that the components created then are not counted.
    C.OnGarmentComponentsChanged.AddLambda([&](UAppearanceComponent*) { ++Changes; });
    Actor->OwnInventory->TryAddAndEquipItem(Handle("TestCoat"), true, false);
    Loop.TickSeconds(0.2);
    EXPECT_EQ(C.GetGarmentMeshComponent(EAppearanceSlot::Torso), Shirt) << "skeletal for skeletal swaps the asset only";
    EXPECT_EQ(Shirt->GetSkinnedAsset(), Asset<USkeletalMesh>("SKM_Coat"));
    EXPECT_EQ(Changes, 0);

    // A cloth robe needs a cloth component: the old one goes.
    Actor->OwnInventory->UnequipItem(EEquipmentSlotType::Chest, false);
    // The coat has to be off, and its refresh done, before the noble look is applied, since an
    // equipped item wins over the appearance's own garment and the robe would not show.
    Loop.TickSeconds(0.2);
    C.ApplyAppearance(Look("DA_Noble"));
    // One event covers the whole apply, although the torso component was replaced and one for the
    // hat was created. The change to the undergarment before it raised none, as it stayed within
    // the same component type.
    EXPECT_EQ(Changes, 1);
    auto* Robe = Cast<UChaosClothComponent>(C.GetGarmentMeshComponent(EAppearanceSlot::Torso));
    ASSERT_NE(Robe, nullptr);
    EXPECT_TRUE(Shirt->IsBeingDestroyed());
    // Material 0 goes to the section of material index 0, material 1 to sections 0 and 2.
    EXPECT_EQ(Robe->GetMaterial(1), Asset<UMaterialInterface>("M_Cloth"));
    EXPECT_EQ(Robe->GetMaterial(0), Asset<UMaterialInterface>("M_Robe"));
    EXPECT_EQ(Robe->GetMaterial(2), Asset<UMaterialInterface>("M_Robe"));
    // The hat follows and hangs from the head; it hides the hair and its shadow.
    USkinnedMeshComponent* Hat = C.GetGarmentMeshComponent(EAppearanceSlot::Headgear);
    ASSERT_NE(Hat, nullptr);
    EXPECT_EQ(Hat->GetAttachParent(), Actor->Head);
    EXPECT_EQ(Hat->GetLeaderPoseComponent(), Actor->Head);
    EXPECT_FALSE(Actor->Hair->IsVisible());
    EXPECT_FALSE(Actor->Hair->CastShadow);
}

TEST_F(AppearanceComponent, AGarmentWithItsOwnPostProcessAnimationFollowsNoLeaderAndIsActive)
{
    PreloadAll();
    AAppearanceTestActor* Actor = SpawnWearer(509);
    auto* Caped = NewObject<UAppearanceBase>(GameInstance());
    Caped->BodyPreset = Look("DA_Peasant")->BodyPreset;
    // The only garment row this appearance names; the body is borrowed from the Peasant. The
    // missing gauntlets row is what the last check of the test relies on.
    Caped->Torso.RowName = FName("Cape");
    Actor->Appearance->ApplyAppearance(Caped);
    USkinnedMeshComponent* Cape = Actor->Appearance->GetGarmentMeshComponent(EAppearanceSlot::Torso);
    ASSERT_NE(Cape, nullptr);
    // A component that copies a leader's pose does not evaluate an animation of its own. The cape
    // therefore has to stand alone and be active, where the shirt of the previous test follows the
    // leader and is inactive.
    EXPECT_EQ(Cape->GetLeaderPoseComponent(), nullptr);
    EXPECT_TRUE(Cape->IsActive());
    EXPECT_EQ(Actor->Appearance->GetGauntletIndexValue(), 0.0f) << "no gauntlets row";
}

TEST_F(AppearanceComponent, TheBodyPresetSetsCapsuleLeaderPartsAndGrooms)
{
    AAppearanceTestActor* Actor = DressedPeasant(510);
    EXPECT_EQ(Actor->Capsule->GetUnscaledCapsuleRadius(), 34.0f);
    EXPECT_EQ(Actor->Capsule->GetUnscaledCapsuleHalfHeight(), 90.0f);
    // The capsule's origin is its middle, so the leader mesh is lowered by the half height of 90
    // to put its feet at the capsule's bottom.
    EXPECT_EQ(Actor->Leader->GetRelativeLocation(), FVector(0.0, 0.0, -90.0));
    for (int32 LOD = 0; LOD < 4; ++LOD)
    {
        EXPECT_FALSE(Actor->Leader->IsMaterialSectionShown(0, 0, LOD)) << LOD;
    }
    // The head poses itself and the hair copies the head, while the torso copies the leader mesh,
    // so the parts do not all share one source.
    EXPECT_EQ(Actor->Head->GetLeaderPoseComponent(), nullptr);
    EXPECT_EQ(Actor->Hair->GetLeaderPoseComponent(), Actor->Head);
    EXPECT_TRUE(Actor->Hair->IsActive());
    EXPECT_EQ(Actor->Torso->GetLeaderPoseComponent(), Actor->Leader);
    // The torso is hidden under the shirt at this point; this option keeps its pose and bones up
    // to date even while it is not rendered.
    EXPECT_EQ(Actor->Torso->VisibilityBasedAnimTickOption, EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones);
    EXPECT_EQ(Actor->Torso->GetMaterial(0), Asset<UMaterialInterface>("M_Skin"));
    UGroomComponent* Beard = Actor->Appearance->GetGroomComponent(EBodyGroomType::Beard);
    ASSERT_NE(Beard, nullptr);
    EXPECT_EQ(Beard->GetFName().GetPlainNameString(), "Beard");
    EXPECT_EQ(Beard->GetAttachParent(), Actor->Head);
    EXPECT_EQ(Beard->GroomAsset, Asset<UGroomAsset>("GR_Beard"));
    EXPECT_TRUE(Beard->bUseCards);

    // A preset without the beard destroys its component.
    auto* Shaved = NewObject<UCharacterBodyPreset>(GameInstance());
    Shaved->LeaderPoseMesh = Asset<USkeletalMesh>("SKM_Leader");
    Shaved->BodyScale = 0.05f;
    Actor->Appearance->ApplyBody(Shaved);
    EXPECT_EQ(Actor->Appearance->GetGroomComponent(EBodyGroomType::Beard), nullptr);
    EXPECT_TRUE(Beard->IsBeingDestroyed());
    // The scale asked for was 0.05, and the result is 0.1 on every axis: smaller values are raised
    // to that lower bound.
    EXPECT_EQ(Actor->Leader->GetRelativeTransform().GetScale3D(), FVector(0.1, 0.1, 0.1));
    EXPECT_EQ(Actor->Torso->GetSkinnedAsset(), nullptr) << "a part without an entry is emptied";
    EXPECT_FALSE(Actor->Leader->IsMaterialSectionShown(0, 0, 0)) << "a preset without meshes leaves the sections as they were";
}

TEST_F(AppearanceComponent, LevelsOfDetailFollowTheCinematicModeAndTheOwnerOverride)
{
    AAppearanceTestActor* Actor = DressedPeasant(511);
    EXPECT_EQ(Actor->Leader->MinLodModel, 1);
    EXPECT_EQ(Actor->Leader->GetForcedRenderedLOD(), 0) << "not forced outside cinematics";
    EXPECT_EQ(Actor->Hair->MinLodModel, 0) << "clamped to the one level the hair has";
    // This value sits on the mesh asset and not on the component, so everything that shows the
    // same mesh shares it.
    EXPECT_EQ(Asset<USkeletalMesh>("SKM_Torso")->PostProcessAnimBPLODThreshold, 4);
    Actor->bCinematic = true;
    // The owner's flag is a plain field; this call makes the component read it again, so flag
    // first and call second.
    Actor->Appearance->RefreshCinematicLOD();
    EXPECT_EQ(Actor->Leader->MinLodModel, 0);
    EXPECT_EQ(Actor->Leader->GetForcedRenderedLOD(), 1) << "level 0 forced, stored plus one";
    EXPECT_EQ(Actor->Appearance->GetGroomComponent(EBodyGroomType::Beard)->GetForcedLOD(), 0);
    // The key-light channel only comes on in a cinematic.
    EXPECT_TRUE(Actor->Torso->LightingChannels[2]);
    Actor->bCinematic = false;
    Actor->Appearance->RefreshCinematicLOD();
    EXPECT_FALSE(Actor->Torso->LightingChannels[2]);
    EXPECT_TRUE(Actor->Torso->bCastCinematicShadow);
}

TEST_F(AppearanceComponent, ACycleOfRegionalReplacementsIsFollowedOnceAndLogged)
{
    PreloadAll();
    UGameplayTagsManager& Tags = UGameplayTagsManager::Get();
    const FGameplayTag PeasantId = Tags.AddTag("Appearance.Localization.Peasant", "", EGameplayTagSourceType::Native, FName("Test"));
    const FGameplayTag NobleId = Tags.AddTag("Appearance.Localization.Noble", "", EGameplayTagSourceType::Native, FName("Test"));
    UAppearanceBase* Peasant = Look("DA_Peasant");
    UAppearanceBase* Noble = Look("DA_Noble");
    Peasant->LocalizationID = PeasantId;
    Noble->LocalizationID = NobleId;
    // Each replaces the other: without a bound the synchronisation would re-apply for ever.
    Appearances()->LocalizationOverrides = {{PeasantId, Noble}, {NobleId, Peasant}};
    AAppearanceTestActor* Actor = SpawnWearer(512);
    int32 Applied = 0;
    Actor->Appearance->OnAppearanceApplied.AddLambda([&](UAppearanceComponent*) { ++Applied; });
    // Capturing starts before the apply because the message is written during it.
    FLogCapture Log;
    Actor->Appearance->ApplyAppearance(Peasant);
    // The Peasant is replaced by the Noble, whose own replacement is the Peasant again; there the
    // chain stops and the Noble stays.
    EXPECT_EQ(Actor->Appearance->GetCurrentAppearance(), Noble);
    // The appearance that was asked for and then replaced raises no event of its own; listeners
    // hear of the final one.
    EXPECT_EQ(Applied, 1);
    EXPECT_EQ(Log.Count("DA_Noble is replaced again by DA_Peasant; keeping DA_Noble"), 1);
    EXPECT_EQ(Actor->Appearance->GetGarmentRows().at(EAppearanceSlot::Headgear), Row("Hat")) << "the kept appearance's rows";
    // The ids were written onto the shared appearance assets, so they are taken off again to keep
    // the replacement out of whatever uses those assets later.
    Peasant->LocalizationID = FGameplayTag();
    Noble->LocalizationID = FGameplayTag();
}

TEST_F(AppearanceComponent, AQualityChangeRefreshesTheGarmentsUntilTheComponentGoes)
{
    AAppearanceTestActor* Actor = DressedPeasant(516);
    int32 Refreshes = 0;
    Actor->Appearance->OnAppearanceRefreshed.AddLambda([&](UAppearanceComponent*) { ++Refreshes; });
    IConsoleVariable* Quality = FConsoleManager::Get().FindVariable("ov.Appearance.QualityLevel");
    // Setting the variable refreshes within the call: the count and the low-quality mesh are
    // checked without a tick.
    Quality->Set("1");
    EXPECT_EQ(Refreshes, 1);
    EXPECT_EQ(Actor->Appearance->GetGarmentMeshComponent(EAppearanceSlot::Torso)->GetSkinnedAsset(), Asset<USkeletalMesh>("SKM_ShirtLow"));
    Actor->Destroy();
    Loop.TickFrames(1);
    // The delegate belongs to the appearance service, which outlives the actor. An entry left
    // behind would be called for a destroyed component at the next quality change.
    EXPECT_FALSE(Appearances()->OnAppearanceQualityLevelChanged.IsBound()) << "the subscription left with the component";
    // Console variables are global to the process, so the level must be put back or later tests
    // would dress in low-quality meshes.
    Quality->ResetToDefault();
}

TEST_F(AppearanceComponent, AnOwnerWithoutAnInventoryIsDressedButNeverRefreshed)
{
    PreloadAll();
    AAppearanceTestActor* Actor = SpawnWearer(513, [](AAppearanceTestActor& A) { A.bHasInventory = false; });
    Actor->Appearance->ApplyAppearance(Look("DA_Peasant"));
    EXPECT_EQ(Actor->Appearance->GetGarmentRows().at(EAppearanceSlot::Torso), Row("Shirt"));
    EXPECT_FALSE(Actor->Appearance->IsInventoryReady());
    int32 Refreshes = 0;
    Actor->Appearance->OnAppearanceRefreshed.AddLambda([&](UAppearanceComponent*) { ++Refreshes; });
    // The handler is called by hand, as there is no inventory to raise the event. Without one it
    // must schedule nothing, so the count stays 0 past the usual delay.
    Actor->Appearance->OnInventoryContentsChanged();
    Loop.TickSeconds(0.3);
    EXPECT_EQ(Refreshes, 0);
    EXPECT_EQ(Actor->Appearance->GetGarmentMeshComponent(EAppearanceSlot::Legs), nullptr);
}

TEST_F(AppearanceComponent, AWearerGoneBeforeItsFollowedInventoryChangesLeavesNothingBehind)
{
    PreloadAll();
    AInventoryTestActor* Owner = Spawn(514);
    // The doll dresses from another actor's inventory, so its subscription lives on an object that
    // remains when the doll is destroyed.
    AAppearanceTestActor* Doll = SpawnWearer(515, [&](AAppearanceTestActor& A) { A.FollowedInventory = Owner->Inventory; });
    Doll->Appearance->ApplyAppearance(Look("DA_Peasant"));
    Doll->Destroy();
    Loop.TickFrames(1);
    // Equipping and unequipping both raise the slot event; a listener left by the destroyed doll
    // would be called here.
    Owner->Inventory->TryAddAndEquipItem(Handle("TestCoat"), true, false);
    Owner->Inventory->UnequipItem(EEquipmentSlotType::Chest, false);
    Loop.TickSeconds(0.3);
    EXPECT_FALSE(Owner->Inventory->OnEquipmentSlotChangedNative.IsBound());
}

// --- dismemberment ---

TEST_F(AppearanceComponent, ALimbIsSeveredOnceItsBoneHiddenAndItsMeshThrown)
{
    AAppearanceTestActor* Actor = DressedPeasant(520);
    auto* Bones = NewObject<UDismembermentBoneMap>(GameInstance());
    Bones->LimbToBoneMap[EDismemberLimb::Head] = FName("head");
    Actor->Appearance->DismembermentBoneMap = Bones;
    Actor->Appearance->DismemberLimb(EDismemberLimb::Head, FDismembermentForceParams());
    // The second cut of the same limb changes nothing: one entry in the list of severed limbs and
    // one thrown mesh.
    Actor->Appearance->DismemberLimb(EDismemberLimb::Head, FDismembermentForceParams());
    EXPECT_THAT(Actor->Appearance->DismemberedLimbs, ElementsAre(EDismemberLimb::Head));
    ASSERT_EQ(Actor->Appearance->SpawnedDismemberedLimbs.size(), 1u);
    UStaticMeshComponent* Limb = Actor->Appearance->SpawnedDismemberedLimbs[0];
    EXPECT_EQ(Limb->GetStaticMesh(), Asset<UStaticMesh>("SM_Head"));
    EXPECT_EQ(Limb->GetCollisionEnabled(), ECollisionEnabled::PhysicsOnly);
    EXPECT_EQ(Limb->GetCollisionObjectType(), ECollisionChannel::ECC_Visibility);
    EXPECT_TRUE(Limb->bMassOverridden);
    EXPECT_EQ(Limb->MassOverrideInKg, 1.0f);
    EXPECT_TRUE(Limb->IsSimulatingPhysics());
    // The default force throws along the limb's own negative X axis at 500, so the expected
    // velocity is turned into world space by the limb's rotation. That rotation brings rounding,
    // hence the small tolerance in the comparisons.
    const FVector Expected = Limb->GetComponentQuat().RotateVector(FVector(-500.0, 0.0, 0.0));
    EXPECT_NEAR(Limb->GetAccumulatedVelocityChange().X, Expected.X, 1e-3);
    EXPECT_NEAR(Limb->GetAccumulatedVelocityChange().Z, Expected.Z, 1e-3);
    // The head bone hides on the head mesh (it has an asset), with the hair.
    ASSERT_EQ(Actor->Head->GetHiddenBones().size(), 1u);
    EXPECT_EQ(Actor->Head->GetHiddenBones()[0].BoneName, FName("head"));
    EXPECT_TRUE(Actor->Head->GetHiddenBones()[0].bPhysicsTerminated);
    EXPECT_TRUE(Actor->Hair->bHiddenInGame);

    // A world-space throw: (0, 0, 1) at 300 gives (0, 0, -300).
    FDismembermentForceParams Up;
    Up.LimbVelocityVector = FVector(0.0, 0.0, 1.0);
    Up.VelocityImpulse = 300.0f;
    Up.bRelativeToLimb = false;
    // The left hand is given a mesh directly, but the bone map above names just the head. The limb
    // is thus thrown without a bone to start from, which the last check uses.
    Actor->Appearance->LoadedDismembermentMeshes[EDismemberLimb::LeftHand] = Asset<UStaticMesh>("SM_Head");
    Actor->Appearance->DismemberLimb(EDismemberLimb::LeftHand, Up);
    // Compared exactly, since a world-space throw is not rotated: the direction (0, 0, 1) is
    // negated and multiplied by 300.
    EXPECT_EQ(Actor->Appearance->SpawnedDismemberedLimbs.back()->GetAccumulatedVelocityChange(), FVector(0.0, 0.0, -300.0));
    EXPECT_EQ(Actor->Appearance->SpawnedDismemberedLimbs.back()->LastImpulseLocation, FVector()) << "no bone: the world origin";
}

TEST_F(AppearanceComponent, ABlockedRegionSeversNothing)
{
    AAppearanceTestActor* Actor = DressedPeasant(521);
    ChangeDefaults<UGlobalAppearanceSettings>()->DismembermentBlockedRegions = {EOstraSKURegion::Global};
    Actor->Appearance->DismemberLimb(EDismemberLimb::Head, FDismembermentForceParams());
    // The region is tested before anything is recorded, so the limb does not count as severed and
    // no mesh is spawned.
    EXPECT_TRUE(Actor->Appearance->DismemberedLimbs.empty());
    EXPECT_TRUE(Actor->Appearance->SpawnedDismemberedLimbs.empty());
}

TEST_F(AppearanceComponent, TheNotifyCutsByChanceMutesAHeadAndIsNamedByLimbAndPercent)
{
    auto* Notify = NewObject<UAnimNotify_Dismemberment>(GameInstance());
    Notify->LimbToDetach = EDismemberLimb::LeftHand;
    Notify->Chance = 0.5f;
    EXPECT_EQ(Notify->GetNotifyName(), "Dismember LeftHand (50%)");
    Notify->Chance = 0.125f;
    // 0.125 is 12.5 percent and exact in binary, so this is a true tie: it is rounded up to 13,
    // where cutting off the fraction would give 12.
    EXPECT_EQ(Notify->GetNotifyName(), "Dismember LeftHand (13%)");

    AAppearanceTestActor* Actor = DressedPeasant(522);
    UAbilitySystemComponent* Abilities = Actor->Abilities;
    Notify->LimbToDetach = EDismemberLimb::Head;
    Notify->Chance = 1.0f;
    Notify->Notify(Actor->Leader, nullptr, FAnimNotifyEventReference());
    EXPECT_THAT(Actor->Appearance->DismemberedLimbs, ElementsAre(EDismemberLimb::Head));
    // Severing the head also puts the muted tag on the owner's ability system, once.
    EXPECT_EQ(Abilities->GetTagCount(TAG_Character_State_IsMuted), 1);

    // A chance of 0 never cuts, not even on a draw of exactly 0.
    uint32 Seed = 0;
    // Looks for a seed whose first draw has its low fifteen bits all zero, the smallest draw
    // possible. With a chance of 0 this is the one draw that would still cut if the comparison let
    // equal values through.
    for (;; ++Seed)
    {
        FMath::SRand(Seed);
        if ((FMath::Rand() & 0x7FFF) == 0)
        {
            break;
        }
    }
    Notify->LimbToDetach = EDismemberLimb::RightLeg;
    Notify->Chance = 0.0f;
    // The search used up the draw it was looking for; seeding again makes the notify receive it.
    FMath::SRand(Seed);
    Notify->Notify(Actor->Leader, nullptr, FAnimNotifyEventReference());
    // The head from the earlier notify is still the sole entry, so the right leg was not cut.
    EXPECT_THAT(Actor->Appearance->DismemberedLimbs, ElementsAre(EDismemberLimb::Head));
}
