// The notification subsystem against a recording panel: suppression, merging and queueing, blocking records one at a
// time, blockers and the loading screen, the retry without a panel, collapsing quest notices, a panel that goes away,
// and the saved flag's record.
#include "EngineTestFixture.h"
#include "MemorySaveArchive.h"
#include "OstraLoadingSystem.h"
#include "UISystem/Notifications/AlertLevelNotificationInfo.h"
#include "UISystem/Notifications/ExperienceNotificationInfo.h"
#include "UISystem/Notifications/GlossaryEntryNotificationInfo.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "UISystem/Notifications/NotificationPanelInterface.h"
#include "UISystem/Notifications/NotificationSaveRecord.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/QuestEndNotificationInfo.h"
#include "UISystem/Notifications/QuestNotificationInfo.h"
#include "UISystem/Notifications/TimeNotificationInfo.h"
#include "UISystem/Notifications/TraitPointsNotificationInfo.h"
#include "UISystem/UIConsoleVariables.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "LoadingScreenWaiter.h"

// A panel that records what it is told, a line each ("show Time", "active false"), and can be told to refuse.
class URecordingNotificationPanel : public UObject, public INotificationPanelInterface
{
    QS_CLASS(URecordingNotificationPanel, UObject)
public:
    // Both flags must hold. Tests set bCanShow by hand, while bActive follows the subsystem's
    // SetNotificationsActive calls, so a blocked subsystem makes this panel refuse without the
    // test touching it.
    bool CanShowNotificationsNow() const override { return bCanShow && bActive; }
    void SetNotificationsActive(bool bInActive) override
    {
        // Kept as well as logged, because CanShowNotificationsNow reads it. A panel that only
        // logged the call would go on accepting records while blocked.
        bActive = bInActive;
        Told.push_back(bInActive ? "active true" : "active false");
    }
    void ShowNotification(UNotificationInfo* InNotification) override
    {
        // The kind is written by its enum name, so expectations read "show Item" rather than a
        // number. The record is dereferenced here and must not be null.
        Told.push_back("show " + StaticEnum<ENotificationType>()->GetNameStringByValue(int64(InNotification->GetType())));
        Shown.push_back(InNotification);
    }
    // A plain field: changing it tells the subsystem nothing. A test that sets it back to true has
    // to wait for the next attempt or start one itself.
    bool bCanShow = true;
    bool bActive = true;
    std::vector<FString> Told;
    // Runs parallel to the "show" lines in Told, but keeps the identity of the records. A record
    // that is put back and shown again appears twice.
    std::vector<UNotificationInfo*> Shown;
};
QS_IMPLEMENT_CLASS(URecordingNotificationPanel, "VantrelUITests", [](auto& C) { C.template Interface<INotificationPanelInterface>(); })

// A record of a kind the queue does not know.
class UNotificationInfoWithoutKind : public UNotificationInfo
{
    // Overrides nothing, so its type is whatever the base class reports, and the subsystem has to
    // reject that.
    QS_CLASS(UNotificationInfoWithoutKind, UNotificationInfo)
};
QS_IMPLEMENT_CLASS(UNotificationInfoWithoutKind, "VantrelUITests")

