// The HUD manager: the preset stack by handle, the player's "hide the HUD" option with its whitelist, the HUD states
// kept in facts, the controls-legend condition that follows them, and the world-space widgets that hide with the UI
// manager's gameplay-widget rule.
#include "ActiveAbilityGenericTarget.h"
#include "AllocationCounter.h"
#include "FocusAbilityTargetable.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "GameplayWidgetComponent.h"
#include "OstraGameUserSettings.h"
#include "QuestSystemDouble.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/HUD/HUDVisibilitySettings.h"
#include "UISystem/HUD/VantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldTags.h"
#include "Core/ConfigCache.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/Overlay.h"
#include "UI/UserWidget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>

// Plays a focus-ability target that lets the HUD show its bar, or not.
class AHudTestFocusTarget : public AActor, public IFocusAbilityTargetable
{
    QS_CLASS(AHudTestFocusTarget, AActor)
public:
    // A valid target in every other respect, so bShowsBar alone decides whether the bar may show.
    bool IsValidFocusTarget() const override { return true; }
    void SetIsFocusTargeted(bool) override {}
    bool CanDisplayFocusAbilityHpBar() const override { return bShowsBar; }
    bool CanBeTargetedByAbilityType(EFocusAbilityType) const override { return true; }
    bool IsBossCharacter() const override { return false; }
    void EnablePostProcessMode(bool, int32) override {}
    void DisablePostProcessMode() override {}
    void GetTargetPromptLocation(FVector& OutLocation) const override { OutLocation = GetActorLocation(); }
    uint8 GetTargetPriority() const override { return 0; }
    bool bShowsBar = true;
};
// Both interfaces are registered with the class, although its declaration names just the first as
// a direct base.
QS_IMPLEMENT_CLASS(AHudTestFocusTarget, "VantrelUITests", [](auto& C) {
    C.template Interface<IFocusAbilityTargetable>();
    C.template Interface<IFocusAbilityHpBarProvider>();
})

class UHudTestListener : public UObject
{
    QS_CLASS(UHudTestListener, UObject)
public:
    // The script delegates bind to an object and a function name, which a lambda cannot offer, so
    // these handlers live on a UObject.
    void TimeDisplayChanged() { ++TimeDisplayEvents; }
    void FocusChanged(bool bAvailable) { ScriptFocusEvents.push_back(bAvailable); }
    int32 TimeDisplayEvents = 0;
    std::vector<bool> ScriptFocusEvents;
};
QS_IMPLEMENT_CLASS(UHudTestListener, "VantrelUITests")

