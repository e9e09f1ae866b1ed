// The settings lines' click handlers, the settings page's lines and the key capture of the key-binding screen, over
// the input module's test inputs (Jump, Attack, Block, Dodge rebindable; Jump on SpaceBar).
#include "EngineTestFixture.h"
#include "InputBlockProcessor.h"
#include "LoadingScreenWaiter.h"
#include "OstraGameUserSettings.h"
#include "OstraInputMappingSubsystem.h"
#include "OstraInputModule.h"
#include "OstraInputDisplaySystem.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraSettingsSubsystem.h"
#include "OstraSettingsUIDeveloperSettings.h"
#include "Core/StringUtils.h"
#include "PresentationDoubles.h"
#include "ServiceDoubles.h"
#include "UISystem/Settings/ClearShaderCacheCustomHandler.h"
#include "UISystem/Settings/GammaCustomHandler.h"
#include "UISystem/Settings/KeyBindingWidget.h"
#include "UISystem/Settings/KeybindCustomHandler.h"
#include "UISystem/Settings/SettingTabWidget.h"
#include "UISystem/Settings/SettingsFunctionLibrary.h"
#include "UISystem/Dialogs/QSDialogBase.h"
#include "TestFrontendFixture.h"
#include "UI/CommonUI/CommonTextBlock.h"
#include "UISystem/VantrelUISettings.h"
#include "VantrelWorldTags.h"
#include "Content/AssetRegistry.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"
#include "Input/InputPreProcessor.h"
#include "UI/SlateApplication.h"

#include <gtest/gtest.h>

// The input module's test presets name themselves by these tags.
QS_DEFINE_NATIVE_TAG(TAG_SettingsTestPresetKeyboard, "Test.Input.Preset.Keyboard");
QS_DEFINE_NATIVE_TAG(TAG_SettingsTestPresetFirst, "Test.Input.Preset.First");

// The page's script: the lines it was asked to make, by name.
class UTestSettingTab : public USettingTabWidget
{
    QS_CLASS(UTestSettingTab, USettingTabWidget)
public:
    // Records the line and builds no widget. A separator gets "-- " in front and a key-binding
    // line its mapping in brackets, so a generated line without a display name reads " [Jump]".
    void CreateSettingWidget(const FOstraSettingEntry& InEntry) override
    {
        const auto* Keybind = InEntry.CustomHandler.GetPtr<FKeybindCustomHandler>();
        Made.push_back((InEntry.Type == EOstraSettingEntryType::Separator ? "-- " : "") + InEntry.DisplayName.ToString() +
                       (Keybind ? " [" + Keybind->MappingName.ToString() + "]" : ""));
    }
    // Grows with every page set up on this object, so tests clear it before they set up the next
    // one.
    std::vector<FString> Made;
};
QS_IMPLEMENT_CLASS(UTestSettingTab, "VantrelUITests")

// A line's handler that tracks the applied and default states as it is told, and counts its reverts.
struct FPageTestHandler : public FOstraSettingCustomHandler
{
    QS_DERIVED_STRUCT(FPageTestHandler, FOstraSettingCustomHandler)
    bool TracksAppliedState(const UObject*) const override { return bTracks; }
    bool HasUnappliedValue(const UObject*) const override { return bUnapplied; }
    // The comma expression counts the call and then answers true. RevertToDefault counts in the
    // same place but answers false, so a test can see that the handler's own answer is passed on.
    bool RevertToApplied(const UObject*) const override { return ++Reverts(), true; }
    bool TracksDefaultState(const UObject*) const override { return bTracks; }
    // One flag feeds both questions. While it is false, the handler says "not at default" of a
    // line the settings model calls default, and that contradiction shows which of the two has
    // answered.
    bool IsAtDefault(const UObject*) const override { return bUnapplied; }
    bool RevertToDefault(const UObject*) const override { return ++Reverts(), false; }
    // The count is static because the methods are const and the handler is copied into an
    // instanced struct, where a count in the object would be out of the test's reach. It lasts
    // beyond a test, so the user sets it to 0 first.
    static int32& Reverts()
    {
        static int32 Count = 0;
        return Count;
    }
    bool bTracks = true;
    bool bUnapplied = false;
};
QS_IMPLEMENT_STRUCT(FPageTestHandler, "VantrelUITests")

// The designer's dialog: a title and a button box, as the game's dialog widget has.
class USettingsTestDialog : public UQSDialogBase
{
    QS_CLASS(USettingsTestDialog, UQSDialogBase)
public:
    void NativeOnInitialized() override
    {
        // The label is made before the base initialises, so that it exists when the base class
        // sets itself up.
        TitleLabel = NewObject<UCommonTextBlock>(this, nullptr, FName("TitleLabel"));
        Super::NativeOnInitialized();
    }
};
QS_IMPLEMENT_CLASS(USettingsTestDialog, "VantrelUITests")