namespace
{
using testing::ElementsAre;
using testing::IsEmpty;

// Each test starts with an accepting panel registered and the loading screen over. Blocking
// records need a tick of Loop to reach the panel, non-blocking ones are handed over inside the
// push, and setting bCanShow to false keeps both kinds in their queues for inspection.
class NotificationQueue : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // A busy loading screen holds a blocker on the subsystem, so it has to be over before a
        // test can expect anything to be shown.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Notifications = UNotificationSubsystem::Get(World());
        ASSERT_NE(Notifications, nullptr);
        Panel = NewObject<URecordingNotificationPanel>(World());
        Notifications->RegisterNotificationPanel(Panel);
    }
    void TearDown() override
    {
        // The console variables do not belong to the test's world. Left set, they would drop the
        // records of whichever test runs next.
        VantrelUIConsoleVariables::SuppressNotifications->ResetToDefault();
        VantrelUIConsoleVariables::SuppressCorvantAlertNotification->ResetToDefault();
        FEngineTest::TearDown();
    }
    template <typename T>
    T* Push()
    {
        // The record is returned even if the subsystem dropped or merged it, so a test can compare
        // the pointer with what the queue really holds.
        T* Info = NewObject<T>(World());
        Notifications->PushNotification(Info);
        return Info;
    }
    UItemNotificationInfo* PushItem(int32 Handle, int32 Delta)
    {
        auto* Info = NewObject<UItemNotificationInfo>(World());
        // Handle and amount are set before the push, because merging reads both inside
        // PushNotification.
        Info->TargetItemHandle = Handle;
        Info->QuantityDelta = Delta;
        Notifications->PushNotification(Info);
        return Info;
    }
    UTraitPointsNotificationInfo* PushTraitPoints(int32 Change)
    {
        auto* Info = NewObject<UTraitPointsNotificationInfo>(World());
        Info->TraitPointsChange = Change;
        Notifications->PushNotification(Info);
        return Info;
    }
    // Ends the record on display, as its widget does when it has hidden itself.
    void EndCurrent() { Notifications->GetCurrentNotificationInfo()->NotifyEnded(); }
    // Counts only blocking records that still wait. The one on display has left this queue, and
    // non-blocking records wait in a queue of their own.
    size_t Queued() const { return Notifications->GetNotificationQueue().size(); }

    UNotificationSubsystem* Notifications = nullptr;
    URecordingNotificationPanel* Panel = nullptr;
};
} // namespace

TEST_F(NotificationQueue, SuppressionDropsEveryRecordOrOnlyTheAlertLevelKind)
{
    VantrelUIConsoleVariables::SuppressNotifications->Set("1");
    // With a panel that refuses, a record that slipped past the suppression would stay in a queue
    // and be seen. An accepting panel would take the item record out again at once.
    Panel->bCanShow = false;
    Push<UTimeNotificationInfo>();
    Push<UAlertLevelNotificationInfo>();
    // An item record without an inventory prompt is non-blocking, which is why the second queue is
    // checked too.
    PushItem(7, 3);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_THAT(Notifications->GetNonBlockingNotificationQueue(), IsEmpty());

    // The general switch goes off first, so that the missing alert record can only be the work of
    // the narrower one. The glossary record then proves that other kinds pass.
    VantrelUIConsoleVariables::SuppressNotifications->Set("0");
    VantrelUIConsoleVariables::SuppressCorvantAlertNotification->Set("1");
    Push<UAlertLevelNotificationInfo>();
    auto* Glossary = Push<UGlossaryEntryNotificationInfo>();
    EXPECT_THAT(Notifications->GetNotificationQueue(), ElementsAre(Glossary));
}

TEST_F(NotificationQueue, WaitingNonBlockingRecordsMergeAndAGainAndAnEqualLossCancelOut)
{
    Panel->bCanShow = false;
    auto* Gain = PushItem(7, 3);
    // The sum is 3 - 3 = 0, and a merge that reaches zero removes the waiting record instead of
    // leaving one that reports no change.
    PushItem(7, -3);
    EXPECT_THAT(Notifications->GetNonBlockingNotificationQueue(), IsEmpty()) << "+3 and -3 of one item vanish";

    // The cancelled record has left the queue, so a new one is needed as the target of the next
    // merge.
    Gain = PushItem(7, 3);
    auto* Other = PushItem(8, 1);
    // The match is by item handle and not only against the last record: handle 8 stands between,
    // yet the 2 is added to the first record, 3 + 2 = 5, which keeps its place in the queue.
    PushItem(7, 2);
    EXPECT_THAT(Notifications->GetNonBlockingNotificationQueue(), ElementsAre(Gain, Other));
    EXPECT_EQ(Gain->QuantityDelta, 5);

    // Trait points carry no handle, so one waiting record takes them all: 1 + 2 = 3. With the two
    // item records the queue then holds three.
    auto* Points = PushTraitPoints(1);
    PushTraitPoints(2);
    EXPECT_EQ(Points->TraitPointsChange, 3);
    EXPECT_EQ(Notifications->GetNonBlockingNotificationQueue().size(), 3u);

    // Once handed to the panel a record is never changed: the next one of its kind waits on its own.
    Panel->bCanShow = true;
    // Setting bCanShow starts nothing, so the hand-over is called directly. One call empties the
    // whole queue in the order of the pushes.
    Notifications->TryShowNotificationFromNonBlockingQueue();
    EXPECT_THAT(Panel->Told, ElementsAre("show Item", "show Item", "show TraitPoints"));
    Panel->bCanShow = false;
    // The panel refuses again so that this record has to wait. Had it been merged into the one
    // already handed over, that would now read 3 + 4 = 7.
    auto* Later = PushTraitPoints(4);
    EXPECT_EQ(Points->TraitPointsChange, 3);
    EXPECT_THAT(Notifications->GetNonBlockingNotificationQueue(), ElementsAre(Later));
}

