// The hub of tabbed pages over the real front end: its tab table, the show and close requests with their refusals,
// the waiting message, the HUD preset it swaps in, the locked and blocked tabs, the textures it pre-streams, and
// its saved section under every save version.
#include "EngineTestFixture.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"
#include "TestFrontendFixture.h"
#include "UISystem/HUBManagerSubystem.h"
#include "UISystem/HUBSaveRecord.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/HubMessage.h"
#include "UISystem/HubPrestreamResourcesDataAsset.h"
#include "UISystem/VantrelHUBSettings.h"
#include "UISystem/Widgets/GameHUDWidget.h"
#include "UISystem/Widgets/QSHUBWidgetBase.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/SlateApplication.h"
#include "Framework/InputCoreTypes.h"
#include "VantrelWorldTags.h"
#include "Content/Texture2D.h"
#include "Core/ConfigCache.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "UISystem/UIManagerSubsystem.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/UserWidget.h"
#include "UI/WidgetTree.h"
#include "UI/CommonUI/CommonActivatableWidgetSwitcher.h"
#include "UISystem/Widgets/HubPageHolder.h"
#include "Core/PlatformTime.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include "LoadingScreenWaiter.h"

// Adds nothing to its base. The tests tell messages apart by pointer alone.
class UHubTestMessage : public UHubMessage
{
    QS_CLASS(UHubTestMessage, UHubMessage)
};
// Plays the designer's hub: keeps what the manager handed it.
class UHubTestScreen : public UQSHUBWidgetBase
{
    QS_CLASS(UHubTestScreen, UQSHUBWidgetBase)
public:
    // Notes the tag, lets the base handle it and then runs the hook. The hook therefore fires
    // while the hub is still opening, which lets a test change the world in the middle of a push.
    void SetInitialArguments(const FGameplayTag& Tag) override
    {
        InitialArguments.push_back(Tag);
        UQSHUBWidgetBase::SetInitialArguments(Tag);
        if (OnCreated)
        {
            OnCreated();
        }
    }
    void ProcessHubMessage(UHubMessage* InMessage) override
    {
        Messages.push_back(InMessage);
        UQSHUBWidgetBase::ProcessHubMessage(InMessage);
    }
    std::vector<FGameplayTag> InitialArguments;
    std::vector<UHubMessage*> Messages;
    // Static because the manager makes the screen itself, so a test has no instance to hook
    // beforehand.
    static inline std::function<void()> OnCreated;

protected:
    // The designer's layout: the page switcher alone.
    void NativeOnInitialized() override
    {
        // The tree and its switcher are built before the base call, so the base initialises with
        // the page switcher already in place.
        WidgetTree = NewObject<UWidgetTree>(this);
        HubSwitcher = WidgetTree->ConstructWidget<UCommonActivatableWidgetSwitcher>();
        WidgetTree->RootWidget = HubSwitcher;
        UQSHUBWidgetBase::NativeOnInitialized();
    }
};
// A designer's page with an action of its own, bound as the page constructs.
class UHubActionTestPage : public UCommonUserWidget
{
    QS_CLASS(UHubActionTestPage, UCommonUserWidget)
public:
    // Static because the hub makes the page from its class and a test cannot reach the instance
    // first. Both values outlive a test, so the fixture that uses this page sets them again.
    static inline FDataTableRowHandle Action;
    static inline int32 Presses = 0;

protected:
    void NativeConstruct() override
    {
        UCommonUserWidget::NativeConstruct();
        RegisterUIActionBinding(FBindUIActionArgs(Action, TDelegate<void()>::CreateLambda([] { ++Presses; })));
    }
};
// A row structure unrelated to FHubTabRow, for a tab table that the hub has to turn down.
struct FHubOtherRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FHubOtherRow, FTableRowBase)
    int32 Value = 0;
};
QS_IMPLEMENT_CLASS(UHubTestMessage, "VantrelUITests")
QS_IMPLEMENT_CLASS(UHubTestScreen, "VantrelUITests")
QS_IMPLEMENT_CLASS(UHubActionTestPage, "VantrelUITests")
QS_IMPLEMENT_STRUCT(FHubOtherRow, "VantrelUITests", [](auto& S) { QS_PROPERTY(S, Value); })