namespace
{
FGameplayTag HudTag(const char* Name) { return UGameplayTagsManager::Get().RequestGameplayTag(FName(Name)); }

class HUDManagerTest : public FEngineTest
{
protected:
    // Without the quest system's double the game instance has no facts database.
    virtual bool WithFacts() const { return true; }
    // Makes the engine create its user settings as UOstraGameUserSettings, the class that
    // UserSettings() casts to.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        // Installed before the base SetUp, so the doubles are in place when the engine's objects
        // come up. The second list names the service being replaced: with no double in the first
        // list, the game instance has no quest system at all.
        FServiceDoubles::Install(WithFacts() ? std::vector<const UClass*>{UTestQuestSystem::StaticClass()} : std::vector<const UClass*>{},
                                 {UQuestSystemInterface::StaticClass()});
        // Bars.Health is a child of Bars and has no container of its own. It is there for the
        // whitelist test, which checks that tags are compared exactly.
        FConfigCache::Get().SetFileText("HudTagConfig", "[/Script/GameplayTags.GameplayTagsSettings]\n"
                                                        "+GameplayTagList=(Tag=\"UI.HUD.Elements.Compass\")\n"
                                                        "+GameplayTagList=(Tag=\"UI.HUD.Elements.Bars\")\n"
                                                        "+GameplayTagList=(Tag=\"UI.HUD.Elements.Bars.Health\")\n"
                                                        "+GameplayTagList=(Tag=\"UI.HUD.Elements.QuickSlots\")\n");
        UGameplayTagsManager::Get().AddTagsFromConfig("HudTagConfig");
        FEngineTest::SetUp();
        // Comes last, as it needs both the running world and the tags added above.
        RegisterHud();
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp, so the doubles stay installed until the engine's
        // objects are gone.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    void RegisterHud()
    {
        // The manager belongs to the world, so a test that reloads the map and goes on using Hud
        // has to call this again. That also replaces the containers and empties the event list.
        Hud = World()->GetSubsystem<UHUDManagerSubsystem>();
        ASSERT_NE(Hud, nullptr);
        HudWidget = NewObject<UOverlay>(World());
        Hud->RegisterHUDWidget(HudWidget);
        Containers.clear();
        Events.clear();
        for (const char* Name : {"Compass", "Bars", "QuickSlots"})
        {
            auto* Container = NewObject<UNamedToggleableContainer>(HudWidget);
            Container->ContainerTag = HudTag((FString("UI.HUD.Elements.") + Name).c_str());
            // Listens before the container is registered, so a change caused by the registration
            // itself would be recorded too.
            Container->ShownStateChanged.AddLambda([this, Name](bool bShown) { Events.push_back(FString(Name) + (bShown ? " shown" : " hidden")); });
            Hud->RegisterHUDElement(Container);
            Containers[Name] = Container;
        }
    }
    // Elements are given by the last part of their tag, so "Compass" stands for
    // UI.HUD.Elements.Compass. The two flags for the whole HUD are off unless a test asks for
    // them.
    UHUDVisibilityPreset* Preset(EHUDPresetMode Mode, std::initializer_list<const char*> Elements, bool bModifyEntire = false, bool bHide = false)
    {
        auto* Made = NewObject<UHUDVisibilityPreset>(World());
        Made->PresetMode = Mode;
        Made->bModifyEntireHUDVisibility = bModifyEntire;
        Made->bHideHUD = bHide;
        for (const char* Element : Elements)
        {
            Made->ChosenElements.AddTag(HudTag((FString("UI.HUD.Elements.") + Element).c_str()));
        }
        return Made;
    }
    // Walks a map keyed by name, so the result is in alphabetical order whatever order the
    // containers were registered in: Bars, Compass, QuickSlots.
    std::vector<FString> Shown() const
    {
        std::vector<FString> Names;
        for (const auto& [Name, Container] : Containers)
        {
            if (Container->IsShown())
            {
                Names.push_back(Name);
            }
        }
        return Names;
    }
    // Hands over the events and leaves the list empty, so each check sees just what happened since
    // the one before.
    std::vector<FString> TakeEvents() { return std::exchange(Events, {}); }
    UOstraGameUserSettings* UserSettings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }
    // For tests with the quest system's double only: without it GetSubsystem returns null and
    // there is nothing to ask for the database.
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UQuestSystemInterface>()->GetFactsDB(); }

    UHUDManagerSubsystem* Hud = nullptr;
    UOverlay* HudWidget = nullptr;
    std::map<FString, UNamedToggleableContainer*> Containers;
    std::vector<FString> Events;
};

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(HUDManagerTest, OnlyTheTopValidPresetDecidesWhichElementsShowWhereverAPopTakesItsEntry)
{
    enum class EStep { PushA, PushB, PopA, PopB };
    struct FCase
    {
        const char* Name;
        std::vector<EStep> Steps;
        std::vector<FString> Shown;
    };
    // A hides everything but Compass, B shows everything but QuickSlots. With both on the stack B
    // decides alone and Bars and Compass show, whether or not A is still beneath it. With no
    // preset left, all three show.
    const FCase Cases[] = {
        {"A under B, B popped", {EStep::PushA, EStep::PushB, EStep::PopB}, {"Compass"}},
        {"A under B", {EStep::PushA, EStep::PushB}, {"Bars", "Compass"}},
        {"A popped from below B", {EStep::PushA, EStep::PushB, EStep::PopA}, {"Bars", "Compass"}},
        {"both popped, A first", {EStep::PushA, EStep::PushB, EStep::PopA, EStep::PopB}, {"Bars", "Compass", "QuickSlots"}},
        {"nothing pushed", {}, {"Bars", "Compass", "QuickSlots"}},
    };
    for (const FCase& Case : Cases)
    {
        UHUDVisibilityPreset* A = Preset(EHUDPresetMode::HideAllExcept, {"Compass"});
        UHUDVisibilityPreset* B = Preset(EHUDPresetMode::ShowAllExcept, {"QuickSlots"});
        FHUDPresetHandle HandleA, HandleB;
        for (EStep Step : Case.Steps)
        {
            switch (Step)
            {
            case EStep::PushA: HandleA = Hud->PushHUDPreset(A); break;
            case EStep::PushB: HandleB = Hud->PushHUDPreset(B); break;
            case EStep::PopA: EXPECT_TRUE(Hud->PopHUDPreset(HandleA)) << Case.Name; break;
            case EStep::PopB: EXPECT_TRUE(Hud->PopHUDPreset(HandleB)) << Case.Name; break;
            }
        }
        // Asked for explicitly, so that the case without any step is also judged on a fresh
        // evaluation.
        Hud->RefreshHUDVisibility();
        EXPECT_EQ(Shown(), Case.Shown) << Case.Name;
        // Clears what the steps left behind. The results are not checked, since a handle may
        // already be spent or may never have been filled.
        Hud->PopHUDPreset(HandleA);
        Hud->PopHUDPreset(HandleB);
        // Stops the test here, because an entry left on the stack would change what the following
        // cases show.
        ASSERT_THAT(Hud->GetPresetStack(), IsEmpty()) << Case.Name;
    }
}

