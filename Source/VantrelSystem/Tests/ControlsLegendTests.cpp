/*
 * Checks what the controls legend announces and reports as active when the input device or a
 * gameplay tag changes. The fixture points the settings at a preset under the test content folder,
 * possesses a pawn that owns an ability component, and binds a listener to both legend delegates
 * before the preset has loaded. Each test then ticks the loop to let the preset load, changes the
 * input type or the tag, and compares the listener's ordered log. The log is emptied with each
 * read, so every comparison covers only what happened since the last one.
 */
#include "ControlsLegend/VantrelControlsLegendPreset.h"
#include "ControlsLegend/VantrelControlsLegendSubsystem.h"
#include "Settings/VantrelSystemSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "EngineTestFixture.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

QS_DECLARE_NATIVE_TAG(TAG_Test_Legend_Armed);
QS_DEFINE_NATIVE_TAG(TAG_Test_Legend_Armed, "Test.Legend.Armed", "Armed, for the controls legend's tests");

namespace
{
class ALegendTestPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(ALegendTestPawn, APawn)
public:
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return Abilities; }
    UAbilitySystemComponent* Abilities = nullptr;
};

// Plays the legend widget: writes down each announcement.
class ULegendListener : public UObject
{
    QS_CLASS(ULegendListener, UObject)
public:
    void Activated(const FVantrelControlsLegendEntry& Entry) { Log.push_back("+" + Entry.Text.ToString()); }
    void Deactivated(const FVantrelControlsLegendEntry& Entry) { Log.push_back("-" + Entry.Text.ToString()); }
    // Leaves the log empty as it returns it, so a second call with no change between gives an
    // empty list.
    std::vector<FString> Take() { return std::exchange(Log, {}); }
    std::vector<FString> Log;
};

using FAnnouncements = std::vector<FString>;

class ControlsLegendTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The content root and the preset path are set before the base SetUp, so both are already
        // in place when the world and its subsystems start.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelSystem/Tests/Content");
        ChangeDefaults<UVantrelSystemSettings>()->ControlsLegendPreset = TSoftObjectPtr<UVantrelControlsLegendPreset>(FSoftObjectPath("/Game/ControlsLegend/DA_Legend"));
        FEngineTest::SetUp();
        Pawn = World()->SpawnActor<ALegendTestPawn>();
        // The component is stored and owned before Possess, so whoever looks up the pawn's
        // abilities on possession gets it and not null.
        Pawn->Abilities = NewObject<UAbilitySystemComponent>(Pawn);
        Pawn->AddOwnedComponent(Pawn->Abilities);
        World()->GetFirstPlayerController()->Possess(Pawn);
        Listener = NewObject<ULegendListener>(World());
        Legend()->OnEntryActivated.Add(decltype(Legend()->OnEntryActivated)::FDelegate::Create(Listener, "Activated", &ULegendListener::Activated));
        Legend()->OnEntryDeactivated.Add(decltype(Legend()->OnEntryDeactivated)::FDelegate::Create(Listener, "Deactivated", &ULegendListener::Deactivated));
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        // The registry is shared by the whole process, so the root is cleared here, or later
        // fixtures would inherit it.
        FAssetRegistry::Get().ClearContentRoot();
    }
    UVantrelControlsLegendSubsystem* Legend() const { return World()->GetSubsystem<UVantrelControlsLegendSubsystem>(); }
    UCommonInputSubsystem* Input() const { return GameInstance()->GetFirstGamePlayer()->GetSubsystem<UCommonInputSubsystem>(); }
    // Asks the subsystem directly instead of replaying the log, so a test can tell a wrong state
    // from a wrong announcement.
    FAnnouncements Active() const
    {
        std::vector<FVantrelControlsLegendEntry> Entries;
        Legend()->GetAllActiveEntries(Entries);
        FAnnouncements Texts;
        for (const auto& Entry : Entries)
        {
            Texts.push_back(Entry.Text.ToString());
        }
        return Texts;
    }

    ALegendTestPawn* Pawn = nullptr;
    ULegendListener* Listener = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ALegendTestPawn, "VantrelSystemTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(ULegendListener, "VantrelSystemTests")