namespace
{
FGameplayTag HubTag(const char* Name) { return UGameplayTagsManager::Get().RequestGameplayTag(FName(Name)); }

// Builds the hub's settings out of objects made in memory, starts the engine on them and gives the
// player a front end with a menu layer. Derived fixtures swap the tab table by overriding
// MakeTabTable.
class HUBManagerTest : public FEngineTest
{
protected:
    // The player's keys reach enhanced-input actions (the hub launch action).
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"}};
    }
    // The tab table the engine starts with.
    virtual UDataTable* MakeTabTable()
    {
        // Runs inside SetUp once the tags are registered and Actions is filled, because the rows
        // refer to both. Overrides rely on the same order.
        auto* Table = NewObject<UDataTable>(GetTransientPackage(), UDataTable::StaticClass(), FName("DT_HubTestTabs"));
        Table->SetRowStruct(FHubTabRow::StaticStruct());
        // With bPage false the row keeps a null widget class, which is how a tab without a page is
        // made.
        const auto Add = [Table](const char* RowName, const char* Tag, const char* DisplayName, bool bPage) {
            FHubTabRow Row;
            Row.TabTag = HubTag(Tag);
            Row.DisplayName = FText::FromString(DisplayName);
            Row.WidgetClass = bPage ? UUserWidget::StaticClass() : nullptr;
            Table->AddRow(FName(RowName), Row);
        };
        Add("Inventory", "Test.Hub.Inventory", "Inventory", true);
        // Edits the stored row in place, giving this tab an action of its own. The Map and Journal
        // rows get none.
        FHubTabRow* Inventory = Table->FindRow<FHubTabRow>(FName("Inventory"), "test");
        Inventory->HUDActionHandle = FDataTableRowHandle{Actions, FName("Inventory")};
        Add("Map", "Test.Hub.Map", "Map", true);
        // A registered tab with no page, so a request for it has to fall back to the default tab.
        Add("Journal", "Test.Hub.Journal", "Journal", false);
        // Repeats the inventory tag under another row name. The four rows must therefore register
        // as three tabs, with the first row's text kept.
        Add("InventoryAgain", "Test.Hub.Inventory", "Second inventory", true);
        return Table;
    }
    void SetUp() override
    {
        // Registered first, since the tab table and the settings below look these names up. The
        // compass tag exists but has no row, which makes it a valid tag that is unknown to the
        // hub.
        FConfigCache::Get().SetFileText("HubTestTags", "[/Script/GameplayTags.GameplayTagsSettings]\n"
                                                       "+GameplayTagList=(Tag=\"Test.Hub.Inventory\")\n"
                                                       "+GameplayTagList=(Tag=\"Test.Hub.Map\")\n"
                                                       "+GameplayTagList=(Tag=\"Test.Hub.Journal\")\n"
                                                       "+GameplayTagList=(Tag=\"UI.HUD.Elements.Compass\")\n");
        UGameplayTagsManager::Get().AddTagsFromConfig("HubTestTags");
        FServiceDoubles::Install({UTestUIAudio::StaticClass()}, {UVantrelUIAudio::StaticClass()});
        Actions = NewObject<UDataTable>(GetTransientPackage(), UDataTable::StaticClass(), FName("DT_HubTestActions"));
        Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
        for (const auto& [Name, Key] : {std::pair{"Inventory", EKeys::I}, std::pair{"Hub", EKeys::H}, std::pair{"Sort", EKeys::S}})
        {
            FCommonInputActionDataBase Row;
            Row.DisplayName = FText::FromString(Name);
            Row.KeyboardInputTypeInfo.Key = Key;
            Actions->AddRow(FName(Name), Row);
        }
        Preset = NewObject<UHUDVisibilityPreset>(GetTransientPackage(), UHUDVisibilityPreset::StaticClass(), FName("HubTestPreset"));
        Preset->PresetMode = EHUDPresetMode::HideAllExcept;
        Pinned = NewObject<UTexture2D>(GetTransientPackage(), UTexture2D::StaticClass(), FName("T_HubAlwaysLoaded"));
        // One of four mips is resident at the start, so pinning can be seen as a rise from 1 to 4.
        Pinned->NumMips = 4;
        Pinned->ResidentMips = 1;
        Prestream = NewObject<UHubPrestreamResourcesDataAsset>(GetTransientPackage(), UHubPrestreamResourcesDataAsset::StaticClass(), FName("DA_HubTestPrestream"));
        Prestream->AlwaysLoadedLowMipTextures = {Pinned};
        // The settings are filled before the base SetUp starts the engine, so the hub finds them
        // from the beginning, the tab table included.
        auto* Settings = ChangeDefaults<UVantrelHUBSettings>();
        Settings->DefaultHUBWidgetClass = TSoftClassPtr<UQSHUBWidgetBase>(UHubTestScreen::StaticClass());
        Settings->HubTabTable = TSoftObjectPtr<UDataTable>(MakeTabTable());
        Settings->HUDPresetWhenHubIsActive = TSoftObjectPtr<UHUDVisibilityPreset>(Preset);
        Settings->DefaultHubPrestreamResources = TSoftObjectPtr<UHubPrestreamResourcesDataAsset>(Prestream);
        // Map is the fallback that many tests count on: it is what opens when no tab is named or
        // the named one has no page.
        Settings->DefaultTabTag = HubTag("Test.Hub.Map");
        Settings->HUBLaunchHandle = FDataTableRowHandle{Actions, FName("Hub")};
        FEngineTest::SetUp();
        // Lets the loading screen finish first, so it is not still up when a test asks for the
        // hub.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Hub = GameInstance()->GetSubsystem<UHUBManagerSubystem>();
        ASSERT_NE(Hub, nullptr);
        Hub->OnBeginPlay();
        Controller = World()->GetFirstPlayerController();
        Frontend = FTestFrontendFixture::Install(*Controller);
        // Only the menu layer is added here. The tests that push the game HUD add the game layer
        // themselves.
        FTestFrontendFixture::AddLayer(*Frontend, TAG_UI_Layer_GameMenu, FName("GameMenuStack"));
        Hud = World()->GetSubsystem<UHUDManagerSubsystem>();
    }
    void TearDown() override
    {
        // The hook is static and a test's lambda captures the fixture, so it has to be dropped
        // before this object goes away.
        UHubTestScreen::OnCreated = nullptr;
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Ticks until the hub's push is over.
    UHubTestScreen* FinishOpening()
    {
        // The limit of five frames keeps a push that never ends from hanging the test. The loop
        // also stops when the hub falls back to Hidden, and the result is then null because no
        // screen is active.
        for (int32 Frame = 0; Frame < 5 && Hub->GetHubState() == EHubState::Opening; ++Frame)
        {
            Loop.Tick();
        }
        return Cast<UHubTestScreen>(Hub->GetActiveHubWidget());
    }
    UTestUIAudio* Audio() const { return GameInstance()->GetSubsystem<UTestUIAudio>(); }

    UDataTable* Actions = nullptr;
    UHUBManagerSubystem* Hub = nullptr;
    APlayerController* Controller = nullptr;
    UUIFrontend* Frontend = nullptr;
    UHUDManagerSubsystem* Hud = nullptr;
    UHUDVisibilityPreset* Preset = nullptr;
    UTexture2D* Pinned = nullptr;
    UHubPrestreamResourcesDataAsset* Prestream = nullptr;
};

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(HUBManagerTest, TheFirstRowOfATabRegistersAndAnUnknownTabGetsTheEmptyRow)
{
    std::vector<FGameplayTag> Tags;
    Hub->GetAllTabTags(Tags);
    // Four rows but three tags, because the inventory tag appears twice.
    EXPECT_EQ(Tags.size(), 3u);
    EXPECT_EQ(Hub->GetTabRow(HubTag("Test.Hub.Inventory")).DisplayName.ToString(), "Inventory");
    const FHubTabRow& Unknown = Hub->GetTabRow(HubTag("UI.HUD.Elements.Compass"));
    EXPECT_FALSE(Unknown.TabTag.IsValid());
    // Compares addresses, not contents: an unknown tag and an invalid one must both give a
    // reference to the same row.
    EXPECT_EQ(&Unknown, &Hub->GetTabRow(FGameplayTag())) << "one static empty row";
    // Starts with one row already in the array, so appending would give 4 instead of 3.
    std::vector<FHubTabRow> Rows{FHubTabRow()};
    Hub->GetRegisteredHubTabs(Rows);
    EXPECT_EQ(Rows.size(), 3u) << "emptied first";
}

TEST_F(HUBManagerTest, ARequestWhileOpeningOnlyReplacesTheTabAndTheHubCountsAsShownWhenMade)
{
    int32 ActiveChanges = 0;
    // Counts broadcasts, to show that two requests made during one opening end in a single change
    // of tab.
    Hub->OnActiveTabChanged.AddLambda([&] { ++ActiveChanges; });
    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Inventory")));
    EXPECT_EQ(Hub->GetHubState(), EHubState::Opening);
    // Returns true although nothing new is opened: the request is accepted by replacing the tab
    // that waits for the push.
    EXPECT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Map")));
    EXPECT_EQ(Hub->GetRequestedTab(), HubTag("Test.Hub.Map")) << "the last request wins";
    EXPECT_FALSE(Hub->IsTabActive(HubTag("Test.Hub.Map"))) << "not while opening";

    UHubTestScreen* Screen = FinishOpening();
    ASSERT_NE(Screen, nullptr);
    EXPECT_EQ(Hub->GetHubState(), EHubState::Shown);
    // The screen is given its tab once, and it is the later one. The inventory tag never reaches
    // it.
    EXPECT_THAT(Screen->InitialArguments, ElementsAre(HubTag("Test.Hub.Map")));
    EXPECT_TRUE(Hub->IsTabActive(HubTag("Test.Hub.Map")));
    EXPECT_EQ(ActiveChanges, 1);
    // The waiting request is used up by the opening, so it cannot carry over into the next one.
    EXPECT_FALSE(Hub->GetRequestedTab().IsValid());

    EXPECT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Inventory")));
    // No tick comes between the request and this check: once the hub is shown, the switch happens
    // within the call.
    EXPECT_TRUE(Hub->IsTabActive(HubTag("Test.Hub.Inventory"))) << "a shown hub switches";
}

TEST_F(HUBManagerTest, TheHubOpensOnItsDefaultTabWhenNoneIsAskedOrTheTabHasNoPage)
{
    // The empty string stands for a request without a tag, since HubTag is then not called at all.
    for (const char* Asked : {"", "Test.Hub.Journal"})
    {
        SCOPED_TRACE(Asked);
        FLogCapture Log;
        ASSERT_TRUE(Hub->TryShowHUB(Controller, *Asked ? HubTag(Asked) : FGameplayTag()));
        UHubTestScreen* Screen = FinishOpening();
        ASSERT_NE(Screen, nullptr);
        EXPECT_TRUE(Hub->IsTabActive(HubTag("Test.Hub.Map")));
        // Both rounds end on the map tab, but only the journal round may warn. Asking for no tab
        // is an ordinary request.
        EXPECT_EQ(Log.Contains("has no page widget"), *Asked != 0);
        // Closes the hub so that the next round goes through a full opening and not a switch of
        // tabs.
        ASSERT_TRUE(Hub->TryHideHUB(Controller));
    }
}

TEST_F(HUBManagerTest, TheHubRefusesWhileTheFrontEndHidesItsLayersThePlayersMenusAreOffOrTheTabIsDisabled)
{
    Frontend->AddHideSource(FName("VideoPlayback"));
    EXPECT_FALSE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Map")));
    // Each cause is lifted before the next is set, so every refusal has just one possible reason.
    Frontend->RemoveHideSource(FName("VideoPlayback"));
    // A dialogue's screen switches the menus off while the dialogue runs.
    auto* UI = Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
    ASSERT_NE(UI, nullptr);
    UI->SetMenusEnabled(false);
    EXPECT_FALSE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Map")));
    UI->SetMenusEnabled(true);
    // The second argument is true to unlock and false to lock; the third picks the locked list
    // when true and the blocked list when false. This call therefore puts Map on the blocked list.
    Hub->BP_SetTabLocked(HubTag("Test.Hub.Map"), false, false);
    EXPECT_FALSE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Map")));
    EXPECT_EQ(Hub->GetHubState(), EHubState::Hidden);

    // A fade that starts while the hub is being made closes it again once pushed.
    UHubTestScreen::OnCreated = [this] { Frontend->AddHideSource(UUIFrontend::FadeHideSource); };
    // Accepted, because the fade begins only when the hook runs during the push. Inventory is
    // asked for because Map is still blocked from the step before.
    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Inventory")));
    FinishOpening();
    EXPECT_EQ(Hub->GetHubState(), EHubState::Hidden);
    EXPECT_THAT(Hud->GetPresetStack(), IsEmpty()) << "no preset pushed";
}

TEST_F(HUBManagerTest, AHubScreenThatCannotBeMadeLeavesTheHubClosedAndReadyForTheNextRequest)
{
    // A path to a class that does not exist. The failure comes after the request has been
    // accepted, so TryShowHUB still returns true and the state has to be checked once the opening
    // is over.
    ChangeDefaults<UVantrelHUBSettings>()->DefaultHUBWidgetClass = TSoftClassPtr<UQSHUBWidgetBase>(FSoftObjectPath("/Game/UI/WBP_NoSuchHub.WBP_NoSuchHub_C"));
    FLogCapture Log;
    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Map")));
    EXPECT_EQ(FinishOpening(), nullptr);
    EXPECT_EQ(Hub->GetHubState(), EHubState::Hidden);
    // The textures pinned for the opening must be let go here as well, since no close will follow
    // to release them.
    EXPECT_THAT(Hub->GetPinnedTextures(), IsEmpty()) << "released";
    EXPECT_TRUE(Log.Contains("no hub screen was pushed"));

    // Only the class is put right. Nothing resets the hub itself, so the second opening shows that
    // the failed one left nothing behind.
    ChangeDefaults<UVantrelHUBSettings>()->DefaultHUBWidgetClass = TSoftClassPtr<UQSHUBWidgetBase>(UHubTestScreen::StaticClass());
    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Map")));
    EXPECT_NE(FinishOpening(), nullptr);
    EXPECT_TRUE(Hub->IsTabActive(HubTag("Test.Hub.Map")));
}

TEST_F(HUBManagerTest, PushedTheHubSwapsInItsPresetAndTakesTheWaitingMessageAndClosingUndoesExactlyThat)
{
    // A second preset, standing for one that some other part of the game pushes while the hub is
    // open.
    auto* Other = NewObject<UHUDVisibilityPreset>(World());
    auto* Message = NewObject<UHubTestMessage>(World());
    Hub->PushHubMessage(Message);
    // With no hub on screen the message is kept, and the opening below hands it over and clears
    // the slot.
    EXPECT_EQ(Hub->GetPushedHubMessage(), Message) << "waits for the hub";
    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Inventory")));
    UHubTestScreen* Screen = FinishOpening();
    ASSERT_NE(Screen, nullptr);
    EXPECT_THAT(Screen->Messages, ElementsAre(Message));
    EXPECT_EQ(Hub->GetPushedHubMessage(), nullptr);
    ASSERT_EQ(Hud->GetPresetStack().size(), 1u);
    EXPECT_EQ(Hud->GetPresetStack()[0].Preset.Get(), Preset);
    // Pushed after the hub's preset and so above it. Popping the top on close would remove the
    // wrong one, which the handle check below would catch.
    const FHUDPresetHandle OtherHandle = Hud->PushHUDPreset(Other);

    auto* Later = NewObject<UHubTestMessage>(World());
    Hub->PushHubMessage(Later);
    EXPECT_THAT(Screen->Messages, ElementsAre(Message, Later)) << "a shown hub takes it at once";

    // Forgets the sounds of the opening, so the close sound found below was played by the close.
    Audio()->Played.clear();
    ASSERT_TRUE(Hub->TryHideHUB(Controller));
    EXPECT_EQ(Hub->GetHubState(), EHubState::Hidden);
    EXPECT_THAT(Audio()->Played, testing::Contains("Nexus Page Close widget " + Screen->GetName()));
    ASSERT_EQ(Hud->GetPresetStack().size(), 1u) << "only its own preset popped";
    EXPECT_EQ(Hud->GetPresetStack()[0].Handle, OtherHandle.Value);
    EXPECT_FALSE(Hub->GetActiveTab().IsValid());
    EXPECT_EQ(Hub->GetActiveHubWidget(), nullptr);
    // A second close has nothing to hide and says so by returning false.
    EXPECT_FALSE(Hub->TryHideHUB(Controller));
}

TEST_F(HUBManagerTest, TheGameHudOpensTheHubOnATabsOwnActionAndOnItsDefaultTabByTheLaunchRow)
{
    FTestFrontendFixture::AddLayer(*Frontend, TAG_UI_Layer_Game, FName("GameStack"));
    // The game HUD has to be on screen, as it is what turns these keys into hub requests.
    ASSERT_NE(Frontend->PushWidgetClass<UGameHUDWidget>(TAG_UI_Layer_Game, UGameHUDWidget::StaticClass()), nullptr);
    // Sends the key down and up through the Slate application, so the press takes the route of
    // real input and does not call the hub directly.
    const auto Press = [](FKey Key) {
        FSlateApplication& App = FSlateApplication::Get();
        App.ProcessKeyDownEvent(FKeyEvent(Key, App.GetModifierKeys(), 0, false));
        App.ProcessKeyUpEvent(FKeyEvent(Key, App.GetModifierKeys(), 0));
    };
    for (const auto& [Key, Tab] : {std::pair{EKeys::I, "Test.Hub.Inventory"}, std::pair{EKeys::H, "Test.Hub.Map"}})
    {
        SCOPED_TRACE(Tab);
        Press(Key);
        // Checked before any tick: the press itself has to start the opening.
        EXPECT_EQ(Hub->GetHubState(), EHubState::Opening);
        ASSERT_NE(FinishOpening(), nullptr);
        EXPECT_TRUE(Hub->IsTabActive(HubTag(Tab)));
        ASSERT_TRUE(Hub->TryHideHUB(Controller));
        Loop.Tick();
    }
}

TEST_F(HUBManagerTest, EachTabsPageIsMadeOnceInTheSwitcherAndShownWhileItsTabIs)
{
    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Inventory")));
    UHubTestScreen* Screen = FinishOpening();
    ASSERT_NE(Screen, nullptr);
    // The switcher holds a page holder for each tab that has been made, and the page from the
    // tab's row is the holder's target widget.
    UHubPageHolder* Inventory = Hub->GetSpawnedTabWidget(HubTag("Test.Hub.Inventory"));
    ASSERT_NE(Inventory, nullptr) << "the requested tab's page is made when the hub activates";
    EXPECT_EQ(Screen->HubSwitcher->GetActiveWidget(), Inventory);
    ASSERT_NE(Inventory->GetTargetWidget(), nullptr);
    EXPECT_EQ(Inventory->GetTargetWidget()->GetClass(), UUserWidget::StaticClass());
    EXPECT_TRUE(Inventory->IsActivated());

    // Set once the first page is up, so that the switch to the map takes long enough to be seen in
    // progress.
    Screen->HubSwitcher->TransitionDuration = 0.1f;
    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Map")));
    // The map page did not exist until this request. It is made and made active within the call,
    // without a tick.
    UHubPageHolder* Map = Hub->GetSpawnedTabWidget(HubTag("Test.Hub.Map"));
    ASSERT_NE(Map, nullptr);
    EXPECT_EQ(Screen->HubSwitcher->GetActiveWidget(), Map);
    EXPECT_FALSE(Inventory->IsActivated()) << "the page switched from is deactivated";
    EXPECT_TRUE(Screen->IsPageTransitioning()) << "the switcher's transition reaches the hub screen";
    // Leaves the transition of 0.1 seconds plenty of frames to run out.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Loop.Tick();
    }
    EXPECT_FALSE(Screen->IsPageTransitioning());

    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Journal")));
    EXPECT_EQ(Screen->HubSwitcher->GetActiveWidget(), Map) << "a tab without a page shows the default tab";
    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Inventory")));
    // The same pointer as before: going back to a tab brings up its existing page, along with
    // whatever state that page holds.
    EXPECT_EQ(Hub->GetSpawnedTabWidget(HubTag("Test.Hub.Inventory")), Inventory) << "made once";
    // Four requests, two widgets. The journal has no page to add, and the second inventory request
    // reuses the first one's.
    EXPECT_EQ(Screen->HubSwitcher->GetNumWidgets(), 2);
    EXPECT_TRUE(Hub->IsTabActive(HubTag("Test.Hub.Inventory")));
}

