/*
 * Draws debug text on an in-memory canvas and compares the recorded pieces with positions, colours
 * and scales worked out by hand. The canvas tests come first and settle styles, cursors, alignment
 * and projection, on which the overlay tests then rely. Those register one agent with a pawn, look
 * at it from 500 units behind, and call the draw functions directly, without the debug service.
 * Drawn text accumulates on a canvas, so later checks in a test count on earlier output or take a
 * new canvas. The last test pins the numbering of the debug menu's pages.
 */
#include "AIAgentFixture.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "OstraAIDebugMenu.h"
#include "OstraAITags.h"
#include "OstraDebugCanvas.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Object/Class.h"

#include <gmock/gmock.h>

namespace
{
using testing::ElementsAre;
using FDrawn = FOstraDebugCanvas::FDrawnText;

// 1280 x 720 pixels at DPI 2 (640 x 360 points), looking along +X from 500 units behind the origin.
FOstraDebugCanvasView BehindOrigin() { return FOstraDebugCanvasView{FVector(-500, 0, 0), FRotator(), 90.0f}; }

constexpr FColor White{255, 255, 255, 255}, Yellow{255, 255, 0, 255}, Blue{0, 0, 255, 255};

TEST(DebugCanvasTest, StylesInheritFieldByFieldAndAlignmentDefaultsToCentreAndTop)
{
    // Sizes are given in pixels but reported in points: at DPI 2, 1280 x 720 becomes 640 x 360.
    FOstraDebugCanvas Canvas(1280, 720, 2.0f, BehindOrigin());
    EXPECT_EQ(Canvas.GetWidth(), 640.0f);
    EXPECT_EQ(Canvas.GetHeight(), 360.0f);
    FOstraDebugServiceTextStyle Outer;
    Outer.Color = Blue;
    Outer.Scale = FVector2D(2.0, 2.0);
    FOstraDebugServiceTextStyle Inner;
    Inner.Scale = FVector2D(1.0, 1.0);
    Canvas.PushStyle(Outer);
    Canvas.PushStyle(Inner);
    // Each field comes from the innermost pushed style that sets it: the scale from Inner, the
    // colour from Outer. Alignment is set by neither and falls back to its defaults.
    const FOstraDebugServiceTextStyle Style = Canvas.GetStyle();
    EXPECT_EQ(Style.Color, Blue);
    EXPECT_EQ(Style.Scale, FVector2D(1.0, 1.0));
    EXPECT_EQ(Style.HorizontalTextAlign, EOstraHorizontalTextAlign::Center);
    EXPECT_EQ(Style.VerticalTextAlign, EOstraVerticalTextAlign::Top);
    Canvas.PopStyle();
    EXPECT_EQ(Canvas.GetStyle().Scale, FVector2D(2.0, 2.0));
    Canvas.PopStyle();
    Canvas.PopStyle(); // one pop too many is harmless
    // Unlike alignment, an unset colour stays unset, which leaves the choice to the print
    // function: white for Print and yellow for PrintAt in the next test.
    EXPECT_FALSE(Canvas.GetStyle().Color.has_value());
}

TEST(DebugCanvasTest, PrintingLaysLinesOutFromTheSectionsCursorAndSwitchesColoursByMarkup)
{
    FOstraDebugCanvas Canvas(640, 360, 1.0f, BehindOrigin());
    FOstraDebugServiceTextStyle Left;
    // With left alignment a piece starts exactly at the cursor, so the expected positions need no
    // shift for the text's width.
    Left.HorizontalTextAlign = EOstraHorizontalTextAlign::Left;
    Canvas.PushStyle(Left);
    Canvas.PushSection(FName("A"));
    EXPECT_FALSE(Canvas.HasSectionCursor(FName("A")));
    Canvas.SetCursor(FVector2D(10, 20));
    Canvas.Print("ab{blue}cd{}e{R=1 G=2 B=3}f{nope}\nsecond\n");
    const std::vector<FDrawn>& Drawn = Canvas.GetDrawn();
    ASSERT_EQ(Drawn.size(), 5u);
    EXPECT_EQ(Drawn[0].Text, "ab");
    EXPECT_EQ(Drawn[1].Text, "cd");
    EXPECT_EQ(Drawn[1].Color, Blue);
    EXPECT_EQ(Drawn[1].Position, FVector2D(10 + 2 * 7, 20));
    EXPECT_EQ(Drawn[2].Color, White) << "{} returns to the text's colour";
    EXPECT_EQ(Drawn[3].Text, "f{nope}") << "an unknown name stays text";
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(Drawn[3].Color, (FColor{1, 2, 3, 255}));
    EXPECT_EQ(Drawn[4].Position, FVector2D(10, 36));
    EXPECT_EQ(Canvas.GetCursor(), FVector2D(10, 52)) << "the line after the text; the last line feed opens none";
    // GetDrawnLines joins the pieces of one line and drops the markup that was understood, so
    // colours do not show in this form.
    EXPECT_THAT(Canvas.GetDrawnLines(), ElementsAre("abcdef{nope}", "second"));

    // Another section has its own cursor; the first keeps its own until the next draw pass.
    Canvas.PopSection();
    Canvas.PushSection(FName("B"));
    Canvas.SetCursor(FVector2D(300, 0));
    Canvas.PopSection();
    Canvas.PushSection(FName("A"));
    EXPECT_EQ(Canvas.GetCursor(), FVector2D(10, 52));
    Canvas.PrintAt("at", FVector2D(1, 2));
    EXPECT_EQ(Canvas.GetDrawn().back().Color, Yellow);
    EXPECT_EQ(Canvas.GetCursor(), FVector2D(10, 52)) << "print-at leaves the cursor";
    // A new draw pass forgets the sections' cursors, so a section has to set its start again in
    // each pass.
    Canvas.BeginDrawPass();
    EXPECT_FALSE(Canvas.HasSectionCursor(FName("A")));
}

TEST(DebugCanvasTest, AlignmentShiftsEachLineByItsWidthAndTheTextByItsHeight)
{
    struct FCase
    {
        EOstraHorizontalTextAlign Horizontal;
        EOstraVerticalTextAlign Vertical;
        FVector2D First, Second;
    };
    // Lines "abcd" (28 wide) and "ab" (14 wide), 16 high each, printed at (100, 100).
    for (const FCase& Case : {FCase{EOstraHorizontalTextAlign::Left, EOstraVerticalTextAlign::Top, {100, 100}, {100, 116}},
                              FCase{EOstraHorizontalTextAlign::Center, EOstraVerticalTextAlign::Center, {86, 84}, {93, 100}},
                              FCase{EOstraHorizontalTextAlign::Right, EOstraVerticalTextAlign::Bottom, {72, 68}, {86, 84}}})
    {
        FOstraDebugCanvas Canvas(640, 360, 1.0f, BehindOrigin());
        FOstraDebugServiceTextStyle Style;
        Style.HorizontalTextAlign = Case.Horizontal;
        Style.VerticalTextAlign = Case.Vertical;
        Canvas.PushStyle(Style);
        Canvas.SetCursor(FVector2D(100, 100));
        Canvas.Print("abcd\nab");
        ASSERT_EQ(Canvas.GetDrawn().size(), 2u);
        EXPECT_EQ(Canvas.GetDrawn()[0].Position, Case.First) << int32(Case.Horizontal);
        EXPECT_EQ(Canvas.GetDrawn()[1].Position, Case.Second) << int32(Case.Horizontal);
    }
}

TEST(DebugCanvasTest, PointsAheadProjectIntoTheCanvasAndPointsBehindAreNotVisible)
{
    FOstraDebugCanvas Canvas(1280, 720, 2.0f, BehindOrigin());
    EXPECT_TRUE(Canvas.IsLocationVisible(FVector(0, 0, 0)));
    // A point straight ahead lands in the middle of the canvas, in points and not in pixels: half
    // of 640 x 360.
    EXPECT_EQ(Canvas.ProjectLocation(FVector(0, 0, 0)), FVector2D(320, 180));
    const FVector2D RightUp = Canvas.ProjectLocation(FVector(0, 100, 100));
    EXPECT_GT(RightUp.X, 320.0);
    // Up in the world is a smaller Y on the canvas, as canvas Y grows downwards.
    EXPECT_LT(RightUp.Y, 180.0);
    // The viewer stands at X -500 and looks along +X, so X -600 is 100 units behind it.
    EXPECT_FALSE(Canvas.IsLocationVisible(FVector(-600, 0, 0)));
    EXPECT_FALSE(Canvas.IsLocationVisible(FVector(0, 2000, 0))) << "ahead but outside the canvas";
}

class AIDebugOverlayTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        AIAgentTest::SetUp();
        Stub = MakeStub(7);
        Pawn = GivePawn(Stub);
        AI()->RegisterStub(Stub);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use Stub and
        // Pawn without checking them again.
        ASSERT_TRUE(Stub->IsInitializedAndHasPawn());
    }
    // The cast result is used unchecked, so the test pawn's root component has to be a capsule.
    float HalfHeight() const { return Cast<UCapsuleComponent>(Pawn->GetRootComponent())->GetScaledCapsuleHalfHeight(); }
    FVector2D Anchor(const FOstraDebugCanvas& Canvas, float Below) const
    {
        // Half the capsule's height above the agent's location, less the given distance. The name
        // uses 5, the actions 35 and the montages 50, so a larger number stands lower on the
        // canvas. Tests compare only Y, because centred text also shifts in X by its width.
        return Canvas.ProjectLocation(Stub->GetStubLocation() + FVector(0, 0, HalfHeight() - Below));
    }
    FOstraDebugCanvasView View() const { return FOstraDebugCanvasView{Stub->GetStubLocation() - FVector(500, 0, 0), FRotator(), 90.0f}; }
    UAgentTestStub* Stub = nullptr;
    APawn* Pawn = nullptr;
};

