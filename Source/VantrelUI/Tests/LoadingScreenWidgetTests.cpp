/*
 * Runs the loading screen widget without a renderer: the tests build a screen, show it with some
 * parameters, then push frames and animation ends into it by hand and read back its texts,
 * visibilities and times. Three pieces of static state steer the result: the overridden platform
 * clock, the count of shader precompiles still to do, and the lengths registered for video URLs.
 * The fixture resets the first two around each test. In most tests MakeScreen supplies tables and
 * a widget tree made in memory; the last test loads the bundled widget class from the content
 * folder instead.
 */
#include "EngineTestFixture.h"
#include "Content/AssetRegistry.h"
#include "Content/Texture2D.h"
#include "Core/Paths.h"
#include "UI/UserWidget.h"
#include "UISystem/Widgets/FullscreenBackground.h"
#include "OstraLoadingSystem.h"
#include "UISystem/Widgets/ImageCycler.h"
#include "UISystem/Widgets/QSLoadingScreenWidget.h"
#include "Content/StringTable.h"
#include "Core/PlatformTime.h"
#include "Core/Random.h"
#include "Framework/BinkMediaPlayer.h"
#include "Framework/ShaderPipelineCache.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/TextBlock.h"
#include "UI/WidgetAnimation.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

// Plays the frames and the animation ends that reach the screen.
class ULoadingScreenUnderTest : public UQSLoadingScreenWidget
{
    QS_CLASS(ULoadingScreenUnderTest, UQSLoadingScreenWidget)
public:
    // Passes an empty geometry, so a frame carries nothing but its length; the flavour text steps
    // and the shader box are driven through here.
    void Frame(float DeltaSeconds) { NativeTick(FGeometry(), DeltaSeconds); }
    // An animation ends when a test says so. A fade that was started therefore stays unfinished
    // until this call, which is how the tests get in between its start and its end.
    void EndAnimation(UWidgetAnimation* Animation) { OnAnimationFinished(Animation); }
};
QS_IMPLEMENT_CLASS(ULoadingScreenUnderTest, "VantrelUITests")

namespace
{
class LoadingScreenWidget : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // With the clock held at 50, expected hide times can be written as plain sums from 50, and
        // time moves for a video only when a test sets the clock again.
        FPlatformTime::SetOverride(50.0);
        // The count is static and outlives a test, so it is cleared on the way in as well as on
        // the way out.
        FShaderPipelineCache::SetNumPrecompilesRemaining(0);
    }
    void TearDown() override
    {
        FShaderPipelineCache::SetNumPrecompilesRemaining(0);
        FPlatformTime::ClearOverride();
        // Only the bundled-screen test sets a content root. It is cleared here because a failed
        // ASSERT leaves that test's body early and would skip a cleanup written at its end.
        FAssetRegistry::Get().ClearContentRoot();
        FEngineTest::TearDown();
    }
    UStringTable* MakeTable(const char* Json)
    {
        auto* Table = NewObject<UStringTable>(GameInstance());
        FPropertyImportContext Context;
        // A non-fatal check: a failed import marks the test as failed, yet the table is still
        // returned and the test runs on.
        EXPECT_TRUE(Table->ImportFromJson(FJson::parse(Json), Context));
        return Table;
    }
    // A screen with the bound widgets a designer's layout gives it, and the given tables.
    ULoadingScreenUnderTest* MakeScreen(UStringTable* Flavors, UStringTable* Texts)
    {
        auto* Screen = NewObject<ULoadingScreenUnderTest>(GameInstance());
        // Either table may be null; the test without flavour texts relies on that.
        Screen->FlavorTextStringTable = Flavors;
        Screen->LoadingScreenStringTable = Texts;
        Screen->WidgetTree = NewObject<UWidgetTree>(Screen);
        auto* Root = NewObject<UCanvasPanel>(Screen->WidgetTree, nullptr, FName("Panel"));
        Screen->WidgetTree->RootWidget = Root;
        // These names are a contract. The tests read members such as VideoContainer and FlavorText
        // that nothing here assigns, so Initialize has to find each widget in the tree by its
        // name; a misspelt name would leave a member unbound.
        for (const char* Name : {"Content", "FullLoadingContent", "VideoContainer", "ShaderCompilationMessageBox"})
        {
            Root->AddChildToCanvas(NewObject<UCanvasPanel>(Screen->WidgetTree, nullptr, FName(Name)));
        }
        Root->AddChildToCanvas(NewObject<UTextBlock>(Screen->WidgetTree, nullptr, FName("FlavorText")));
        Root->AddChildToCanvas(NewObject<UTextBlock>(Screen->WidgetTree, nullptr, FName("ShaderCompilationProgressLabel")));
        Root->AddChildToCanvas(NewObject<UImageCycler>(Screen->WidgetTree, nullptr, FName("BackgroundImages")));
        Screen->FadeInAnim = NewObject<UWidgetAnimation>(Screen);
        Screen->FadeOutAnim = NewObject<UWidgetAnimation>(Screen);
        // Comes last, because the flavour texts and their shuffled order are read straight after
        // MakeScreen, before any frame: tables, tree and animations have to be in place by now.
        Screen->Initialize();
        return Screen;
    }
    UStringTable* ThreeFlavors()
    {
        return MakeTable(R"({"TableId": "LoadingFlavorsTest", "Entries": {"A": "Alpha", "B": "Beta", "C": "Gamma"}})");
    }
    UStringTable* ScreenTexts()
    {
        return MakeTable(R"({"TableId": "LoadingTextsTest", "Entries": {"ShaderCompilationProgressFormat": "Preparing shaders {Value}%"}})");
    }
};
} // namespace

