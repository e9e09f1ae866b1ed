/*
 * Checks the debug tab and its tree nodes against test doubles of the population, community and
 * time services. The fixture installs the doubles, starts the engine and gives the tab an owning
 * player; the tests then call the tab or a node and read what the doubles recorded. Engine loop
 * ticks drive the scheduled refresh.
 */
#include "CommunityDebugNodes.h"
#include "CommunitySystemInterface.h"
#include "DebugTabWidget.h"
#include "GameFrameworkDoubles.h"
#include "PopulationDoubles.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// Counts refreshes and records the shown and hidden hooks in order, so a test can see both how
// often and in which sequence they ran.
class UTestCommunityTab : public UCommunityDebugTabWidget
{
    QS_CLASS(UTestCommunityTab, UCommunityDebugTabWidget)
public:
    void Refresh() override { ++Refreshes; }
    void OnTabShown() override { Events.push_back("shown"); }
    void OnTabHidden() override { Events.push_back("hidden"); }
    int32 Refreshes = 0;
    std::vector<FString> Events;
};
QS_IMPLEMENT_CLASS(UTestCommunityTab, "VantrelDebugTests")

class DebugTabTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the engine starts, so that its subsystems are created from
        // them. The two lists run in parallel: each double stands at the place of its interface.
        FServiceDoubles::Install({UTestPopulation::StaticClass(), UTestCommunity::StaticClass(), UTestTimeSystem::StaticClass()},
                                 {UPopulationSystemInterface::StaticClass(), UCommunitySystemInterface::StaticClass(), UTimeSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Tab = NewObject<UTestCommunityTab>(World()->GetFirstPlayerController());
        // UpdateStubDebug returns at once without an owning player.
        Tab->SetOwningPlayer(World()->GetFirstPlayerController());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the engine ends while the doubles are still installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestPopulation* Population() const { return Cast<UTestPopulation>(World()->GetSubsystem<UPopulationSystemInterface>()); }
    UTestCommunity* Community() const { return Cast<UTestCommunity>(World()->GetSubsystem<UCommunitySystemInterface>()); }

    UTestCommunityTab* Tab = nullptr;
};
} // namespace

// Checks the exact text of the lines, blanks included, then the identity of nodes and the lookup
// of children.
TEST_F(DebugTabTest, NodeLinesFollowTheirFormats)
{
    auto* Entry = NewObject<UCommunityEntryDebug>(Tab);
    Entry->EntryName = "Smith";
    Entry->NumStubs = 3;
    Entry->SpawnPointTag = "SP.Forge";
    EXPECT_EQ(Entry->GetDebugString(), "    >  Entry: Smith, stubs: 3, SP tag: SP.Forge, inactive");
    Entry->bExpanded = true;
    Entry->ActivatedBy = "Quest_Intro";
    EXPECT_EQ(Entry->GetDebugString(), "    v  Entry: Smith, stubs: 3, SP tag: SP.Forge, activated by: Quest_Intro");

    auto* Phase = NewObject<UCommunityPhaseDebug>(Tab);
    Phase->PhaseNumber = 4;
    Phase->PhaseName = "Work";
    Phase->NumKilled = 1;
    Phase->ActionPointTag = "AP.Anvil";
    EXPECT_EQ(Phase->GetDebugString(), "        Phase 4: Work (killed: 1), AP tag: AP.Anvil (inactive)");
    EXPECT_TRUE(Phase->CanActivate());

    auto* File = NewObject<UCommunityFileDebug>(Tab);
    File->FileName = "DT_Village";
    EXPECT_EQ(File->GetDebugString(), "> DT_Village");

    auto* Same = NewObject<UCommunityEntryDebug>(Tab);
    Same->EntryName = "Smith";
    // Entry is expanded, activated and has three stubs, Same has none of this; they still match,
    // since name, number and spawn point decide.
    EXPECT_TRUE(Entry->IsSameNode(Same));
    Same->EntryNumber = 1;
    EXPECT_FALSE(Entry->IsSameNode(Same));
    // A node of another kind fails the cast and so is not the same.
    EXPECT_FALSE(Entry->IsSameNode(Phase));

    File->Children = {Entry};
    EXPECT_EQ(UCommunityDebugTabWidget::GetAllChildren(File), std::vector<UCommunityBaseDebug*>{Entry});
    // The tab is an object but no tree node, so it has no children, just like null.
    EXPECT_TRUE(UCommunityDebugTabWidget::GetAllChildren(Tab).empty());
    EXPECT_TRUE(UCommunityDebugTabWidget::GetAllChildren(nullptr).empty());
}