TEST_F(AIDebugOverlayTest, TheSummaryShowsOnlyWhileTheAIRunsInTheLowerRightCorner)
{
    FOstraDebugCanvas Canvas(1280, 720, 2.0f, View());
    SetSwitches(0, 1);
    AI()->DrawDebugInfo(Canvas);
    EXPECT_TRUE(Canvas.GetDrawn().empty());
    SetSwitches(1, 1);
    AI()->DrawDebugInfo(Canvas);
    EXPECT_THAT(Canvas.GetDrawnLines(), ElementsAre("OstraAI: Enabled", "Combat Mode: Inactive", "AIStubs: R:0 S:1 / 1"));
    // Stops the test before the indexing below if nothing was drawn.
    ASSERT_FALSE(Canvas.GetDrawn().empty());
    // The corner offset is in points: at DPI 2 the text starts at (460, 260) on a canvas of 640 x
    // 360.
    EXPECT_EQ(Canvas.GetDrawn()[0].Position, FVector2D(640 - 180, 360 - 100)) << "left-aligned from (W - 180, H - 100)";
    EXPECT_EQ(Canvas.GetDrawn()[0].Color, (FColor{0, 255, 255, 255}));
    EXPECT_TRUE(Canvas.GetDrawn()[0].bShadow);
}