TEST_F(HUDManagerTest, AFocusHealthBarShowsOnlyOverAFocusTargetThatAllowsIt)
{
    auto* Allowing = World()->SpawnActor<AHudTestFocusTarget>();
    auto* Refusing = World()->SpawnActor<AHudTestFocusTarget>();
    Refusing->bShowsBar = false;
    // Each row but the last lacks something: an owner, the focus interface, or the target's
    // consent. The generic ability target is refused as well.
    const struct
    {
        const char* Name;
        const AActor* Owner;
        bool bShows;
    } Cases[] = {
        {"no owner", nullptr, false},
        {"an actor that is no focus target", World()->SpawnActor<AActor>(), false},
        {"a generic ability target", World()->SpawnActor<AActiveAbilityGenericTarget>(), false},
        {"a target that refuses", Refusing, false},
        {"a target that allows", Allowing, true},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Hud->CanDisplayFocusAbilityHpBar(Case.Owner), Case.bShows) << Case.Name;
    }
}

TEST_F(HUDManagerTest, OnlyContainersWhoseStateChangesAreToldAndAPopBelowTheTopChangesNothing)
{
    // Hides Bars alone, so Compass and QuickSlots stay up and send no event.
    const FHUDPresetHandle Below = Hud->PushHUDPreset(Preset(EHUDPresetMode::ShowAllExcept, {"Bars"}));
    EXPECT_THAT(TakeEvents(), ElementsAre("Bars hidden"));
    // Names the two elements that already show. The deciding preset changes but its outcome does
    // not, so no container may announce anything.
    const FHUDPresetHandle Top = Hud->PushHUDPreset(Preset(EHUDPresetMode::HideAllExcept, {"Compass", "QuickSlots"}));
    EXPECT_THAT(TakeEvents(), IsEmpty()) << "the same elements shown: no container changed";
    EXPECT_TRUE(Hud->PopHUDPreset(Below));
    EXPECT_THAT(TakeEvents(), IsEmpty());
    EXPECT_THAT(Shown(), ElementsAre("Compass", "QuickSlots"));
    // Empties the stack, which brings Bars back and so gives the one event.
    EXPECT_TRUE(Hud->PopHUDPreset(Top));
    EXPECT_THAT(TakeEvents(), ElementsAre("Bars shown"));
}

TEST_F(HUDManagerTest, APopOfTheEmptyOrASpentHandleAndANullPushChangeNothing)
{
    // With no exceptions listed this preset hides all three elements, so the final check also
    // proves that the one successful pop brought them back.
    const FHUDPresetHandle Handle = Hud->PushHUDPreset(Preset(EHUDPresetMode::HideAllExcept, {}));
    EXPECT_TRUE(Handle.IsValid());
    EXPECT_TRUE(Hud->PopHUDPreset(Handle));
    EXPECT_FALSE(Hud->PopHUDPreset(Handle)) << "the second pop of one handle";
    EXPECT_FALSE(Hud->PopHUDPreset(FHUDPresetHandle()));
    EXPECT_FALSE(Hud->PushHUDPreset(nullptr).IsValid());
    EXPECT_THAT(Hud->GetPresetStack(), IsEmpty());
    EXPECT_THAT(Shown(), ElementsAre("Bars", "Compass", "QuickSlots"));
}