namespace
{
// Stands after every other pre-processor: the keys that reach it were passed on.
class FPassedKeys : public IInputProcessor
{
public:
    bool HandleKeyDownEvent(const FKeyEvent& InKeyEvent) override
    {
        Keys.push_back(InKeyEvent.GetKey());
        // Answers true, so an input recorded here goes no further into the application and cannot
        // act on a widget.
        return true;
    }
    bool HandleMouseButtonDownEvent(const FPointerEvent& MouseEvent) override
    {
        Keys.push_back(MouseEvent.GetEffectingButton());
        return true;
    }
    bool HandleMouseWheelOrGestureEvent(const FPointerEvent&) override
    {
        // A wheel event carries a distance and no button, so the axis key is recorded in its
        // place.
        Keys.push_back(EKeys::MouseWheelAxis);
        return true;
    }
    // Empty after an input means that an earlier processor consumed it.
    std::vector<FKey> Keys;
};

class SettingsEntries : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The settings class named here is what lets the cast in UserSettings() succeed. The input
        // lines choose the Enhanced Input classes and point the input module at the test table,
        // context and presets.
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"},
                {"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"
                          "[/Script/OstraInput.OstraInputSettings]\nMappedInputsTable=/OstraInputTests/Input/DT_TestInputs\n"
                          "+RebindableMappingContexts=/OstraInputTests/Input/IMC_Test\nDefaultKeyboardPreset=/OstraInputTests/Input/DA_Keyboard\n"
                          "+GamepadPresets=/OstraInputTests/Input/DA_GamepadFirst\n"}};
    }
    void SetUp() override
    {
        // The /OstraInputTests/ paths in GetConfig lie under this mount, so it has to exist before
        // the base set-up starts the engine.
        FAssetRegistry::Get().MountContent("/OstraInputTests/", FPaths::SourceRoot() + "/Plugins/OstraInput/Source/OstraInput/Tests/Content");
        FServiceDoubles::Install({UTestUIAudio::StaticClass()});
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    // The mappings belong to the local player, so a screen without an owning player has no way to
    // reach them.
    UOstraInputMappingSubsystem* Mapping() const { return PC()->GetLocalPlayer()->GetSubsystem<UOstraInputMappingSubsystem>(); }
    std::vector<FString>& Sounds() const { return GameInstance()->GetSubsystem<UTestUIAudio>()->Played; }
    // The last argument asks for the pending key. With no change pending this is the key in force,
    // which is why tests can use it to check the starting state too.
    FKey PendingKey(const char* Name) const { return Mapping()->GetInputForMapping(FName(Name), true).KeyboardKey; }
    UOstraGameUserSettings* UserSettings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }

    // The key-binding screen, active on the viewport, aimed at the mapping.
    UKeyBindingWidget* OpenKeyBinding(const char* MappingName, bool bWithPlayer = true)
    {
        auto* Screen = NewObject<UKeyBindingWidget>(World());
        if (bWithPlayer)
        {
            Screen->SetOwningPlayer(PC());
        }
        // The target is set before activation, so the capture starts with it. A null name leaves
        // the empty name, the case of a screen that was never aimed.
        Screen->TargetMappingName = MappingName ? FName(MappingName) : FName();
        Screen->AddToViewport(0);
        Screen->ActivateWidget();
        // Drops the sounds of opening the screen, so that the tests count those of the capture
        // alone.
        Sounds().clear();
        return Screen;
    }
    static bool KeyDown(const FKey& Key)
    {
        FSlateApplication& App = FSlateApplication::Get();
        return App.ProcessKeyDownEvent(FKeyEvent(Key, App.GetModifierKeys(), 0, false));
    }
    // The sign gives the direction: below zero is a turn down, above zero a turn up, and zero is
    // an event without a turn.
    static bool Wheel(float Delta)
    {
        FSlateApplication& App = FSlateApplication::Get();
        return App.ProcessMouseWheelOrGestureEvent(FPointerEvent({}, App.GetCursorPos(), FKey(), Delta, App.GetModifierKeys()));
    }
    static bool MouseDown(const FKey& Button)
    {
        FSlateApplication& App = FSlateApplication::Get();
        return App.ProcessMouseButtonDownEvent(FPointerEvent({}, App.GetCursorPos(), Button, 0.0f, App.GetModifierKeys()));
    }
};
} // namespace

