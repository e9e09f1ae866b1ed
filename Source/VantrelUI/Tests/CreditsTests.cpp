// The credits: once per world, the world hidden while they run, the window pushed onto the modal layer and filled
// with one entry object per line, and the credits ended (the world shown again) when the window cannot come.
#include "EngineTestFixture.h"
#include "GameplayVisibilitySubsystem.h"
#include "LoadingScreenWaiter.h"
#include "PresentationDoubles.h"
#include "UISystem/Credits/CreditsData.h"
#include "UISystem/Credits/CreditsEntryUIObject.h"
#include "UISystem/Credits/CreditsRollingWidget.h"
#include "UISystem/Credits/CreditsSlideWidgetBase.h"
#include "UISystem/Credits/CreditsSubsystem.h"
#include "UISystem/Credits/CreditsWindowBase.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "VantrelWorldTags.h"
#include "Core/Log.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/Image.h"
#include "UI/ListView.h"
#include "UI/SlateBrushAsset.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A window that can be created in a test and counts its OnCreditsReady calls, so a test can tell a
// window readied once from one readied twice or not at all.
class UTestCreditsWindow : public UCreditsWindowBase
{
    QS_CLASS(UTestCreditsWindow, UCreditsWindowBase)
public:
    int32 Ready = 0;
    void OnCreditsReady() override { ++Ready; }
};
} // namespace

// Stands at global scope, between the two unnamed namespace blocks. The class name still resolves
// here because the members of an unnamed namespace are visible in the enclosing scope of the same
// source file.
QS_IMPLEMENT_CLASS(UTestCreditsWindow, "VantrelUITests")

namespace
{
// The front end of this fixture records pushes and creates no window. A test plays the layer's
// part: it calls the StateCallback of the recorded push itself with a widget of its choice, and so
// decides whether the right window, the wrong one or none arrives.
class CreditsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // A fatal failure here leaves SetUp before BindWorld, and gtest then skips the test body,
        // so no test goes on with null Frontend and Credits pointers.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        BindWorld();
    }
    // The world's player gets a front end and its credits are watched.
    void BindWorld()
    {
        // Also run after ReloadMap. The front end and the credits subsystem belong to one world,
        // so a new world needs new pointers, new bindings and counts that start at zero again.
        Started = 0;
        Ended = 0;
        Frontend = NewObject<UTestFrontend>(World());
        World()->GetFirstPlayerController()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
        Credits = World()->GetSubsystem<UCreditsSubsystem>();
        ASSERT_NE(Credits, nullptr);
        Credits->OnCreditsStarted.AddLambda([this] { ++Started; });
        Credits->OnCreditsEnded.AddLambda([this] { ++Ended; });
    }
    // Default credits data in memory with the given lines.
    UCreditsData* UseData(int32 Lines)
    {
        // The settings take a path, not a pointer. The object has a fixed name, so its path name
        // leads back to this object in memory and no asset file is needed. Call this before
        // ShowCredits, which works from the settings.
        auto* Data = NewObject<UCreditsData>(World(), nullptr, FName("CreditsTestData"));
        for (int32 Index = 0; Index < Lines; ++Index)
        {
            FCreditsEntry Entry;
            Entry.Type = Index == 0 ? ECreditsEntryType::Header : ECreditsEntryType::Entry;
            Entry.Content[FName("Name")] = FText::FromString("Line " + std::to_string(Index));
            Data->Entries.push_back(Entry);
        }
        ChangeDefaults<UVantrelUISettings>()->CreditsData = FSoftObjectPath(Data->GetPathName());
        return Data;
    }
    // Sets the widget pointers by hand instead of building a widget tree. The rolling widget and
    // its list view are what the tests look into after the window is filled.
    UTestCreditsWindow* MakeWindow()
    {
        auto* Window = NewObject<UTestCreditsWindow>(World());
        Window->RollingWidget = NewObject<UCreditsRollingWidget>(Window);
        Window->RollingWidget->RollingListView = NewObject<UListView>(Window->RollingWidget);
        return Window;
    }
    // Looks for the "Credits" reason by name, so a blocker set by something else neither passes
    // nor fails a check.
    bool WorldHidden() const
    {
        const auto& Reasons = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>()->GetVisibilityBlockers();
        return std::find(Reasons.begin(), Reasons.end(), FName("Credits")) != Reasons.end();
    }

    UTestFrontend* Frontend = nullptr;
    UCreditsSubsystem* Credits = nullptr;
    int32 Started = 0;
    int32 Ended = 0;
};
} // namespace

