/*
 * Tests of the decal sampler, run on an actor with a skeletal mesh in a test world and judged by
 * what can be read back: slots answered, sampler state, texels of the data texture and material
 * parameters. The fixture loads the overlay material before it makes a sampler, because a spawn
 * without that material places nothing. Slot choice is driven by a table of steps played on a new
 * sampler per case; the other tests cover the texel layout, reference-pose placement, material
 * setup, save slots, refused states, first-spawn calls, cloning and placement components. The last
 * one feeds cut and altered save bytes to the fuzz entry point and only asks that it return.
 */
#include "SkinnedDecalComponentModule.h"
#include "SkinnedDecalSampler.h"

#include "Animation/SkeletalMeshComponent.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Object/ClassRegistration.h"
#include "SaveGame/SaveGameStatics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <variant>

namespace
{
// A save record of another class, in a slot the sampler is asked to load.
class UOtherSlotRecord : public USaveGame
{
    QS_CLASS(UOtherSlotRecord, USaveGame)
public:
    int32 Value = 0;
};
} // namespace
// Declared by hand, so the name, parameter and C linkage have to match the definition for the link
// to succeed.
extern "C" void QSFuzzSkinnedDecalSamplerSave(const std::vector<uint8>& Bytes);

QS_IMPLEMENT_CLASS(UOtherSlotRecord, "SkinnedDecalComponentTests", [](auto& C) { QS_PROPERTY(C, Value); })

namespace
{
// The same (0, 0, 0, 1) that the sampler writes to blank a slot and that the texture is cleared
// to, so never-written and removed texels compare equal to it.
const FLinearColor Blank(0.0f, 0.0f, 0.0f, 1.0f);

// The content is read from the source tree, so these tests need the plug-in's Content directory
// there when they run.
FString PluginContentDir()
{
    return FPaths::Combine(FPaths::SourceRoot(), "Plugins/SkinnedDecalComponent/Content");
}

// Gives each test its own actor, with the mesh as root component at the origin, and one sampler
// that has not spawned yet. Tests needing other settings change them before the first spawn, when
// the texture and materials are set up.
class SkinnedDecalSamplerTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // A fatal failure here keeps the test body from running; otherwise every spawn would
        // answer its Index unchanged and the failures would point at the wrong place.
        ASSERT_TRUE(SkinnedDecalComponent::MountContentAndLoadOverlay(PluginContentDir()));
        Owner = World()->SpawnActor<AActor>();
        MeshComponent = Cast<USkeletalMeshComponent>(Owner->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
        Owner->SetRootComponent(MeshComponent);
        Sampler = NewSampler();
    }

    // Adds a further sampler to the same actor, with its own state and texture. The zero distance
    // lets decals at different places pass the closeness check, so only tests that set a threshold
    // see a rejection.
    USkinnedDecalSampler* NewSampler()
    {
        auto* New = Cast<USkinnedDecalSampler>(Owner->AddComponentByClass(USkinnedDecalSampler::StaticClass()));
        New->MinDecalDistance = 0.0f;
        return New;
    }

    // A decal at the location (the mesh sits at the origin, unscaled, so the reference pose is the world).
    int32 Spawn(const FVector& Location, int32 Index = -1, USkinnedDecalSampler* On = nullptr)
    {
        // Without On, the fixture's own sampler is used. Size 8 and sub-image 2 are what later
        // checks find in a slot's fifth texel, as (8, 2, 0, 1) while the third value is 0.
        return (On ? On : Sampler)->SpawnDecal(Location, FQuat::Identity(), NAME_None, 8.0f, 2, Index, false);
    }

    // Looks the parameter up with the association and layer of the fixture's sampler, even for
    // another sampler's material, so both must use the same two settings. A missing parameter
    // gives -1, which no count of locations can equal.
    float DecalLast(const UMaterialInstanceDynamic* Material) const
    {
        return Material->GetScalarParameterValueByInfo(FMaterialParameterInfo(FName("DecalLast"), Sampler->Association, Sampler->LayerIndex)).value_or(-1.0f);
    }

    AActor* Owner = nullptr;
    USkeletalMeshComponent* MeshComponent = nullptr;
    USkinnedDecalSampler* Sampler = nullptr;
};

// An automatic spawn unless Index is set, as -1 asks the sampler to choose the slot.
struct FSpawnOp
{
    FVector Location;
    int32 Index = -1;
};
struct FRemoveOp
{
    int32 Index = 0;
};
// Has no data; its type alone, held in the variant, tells the step loop to clear.
struct FClearOp
{
};
// One action on a sampler. The variant makes each step exactly one of spawn, remove or clear.
struct FSlotStep
{
    std::variant<FSpawnOp, FRemoveOp, FClearOp> Op;
    // What the spawn answers (ignored for the others).
    int32 Expected = 0;
};