TEST_F(SettingsEntries, TheKeyBindingScreenBindsOneKeyOrCancels)
{
    ASSERT_EQ(PendingKey("Jump"), EKeys::SpaceBar);
    const auto Passed = std::make_shared<FPassedKeys>();
    // The low priority sorts this processor behind the screen's capture, so it sees what the
    // capture lets through.
    FSlateApplication::Get().RegisterInputPreProcessor(Passed, {EInputPreProcessorType::Game, -1000});
    struct FCase
    {
        const char* What;
        std::function<bool()> Press;
        bool bConsumed;
        FKey JumpAfter;
        const char* Sound;
        bool bStaysOpen;
    };
    // There are three kinds of outcome. A cancel passes the key on, closes the screen and keeps
    // SpaceBar. A binding consumes the input, closes the screen and plays the confirm sound. An
    // input that cannot be bound leaves the screen open and silent; a gamepad button and a wheel
    // without a turn are swallowed, while LeftCommand is passed on. The wheel binds by sign, so -1
    // gives MouseScrollDown and 2 gives MouseScrollUp.
    const FCase Cases[] = {
        {"Escape cancels", [] { return KeyDown(EKeys::Escape); }, false, EKeys::SpaceBar, "Settings PopupConfirm Cancel", false},
        {"the gamepad's back cancels", [] { return KeyDown(EKeys::Gamepad_FaceButton_Right); }, false, EKeys::SpaceBar, "Settings PopupConfirm Cancel", false},
        {"a gamepad button changes nothing", [] { return KeyDown(EKeys::Gamepad_FaceButton_Bottom); }, true, EKeys::SpaceBar, nullptr, true},
        {"LeftCommand passes on", [] { return KeyDown(EKeys::LeftCommand); }, false, EKeys::SpaceBar, nullptr, true},
        {"a key binds", [] { return KeyDown(EKeys::K); }, true, EKeys::K, "Settings PopupConfirm Confirm", false},
        {"the wheel down binds", [] { return Wheel(-1.0f); }, true, EKeys::MouseScrollDown, "Settings PopupConfirm Confirm", false},
        {"the wheel up binds", [] { return Wheel(2.0f); }, true, EKeys::MouseScrollUp, "Settings PopupConfirm Confirm", false},
        {"no turn of the wheel changes nothing", [] { return Wheel(0.0f); }, true, EKeys::SpaceBar, nullptr, true},
        {"a mouse button binds", [] { return MouseDown(EKeys::RightMouseButton); }, true, EKeys::RightMouseButton, "Settings PopupConfirm Confirm", false},
    };
    for (const FCase& Case : Cases)
    {
        // A binding case leaves its key pending on Jump, so each case starts by going back to
        // SpaceBar.
        Mapping()->ResetMappingToDefault(FName("Jump"));
        UKeyBindingWidget* Screen = OpenKeyBinding("Jump");
        std::vector<FString> Captured;
        Screen->OnKeyCaptured.AddLambda([&](FName Name, const FKey& Key, bool bRemapped) {
            Captured.push_back(Name.ToString() + " " + Key.GetFName().ToString() + (bRemapped ? "" : " (not remapped)"));
        });
        // Cleared right before the input, so that what is found afterwards comes from this case.
        Passed->Keys.clear();
        Case.Press();
        EXPECT_EQ(Passed->Keys.empty(), Case.bConsumed) << Case.What;
        EXPECT_EQ(PendingKey("Jump"), Case.JumpAfter) << Case.What;
        EXPECT_EQ(Screen->IsActivated(), Case.bStaysOpen) << Case.What;
        EXPECT_EQ(Screen->IsCapturing(), Case.bStaysOpen) << Case.What;
        // An assertion and not an expectation, because the next check reads the first sound.
        ASSERT_EQ(Sounds().size(), Case.Sound ? 1u : 0u) << Case.What;
        if (Case.Sound)
        {
            // A search from the back that may start at 0 only finds a match at the very beginning,
            // so this tests for a prefix and ignores what follows the name.
            EXPECT_EQ(Sounds()[0].rfind(Case.Sound, 0), 0u) << Case.What << ": " << Sounds()[0];
        }
        // A capture is reported once for a binding and not at all for a cancelled or ignored
        // input. The cases that bind are those where Jump ends on a key other than SpaceBar.
        EXPECT_EQ(Captured.size(), Case.JumpAfter != EKeys::SpaceBar ? 1u : 0u) << Case.What;
        // Takes the screen off the viewport, so the next case has its own screen alone in front of
        // the input.
        Screen->RemoveFromParent();
    }
    // The Slate application holds a share of the processor, so leaving the scope would not remove
    // it.
    FSlateApplication::Get().UnregisterInputPreProcessor(Passed);
}

TEST_F(SettingsEntries, WithoutAMappingOrItsServiceTheScreenStillCloses)
{
    UKeyBindingWidget* Unnamed = OpenKeyBinding(nullptr);
    FLogCapture Log;
    // K is consumed here although it ends in a cancel, while Escape is passed on when it cancels.
    EXPECT_TRUE(KeyDown(EKeys::K));
    EXPECT_FALSE(Unnamed->IsActivated()) << "no mapping: the first key cancels";
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].rfind("Settings PopupConfirm Cancel", 0), 0u);
    EXPECT_TRUE(Log.Contains("no mapping to bind K to"));
    Unnamed->RemoveFromParent();

    UKeyBindingWidget* Playerless = OpenKeyBinding("Jump", false);
    // Starts as true, so the check below fails when the callback does not come as well as when it
    // reports a remapped key.
    bool bRemapped = true;
    Playerless->OnKeyCaptured.AddLambda([&](FName, const FKey&, bool bInRemapped) { bRemapped = bInRemapped; });
    EXPECT_TRUE(Wheel(-1.0f));
    EXPECT_FALSE(bRemapped);
    EXPECT_EQ(PendingKey("Jump"), EKeys::SpaceBar) << "nothing remapped";
    EXPECT_FALSE(Playerless->IsActivated());
    ASSERT_EQ(Sounds().size(), 1u);
    // The confirm sound plays even though nothing was remapped; the failure is told by the
    // callback's flag alone.
    EXPECT_EQ(Sounds()[0].rfind("Settings PopupConfirm Confirm", 0), 0u);
}