TEST_F(LoadingScreenWidget, EveryFlavorTextShowsOnceBeforeAnyRepeatsAndSlidesInWithACircularEase)
{
    // Seeds the shuffle so that a run can be repeated. The checks don't depend on the order drawn:
    // they compare sets, or look a text up through Order.
    FMath::SRand(1234);
    ULoadingScreenUnderTest* Screen = MakeScreen(ThreeFlavors(), ScreenTexts());
    ASSERT_EQ(Screen->GetFlavorTexts().size(), 3u);
    const std::vector<int32> Order = Screen->GetShuffledOrder();
    EXPECT_EQ(std::set<int32>(Order.begin(), Order.end()), (std::set<int32>{0, 1, 2}));

    Screen->FadeInLoadingScreen(FLoadingScreenParams(), TDelegate<void()>());
    // One text is four steps: slide in for 1 s, stay for 8 s, slide out for 1 s, pause for 0.5 s.
    EXPECT_EQ(Screen->GetNumQueuedSteps(), 4u);
    Screen->Frame(0.5f); // halfway through the slide-in
    // The circular ease at half time: sqrt(1 - (1 - 0.5)^2) = sqrt(0.75), about 0.866, where a
    // linear fade would give 0.5.
    EXPECT_NEAR(Screen->FlavorText->GetRenderOpacity(), std::sqrt(0.75f), 1e-5f);
    EXPECT_EQ(Screen->FlavorText->GetText().ToString(), Screen->GetFlavorTexts()[size_t(Order[0])].ToString());
    // The text comes from the left, so halfway through its offset is still negative.
    EXPECT_LT(Screen->FlavorText->GetRenderTransform().Translation.X, 0.0);

    // 10.5 s per text (1 + 8 + 1 + 0.5): the next three shown are the rest of the order, then a new round starts.
    std::vector<FString> Shown = {Screen->FlavorText->GetText().ToString()};
    // 42 frames of 0.25 s are the 10.5 s of one text, so the loop covers four texts. It starts 0.5
    // s into the first and ends 0.5 s into the fifth.
    for (int32 Tick = 0; Tick < 4 * 42; ++Tick)
    {
        Screen->Frame(0.25f);
        const FString Now = Screen->FlavorText->GetText().ToString();
        // Records changes, not frames. Should a new round open with the text that closed the last
        // one, the two merge into one entry, so the length of Shown is only checked from below.
        if (Now != Shown.back())
        {
            Shown.push_back(Now);
        }
    }
    ASSERT_GE(Shown.size(), 3u);
    // Takes the first three entries alone, since whatever follows belongs to a new round with an
    // order of its own.
    EXPECT_EQ(std::set<FString>(Shown.begin(), Shown.begin() + 3), (std::set<FString>{"Alpha", "Beta", "Gamma"}));
}

