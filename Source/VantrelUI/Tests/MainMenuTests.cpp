// The main menu's background volume (the fades as the menu shows and hides and as the window gains or loses the
// focus, the player's volumes) and its saves-changed event; the title screen's logo and its dismissal.
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "OstraGameUserSettings.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "ServiceDoubles.h"
#include "UISystem/MainMenu/MainMenuBase.h"
#include "UISystem/MainMenu/TitleScreen.h"
#include "Framework/BinkMediaPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/Image.h"
#include "UI/SlateApplication.h"
#include "UI/SlateBrushAsset.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Carries the input action from the fixture to the title screen's constructor, which takes no
// arguments. SetUp fills it and TearDown empties it, so a title screen made outside that span has
// no action.
FDataTableRowHandle GTitleScreenTestAction;

// The designer's title screen: its action set before it initialises, as its document would.
class UTestTitleScreen : public UTitleScreen
{
    QS_CLASS(UTestTitleScreen, UTitleScreen)
public:
    // Copies the handle at construction, ahead of any initialisation that reads it. Changing the
    // global later does not reach screens already made.
    UTestTitleScreen() { TriggeringInputAction = GTitleScreenTestAction; }
    int32 Hidden = 0;
    // Counts the hook calls, so that a second dismissal within one activation would show.
    void OnTitleScreenHidden() override { ++Hidden; }
};

class UTestMainMenu : public UMainMenuBase
{
    QS_CLASS(UTestMainMenu, UMainMenuBase)
public:
    // Stands in for the script event and counts how often changed saves reach the menu.
    void OnSaveListModified() override { ++SaveListModified; }
    int32 SaveListModified = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(UTestTitleScreen, "VantrelUITests")
QS_IMPLEMENT_CLASS(UTestMainMenu, "VantrelUITests")

namespace
{
class MainMenuScreens : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Makes the engine's settings object one that UserSettings can cast to; the volume and
        // background-play tests use it without a null check.
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        // The doubles must be registered before the engine starts, because the game instance
        // creates its subsystems then. The lists pair up by position: the first double stands in
        // for the first interface, the second for the second.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestUIAudio::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UVantrelUIAudio::StaticClass()});
        FEngineTest::SetUp();
        // The loading screen has to be gone before a menu or title screen is activated. An ASSERT
        // that fails in SetUp also keeps the test body from running.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Controller = World()->GetFirstPlayerController();
        Actions = NewObject<UDataTable>(World());
        Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
        FCommonInputActionDataBase Row;
        Row.DisplayName = FText::FromString("Continue");
        // The same key that PressContinue sends; the two have to change together.
        Row.KeyboardInputTypeInfo.Key = EKeys::SpaceBar;
        Actions->AddRow(FName("Continue"), Row);
        GTitleScreenTestAction = FDataTableRowHandle{Actions, FName("Continue")};
        // A test may end with the window inactive, as the focus test does, so each one starts by
        // giving it the focus.
        FSlateApplication::Get().SetApplicationActive(true);
    }
    void TearDown() override
    {
        // The handle points to a table owned by the world, so it is dropped before the world goes.
        // The doubles are uninstalled last, after the engine that uses them.
        GTitleScreenTestAction = FDataTableRowHandle();
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UOstraGameUserSettings* UserSettings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }
    UTestMainMenu* PushMenu()
    {
        auto* Menu = CreateWidget<UTestMainMenu>(Controller);
        // The player is set before activation, since activation starts the fade that writes its
        // volume.
        Menu->BackgroundVideoPlayer = NewObject<UBinkMediaPlayer>(Menu);
        Menu->AddToViewport(1);
        Menu->ActivateWidget();
        return Menu;
    }
    // The fade runs on the core ticker, not on the menu's own tick, so this moves it without
    // running a world frame.
    static void Advance(float Seconds) { FTSTicker::GetCoreTicker().Tick(Seconds); }
    // Sends the release as well, so that the next call counts as a fresh press and not as a key
    // still held.
    static void PressContinue()
    {
        FSlateApplication& App = FSlateApplication::Get();
        App.ProcessKeyDownEvent(FKeyEvent(EKeys::SpaceBar, App.GetModifierKeys(), 0, false));
        App.ProcessKeyUpEvent(FKeyEvent(EKeys::SpaceBar, App.GetModifierKeys(), 0));
    }

    APlayerController* Controller = nullptr;
    UDataTable* Actions = nullptr;
};
} // namespace

