// What a weapon shows: the item's mesh and sound, its owner's enhanced attack, and its active hitbox when the debug
// switch is on.
#include "CombatTestFixture.h"
#include "Content/DataTable.h"
#include "Core/ConsoleManager.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/DebugDraw.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "VantrelCombatConsoleVariables.h"
#include "VantrelInventorySettings.h"
#include "Weapons/WeaponBase.h"

#include <gmock/gmock.h>

namespace
{
// A player whose enhanced attack shows at a set intensity.
class UEnhancedPlayerCombat : public UTestPlayerCombat
{
    QS_CLASS(UEnhancedPlayerCombat, UTestPlayerCombat)
public:
    bool IsEnhancedAttackVisualizationEnabled(float& OutIntensity) const override
    {
        // 0.75 has an exact float value, so the tests can compare it with plain equality.
        OutIntensity = 0.75f;
        return true;
    }
};

class WeaponPresentationTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        Weapon = World()->SpawnActor<AWeaponBase>();
        // The item's object name doubles as the row name in the appearance table, so it must match
        // the name SetAppearance uses.
        Item = NewObject<UItemWeaponDataAsset>(World(), nullptr, FName("DA_ShownBlade"));
    }
    void TearDown() override
    {
        // The settings are a class default object that outlives the test, so the pointer to this
        // test's table is dropped before the base fixture goes down.
        GetMutableDefault<UVantrelInventorySettings>()->LoadedWeaponAppearances = nullptr;
        CombatWorldTest::TearDown();
    }
    // Item's appearance row from now on: the mesh and the sound override.
    void SetAppearance(const TSoftObjectPtr<UObject>& Mesh, FGameplayTag Sound = FGameplayTag())
    {
        UVantrelInventorySettings* Settings = ChangeDefaults<UVantrelInventorySettings>();
        // The table is made on the first call and reused later. Emptying it before the row is
        // added means the latest call alone decides the appearance.
        if (!Settings->LoadedWeaponAppearances)
        {
            Settings->LoadedWeaponAppearances = NewObject<UDataTable>(GameInstance());
            // The row type has to be known before a row can be added.
            Settings->LoadedWeaponAppearances->SetRowStruct(FWeaponAppearance::StaticStruct());
        }
        Settings->LoadedWeaponAppearances->EmptyTable();
        FWeaponAppearance Row;
        Row.WeaponMesh = Mesh;
        Row.SoundOverride = Sound;
        Settings->LoadedWeaponAppearances->AddRow(FName("DA_ShownBlade"), Row);
    }
    AWeaponBase* Weapon = nullptr;
    UItemWeaponDataAsset* Item = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UEnhancedPlayerCombat, "VantrelCombatTests")

TEST_F(WeaponPresentationTest, TheEnhancedAttackIsTheOwnersForSwordsAndClawsOnly)
{
    // The starting value of -1 is one the weapon never reports, so reading 0 afterwards proves
    // that the output is written even when the answer is no.
    float Value = -1.0f;
    EXPECT_FALSE(Weapon->GetOwnerEnhancedAttackValue(Value)) << "no owner";
    EXPECT_EQ(Value, 0.0f);
    Weapon->SetOwningCombatComponent(Cast<UEnhancedPlayerCombat>(Player->AddComponentByClass(UEnhancedPlayerCombat::StaticClass())));
    struct FCase
    {
        EWeaponType Type;
        bool bShown;
        float Value;
    };
    // The owner reports 0.75 for every weapon, so the false and 0 for the fist come from the
    // weapon's own type check.
    const FCase Cases[] = {{EWeaponType::Sword, true, 0.75f}, {EWeaponType::Claw, true, 0.75f}, {EWeaponType::Fist, false, 0.0f}};
    for (const FCase& Case : Cases)
    {
        Weapon->WeaponType = Case.Type;
        Value = -1.0f;
        EXPECT_EQ(Weapon->GetOwnerEnhancedAttackValue(Value), Case.bShown) << int(Case.Type);
        EXPECT_EQ(Value, Case.Value) << int(Case.Type);
    }
}