TEST_F(LoadingScreenWidget, WithoutFlavorTablesOrFormatNothingIsQueuedOrLabelledAndNothingFails)
{
    FShaderPipelineCache::SetNumPrecompilesRemaining(1000);
    // No table and a table without entries have to behave alike: an empty order and nothing
    // queued.
    for (UStringTable* Flavors : {static_cast<UStringTable*>(nullptr), MakeTable(R"({"TableId": "LoadingEmptyTest", "Entries": {}})")})
    {
        ULoadingScreenUnderTest* Screen = MakeScreen(Flavors, nullptr);
        EXPECT_TRUE(Screen->GetShuffledOrder().empty());
        Screen->FadeInLoadingScreen(FLoadingScreenParams(), TDelegate<void()>());
        EXPECT_EQ(Screen->GetNumQueuedSteps(), 0u);
        Screen->EndAnimation(Screen->FadeInAnim);
        // The pass before left the count at 250. Progress is measured against the larger count
        // seen, so each pass has to start from 1000 again.
        FShaderPipelineCache::SetNumPrecompilesRemaining(1000);
        // Two seconds of frames, well past the delay before shader progress may show.
        for (int32 Tick = 0; Tick < 8; ++Tick)
        {
            Screen->Frame(0.25f);
        }
        FShaderPipelineCache::SetNumPrecompilesRemaining(250);
        Screen->Frame(0.25f);
        EXPECT_FLOAT_EQ(Screen->FlavorText->GetRenderOpacity(), 0.0f);
        // 250 of 1000 jobs remain: (1000 - 250) / 1000 = 0.75. Progress is kept even though there
        // is no format to print it with.
        EXPECT_FLOAT_EQ(Screen->GetShownProgress(), 0.75f);
        EXPECT_TRUE(Screen->ShaderCompilationProgressLabel->GetText().ToString().empty()) << "no format, no label";
    }
}