// One row of the slot table: the settings, the steps, then the state expected after the last step.
struct FSlotCase
{
    const char* Name;
    int32 MaxDecals = 100;
    float MinDecalDistance = 0.0f;
    std::vector<FSlotStep> Steps;
    int32 LastDecalIndex = 0;
    // Expected length of DecalLocations, and also the expected value of the DecalLast material
    // parameter.
    size_t LocationCount = 0;
};

// Points 10 units apart on the X axis, so two different numbers never give the same location;
// At(3) is (30, 0, 0).
FVector At(int32 I) { return FVector(double(I) * 10.0, 0.0, 0.0); }

// Automatic spawns that expect the slots First, First + 1 and so on. This holds only while the
// sampler's counter stands just before First, no freed slot is waiting and the run does not wrap
// at MaxDecals.
std::vector<FSlotStep> AutoSpawns(int32 First, int32 Count)
{
    std::vector<FSlotStep> Steps;
    for (int32 I = 0; I < Count; ++I)
    {
        Steps.push_back({FSpawnOp{At(First + I)}, First + I});
    }
    return Steps;
}

std::vector<FSlotStep> Concat(std::vector<std::vector<FSlotStep>> Parts)
{
    std::vector<FSlotStep> All;
    for (auto& Part : Parts)
    {
        All.insert(All.end(), Part.begin(), Part.end());
    }
    return All;
}

TEST_F(SkinnedDecalSamplerTest, ChoosesSlotsAndRejectsCloseDecals)
{
    // An explicit spawn leaves the counter one past its slot, and the next automatic one advances
    // it again: after 5 it stands at 6, so 7 is used and there are 8 locations. A clear leaves it
    // at 0, so slot 1 follows, while a new sampler starts at -1 and uses 0. With slot 2 written
    // first, slots 0 and 1 hold (0, 0, 0); (2, 0, 0) has squared distance 4 to them, below 10, and
    // is rejected.
    const FSlotCase Cases[] = {
        {"slots 0 to 99, then 0 again", 100, 0.0f, Concat({AutoSpawns(0, 100), {{FSpawnOp{At(200)}, 0}}}), 0, 100},
        {"a freed slot first, then the counter goes on from it", 100, 0.0f,
         Concat({AutoSpawns(0, 11), {{FRemoveOp{3}}, {FSpawnOp{At(50)}, 3}, {FSpawnOp{At(51)}, 4}}}), 4, 11},
        {"slot 1 after a clear", 100, 0.0f, {{FSpawnOp{At(1)}, 0}, {FSpawnOp{At(2)}, 1}, {FClearOp{}}, {FSpawnOp{At(3)}, 1}}, 1, 2},
        {"an explicit 5, then 7", 100, 0.0f, {{FSpawnOp{At(1), 5}, 5}, {FSpawnOp{At(2)}, 7}}, 7, 8},
        // The squared distance is compared with the threshold: 3 units (9) is too close to the first, 4 (16) is not.
        {"closeness against the squared distance", 100, 10.0f,
         {{FSpawnOp{FVector(100, 0, 0)}, 0}, {FSpawnOp{FVector(103, 0, 0)}, -1}, {FSpawnOp{FVector(104, 0, 0)}, 1}}, 1, 2},
        {"unwritten slots' zero locations take part", 100, 10.0f, {{FSpawnOp{FVector(100, 0, 0), 2}, 2}, {FSpawnOp{FVector(2, 0, 0)}, -1}}, 3, 3},
        {"a decal replaced in its own slot is not too close to itself", 100, 10.0f,
         {{FSpawnOp{FVector(100, 0, 0), 0}, 0}, {FSpawnOp{FVector(100, 0, 0), 0}, 0}}, 1, 1},
        {"an explicit slot at or beyond MaxDecals does nothing", 4, 0.0f,
         {{FSpawnOp{At(1), 4}, 4}, {FSpawnOp{At(2), 90}, 90}, {FRemoveOp{4}}, {FSpawnOp{At(3)}, 0}}, 0, 1},
        {"MaxDecals below 1 counts as 1", 0, 0.0f, {{FSpawnOp{At(1)}, 0}, {FSpawnOp{At(2)}, 0}, {FSpawnOp{At(3), 1}, 1}}, 0, 1},
    };
    // More slots than a texture holds count as the most it holds.
    USkinnedDecalSampler* Huge = NewSampler();
    // Five texels for each of this many slots would overflow an int32 width, so the count has to
    // be limited before it is multiplied.
    Huge->MaxDecals = 2000000000;
    const int32 Most = USkinnedDecalSampler::MaxSlotsPerTexture;
    // This index is below MaxDecals but beyond what the texture holds. An explicit index is
    // answered both when placed and when refused, so the answer alone does not prove a placement.
    EXPECT_EQ(Spawn(At(1), 1999999999, Huge), 1999999999);
    EXPECT_EQ(Spawn(At(2), Most, Huge), Most);
    EXPECT_EQ(Spawn(At(3), Most - 1, Huge), Most - 1);
    EXPECT_EQ(Huge->GetDataTarget()->SizeX, 5 * Most);
    // The last column is the fifth texel of the last slot; finding size and sub-image there shows
    // that the third spawn was really drawn and fits the width.
    EXPECT_EQ(Huge->GetDataTarget()->GetTexel(5 * Most - 1, 0), FLinearColor(8.0f, 2.0f, 0.0f, 1.0f));
    for (const FSlotCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new sampler per case keeps counters and freed slots from carrying over. MaxDecals is
        // set before any step because the texture takes its width from it on first use.
        USkinnedDecalSampler* Subject = NewSampler();
        Subject->MaxDecals = Case.MaxDecals;
        Subject->MinDecalDistance = Case.MinDecalDistance;
        for (size_t Step = 0; Step < Case.Steps.size(); ++Step)
        {
            const FSlotStep& S = Case.Steps[Step];
            if (const auto* Op = std::get_if<FSpawnOp>(&S.Op))
            {
                EXPECT_EQ(Spawn(Op->Location, Op->Index, Subject), S.Expected) << "step " << Step;
            }
            else if (const auto* Remove = std::get_if<FRemoveOp>(&S.Op))
            {
                Subject->RemoveDecal(Remove->Index);
            }
            else
            {
                Subject->ClearAllDecals();
            }
        }
        const FSkinnedDecalSamplerState State = Subject->GetSamplerState();
        EXPECT_EQ(State.LastDecalIndex, Case.LastDecalIndex);
        EXPECT_EQ(State.DecalLocations.size(), Case.LocationCount);
        // Holds for the removing cases too: the freed slot 3 is taken up by the next automatic
        // spawn, and removing slot 4 of 4 records nothing.
        EXPECT_THAT(State.EmptyIndexes, testing::IsEmpty());
        // Fatal, because the next check reads the first element.
        ASSERT_EQ(Subject->Materials.size(), 1u);
        EXPECT_EQ(DecalLast(Subject->Materials[0]), float(Case.LocationCount));
        ASSERT_NE(Subject->GetDataTarget(), nullptr);
        // The lower limit of 1 matters for the case with MaxDecals 0, whose texture is 5 texels
        // wide.
        EXPECT_EQ(Subject->GetDataTarget()->SizeX, 5 * std::max(Case.MaxDecals, 1));
    }
}