TEST_F(HUBManagerTest, HoldingTheLaunchActionOpensTheHoldTabAndATapTheDefaultTabOncePerPress)
{
    auto* Launch = NewObject<UInputAction>(World(), nullptr, FName("IA_HubTestLaunch"));
    auto* Context = NewObject<UInputMappingContext>(World());
    Context->MapKey(Launch, EKeys::Tab);
    Controller->GetLocalPlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->AddMappingContext(Context, 0);
    auto* Settings = ChangeDefaults<UVantrelHUBSettings>();
    Settings->LoadedHubLaunchAction = Launch;
    Settings->LaunchHoldTabTag = HubTag("Test.Hub.Inventory");
    FTestFrontendFixture::AddLayer(*Frontend, TAG_UI_Layer_Game, FName("GameStack"));
    ASSERT_NE(Frontend->PushWidgetClass<UGameHUDWidget>(TAG_UI_Layer_Game, UGameHUDWidget::StaticClass()), nullptr);
    Loop.Tick();
    int32 Requests = 0;
    // Only changes that end on a valid tab are counted, so a change that leaves no tab active does
    // not add to the total.
    Hub->OnActiveTabChanged.AddLambda([&] { Requests += Hub->GetActiveTab().IsValid() ? 1 : 0; });
    // The clock now moves only when the test advances it, so the length of a hold does not depend
    // on how fast the test runs.
    FPlatformTime::SetOverride(100.0);
    FSlateApplication& App = FSlateApplication::Get();
    struct FHoldCase
    {
        double HeldSeconds;
        const char* Tab;
    };
    // Holds of 0.2 and 0.4 seconds must count as taps and open the default tab, while 0.8 must
    // count as a hold. The limit therefore has to lie between 0.4 and 0.8.
    for (const FHoldCase& Case : {FHoldCase{0.2, "Test.Hub.Map"}, FHoldCase{0.4, "Test.Hub.Map"}, FHoldCase{0.8, "Test.Hub.Inventory"}})
    {
        SCOPED_TRACE(Case.HeldSeconds);
        Requests = 0;
        App.ProcessKeyDownEvent(FKeyEvent(EKeys::Tab, App.GetModifierKeys(), 0, false));
        // Each step moves the clock by 0.1 and ticks once. The small margin absorbs rounding:
        // eight additions of 0.1 come to slightly less than 0.8, and without it the longest case
        // would take a ninth step.
        for (double Held = 0.0; Held < Case.HeldSeconds - 1e-6; Held += 0.1)
        {
            FPlatformTime::AdvanceOverride(0.1);
            Loop.Tick();
        }
        App.ProcessKeyUpEvent(FKeyEvent(EKeys::Tab, App.GetModifierKeys(), 0));
        // Opening and Shown both pass, so it does not matter whether the hub was launched during
        // the hold or at the release.
        ASSERT_NE(Hub->GetHubState(), EHubState::Hidden) << "launched by the press";
        ASSERT_NE(FinishOpening(), nullptr);
        Loop.Tick();
        EXPECT_TRUE(Hub->IsTabActive(HubTag(Case.Tab)));
        // Guards against a long press counting twice, once as the hold and again as a tap when the
        // key comes up.
        EXPECT_EQ(Requests, 1) << "one press opens the hub once";
        ASSERT_TRUE(Hub->TryHideHUB(Controller));
        Loop.Tick();
    }
    FPlatformTime::ClearOverride();
}

