// The debug drawing of primitives: show flags by name, view frusta, proxies made at register that draw into the
// world's recorded lines for each view they are visible in, and the dashed lines and arrows drawn from lines.
#include "FrameworkTestFixture.h"
#include "Core/ConsoleManager.h"
#include "Framework/DebugDraw.h"
#include "Framework/DebugDrawComponent.h"
#include "Framework/DebugDrawService.h"
#include "Framework/PrimitiveDrawInterface.h"
#include "Framework/PrimitiveSceneProxy.h"
#include "Framework/SceneView.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// Draws one red line from its location 100 along X under the show flag it is given; bounds of half extent 50.
class UProxyProbeComponent : public UDebugDrawComponent
{
    QS_CLASS(UProxyProbeComponent, UDebugDrawComponent)
public:
    // CreateSceneProxy hands this to the proxy when it is made. Changing it later has no effect on
    // drawing until MarkRenderStateDirty has the proxy rebuilt.
    FName ShowFlag = FName("Collision");
    // Counts calls of CreateSceneProxy, so tests can tell a rebuilt proxy from a kept one.
    int32 ProxiesMade = 0;

    std::shared_ptr<FPrimitiveSceneProxy> CreateSceneProxy() override
    {
        ++ProxiesMade;
        struct FProxy : FPrimitiveSceneProxy
        {
            FProxy(const UPrimitiveComponent& Component, FName Flag) : FPrimitiveSceneProxy(Component, Flag) {}
            void DrawDynamicElements(const FSceneView&, FPrimitiveDrawInterface& PDI) const override
            {
                // The location is read from the component at each draw and not stored in the
                // proxy. SpawnProbe moves the probe after adding it, and the line still starts at
                // the new place.
                const FVector From = GetPrimitiveComponent()->GetComponentLocation();
                // The last two arguments are the depth priority, 1, and the thickness, 3; the
                // first view test checks both on the recorded line.
                PDI.DrawLine(From, From + FVector(100, 0, 0), FColor{255, 0, 0, 255}, 1, 3.0f);
            }
        };
        return std::make_shared<FProxy>(*this, ShowFlag);
    }
    FBox CalcBounds(const FTransform& LocalToWorld) const override
    {
        // Built from the location alone: rotation and scale do not change these bounds. The drawn
        // line reaches 100 along X and so ends 50 outside them.
        return FBox(LocalToWorld.GetLocation() - FVector(50, 50, 50), LocalToWorld.GetLocation() + FVector(50, 50, 50));
    }
};
QS_IMPLEMENT_CLASS(UProxyProbeComponent, "PlatformFrameworkTests")

namespace
{
TEST(ShowFlags, AreOnUnlessSetOffButForTheRoadsAndNavigationFlags)
{
    // Show flags are static state shared by the whole process, so the test resets them at its
    // start and again near its end.
    UDebugDrawService::ResetShowFlags();
    EXPECT_FALSE(UDebugDrawService::IsShowFlagEnabled(FName("OstraRoads")));
    EXPECT_FALSE(UDebugDrawService::IsShowFlagEnabled(FName("Navigation")));
    EXPECT_TRUE(UDebugDrawService::IsShowFlagEnabled(FName("Collision")));
    // Set in lower case and read back below as "Navigation", which shows that flag names match
    // without regard to case.
    UDebugDrawService::SetShowFlag(FName("navigation"), true);
    UDebugDrawService::SetShowFlag(FName("Collision"), false);
    EXPECT_TRUE(UDebugDrawService::IsShowFlagEnabled(FName("Navigation")));
    EXPECT_FALSE(UDebugDrawService::IsShowFlagEnabled(FName("Collision")));
    UDebugDrawService::SetShowFlag(FName("Navigation"), false);
    EXPECT_FALSE(UDebugDrawService::IsShowFlagEnabled(FName("Navigation")));
    UDebugDrawService::ResetShowFlags();
    EXPECT_TRUE(UDebugDrawService::IsShowFlagEnabled(FName("Collision")));
}

TEST(SceneViewFrustum, SeesBoxesAndSegmentsWithinItsConeOnly)
{
    // From the origin along X, 45 degrees to each side, 1000 deep.
    const FSceneView View = MakeSceneView(FVector(), FRotator(), 90.0f, 1.0f, 1000.0);
    // Half extent 10, so a box can reach into the view although its centre lies outside.
    auto Box = [](const FVector& Center) { return FBox(Center - FVector(10, 10, 10), Center + FVector(10, 10, 10)); };
    struct FBoxCase
    {
        const char* Name;
        FVector Center;
        bool bSeen;
    };
    // At 45 degrees the cone's side lies where Y equals X. The box centred at (100, 115) spans X
    // 90 to 110 and Y 105 to 125, so its corner (110, 105) is inside. The one at Y 300 begins at
    // 290, far outside, and the one at X 1100 begins at 1090, past the far plane at 1000.
    for (const FBoxCase& Case : std::vector<FBoxCase>{{"ahead", {500, 0, 0}, true},
                                                      {"behind", {-100, 0, 0}, false},
                                                      {"beside, outside the cone", {100, 300, 0}, false},
                                                      {"touching the cone's side", {100, 115, 0}, true},
                                                      {"above, inside", {500, 0, 400}, true},
                                                      {"beyond the far plane", {1100, 0, 0}, false}})
    {
        EXPECT_EQ(View.ViewFrustum.IntersectBox(Box(Case.Center)), Case.bSeen) << Case.Name;
    }
    EXPECT_FALSE(View.ViewFrustum.IntersectBox(FBox())) << "an empty box";

    // A segment whose ends are both outside may still cross the view.
    EXPECT_TRUE(View.ViewFrustum.IntersectLineSegment(FVector(300, -900, 0), FVector(300, 900, 0)));
    // The same crossing moved behind the origin: no point of it has a positive X.
    EXPECT_FALSE(View.ViewFrustum.IntersectLineSegment(FVector(-300, -900, 0), FVector(-300, 900, 0)));
    // This segment runs parallel to the cone's side, with Y always 200 more than X, so it never
    // enters although it stays in front and within the depth.
    EXPECT_FALSE(View.ViewFrustum.IntersectLineSegment(FVector(100, 300, 0), FVector(900, 1100, 0)));
    EXPECT_TRUE(FConvexVolume().IntersectLineSegment(FVector(-1e6, 0, 0), FVector(-1e6, 1, 0))) << "a volume without planes is all space";
}

class SceneProxyTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        LoadTestMap();
        // Reset here as well as in TearDown, so a flag changed by a test outside this fixture
        // cannot decide what is drawn.
        UDebugDrawService::ResetShowFlags();
    }
    void TearDown() override
    {
        UDebugDrawService::ResetShowFlags();
        FrameworkTest::TearDown();
    }
    // Puts a probe on a new bare actor and then moves it. The proxy made when the component was
    // added stays in use after the move.
    UProxyProbeComponent* SpawnProbe(const FVector& Location)
    {
        auto* Probe = Cast<UProxyProbeComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UProxyProbeComponent::StaticClass()));
        Probe->SetWorldLocation(Location);
        return Probe;
    }
};