TEST_F(MainMenuScreens, TheBackgroundFadesInWithTheMenuAndOutAndBackWithTheWindowsFocus)
{
    // With background play off, losing the focus has to silence the menu; the end of the test
    // switches it on for the opposite case.
    UserSettings()->SetSettingAsBool(EOstraSetting::Audio_Settings_PlayInBackground, false, EOstraSettingChangeMode::Regular);
    UTestMainMenu* Menu = PushMenu();
    ASSERT_TRUE(Menu->IsActivated());
    EXPECT_EQ(Menu->GetAudioState(), EMainMenuAudioState::FadingIn);
    Advance(0.1f);
    // 0.1 s is half of the 0.2 s blend, hence half volume.
    EXPECT_NEAR(Menu->GetBackgroundAudioVolume(), 0.5f, 1e-4);
    Advance(0.1f);
    EXPECT_EQ(Menu->GetAudioState(), EMainMenuAudioState::Playing);
    EXPECT_NEAR(Menu->BackgroundVideoPlayer->GetVolume(), 1.0f, 1e-5);

    FSlateApplication::Get().SetApplicationActive(false);
    EXPECT_EQ(Menu->GetAudioState(), EMainMenuAudioState::FadingOut);
    Advance(0.1f);
    EXPECT_NEAR(Menu->GetBackgroundAudioVolume(), 0.5f, 1e-4) << "halfway through the 0.2 s blend";
    FSlateApplication::Get().SetApplicationActive(true);
    EXPECT_EQ(Menu->GetAudioState(), EMainMenuAudioState::FadingIn);
    EXPECT_NEAR(Menu->GetBackgroundAudioVolume(), 0.5f, 1e-4) << "from the level reached";
    Advance(0.1f);
    // The turned fade starts at 0.5 and takes the full 0.2 s again: after 0.1 s it has covered
    // half of the way left, 0.5 + 0.5 / 2 = 0.75. A fade starting from zero would be at 0.5.
    EXPECT_NEAR(Menu->GetBackgroundAudioVolume(), 0.75f, 1e-4);
    Advance(0.1f);
    EXPECT_EQ(Menu->GetAudioState(), EMainMenuAudioState::Playing);

    ASSERT_TRUE(UserSettings()->SetSettingAsBool(EOstraSetting::Audio_Settings_PlayInBackground, true, EOstraSettingChangeMode::Regular));
    FSlateApplication::Get().SetApplicationActive(false);
    EXPECT_EQ(Menu->GetAudioState(), EMainMenuAudioState::Playing) << "playing in the background keeps it audible";
}

TEST_F(MainMenuScreens, HidingAndShowingMidFadeTurnsTheFadeAndAskingAgainKeepsItRunning)
{
    UTestMainMenu* Menu = PushMenu();
    // A quarter of the blend, so both turns below happen in the middle of a fade.
    Advance(0.05f);
    Menu->DeactivateWidget();
    EXPECT_EQ(Menu->GetAudioState(), EMainMenuAudioState::FadingOut);
    Menu->ActivateWidget();
    EXPECT_EQ(Menu->GetAudioState(), EMainMenuAudioState::FadingIn);
    // Read after two turns with no tick between them, so it is the level that the first 0.05 s
    // reached.
    const float Reached = Menu->GetBackgroundAudioVolume();
    Advance(0.05f);
    // Asks for the direction already running. If that started the fade over from its beginning,
    // repeated requests could hold the volume where it is.
    Menu->FadeMenuBackgroundAudio(true);
    Advance(0.05f);
    EXPECT_GT(Menu->GetBackgroundAudioVolume(), Reached) << "a repeated request in the running direction does not freeze the volume";
    // Longer than a whole blend, so the volume must stop at exactly 1 and not overshoot.
    Advance(0.2f);
    EXPECT_EQ(Menu->GetAudioState(), EMainMenuAudioState::Playing);
    EXPECT_FLOAT_EQ(Menu->GetBackgroundAudioVolume(), 1.0f);
}

