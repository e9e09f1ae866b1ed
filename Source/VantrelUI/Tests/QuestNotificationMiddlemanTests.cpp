// The quest middleman: a window of quest events per quest yields one notice of the weightiest type, silent events
// change nothing, an Ended quest pushes nothing, and a flush the panel cannot take is retried.
#include "EngineTestFixture.h"
#include "Interfaces/ServiceInterfaces.h"
#include "QuestSystemDouble.h"
#include "UISystem/Notifications/NotificationPanelInterface.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/QuestNotificationInfo.h"
#include "UISystem/Notifications/QuestNotificationMiddlemanSystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuestObjective.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The quest catalogue of these tests: the quests a test hands in, by id.
class UMiddlemanTestCatalogue : public UQuestJournalInterface
{
    QS_CLASS(UMiddlemanTestCatalogue, UQuestJournalInterface)
    QS_SERVICE_DOUBLE()
public:
    UQuest* GetQuestByGuid(const FGuid& QuestGuid) const override
    {
        // An id that no test has handed in gives null, which is how the test of the notice names
        // gets a quest the catalogue does not know.
        const auto It = Quests.find(QuestGuid);
        return It != Quests.end() ? It->second : nullptr;
    }
    std::map<FGuid, UQuest*> Quests;
};
QS_IMPLEMENT_CLASS(UMiddlemanTestCatalogue, "VantrelUITests", [](auto& C) { C.TestDouble(); })

// A panel that shows at once and ends each record as it is shown, so the queue empties frame by frame.
class UQuestNoticePanel : public UObject, public INotificationPanelInterface
{
    QS_CLASS(UQuestNoticePanel, UObject)
public:
    bool CanShowNotificationsNow() const override { return bCanShow; }
    void SetNotificationsActive(bool) override {}
    void ShowNotification(UNotificationInfo* InNotification) override
    {
        if (const auto* Quest = Cast<UQuestNotificationInfo>(InNotification))
        {
            Types.push_back(Quest->QuestNotificationType);
            // Writes the record as quest name and type, for example "A Updated", with "none" where
            // the notice has no target quest. Types keeps the bare type for the test whose quests
            // have generated names.
            Shown.push_back((Quest->TargetQuest ? Quest->TargetQuest->GetName() : FString("none")) + " " +
                            StaticEnum<EQuestNotificationType>()->GetNameStringByValue(int64(Quest->QuestNotificationType)));
        }
        // Runs for a record of another kind as well, so that no record stays open in this panel
        // and holds up the ones behind it.
        InNotification->NotifyEnded();
    }
    bool bCanShow = true;
    std::vector<FString> Shown;
    std::vector<EQuestNotificationType> Types;
};
QS_IMPLEMENT_CLASS(UQuestNoticePanel, "VantrelUITests", [](auto& C) { C.template Interface<INotificationPanelInterface>(); })

namespace
{
using testing::ElementsAre;
using testing::IsEmpty;

class QuestNotificationMiddleman : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles are installed before the base set-up, because the subsystems they replace
        // are created while the engine starts.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UMiddlemanTestCatalogue::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), UQuestJournalInterface::StaticClass()});
        FEngineTest::SetUp();
        Middleman = World()->GetSubsystem<UQuestNotificationMiddlemanSystem>();
        ASSERT_NE(Middleman, nullptr);
        Panel = NewObject<UQuestNoticePanel>(World());
        UNotificationSubsystem::Get(World())->RegisterNotificationPanel(Panel);
    }
    void TearDown() override
    {
        // The order is the reverse of the set-up: the engine goes first, while the double classes
        // its subsystems were made from are still installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A quest asset the catalogue knows, in the given state.
    UQuest* Quest(const char* Name, uint32 Id, EQuestState State = EQuestState::EQS_Active)
    {
        // With a null name NewObject picks a unique one, so the table test can make a quest per
        // case without names that clash.
        UQuest* Asset = Name ? NewObject<UQuest>(World(), nullptr, FName(Name)) : NewObject<UQuest>(World());
        Asset->Id = FGuid(Id, 0, 0, 0);
        Asset->State = State;
        // The catalogue is keyed by id, so a second quest with the same id would take the place of
        // the first. Tests give each quest its own number.
        GameInstance()->GetSubsystem<UMiddlemanTestCatalogue>()->Quests[Asset->Id] = Asset;
        return Asset;
    }
    UJournal* Journal() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->Journal; }

    UQuestNotificationMiddlemanSystem* Middleman = nullptr;
    UQuestNoticePanel* Panel = nullptr;
};
} // namespace

