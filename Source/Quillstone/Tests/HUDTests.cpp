/*
 * Checks that a HUD passes the quest helper's sequence broadcasts on to its own events for as long
 * as it lives, that a shop notice reaches each binding, and that a widget context object hands out
 * its record only as the right kind. The script HUD turns each event into a text, so a test
 * broadcasts on the subsystem and then compares the list. A second fixture keeps the quest helper
 * from being created, which needs its filter in place before the base set-up runs.
 */
#include "EngineTestFixture.h"
#include "QuestHelperInterface.h"
#include "UI/QuillstoneHUDBase.h"
#include "UI/WidgetContextObject.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

namespace
{
// The script subclass of a HUD: records the events it receives.
class ATestScriptHUD : public AQuillstoneHUDBase
{
    QS_CLASS(ATestScriptHUD, AQuillstoneHUDBase)
public:
    // Kept in order of arrival, so a comparison checks the sequence as well as the content.
    std::vector<FString> Events;

protected:
    void OnQuestSequencePlayed(UEventLevelSequencePlayer* Player, bool bInCinematicMode) override
    {
        // Records only whether a player was passed, not which. A player in cinematic mode gives
        // "played:player:cinematic", a null one outside it "played:none".
        Events.push_back(FString("played:") + (Player ? "player" : "none") + (bInCinematicMode ? ":cinematic" : ""));
    }
    void OnQuestSequenceStopped(UEventLevelSequencePlayer* Player, bool bInCinematicMode) override
    {
        Events.push_back(FString("stopped:") + (Player ? "player" : "none") + (bInCinematicMode ? ":cinematic" : ""));
    }
};

class HUDTest : public FEngineTest
{
protected:
    UQuestHelperInterface* QuestHelper() const { return GameInstance()->GetSubsystem<UQuestHelperInterface>(); }
};

class HUDWithoutQuestHelperTest : public HUDTest
{
protected:
    void SetUp() override
    {
        // IsChildOf also matches derived classes, so no subclass of the helper slips through.
        FSubsystemCollectionBase::SetCreationFilter([](const UClass* Class) { return !Class->IsChildOf(UQuestHelperInterface::StaticClass()); });
        HUDTest::SetUp();
    }
    void TearDown() override
    {
        HUDTest::TearDown();
        // The filter is static and would outlast this test. It is cleared last, so that later
        // tests get their quest helper back.
        FSubsystemCollectionBase::SetCreationFilter(nullptr);
    }
};
} // namespace

QS_IMPLEMENT_CLASS(ATestScriptHUD, "QuillstoneTests")

TEST_F(HUDTest, RelaysTheQuestHelpersSequenceEventsForItsLifetime)
{
    ASSERT_NE(QuestHelper(), nullptr);
    auto* HUD = World()->SpawnActor<ATestScriptHUD>();
    auto* Player = reinterpret_cast<UEventLevelSequencePlayer*>(NewObject<UObject>(GameInstance()));
    QuestHelper()->OnQuestSequencePlayed.Broadcast(Player, true);
    // The opposite of the first broadcast in both arguments, so both branches of each text are
    // used.
    QuestHelper()->OnQuestSequenceStopped.Broadcast(nullptr, false);
    EXPECT_EQ(HUD->Events, (std::vector<FString>{"played:player:cinematic", "stopped:none"}));

    HUD->Destroy();
    // Zero shows that the HUD took its binding back; one left behind would be called for a
    // destroyed HUD.
    EXPECT_EQ(QuestHelper()->OnQuestSequencePlayed.Num(), 0);
    EXPECT_EQ(QuestHelper()->OnQuestSequenceStopped.Num(), 0);
}

TEST_F(HUDWithoutQuestHelperTest, AHUDWithoutAQuestHelperRaisesNoSequenceEventAndEndsPlayCleanly)
{
    EXPECT_EQ(QuestHelper(), nullptr);
    auto* HUD = World()->SpawnActor<ATestScriptHUD>();
    ASSERT_NE(HUD, nullptr);
    // Lets the HUD live through some frames without a helper before it is destroyed.
    Loop.TickFrames(2);
    EXPECT_TRUE(HUD->Events.empty());
    EXPECT_TRUE(HUD->Destroy());
}

TEST_F(HUDTest, ShopLeftReachesEveryBindingWithTheSameInventory)
{
    auto* HUD = World()->SpawnActor<AQuillstoneHUDBase>();
    auto* Inventory = reinterpret_cast<UInventoryComponent*>(NewObject<UObject>(GameInstance()));
    HUD->NotifyShopLeft(Inventory); // no bindings: nothing happens
    std::vector<UInventoryComponent*> Received;
    for (int32 I = 0; I < 3; ++I)
    {
        HUD->OnShopLeftNative.AddLambda([&](UInventoryComponent* Merchant) { Received.push_back(Merchant); });
    }
    HUD->NotifyShopLeft(Inventory);
    EXPECT_EQ(Received, (std::vector<UInventoryComponent*>(3, Inventory)));
}

TEST(WidgetContextObject, HandsBackTheRecordOfItsKindAndRefusesAnyOther)
{
    FDemoWidgetContextParams In;
    In.AdditionalName = "Entry";
    UWidgetContextObject* Made = UWidgetContextObject::MakeDemoWidgetContext(In);
    FDemoWidgetContextParams Out;
    ASSERT_TRUE(Made->GetDemoWidgetParams(Out));
    EXPECT_EQ(Out.AdditionalName, FName("Entry"));
    EXPECT_EQ(Made->GetOuter(), GetTransientPackage());

    // A second SetContext replaces the record.
    FDemoWidgetContextParams Second;
    Second.AdditionalName = "Second";
    Made->SetContext(Second);
    ASSERT_TRUE(Made->GetContext(Out));
    EXPECT_EQ(Out.AdditionalName, FName("Second"));

    // Nothing held, or a record of another kind: false, and the out record stays as it was.
    auto* Fresh = NewObject<UWidgetContextObject>();
    FDemoWidgetContextParams Untouched;
    Untouched.AdditionalName = "Kept";
    EXPECT_FALSE(Fresh->GetContext(Untouched));
    EXPECT_FALSE(Fresh->GetDemoWidgetParams(Out));
    // Now a record is held, but only of the base kind. The refusal must therefore come from a
    // check of the kind and not just from an empty pointer.
    Fresh->Context = std::make_shared<FWidgetContextParams>();
    EXPECT_FALSE(Fresh->GetContext(Untouched));
    EXPECT_EQ(Untouched.AdditionalName, FName("Kept"));

    EXPECT_FALSE(FWidgetContextParams().IsValid());
    EXPECT_TRUE(Second.IsValid());
    EXPECT_EQ(FWidgetContextParams().ToString(), "Type: None");
    EXPECT_EQ(Second.ToString(), "Type: FReadableEntryContextParams :AdditionalTag: None, AdditionalName: Second");
    Made->MarkAsGarbage();
    Fresh->MarkAsGarbage();
    CollectGarbage();
}
