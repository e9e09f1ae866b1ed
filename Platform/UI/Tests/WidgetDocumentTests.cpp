// Widget classes made from content documents: the tree they build, their bound widgets and animations, named slots
// filled from the document, and the documents refused at load.
#include "EngineTestFixture.h"
#include "UITestTypes.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/PlayerController.h"
#include "UI/CanvasPanel.h"
#include "UI/Image.h"
#include "UI/VerticalBox.h"
#include "UI/WidgetBlueprint.h"
#include "UI/WidgetDump.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

namespace
{
// Points the content registry at the test documents beside the sources, so the /Game paths below
// name files there rather than shipped content.
class WidgetDocumentTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/UI/Tests/Content");
    }
    void TearDown() override
    {
        // The engine goes down first, while the content root is still set; whatever the base class
        // does in its teardown still sees the root that the test ran with.
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    // Turns a package path into the path of the class it holds: "/Game/UI/WBP_Panel" gives the
    // name WBP_Panel and asks for "/Game/UI/WBP_Panel.WBP_Panel_C". A path without a slash would
    // be taken whole, since rfind then gives npos and adding 1 wraps to 0.
    static UClass* ClassOf(const char* Package)
    {
        const FString Name = FString(Package).substr(FString(Package).rfind('/') + 1);
        return FContentLoader::ResolveClass(FString(Package) + "." + Name + "_C");
    }
};

// Lays the tree out at a fixed 1000 by 600 and scale 1 before dumping it. The dump prints
// positions and sizes, so two trees can be compared as text only when both went through this same
// geometry.
FString LaidOut(UWidget& Root)
{
    FWidgetLayout::LayOut(Root, FGeometry{FVector2D(), FVector2D(1000.0, 600.0), 1.0f});
    return FWidgetDump::DumpTree(Root);
}
} // namespace

// Makes the widget twice from one class to tell what belongs to the instance from what belongs to
// the class, then builds the expected tree by hand and compares the two dumps.
TEST_F(WidgetDocumentTest, ADocumentBuildsTheTreeThatTheSameCodeBuilds)
{
    UClass* PanelClass = ClassOf("/Game/UI/WBP_Panel");
    ASSERT_NE(PanelClass, nullptr);
    auto* FromDocument = CreateWidget<UBoundJournalWidget>(PC(), PanelClass);
    ASSERT_NE(FromDocument, nullptr);
    ASSERT_NE(FromDocument->GetRootWidget(), nullptr);
    EXPECT_EQ(FromDocument->Title, FromDocument->GetWidgetFromName(FName("Title"))) << "bound by name";
    ASSERT_NE(FromDocument->FadeIn, nullptr) << "the class's animation, bound by name";
    EXPECT_EQ(FromDocument->FadeIn, FromDocument->FindAnimation(FName("FadeIn")));
    ASSERT_EQ(FromDocument->FadeIn->Tracks.size(), 1u);
    EXPECT_FLOAT_EQ(FromDocument->FadeIn->Tracks[0].Keys[0].Time, 0.0f) << "keys sorted when read";
    auto* Second = CreateWidget<UBoundJournalWidget>(PC(), PanelClass);
    EXPECT_NE(Second->Title, FromDocument->Title) << "each widget builds its own tree";
    EXPECT_EQ(Second->FadeIn, FromDocument->FadeIn) << "the animations are the class's";

    // The same tree in code.
    auto* Tree = NewObject<UWidgetTree>(World());
    auto* Root = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Root"));
    auto* Title = Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName("Title"));
    Title->SetText(FText::FromString("Welcome"));
    Title->SetRenderOpacity(0.5f);
    UCanvasPanelSlot* TitleSlot = Root->AddChildToCanvas(Title);
    // The anchors are one point at the middle of the top edge, so the offsets read as a position
    // 20 below it, and the alignment of 0.5 puts the title's middle on that point.
    TitleSlot->SetLayout(FAnchorData{FMargin(0.0f, 20.0f, 0.0f, 0.0f), FAnchors{{0.5, 0.0}, {0.5, 0.0}}, FVector2D(0.5, 0.0)});
    TitleSlot->SetAutoSize(true);
    auto* List = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), FName("List"));
    // This slot keeps its default anchors, a point at the top left, so the four offsets read as
    // position 100, 100 and size 400 by 200.
    Root->AddChildToCanvas(List)->SetOffsets(FMargin(100.0f, 100.0f, 400.0f, 200.0f));
    auto* First = Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName("First"));
    First->SetText(FText::FromString("First"));
    List->AddChild(First);
    auto* SecondText = Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName("Second"));
    SecondText->SetText(FText::FromString("Second"));
    SecondText->SetVisibility(ESlateVisibility::Collapsed);
    List->AddChildToVerticalBox(SecondText)->SetPadding(FMargin(4.0f));
    auto* Icon = Tree->ConstructWidget<UImage>(UImage::StaticClass(), FName("Icon"));
    FSlateBrush Brush;
    Brush.ImageSize = FVector2D(48.0, 24.0);
    Icon->SetBrush(Brush);
    UCanvasPanelSlot* IconSlot = Root->AddChildToCanvas(Icon);
    // Both anchors are the bottom right corner, at 1000, 600 in this layout. Aligned by its own
    // bottom right corner and sized by its 48 by 24 brush, the icon lands at 952, 576, the place
    // expected below.
    IconSlot->SetAnchors(FAnchors{{1.0, 1.0}, {1.0, 1.0}});
    IconSlot->SetAlignment(FVector2D(1.0, 1.0));
    IconSlot->SetAutoSize(true);
    // Below the other children's order, so the icon comes first in the dump although it is added
    // last.
    IconSlot->SetZOrder(-1);

    const FString Expected = LaidOut(*Root);
    EXPECT_EQ(LaidOut(*FromDocument->GetRootWidget()), Expected);
    // Equal dumps alone would also pass if both trees were wrong in the same way; this line pins
    // one widget to figures worked out by hand.
    EXPECT_NE(Expected.find("Image \"Icon\" Visible opacity=1.00 pos=(952.0, 576.0) size=(48.0, 24.0)"), FString::npos) << Expected;
    EXPECT_LT(Expected.find("Icon"), Expected.find("Title")) << "the canvas lists its children by z-order";
}

