// The fog volume's height map of the ground under it and the fog material it makes.
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "World/QSFogVolume.h"

#include <gmock/gmock.h>

namespace
{
// A fog mesh 2000 x 1000 x 400 around the origin, whatever its mesh.
class UTestFogMesh : public UStaticMeshComponent
{
    QS_CLASS(UTestFogMesh, UStaticMeshComponent)
public:
    // Fixed bounds make the sample points predictable: 2000 units along x over 8 pixels give a
    // step of 250, with the first sample half a step in, at -1000 + 125 = -875.
    FBox CalcWorldBounds() const override { return FBox(FVector(-1000, -500, -200), FVector(1000, 500, 200)); }
};

class FogVolumeTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // Ground under the volume's half at negative y, its top at z = -100.
        auto* Ground = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        // The extent is half the size, so around y = -250 the box spans -500 to 0, and its top
        // lies at -150 + 50 = -100.
        Ground->SetBoxExtent(FVector(1000, 250, 50));
        Ground->SetWorldTransform(FTransform(FVector(0, -250, -150)));
        Fog = World()->SpawnActor<AQSFogVolume>();
        Mesh = Cast<UTestFogMesh>(Fog->AddComponentByClass(UTestFogMesh::StaticClass()));
        Fog->BrushMaterialInterface = NewObject<UMaterialInterface>(Fog, UMaterialInterface::StaticClass(), FName("M_Brush"));
        Fog->FogTraceMaterialInterface = NewObject<UMaterialInterface>(Fog, UMaterialInterface::StaticClass(), FName("M_FogTimeOfDay"));
        Fog->FogNoToDMaterialInterface = NewObject<UMaterialInterface>(Fog, UMaterialInterface::StaticClass(), FName("M_Fog"));
    }
    void Initialize(bool bUseTimeOfDay, int32 Size = 8)
    {
        // The scalars are all different, so a value that reaches the wrong parameter shows up. The
        // tests below find 7 in "Distortion Scale", 9 in "Scale" and 5 in the stored DetailScale.
        Fog->Initialize(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, Size, Mesh, FVector(1, 0, 0), nullptr, true, bUseTimeOfDay, FVector(1, 0, 0),
                        FVector(0, 0, 1));
    }
    AQSFogVolume* Fog = nullptr;
    UTestFogMesh* Mesh = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UTestFogMesh, "QuillstoneTests")

TEST_F(FogVolumeTest, EachGroundHitIsDrawnAtItsSamplesPixelWithTheXStepOnBothAxes)
{
    Initialize(true);
    UTextureRenderTarget2D* Map = Fog->HeightMapRenderTarget;
    ASSERT_NE(Map, nullptr);
    EXPECT_EQ(Map->SizeX, 8);
    EXPECT_EQ(Map->RenderTargetFormat, ETextureRenderTargetFormat::RTF_RGBA16f);
    // The first draw covers this pixel, yet it still reads opaque black. Drawing is therefore
    // checked through the recorded canvas draws below and not through texels.
    EXPECT_EQ(Map->GetTexel(0, 0), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    // Step 250 on both axes: rows at y = -375 and -125 lie over the ground, the others miss.
    ASSERT_EQ(Map->CanvasMaterialDraws.size(), 16u);
    for (size_t Index = 0; Index < 16; ++Index)
    {
        const FCanvasMaterialDraw& Draw = Map->CanvasMaterialDraws[Index];
        // Draws are expected row by row, 8 to a row, and the two rows over the ground make 16.
        // Index 9, for example, is column 1 of row 1: pixel (1, 1), with its hit at x = -875 + 250
        // = -625 and y = -375 + 250 = -125.
        const double Column = double(Index % 8);
        const double Row = double(Index / 8);
        EXPECT_EQ(Draw.Material, Fog->BrushMaterialDmi);
        EXPECT_EQ(Draw.Position, FVector2D(Column, Row)) << Index;
        EXPECT_EQ(Draw.Size, FVector2D(1.0, 1.0));
        EXPECT_EQ(Draw.PivotPoint, FVector2D(0.5, 0.5));
        const FLinearColor Hit = Draw.VectorParameters.at(FName("HitPosition"));
        EXPECT_FLOAT_EQ(Hit.R, float(-875.0 + 250.0 * Column)) << Index;
        EXPECT_FLOAT_EQ(Hit.G, float(-375.0 + 250.0 * Row)) << Index;
        EXPECT_NEAR(Hit.B, -100.0f, 1e-3f);
        EXPECT_EQ(Hit.A, 1.0f);
    }
    EXPECT_EQ(Fog->BrushMaterialDmi->GetScalarParameterValue(FName("LandscapeMax")), 1.0f);
}

TEST_F(FogVolumeTest, TheFogMaterialFollowsTheTimeOfDaySwitchAndAMissingOneKeepsTheMesh)
{
    Initialize(true);
    UMaterialInstanceDynamic* Fog1 = Fog->FogTraceDmi;
    ASSERT_NE(Fog1, nullptr);
    EXPECT_EQ(Fog1->Parent, Fog->FogTraceMaterialInterface);
    EXPECT_EQ(Mesh->GetMaterial(0), Fog1);
    EXPECT_EQ(Fog1->GetTextureParameterValueByInfo(FMaterialParameterInfo(FName("RenderTarget"))), Fog->HeightMapRenderTarget);
    EXPECT_EQ(Fog1->GetScalarParameterValue(FName("Distortion Scale")), 7.0f);
    EXPECT_EQ(Fog1->GetScalarParameterValue(FName("Scale")), 9.0f);
    // DetailScale is kept in the volume's parameters but not passed on to the material, so the
    // lookup gives an empty optional and not a zero.
    EXPECT_FALSE(Fog1->GetScalarParameterValue(FName("DetailScale")).has_value());
    EXPECT_EQ(Fog1->GetVectorParameterValue(FName("ColorB")), FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(Fog->Parameters.DetailScale, 5.0f);

    // A second call on the same volume must replace both results: the material gets the other
    // parent, and the map takes the new size of 4.
    Initialize(false, 4);
    EXPECT_EQ(Fog->FogTraceDmi->Parent, Fog->FogNoToDMaterialInterface);
    EXPECT_NE(Fog->HeightMapRenderTarget->SizeX, 8) << "a new map each time";

    Fog->FogNoToDMaterialInterface = nullptr;
    Fog->BrushMaterialInterface = nullptr;
    // Read before the third call, so it is the material the second call put on the mesh. With no
    // parent to make a new one from, FogTraceDmi becomes null while the mesh keeps this one.
    UMaterialInterface* Kept = Mesh->GetMaterial(0);
    Initialize(false);
    EXPECT_EQ(Fog->FogTraceDmi, nullptr);
    EXPECT_EQ(Mesh->GetMaterial(0), Kept);
    EXPECT_TRUE(Fog->HeightMapRenderTarget->CanvasMaterialDraws.empty()) << "without a brush nothing is drawn";
}
