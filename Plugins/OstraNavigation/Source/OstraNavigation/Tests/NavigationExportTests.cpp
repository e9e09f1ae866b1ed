// What a mesh's generation extension exports by its source and mode, and the boxes a spline multitool caches from
// its meshes and hands the navigation build.
#include "EngineTestFixture.h"
#include "Framework/DebugDraw.h"
#include "Framework/InstancedStaticMeshComponent.h"
#include "Framework/SplineComponent.h"
#include "Framework/SplineMeshComponent.h"
#include "Framework/StaticMesh.h"
#include "Core/ConsoleManager.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavModifier.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/NavRelevantInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraNavigationDataExportComponent_SplineMesh.h"
#include "OstraNavigationExportGeometry.h"
#include "OstraNavigationGenerationExtension.h"
#include "OstraSplineMultitoolBase.h"

#include <gtest/gtest.h>

#include <cmath>

// A tool of the kind designers derive.
class ATestSplineMultitool : public AOstraSplineMultitoolBase
{
    QS_CLASS(ATestSplineMultitool, AOstraSplineMultitoolBase)
};
QS_IMPLEMENT_CLASS(ATestSplineMultitool, "OstraNavigationTests")

namespace
{
// Takes what the extension hands an exporter.
class FRecordingExport : public FNavigableGeometryExport
{
public:
    // LocalToWorld is dropped, so the vertices stay in the space they were handed over in. That is
    // why the convex prism is checked against 50 along X although its component stands at X 1000.
    // A second call overwrites the arrays, while Meshes goes on counting.
    void ExportCustomMesh(const FVector* Vertices, int32 NumVertices, const int32* Indices, int32 NumIndices, const FTransform& LocalToWorld) override
    {
        MeshVertices.assign(Vertices, Vertices + NumVertices);
        MeshIndices.assign(Indices, Indices + NumIndices);
        ++Meshes;
    }
    // Modifiers add up over calls, so the number of areas is the total for the life of this
    // recorder; a test that wants the areas of one export needs a fresh one.
    void AddNavModifiers(const FCompositeNavModifier& InModifiers) override { Modifiers.Add(InModifiers); }
    std::vector<FVector> MeshVertices;
    std::vector<int32> MeshIndices;
    int32 Meshes = 0;
    FCompositeNavModifier Modifiers;
};

using ESource = EOstraNavigationGenerationExtensionGeometrySource;
using EMode = EOstraNavigationGenerationExtensionMode;

class NavigationExportTest : public FEngineTest
{
protected:
    // A mesh 200 x 100 x 50 about its origin, its convex collision a square of 4 points (or the points given).
    UStaticMesh* MakeMesh(std::vector<FVector> Convex = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 20}})
    {
        auto* Mesh = NewObject<UStaticMesh>(World());
        // The bounds start at Z 0 instead of straddling it, so their centre is at height 25, the
        // figure behind the expected box heights further down. They are also twice as wide along X
        // as the default convex points (100 against 50), which lets a test tell the Box source
        // from the convex ones.
        Mesh->Bounds = FBox(FVector(-100, -50, 0), FVector(100, 50, 50));
        FKConvexElem Element;
        Element.VertexData = std::move(Convex);
        // These two triangles are fixed for four points. A caller that passes three points leaves
        // index 3 naming no vertex, so such a mesh suits the hull sources, which the collinear
        // case uses, and not a check of SimpleMesh's triangles.
        Element.IndexData = {0, 1, 2, 0, 2, 3};
        Mesh->AggGeom.ConvexElems.push_back(Element);
        return Mesh;
    }
    UStaticMeshComponent* MakeComponent(UStaticMesh* Mesh, const FVector& Location = FVector())
    {
        AActor* Actor = World()->SpawnActor<AActor>(nullptr, FTransform(FRotator(), Location));
        auto* Component = Cast<UStaticMeshComponent>(Actor->AddComponentByClass(UStaticMeshComponent::StaticClass()));
        Actor->SetRootComponent(Component);
        // The component becomes the root after the actor has been spawned, so it is placed
        // explicitly here and does not depend on the spawn transform reaching it.
        Component->SetWorldTransform(FTransform(Location));
        Component->SetStaticMesh(Mesh);
        return Component;
    }
    static UOstraNavigationGenerationExtension* MakeExtension(ESource Source, EMode Mode)
    {
        // The other properties keep their defaults, so the shapes of the extruded sources reach
        // 300 above and 50 below unless a test changes them.
        auto* Extension = NewObject<UOstraNavigationGenerationExtension>();
        Extension->GeometrySource = Source;
        Extension->Mode = Mode;
        return Extension;
    }
};