// The map tab's page binds its own action as it constructs.
class HUBPageActionTest : public HUBManagerTest
{
protected:
    UDataTable* MakeTabTable() override
    {
        // Takes the usual table and changes only the page class of its map row in place. The tags,
        // the default tab and the inventory action stay as they were.
        UDataTable* Table = HUBManagerTest::MakeTabTable();
        Table->FindRow<FHubTabRow>(FName("Map"), "test")->WidgetClass = UHubActionTestPage::StaticClass();
        // The row named here is already in Actions by now, because SetUp fills that table before
        // it calls this method.
        UHubActionTestPage::Action = FDataTableRowHandle{Actions, FName("Sort")};
        // The counter is static, so presses from an earlier test would otherwise still be in it.
        UHubActionTestPage::Presses = 0;
        return Table;
    }
};

TEST_F(HUBPageActionTest, AnActionThePageBindsAsItConstructsWorksOnThePagesFirstFrame)
{
    ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Map")));
    ASSERT_NE(FinishOpening(), nullptr);
    FSlateApplication& App = FSlateApplication::Get();
    // No tick comes between the end of the opening and this key, so a binding that became active a
    // frame late would miss it.
    App.ProcessKeyDownEvent(FKeyEvent(EKeys::S, App.GetModifierKeys(), 0, false));
    App.ProcessKeyUpEvent(FKeyEvent(EKeys::S, App.GetModifierKeys(), 0));
    EXPECT_EQ(UHubActionTestPage::Presses, 1);
}