// Two requests before a tick set the same flag, which gives one refresh. The second tick finds the
// flag cleared and adds none.
TEST_F(DebugTabTest, ScheduledRefreshesOfOneFrameRunOnce)
{
    Tab->ScheduleRefresh();
    Tab->ScheduleRefresh();
    Loop.Tick();
    EXPECT_EQ(Tab->Refreshes, 1);
    Loop.Tick();
    EXPECT_EQ(Tab->Refreshes, 1);
}

TEST_F(DebugTabTest, TheTabHooksRunOnActivationChanges)
{
    Tab->ActivateWidget();
    // The widget is already active, so this call must not run the shown hook again.
    Tab->ActivateWidget();
    Tab->DeactivateWidget();
    EXPECT_EQ(Tab->Events, (std::vector<FString>{"shown", "hidden"}));
    // The name is set in the native tab's constructor and reaches the derived class.
    EXPECT_EQ(Tab->TabName.ToString(), "Community System");
}

TEST_F(DebugTabTest, StubDrawingFollowsTheModeAndThePanel)
{
    struct FCase
    {
        EStubDebugMode Mode;
        bool bPanelShown;
        bool bRequested;
    };
    // The expected result changes from each case to the next, so each call has to really add or
    // remove the request. The last case leaves none, which the check after the loop depends on.
    const FCase Cases[] = {
        {EStubDebugMode::Always, false, true},
        {EStubDebugMode::Off, true, false},
        {EStubDebugMode::WhenThePanelIsShown, true, true},
        {EStubDebugMode::WhenThePanelIsShown, false, false},
    };
    for (const FCase& Case : Cases)
    {
        Tab->StubDebugMode = Case.Mode;
        Tab->bPanelShown = Case.bPanelShown;
        Tab->UpdateStubDebug();
        EXPECT_EQ(Population()->StubDebugRequesters.count("UCommunityDebugTabWidget"), Case.bRequested ? 1u : 0u) << int(Case.Mode);
    }
    // Without an owning player nothing changes.
    auto* Unowned = NewObject<UTestCommunityTab>(World());
    // Always would request the drawing for an owned tab, so an empty list shows that the missing
    // player stopped it.
    Unowned->StubDebugMode = EStubDebugMode::Always;
    Unowned->UpdateStubDebug();
    EXPECT_TRUE(Population()->StubDebugRequesters.empty());
}

// Uses one phase for all three activations, because the middle one depends on the activator being
// kept from the first.
TEST_F(DebugTabTest, APhaseActivatesThroughTheCommunitySystemAndSchedulesARefresh)
{
    auto* Phase = NewObject<UCommunityPhaseDebug>(Tab);
    Phase->OwnerTab = Tab;
    Phase->EntryKey = "Smith";
    Phase->PhaseNumber = 2;
    Phase->Activate(EPhaseActivationMode::TeleportExistingStubs);
    Phase->Activate(EPhaseActivationMode::OnLoadGame); // keeps the operation it had
    Phase->Activate(EPhaseActivationMode::LeaveExistingStubsWhereTheyAre);
    // Ends the test on a wrong count, since the lines below read all three elements.
    ASSERT_EQ(Community()->Activations.size(), 3u);
    EXPECT_EQ(Community()->Activations[0].Operation, ECommunityEntryOperation::ActivateWithTeleport);
    EXPECT_EQ(Community()->Activations[1].Operation, ECommunityEntryOperation::ActivateWithTeleport);
    EXPECT_EQ(Community()->Activations[2].Operation, ECommunityEntryOperation::Activate);
    EXPECT_EQ(Community()->Activations[0].EntryName, FName("Smith"));
    // The phase number is handed on unchanged as the index.
    EXPECT_EQ(Community()->Activations[0].PhaseIndex, 2);
    EXPECT_EQ(Community()->Activations[0].Reason, FName("Debug"));
    // No tick has run since the activations, so the flag is still set.
    EXPECT_TRUE(Tab->bRefreshScheduled);
}

TEST_F(DebugTabTest, TheTimeOfDayGoesThroughTheGameTimeService)
{
    auto* Time = Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>());
    ASSERT_NE(Time, nullptr);
    // Starts on the second day, so the test covers the day as well: reading gives the bare
    // 8:30:05, and setting 21:00:00 must leave the one day in place.
    Time->CurrentTime = GameTime::MsPerDay + GameTime::ToMilliseconds(8, 30, 5);
    EXPECT_EQ(Tab->GetTimeOfDay(), (FDayTime{8, 30, 5}));
    Tab->SetTimeOfDay(FDayTime{21, 0, 0});
    EXPECT_EQ(Time->CurrentTime, GameTime::MsPerDay + GameTime::ToMilliseconds(21, 0, 0));
}