TEST_F(ControlsLegendTest, EveryEntryIsAnnouncedOnceAtLoadAndThenOnlyOnChanges)
{
    ASSERT_NE(Legend(), nullptr);
    EXPECT_TRUE(Active().empty()); // the preset loads on a later frame
    EXPECT_EQ(Legend()->ControlsLegendPreset, nullptr);
    Loop.Tick();
    ASSERT_NE(Legend()->ControlsLegendPreset, nullptr);
    // Empty and foreign conditions are skipped; the composite's first result comes from its parts' initial false.
    EXPECT_EQ(Listener->Take(), (FAnnouncements{"-Sprint", "-Dodge", "-Attack", "-Combo"}));

    // Combo stays silent here: it needs the gamepad and the tag, and only the first holds.
    Input()->SetCurrentInputType(ECommonInputType::Gamepad);
    EXPECT_EQ(Listener->Take(), (FAnnouncements{"+Sprint", "+Dodge"}));
    Pawn->Abilities->AddLooseGameplayTag(TAG_Test_Legend_Armed);
    // The tag's listeners run newest first: the composite's part registered after the plain condition.
    EXPECT_EQ(Listener->Take(), (FAnnouncements{"+Combo", "+Attack"}));
    Pawn->Abilities->AddLooseGameplayTag(TAG_Test_Legend_Armed); // a second count changes no result
    EXPECT_TRUE(Listener->Take().empty());
    // Active entries come in the order of the load announcements, not in the order in which they
    // became active, where Combo preceded Attack.
    EXPECT_EQ(Active(), (FAnnouncements{"Sprint", "Dodge", "Attack", "Combo"}));

    Input()->SetCurrentInputType(ECommonInputType::MouseAndKeyboard);
    EXPECT_EQ(Listener->Take(), (FAnnouncements{"-Combo", "-Sprint", "-Dodge"}));
    // Attack depends on the tag alone, so it outlasts the switch away from the gamepad.
    EXPECT_EQ(Active(), (FAnnouncements{"Attack"}));
}

TEST_F(ControlsLegendTest, ATagRemovedAndAddedInOneFrameAnnouncesBothChanges)
{
    // The tag is set before the preset loads, so Attack's first announcement is already "+Attack",
    // while Combo still lacks the gamepad.
    Pawn->Abilities->AddLooseGameplayTag(TAG_Test_Legend_Armed);
    Loop.Tick();
    EXPECT_EQ(Listener->Take(), (FAnnouncements{"-Sprint", "-Dodge", "+Attack", "-Combo"}));
    // The count goes 1, 0, 1 without a tick between, so announcements must be made at the change
    // itself and not gathered per frame. Combo's result stays false throughout and is not
    // announced.
    Pawn->Abilities->RemoveLooseGameplayTag(TAG_Test_Legend_Armed);
    Pawn->Abilities->AddLooseGameplayTag(TAG_Test_Legend_Armed);
    EXPECT_EQ(Listener->Take(), (FAnnouncements{"-Attack", "+Attack"}));
}

TEST_F(ControlsLegendTest, AfterTheWorldEndsNoConditionListensAnyMore)
{
    Loop.Tick();
    Listener->Take();
    // Fetched before Deinitialize, so the conditions can be inspected without asking the subsystem
    // for them afterwards.
    UVantrelControlsLegendPreset* Preset = Legend()->ControlsLegendPreset;
    Legend()->Deinitialize();
    // These are the two changes that produce announcements while the subsystem runs.
    Input()->SetCurrentInputType(ECommonInputType::Gamepad);
    Pawn->Abilities->AddLooseGameplayTag(TAG_Test_Legend_Armed);
    EXPECT_TRUE(Listener->Take().empty());
    for (const auto& Conditional : Preset->ConditionalEntries)
    {
        // GetPtr gives null for an entry whose condition is empty or of a foreign type, and such
        // entries have no delegate to check.
        if (const auto* Condition = Conditional.Condition.GetPtr<FVantrelControlsLegendCondition>())
        {
            EXPECT_FALSE(Condition->OnConditionChanged.IsBound());
        }
    }
}