TEST_F(NotificationQueue, NonBlockingRecordsAreHandedOverAtOnceBesideTheBlockingOneOnDisplay)
{
    Push<UTimeNotificationInfo>();
    // Puts the blocking record on display first. The two pushes that follow get no tick, so their
    // lines in Told can only come from inside the push.
    Loop.Tick();
    Push<UExperienceNotificationInfo>();
    PushTraitPoints(1);
    EXPECT_THAT(Panel->Told, ElementsAre("show Time", "show Experience", "show TraitPoints"));
    // The time record is still the current one: non-blocking records neither replace it nor count
    // as current.
    EXPECT_NE(Notifications->GetCurrentNotificationInfo(), nullptr);
}

TEST_F(NotificationQueue, BlockingRecordsAreShownOneAtATimeEachOnTheFrameAfterThePreviousEnded)
{
    auto* First = Push<UGlossaryEntryNotificationInfo>();
    auto* Second = Push<UAlertLevelNotificationInfo>();
    EXPECT_THAT(Panel->Told, IsEmpty()) << "the first is shown on the next frame, not inside the push";
    Loop.Tick();
    EXPECT_THAT(Panel->Shown, ElementsAre(First));
    // Time alone does not move the queue on. However many frames pass, the next record needs the
    // end of the current one.
    Loop.TickFrames(5);
    EXPECT_THAT(Panel->Shown, ElementsAre(First)) << "the queue waits for NotifyEnded";
    Second->NotifyEnded();
    EXPECT_EQ(Notifications->GetCurrentNotificationInfo(), First) << "a record that is not current ends nothing";

    // Ending clears the current record at once, but the next is shown only on the following frame.
    // In between there is no current record although one is waiting, so code that reads the
    // current record must allow for null.
    EndCurrent();
    EXPECT_EQ(Notifications->GetCurrentNotificationInfo(), nullptr);
    EXPECT_THAT(Panel->Shown, ElementsAre(First));
    Loop.Tick();
    EXPECT_THAT(Panel->Shown, ElementsAre(First, Second));
    First->NotifyEnded();
    EXPECT_EQ(Notifications->GetCurrentNotificationInfo(), Second) << "an ended record's binding is gone";
}

TEST_F(NotificationQueue, OneTimePassedRecordWaitsAtMost)
{
    // Occupies the display, so that the time records pushed next have to wait.
    Push<UGlossaryEntryNotificationInfo>();
    Loop.Tick();
    // The earlier time record keeps its place and the later one is dropped, not swapped in.
    auto* FirstTime = Push<UTimeNotificationInfo>();
    Push<UTimeNotificationInfo>();
    EXPECT_THAT(Notifications->GetNotificationQueue(), ElementsAre(FirstTime));
    EndCurrent();
    Loop.Tick();
    ASSERT_EQ(Notifications->GetCurrentNotificationInfo(), FirstTime);
    auto* Third = Push<UTimeNotificationInfo>();
    EXPECT_THAT(Notifications->GetNotificationQueue(), ElementsAre(Third)) << "the first is shown, no longer waiting";
}

