// The bundled demo HUD: its element containers, the notification panel among them, register with the HUD manager and
// take the preset on top when the HUD is constructed; the panel inside it registers with the notification service.
#include "EngineTestFixture.h"
#include "PresentationDoubles.h"
#include "UI/DemoNotificationPanel.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/Notifications/ExperienceNotificationInfo.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/GameHUDWidget.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "Content/AssetRegistry.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/VerticalBox.h"
#include "UI/WidgetTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "LoadingScreenWaiter.h"

namespace
{
// The fixture starts the engine with the six element tags known, waits out the loading screen, and
// only then points asset lookups at the bundled content, so that the demo HUD's class can be
// loaded by path. The tests drive the HUD through the subsystems and read the outcome from its
// widget tree.
class DemoHudTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The tags go in as the text of a made-up config file and are read from it before the base
        // set-up starts the engine, so that anything looking them up during the start finds them.
        FConfigCache::Get().SetFileText("DemoHudTags", "[/Script/GameplayTags.GameplayTagsSettings]\n"
                                                       "+GameplayTagList=(Tag=\"UI.HUD.Elements.Compass\")\n"
                                                       "+GameplayTagList=(Tag=\"UI.HUD.Elements.HealthBar\")\n"
                                                       "+GameplayTagList=(Tag=\"UI.HUD.Elements.StaminaBar\")\n"
                                                       "+GameplayTagList=(Tag=\"UI.HUD.Elements.QuickSlots\")\n"
                                                       "+GameplayTagList=(Tag=\"UI.HUD.Elements.Indicators\")\n"
                                                       "+GameplayTagList=(Tag=\"UI.HUD.Elements.Notifications\")\n");
        UGameplayTagsManager::Get().AddTagsFromConfig("DemoHudTags");
        FEngineTest::SetUp();
        // A fatal failure here makes gtest skip the test body but still run TearDown.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        // The HUD names the rest of the demo's widgets by their bundled paths.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        Controller = World()->GetFirstPlayerController();
        Frontend = NewObject<UTestFrontend>(World());
        Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
        Hud = World()->GetSubsystem<UHUDManagerSubsystem>();
        ASSERT_NE(Hud, nullptr);
    }
    void TearDown() override
    {
        // The engine goes down while the content root is still set. The root belongs to the
        // process-wide registry, so it is cleared for the tests that follow.
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    static FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().RequestGameplayTag(FName(Name)); }
    // The demo HUD, made for the player (initialised, not yet constructed).
    UGameHUDWidget* MakeDemoHud()
    {
        // The _C suffix names the class generated from the widget blueprint, not the blueprint
        // asset. If it does not load, the result is null, which both tests assert against.
        UClass* Class = TSoftClassPtr<UGameHUDWidget>(FSoftObjectPath("/Game/UI/WBP_GameHUD.WBP_GameHUD_C")).LoadSynchronous();
        return Class ? Cast<UGameHUDWidget>(CreateWidget(Controller, Class)) : nullptr;
    }
    // Names come in the order the widget tree is walked, which is why the tests can compare them
    // with the ordered ElementsAre.
    static std::vector<FString> ShownContainers(const UUserWidget& Widget)
    {
        std::vector<FString> Names;
        Widget.WidgetTree->ForEachWidget([&Names](UWidget& Child) {
            if (auto* Container = Cast<UNamedToggleableContainer>(&Child); Container && Container->IsShown())
            {
                Names.push_back(Container->GetName());
            }
        });
        return Names;
    }

    APlayerController* Controller = nullptr;
    UTestFrontend* Frontend = nullptr;
    UHUDManagerSubsystem* Hud = nullptr;
};
} // namespace

using testing::ElementsAre;

// The preset is pushed before there is a HUD, so its effect can only come from the HUD taking it
// up later, not from the push itself.
TEST_F(DemoHudTest, TheDemoHudRegistersItsContainersAndTakesThePresetOnTopWhenConstructed)
{
    auto* Preset = NewObject<UHUDVisibilityPreset>(World());
    // In this mode the chosen elements are the ones that stay: with the compass alone chosen, the
    // other five containers hide.
    Preset->PresetMode = EHUDPresetMode::HideAllExcept;
    Preset->ChosenElements.AddTag(Tag("UI.HUD.Elements.Compass"));
    const FHUDPresetHandle Handle = Hud->PushHUDPreset(Preset);

    UGameHUDWidget* Widget = MakeDemoHud();
    ASSERT_NE(Widget, nullptr);
    // Creating the widget is enough to make it the manager's active HUD; it need not be in the
    // viewport.
    EXPECT_EQ(Hud->GetActiveGameHUDWidget(), Widget);
    EXPECT_EQ(ShownContainers(*Widget).size(), 6u) << "registered, not yet refreshed";
    // Adding it to the viewport constructs the HUD, and that is when the preset is applied: six
    // shown containers become one.
    Widget->AddToViewport(0);
    EXPECT_THAT(ShownContainers(*Widget), ElementsAre("CompassContainer"));
    EXPECT_EQ(Widget->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);

    // No other preset was pushed here, so removing this one brings all six containers back without
    // the HUD being made again.
    Hud->PopHUDPreset(Handle);
    EXPECT_THAT(ShownContainers(*Widget), ElementsAre("CompassContainer", "HealthBarContainer", "StaminaBarContainer", "QuickSlotsContainer",
                                                      "IndicatorsContainer", "NotificationsContainer"));
}

TEST_F(DemoHudTest, TheNotificationPanelInsideTheDemoHudIsTheOneTheNotificationServiceShowsOn)
{
    UGameHUDWidget* Widget = MakeDemoHud();
    ASSERT_NE(Widget, nullptr);
    UDemoNotificationPanel* Panel = nullptr;
    // The walk goes on after a match, so the lambda keeps the first panel it finds and ignores
    // later ones.
    Widget->WidgetTree->ForEachWidget([&Panel](UWidget& Child) { Panel = Panel ? Panel : Cast<UDemoNotificationPanel>(&Child); });
    ASSERT_NE(Panel, nullptr);
    // The HUD is constructed before the push, so that its panel is already registered when the
    // notification arrives.
    Widget->AddToViewport(0);
    UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(World());
    ASSERT_NE(Notifications, nullptr);
    std::vector<const UNotificationInfo*> Shown;
    // The listener has to be in place first: the notification is shown inside the PushNotification
    // call, with no tick in between.
    Notifications->OnNotificationShown.AddLambda([&Shown](const UNotificationInfo* Info) { Shown.push_back(Info); });

    auto* Experience = NewObject<UExperienceNotificationInfo>(World());
    Notifications->PushNotification(Experience);
    EXPECT_THAT(Shown, ElementsAre(Experience)) << "handed at once to the HUD's panel";
    EXPECT_EQ(Panel->ToastBox->GetChildrenCount(), 1) << "a record that does not block stacks in the panel's box";
}