TEST_F(HUDManagerTest, HandlesComeFromOneCounterAcrossWorldsThatSkipsZeroWhenItWraps)
{
    // These presets hide nothing, since only the ids matter here.
    const FHUDPresetHandle First = Hud->PushHUDPreset(Preset(EHUDPresetMode::ShowAllExcept, {}));
    const FHUDPresetHandle Second = Hud->PushHUDPreset(Preset(EHUDPresetMode::ShowAllExcept, {}));
    EXPECT_EQ(Second.Value, First.Value + 1);
    // The new world has a new manager with a stack of its own, and RegisterHud points Hud at it.
    // An id that still follows Second shows that the counter is not kept per manager.
    ReloadMap();
    RegisterHud();
    EXPECT_EQ(Hud->PushHUDPreset(Preset(EHUDPresetMode::ShowAllExcept, {})).Value, Second.Value + 1) << "another world's manager goes on counting";

    uint32 Counter = 0;
    EXPECT_EQ(UHUDManagerSubsystem::AdvancePresetCounter(Counter), 1) << "the first id";
    // The counter is unsigned and the id signed: 0x7FFFFFFF + 1 is 0x80000000, which reads as
    // INT32_MIN. Ids therefore run on through the negative numbers, and a negative id is a proper
    // one.
    Counter = uint32(INT32_MAX);
    EXPECT_EQ(UHUDManagerSubsystem::AdvancePresetCounter(Counter), INT32_MIN);
    // Adding 1 wraps the counter to 0, which is passed over, so the next id is 1 again.
    Counter = UINT32_MAX;
    EXPECT_EQ(UHUDManagerSubsystem::AdvancePresetCounter(Counter), 1) << "0 is never handed out";
}

TEST_F(HUDManagerTest, ARefreshAfterAPushOrAPopAllocatesNothingOnceWarm)
{
    // The fixture's listeners build a string for each change, which would allocate inside the
    // measured stretch.
    for (auto& [Name, Container] : Containers)
    {
        Container->ShownStateChanged.Clear();
    }
    ChangeDefaults<UHUDVisibilitySettings>()->WidgetsVisibleWhenHudHidden.AddTag(HudTag("UI.HUD.Elements.Compass"));
    // With the HUD hidden, each refresh has to consult the whitelist as well as the top preset, so
    // both paths are measured.
    Hud->SetHUDVisible(false);
    UHUDVisibilityPreset* Below = Preset(EHUDPresetMode::HideAllExcept, {"Compass", "Bars"});
    UHUDVisibilityPreset* Top = Preset(EHUDPresetMode::ShowAllExcept, {"Compass"});
    Hud->PushHUDPreset(Below);
    // One push and pop of the same preset before measuring lets the stack and other buffers reach
    // the size they need in the loop.
    Hud->PopHUDPreset(Hud->PushHUDPreset(Top));
    UNamedToggleableContainer* Compass = Containers.at("Compass");
    int32 CompassFlips = 0;
    // Counting starts here. The presets, the container lookup and the warm-up all come before it,
    // as they may allocate.
    QSAllocationCounter::FScope Allocations;
    for (int32 Round = 0; Round < 3; ++Round)
    {
        const FHUDPresetHandle Handle = Hud->PushHUDPreset(Top);
        // Top leaves Compass out and Below keeps it, so each round should hide it once and show it
        // once. Three rounds give 6, which proves that the refreshes did real work.
        CompassFlips += !Compass->IsShown();
        Hud->PopHUDPreset(Handle);
        CompassFlips += Compass->IsShown();
    }
    // Read before Shown() is called, because that builds a vector of strings.
    EXPECT_EQ(Allocations.ThisThread(), 0u);
    EXPECT_EQ(CompassFlips, 6);
    // Below also keeps Bars, but Bars is not on the whitelist, so Compass is the only element that
    // passes both rules.
    EXPECT_THAT(Shown(), ElementsAre("Compass"));
}