TEST_F(SettingsEntries, TheScreenLinesPushTheirScreensOnTheModalLayer)
{
    ChangeDefaults<UVantrelUISettings>()->KeyBindingWidget = TSoftClassPtr<UQSActivatableWidget>(UKeyBindingWidget::StaticClass());
    // The plain base widget will do for the gamma screen, as this test looks at the push and not
    // at the screen's content.
    ChangeDefaults<UVantrelUISettings>()->GammaAdjustmentWidget = TSoftClassPtr<UQSActivatableWidget>(UQSActivatableWidget::StaticClass());
    FKeybindCustomHandler Keybind;
    Keybind.MappingName = FName("Dodge");
    FGammaCustomHandler Gamma;
    // Both handlers are clicked before a front end is installed, and have to leave the click
    // unhandled and not fail.
    EXPECT_FALSE(Keybind.OnRowClicked(PC()).IsEventHandled()) << "no front end";
    EXPECT_FALSE(Gamma.OnRowClicked(PC()).IsEventHandled());

    auto* Frontend = FTestFrontendFixture::Install<UTestFrontend>(*PC(), false);
    // Gamma is clicked first, so Pushes[0] is the gamma screen and Pushes[1] the key-binding
    // screen in the checks below.
    EXPECT_TRUE(Gamma.OnRowClicked(PC()).IsEventHandled());
    EXPECT_TRUE(Keybind.OnRowClicked(PC()).IsEventHandled());
    ASSERT_EQ(Frontend->Pushes.size(), 2u);
    for (const UTestFrontend::FPush& Push : Frontend->Pushes)
    {
        EXPECT_EQ(Push.LayerTag, TAG_UI_Layer_Modal);
        EXPECT_TRUE(Push.bSuspendInput);
    }
    EXPECT_EQ(Frontend->Pushes[1].WidgetClass.ToSoftObjectPath(), GetDefault<UVantrelUISettings>()->KeyBindingWidget.ToSoftObjectPath());
    auto* Screen = NewObject<UKeyBindingWidget>(World());
    // The test front end records the push and creates no widget, so the test plays the creation
    // stage itself with a screen of its own.
    Frontend->Pushes[1].StateCallback(EWidgetPushStage::Created, Screen);
    EXPECT_EQ(Screen->TargetMappingName, FName("Dodge")) << "the screen is aimed as it is created";
    // Has no check of its own: the gamma push must also carry a callback that can be run with a
    // screen.
    Frontend->Pushes[0].StateCallback(EWidgetPushStage::Created, NewObject<UQSActivatableWidget>(World()));
}

TEST_F(SettingsEntries, OnlyAConfirmedShaderCacheQuestionMarksTheCacheForClearing)
{
    FClearShaderCacheCustomHandler Handler;
    Handler.PopupHeader = FText::FromString("Clear the shader cache?");
    EXPECT_FALSE(Handler.OnRowClicked(PC()).IsEventHandled()) << "no front end";

    ChangeDefaults<UVantrelUISettings>()->DefaultDialogWidget = TSoftClassPtr<UQSActivatableWidget>(USettingsTestDialog::StaticClass());
    UUIFrontend* Frontend = FTestFrontendFixture::Install(*PC());
    // An empty optional means the key was never written, which differs from a written false. The
    // declined answers have to leave it empty.
    const auto StartupKey = [] { return FConfigCache::Get().GetBool("OstraStartup", "bClearShaderCache", "GameUserSettings"); };
    FInputBlockProcessor* Block = FOstraInputModule::Get() ? FOstraInputModule::Get()->GetInputBlockProcessor() : nullptr;
    ASSERT_NE(Block, nullptr);
    // These are answers other than Confirmed, the timed close and the unknown result among them.
    // Each must leave the startup key, the input block and the user setting untouched.
    for (const EDialogResult Declined : {EDialogResult::Cancelled, EDialogResult::TimedClose, EDialogResult::Declined, EDialogResult::Unknown})
    {
        // The dialog of the round before was closed with a result, so each round has to open a new
        // one.
        EXPECT_TRUE(Handler.OnRowClicked(PC()).IsEventHandled());
        auto* Question = Cast<USettingsTestDialog>(FTestFrontendFixture::GetOpenDialog(*Frontend));
        ASSERT_NE(Question, nullptr);
        EXPECT_EQ(Question->TitleLabel->GetText().ToString(), "Clear the shader cache?");
        Question->CloseWithResult(Declined);
        EXPECT_EQ(StartupKey(), std::nullopt) << int(Declined);
        EXPECT_FLOAT_EQ(Block->BlockTimeRemaining, 0.0f);
        EXPECT_FALSE(UserSettings()->bShaderCacheClearConfirmed);
    }

    // A confirmed answer works in two steps: the startup key and the 0.15 s input block are set at
    // once, the flag in the user settings by a timer.
    Handler.OnRowClicked(PC());
    FTestFrontendFixture::GetOpenDialog(*Frontend)->CloseWithResult(EDialogResult::Confirmed);
    EXPECT_EQ(StartupKey(), std::optional<bool>(true));
    EXPECT_FLOAT_EQ(Block->BlockTimeRemaining, 0.15f);
    EXPECT_FALSE(UserSettings()->bShaderCacheClearConfirmed) << "set a moment later";
    // Ticks the timers directly, without running frames; 0.2 s is enough to get past the delay.
    World()->GetTimerManager().Tick(0.2f);
    EXPECT_TRUE(UserSettings()->bShaderCacheClearConfirmed);

    // Set back to false, since the timer has just made it true and the check after the direct call
    // would prove nothing.
    UserSettings()->bShaderCacheClearConfirmed = false;
    // A null context gives no world and so no timer to delay the flag with.
    FClearShaderCacheCustomHandler::HandleAnswer(EDialogResult::Confirmed, nullptr, std::make_shared<FTimerHandle>());
    EXPECT_TRUE(UserSettings()->bShaderCacheClearConfirmed) << "without the context the flag is set at once";
}