TEST_F(HUBManagerTest, LockedAndBlockedTabsAreSeparateListsOfOneEntryEach)
{
    int32 Changes = 0;
    Hub->OnTabEnabledChanged.AddLambda([&] { ++Changes; });
    const FGameplayTag Map = HubTag("Test.Hub.Map");
    // Unlocks on the locked list while Map is on neither list, so no list changes but listeners
    // are still told.
    Hub->BP_SetTabLocked(Map, true, true);
    EXPECT_EQ(Changes, 1) << "an unlock of a tab not listed still tells";
    EXPECT_THAT(Hub->GetLockedTabs(), IsEmpty());
    Hub->BP_SetTabLocked(Map, false, false);
    // Blocking twice must leave a single entry, or the one unlock further down would not be enough
    // to free the tab.
    Hub->BP_SetTabLocked(Map, false, false);
    EXPECT_THAT(Hub->GetBlockedTabs(), ElementsAre(Map));
    EXPECT_TRUE(Hub->BP_IsTabBlocked(Map));
    EXPECT_FALSE(Hub->BP_IsTabLocked(Map));
    // A tab counts as disabled as soon as it is on either list; here it is on the blocked one
    // alone.
    EXPECT_TRUE(Hub->BP_IsTabDisabled(Map));
    Hub->BP_SetTabLocked(Map, true, true);
    EXPECT_TRUE(Hub->BP_IsTabBlocked(Map)) << "unlocking the locked list leaves the blocked one";
    Hub->BP_SetTabLocked(Map, true, false);
    EXPECT_FALSE(Hub->BP_IsTabDisabled(Map));
    // Five calls, five broadcasts: an unlock with nothing to remove, two blocks of which the
    // second changes no list, an unlock on the locked list and one on the blocked list.
    EXPECT_EQ(Changes, 5);
}