TEST_F(HUDManagerTest, OnlyAPresetWithBothWholeHudFlagsCollapsesTheHudWidget)
{
    const struct
    {
        bool bModifyEntire;
        bool bHide;
        ESlateVisibility Expected;
    } Cases[] = {
        {false, true, ESlateVisibility::SelfHitTestInvisible},
        {true, false, ESlateVisibility::SelfHitTestInvisible},
        {true, true, ESlateVisibility::Collapsed},
    };
    for (const auto& Case : Cases)
    {
        // The preset leaves every element alone, so any change to the HUD widget comes from the
        // two flags. bHide has no effect unless bModifyEntire is set too.
        const FHUDPresetHandle Handle = Hud->PushHUDPreset(Preset(EHUDPresetMode::ShowAllExcept, {}, Case.bModifyEntire, Case.bHide));
        EXPECT_EQ(HudWidget->GetVisibility(), Case.Expected) << Case.bModifyEntire << Case.bHide;
        Hud->PopHUDPreset(Handle);
        EXPECT_EQ(HudWidget->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
    }
}

TEST_F(HUDManagerTest, APlayerWhoHidesTheHudKeepsOnlyTheExactlyWhitelistedElementsAndTheWidgetStaysUp)
{
    auto& Whitelist = ChangeDefaults<UHUDVisibilitySettings>()->WidgetsVisibleWhenHudHidden;
    // Starts from an empty list, so no entry already in the defaults can keep a further element
    // visible.
    Whitelist.Reset();
    Whitelist.AddTag(HudTag("UI.HUD.Elements.Compass"));
    Whitelist.AddTag(HudTag("UI.HUD.Elements.Bars.Health"));
    Hud->SetHUDVisible(false);
    EXPECT_FALSE(Hud->IsHUDVisible());
    EXPECT_THAT(Shown(), ElementsAre("Compass")) << "a child tag of Bars on the list does not keep Bars";
    // The player's option works on the containers, unlike a preset with both whole-HUD flags,
    // which collapses the widget itself.
    EXPECT_EQ(HudWidget->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);

    // An element must pass both rules. The preset keeps Bars and QuickSlots, the whitelist keeps
    // Compass, and they have none in common.
    const FHUDPresetHandle Handle = Hud->PushHUDPreset(Preset(EHUDPresetMode::HideAllExcept, {"Bars", "QuickSlots"}));
    EXPECT_THAT(Shown(), IsEmpty()) << "the preset keeps two, the whitelist neither";
    Hud->PopHUDPreset(Handle);
    Hud->SetHUDVisible(true);
    EXPECT_THAT(Shown(), ElementsAre("Bars", "Compass", "QuickSlots"));
}

TEST_F(HUDManagerTest, TheStoredVisibilitySettingDecidesAndIsReadAgainOnEveryChange)
{
    // A value counts as hidden when it is nearly zero, on either side, so 1e-9 hides and -0.5
    // shows. NaN and infinity are not near zero and so count as visible.
    const struct
    {
        float Value;
        bool bVisible;
    } Cases[] = {{0.0f, false}, {1e-9f, false}, {-1e-9f, false}, {0.5f, true}, {-0.5f, true}, {std::nanf(""), true}, {INFINITY, true}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(UHUDManagerSubsystem::CountsAsVisible(Case.Value), Case.bVisible) << Case.Value;
    }
    for (float Value : {0.0f, 1.0f})
    {
        UserSettings()->SetSetting(EOstraSetting::Game_UserInterface_Visibility, Value, EOstraSettingChangeMode::Regular);
        EXPECT_EQ(Hud->IsHUDVisible(), Value == 1.0f);
    }
    UserSettings()->SetSetting(EOstraSetting::Game_UserInterface_Visibility, 0.0f, EOstraSettingChangeMode::Regular);
    // The setting is stored as 0 while this event claims 1. A manager that trusted the event would
    // show the HUD, one that reads the stored value keeps it hidden.
    UserSettings()->OnSettingChangedNative.Broadcast(EOstraSetting::Game_UserInterface_Visibility, 1.0f, EOstraSettingChangeMode::Regular);
    EXPECT_FALSE(Hud->IsHUDVisible()) << "the event's value is not the stored one";
    // An event for a different setting, which must not alter the HUD's visibility either.
    UserSettings()->OnSettingChangedNative.Broadcast(EOstraSetting::Game_Interface_DamageIndicatorDisplay, 1.0f, EOstraSettingChangeMode::Regular);
    EXPECT_FALSE(Hud->IsHUDVisible());

    ReloadMap();
    // Asks the new world for its manager directly, because Hud still points to the one from before
    // the reload.
    EXPECT_FALSE(World()->GetSubsystem<UHUDManagerSubsystem>()->IsHUDVisible()) << "a new world's manager reads the stored value at start";
}

TEST_F(HUDManagerTest, TheTimeDisplayAndTheFocusLockLiveInFactsAndAreAnnounced)
{
    auto* Listener = NewObject<UHudTestListener>(World());
    Hud->OnTimeDisplayOptionChanged.Add(TScriptDelegate<void()>::Create(Listener, "TimeDisplayChanged", &UHudTestListener::TimeDisplayChanged));
    Hud->OnFocusAbilitiesAvailableChanged.Add(TScriptDelegate<void(bool)>::Create(Listener, "FocusChanged", &UHudTestListener::FocusChanged));
    std::vector<bool> NativeEvents;
    // The script delegate and the native one are watched apart, so that the test notices if one of
    // them stops firing.
    Hud->OnFocusAbilitiesAvailableChangedNative.AddLambda([&](bool bAvailable) { NativeEvents.push_back(bAvailable); });

    // A missing fact differs from a stored 0: without the fact the option is Full, while a stored
    // 0 reads as None, as the check further down shows.
    EXPECT_EQ(Hud->GetTimeDisplayOption(), ETimeDisplayOption::Full) << "no fact";
    Hud->SetTimeDisplayOption(ETimeDisplayOption::TimeOnly);
    EXPECT_EQ(Facts()->FactGetInt(TAG_Gamestate_Time_TimeDisplay), 1);
    EXPECT_EQ(Listener->TimeDisplayEvents, 1);
    // 0x100 is 256 and its low byte is 0, the value of None. Only that byte is turned into the
    // option, the higher bits are dropped.
    Facts()->FactSetInt(TAG_Gamestate_Time_TimeDisplay, 0x100);
    EXPECT_EQ(Hud->GetTimeDisplayOption(), ETimeDisplayOption::None) << "the low byte";

    EXPECT_TRUE(Hud->GetAreFocusAbilitiesAvailable()) << "no fact";
    Hud->SetAreFocusAbilitiesAvailable(false);
    // The fact holds the opposite of the question asked: 1 means locked, so false for available is
    // stored as 1 and true as 0. A missing fact therefore reads as not locked.
    EXPECT_EQ(Facts()->FactGetInt(TAG_Player_Focus_AbilitiesLocked), 1);
    EXPECT_FALSE(Hud->GetAreFocusAbilitiesAvailable());
    Hud->SetAreFocusAbilitiesAvailable(true);
    EXPECT_EQ(Facts()->FactGetInt(TAG_Player_Focus_AbilitiesLocked), 0);
    EXPECT_THAT(Listener->ScriptFocusEvents, ElementsAre(false, true));
    EXPECT_THAT(NativeEvents, ElementsAre(false, true));
}

TEST_F(HUDManagerTest, TheFocusConditionFollowsTheManagerAndAnnouncesOnlyAChangedResult)
{
    FVantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable Condition;
    std::vector<bool> Results;
    // Bound before the set-up, which announces its first result at once.
    Condition.OnConditionChanged.AddLambda([&](bool bMet) { Results.push_back(bMet); });
    Condition.SetUpCondition(World());
    EXPECT_THAT(Results, ElementsAre(true)) << "set-up announces whatever the result";
    int32 ManagerEvents = 0;
    // Counts the manager's own announcements. It shows that the manager did speak, so the silence
    // that follows is the condition's doing: the manager announces every set, the condition only a
    // change.
    Hud->OnFocusAbilitiesAvailableChangedNative.AddLambda([&](bool) { ++ManagerEvents; });
    Hud->SetAreFocusAbilitiesAvailable(true);
    EXPECT_EQ(ManagerEvents, 1);
    EXPECT_THAT(Results, ElementsAre(true)) << "the same result is not announced again";
    Hud->SetAreFocusAbilitiesAvailable(false);
    EXPECT_THAT(Results, ElementsAre(true, false));
    EXPECT_FALSE(Condition.bIsConditionMet);
    // Ends the binding to the manager, which lives longer than this local condition. The last set
    // would otherwise add another true to the list.
    Condition.DeinitializeCondition(World());
    Hud->SetAreFocusAbilitiesAvailable(true);
    EXPECT_THAT(Results, ElementsAre(true, false)) << "unbound";
    // Without a world there is no manager to ask, and the answer is not met.
    EXPECT_FALSE(Condition.EvaluateCondition(nullptr));
}

TEST_F(HUDManagerTest, AWorldSpaceGameplayWidgetHidesWhileTheUIManagerHoldsGameplayWidgetsBack)
{
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* Bar = Cast<UGameplayWidgetComponent>(Owner->AddComponentByClass(UGameplayWidgetComponent::StaticClass()));
    ASSERT_NE(Bar, nullptr);
    Bar->SetWidgetClass(UUserWidget::StaticClass());
    // Creates the widget from the class set above, so that the component has something to show.
    Bar->InitWidget();
    // The UI manager belongs to the local player, not to the world as the HUD manager does.
    auto* Manager = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UUIManagerSubsystem>();
    ASSERT_NE(Manager, nullptr);
    EXPECT_TRUE(Bar->IsWidgetVisible());
    Manager->SetShowGameplayWidgets(false);
    EXPECT_FALSE(Bar->IsWidgetVisible());
    Manager->SetShowGameplayWidgets(true);
    // With the manager's rule lifted, the component's own visibility still hides the widget. Both
    // have to allow it before it shows.
    Bar->SetVisibility(false);
    EXPECT_FALSE(Bar->IsWidgetVisible()) << "its own visibility decides otherwise";
}

class HUDManagerWithoutFactsTest : public HUDManagerTest
{
protected:
    // Called from the inherited SetUp, which then installs no quest system. Everything else is set
    // up as in the base fixture, so the HUD manager itself is there.
    bool WithFacts() const override { return false; }
};

TEST_F(HUDManagerWithoutFactsTest, SettersDoNothingAndGettersAnswerTheirDefaultsAndTheConditionIsMet)
{
    // Confirms that the set-up took effect, as the checks below would prove little if a facts
    // database were present.
    ASSERT_EQ(GameInstance()->GetSubsystem<UQuestSystemInterface>(), nullptr);
    // A local counter that hides the fixture's Events list within this test.
    int32 Events = 0;
    Hud->OnFocusAbilitiesAvailableChangedNative.AddLambda([&](bool) { ++Events; });
    Hud->SetAreFocusAbilitiesAvailable(false);
    Hud->SetTimeDisplayOption(ETimeDisplayOption::None);
    // With nowhere to store the new state, the setter must not announce a change either.
    EXPECT_EQ(Events, 0);
    EXPECT_TRUE(Hud->GetAreFocusAbilitiesAvailable());
    // None was asked for above but could not be kept, so the getter gives the same answer as for a
    // missing fact.
    EXPECT_EQ(Hud->GetTimeDisplayOption(), ETimeDisplayOption::Full);
    FVantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable Condition;
    EXPECT_TRUE(Condition.EvaluateCondition(World())) << "a HUD manager without a facts database answers available";
}

class HUDManagerMissingTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // No double is given in exchange for the HUD manager, so worlds come up without one. The
        // fixture derives from FEngineTest directly, because the SetUp of HUDManagerTest needs a
        // manager to register with.
        FServiceDoubles::Install({}, {UHUDManagerSubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
};

TEST_F(HUDManagerMissingTest, TheFocusConditionIsNotMetInAWorldWithoutAHudManager)
{
    ASSERT_EQ(World()->GetSubsystem<UHUDManagerSubsystem>(), nullptr);
    FVantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable Condition;
    Condition.SetUpCondition(World());
    // The opposite of the case without facts: there a manager exists and answers available, here
    // there is none to ask.
    EXPECT_FALSE(Condition.bIsConditionMet);
    // Has to cope with a set-up that found no manager to bind to.
    Condition.DeinitializeCondition(World());
}
} // namespace