TEST_F(CreditsTest, TheCreditsRunOncePerWorldInAFilledWindowOnTheModalLayer)
{
    const UCreditsData* Data = UseData(3);
    EXPECT_TRUE(Credits->ShowCredits());
    // No window has arrived yet, so the one showing is used up by the request itself and not by
    // the start of the credits.
    EXPECT_FALSE(Credits->ShowCredits()) << "once per world";
    ASSERT_EQ(Frontend->Pushes.size(), 1u);
    EXPECT_EQ(Frontend->Pushes[0].LayerTag, TAG_UI_Layer_Modal);
    EXPECT_TRUE(WorldHidden());

    UTestCreditsWindow* Window = MakeWindow();
    // Filling the window, readying it and the start event all happen inside this callback; no
    // frame is ticked before the checks.
    Frontend->Pushes[0].StateCallback(EWidgetPushStage::Pushed, Window);
    EXPECT_EQ(Window->Ready, 1);
    EXPECT_EQ(Started, 1);
    EXPECT_TRUE(Credits->AreCreditsShowing());
    EXPECT_EQ(Window->CreditsData, Data);
    const auto& Lines = Window->RollingWidget->EntryObjectList;
    ASSERT_EQ(Lines.size(), 3u);
    EXPECT_EQ(Lines[2]->GetCreditsData(), Data);
    EXPECT_EQ(Lines[2]->GetEntry().Content.at(FName("Name")).ToString(), "Line 2");
    EXPECT_EQ(Window->RollingWidget->RollingListView->GetSelectedItem(), Lines[0]);

    // Ending clears the hide reason and the shown data but does not give the world a second
    // showing.
    Credits->NotifyCreditsEnded();
    EXPECT_EQ(Ended, 1);
    EXPECT_FALSE(WorldHidden()) << "the hide reason goes with the end";
    EXPECT_FALSE(Credits->AreCreditsShowing());
    EXPECT_EQ(Credits->ShowedCreditsData, nullptr);
    EXPECT_FALSE(Credits->ShowCredits()) << "also after they ended";
}

TEST_F(CreditsTest, AnEmptyCreditsAssetStillReadiesAndStartsTheWindow)
{
    UseData(0);
    ASSERT_TRUE(Credits->ShowCredits());
    ASSERT_EQ(Frontend->Pushes.size(), 1u);
    UTestCreditsWindow* Window = MakeWindow();
    Frontend->Pushes[0].StateCallback(EWidgetPushStage::Pushed, Window);
    EXPECT_EQ(Window->Ready, 1);
    EXPECT_EQ(Started, 1);
    EXPECT_TRUE(Window->RollingWidget->EntryObjectList.empty());
    // MakeWindow does not activate the window, so it is activated first to give the deactivation
    // something to undo.
    Window->ActivateWidget();
    Window->DeactivateWidget();
    EXPECT_EQ(Window->CreditsData, nullptr) << "deactivation empties the window";
}

// Each way the window cannot come ends the credits, so the world is not left unrendered.
TEST_F(CreditsTest, CreditsWhoseWindowCannotComeEndAndShowTheWorldAgain)
{
    // Each row sets one flag to false and so breaks one link: the front end, the data or the class
    // of the pushed widget.
    struct FCase
    {
        const char* Name;
        bool bFrontend;
        bool bDataLoads;
        bool bRightClass;
    };
    for (const FCase& Case : {FCase{"no front end", false, true, true}, FCase{"data that does not load", true, false, true},
                              FCase{"a widget of another class", true, true, false}})
    {
        SCOPED_TRACE(Case.Name);
        // A fresh world for each case, since the credits run once per world and a second
        // ShowCredits in the same one returns false. BindWorld has to follow at once, as the old
        // pointers belong to the world just left.
        ReloadMap();
        BindWorld();
        if (!Case.bFrontend)
        {
            World()->GetFirstPlayerController()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = nullptr;
        }
        if (Case.bDataLoads)
        {
            UseData(1);
        }
        else
        {
            ChangeDefaults<UVantrelUISettings>()->CreditsData = FSoftObjectPath("/Game/Credits/DA_NoSuchCredits.DA_NoSuchCredits");
        }
        FLogCapture Log;
        // True in all three cases: it means that the request was accepted, not that a window will
        // come.
        ASSERT_TRUE(Credits->ShowCredits());
        EXPECT_TRUE(WorldHidden());
        EXPECT_EQ(Ended, 0) << "not inside the call: the caller may still bind the end";
        // Answers the push with a plain activatable widget, which is no credits window. In the
        // other two cases nothing is handed over.
        if (!Case.bRightClass && !Frontend->Pushes.empty())
        {
            Frontend->Pushes[0].StateCallback(EWidgetPushStage::Pushed, NewObject<UCommonActivatableWidget>(World()));
        }
        // The end is deferred: the count is 0 right after the call and must be 1 within these
        // frames.
        Loop.TickFrames(3);
        EXPECT_EQ(Ended, 1);
        EXPECT_EQ(Started, 0);
        EXPECT_FALSE(WorldHidden());
        EXPECT_FALSE(Credits->ShowCredits()) << "still once per world";
    }
}

TEST_F(CreditsTest, ASlideShowsItsDefaultImageAndClearsTheBrushWithoutOne)
{
    auto* Brush = NewObject<USlateBrushAsset>(World(), nullptr, FName("SlideBrush"));
    Brush->Brush.ResourceName = FName("Slide_One");
    auto* Slide = NewObject<UCreditsSlideWidgetBase>(World());
    Slide->Image = NewObject<UImage>(Slide);
    FCreditsSlide Data;
    Data.DefaultImage = TSoftObjectPtr<USlateBrushAsset>(FSoftObjectPath(Brush->GetPathName()));
    Slide->Setup(Data);
    EXPECT_EQ(Slide->Image->GetBrush().ResourceName, FName("Slide_One")) << "an asset in memory is used at once";
    // The same widget is set up a second time, so "Slide_One" would stay on screen if a slide
    // without an image left the brush alone.
    Slide->Setup(FCreditsSlide());
    EXPECT_TRUE(Slide->Image->GetBrush().IsEmpty());
}