TEST_F(NotificationQueue, ABlockerPutsTheRecordOnDisplayBackAtTheHeadAndTheLastPopShowsItFirst)
{
    std::vector<bool> Enabled;
    // Fires only when the state changes between blocked and free, not for each push or pop: the
    // three pushes below give a single false.
    Notifications->OnNotificationsEnabledChanged.AddLambda([&Enabled](bool bEnabled) { Enabled.push_back(bEnabled); });
    auto* Shown = Push<UGlossaryEntryNotificationInfo>();
    Loop.Tick();
    // A second waiting record makes the order visible: the one taken off the display must return
    // in front of it, not at the end.
    auto* Waiting = Push<UAlertLevelNotificationInfo>();

    Notifications->PushNotificationBlocker("A");
    // Pushing a name that is already held adds nothing. Blockers are distinct names in the order
    // of their first push, not a count, so two systems sharing a name would release each other.
    Notifications->PushNotificationBlocker("A");
    Notifications->PushNotificationBlocker("B");
    EXPECT_EQ(Notifications->GetCurrentNotificationInfo(), nullptr);
    EXPECT_THAT(Notifications->GetNotificationQueue(), ElementsAre(Shown, Waiting));
    EXPECT_THAT(Notifications->GetNotificationBlockers(), ElementsAre(FName("A"), FName("B")));
    Shown->NotifyEnded();
    EXPECT_THAT(Notifications->GetNotificationQueue(), ElementsAre(Shown, Waiting)) << "put back, its ended event unbound";

    // One pop releases A although it was pushed twice. The unknown name is ignored, and B alone
    // keeps the display off.
    Notifications->PopNotificationBlocker("A");
    Notifications->PopNotificationBlocker("Never");
    Loop.TickFrames(3);
    EXPECT_THAT(Panel->Shown, ElementsAre(Shown)) << "B still holds the display";
    Notifications->PopNotificationBlocker("B");
    Loop.Tick();
    EXPECT_THAT(Panel->Shown, ElementsAre(Shown, Shown));
    // The order matters: the panel must be active again before the record is shown, since it
    // refuses while inactive. The record is shown a second time from the start, not resumed.
    EXPECT_THAT(Panel->Told, ElementsAre("show GlossaryEntry", "active false", "active true", "show GlossaryEntry"));
    EXPECT_THAT(Enabled, ElementsAre(false, true));

    // A name pushed twice and popped once releases; popping a name not held changes nothing.
    Notifications->PushNotificationBlocker("A");
    Notifications->PushNotificationBlocker("A");
    Notifications->PopNotificationBlocker("A");
    EXPECT_FALSE(Notifications->IsNotificationBlocked());
    EXPECT_THAT(Enabled, ElementsAre(false, true, false, true));
}

TEST_F(NotificationQueue, WithoutAPanelThatCanShowATimerRetriesEveryTenthOfASecondUntilOneDoes)
{
    // Null is a valid argument and takes the current panel away.
    Notifications->RegisterNotificationPanel(nullptr);
    auto* Info = Push<UGlossaryEntryNotificationInfo>();
    // The first attempt comes on this frame and finds no panel, which is what starts the retry
    // timer.
    Loop.Tick();
    EXPECT_TRUE(Notifications->IsShowRetryTimerRunning());
    // Room for about five retries. A failed attempt must leave the record in the queue.
    Loop.TickSeconds(0.5);
    EXPECT_THAT(Notifications->GetNotificationQueue(), ElementsAre(Info));

    Panel->bCanShow = false;
    Notifications->RegisterNotificationPanel(Panel);
    // A panel is registered now but refuses, and the retry treats that like having none.
    Loop.TickSeconds(0.3);
    EXPECT_THAT(Panel->Shown, IsEmpty());
    Panel->bCanShow = true;
    // Longer than one interval of 0.1 s, so at least one retry falls after the panel began to
    // accept. Success also stops the timer.
    Loop.TickSeconds(0.15);
    EXPECT_THAT(Panel->Shown, ElementsAre(Info));
    EXPECT_FALSE(Notifications->IsShowRetryTimerRunning());
}

TEST_F(NotificationQueue, ARecordThatStopsBlockingAfterItWasQueuedIsShownAndEndedInOneStep)
{
    Panel->bCanShow = false;
    auto* Prompt = NewObject<UItemNotificationInfo>(World());
    // Set before the push: the prompt is what makes an item record blocking and sends it to this
    // queue instead of the non-blocking one. That is also why PushItem is not used.
    Prompt->bShowInventoryPrompt = true;
    Notifications->PushNotification(Prompt);
    auto* Next = Push<UGlossaryEntryNotificationInfo>();
    ASSERT_THAT(Notifications->GetNotificationQueue(), ElementsAre(Prompt, Next));
    // Whether a record blocks is asked again when it is shown, not remembered from the push.
    Prompt->bShowInventoryPrompt = false;
    Panel->bCanShow = true;
    // Nobody calls NotifyEnded here. If the subsystem did not end the prompt itself, it would stay
    // current for good and the glossary record would never follow.
    Loop.TickSeconds(0.2);
    EXPECT_THAT(Panel->Shown, ElementsAre(Prompt, Next));
}