TEST_F(SettingsEntries, APageListsItsLinesAndOneLinePerRebindableInput)
{
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FOstraSettingEntry::StaticStruct());
    FOstraSettingEntry Volume;
    Volume.DisplayName = FText::FromString("Volume");
    Table->AddRow(FName("Volume"), Volume);
    FOstraSettingEntry Hidden;
    Hidden.DisplayName = FText::FromString("Hidden");
    // This line is missing from the expected page, so the flag keeps it out of the list here.
    Hidden.bHideInShipping = true;
    Table->AddRow(FName("Hidden"), Hidden);
    FOstraSettingEntry Separator;
    Separator.Type = EOstraSettingEntryType::Separator;
    Separator.DisplayName = FText::FromString("Dropped");
    // The next row is a separator as well, so this one heads no lines and has to be dropped. The
    // check depends on the rows keeping this order.
    Table->AddRow(FName("Dropped"), Separator);
    Separator.DisplayName = FText::FromString("Input");
    Table->AddRow(FName("Input"), Separator);
    FOstraSettingEntry Keys;
    // A placeholder row: its own name is not listed, and the lines for the rebindable inputs take
    // its place.
    Keys.Type = EOstraSettingEntryType::Keybindings;
    Keys.DisplayName = FText::FromString("not shown");
    Keys.PlatformMask = uint8(EOstraSettingPlatformGroup::Desktop);
    Table->AddRow(FName("Keys"), Keys);

    auto* Tab = NewObject<UTestSettingTab>(World());
    Tab->SetOwningPlayer(PC());
    Tab->SetupPanelFromTable(Table);
    // Of the five rows, Volume and the Input separator remain. The placeholder turns into a
    // separator for the input group, named "None" while no name is configured, and one line for
    // each of the four inputs.
    EXPECT_EQ(Tab->Made, (std::vector<FString>{"Volume", "-- Input", "-- None", " [Jump]", " [Attack]", " [Block]", " [Dodge]"}));
    // The four inputs and the separator of their group; the lines that come from the table itself
    // are not counted.
    ASSERT_EQ(Tab->GetGeneratedEntries().size(), 5u);
    // A group's separator takes its name from the input display's settings where they give one.
    ChangeDefaults<UOstraInputDisplaySettings>()->InputDisplayGroupNames[EOstraInputDisplayGroup::None] = FText::FromString("Controls");
    Tab->Made.clear();
    Tab->SetupPanelFromTable(Table);
    EXPECT_EQ(Tab->Made, (std::vector<FString>{"Volume", "-- Input", "-- Controls", " [Jump]", " [Attack]", " [Block]", " [Dodge]"}));
    // Index 0 is the line for Jump, although the group's separator stands before it on the page.
    const FOstraSettingEntry& Jump = Tab->GetGeneratedEntries()[0];
    // The generated line takes over the platform mask of its placeholder, which was set to Desktop
    // above.
    EXPECT_EQ(Jump.PlatformMask, uint8(EOstraSettingPlatformGroup::Desktop));
    ASSERT_NE(Jump.ControlType.GetPtr<FKeybindControl>(), nullptr);
    EXPECT_EQ(Jump.ControlType.Get<FKeybindControl>().MappingName, FName("Jump"));

    // A line naming a setting outside the model's identifiers is left out, with one warning naming table and row.
    FOstraSettingEntry Broken;
    Broken.DisplayName = FText::FromString("Broken");
    // One identifier is valid and one is not, so a single bad one is enough to leave out the whole
    // line.
    Broken.UnderlyingSettings = {EOstraSetting::Audio_Volume_Master, EOstraSetting::MAX};
    Table->AddRow(FName("Broken"), Broken);
    Tab->Made.clear();
    {
        // The inner scope ends this capture before the test opens another one further down.
        FLogCapture Log;
        Tab->SetupPanelFromTable(Table);
        EXPECT_EQ(Tab->Made.front(), "Volume");
        EXPECT_EQ(std::ranges::count(Tab->Made, FString("Broken")), 0);
        // The value just past the last identifier is 98, so the valid range ends at 97. The count
        // of 1 rules out a warning repeated for the same row.
        EXPECT_EQ(Log.Count("row Broken: setting 98 is outside 1 to 97"), 1);
    }

    // The key-binding lines follow their placeholder's visibility: a console-only placeholder lists no input on the
    // desktop, and its section title goes with it.
    auto* ConsoleKeys = NewObject<UDataTable>(World());
    ConsoleKeys->SetRowStruct(FOstraSettingEntry::StaticStruct());
    ConsoleKeys->AddRow(FName("Volume"), Volume);
    // The separator still carries the name "Input" from above. With the placeholder hidden no line
    // follows it, so it is dropped like the empty section before.
    ConsoleKeys->AddRow(FName("Input"), Separator);
    Keys.PlatformMask = uint8(EOstraSettingPlatformGroup::Console);
    ConsoleKeys->AddRow(FName("Keys"), Keys);
    Tab->Made.clear();
    Tab->SetupPanelFromTable(ConsoleKeys);
    EXPECT_EQ(Tab->Made, std::vector<FString>{"Volume"});
    EXPECT_TRUE(Tab->GetGeneratedEntries().empty());

    auto* Other = NewObject<UDataTable>(World());
    // A table with another row struct cannot be read as settings lines; the page has to stay empty
    // and log it.
    Other->SetRowStruct(FDashboardRow::StaticStruct());
    Tab->Made.clear();
    FLogCapture Log;
    Tab->SetupPanelFromTable(Other);
    EXPECT_TRUE(Tab->Made.empty());
    EXPECT_TRUE(Tab->GetGeneratedEntries().empty());
    EXPECT_TRUE(Log.Contains("holds no settings lines"));

    // With no page to list, the result is still a table with the dashboard's row struct, so a
    // caller gets an empty dashboard and not null.
    UDataTable* Dashboard = USettingsFunctionLibrary::ConstructDashboardDataTable(World(), {}, UTestSettingTab::StaticClass());
    ASSERT_NE(Dashboard, nullptr);
    EXPECT_EQ(Dashboard->GetRowStruct(), FDashboardRow::StaticStruct());
    EXPECT_TRUE(Dashboard->GetRowNames().empty());
}