TEST_F(WeaponPresentationTest, TheAppearanceTakesTheLoadedMeshAndKeepsTheSoundWithoutAnOverride)
{
    auto* Mesh = NewObject<UStaticMesh>(World());
    const FGameplayTag Before = TAG_OstraAI_Weapon_Sword;
    const FGameplayTag Override = TAG_OstraAI_Weapon_Claws;

    struct FCase
    {
        const char* Name;
        TSoftObjectPtr<UObject> Mesh;
        FGameplayTag Sound;
        UStaticMesh* ExpectedMesh;
        FGameplayTag ExpectedSound;
    };
    const FCase Cases[] = {
        {"loaded mesh and a sound override", TSoftObjectPtr<UObject>(Mesh), Override, Mesh, Override},
        {"no sound override keeps the tag", TSoftObjectPtr<UObject>(Mesh), FGameplayTag(), Mesh, Before},
        {"an unloaded mesh is not loaded", TSoftObjectPtr<UObject>(FSoftObjectPath("/Game/Appearance/SM_NotLoaded")), FGameplayTag(), nullptr, Before},
    };
    for (const FCase& Case : Cases)
    {
        SetAppearance(Case.Mesh, Case.Sound);
        Weapon->WeaponSoundTag = Before;
        // A different mesh is put on first, so the case that expects none proves that the old mesh
        // was removed and not merely never set.
        Weapon->BaseMesh->SetStaticMesh(NewObject<UStaticMesh>(World()));
        Weapon->SetWeaponAppearance(Item);
        EXPECT_EQ(Weapon->BaseMesh->GetStaticMesh(), Case.ExpectedMesh) << Case.Name;
        EXPECT_EQ(Weapon->WeaponSoundTag, Case.ExpectedSound) << Case.Name;
    }
    // Without an item the mesh goes but the sound tag stays as the last case left it.
    Weapon->SetWeaponAppearance(nullptr);
    EXPECT_EQ(Weapon->BaseMesh->GetStaticMesh(), nullptr);
    EXPECT_EQ(Weapon->WeaponSoundTag, Before);
}

TEST_F(WeaponPresentationTest, TheAppearanceDrawsEachSlotWithTheNewMeshsOwnMaterialOnly)
{
    auto* Steel = NewObject<UMaterialInterface>(World());
    auto* Painted = NewObject<UMaterialInterface>(World());
    auto* Mesh = NewObject<UStaticMesh>(World());
    // The second slot has no material of its own, so the result must hold an empty entry there and
    // not something from the earlier look.
    Mesh->StaticMaterials = {{Steel, FName("Blade")}, {nullptr, FName("Grip")}};
    SetAppearance(TSoftObjectPtr<UObject>(Mesh));
    // What an earlier look left: an override in a slot the new mesh has and one past its slots.
    UStaticMeshComponent* Shown = Weapon->BaseMesh;
    Shown->SetMaterial(0, Painted);
    // Index 2 lies past the new mesh's slots 0 and 1. If the list were only overwritten and not
    // cut to size, this entry would survive and a third material would be counted.
    Shown->SetMaterial(2, Painted);

    Weapon->SetWeaponAppearance(Item);
    EXPECT_EQ(Shown->GetStaticMesh(), Mesh);
    // Exactly two entries in slot order: the painted override in slot 0 has given way to steel,
    // and the one in slot 2 is gone.
    EXPECT_THAT(Shown->OverrideMaterials, testing::ElementsAre(Steel, nullptr));
    EXPECT_EQ(Shown->GetNumMaterials(), 2);
    EXPECT_EQ(Shown->GetMaterial(0), Steel);
    EXPECT_EQ(Shown->GetMaterial(1), nullptr);

    // Without an item nothing is shown, and no override stays behind.
    Shown->SetMaterial(1, Painted);
    Weapon->SetWeaponAppearance(nullptr);
    EXPECT_EQ(Shown->GetStaticMesh(), nullptr);
    EXPECT_THAT(Shown->OverrideMaterials, testing::IsEmpty());
    EXPECT_EQ(Shown->GetNumMaterials(), 0);
}

TEST_F(WeaponPresentationTest, TheDebugSwitchDrawsTheActiveHitboxOnly)
{
    auto* Hit = Cast<UCapsuleComponent>(Weapon->HitCollider);
    // Radius first, then half height; the differing numbers would expose a swap in the drawn
    // capsule.
    Hit->SetCapsuleSize(4.0f, 30.0f);
    Hit->SetWorldLocation(FVector(10, 20, 30));
    IConsoleVariable* Switch = CVarDebugHitboxes.AsVariable();
    Switch->Set("1");
    // Ticks the weapon directly instead of running a frame, since a frame would also clear the
    // record of drawn capsules.
    Weapon->Tick(0.0f);
    EXPECT_THAT(GetDebugCapsules(World()), testing::IsEmpty()) << "an inactive hitbox is not drawn";
    Hit->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Weapon->Tick(0.0f);
    const std::vector<FDebugCapsule> Drawn = GetDebugCapsules(World());
    // The checks below index the first capsule, so the test stops here if none was drawn.
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_TRUE(Drawn[0].Center.Equals(FVector(10, 20, 30), 1e-6)) << Drawn[0].Center;
    EXPECT_EQ(Drawn[0].HalfHeight, 30.0f);
    EXPECT_EQ(Drawn[0].Radius, 4.0f);
    // Switched off before the frame, so that the weapon has nothing to draw again and the old
    // record can be seen to expire.
    Hit->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Frame();
    EXPECT_THAT(GetDebugCapsules(World()), testing::IsEmpty()) << "the record holds one frame";
    // The hitbox is active again, so in this last check only the switch at 0 can keep it from
    // being drawn.
    Hit->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Switch->Set("0");
    Weapon->Tick(0.0f);
    EXPECT_THAT(GetDebugCapsules(World()), testing::IsEmpty());
}