TEST_F(NotificationQueue, AQuestNoticeCollapsesIntoTheLastWaitingOneOfItsQuestWhenThatSaysAsMuch)
{
    struct FCase
    {
        const char* Name;
        std::vector<EQuestNotificationType> Pushes;
        bool bUnrelatedBetween;
        // How many records the case adds to the queue, an unrelated one included.
        size_t Queued;
    };
    using E = EQuestNotificationType;
    // Updated folds into a waiting Added, Failed, Ended or Updated notice of the same quest, while
    // Added after Updated and Failed after Added bring news and stay. Only the last waiting record
    // is compared: with a glossary record in between nothing folds, so 2 notices + 1 record = 3.
    const FCase Cases[] = {
        {"Updated after Added", {E::Added, E::Updated}, false, 1},
        {"Updated after Failed", {E::Failed, E::Updated}, false, 1},
        {"Updated after Ended", {E::Ended, E::Updated}, false, 1},
        {"the same type twice", {E::Updated, E::Updated}, false, 1},
        {"Added after Updated", {E::Updated, E::Added}, false, 2},
        {"Failed after Added", {E::Added, E::Failed}, false, 2},
        {"an unrelated record between them", {E::Added, E::Updated}, true, 3},
    };
    // Nothing may leave the queue during the cases, or the differences in its size would be wrong.
    Panel->bCanShow = false;
    for (const FCase& Case : Cases)
    {
        // A quest of its own: the last case's records say nothing of it.
        UQuest* Quest = NewObject<UQuest>(World());
        // The queue is not emptied between cases, so each one is measured by what it adds.
        const size_t Before = Queued();
        Notifications->PushCollapsibleQuestNotification(Quest, Case.Pushes[0]);
        if (Case.bUnrelatedBetween)
        {
            Push<UGlossaryEntryNotificationInfo>();
        }
        Notifications->PushCollapsibleQuestNotification(Quest, Case.Pushes[1]);
        EXPECT_EQ(Queued() - Before, Case.Queued) << Case.Name;
    }
    // No quest at all collapses only into a notice without a quest.
    const size_t Before = Queued();
    // The last waiting notice has a real quest, so the first push without one is added and only
    // the second collapses, which makes a difference of 1.
    Notifications->PushCollapsibleQuestNotification(nullptr, E::Updated);
    Notifications->PushCollapsibleQuestNotification(nullptr, E::Updated);
    ASSERT_EQ(Queued() - Before, 1u);
    const auto* Last = Cast<UQuestNotificationInfo>(Notifications->GetNotificationQueue().back());
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ(Last->TargetQuest, nullptr);
    EXPECT_EQ(Last->QuestNotificationType, E::Updated);
}

TEST_F(NotificationQueue, ARecordOnDisplayByAPanelThatGoesAwayIsShownAgainByTheNext)
{
    auto* Info = Push<UGlossaryEntryNotificationInfo>();
    Loop.Tick();
    ASSERT_EQ(Notifications->GetCurrentNotificationInfo(), Info);
    auto* Replacement = NewObject<URecordingNotificationPanel>(World());
    // Registering another panel while a record is on display puts that record back and offers it
    // to the new panel, here on the next frame.
    Notifications->RegisterNotificationPanel(Replacement);
    Loop.Tick();
    EXPECT_THAT(Replacement->Shown, ElementsAre(Info)) << "a new panel shows the record again";

    // The panel becomes invalid without a call to the subsystem, which has to notice by itself
    // within the next 0.15 s and put the record back, as nothing is left to end it.
    Replacement->MarkAsGarbage();
    Loop.TickSeconds(0.15);
    EXPECT_EQ(Notifications->GetCurrentNotificationInfo(), nullptr);
    EXPECT_THAT(Notifications->GetNotificationQueue(), ElementsAre(Info));
    Notifications->RegisterNotificationPanel(Panel);
    Loop.TickSeconds(0.15);
    // The first entry dates from before the replacement, the second from the retry after this
    // panel was registered again.
    EXPECT_THAT(Panel->Shown, ElementsAre(Info, Info));
}