TEST_F(AIDebugOverlayTest, TheNameAndTheActionsStandAboveTheNPCAndAnEmptyListDrawsNothing)
{
    FOstraDebugCanvas Canvas(1280, 720, 1.0f, View());
    Stub->DrawDebugName(Canvas);
    ASSERT_EQ(Canvas.GetDrawn().size(), 1u);
    // A copy, because drawing again on the same canvas can reallocate the list and leave a
    // reference dangling.
    const FDrawn Name = Canvas.GetDrawn()[0];
    EXPECT_EQ(Name.Text, "Agent7");
    EXPECT_EQ(Name.Color, Yellow);
    // The scale is a float widened to double, and 1.2f widened is not the double 1.2, so the
    // expected value takes the same route.
    EXPECT_EQ(Name.Scale, FVector2D(double(1.2f), double(1.2f)));
    EXPECT_EQ(Name.Position.Y, Anchor(Canvas, 5.0f).Y);

    Stub->DrawDebugActions(Canvas);
    EXPECT_EQ(Canvas.GetDrawn().size(), 1u) << "no action: no line";
    for (FGameplayTag Tag : {TAG_OstraAI_Action_Generic_Wait.GetTag(), TAG_OstraAI_Action_Move.GetTag()})
    {
        auto* Action = NewObject<UOstraAIActionExecutionContext>(Stub);
        // The contexts are only given a tag and put on the board by hand; no action is started, as
        // the overlay needs just the tag.
        Action->ActionDesc.ActionTag = Tag;
        Stub->GetAIBoard()->ActiveActions.push_back(Action);
    }
    Stub->DrawDebugActions(Canvas);
    EXPECT_THAT(Canvas.GetDrawnLines(), ElementsAre("Agent7", "Action.Generic.Wait", "Action.Move"));
    EXPECT_EQ(Canvas.GetDrawn()[1].Color, (FColor{0, 255, 0, 255}));
    EXPECT_EQ(Canvas.GetDrawn()[1].Position.Y, Anchor(Canvas, 35.0f).Y);
    Stub->GetAIBoard()->ActiveActions.clear();

    // Out of view, or without its pawn, the NPC draws nothing.
    FOstraDebugCanvas Away(1280, 720, 1.0f, FOstraDebugCanvasView{Stub->GetStubLocation() + FVector(500, 0, 0), FRotator(), 90.0f});
    // This viewer stands 500 units beyond the agent and looks along +X, so the agent is behind it.
    Stub->DrawDebugName(Away);
    EXPECT_TRUE(Away.GetDrawn().empty());
}