// Each row pairs a mode with the targets offered and counts what arrives at each target. With both
// targets present, modifiers go to the relevant data and the exporter stays empty. Geometry needs
// an exporter, so relevant data alone makes the export fail.
TEST_F(NavigationExportTest, TheExtensionExportsWhereItsModeFindsATarget)
{
    UStaticMeshComponent* Component = MakeComponent(MakeMesh(), FVector(1000, 0, 0));
    struct FCase
    {
        const char* Name;
        EMode Mode;
        bool bData, bExporter;
        bool bExported;
        int32 DataModifiers, ExportedModifiers, Meshes;
    };
    const FCase Cases[] = {
        {"modifiers into the relevant data", EMode::Modifier, true, true, true, 1, 0, 0},
        {"modifiers through the exporter", EMode::Modifier, false, true, true, 0, 1, 0},
        {"geometry through the exporter", EMode::Geometry, true, true, true, 0, 0, 1},
        {"geometry without an exporter", EMode::Geometry, true, false, false, 0, 0, 0},
        {"nowhere to go", EMode::Modifier, false, false, false, 0, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        // New recorders for each row keep the counts of one case out of the next.
        FNavigationRelevantData Data;
        FRecordingExport Export;
        FNavGenerationExportContext Context;
        Context.Data = Case.bData ? &Data : nullptr;
        Context.GeomExport = Case.bExporter ? &Export : nullptr;
        EXPECT_EQ(MakeExtension(ESource::Box, Case.Mode)->ExportGenerationData(Component, Context), Case.bExported) << Case.Name;
        EXPECT_EQ(int32(Data.Modifiers.Areas.size()), Case.DataModifiers) << Case.Name;
        EXPECT_EQ(int32(Export.Modifiers.Areas.size()), Case.ExportedModifiers) << Case.Name;
        EXPECT_EQ(Export.Meshes, Case.Meshes) << Case.Name;
    }
    Component->GetStaticMesh()->AssetUserData.push_back(MakeExtension(ESource::Box, EMode::Modifier));
    EXPECT_NE(FindNavGenerationExtension(Component), nullptr) << "the build finds it on the mesh";
    FNavigationRelevantData Data;
    FNavGenerationExportContext Context;
    Context.Data = &Data;
    // The context still has relevant data as its target, so the missing mesh is the one reason
    // left for the export to fail.
    Component->SetStaticMesh(nullptr);
    EXPECT_FALSE(MakeExtension(ESource::Box, EMode::Modifier)->ExportGenerationData(Component, Context)) << "without a mesh";
}

TEST_F(NavigationExportTest, EachSourceGivesItsShapeWithTheExtrusionsThatApplyToIt)
{
    UStaticMeshComponent* Component = MakeComponent(MakeMesh(), FVector(1000, 0, 0));
    // The context is given an exporter and no relevant data, so modifiers and geometry alike end
    // up in Out and can be read from one place.
    const auto Export = [Component](UOstraNavigationGenerationExtension* Extension, FRecordingExport& Out) {
        FNavGenerationExportContext Context;
        Context.GeomExport = &Out;
        return Extension->ExportGenerationData(Component, Context);
    };
    // Box: the bounds widened by ExtrudeX and ExtrudeY, from 50 below the bottom to 300 above the top.
    UOstraNavigationGenerationExtension* Box = MakeExtension(ESource::Box, EMode::Modifier);
    Box->ExtrudeX = 10.0f;
    Box->ExtrudeY = 20.0f;
    FRecordingExport BoxOut;
    ASSERT_TRUE(Export(Box, BoxOut));
    ASSERT_EQ(BoxOut.Modifiers.Areas.size(), 1u);
    const FAreaNavModifier& Modifier = BoxOut.Modifiers.Areas[0];
    EXPECT_EQ(Modifier.GetAreaClass().Get(), UNavArea_Null::StaticClass());
    EXPECT_TRUE(Modifier.ShouldIncludeAgentHeight());
    // Along X this is 1000 - 100 - 10 = 890 to 1000 + 100 + 10 = 1110, along Y 50 + 20 = 70 each
    // way, and in height 0 - 50 = -50 to 50 + 300 = 350. Unlike the recorded mesh vertices, a
    // modifier's bounds are in world space.
    EXPECT_EQ(Modifier.GetBounds(), FBox(FVector(890, -70, -50), FVector(1110, 70, 350)));

    // The convex sources take no ExtrudeX: the square's prism, 8 vertices and 12 triangles.
    UOstraNavigationGenerationExtension* Convex = MakeExtension(ESource::SimpleMeshConvex, EMode::Geometry);
    Convex->ExtrudeX = 500.0f;
    FRecordingExport ConvexOut;
    ASSERT_TRUE(Export(Convex, ConvexOut));
    EXPECT_EQ(ConvexOut.MeshVertices.size(), 8u);
    // Four sides of two triangles and two caps of two triangles make 12 triangles, hence 36
    // indices.
    EXPECT_EQ(ConvexOut.MeshIndices.size(), 36u);
    double Lowest = 1e9, Highest = -1e9, Widest = 0.0;
    for (const FVector& Vertex : ConvexOut.MeshVertices)
    {
        Lowest = std::min(Lowest, Vertex.Z);
        Highest = std::max(Highest, Vertex.Z);
        Widest = std::max(Widest, std::abs(Vertex.X));
    }
    EXPECT_EQ(Lowest, -50.0);
    // The prism's top is flat at the height of the highest point: the fourth corner lies at 20,
    // and 20 + 300 gives 320. The bottom is 0 - 50 in the same way.
    EXPECT_EQ(Highest, 320.0);
    // An ExtrudeX of 500 would show here as 550 if the convex source took it.
    EXPECT_EQ(Widest, 50.0);

    // SimpleMesh: the collision as it stands, no extrusion.
    FRecordingExport SimpleOut;
    ASSERT_TRUE(Export(MakeExtension(ESource::SimpleMesh, EMode::Geometry), SimpleOut));
    EXPECT_EQ(SimpleOut.MeshVertices, Component->GetStaticMesh()->AggGeom.ConvexElems[0].VertexData);
    EXPECT_EQ(SimpleOut.MeshIndices, (std::vector<int32>{0, 1, 2, 0, 2, 3}));
    // Broken content: a triangle naming a vertex that does not exist, and a stray index, are left out.
    Component->GetStaticMesh()->AggGeom.ConvexElems[0].IndexData = {0, 1, 9, 0, 2, 3, 1};
    FRecordingExport BrokenOut;
    ASSERT_TRUE(Export(MakeExtension(ESource::SimpleMesh, EMode::Geometry), BrokenOut));
    EXPECT_EQ(BrokenOut.MeshIndices, (std::vector<int32>{0, 2, 3}));
    Component->GetStaticMesh()->AggGeom.ConvexElems[0].IndexData = {0, 1, 9};
    // BrokenOut still holds the mesh of the export before, so the return value is what tells that
    // this one failed.
    EXPECT_FALSE(Export(MakeExtension(ESource::SimpleMesh, EMode::Geometry), BrokenOut)) << "nothing whole is left";

    // Collinear points have no hull; a mesh without navigation or render data has no complex source.
    Component->SetStaticMesh(MakeMesh({{0, 0, 0}, {10, 0, 0}, {20, 0, 5}}));
    // One recorder serves both failing exports; its mesh count, checked at the end, shows that
    // neither handed over anything before giving up.
    FRecordingExport None;
    EXPECT_FALSE(Export(MakeExtension(ESource::SimpleMeshConvex, EMode::Geometry), None));
    EXPECT_FALSE(Export(MakeExtension(ESource::ComplexMeshConvex, EMode::Geometry), None));
    UStaticMesh* Rendered = MakeMesh();
    Rendered->RenderLODs.push_back({{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {0, 1, 2}, {}});
    Component->SetStaticMesh(Rendered);
    FRecordingExport ComplexOut;
    EXPECT_TRUE(Export(MakeExtension(ESource::ComplexMeshConvex, EMode::Geometry), ComplexOut)) << "its lowest level's triangles";
    // The rendered triangle has three corners, so its prism has 3 + 3 = 6 vertices. The mesh's own
    // convex collision has four points and would give 8, so the count also shows which source was
    // used.
    EXPECT_EQ(ComplexOut.MeshVertices.size(), 6u);
    EXPECT_EQ(None.Meshes, 0);
}

TEST_F(NavigationExportTest, AnInstancedMeshIsPlacedOncePerInstance)
{
    AActor* Actor = World()->SpawnActor<AActor>();
    auto* Instanced = Cast<UInstancedStaticMeshComponent>(Actor->AddComponentByClass(UInstancedStaticMeshComponent::StaticClass()));
    Actor->SetRootComponent(Instanced);
    Instanced->SetStaticMesh(MakeMesh());
    Instanced->AddInstance(FTransform(FVector(0, 0, 0)));
    Instanced->AddInstance(FTransform(FVector(1000, 0, 0)));
    FNavigationRelevantData Data;
    FNavGenerationExportContext Context;
    Context.Data = &Data;
    ASSERT_TRUE(MakeExtension(ESource::Box, EMode::Modifier)->ExportGenerationData(Instanced, Context));
    ASSERT_EQ(Data.Modifiers.Areas.size(), 2u);
    // The flag tells the navigation build that the areas belong to separate instances. Both areas
    // lie in one composite modifier, in the order in which the instances were added.
    EXPECT_TRUE(Data.Modifiers.bIsPerInstanceModifier);
    EXPECT_EQ(Data.Modifiers.Areas[1].GetBounds().GetCenter().X, 1000.0);
}

TEST_F(NavigationExportTest, OnARecastMeshABoxExtensionCutsAHoleAndAForcedHoleTakesTheMeshsOwnFloorAway)
{
    UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(World());
    ASSERT_NE(System, nullptr);
    // A floor 2000 across whose collision is its mesh's slab.
    auto* FloorMesh = NewObject<UStaticMesh>(World());
    // The slab is 20 thick and centred at -10, so its top, the ground to walk on, lies at Z 0, the
    // height of the query's two ends.
    FloorMesh->AggGeom.BoxElems.push_back({FVector(0, 0, -10), FRotator(), 2000.0, 2000.0, 20.0});
    FloorMesh->Bounds = FBox(FVector(-1000, -1000, -20), FVector(1000, 1000, 0));
    MakeComponent(FloorMesh);
    // A flat plate across the straight line, 200 by 600, that gives its own null-area prism.
    auto* PlateMesh = NewObject<UStaticMesh>(World());
    PlateMesh->Bounds = FBox(FVector(-100, -300, 0), FVector(100, 300, 2));
    PlateMesh->AggGeom.BoxElems.push_back({FVector(0, 0, 1), FRotator(), 200.0, 600.0, 2.0});
    UStaticMeshComponent* Plate = MakeComponent(PlateMesh);
    FPathFindingQuery Query;
    Query.StartLocation = FVector(-800, 0, 0);
    Query.EndLocation = FVector(800, 0, 0);
    // The navigation is built again on each call, so a change to an extension made between two
    // calls is taken up without further steps. A failed search gives -1, which no real path can
    // have.
    const auto PathLength = [&] {
        System->Build();
        const FPathFindingResult Result = System->FindPathSync(FNavAgentProperties(), Query);
        return Result.IsSuccessful() ? Result.Path->GetLength() : -1.0;
    };
    // The plate is already in place here without an extension, so its 2 units of thickness count
    // in both measurements and the difference comes from the modifier alone.
    const double Straight = PathLength();
    ASSERT_GT(Straight, 0.0);
    Plate->AssetUserData.push_back(MakeExtension(ESource::Box, EMode::Modifier));
    // A route by the plate's corners, leaving out the agent's radius, is about 762 + 200 + 762 =
    // 1724 against the straight 1600. The margin of 40 lies well below that and leaves room for
    // the coarseness of the mesh.
    EXPECT_GT(PathLength(), Straight + 40.0) << "around the plate";

    // The floor's extension forces a hole and exports nothing of its own: no floor is left to walk on.
    UOstraNavigationGenerationExtension* Hole = MakeExtension(ESource::SimpleMeshConvex, EMode::Geometry);
    Hole->bForceNavMeshHole = true;
    FloorMesh->AssetUserData.push_back(Hole);
    EXPECT_LT(PathLength(), 0.0);
}

TEST_F(NavigationExportTest, ASplineMeshsShapeIsBentAlongItsSegmentAndTheDrawSwitchShowsWhatIsExported)
{
    AActor* Actor = World()->SpawnActor<AActor>();
    auto* SplineMesh = Cast<USplineMeshComponent>(Actor->AddComponentByClass(USplineMeshComponent::StaticClass()));
    Actor->SetRootComponent(SplineMesh);
    SplineMesh->SetStaticMesh(MakeMesh());
    // Straight from (0, 0, 0) to (400, 0, 0): the mesh's 200 along X stretch over the 400.
    SplineMesh->SetStartAndEnd(FVector(), FVector(400, 0, 0), FVector(400, 0, 0), FVector(400, 0, 0));
    FNavigationRelevantData Data;
    FNavGenerationExportContext Context;
    Context.Data = &Data;
    ASSERT_TRUE(MakeExtension(ESource::Box, EMode::Modifier)->ExportGenerationData(SplineMesh, Context));
    ASSERT_EQ(Data.Modifiers.Areas.size(), 1u);
    EXPECT_TRUE(Data.Modifiers.Areas[0].GetBounds().Min.Equals(FVector(0, -50, -50), 1e-6)) << Data.Modifiers.Areas[0].GetBounds().Min;
    EXPECT_TRUE(Data.Modifiers.Areas[0].GetBounds().Max.Equals(FVector(400, 50, 350), 1e-6)) << Data.Modifiers.Areas[0].GetBounds().Max;

    IConsoleVariable* Draw = FConsoleManager::Get().FindVariable("ov.NavMeshUtils.DrawDebug");
    ASSERT_TRUE(Draw && Draw->Set("1", EConsoleSetBy::Console));
    FNavigationRelevantData Drawn;
    // The drawing export gets relevant data of its own, so it adds nothing to the areas already
    // checked in Data.
    Context.Data = &Drawn;
    MakeExtension(ESource::Box, EMode::Modifier)->ExportGenerationData(SplineMesh, Context);
    // The variable belongs to the console manager and not to this test's world. It is reset before
    // the assertions below, since one that fails leaves the test at once and would leave the
    // drawing on for the tests that follow.
    Draw->ResetToDefault();
    // The exported triangles' edges, placed: three lines a triangle, spanning the modifier's bounds.
    const std::vector<FDebugLine> Lines = GetDebugLines(World());
    ASSERT_FALSE(Lines.empty());
    EXPECT_EQ(Lines.size() % 3, 0u);
    FBox Spanned;
    for (const FDebugLine& Line : Lines)
    {
        Spanned += Line.Start;
        Spanned += Line.End;
    }
    EXPECT_TRUE(Spanned.Min.Equals(FVector(0, -50, -50), 1e-6)) << Spanned.Min;
    EXPECT_TRUE(Spanned.Max.Equals(FVector(400, 50, 350), 1e-6)) << Spanned.Max;
}

TEST_F(NavigationExportTest, TheDrawSwitchHasItsHelpText)
{
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable("ov.NavMeshUtils.DrawDebug");
    ASSERT_NE(Variable, nullptr);
    EXPECT_EQ(Variable->GetHelp(), "Enable drawing debug by NavMeshUtils\n<=0: off\n  1: on");
    // This also relies on tests that turn the switch on putting it back to its default.
    EXPECT_EQ(Variable->GetInt(), 0);
}

// --- the spline multitool ---

class SplineMultitoolTest : public NavigationExportTest
{
protected:
    ATestSplineMultitool* SpawnTool(const FTransform& At = FTransform())
    {
        auto* Tool = World()->SpawnActor<ATestSplineMultitool>(nullptr, At);
        auto* Root = Cast<USceneComponent>(Tool->AddComponentByClass(USceneComponent::StaticClass()));
        Tool->SetRootComponent(Root);
        // The root is added after the spawn, so the tool is moved to its place here. The boxes are
        // cached relative to the owner, so this has to happen before the cache is built.
        Root->SetWorldTransform(At);
        return Tool;
    }
    // A spline mesh of the tool from (0, 0, 0) to (400, 0, 0) whose end tangent turns by the angle (degrees).
    USplineMeshComponent* AddSplineMesh(ATestSplineMultitool* Tool, double BendDegrees, const FVector& At = FVector())
    {
        auto* SplineMesh = Cast<USplineMeshComponent>(Tool->AddComponentByClass(USplineMeshComponent::StaticClass()));
        SplineMesh->SetStaticMesh(MakeMesh());
        const double Radians = BendDegrees * 3.14159265358979323846 / 180.0;
        // Both tangents are 400 long, equal to the distance between the ends, so a bend of 0 gives
        // an evenly running straight mesh. The end tangent turns in the XY plane, so the ends stay
        // put whatever the angle and the straight distance between them remains 400.
        SplineMesh->SetStartAndEnd(At, FVector(400, 0, 0), At + FVector(400, 0, 0), FVector(400 * std::cos(Radians), 400 * std::sin(Radians), 0));
        return SplineMesh;
    }
    static void Enable(ATestSplineMultitool* Tool)
    {
        // The tool has already set up its export during the spawn, while these switches had their
        // defaults, so the component's relevancy must be set directly as well. Call this before
        // UpdateCacheFromOwner, which does nothing while the component is not relevant.
        Tool->bUseLegacyNavigationSupport = false;
        Tool->bCanEverAffectNavigationGeneration = true;
        Tool->SplineMeshExportComponent->SetNavigationRelevancy(true);
    }
};

TEST_F(SplineMultitoolTest, WithTheLegacySupportOnTheToolExportsNothing)
{
    ATestSplineMultitool* Tool = SpawnTool();
    EXPECT_TRUE(Tool->IsNavExportInitialized());
    EXPECT_TRUE(Tool->Implements(UOstraNavMeshGenerationExtensionOwnerInterface::StaticClass()));
    UOstraNavigationDataExportComponent_SplineMesh* Export = Tool->SplineMeshExportComponent;
    EXPECT_FALSE(Export->IsNavigationRelevant());
    AddSplineMesh(Tool, 0.0);
    Export->UpdateCacheFromOwner();
    EXPECT_TRUE(Export->CachedBoxes.empty()) << "the cache is left as it is";
    FNavigationRelevantData Data;
    Export->GetNavigationData(Data);
    EXPECT_TRUE(Data.Modifiers.Areas.empty());
    // With no cached boxes the bounds fall back to 100 each way about the owner, which stands at
    // the origin.
    EXPECT_EQ(Export->GetNavigationBounds(), FBox(FVector(-100), FVector(100)));
}

TEST_F(SplineMultitoolTest, ABentSplineMeshIsSplitIntoABoxPerThresholdOfBendWithoutItsAlongExtrusion)
{
    struct FCase
    {
        double Bend;
        bool bSplit;
        size_t Boxes;
        double HalfLength;
    };
    // Unsplit, the 400 straight between the ends grows by ExtrudeAlong / 2 at each end... half length 200 + 25.
    const FCase Cases[] = {{61.0, true, 3u, -1.0}, {20.0, true, 1u, 225.0}, {61.0, false, 1u, 225.0}};
    for (const FCase& Case : Cases)
    {
        ATestSplineMultitool* Tool = SpawnTool();
        Enable(Tool);
        Tool->bSplitOnAngleThreshold = Case.bSplit;
        Tool->ExtrudeAlong = 50.0f;
        AddSplineMesh(Tool, Case.Bend);
        Tool->SplineMeshExportComponent->UpdateCacheFromOwner();
        const auto& Boxes = Tool->SplineMeshExportComponent->CachedBoxes;
        ASSERT_EQ(Boxes.size(), Case.Boxes) << Case.Bend << " split " << Case.bSplit;
        EXPECT_EQ(Tool->SplineMeshExportComponent->CachedBoxTransforms.size(), Case.Boxes);
        if (Case.HalfLength > 0.0)
        {
            EXPECT_NEAR(Boxes[0].Max.X, Case.HalfLength, 1e-6) << Case.Bend;
        }
        else
        {
            // The 400 between the ends is shared by three boxes, so each half length is 200 / 3,
            // about 66.7. With ExtrudeAlong it would be 25 more.
            EXPECT_NEAR(Boxes[0].Max.X * 3.0, 200.0, 1e-6) << "a third of the way each, ExtrudeAlong left out";
        }
        EXPECT_NEAR(Boxes[0].Max.Y, 50.0, 1e-6);
        // Half the mesh's height of 50; a box is centred on its own origin, and its transform
        // carries it up to the mesh.
        EXPECT_NEAR(Boxes[0].Max.Z, 25.0, 1e-6);
        Tool->Destroy();
    }
}

TEST_F(SplineMultitoolTest, ProjectedBoxesStandOnTheAverageHeightLessTheDownwardExtrusion)
{
    ATestSplineMultitool* Tool = SpawnTool();
    Enable(Tool);
    Tool->bUseZProjection = true;
    Tool->ExtrudeDown = 30.0f;
    Tool->ExtrudeUp = 10.0f;
    AddSplineMesh(Tool, 0.0, FVector(0, 0, 100));
    AddSplineMesh(Tool, 0.0, FVector(0, 500, 300));
    UOstraNavigationDataExportComponent_SplineMesh* Export = Tool->SplineMeshExportComponent;
    Export->UpdateCacheFromOwner();
    ASSERT_TRUE(Export->bHasProjectAverageWorldZ);
    // The meshes lie at 100 and 300, and the average of the two is the common level on which both
    // boxes are put.
    EXPECT_EQ(Export->ProjectAverageWorldZ, 200.0);
    const std::vector<FTransform> Placed = Export->GetPlacedBoxTransforms();
    ASSERT_EQ(Placed.size(), 2u);
    for (size_t Index = 0; Index < Placed.size(); ++Index)
    {
        // Adding Min.Z straight to the location works because projected boxes are level and this
        // owner has no scale. The box is 50 + 10 + 30 = 90 high, so its centre is at 215 and its
        // bottom at 215 - 45 = 170.
        const double Bottom = Placed[Index].GetLocation().Z + Export->CachedBoxes[Index].Min.Z;
        EXPECT_NEAR(Bottom, 200.0 - 30.0, 1e-6) << Index;
    }
}

TEST_F(SplineMultitoolTest, TheCacheTakesTheOwnersInverseFirstAndTheExportTheOwnerFirst)
{
    for (const FVector& Scale : {FVector(1.0), FVector(-1.0, 1.0, 1.0)})
    {
        // The turn and the offset of 1000 make the order of composing transforms matter, since
        // swapping the owner with the box would put the centre elsewhere. The second pass adds a
        // mirrored X axis, which the inverse has to undo as well.
        const FTransform Owner(FRotator(0, 90, 0), FVector(1000, 0, 0), Scale);
        ATestSplineMultitool* Tool = SpawnTool(Owner);
        Enable(Tool);
        Tool->SideOffset = 0.0f;
        USplineMeshComponent* SplineMesh = AddSplineMesh(Tool, 0.0);
        UOstraNavigationDataExportComponent_SplineMesh* Export = Tool->SplineMeshExportComponent;
        Export->UpdateCacheFromOwner();
        ASSERT_EQ(Export->CachedBoxes.size(), 1u);
        // The box's world centre lies midway between the mesh's ends, wherever the owner stands.
        const FTransform MeshTransform = SplineMesh->GetComponentTransform();
        // The ends run along the mesh's base, and its bounds reach from 0 to 50 in height, so the
        // box's centre lies 25 above the line between them.
        const FVector Mid = (MeshTransform.TransformPosition(SplineMesh->GetStartPosition()) + MeshTransform.TransformPosition(SplineMesh->GetEndPosition())) * 0.5 +
                            FVector(0, 0, 25);
        const std::vector<FTransform> Placed = Export->GetPlacedBoxTransforms();
        ASSERT_EQ(Placed.size(), 1u);
        EXPECT_TRUE(Placed[0].GetLocation().Equals(Mid, 1e-6)) << Placed[0].GetLocation() << " scale " << Scale;
        FNavigationRelevantData Data;
        Export->GetNavigationData(Data);
        ASSERT_EQ(Data.Modifiers.Areas.size(), 1u);
        EXPECT_TRUE(Data.Modifiers.Areas[0].GetBounds().GetCenter().Equals(Mid, 1e-6)) << "scale " << Scale;
        // One box is left with no transform to go with it, so the export must hand over nothing
        // instead of reading past the shorter array.
        Export->CachedBoxTransforms.clear();
        FNavigationRelevantData Mismatched;
        Export->GetNavigationData(Mismatched);
        EXPECT_TRUE(Mismatched.Modifiers.Areas.empty()) << "the two arrays differ";
        Tool->Destroy();
    }
}

TEST_F(SplineMultitoolTest, AMeshWhoseEndsMeetStillGivesABoxAlongItsOwnAxis)
{
    ATestSplineMultitool* Tool = SpawnTool();
    Enable(Tool);
    Tool->ExtrudeAlong = 60.0f;
    USplineMeshComponent* SplineMesh = AddSplineMesh(Tool, 0.0);
    // Ends at the same point leave no length and no direction between them. The half length then
    // comes from ExtrudeAlong alone, 60 / 2 = 30, and the direction from the mesh component's X
    // axis, which the turn of 90 degrees points along +Y.
    SplineMesh->SetStartAndEnd(FVector(), FVector(100, 0, 0), FVector(), FVector(100, 0, 0));
    SplineMesh->SetRelativeRotation(FRotator(0, 90, 0));
    Tool->SplineMeshExportComponent->UpdateCacheFromOwner();
    ASSERT_EQ(Tool->SplineMeshExportComponent->CachedBoxes.size(), 1u);
    EXPECT_NEAR(Tool->SplineMeshExportComponent->CachedBoxes[0].Max.X, 30.0, 1e-6);
    const FVector Along = Tool->SplineMeshExportComponent->GetPlacedBoxTransforms()[0].GetRotation().RotateVector(FVector(1, 0, 0));
    EXPECT_TRUE(Along.Equals(FVector(0, 1, 0), 1e-6)) << Along;
}
} // namespace

namespace
{
TEST_F(SplineMultitoolTest, AnInstanceGivesABoxOfItsMeshBoundsInItsOwnFrameGrownByTheExtrusions)
{
    ATestSplineMultitool* Tool = SpawnTool();
    Enable(Tool);
    Tool->ExtrudeUp = 10.0f;
    Tool->ExtrudeDown = 30.0f;
    Tool->ExtrudeAlong = 20.0f;
    Tool->ExtrudeAside = 7.0f;
    Tool->SideOffset = 5.0f;
    auto* Instanced = Cast<UInstancedStaticMeshComponent>(Tool->AddComponentByClass(UInstancedStaticMeshComponent::StaticClass()));
    Instanced->SetStaticMesh(MakeMesh());
    Instanced->AddInstance(FTransform(FRotator(0, 90, 0), FVector(500, 0, 0)));
    UOstraNavigationDataExportComponent_SplineMesh* Export = Tool->SplineMeshExportComponent;
    Export->UpdateCacheFromOwner();
    ASSERT_EQ(Export->CachedBoxes.size(), 1u);
    // Along X it is 100 + 20 / 2 = 110, as the extrusion is shared by both ends. Sideways the full
    // 7 goes on the half width, 50 + 7 = 57, and in height (50 + 10 + 30) / 2 = 45.
    EXPECT_TRUE(Export->CachedBoxes[0].Max.Equals(FVector(110, 57, 45), 1e-6)) << Export->CachedBoxes[0].Max;
    const FTransform Placed = Export->GetPlacedBoxTransforms()[0];
    // Up 10 and down 30 lower the centre by 10; the side offset moves it 5 to the left of the instance's forward (+Y).
    EXPECT_TRUE(Placed.GetLocation().Equals(FVector(495, 0, 15), 1e-6)) << Placed.GetLocation();
    EXPECT_TRUE(Placed.GetRotation().RotateVector(FVector(1, 0, 0)).Equals(FVector(0, 1, 0), 1e-6));
    // The average is worked out although bUseZProjection is off here. Its 0 is the height at which
    // the instance stands, not the 15 of the box's centre.
    EXPECT_TRUE(Export->bHasProjectAverageWorldZ);
    EXPECT_EQ(Export->ProjectAverageWorldZ, 0.0);
}
} // namespace

namespace
{
TEST_F(SplineMultitoolTest, OnAnOwnerWithASplineTheBoxesFollowTheSpline)
{
    ATestSplineMultitool* Tool = SpawnTool();
    Enable(Tool);
    Tool->ExtrudeAlong = 40.0f;
    auto* Spline = Cast<USplineComponent>(Tool->AddComponentByClass(USplineComponent::StaticClass()));
    // The spline runs across the mesh, which lies along +X, so a box that still followed the mesh
    // would differ in direction, in place and in length.
    Spline->Points = {FVector(0, 0, 0), FVector(0, 1000, 0)};
    // Both ends lie nearest the spline's first point: the box shrinks onto it and turns along the spline (+Y).
    AddSplineMesh(Tool, 0.0);
    Tool->SplineMeshExportComponent->UpdateCacheFromOwner();
    ASSERT_EQ(Tool->SplineMeshExportComponent->CachedBoxes.size(), 1u);
    // Both ends move to the origin, so no length is left between them and 40 / 2 = 20 remains.
    // Taken from the mesh itself, the half length would be 200 + 20 = 220.
    EXPECT_NEAR(Tool->SplineMeshExportComponent->CachedBoxes[0].Max.X, 20.0, 1e-6);
    const FTransform Placed = Tool->SplineMeshExportComponent->GetPlacedBoxTransforms()[0];
    EXPECT_TRUE(Placed.GetRotation().RotateVector(FVector(1, 0, 0)).Equals(FVector(0, 1, 0), 1e-6));
    EXPECT_TRUE(Placed.GetLocation().Equals(FVector(0, 0, 25), 1e-6)) << Placed.GetLocation();
}
} // namespace