TEST_F(NotificationQueue, ANullRecordOrOneWithoutAKindIsDroppedWithOneWarning)
{
    // Has to exist before the pushes, or their warnings would not be counted.
    FLogCapture Log;
    Notifications->PushNotification(nullptr);
    Notifications->PushNotification(NewObject<UNotificationInfoWithoutKind>(World()));
    // Gives a record that was queued by mistake the frame it would need to reach the panel.
    Loop.Tick();
    EXPECT_EQ(Log.Count("PushNotification: a null record dropped"), 1);
    EXPECT_EQ(Log.Count("PushNotification: NotificationInfoWithoutKind has no notification type"), 1);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_THAT(Panel->Told, IsEmpty());
}

TEST_F(NotificationQueue, TheLoadingScreenHoldsTheDisplayWhileItIsBusyAndTheFadeOutReleasesIt)
{
    UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    using S = ELoadingScreenState;
    for (const S State : {S::Requested, S::Loading, S::Hold})
    {
        // The states are broadcast directly, without loading a map. The three busy states follow
        // one another and leave a single blocker, not three.
        Loading->LoadingScreenStateChanged.Broadcast(State);
        EXPECT_THAT(Notifications->GetNotificationBlockers(), ElementsAre(FName("LoadingScreen")));
    }
    // Takes the loading screen's blocker away from outside. A later busy state of the same screen
    // must not bring it back.
    Notifications->PopNotificationBlocker("LoadingScreen");
    Loading->LoadingScreenStateChanged.Broadcast(S::Hold);
    EXPECT_FALSE(Notifications->IsNotificationBlocked()) << "pushed once per screen";
    Loading->LoadingScreenStateChanged.Broadcast(S::PostLoad);
    // After PostLoad, a new request counts as another screen and blocks again.
    Loading->LoadingScreenStateChanged.Broadcast(S::Requested);
    EXPECT_TRUE(Notifications->IsNotificationBlocked());
    Loading->LoadingScreenStateChanged.Broadcast(S::PostLoad);
    Loading->LoadingScreenStateChanged.Broadcast(S::Idle);
    EXPECT_FALSE(Notifications->IsNotificationBlocked());
}

TEST_F(NotificationQueue, EachWorldStartsWithEmptyQueuesAndBlockersAndKeepsTheSavedFlagOnlyThroughASave)
{
    // Leaves a blocking record, a non-blocking one, a blocker and the flag behind, one of each
    // thing that could leak into the next world.
    Panel->bCanShow = false;
    Push<UGlossaryEntryNotificationInfo>();
    PushItem(1, 1);
    Notifications->PushNotificationBlocker("A");
    Notifications->bRegionEnteredNotificationsBlocked = true;
    ReloadMap();
    // The subsystem belongs to its world, so the pointer from SetUp must not be used after the
    // reload and is fetched again. The panel was made in the old world too and is not touched from
    // here on.
    Notifications = UNotificationSubsystem::Get(World());
    EXPECT_EQ(Queued(), 0u);
    EXPECT_THAT(Notifications->GetNonBlockingNotificationQueue(), IsEmpty());
    EXPECT_FALSE(Notifications->IsNotificationBlocked());
    // A plain reload does not carry the flag over. What a save keeps of it is the matter of the
    // record tests below.
    EXPECT_FALSE(Notifications->bRegionEnteredNotificationsBlocked);
}

namespace
{
class NotificationSaveRecordVersions : public testing::TestWithParam<uint16>
{
};

std::vector<uint16> NotificationRecordVersions()
{
    std::vector<uint16> Versions;
    // Covers every number from Initial to Current, so a raised Current is tested without a change
    // here. It relies on the versions being consecutive.
    for (uint16 Version = uint16(ESaveVersion::Initial); Version <= uint16(ESaveVersion::Current); ++Version)
    {
        Versions.push_back(Version);
    }
    return Versions;
}
} // namespace