TEST_F(AIDebugOverlayTest, TheMontagesShowTheirRateOnlyWhenItIsNotOneAndTheAnimationUnderTheirPosition)
{
    auto* Character = Cast<ACharacter>(Pawn);
    auto* Anim = NewObject<UAnimInstance>(Character->GetMesh());
    Character->GetMesh()->SetAnimInstance(Anim);
    // Builds a montage of two one-second sequences laid end to end: the first segment starts at 0,
    // the second at 1, and the montage lasts 2 seconds. Each position thus belongs to one known
    // sequence.
    auto MakeMontage = [&](const char* Name, const char* First, const char* Second) {
        auto* Montage = NewObject<UAnimMontage>(World(), UAnimMontage::StaticClass(), FName(Name));
        FSlotAnimationTrack& Track = Montage->SlotAnimTracks.emplace_back();
        Track.SlotName = FName("DefaultSlot");
        float Start = 0.0f;
        for (const char* Sequence : {First, Second})
        {
            auto* Animation = NewObject<UAnimSequence>(World(), UAnimSequence::StaticClass(), FName(Sequence));
            Animation->SequenceLength = 1.0f;
            FAnimSegment& Segment = Track.AnimSegments.emplace_back();
            Segment.AnimReference = Animation;
            Segment.StartPos = Start;
            Segment.AnimEndTime = 1.0f;
            Start += 1.0f;
        }
        Montage->SequenceLength = Start;
        return Montage;
    };
    UAnimMontage* Hammer = MakeMontage("AM_Hammer", "A_Lift", "A_Strike");
    UAnimMontage* Drink = MakeMontage("AM_Drink", "A_Sip", "A_Swallow");
    ASSERT_GT(Anim->Montage_Play(Hammer, 1.0f), 0.0f);
    // The last argument keeps the other montages playing. Without it, starting this one would stop
    // the first, and only one would be listed.
    ASSERT_GT(Anim->Montage_Play(Drink, 0.5f, EMontagePlayReturnType::MontageLength, 0.0f, false), 0.0f);
    // Position 1.5 lies in the first montage's second segment, so "A_Strike" is expected. The
    // second montage stays at 0 and shows its first sequence, "A_Sip".
    Anim->GetMontageInstances()[0]->Position = 1.5f;

    FOstraDebugCanvas Canvas(1280, 720, 1.0f, View());
    Stub->DrawDebugAnimations(Canvas);
    // The rate line belongs to the montage named after it: 0.5 prints as "[x0.50]" above
    // "AM_Drink", while rate 1 prints nothing above "AM_Hammer".
    EXPECT_THAT(Canvas.GetDrawnLines(), ElementsAre("AM_Hammer", "(A_Strike)", "[x0.50]", "AM_Drink", "(A_Sip)"));
    EXPECT_EQ(Canvas.GetDrawn()[0].Position.Y, Anchor(Canvas, 50.0f).Y);
    EXPECT_EQ(Canvas.GetDrawn()[0].Scale, FVector2D(double(1.1f), double(1.1f)));
}

TEST(AIDebugMenuTest, TheMenuPagesRunFromZeroToThirteen)
{
    const UEnum* Pages = StaticEnum<EOstraAINetImGuiMenuOptions>();
    // Fourteen entries including Count, which takes 13, the number of pages before it. A page
    // added ahead of Count changes both numbers, and one inserted early also moves the page
    // expected at 5.
    ASSERT_EQ(Pages->NumEnums(), 14);
    EXPECT_EQ(Pages->GetNameByValue(0), FName("Names"));
    EXPECT_EQ(Pages->GetNameByValue(5), FName("LogicTreeAdvanced_InstanceDataStorage"));
    EXPECT_EQ(Pages->GetNameByValue(13), FName("Count"));
}
} // namespace