TEST_F(WidgetDocumentTest, ARequiredNameTheDocumentLacksIsReportedWithTheClass)
{
    // The capture has to exist before the widget is made, because the missing binding is reported
    // during creation.
    FLogCapture Log;
    auto* Widget = CreateWidget<UBoundJournalWidget>(PC(), ClassOf("/Game/UI/WBP_NoTitle"));
    // A missing required widget does not stop the creation: the widget comes back with its Title
    // left null, and the log carries the complaint.
    ASSERT_NE(Widget, nullptr);
    EXPECT_EQ(Widget->Title, nullptr);
    EXPECT_TRUE(Log.Contains("the widget class WBP_NoTitle_C requires a TextBlock named Title, which its tree lacks (one of another class is there)"));
}

TEST_F(WidgetDocumentTest, ANestedWidgetTakesTheDocumentsContentIntoItsNamedSlot)
{
    auto* Framed = CreateWidget<UUserWidget>(PC(), ClassOf("/Game/UI/WBP_Framed"));
    ASSERT_NE(Framed, nullptr);
    // The root of this document is itself a user widget, and the content under test was put into
    // it from outside, by the document that uses it.
    auto* Frame = Cast<UUserWidget>(Framed->GetRootWidget());
    ASSERT_NE(Frame, nullptr);
    // The player given to the outer widget reaches the nested one as well.
    EXPECT_EQ(Frame->GetOwningPlayer(), PC());
    UWidget* Inside = Frame->GetContentForSlot(FName("Body"));
    ASSERT_NE(Inside, nullptr);
    EXPECT_EQ(Inside->GetFName(), FName("Inside"));
}

TEST_F(WidgetDocumentTest, ABrokenDocumentIsRefusedWithItsPathTheFieldAndTheReason)
{
    struct FCase
    {
        const char* Package;
        const char* Reason;
    };
    // Each reason is matched as a part of the logged line. Those that end in a colon and a space
    // check just the path to the bad field; the text that follows comes from the reading of the
    // value.
    const FCase Cases[] = {
        {"WBP_UnknownClass", "WidgetTree.Children[0].Class: unknown widget class NoSuchWidget"},
        {"WBP_UnknownProperty", "WidgetTree.Children[0]: TextBlock: no property Colour"},
        {"WBP_WrongSlot", "WidgetTree.Children[0].Slot.Class: CanvasPanelSlot is no slot of a VerticalBox (its slots are VerticalBoxSlot)"},
        {"WBP_BadOpacity", "WidgetTree.Children[0]: "},
        {"WBP_BadSize", "WidgetTree.Children[0].Slot: "},
        {"WBP_BadAnimation", "Animations[0]: "},
        {"WBP_LeafWithChildren", "WidgetTree.Children: a TextBlock holds no children"},
        {"WBP_TwoContents", "WidgetTree.Children: a SizeBox holds one child"},
        {"WBP_SameName", "WidgetTree.Children[0].Name: the name Twice is given to two widgets"},
        {"WBP_NotAWidget", "WidgetTree.Class: Texture2D is no widget class"},
        {"WBP_NotAUserWidget", "ParentClass: TextBlock is no user-widget class"},
    };
    for (const FCase& Case : Cases)
    {
        const FString Package = FString("/Game/UI/Broken/") + Case.Package;
        // A new capture for each document keeps the message of one case from satisfying the next.
        FLogCapture Log;
        EXPECT_EQ(FContentLoader::LoadObject(FSoftObjectPath(Package)), nullptr) << Case.Package;
        EXPECT_TRUE(Log.Contains(FString(Case.Package) + ".json: " + Case.Reason)) << Case.Package << ":\n" << (Log.GetLines().empty() ? "" : Log.GetLines()[0].Message);
        // A refused load must not leave a half-made class behind that a later lookup by path would
        // find.
        EXPECT_EQ(UClass::FindClass(Package + "." + Case.Package + "_C"), nullptr) << Case.Package << ": no class stays";
    }
    FLogCapture Log;
    // The loop has already refused this document once, so this also shows that a second load
    // reports the refusal again.
    EXPECT_EQ(FContentLoader::LoadObject(FSoftObjectPath("/Game/UI/Broken/WBP_BadOpacity")), nullptr);
    EXPECT_TRUE(Log.Contains("beyond the range of a float")) << "the number's own reason";
}