TEST_P(NotificationSaveRecordVersions, TheFlagIsOneBool32UnderEveryVersion)
{
    const auto Version = ESaveVersion(GetParam());
    for (const bool bBlocked : {false, true})
    {
        // Given only a version, the archive writes; given bytes as well, it reads. The same
        // Serialize serves both directions.
        FMemorySaveArchive Writer(Version);
        FNotificationSaveRecord Saved{bBlocked};
        ASSERT_TRUE(Saved.Serialize(Writer));
        // The flag takes four bytes with the lowest first: true is 1, 0, 0, 0.
        EXPECT_EQ(Writer.Bytes, (std::vector<uint8>{uint8(bBlocked), 0, 0, 0}));
        FMemorySaveArchive Reader(Version, Writer.Bytes);
        // Starts as the opposite of the saved value, so a Serialize that read nothing could not
        // pass.
        FNotificationSaveRecord Loaded{!bBlocked};
        ASSERT_TRUE(Loaded.Serialize(Reader)) << Reader.GetErrorText();
        EXPECT_EQ(Loaded.bRegionEnteredNotificationsBlocked, bBlocked);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySaveVersion, NotificationSaveRecordVersions, testing::ValuesIn(NotificationRecordVersions()));

TEST(NotificationSaveRecord, AStoredFlagOtherThanZeroOrOneIsAnArchiveErrorAndReadsFalse)
{
    // The first input reads as 2. The second is 1 + 1 * 16777216 = 16777217, which would pass for
    // true if only the first byte were looked at. The third ends after two of the four bytes.
    for (const std::vector<uint8>& Bytes : {std::vector<uint8>{2, 0, 0, 0}, std::vector<uint8>{1, 0, 0, 1}, std::vector<uint8>{1, 0}})
    {
        FMemorySaveArchive Reader(ESaveVersion::Current, Bytes);
        // Starts as true, so the final check shows that a failed read resets the flag instead of
        // leaving the old value.
        FNotificationSaveRecord Record{true};
        EXPECT_FALSE(Record.Serialize(Reader));
        EXPECT_TRUE(Reader.IsError());
        EXPECT_FALSE(Record.bRegionEnteredNotificationsBlocked);
    }
}

TEST_F(NotificationQueue, ObserversHearEachRecordQueuedShownAndEndedInOrderButNotAMergedOne)
{
    std::vector<FString> Heard;
    auto Hear = [&Heard](const char* What) {
        // The returned lambda refers to Heard, which must outlive the broadcasts, but copies What,
        // because that parameter is gone once Hear returns.
        return [&Heard, What](const UNotificationInfo* Info) {
            Heard.push_back(FString(What) + " " + StaticEnum<ENotificationType>()->GetNameStringByValue(int64(Info->GetType())));
        };
    };
    Notifications->OnNotificationQueued.AddLambda(Hear("queued"));
    Notifications->OnNotificationShown.AddLambda(Hear("shown"));
    Notifications->OnNotificationDisplayEnded.AddLambda(Hear("ended"));

    Panel->bCanShow = false;
    PushItem(7, 3);
    // Merges into the waiting item record, so no second "queued Item" is heard.
    PushItem(7, 2);
    Push<UTimeNotificationInfo>();
    Panel->bCanShow = true;
    Notifications->TryShowNotificationFromNonBlockingQueue();
    // The item record went out with the call above. The time record is blocking and comes by
    // itself in the frames that follow.
    Loop.TickFrames(8);
    // Stops the test here if a record is missing, since the next lines index both.
    ASSERT_EQ(Panel->Shown.size(), 2u);
    Panel->Shown[0]->NotifyEnded();
    Panel->Shown[1]->NotifyEnded();
    EXPECT_THAT(Heard, ElementsAre("queued Item", "queued Time", "shown Item", "shown Time", "ended Item", "ended Time"));
}

TEST_F(NotificationQueue, AQuestEndRecordWaitsForThePlayerOnlyWhenItShowsItemsOrSkills)
{
    auto* Plain = Push<UQuestEndNotificationInfo>();
    EXPECT_EQ(Plain->GetType(), ENotificationType::QuestEnd);
    EXPECT_TRUE(Plain->ShouldCloseAutomatically()) << "coins and experience alone close by themselves";
    // The answer is worked out from the reward as it stands at each call, so changing a record
    // that is already queued changes it.
    Plain->Reward.Items.push_back(FCountedItem{4, 2});
    EXPECT_FALSE(Plain->ShouldCloseAutomatically());
    Plain->Reward.Items.clear();
    // Items are cleared first, so that skills alone decide. An empty entry is enough: the list is
    // only checked for having any.
    Plain->Reward.Skills.emplace_back();
    EXPECT_FALSE(Plain->ShouldCloseAutomatically());
    Loop.Tick();
    EXPECT_THAT(Panel->Told, ElementsAre("show QuestEnd")) << "a blocking record, shown on the next frame";
}