TEST_F(HUBManagerTest, OpeningPinsThePrestreamTexturesAndClosingReleasesThemUnlessPrestreamingIsDisabled)
{
    for (bool bDisabled : {true, false})
    {
        SCOPED_TRACE(bDisabled);
        // The texture is shared by both rounds and its counters add up, so each round starts from
        // zero with one resident mip.
        Pinned->MipRequests = Pinned->ForcedResidentSets = Pinned->ForcedResidentClears = 0;
        Pinned->ResidentMips = 1;
        bDisabled ? Hub->BP_DisableResourcePrestreaming() : Hub->BP_EnableResourcePrestreaming();
        ASSERT_TRUE(Hub->TryShowHUB(Controller, HubTag("Test.Hub.Map")));
        FinishOpening();
        EXPECT_EQ(Hub->GetPinnedTextures().size(), bDisabled ? 0u : 1u);
        // When pinned, the texture goes up to all four of its mips; with prestreaming disabled it
        // stays at one.
        EXPECT_EQ(Pinned->ResidentMips, bDisabled ? 1 : 4);
        ASSERT_TRUE(Hub->TryHideHUB(Controller));
        // Checked after the close, so the counts cover a whole opening and closing. A texture
        // pinned twice or released twice would show as 2.
        EXPECT_EQ(Pinned->MipRequests, bDisabled ? 0 : 1);
        EXPECT_EQ(Pinned->ForcedResidentSets, bDisabled ? 0 : 1);
        EXPECT_EQ(Pinned->ForcedResidentClears, bDisabled ? 0 : 1);
        EXPECT_FALSE(Pinned->IsForcedResident());
        EXPECT_THAT(Hub->GetPinnedTextures(), IsEmpty());
    }
}