TEST_F(SceneProxyTest, ARegisteredPrimitiveDrawsIntoEachViewItIsVisibleIn)
{
    UProxyProbeComponent* Probe = SpawnProbe(FVector(500, 0, 0));
    ASSERT_NE(Probe, nullptr);
    ASSERT_NE(Probe->GetSceneProxy(), nullptr);
    EXPECT_EQ(Probe->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Probe->bCanEverAffectNavigation);

    const FSceneView Ahead = MakeSceneView(FVector(), FRotator());
    const FSceneView Away = MakeSceneView(FVector(), FRotator(0, 180, 0));
    // Away is turned by 180 degrees and has the probe behind it. Ahead is listed twice and counts
    // twice: drawing is per view, without merging equal views, which gives 2.
    EXPECT_EQ(DrawScenePrimitives(*World(), {Ahead, Away, Ahead}), 2);
    const std::vector<FDebugLine> Lines = GetDebugLines(World());
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[0].Start, FVector(500, 0, 0));
    EXPECT_EQ(Lines[0].End, FVector(600, 0, 0));
    EXPECT_EQ(Lines[0].Color, (FColor{255, 0, 0, 255}));
    EXPECT_EQ(Lines[0].Style.Thickness, 3.0f);
    EXPECT_EQ(Lines[0].Style.DepthPriority, 1);

    // Lines of a pass live for its frame.
    Loop.Tick();
    EXPECT_TRUE(GetDebugLines(World()).empty());

    Probe->ShowFlag = FName("Navigation");
    // The existing proxy still carries "Collision". Marking the state dirty makes a second proxy
    // at once, without a tick, and that one takes the new flag.
    Probe->MarkRenderStateDirty();
    EXPECT_EQ(Probe->ProxiesMade, 2);
    EXPECT_EQ(DrawScenePrimitives(*World(), {Ahead}), 0) << "Navigation is off unless set";
    UDebugDrawService::SetShowFlag(FName("Navigation"), true);
    EXPECT_EQ(DrawScenePrimitives(*World(), {Ahead}), 1);

    Probe->SetVisibility(false);
    EXPECT_EQ(DrawScenePrimitives(*World(), {Ahead}), 0) << "hidden";
    Probe->SetVisibility(true);
    // The probe was made visible again first, so the hidden list of this copied view is the only
    // reason left for drawing nothing. Ahead itself stays unchanged.
    FSceneView Hiding = Ahead;
    Hiding.HiddenPrimitives.push_back(Probe);
    EXPECT_EQ(DrawScenePrimitives(*World(), {Hiding}), 0) << "hidden in that view";
    // Unregistering drops the proxy, and the view that drew the probe before now finds nothing to
    // draw.
    Probe->UnregisterComponent();
    EXPECT_EQ(Probe->GetSceneProxy(), nullptr);
    EXPECT_EQ(DrawScenePrimitives(*World(), {Ahead}), 0);
}