TEST_F(SkinnedDecalSamplerTest, WritesFiveHalfPrecisionTexelsPerSlotAndBlanksRemovedSlots)
{
    Sampler->MaxDecals = 4;
    // Makes the third Info value 0, so the fifth texel can be compared exactly without regard to
    // the world's time.
    Sampler->AdditionalData = ESkinnedDecalAdditionalData::NoAdditionalData;
    // Turned a quarter about Z: X becomes Y, Y becomes -X.
    const FQuat Turn = FRotator(0.0, 90.0, 0.0).Quaternion();
    // Slot 1 covers columns 5 to 9: location, X axis, Y axis, Z axis, Info.
    ASSERT_EQ(Sampler->SpawnDecal(FVector(1.0001, -2.5, 3.0), Turn, NAME_None, 12.0f, 3, 1, false), 1);

    const UTextureRenderTarget2D* Target = Sampler->GetDataTarget();
    ASSERT_NE(Target, nullptr);
    EXPECT_EQ(Target->SizeX, 20);
    EXPECT_EQ(Target->SizeY, 1);
    EXPECT_EQ(Target->RenderTargetFormat, ETextureRenderTargetFormat::RTF_RGBA16f);
    EXPECT_EQ(Target->ClearColor, Blank);
    EXPECT_FALSE(Target->bAutoGenerateMips);
    // One or both ends of the neighbouring slots: 0 and 4 belong to slot 0, 10 starts slot 2 and
    // 19 ends slot 3. A draw that spills over its five texels at either side would show here.
    for (int32 Column : {0, 4, 10, 19})
    {
        EXPECT_EQ(Target->GetTexel(Column, 0), Blank) << Column;
    }
    // Half precision: 1.0001 is stored as its nearest half, 1.
    EXPECT_EQ(Target->GetTexel(5, 0), FLinearColor(1.0f, -2.5f, 3.0f, 1.0f));
    // The axes come from a quaternion and are rounded to half precision, so they are compared
    // within 0.001; alpha is written as a constant and must be exactly 1.
    auto Near = [](const FLinearColor& C, float R, float G, float B) {
        return std::fabs(C.R - R) < 1e-3f && std::fabs(C.G - G) < 1e-3f && std::fabs(C.B - B) < 1e-3f && C.A == 1.0f;
    };
    EXPECT_TRUE(Near(Target->GetTexel(6, 0), 0.0f, 1.0f, 0.0f)) << Target->GetTexel(6, 0);
    EXPECT_TRUE(Near(Target->GetTexel(7, 0), -1.0f, 0.0f, 0.0f)) << Target->GetTexel(7, 0);
    EXPECT_TRUE(Near(Target->GetTexel(8, 0), 0.0f, 0.0f, 1.0f)) << Target->GetTexel(8, 0);
    EXPECT_EQ(Target->GetTexel(9, 0), FLinearColor(12.0f, 3.0f, 0.0f, 1.0f));

    // The last slot fits the width.
    ASSERT_EQ(Spawn(FVector(7.0, 0.0, 0.0), 3), 3);
    // Slot 3 starts at column 3 * 5 = 15. The pointer taken earlier still serves, as the sampler
    // keeps drawing into the same texture.
    EXPECT_EQ(Target->GetTexel(15, 0), FLinearColor(7.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Target->GetTexel(19, 0), FLinearColor(8.0f, 2.0f, 0.0f, 1.0f));

    Sampler->RemoveDecal(1);
    for (int32 Column = 5; Column < 10; ++Column)
    {
        EXPECT_EQ(Target->GetTexel(Column, 0), Blank) << Column;
    }
    // Removing slot 1 must leave the other slots' texels as they were.
    EXPECT_EQ(Target->GetTexel(15, 0), FLinearColor(7.0f, 0.0f, 0.0f, 1.0f));
    // A removed decal keeps its location (and its closeness) until its slot is reused.
    EXPECT_EQ(Sampler->GetSamplerState().DecalLocations.size(), 4u);
    EXPECT_THAT(Sampler->GetSamplerState().EmptyIndexes, testing::ElementsAre(1));

    Sampler->ClearAllDecals();
    EXPECT_EQ(Target->GetTexel(15, 0), Blank);
    EXPECT_EQ(DecalLast(Sampler->Materials[0]), 0.0f);
}

TEST_F(SkinnedDecalSamplerTest, PlacesDecalsInTheReferencePoseOfTheBone)
{
    // No such bone: the mesh component's own transform, and the identity reference pose.
    MeshComponent->SetWorldTransform(FTransform(FRotator(0.0, 90.0, 0.0).Quaternion(), FVector(100.0, 0.0, 0.0), FVector(2.0, 2.0, 0.0)));
    // With recording on, the decal can be read from the state in double precision instead of from
    // the rounded texels.
    Sampler->EnableSaveGame = true;
    Sampler->AdditionalData = ESkinnedDecalAdditionalData::DecalBoneID;
    const int32 Slot = Sampler->SpawnDecal(FVector(100.0, 10.0, 5.0), FRotator(0.0, 90.0, 0.0).Quaternion(), FName("nothing"), 1.0f, 0, -1, true);
    ASSERT_EQ(Slot, 0);
    const FSkinnedDecalData Decal = Sampler->GetSamplerState().Decals.at(0);
    // (0, 10, 5) unturned is (10, 0, 5); halved, and the zero scale gives 0.
    EXPECT_NEAR(Decal.DecalLocation.X, 5.0, 1e-9);
    EXPECT_NEAR(Decal.DecalLocation.Y, 0.0, 1e-9);
    // Compared exactly: the inverse of a zero scale has to be taken as 0, since a division would
    // give an infinity here.
    EXPECT_EQ(Decal.DecalLocation.Z, 0.0);
    // The decal has the same quarter turn as the mesh, so the two cancel and the axes are the unit
    // axes. The mesh's scale of 2 does not enter them.
    EXPECT_NEAR(Decal.BasisX.X, 1.0, 1e-9);
    EXPECT_NEAR(Decal.BasisY.Y, 1.0, 1e-9);
    // Size 1, sub-image 0, and -1 as the bone's number because no bone has that name.
    EXPECT_EQ(Decal.Info, FVector(1.0, 0.0, -1.0));

    Sampler->AdditionalData = ESkinnedDecalAdditionalData::SpawnTime;
    EXPECT_EQ(Sampler->SpawnDecal(FVector(0, 50, 0), FQuat::Identity(), NAME_None, 1.0f, 0, -1, true), 1);
    // A decal that never fades stores the largest float in place of its spawn time.
    EXPECT_EQ(Sampler->GetSamplerState().Decals.at(1).Info.Z, double(FLT_MAX));
    EXPECT_EQ(Sampler->SpawnDecal(FVector(0, 90, 0), FQuat::Identity(), NAME_None, 1.0f, 0, -1, false), 2);
    // The time passes through float on its way into the record; the expected value is narrowed the
    // same way, or a time that float cannot hold exactly would differ.
    EXPECT_EQ(Sampler->GetSamplerState().Decals.at(2).Info.Z, double(float(World()->GetTimeSeconds())));
}

TEST_F(SkinnedDecalSamplerTest, GivesEveryDecalMaterialItsThreeParameters)
{
    auto Info = [](const char* Name) { return FMaterialParameterInfo(FName(Name), EMaterialParameterAssociation::LayerParameter, 2); };
    // The fatal check inside leaves only this lambda, so after a null material the test itself
    // goes on.
    auto ExpectParameters = [&](const UMaterialInstanceDynamic* Material, UTextureRenderTarget2D* Target, float Last) {
        ASSERT_NE(Material, nullptr);
        EXPECT_EQ(Material->GetScalarParameterValueByInfo(Info("DecalMax")), std::optional<float>(5.0f * 100.0f));
        EXPECT_EQ(Material->GetTextureParameterValueByInfo(Info("DecalInfo")), std::optional<UTexture*>(Target));
        EXPECT_EQ(Material->GetScalarParameterValueByInfo(Info("DecalLast")), std::optional<float>(Last));
        // Addressed by all three: the global parameter of the name is never set.
        EXPECT_EQ(Material->GetScalarParameterValue(FName("DecalMax")), std::nullopt);
    };

    // Overlay: one instance of the plug-in's overlay material, shared by the main and the child mesh.
    Sampler->Association = EMaterialParameterAssociation::LayerParameter;
    Sampler->LayerIndex = 2;
    auto* Child = Cast<USkeletalMeshComponent>(Owner->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    // Having a leader is what makes this a child mesh: the automatic setup takes the first mesh
    // without one as the main mesh and its followers as children.
    Child->SetLeaderPoseComponent(MeshComponent);
    ASSERT_EQ(Spawn(FVector(1, 2, 3)), 0);
    EXPECT_EQ(Sampler->Mesh, MeshComponent);
    EXPECT_THAT(Sampler->RenderMeshes, testing::ElementsAre(MeshComponent, Child));
    ASSERT_EQ(Sampler->Materials.size(), 1u);
    UMaterialInstanceDynamic* Overlay = Sampler->OverlayBlendMaterialDynamic;
    EXPECT_EQ(Sampler->Materials[0], Overlay);
    EXPECT_EQ(Overlay->Parent->GetPathName(), "/SkinnedDecalComponent/M_SkinnedDecalOverlay.M_SkinnedDecalOverlay");
    EXPECT_EQ(MeshComponent->GetOverlayMaterial(), Overlay);
    EXPECT_EQ(Child->GetOverlayMaterial(), Overlay);
    ExpectParameters(Overlay, Sampler->GetDataTarget(), 1.0f);

    // Material: an instance per slot with a material, an existing dynamic instance taken as it is.
    auto* Other = Cast<USkeletalMeshComponent>(Owner->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    auto* Plain = NewObject<UMaterialInterface>(Owner);
    auto* Existing = UMaterialInstanceDynamic::Create(Plain, Owner);
    Other->SetMaterial(0, Plain);
    // Slot 1 is left without a material on purpose; it must be passed over, which gives two
    // instances for three slots.
    Other->SetMaterial(2, Existing);
    USkinnedDecalSampler* PerSlot = NewSampler();
    PerSlot->BlendMode = ESkinnedDecalBlendMode::Material;
    PerSlot->Association = EMaterialParameterAssociation::LayerParameter;
    PerSlot->LayerIndex = 2;
    PerSlot->SetMeshComponent(Other, false);
    ASSERT_EQ(PerSlot->Materials.size(), 2u);
    auto* Made = Cast<UMaterialInstanceDynamic>(Other->GetMaterial(0));
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->Parent, Plain);
    EXPECT_THAT(PerSlot->Materials, testing::ElementsAre(Made, Existing));
    EXPECT_EQ(Other->GetMaterial(1), nullptr);
    // Nothing has been spawned on this sampler, so DecalLast is 0, yet the texture already exists
    // and is bound.
    ExpectParameters(Made, PerSlot->GetDataTarget(), 0.0f);
    ExpectParameters(Existing, PerSlot->GetDataTarget(), 0.0f);
    // Set up again: instances already in the list are skipped.
    PerSlot->SetupComponentMaterials(Other);
    EXPECT_EQ(PerSlot->Materials.size(), 2u);
}

TEST_F(SkinnedDecalSamplerTest, WithoutTheOverlayMaterialNothingIsPlaced)
{
    // A path to which no loaded object belongs, so the sampler finds no overlay material.
    Sampler->OverlayBlendMaterial = TSoftObjectPtr<UMaterialInterface>(FSoftObjectPath("/SkinnedDecalComponent/M_Missing.M_Missing"));
    EXPECT_EQ(Spawn(FVector(1, 0, 0)), -1);
    // The answer 3 is just the Index handed back; the empty list of locations below is what shows
    // that nothing was placed.
    EXPECT_EQ(Spawn(FVector(1, 0, 0), 3), 3);
    EXPECT_THAT(Sampler->Materials, testing::IsEmpty());
    EXPECT_THAT(Sampler->GetSamplerState().DecalLocations, testing::IsEmpty());
}

TEST_F(SkinnedDecalSamplerTest, RoundTripsItsStateThroughASaveSlotOfItsOwn)
{
    Sampler->EnableSaveGame = true;
    ASSERT_EQ(Spawn(FVector(10, 0, 0)), 0);
    ASSERT_EQ(Spawn(FVector(20, 0, 0)), 1);
    ASSERT_EQ(Spawn(FVector(30, 0, 0)), 2);
    // Frees the slot but leaves its entry in Decals, which the checks after loading rely on.
    Sampler->RemoveDecal(1);
    const FSkinnedDecalSamplerState Saved = Sampler->GetSamplerState();
    ASSERT_TRUE(Sampler->SaveSampler("DecalsTest", 0));

    // The record names its class and holds the state's members by name.
    auto* Record = FSaveGameStatics::CreateSaveGameObject<USkinnedDecalSamplerSave>();
    Record->SamplerState = Saved;
    std::vector<uint8> Bytes;
    ASSERT_TRUE(FSaveGameStatics::SaveGameToMemory(Record, Bytes));
    const FString Text(Bytes.begin(), Bytes.end());
    EXPECT_THAT(Text, testing::HasSubstr("/Script/SkinnedDecalComponent.SkinnedDecalSamplerSave"));
    for (const char* Member : {"SamplerState", "Decals", "DecalLocations", "EmptyIndexes", "LastDecalIndex", "BasisX", "Info"})
    {
        // The quotes are part of the search, so a name is found only as a whole and not as a piece
        // of a longer one.
        EXPECT_THAT(Text, testing::HasSubstr(QS::Printf("\"%s\"", Member))) << Member;
    }

    // Recording stays off on this sampler, so the decals it reports afterwards come from the
    // loaded state.
    USkinnedDecalSampler* Loaded = NewSampler();
    ASSERT_TRUE(Loaded->LoadSampler("DecalsTest", 0));
    const FSkinnedDecalSamplerState Restored = Loaded->GetSamplerState();
    EXPECT_EQ(Restored.Decals, Saved.Decals);
    EXPECT_EQ(Restored.DecalLocations, Saved.DecalLocations);
    EXPECT_EQ(Restored.LastDecalIndex, Saved.LastDecalIndex);
    // The recorded decals are redrawn: the removed one's record stays, so it is drawn and its slot taken again.
    EXPECT_THAT(Saved.EmptyIndexes, testing::ElementsAre(1));
    EXPECT_THAT(Restored.EmptyIndexes, testing::IsEmpty());
    const UTextureRenderTarget2D* Target = Loaded->GetDataTarget();
    // Slot 0 starts at column 0 and slot 2 at column 10, and both are drawn anew into this
    // sampler's own texture.
    EXPECT_EQ(Target->GetTexel(0, 0), FLinearColor(10.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Target->GetTexel(10, 0), FLinearColor(30.0f, 0.0f, 0.0f, 1.0f));

    // A slot of another class, or none, changes nothing.
    auto* Other = FSaveGameStatics::CreateSaveGameObject<UOtherSlotRecord>();
    ASSERT_TRUE(FSaveGameStatics::SaveGameToSlot(Other, "DecalsOther", 0));
    const FSkinnedDecalSamplerState Before = Loaded->GetSamplerState();
    EXPECT_FALSE(Loaded->LoadSampler("DecalsOther", 0));
    EXPECT_FALSE(Loaded->LoadSampler("DecalsNone", 0));
    EXPECT_EQ(Loaded->GetSamplerState(), Before);

    // Saved without recording: locations, freed slots and counter come back, nothing is drawn.
    USkinnedDecalSampler* Unrecorded = NewSampler();
    ASSERT_EQ(Spawn(FVector(40, 0, 0), -1, Unrecorded), 0);
    Unrecorded->RemoveDecal(0);
    ASSERT_TRUE(Unrecorded->SaveSampler("DecalsUnrecorded", 0));
    USkinnedDecalSampler* FromUnrecorded = NewSampler();
    ASSERT_TRUE(FromUnrecorded->LoadSampler("DecalsUnrecorded", 0));
    // The whole state can be compared here: with no recorded decals to redraw, nothing takes slot
    // 0 off the freed list.
    EXPECT_EQ(FromUnrecorded->GetSamplerState(), Unrecorded->GetSamplerState());
    EXPECT_THAT(FromUnrecorded->GetSamplerState().EmptyIndexes, testing::ElementsAre(0));
    EXPECT_EQ(FromUnrecorded->GetDataTarget()->GetTexel(0, 0), Blank);
}

TEST_F(SkinnedDecalSamplerTest, RefusesAStateThatDoesNotFitBeforeChangingAnything)
{
    Sampler->MaxDecals = 4;
    Sampler->EnableSaveGame = true;
    ASSERT_EQ(Spawn(FVector(10, 0, 0)), 0);
    const FSkinnedDecalSamplerState Before = Sampler->GetSamplerState();
    // Copied by value, so it keeps the colour from before the refused states are tried.
    const FLinearColor Texel = Sampler->GetDataTarget()->GetTexel(0, 0);

    FSkinnedDecalData Decal;
    Decal.Index = 1;
    // A state that just fits four slots. Each case below copies it and breaks one rule, so the
    // field named in the error can only be the one altered.
    FSkinnedDecalSamplerState Good;
    Good.Decals[1] = Decal;
    Good.DecalLocations = {FVector(), FVector()};
    Good.EmptyIndexes = {3};
    Good.LastDecalIndex = 4; // what an explicit spawn into the last slot leaves
    const double NaN = std::nan("");
    struct FCase
    {
        // The error text has to begin with this name and a colon.
        const char* Field;
        std::function<void(FSkinnedDecalSamplerState&)> Break;
    };
    // The values lie just outside the limits for four slots: -1 and 4 against 0 to 3, five
    // locations against four, and -2 and 5 against -1 to 4 for LastDecalIndex. A record's Index of
    // 2 under key 1 fails though both are valid slots.
    const FCase Cases[] = {
        {"Decals", [](auto& S) { S.Decals[-1] = FSkinnedDecalData{-1}; }},
        {"Decals", [](auto& S) { S.Decals[4] = FSkinnedDecalData{4}; }},
        {"Decals", [](auto& S) { S.Decals[1].Index = 2; }},
        {"Decals", [NaN](auto& S) { S.Decals[1].BasisZ.Y = NaN; }},
        {"Decals", [](auto& S) { S.Decals[1].Info.X = INFINITY; }},
        {"DecalLocations", [](auto& S) { S.DecalLocations.resize(5); }},
        {"DecalLocations", [NaN](auto& S) { S.DecalLocations[0].Z = NaN; }},
        {"EmptyIndexes", [](auto& S) { S.EmptyIndexes.push_back(-1); }},
        {"EmptyIndexes", [](auto& S) { S.EmptyIndexes.push_back(4); }},
        {"LastDecalIndex", [](auto& S) { S.LastDecalIndex = -2; }},
        {"LastDecalIndex", [](auto& S) { S.LastDecalIndex = 5; }},
    };
    for (const FCase& Case : Cases)
    {
        FSkinnedDecalSamplerState Bad = Good;
        Case.Break(Bad);
        FString Error;
        EXPECT_FALSE(USkinnedDecalSampler::ValidateSamplerState(Bad, 4, Error)) << Case.Field;
        EXPECT_THAT(Error, testing::StartsWith(FString(Case.Field) + ":"));
        EXPECT_FALSE(Sampler->SetSamplerState(Bad)) << Error;
        EXPECT_EQ(Sampler->GetSamplerState(), Before) << Error;
        // Together with the state check, this shows that validation comes before any drawing: a
        // refused state leaves even the first texel alone.
        EXPECT_EQ(Sampler->GetDataTarget()->GetTexel(0, 0), Texel) << Error;
    }

    // The same refusal from a slot.
    FSkinnedDecalSamplerState Huge = Good;
    // Five texels per slot would put this decal at column 5000000000, beyond int32, so it must be
    // refused before a column is worked out.
    Huge.Decals[1000000000] = FSkinnedDecalData{1000000000};
    auto* Record = FSaveGameStatics::CreateSaveGameObject<USkinnedDecalSamplerSave>();
    Record->SamplerState = Huge;
    ASSERT_TRUE(FSaveGameStatics::SaveGameToSlot(Record, "DecalsHuge", 0));
    EXPECT_FALSE(Sampler->LoadSampler("DecalsHuge", 0));
    EXPECT_EQ(Sampler->GetSamplerState(), Before);

    EXPECT_TRUE(Sampler->SetSamplerState(Good));
    // The redraw of slot 1 leaves LastDecalIndex at 4 and slot 3 on the freed list, so the state
    // comes back exactly as given.
    EXPECT_EQ(Sampler->GetSamplerState(), Good);
    // A MaxDecals below 1 fits one slot.
    FString Error;
    // With the count taken as 1, slot 0 is the only one allowed, and LastDecalIndex 1 is the upper
    // limit.
    EXPECT_TRUE(USkinnedDecalSampler::ValidateSamplerState(FSkinnedDecalSamplerState{{{0, FSkinnedDecalData{0}}}, {FVector()}, {0}, 1}, 0, Error)) << Error;
}

TEST_F(SkinnedDecalSamplerTest, RunsTheQueuedFirstSpawnCallsOnceInOrderBeforeTheFirstSpawn)
{
    std::vector<FString> Calls;
    // The queued calls bind the meshes, as the characters' appearance updates do.
    Sampler->RunOnFirstSpawn([&] {
        Calls.push_back("first");
        // The mesh is still unset, so the queue runs before the spawn looks for a mesh by itself.
        EXPECT_EQ(Sampler->Mesh, nullptr);
    });
    Sampler->RunOnFirstSpawn([&] {
        Calls.push_back("second");
        Sampler->SetMeshComponent(MeshComponent, false);
    });
    EXPECT_THAT(Calls, testing::IsEmpty());
    EXPECT_FALSE(Sampler->HasSpawnedOnce());
    EXPECT_EQ(Spawn(FVector(1, 0, 0)), 0);
    EXPECT_THAT(Calls, testing::ElementsAre("first", "second"));
    // Only the mesh bound by the second call is listed, so the spawn used that setup.
    EXPECT_THAT(Sampler->RenderMeshes, testing::ElementsAre(MeshComponent));
    EXPECT_EQ(Spawn(FVector(2, 0, 0)), 1);
    EXPECT_EQ(Calls.size(), 2u);
    // Once started, a call runs at once.
    Sampler->RunOnFirstSpawn([&] { Calls.push_back("later"); });
    EXPECT_THAT(Calls, testing::ElementsAre("first", "second", "later"));
}

TEST_F(SkinnedDecalSamplerTest, ClonedSamplersDrawIntoOneTexture)
{
    ASSERT_EQ(Spawn(FVector(10, 0, 0)), 0);
    // Leaves a freed slot behind, so that the clone has one to take over.
    Sampler->RemoveDecal(0);
    USkinnedDecalSampler* Clone = NewSampler();
    Clone->CloneDecals(Sampler);
    EXPECT_EQ(Clone->GetDataTarget(), Sampler->GetDataTarget());
    EXPECT_EQ(Clone->GetSamplerState().DecalLocations, Sampler->GetSamplerState().DecalLocations);
    EXPECT_THAT(Clone->GetSamplerState().EmptyIndexes, testing::ElementsAre(0));
    // The clone reuses the freed slot 0 it took over. Each sampler holds its own state, so from
    // here on the two differ while their texture is the same.
    EXPECT_EQ(Spawn(FVector(20, 0, 0), -1, Clone), 0);
    EXPECT_EQ(Spawn(FVector(30, 0, 0), 2, Sampler), 2);
    const UTextureRenderTarget2D* Shared = Sampler->GetDataTarget();
    EXPECT_EQ(Shared->GetTexel(0, 0), FLinearColor(20.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Shared->GetTexel(10, 0), FLinearColor(30.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(SkinnedDecalSamplerTest, PlacementComponentsDrawIntoTheirSlotAndFreeItWhenDestroyed)
{
    auto* Instance = NewObject<USkinnedDecalInstance>(Owner);
    // Slot 2 starts at column 10, where the checks below look.
    Instance->Index = 2;
    Instance->Size = 5.0f;
    Owner->AddOwnedComponent(Instance);
    Instance->SetWorldLocation(FVector(0, 0, 40));
    Instance->RegisterComponent();
    // Called directly, so the check does not depend on play having begun.
    Instance->UpdateDecal();
    EXPECT_EQ(Sampler->GetDataTarget()->GetTexel(10, 0), FLinearColor(0.0f, 0.0f, 40.0f, 1.0f));
    Instance->DestroyComponent();
    EXPECT_THAT(Sampler->GetSamplerState().EmptyIndexes, testing::ElementsAre(2));
    EXPECT_EQ(Sampler->GetDataTarget()->GetTexel(10, 0), Blank);
}
// There is no expectation on what the reader makes of the bytes: the test passes if every call
// returns.
TEST_F(SkinnedDecalSamplerTest, TheFuzzReaderSurvivesDamagedRecords)
{
    auto* Record = FSaveGameStatics::CreateSaveGameObject<USkinnedDecalSamplerSave>();
    // Slot 3 puts the digit 3 into the key, the Index, the coordinates and the counter, which
    // gives the replacement below several places to damage.
    Record->SamplerState.Decals[3] = FSkinnedDecalData{3, FVector(1, 2, 3), FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1), FVector(10, 1, 0)};
    Record->SamplerState.DecalLocations = {FVector(), FVector(), FVector(), FVector(1, 2, 3)};
    Record->SamplerState.EmptyIndexes = {1};
    Record->SamplerState.LastDecalIndex = 3;
    std::vector<uint8> Bytes;
    ASSERT_TRUE(FSaveGameStatics::SaveGameToMemory(Record, Bytes));
    QSFuzzSkinnedDecalSamplerSave(Bytes);
    // Cuts the record at every seventh length, starting with no bytes at all, which keeps the
    // number of runs down while still ending inside names, numbers and brackets.
    for (size_t Length = 0; Length < Bytes.size(); Length += 7)
    {
        QSFuzzSkinnedDecalSamplerSave(std::vector<uint8>(Bytes.begin(), Bytes.begin() + Length));
    }
    const FString Text(Bytes.begin(), Bytes.end());
    // A 9 or a 0 keeps the numbers readable but changes their values; a minus in place of a lone 3
    // leaves no number at all.
    for (const char* Digit : {"-", "9", "0"})
    {
        FString Damaged = Text;
        // Replaces every 3 in the text, wherever it stands. One character takes the place of one,
        // so the length stays the same, and searching from the next position ends the loop.
        for (size_t At = Damaged.find('3'); At != FString::npos; At = Damaged.find('3', At + 1))
        {
            Damaged[At] = Digit[0];
        }
        QSFuzzSkinnedDecalSamplerSave(std::vector<uint8>(Damaged.begin(), Damaged.end()));
    }
}
} // namespace