TEST_F(HUBManagerTest, BeginPlayEmptiesTheListsThatASaveFilled)
{
    // One entry goes on each list, the locked one first and then the blocked one, so a restart
    // that empties just one of them fails.
    Hub->BP_SetTabLocked(HubTag("Test.Hub.Map"), false, true);
    Hub->BP_SetTabLocked(HubTag("Test.Hub.Map"), false, false);
    Hub->OnEndPlay();
    // Ending and beginning play again keeps the same subsystem object, so its lists go away only
    // if the hub clears them.
    Hub->OnBeginPlay();
    EXPECT_THAT(Hub->GetLockedTabs(), IsEmpty());
    EXPECT_THAT(Hub->GetBlockedTabs(), IsEmpty());
}

// Starts the engine with a tab table whose rows are not tab rows. The rest of the settings are the
// same as in the base fixture.
class HUBTableOfOtherRowsTest : public HUBManagerTest
{
protected:
    UDataTable* MakeTabTable() override
    {
        auto* Table = NewObject<UDataTable>(GetTransientPackage(), UDataTable::StaticClass(), FName("DT_HubTestOther"));
        Table->SetRowStruct(FHubOtherRow::StaticStruct());
        Table->AddRow(FName("Row"), FHubOtherRow());
        return Table;
    }
    void SetUp() override
    {
        // The base SetUp starts the engine, and the hub reads its table and warns during that
        // call. The log is therefore searched as soon as it returns.
        HUBManagerTest::SetUp();
        bWarned = Log.Contains("HubOtherRow, not FHubTabRow: the hub has no tabs");
    }
    // A member and not a local of the test, because it has to be capturing before SetUp runs.
    FLogCapture Log;
    bool bWarned = false;
};

TEST_F(HUBTableOfOtherRowsTest, ATableOfAnotherRowStructureRegistersNoTabAndWarns)
{
    std::vector<FGameplayTag> Tags;
    Hub->GetAllTabTags(Tags);
    EXPECT_THAT(Tags, IsEmpty());
    EXPECT_TRUE(bWarned);
}

// ---- the saved section ----

void WriteHubTabsByHand(FSaveWriterImpl& Writer, std::initializer_list<const char*> Names)
{
    // The layout of a list is a 32-bit count followed by that many names. It is spelled out here
    // apart from the hub's own code, so a change to the saved layout makes the comparison fail.
    int32 Count = int32(Names.size());
    Writer << Count;
    for (const char* Name : Names)
    {
        FName Tab(Name);
        Writer << Tab;
    }
}