TEST_F(SceneProxyTest, DashedLinesAndArrowsAreDrawnFromLines)
{
    const FPrimitiveDrawInterface PDI(World());
    const FColor Red{255, 0, 0, 255};
    // A dash of 5 is followed by a gap of 5, so dashes start at 0, 10 and 20. The last would end
    // at 25 and is cut at the line's end, 22.
    DrawDashedLine(PDI, FVector(0, 0, 0), FVector(22, 0, 0), Red, 5.0, 0);
    std::vector<std::pair<double, double>> Dashes;
    for (const FDebugLine& Line : GetDebugLines(World()))
        Dashes.emplace_back(Line.Start.X, Line.End.X);
    EXPECT_EQ(Dashes, (std::vector<std::pair<double, double>>{{0, 5}, {10, 15}, {20, 22}}));

    // The tick clears the dashes, so the count of 3 below belongs to the arrow alone. The draw
    // interface remains usable across frames.
    Loop.Tick();
    DrawDirectionalArrow(PDI, FVector(0, 0, 0), FVector(1, 0, 0), 40.0, FColor{255, 255, 255, 255}, 20.0, 0, 2.0f);
    const std::vector<FDebugLine> Arrow = GetDebugLines(World());
    // One line for the shaft, then two strokes for the head.
    ASSERT_EQ(Arrow.size(), 3u);
    EXPECT_EQ(Arrow[0].End, FVector(40, 0, 0));
    // With a head size of 20 the strokes run from the tip at X 40 back to X 20 and 10 to the side.
    // Which side comes first is left open, and the tolerance allows for rounding in the computed
    // directions.
    EXPECT_TRUE(Arrow[1].End.Equals(FVector(20, 10, 0), 1e-9) || Arrow[1].End.Equals(FVector(20, -10, 0), 1e-9));
    EXPECT_EQ(Arrow[1].Start, FVector(40, 0, 0));
    EXPECT_EQ(Arrow[2].Style.Thickness, 2.0f);
}
} // namespace

TEST_F(SceneProxyTest, AProxyKeepsThePixelProgrammableDistanceScaledByTheSwitchOfItsKindAndEveryChangeRebuildsThem)
{
    IConsoleVariable* NonWPO = FConsoleManager::Get().FindVariable("ov.ScalePixelProgrammableDistanceNonWPO");
    IConsoleVariable* WPO = FConsoleManager::Get().FindVariable("ov.ScalePixelProgrammableDistanceWPO");
    ASSERT_TRUE(NonWPO && WPO);
    auto* Mesh = NewObject<UStaticMeshComponent>(GetTransientPackage());
    // The proxy keeps the square: 1000 gives 1e6, and a scale of 0.5 gives 500 * 500 = 250000.
    Mesh->NanitePixelProgrammableDistance = 1000.0f;
    struct FCase
    {
        bool bWPO;
        const char* NonWPOScale;
        const char* WPOScale;
        float Squared;
    };
    // The cases pair each kind of mesh with a change to its own switch and to the other one. For
    // example {true, "0.5", "1"} stays at 1e6, because 0.5 belongs to meshes without world
    // position offset.
    const FCase Cases[] = {{false, "1", "1", 1e6f}, {true, "1", "1", 1e6f}, {false, "0.5", "1", 250000.0f},
                           {true, "0.5", "1", 1e6f}, {true, "1", "0.5", 250000.0f}, {false, "1", "2", 1e6f}};
    for (const FCase& Case : Cases)
    {
        NonWPO->Set(Case.NonWPOScale);
        WPO->Set(Case.WPOScale);
        Mesh->bEvaluateWorldPositionOffset = Case.bWPO;
        // The scale is worked in when the proxy is constructed, so a new one is built after both
        // switches and the mesh's flag are set. The mesh needs no registration for this.
        EXPECT_EQ(FPrimitiveSceneProxy(*Mesh).GetPixelProgrammableDistanceSquared(), Case.Squared)
            << Case.bWPO << " " << Case.NonWPOScale << " " << Case.WPOScale;
    }
    // A primitive without the distance keeps 0.
    auto* Probe = SpawnProbe(FVector());
    EXPECT_EQ(Probe->GetSceneProxy()->GetPixelProgrammableDistanceSquared(), 0.0f);
    // Taken after the loop, whose last case left the switches at 1 and 2, so 0.25 and 0.75 are
    // both real changes. Each rebuilds the registered probe's proxy at once, even though the probe
    // has no such distance.
    const int32 Made = Probe->ProxiesMade;
    NonWPO->Set("0.25");
    WPO->Set("0.75");
    EXPECT_EQ(Probe->ProxiesMade, Made + 2);
    // The fixture's TearDown resets show flags only, so the two switches must be put back here or
    // their scales would reach later tests.
    NonWPO->ResetToDefault();
    WPO->ResetToDefault();
}
