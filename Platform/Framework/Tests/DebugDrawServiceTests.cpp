/*
 * Exercises three engine pieces without booting an engine: debug callbacks registered per show
 * flag, the projection and text list of a canvas, and the transform event of scene components.
 * Objects are made directly with NewObject and marked as garbage at the end of their test, since
 * no fixture cleans up after them.
 */
#include "Framework/Canvas.h"
#include "Framework/DebugDrawService.h"
#include "Framework/SceneComponent.h"
#include "Framework/SceneView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(DebugDrawService, ADrawPassRunsTheCallbacksOfItsShowFlagUntilTheyAreUnregistered)
{
    std::vector<FString> Drawn;
    auto* Canvas = NewObject<UCanvas>();
    const FDelegateHandle Text = UDebugDrawService::Register(FName("TextRender"), FDebugDrawDelegate::CreateLambda([&](UCanvas* On, APlayerController*) {
        // Compares the canvas the callback receives with the one given to Draw, so a pass that
        // hands over another canvas shows up in the recorded text.
        Drawn.push_back(On == Canvas ? "text" : "other canvas");
    }));
    const FDelegateHandle Collision = UDebugDrawService::Register(FName("Collision"), FDebugDrawDelegate::CreateLambda([&](UCanvas*, APlayerController*) {
        Drawn.push_back("collision");
    }));
    EXPECT_TRUE(Text.IsValid());
    EXPECT_EQ(UDebugDrawService::GetNumRegistered(FName("TextRender")), 1);
    UDebugDrawService::Draw(FName("TextRender"), Canvas, nullptr);
    EXPECT_THAT(Drawn, testing::ElementsAre("text"));
    UDebugDrawService::Unregister(Text);
    // A default handle matches no registration, so this must leave the Collision callback in
    // place; the draw below proves it.
    UDebugDrawService::Unregister(FDelegateHandle());
    UDebugDrawService::Draw(FName("TextRender"), Canvas, nullptr);
    UDebugDrawService::Draw(FName("Collision"), Canvas, nullptr);
    EXPECT_THAT(Drawn, testing::ElementsAre("text", "collision"));
    UDebugDrawService::Unregister(Collision);
    EXPECT_EQ(UDebugDrawService::GetNumRegistered(FName("Collision")), 0);
    Canvas->MarkAsGarbage();
}

TEST(DebugDrawService, TheCanvasProjectsThroughItsViewAndRecordsItsTexts)
{
    auto* Canvas = NewObject<UCanvas>();
    EXPECT_EQ(Canvas->Project(FVector(100, 0, 0)), FVector::ZeroVector()) << "no view";
    FSceneView View;
    View.ViewLocation = FVector(0, 0, 0);
    View.FOV = 90.0f;
    View.AspectRatio = 2.0f;
    Canvas->SceneView = &View;
    Canvas->SizeX = 1000;
    Canvas->SizeY = 500;
    // A point straight ahead lands in the middle of the canvas, 1000 / 2 and 500 / 2, and Z
    // carries its distance of 100 along the view.
    EXPECT_EQ(Canvas->Project(FVector(100, 0, 0)), FVector(500, 250, 100));
    // 45 degrees to the right is the right edge; up by half the width's angle is the top at aspect 2.
    const FVector Right = Canvas->Project(FVector(100, 100, 0));
    EXPECT_NEAR(Right.X, 1000.0, 1e-9);
    const FVector Up = Canvas->Project(FVector(100, 0, 50));
    EXPECT_NEAR(Up.Y, 0.0, 1e-9);
    EXPECT_LT(Canvas->Project(FVector(-100, 0, 0)).Z, 0.0) << "behind the view";

    FCanvasTextItem Item;
    Item.Text = "Label";
    Item.EnableShadow(FColor{0, 0, 0, 255});
    Canvas->DrawItem(Item);
    ASSERT_EQ(Canvas->TextItems.size(), 1u);
    // No offset was given to EnableShadow, so this is the default of one pixel each way.
    EXPECT_EQ(Canvas->TextItems[0].ShadowOffset, FVector2D(1.0, 1.0));
    Canvas->MarkAsGarbage();
}

TEST(SceneComponentTransform, TheTransformUpdatedEventFollowsTheComponentsAndItsParentsMoves)
{
    auto* Parent = NewObject<USceneComponent>();
    auto* Child = NewObject<USceneComponent>();
    Child->SetupAttachment(Parent);
    std::vector<USceneComponent*> Updated;
    const FDelegateHandle Handle = Child->TransformUpdated.AddLambda([&Updated](USceneComponent* Component) { Updated.push_back(Component); });
    Parent->SetWorldLocation(FVector(10, 0, 0));
    Child->SetRelativeLocation(FVector(0, 5, 0));
    // One entry comes from the parent's move and one from the child's own; both name the child,
    // the component that was listened to.
    EXPECT_THAT(Updated, testing::ElementsAre(Child, Child));
    EXPECT_EQ(Child->GetComponentLocation(), FVector(10, 5, 0));
    Child->TransformUpdated.Remove(Handle);
    Parent->SetWorldLocation(FVector(20, 0, 0));
    // The parent's second move still carries the child along, but with the handle removed it adds
    // no third entry.
    EXPECT_EQ(Updated.size(), 2u);
    Parent->MarkAsGarbage();
    Child->MarkAsGarbage();
}