// Builds a save with the hub's section as a given version would hold it: the locked list first,
// then the blocked one. A list whose flag is false is left out entirely, without even a zero
// count.
std::vector<uint8> HubSectionByHand(ESaveVersion Version, bool bLocked, bool bBlocked)
{
    return SaveTestUtil::WriteRootSave(
        [&](FSaveWriterImpl& Writer) {
            // The section goes by the class name of the hub manager, and it has to stay in scope
            // while the lists are written into it.
            SaveSection Section(Writer, UHUBManagerSubystem::StaticClass()->GetFName());
            if (bLocked)
            {
                WriteHubTabsByHand(Writer, {"Test.Hub.Map", "Test.Hub.Inventory"});
            }
            if (bBlocked)
            {
                WriteHubTabsByHand(Writer, {"Test.Hub.Journal"});
            }
        },
        Version);
}

TEST_F(HUBManagerTest, TheSectionIsWrittenWholeAndReadAsItsSaveVersionHoldsIt)
{
    const FGameplayTag Map = HubTag("Test.Hub.Map"), Inventory = HubTag("Test.Hub.Inventory"), Journal = HubTag("Test.Hub.Journal");
    for (ESaveVersion Version : SaveTestUtil::AllVersions())
    {
        SCOPED_TRACE(uint16(Version));
        // Empties what the previous version's round left on the lists, so the bytes written next
        // hold exactly the three tabs set here.
        Hub->OnBeginPlay();
        // Map goes in before Inventory, the same order as in the hand-written section. The bytes
        // are compared whole, so the order matters.
        Hub->BP_SetTabLocked(Map, false, true);
        Hub->BP_SetTabLocked(Inventory, false, true);
        Hub->BP_SetTabLocked(Journal, false, false);
        // Writing does not look at the version, so the expected bytes have both lists even for
        // versions whose reader takes neither.
        EXPECT_EQ(SaveTestUtil::WriteRecord(*Hub, Version), HubSectionByHand(Version, true, true)) << "all four fields, whatever the version";

        // Reading does depend on the version. The bytes given to it hold just the lists which that
        // version knows, and a list it lacks must come out empty.
        const bool bLocked = SaveTestUtil::AtLeast(Version, ESaveVersion::SavingHUBTabs);
        const bool bBlocked = SaveTestUtil::AtLeast(Version, ESaveVersion::SavingBlockedHUBTabs);
        // Emptied again, so the tabs found after the read cannot be the ones set for the write.
        Hub->OnBeginPlay();
        ASSERT_TRUE(SaveTestUtil::ReadRecord(*Hub, HubSectionByHand(Version, bLocked, bBlocked)));
        using FTabs = std::vector<FGameplayTag>;
        EXPECT_EQ(Hub->GetLockedTabs(), bLocked ? FTabs({Map, Inventory}) : FTabs());
        EXPECT_EQ(Hub->GetBlockedTabs(), bBlocked ? FTabs({Journal}) : FTabs());
    }
}

TEST_F(HUBManagerTest, AnUnknownNameIsSkippedAndARepeatedOneKeptOnce)
{
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave([](FSaveWriterImpl& Writer) {
        SaveSection Section(Writer, UHUBManagerSubystem::StaticClass()->GetFName());
        // A name with no tag, a good name, the same name again and the empty name. Only one entry
        // may come out of the four.
        WriteHubTabsByHand(Writer, {"Test.Hub.Gone", "Test.Hub.Map", "Test.Hub.Map", "None"});
        // The blocked list is empty but still has its count of 0, which the reader expects to find
        // after the locked names.
        WriteHubTabsByHand(Writer, {});
    });
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Hub, Bytes));
    EXPECT_THAT(Hub->GetLockedTabs(), ElementsAre(HubTag("Test.Hub.Map")));
    // Had the empty name been kept, the invalid tag would count as disabled, and a request that
    // names no tab would be refused.
    EXPECT_FALSE(Hub->BP_IsTabDisabled(FGameplayTag())) << "the default-tab request stays open";
}

TEST_F(HUBManagerTest, ACountTheSectionCannotHoldFailsTheReadAndChangesNothing)
{
    // One count below zero and one far larger than the bytes that follow, as both ends of the
    // range have to be checked before names are read.
    for (int32 BadCount : {-1, 1'000'000})
    {
        SCOPED_TRACE(BadCount);
        const std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave([BadCount](FSaveWriterImpl& Writer) {
            SaveSection Section(Writer, UHUBManagerSubystem::StaticClass()->GetFName());
            // The locked list is sound, so the failure comes only at the second count, after a
            // full list has already been read.
            WriteHubTabsByHand(Writer, {"Test.Hub.Inventory"});
            int32 Count = BadCount;
            Writer << Count;
        });
        Hub->OnBeginPlay();
        // Map is locked beforehand while the bytes name Inventory. Finding Map alone at the end
        // shows that the list read before the failure was not applied.
        Hub->BP_SetTabLocked(HubTag("Test.Hub.Map"), false, true);
        FLogCapture Log;
        EXPECT_FALSE(SaveTestUtil::ReadRecord(*Hub, Bytes));
        EXPECT_TRUE(Log.Contains(QS::Printf("HUB tabs: blocked tabs: count %d is not one the section can hold", BadCount)));
        EXPECT_THAT(Hub->GetLockedTabs(), ElementsAre(HubTag("Test.Hub.Map")));
    }
}
} // namespace