TEST_F(SettingsEntries, LinesAnswerThroughTheirTrackingHandlerElseTheSettingsModel)
{
    using S = EOstraSetting;
    // The count is static and may hold calls from an earlier test in the same run.
    FPageTestHandler::Reverts() = 0;
    FOstraSettingEntry Volume;
    // The line stands for two settings. The test changes Music alone, which has to be enough to
    // make the whole line count as changed.
    Volume.UnderlyingSettings = {S::Audio_Volume_Master, S::Audio_Volume_Music};
    EXPECT_TRUE(USettingsFunctionLibrary::IsSetToDefault(World(), Volume));
    EXPECT_TRUE(USettingsFunctionLibrary::IsSetToDefault(World(), FOstraSettingEntry())) << "no settings: at default";
    EXPECT_FALSE(USettingsFunctionLibrary::HasUnappliedChanges(World(), Volume));

    // This sets the value without confirming it, so the line differs from both the applied state
    // and the default. Going back to the applied value clears both, as the applied value is the
    // default here.
    ASSERT_TRUE(UserSettings()->SetSetting(S::Audio_Volume_Music, 40.0f, EOstraSettingChangeMode::Regular));
    EXPECT_TRUE(USettingsFunctionLibrary::HasUnappliedChanges(World(), Volume));
    EXPECT_FALSE(USettingsFunctionLibrary::IsSetToDefault(World(), Volume));
    EXPECT_TRUE(USettingsFunctionLibrary::ResetToApplied(World(), Volume));
    EXPECT_FALSE(USettingsFunctionLibrary::HasUnappliedChanges(World(), Volume));
    EXPECT_TRUE(USettingsFunctionLibrary::IsSetToDefault(World(), Volume));

    // A page reset resets its setting lines, not the key-binding placeholder; with nothing changed it answers false.
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FOstraSettingEntry::StaticStruct());
    Table->AddRow(FName("Volume"), Volume);
    FOstraSettingEntry Keys;
    Keys.Type = EOstraSettingEntryType::Keybindings;
    // The test handler tracks its state, so a reset that asked the placeholder would show in the
    // count of reverts.
    Keys.CustomHandler = FInstancedStruct::Make(FPageTestHandler());
    Table->AddRow(FName("Keys"), Keys);
    EXPECT_FALSE(USettingsFunctionLibrary::ResetTableToDefault(World(), Table));
    ASSERT_TRUE(UserSettings()->SetSetting(S::Audio_Volume_Master, 30.0f, EOstraSettingChangeMode::Regular));
    // Confirming makes 30 the applied value. Going back to the applied state would now change
    // nothing, so the reset has to use the default.
    ASSERT_TRUE(UserSettings()->ConfirmSettings(false));
    EXPECT_TRUE(USettingsFunctionLibrary::ResetTableToDefault(World(), Table));
    EXPECT_TRUE(USettingsFunctionLibrary::IsSetToDefault(World(), Volume));
    EXPECT_EQ(FPageTestHandler::Reverts(), 0) << "the placeholder's handler is not asked";

    // A tracking handler answers instead of the model; nothing unapplied means no revert.
    FPageTestHandler Handler;
    FOstraSettingEntry Handled = Volume;
    // Make stores a copy. A later change to Handler does not reach the line until the struct is
    // made again, which the steps below do each time.
    Handled.CustomHandler = FInstancedStruct::Make(Handler);
    EXPECT_FALSE(USettingsFunctionLibrary::ResetToApplied(World(), Handled));
    // The model would answer true, as both volumes are back at default. The false comes from the
    // handler.
    EXPECT_FALSE(USettingsFunctionLibrary::IsSetToDefault(World(), Handled));
    EXPECT_EQ(FPageTestHandler::Reverts(), 0);
    Handler.bUnapplied = true;
    Handled.CustomHandler = FInstancedStruct::Make(Handler);
    EXPECT_TRUE(USettingsFunctionLibrary::HasUnappliedChanges(World(), Handled));
    // The handler now reports an unapplied value, so the call reaches RevertToApplied and returns
    // its true. The reset to default on the next line returns the handler's false, and together
    // they bring the count from 0 to 2.
    EXPECT_TRUE(USettingsFunctionLibrary::ResetToApplied(World(), Handled));
    EXPECT_FALSE(USettingsFunctionLibrary::ResetToDefault(World(), Handled));
    EXPECT_EQ(FPageTestHandler::Reverts(), 2);
    // A handler that tracks nothing leaves the answers to the model.
    Handler.bTracks = false;
    Handled.CustomHandler = FInstancedStruct::Make(Handler);
    // The handler's flag still says unapplied, yet the answer is false: with tracking off it is
    // not asked, and the model knows of no change.
    EXPECT_FALSE(USettingsFunctionLibrary::HasUnappliedChanges(World(), Handled));
    EXPECT_TRUE(USettingsFunctionLibrary::IsSetToDefault(World(), Handled));
}