TEST_F(MainMenuScreens, TheMasterAndEffectsVolumesScaleTheVideoAtOnceWithinZeroToOne)
{
    UTestMainMenu* Menu = PushMenu();
    Advance(0.3f);
    ASSERT_EQ(Menu->GetAudioState(), EMainMenuAudioState::Playing);
    UOstraGameUserSettings* Settings = UserSettings();
    ASSERT_TRUE(Settings->SetSetting(EOstraSetting::Audio_Volume_Master, 50.0f, EOstraSettingChangeMode::Regular));
    ASSERT_TRUE(Settings->SetSetting(EOstraSetting::Audio_Volume_Effects, 40.0f, EOstraSettingChangeMode::Regular));
    // Both settings are percentages and multiply: 0.5 * 0.4 = 0.2. No tick comes between the
    // change and the check, so the new volume is applied at once.
    EXPECT_NEAR(Menu->BackgroundVideoPlayer->GetVolume(), 0.2f, 1e-5);
    // A mark on the player. Had the music setting caused a recalculation, the volume would have
    // gone back to 0.2.
    Menu->BackgroundVideoPlayer->SetVolume(0.9f);
    Settings->SetSetting(EOstraSetting::Audio_Volume_Music, 10.0f, EOstraSettingChangeMode::Regular);
    EXPECT_FLOAT_EQ(Menu->BackgroundVideoPlayer->GetVolume(), 0.9f) << "another setting leaves the video alone";
    // Too high, negative, not a number and infinite. The result of SetSetting is left unchecked on
    // purpose: refusing the value and clamping it are both fine, as long as the player's volume
    // stays finite and within 0 to 1.
    for (float Bad : {250.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(Bad);
        Settings->SetSetting(EOstraSetting::Audio_Volume_Master, Bad, EOstraSettingChangeMode::Regular);
        const float Volume = Menu->BackgroundVideoPlayer->GetVolume();
        EXPECT_TRUE(std::isfinite(Volume) && Volume >= 0.0f && Volume <= 1.0f) << Volume;
    }
}

TEST_F(MainMenuScreens, TheScriptsHearOfChangedSavesOnlyWhileTheMenuIsActive)
{
    UTestMainMenu* Menu = PushMenu();
    auto* Saves = Cast<UTestSaveSystem>(GetSaveSystem());
    ASSERT_NE(Saves, nullptr);
    Saves->SaveListChanged.Broadcast();
    EXPECT_EQ(Menu->SaveListModified, 1);
    Menu->DeactivateWidget();
    // The menu must have let go of the event on deactivation, so the count stays at 1.
    Saves->SaveListChanged.Broadcast();
    EXPECT_EQ(Menu->SaveListModified, 1);
}

TEST_F(MainMenuScreens, TheTitleScreenIsDismissedOncePerActivationWithItsCloseSound)
{
    auto* Title = CreateWidget<UTestTitleScreen>(Controller);
    Title->AddToViewport(1);
    Title->ActivateWidget();
    ASSERT_TRUE(Title->IsActivated());
    PressContinue();
    // The second press arrives after the screen is dismissed. It must neither call the hook nor
    // play the sound again, which the counts of 1 below confirm.
    PressContinue();
    EXPECT_EQ(Title->Hidden, 1);
    EXPECT_TRUE(Title->IsDismissed());
    // Dismissed, the screen can still be drawn but no longer takes the pointer.
    EXPECT_EQ(Title->GetVisibility(), ESlateVisibility::HitTestInvisible);
    const auto* Audio = Cast<UTestUIAudio>(GameInstance()->GetSubsystem<UVantrelUIAudio>());
    ASSERT_NE(Audio, nullptr);
    ASSERT_EQ(Audio->Played.size(), 1u);
    // Looks for the event's name inside the recorded entry, so whatever else the entry holds does
    // not matter.
    EXPECT_NE(Audio->Played.front().find("TitleScreen Close Event"), FString::npos) << Audio->Played.front();

    // A new activation resets the dismissed flag and the visibility, so the next press counts
    // again.
    Title->DeactivateWidget();
    Title->ActivateWidget();
    EXPECT_FALSE(Title->IsDismissed());
    EXPECT_EQ(Title->GetVisibility(), ESlateVisibility::Visible);
    PressContinue();
    EXPECT_EQ(Title->Hidden, 2) << "shown again, the screen can be dismissed again";
}

TEST_F(MainMenuScreens, TheTitleShowsTheGlobalLogoWithoutARegionOverrideAndNoBrushForAnythingElse)
{
    // Named and owned by the world, so that its path name leads back to this object when the soft
    // pointer is resolved.
    auto* Brush = NewObject<USlateBrushAsset>(World(), nullptr, FName("GlobalLogoBrush"));
    Brush->Brush.ResourceName = FName("Logo_Global");
    auto* NotABrush = NewObject<UBinkMediaPlayer>(World(), nullptr, FName("NotABrush"));
    struct FCase
    {
        UObject* Logo;
        FName Expected;
    };
    // A real brush, an object of the wrong class at a valid path, and no logo at all. The last two
    // must both end with no brush.
    for (const FCase& Case : {FCase{Brush, FName("Logo_Global")}, FCase{NotABrush, NAME_None}, FCase{nullptr, NAME_None}})
    {
        SCOPED_TRACE(Case.Expected.ToString());
        auto* Title = CreateWidget<UTestTitleScreen>(Controller);
        Title->WidgetTree = NewObject<UWidgetTree>(Title);
        Title->Logo = NewObject<UImage>(Title->WidgetTree, nullptr, FName("Logo"));
        Title->WidgetTree->RootWidget = Title->Logo;
        Title->GlobalLogo = TSoftObjectPtr<USlateBrushAsset>(FSoftObjectPath(Case.Logo ? Case.Logo->GetPathName() : FString()));
        // An override for a region other than this build's; having it in the map must not affect
        // the result.
        Title->RegionLogoOverrides[EOstraSKURegion::Japan] = TSoftObjectPtr<USlateBrushAsset>(FSoftObjectPath(Brush->GetPathName()));
        // Filled in beforehand, so that the cases expecting NAME_None prove the old brush was
        // removed and not just left unset.
        FSlateBrush Stale;
        Stale.ResourceName = FName("Stale");
        Title->Logo->SetBrush(Stale);
        // The logo is resolved on the way into the viewport, so tree, image and soft pointers all
        // have to be set before this call.
        Title->AddToViewport(1);
        EXPECT_EQ(Title->Logo->GetBrush().ResourceName, Case.Expected);
        Title->RemoveFromParent();
    }
}