// The events of a case come 0.2 s apart, inside the 0.5 s window, so they end in one flush. With
// two events the window ends at 0.7 s, and the ticks run to 1.0 s.
TEST_F(QuestNotificationMiddleman, AWindowOfEventsGivesOneNoticePerQuestOfItsWeightiestType)
{
    enum class EEvent
    {
        Added,
        Objective,
        Updated
    };
    struct FCase
    {
        const char* Name;
        std::vector<std::pair<EEvent, EQuestState>> Events;
        std::vector<EQuestNotificationType> Shown;
    };
    using S = EQuestState;
    using E = EQuestNotificationType;
    // Added outweighs a later objective update, and a failure outweighs an earlier update. A quest
    // that has succeeded by the end of the window gives no notice, even though an update was
    // waiting, and neither does one that is still in its initial state.
    const FCase Cases[] = {
        {"added then updated", {{EEvent::Added, S::EQS_Active}, {EEvent::Objective, S::EQS_Active}}, {E::Added}},
        {"updated then failed", {{EEvent::Updated, S::EQS_Active}, {EEvent::Updated, S::EQS_Failure}}, {E::Failed}},
        {"updated then succeeded", {{EEvent::Objective, S::EQS_Active}, {EEvent::Updated, S::EQS_Success}}, {}},
        {"an update of a quest not started", {{EEvent::Updated, S::EQS_Init}}, {}},
        {"an objective alone", {{EEvent::Objective, S::EQS_Active}}, {E::Updated}},
    };
    uint32 Id = 0;
    for (const FCase& Case : Cases)
    {
        Panel->Types.clear();
        // A new quest with a new id for each case keeps the pending entries of the cases apart.
        UQuest* Asset = Quest(nullptr, ++Id);
        for (const auto& [Event, State] : Case.Events)
        {
            // The handlers are passed the quest and no state, so the state has to be on the quest
            // before the event is sent.
            Asset->State = State;
            switch (Event)
            {
            case EEvent::Added: Middleman->OnQuestAdded(Asset, false); break;
            case EEvent::Objective: Middleman->OnQuestObjectiveUpdated(Asset, FObjective(), false); break;
            case EEvent::Updated: Middleman->OnQuestUpdated(Asset, false); break;
            }
            Loop.TickSeconds(0.2);
        }
        Loop.TickSeconds(0.6);
        EXPECT_EQ(Panel->Types, Case.Shown) << Case.Name;
        // A case with no notice must leave nothing pending either, or the entry would turn up in
        // the next case.
        EXPECT_THAT(Middleman->GetPendingQuestNotifications(), IsEmpty()) << Case.Name;
    }
}

// One window serves both quests. A's event at 0 s would end it at 0.5 s, but B's event at 0.4 s
// moves the end to 0.9 s, so at 0.8 s the panel is still empty.
TEST_F(QuestNotificationMiddleman, EveryEventPushesTheWindowBackAndSilentOnesChangeNothing)
{
    UQuest* A = Quest("A", 1);
    UQuest* B = Quest("B", 2);
    Middleman->OnQuestObjectiveUpdated(A, FObjective(), false);
    Loop.TickSeconds(0.4);
    Middleman->OnQuestAdded(B, false);
    Loop.TickSeconds(0.4);
    EXPECT_THAT(Panel->Shown, IsEmpty()) << "the window ends 0.5 s after the last event";

    const auto Pending = Middleman->GetPendingQuestNotifications();
    // These come at 0.8 s. If they restarted the window it would end at 1.3 s, and the check at
    // 1.0 s would find nothing shown.
    Middleman->OnQuestAdded(A, true);
    Middleman->OnQuestUpdated(B, true);
    EXPECT_EQ(Middleman->GetPendingQuestNotifications(), Pending);
    Loop.TickSeconds(0.2);
    EXPECT_THAT(Panel->Shown, ElementsAre("A Updated", "B Added")) << "a silent event does not push the window back";

    // With nothing pending, a silent event must not start the timer or add an entry.
    Middleman->OnQuestAdded(A, true);
    EXPECT_FALSE(Middleman->IsFlushTimerRunning());
    EXPECT_THAT(Middleman->GetPendingQuestNotifications(), IsEmpty());
}

TEST_F(QuestNotificationMiddleman, AFlushThePanelCannotTakeIsRetriedNeverDropped)
{
    Panel->bCanShow = false;
    Middleman->OnQuestAdded(Quest("A", 1), false);
    // 1.6 s is more than three windows long, so the flush has come due and been turned down before
    // the checks. The notice has to be still pending and the timer still running, as no new event
    // arrives to start it again.
    Loop.TickSeconds(1.6);
    EXPECT_THAT(Panel->Shown, IsEmpty());
    EXPECT_EQ(Middleman->GetPendingQuestNotifications().size(), 1u);
    EXPECT_TRUE(Middleman->IsFlushTimerRunning());
    Panel->bCanShow = true;
    Loop.TickSeconds(0.6);
    EXPECT_THAT(Panel->Shown, ElementsAre("A Added"));
}

TEST_F(QuestNotificationMiddleman, TheNoticeNamesTheRunningInstanceElseTheAssetElseNoQuest)
{
    UQuest* Running = Quest("Running", 1);
    // The notice for this quest must carry the name of the object AddQuest returns, not that of
    // the asset handed in.
    UQuest* Instance = Journal()->AddQuest(Running, true);
    ASSERT_NE(Instance, nullptr);
    Middleman->OnQuestObjectiveUpdated(Quest("NotStarted", 2), FObjective(), false);
    // Built without the Quest helper, so its id is missing from the catalogue and the notice has
    // no quest to name.
    UQuest* Unknown = NewObject<UQuest>(World(), nullptr, FName("Unknown"));
    Unknown->Id = FGuid(3, 0, 0, 0);
    Middleman->OnQuestObjectiveUpdated(Running, FObjective(), false);
    Middleman->OnQuestObjectiveUpdated(Unknown, FObjective(), false);
    Loop.TickSeconds(0.7);
    // The notices come out by id, 1, 2, 3, and not in the order of the events, which was 2, 1, 3.
    EXPECT_THAT(Panel->Shown, ElementsAre(Instance->GetName() + " Updated", "NotStarted Updated", "none Updated"));
}

TEST_F(QuestNotificationMiddleman, TheJournalsEventsReachTheHandlersOnceBound)
{
    Middleman->BindToQuestJournal();
    // A second call must not add a second handler, or one added quest would be handled twice.
    Middleman->BindToQuestJournal();
    EXPECT_EQ(Journal()->OnQuestAdded.Num(), 1);
    Journal()->AddQuest(Quest("Q", 1), false);
    Loop.TickSeconds(0.7);
    EXPECT_EQ(Panel->Shown.size(), 1u);
}