QS_DEFINE_NATIVE_TAG(TAG_SettingsTestPageAudio, "Test.Settings.Page.Audio");
QS_DEFINE_NATIVE_TAG(TAG_SettingsTestPageVideo, "Test.Settings.Page.Video");
QS_DEFINE_NATIVE_TAG(TAG_SettingsTestPageEmpty, "Test.Settings.Page.Empty");
QS_DEFINE_NATIVE_TAG(TAG_SettingsTestPageBroken, "Test.Settings.Page.Broken");

TEST_F(SettingsEntries, TheDashboardListsThePagesWithAVisibleSettingLine)
{
    // Rows are named Row0, Row1 and so on, so the same entry can be added twice to one table.
    auto MakeTable = [&](std::initializer_list<FOstraSettingEntry> Rows, const UScriptStruct* Struct = FOstraSettingEntry::StaticStruct()) {
        auto* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(Struct);
        int32 Index = 0;
        for (const FOstraSettingEntry& Row : Rows)
        {
            Table->AddRow(FName(QS::Printf("Row%d", Index++)), Row);
        }
        return Table;
    };
    FOstraSettingEntry Visible;
    Visible.UnderlyingSettings = {EOstraSetting::Audio_Volume_Master};
    // A copy of the visible line with the flag added, so the flag alone makes the difference.
    FOstraSettingEntry Hidden = Visible;
    Hidden.bHideInShipping = true;
    FOstraSettingEntry Separator;
    Separator.Type = EOstraSettingEntryType::Separator;
    FOstraSettingEntry Invalid;
    Invalid.UnderlyingSettings = {EOstraSetting::MAX};
    auto Page = [](const FGameplayTag& Tag, const char* Name, UDataTable* Table) {
        FSettingCategory Category;
        Category.SettingTabTag = Tag;
        Category.CategoryName = FText::FromString(Name);
        // The soft pointer is made from a table that already exists, so the page can be resolved
        // without an asset on disk.
        Category.SettingsTable = TSoftObjectPtr<UDataTable>(Table);
        return Category;
    };
    UDataTable* Audio = MakeTable({Separator, Visible});
    UDataTable* LaterAudio = MakeTable({Visible, Visible});
    FSettingCategory Video = Page(TAG_SettingsTestPageVideo, "Video", MakeTable({Visible}));
    // The override is stored for the platform the test runs on, so "Graphics" has to replace
    // "Video" in the dashboard.
    Video.PlatformNameOverrides[UOstraBlueprintFunctionLibrary::GetCurrentPlatformType()] = FText::FromString("Graphics");

    auto* UISettings = GetMutableDefault<UOstraSettingsUIDeveloperSettings>();
    // The settings object is edited in place and outlives this test, so the list is kept for
    // putting back.
    const std::vector<FSettingCategory> Saved = UISettings->Settings;
    // Two of the six pages can be listed. The first Audio page gives way to the later one with its
    // tag, the page without a tag cannot be found, Empty has no line that shows but a separator,
    // and Broken holds invalid settings only.
    UISettings->Settings = {Page(TAG_SettingsTestPageAudio, "Audio", Audio),
                            Page(FGameplayTag(), "No tag", MakeTable({Visible})),
                            Video,
                            Page(TAG_SettingsTestPageEmpty, "Empty", MakeTable({Separator, Hidden})),
                            Page(TAG_SettingsTestPageBroken, "Broken", MakeTable({Invalid, Invalid})),
                            Page(TAG_SettingsTestPageAudio, "Audio again", LaterAudio)};
    auto* Pages = GameInstance()->GetSubsystem<UOstraSettingsSubsystem>();
    ASSERT_NE(Pages, nullptr);
    Pages->LoadSettingsPages();
    // Put back as soon as the pages are loaded, because the subsystem now holds them. The second
    // load further down then reads the original list.
    UISettings->Settings = Saved;

    // The later page of a tag takes the earlier one's place; a page without a tag is not reachable.
    EXPECT_EQ(Pages->GetSettingTabTable(TAG_SettingsTestPageAudio), LaterAudio);
    EXPECT_EQ(Pages->GetSettingTabTable(FGameplayTag()), nullptr);
    // A valid tag that no page uses, as opposed to the empty tag in the check before.
    EXPECT_EQ(Pages->GetSettingTabTable(TAG_SettingsTestPresetFirst), nullptr);

    auto Listed = [&](const FGameplayTagContainer& Skip) {
        std::vector<FString> Names;
        UDataTable* Dashboard = USettingsFunctionLibrary::ConstructDashboardDataTable(World(), Skip, UTestSettingTab::StaticClass());
        Dashboard->ForeachRow<FDashboardRow>("test", [&](FName RowName, const FDashboardRow& Row) {
            // The row name has to equal the tag's name, as a page in the dashboard is found by it.
            EXPECT_EQ(RowName, Row.TabTag.GetTagName());
            EXPECT_EQ(Row.WidgetClass.Get(), UTestSettingTab::StaticClass());
            Names.push_back(Row.DisplayName.ToString());
        });
        return Names;
    };
    // "Audio again" stands first, where the replaced page was, and not at the end where it was
    // configured.
    EXPECT_EQ(Listed({}), (std::vector<FString>{"Audio again", "Graphics"}));
    FGameplayTagContainer Skip;
    // Skipping goes by tag, so the page is left out although it has visible lines.
    Skip.AddTag(TAG_SettingsTestPageAudio);
    EXPECT_EQ(Listed(Skip), (std::vector<FString>{"Graphics"}));
    // Loaded again without them, the pages and their tables are gone; the string tables are held once.
    Pages->LoadSettingsPages();
    // The second load has to clear what the first one left, and not just add to it.
    EXPECT_EQ(Pages->GetSettingTabTable(TAG_SettingsTestPageAudio), nullptr);
    EXPECT_TRUE(Listed({}).empty());
    // The test has loaded the pages twice by now; a load that added its tables again would raise
    // the number above 3.
    EXPECT_EQ(Pages->LoadedStringTables.size(), 3u);
}