TEST_F(LoadingScreenWidget, ShaderProgressShowsOnlyAboveAHundredJobsAfterTheDelayAndNeverGoesBack)
{
    ULoadingScreenUnderTest* Screen = MakeScreen(ThreeFlavors(), ScreenTexts());
    int32 FadedIn = 0;
    // Shown with fade three times before its end: the end still reports once.
    for (int32 Showing = 0; Showing < 3; ++Showing)
    {
        // Each showing hands over its own callback before the earlier fade has ended. All three
        // raise the same counter, so a callback reported twice, or an older one kept, would push
        // it past 1.
        Screen->FadeInLoadingScreen(FLoadingScreenParams(), TDelegate<void()>::CreateLambda([&] { ++FadedIn; }));
    }
    Screen->EndAnimation(Screen->FadeInAnim);
    EXPECT_EQ(FadedIn, 1);
    UWidget* Box = Screen->ShaderCompilationMessageBox;

    // The boundary itself: 100 jobs are still too few, even after a whole second.
    FShaderPipelineCache::SetNumPrecompilesRemaining(100);
    Screen->Frame(1.0f);
    EXPECT_EQ(Box->GetVisibility(), ESlateVisibility::Collapsed) << "100 or fewer never show";
    // That second earns nothing towards the delay. From here frames of 0.25, 0.2 and 0.1 s pass
    // with the box still collapsed, and the next 0.1 s frame shows it.
    FShaderPipelineCache::SetNumPrecompilesRemaining(1000);
    Screen->Frame(0.25f);
    Screen->Frame(0.2f);
    FShaderPipelineCache::SetNumPrecompilesRemaining(250);
    Screen->Frame(0.1f);
    EXPECT_EQ(Box->GetVisibility(), ESlateVisibility::Collapsed) << "within 0.5 s of the fade-in's end";
    Screen->Frame(0.1f);
    EXPECT_EQ(Box->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
    EXPECT_EQ(Screen->ShaderCompilationProgressLabel->GetText().ToString(), "Preparing shaders 75%");
    // The count climbs from 250 to 600, which against 1000 would be 40%. The label stays at the
    // best value reached, 75%.
    FShaderPipelineCache::SetNumPrecompilesRemaining(600);
    Screen->Frame(0.1f);
    EXPECT_EQ(Screen->ShaderCompilationProgressLabel->GetText().ToString(), "Preparing shaders 75%");
    // The state change hides the box at once, with no frame in between and 600 jobs still to do.
    Screen->OnLoadingScreenStateChanged(ELoadingScreenState::Hold);
    EXPECT_EQ(Box->GetVisibility(), ESlateVisibility::Collapsed) << "hidden in Hold while jobs remain";

    // Halves go to the even neighbour: 0.125 is 12.5 and gives 12, while 0.375 is 37.5 and gives
    // 38. All the fractions here are exact in binary, so no rounding error blurs the tie.
    const std::pair<float, const char*> Values[] = {{0.125f, "12"}, {0.375f, "38"}, {0.75f, "75"}, {1.0f, "100"}, {0.0f, "0"}};
    for (const auto& [Progress, Text] : Values)
    {
        EXPECT_EQ(UQSLoadingScreenWidget::FormatProgressValue(Progress).ToString(), Text) << Progress;
    }
}

TEST_F(LoadingScreenWidget, OnlyAFadeOutItStartedDeactivatesIt)
{
    ULoadingScreenUnderTest* Screen = MakeScreen(ThreeFlavors(), ScreenTexts());
    Screen->ActivateWidget();
    // The end of a fade-out nobody asked for must be ignored, or a stray animation event would
    // close a screen in use.
    Screen->EndAnimation(Screen->FadeOutAnim);
    EXPECT_TRUE(Screen->IsActivated()) << "no fade-out was started";
    Screen->FadeOutLoadingScreen();
    Screen->FadeInLoadingScreen(FLoadingScreenParams(), TDelegate<void()>()); // shown again while fading out
    // The second showing took back the pending fade-out, so the late end of its animation no
    // longer deactivates the screen.
    Screen->EndAnimation(Screen->FadeOutAnim);
    EXPECT_TRUE(Screen->IsActivated());
    Screen->FadeOutLoadingScreen();
    // The showing queued four steps. Fading out drops the three that wait and lets the running one
    // finish, so the text does not jump.
    EXPECT_EQ(Screen->GetNumQueuedSteps(), 1u) << "only the running step stays";
    Screen->EndAnimation(Screen->FadeOutAnim);
    EXPECT_FALSE(Screen->IsActivated());
}

TEST_F(LoadingScreenWidget, ThreeVideosPlayInTurnAndTheScreenMayGoOnlyAfterTheLastEndsPlusATenth)
{
    UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(World());
    ASSERT_NE(Loading, nullptr);
    FLoadingScreenParams Params;
    Params.bPlayVideo = true;
    Params.VideoNames = {"One", "Two", "Three"};
    Loading->RequestLoadingScreen(Params, TDelegate<void()>());
    const double Lengths[] = {2.0, 3.0, 4.0};
    for (size_t Index = 0; Index < 3; ++Index)
    {
        // Lengths are kept by URL, so they go through the same GetVideoUrl that the screen's
        // videos use, and they are registered before the first video opens.
        UBinkMediaPlayer::SetMediaDuration(UQSLoadingScreenWidget::GetVideoUrl(Params.VideoNames[Index]), Lengths[Index]);
    }
    ULoadingScreenUnderTest* Screen = MakeScreen(ThreeFlavors(), ScreenTexts());
    auto* Player = NewObject<UBinkMediaPlayer>(Screen);
    Screen->VideoPlayer = Player;
    EXPECT_DOUBLE_EQ(Screen->GetEarliestHideTime(), 0.0) << "no video plays";
    Screen->FadeInLoadingScreen(Params, TDelegate<void()>());
    EXPECT_EQ(Screen->GetNumQueuedSteps(), 0u) << "no flavour texts over a video";
    EXPECT_EQ(Screen->VideoContainer->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
    // One second past the clock's 50, although the first video runs until 52. While more videos
    // wait, the answer is not yet tied to a video's end.
    EXPECT_DOUBLE_EQ(Screen->GetEarliestHideTime(), 51.0);
    // 50 + 2 is the end of the first video. The tick has zero length because the player judges the
    // end by the clock; ticking it opens the second, which ends at 52 + 3 = 55.
    FPlatformTime::SetOverride(52.0);
    Player->Tick(0.0f);
    FPlatformTime::SetOverride(55.0);
    Player->Tick(0.0f);
    EXPECT_EQ(Player->GetUrl(), "./Movies/Three.bk2");
    // The last video opened at 55 and lasts 4 s; with the tenth added the screen may go at 59.1.
    EXPECT_DOUBLE_EQ(Screen->GetEarliestHideTime(), 55.0 + 4.0 + 0.1);
    EXPECT_EQ(Player->GetOpenedUrls(), (std::vector<FString>{"./Movies/One.bk2", "./Movies/Two.bk2", "./Movies/Three.bk2"}));
    // Activated first so that there is an active screen to close; deactivating it has to stop the
    // player too.
    Screen->ActivateWidget();
    Screen->DeactivateWidget();
    EXPECT_FALSE(Player->IsPlaying()) << "closed with the screen";
}

TEST_F(LoadingScreenWidget, TheBundledScreenShowsItsThreeFlavorTextsOverOneOfItsBackgroundsAndAVideoShowsNone)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    UClass* Class = TSoftClassPtr<UQSLoadingScreenWidget>(FSoftObjectPath("/Game/UI/Loading/WBP_LoadingScreen.WBP_LoadingScreen_C")).LoadSynchronous();
    ASSERT_NE(Class, nullptr);
    // MakeScreen is not used here: tree, bindings, tables and textures all have to come from the
    // loaded class.
    auto* Screen = CreateWidget<UQSLoadingScreenWidget>(GameInstance(), Class);
    ASSERT_NE(Screen, nullptr);
    EXPECT_EQ(Screen->GetFlavorTexts().size(), 3u);
    ASSERT_NE(Screen->BackgroundImages, nullptr);
    ASSERT_NE(Screen->BackgroundImages->Background, nullptr);
    // A copy, so the later comparison does not depend on what a showing does to the cycler's own
    // list.
    const std::vector<TSoftObjectPtr<UTexture2D>> Backgrounds = Screen->BackgroundImages->Textures;
    ASSERT_EQ(Backgrounds.size(), 2u);

    Screen->FadeInLoadingScreen(FLoadingScreenParams(), TDelegate<void()>());
    const TSoftObjectPtr<UTexture2D> Shown = Screen->BackgroundImages->Background->BackgroundTexture;
    // Which of the two appears is left to the cycler, so either one passes.
    EXPECT_TRUE(Shown == Backgrounds[0] || Shown == Backgrounds[1]) << Shown.ToString();
    EXPECT_EQ(Screen->GetNumQueuedSteps(), 4u) << "the first flavour text is on its way";

    FLoadingScreenParams Video;
    Video.bPlayVideo = true;
    // Shown again without a fade-out in between: the video showing has to take away the background
    // that the first one set.
    Screen->FadeInLoadingScreen(Video, TDelegate<void()>());
    EXPECT_TRUE(Screen->BackgroundImages->Background->BackgroundTexture.IsNull());
}