TEST_F(SettingsEntries, AKeyBindingLineAnswersFromTheInputMappings)
{
    auto Line = [](const char* Name) {
        FOstraSettingEntry Entry;
        // InitializeAs creates the handler inside the entry and returns a reference to it, so the
        // name is set on the stored object.
        Entry.CustomHandler.InitializeAs<FKeybindCustomHandler>().MappingName = FName(Name);
        return Entry;
    };
    const FOstraSettingEntry Jump = Line("Jump");
    // A reference into the entry above, valid as long as that entry keeps this handler.
    const FKeybindCustomHandler& Handler = Jump.CustomHandler.Get<FKeybindCustomHandler>();
    int32 PendingEvents = 0;
    Mapping()->BPOnPendingKeysUpdated.AddLambda([&] { ++PendingEvents; });

    EXPECT_FALSE(USettingsFunctionLibrary::HasUnappliedChanges(World(), Jump));
    EXPECT_TRUE(USettingsFunctionLibrary::IsSetToDefault(World(), Jump));
    EXPECT_FALSE(USettingsFunctionLibrary::ResetToApplied(World(), Jump));
    // Asks the handler directly, since the library call above may answer false without reaching
    // it. Neither call may raise the event for pending keys.
    EXPECT_FALSE(Handler.RevertToApplied(World())) << "nothing pending";
    EXPECT_EQ(PendingEvents, 0);

    ASSERT_TRUE(Mapping()->RemapActionKey(FName("Jump"), EKeys::K, true));
    // The remap may raise the event itself, so the count starts again to measure the revert alone.
    PendingEvents = 0;
    EXPECT_TRUE(USettingsFunctionLibrary::HasUnappliedChanges(World(), Jump));
    EXPECT_FALSE(USettingsFunctionLibrary::IsSetToDefault(World(), Jump));
    EXPECT_TRUE(USettingsFunctionLibrary::ResetToApplied(World(), Jump));
    // Exactly one event: the revert has to tell its listeners, and tell them once.
    EXPECT_EQ(PendingEvents, 1);
    EXPECT_EQ(PendingKey("Jump"), EKeys::SpaceBar);

    // A reset to default writes the key at once, and still answers false.
    ASSERT_TRUE(Mapping()->RemapActionKey(FName("Jump"), EKeys::K, true));
    // Applying makes K the key in force. The reset has to change an applied key here, not just
    // drop a pending one.
    ASSERT_TRUE(Mapping()->ApplyPendingKeyboardMappings());
    EXPECT_FALSE(USettingsFunctionLibrary::ResetToDefault(World(), Jump));
    // The false asks for the key in force, so SpaceBar is already written without another call to
    // apply.
    EXPECT_EQ(Mapping()->GetInputForMapping(FName("Jump"), false).KeyboardKey, EKeys::SpaceBar);
    EXPECT_TRUE(USettingsFunctionLibrary::IsSetToDefault(World(), Jump));

    // Jump (mandatory) and Attack lose their keys; only the mandatory one is missing, a pending key or not.
    EXPECT_FALSE(USettingsFunctionLibrary::HasMissingKeyboardBindings(World(), Jump));
    // A key serves one input at a time here: giving SpaceBar to Dodge takes it from Jump, and
    // giving Q to Block takes it from Attack.
    ASSERT_TRUE(Mapping()->RemapActionKey(FName("Dodge"), EKeys::SpaceBar, true));
    ASSERT_TRUE(Mapping()->RemapActionKey(FName("Block"), EKeys::Q, true));
    ASSERT_TRUE(Mapping()->ApplyPendingKeyboardMappings());
    EXPECT_TRUE(USettingsFunctionLibrary::HasMissingKeyboardBindings(World(), Jump));
    // Attack has lost its key as well but is not mandatory, so its line does not count as missing
    // one.
    EXPECT_FALSE(USettingsFunctionLibrary::HasMissingKeyboardBindings(World(), Line("Attack")));
    ASSERT_TRUE(Mapping()->RemapActionKey(FName("Jump"), EKeys::K, true));
    // K is pending and not applied, and the check goes by the keys in force, so Jump still counts
    // as missing its key.
    EXPECT_TRUE(USettingsFunctionLibrary::HasMissingKeyboardBindings(World(), Jump));
    EXPECT_FALSE(USettingsFunctionLibrary::HasMissingKeyboardBindings(World(), FOstraSettingEntry())) << "not a key line";
    // A mapping name the input table does not know has no requirement to miss, so the answer is
    // false and not an error.
    EXPECT_FALSE(USettingsFunctionLibrary::HasMissingKeyboardBindings(World(), Line("NoSuchInput")));
}
