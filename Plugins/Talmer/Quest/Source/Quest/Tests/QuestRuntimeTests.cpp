// The quest runtime through its real classes: the system, its instances and the basic node kinds, on sketch
// classes built in code.
#include "FactsDB.h"
#include "Journal.h"
#include "Nodes/QuestNodeAutoStart.h"
#include "Nodes/QuestNodeEnd.h"
#include "Nodes/QuestNodeFactIncrementInt.h"
#include "Nodes/QuestNodeFactSetInt.h"
#include "Nodes/QuestNodeFlipFlop.h"
#include "QuestBlueprintScript.h"
#include "Nodes/QuestNodeRandomPath.h"
#include "Nodes/QuestNodeSequence.h"
#include "Nodes/QuestNodeStart.h"
#include "Nodes/QuestNodeTrackQuest.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "Quest.h"
#include "QuestNodeController_WaitForATick.h"
#include "QuestSketch.h"
#include "SaveSystemDouble.h"
#include "SaveSystemTypes.h"
#include "_New/QuestGraphInstance.h"
#include "_New/QuestSystemImpl.h"
#include "_New/QuestSystemSaveRecord.h"
#include "_New/QuestTasks.h"
#include "EngineTestFixture.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <iterator>

// Builds small sketches, starts them on a real quest system and reads back what happened from the
// run log, the save double's log, the facts and the journal. The logging step writes "label@input"
// when activated, "label!" when woken at input -1 and "label~state" when deactivated, so the order
// of lines is the order of control. Most tests start the sketch, clear the run log and then queue
// requests, which take effect only when the system ticks. Three fact tags are shared by the tests
// that count or set values. Small tests of tasks, keys and single node kinds stand beside these
// and call the classes directly.
QS_DEFINE_NATIVE_TAG(TAG_TestQuest_Started, "Test.Quest.Started");
QS_DEFINE_NATIVE_TAG(TAG_TestQuest_Steps, "Test.Quest.Steps");
QS_DEFINE_NATIVE_TAG(TAG_TestQuest_Begun, "Test.Quest.Begun");

#include "QuestSavegameManager.h"
#include "QuestTestSketches.h"

// The registered fields steer the step: Label begins its log lines, Leaves lists the outputs it
// takes when activated and WakeLeaves those it takes when woken. No outputs, or a -1 among them,
// keeps the step waiting; {0, -1} passes on through output 0 and still waits.
QS_IMPLEMENT_CLASS(UTestQuestStep, "QuestTests", [](auto& C) {
    QS_PROPERTY(C, Label);
    QS_PROPERTY(C, Leaves);
    QS_PROPERTY(C, WakeLeaves);
})

// Holds saving while active and logs its finish ("Label$"): hooks a run calls only on a class that overrides them.
class UTestSaveLockingStep : public UTestQuestStep
{
    QS_CLASS(UTestSaveLockingStep, UTestQuestStep)
public:
    bool LocksSaving() const override { return true; }
    // Logs before calling the base, so the "$" line marks the moment the hook is entered. In the
    // run log it comes between the wake-up and the deactivation.
    void OnFinished(FQuestRunContext& Context, FGraphInstance* GraphInstance) override
    {
        RunLog().push_back(Label + "$");
        Super::OnFinished(Context, GraphInstance);
    }
};
QS_IMPLEMENT_CLASS(UTestSaveLockingStep, "QuestTests")

class UTestOneTickController : public UQuestNodeController_WaitForATick
{
    QS_CLASS(UTestOneTickController, UQuestNodeController_WaitForATick)
public:
    // Goes straight to the one-tick wake-up, so the test sees the scheduling and its cancelling
    // without any work before it.
    void Start(FQuestRunContext&) override { ScheduleWakeUp(); }
};
QS_IMPLEMENT_CLASS(UTestOneTickController, "QuestTests")

namespace
{
using namespace QuestTest;
// Execute returns true while the task wants more ticks. From 0.5 the remaining time falls to about
// 0.3, 0.1 and then below zero, so the third call ends it. A call task with no function and the
// bare base task end on their first call.
TEST(QuestTaskTest, WaitAndCallTasksTakeTheirTicks)
{
    auto* Wait = NewObject<UQuestTask_Wait>();
    Wait->RemainingTime = 0.5f;
    EXPECT_TRUE(Wait->Execute(0.2f));
    EXPECT_TRUE(Wait->Execute(0.2f));
    EXPECT_FALSE(Wait->Execute(0.2f)) << "finished on the third tick";
    auto* Empty = NewObject<UQuestTask_CallFunc>();
    EXPECT_FALSE(Empty->Execute(0.1f));
    EXPECT_FALSE(NewObject<UQuestTaskBase>()->Execute(0.1f));
}

TEST(QuestKeyTest, PathsHashTheirElementsAndRuntimeIdsCombine)
{
    FQuestFullPath Path;
    for (int64 Element : {0, 5})
    {
        EXPECT_TRUE(Path.Add(Element));
    }
    // A fixed value instead of a second calculation: any change to the hash function shows up
    // here, even one that stays consistent with itself.
    EXPECT_EQ(HashQuestPath(Path.Elements, 2), 0xACE144D934729048ull);
    const FQuestNodeKey Key = HashQuestNodePath(Path);
    EXPECT_EQ(Key.NodeId, 5);
    // The last element becomes the node id and only the elements before it are hashed. For the
    // path 0, 5 that is the single 0, so all nodes of one sketch instance share a path hash.
    EXPECT_EQ(Key.PathHash, HashQuestPath(Path.Elements, 1));
    FQuestFullPath Full;
    // Fills the path to its limit; the add after that must be refused and reported through the
    // return value.
    for (int32 I = 0; I < FQuestFullPath::MaxElements; ++I)
    {
        EXPECT_TRUE(Full.Add(I));
    }
    EXPECT_FALSE(Full.Add(99)) << "a path holds at most 16 elements";
    // The 64-bit hash has 2 in its low half and 1 in its high half, so folding gives 2 + 23 * 1 =
    // 25. The 7 and then the -1, taken as unsigned, are combined into that.
    const FQuestNodeRuntimeId Id{0x0000000100000002ull, 7, -1};
    EXPECT_EQ(GetTypeHash(Id), HashCombine(HashCombine(2u + 23u * 1u, 7u), uint32(-1)));
}

TEST_F(QuestSystemTest, BeginPlayStartsTheSketchAfterHalfASecondAndRunsItsNodes)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    auto* SetStarted = Sketch.Add<UQuestNodeFactSetInt>(2);
    SetStarted->Fact.Tag = TAG_TestQuest_Started;
    SetStarted->NewValue = 1;
    Sketch.Add<UQuestNodeSequence>(3);
    // Nodes 4 and 5 raise the same fact, one for each output of the sequence, so a final value of
    // 2 shows that both branches ran.
    Sketch.Add<UQuestNodeFactIncrementInt>(4)->Fact.Tag = TAG_TestQuest_Steps;
    Sketch.Add<UQuestNodeFactIncrementInt>(5)->Fact.Tag = TAG_TestQuest_Steps;
    Sketch.Add<UQuestNodeEnd>(6)->bTerminatesSketch = false;
    // No link leads to this node. It has to start by itself, and the fact behind it proves that it
    // did.
    Sketch.Add<UQuestNodeAutoStart>(7);
    Sketch.Add<UQuestNodeFactIncrementInt>(8)->Fact.Tag = TAG_TestQuest_Begun;
    Sketch.Link(1, 0, 2).Link(2, 0, 3).Link(3, 0, 4).Link(3, 1, 5).Link(5, 0, 6).Link(7, 0, 8);
    UClass* Class = Sketch.Build();

    // Each callback notes what already exists when it is called, so the list checks the creation
    // order as well: no facts database when play begins, and no journal yet when the database is
    // announced.
    std::vector<FString> Order;
    System->OnBeginPlayStarted.AddLambda([&] { Order.push_back(System->GetFactsDB() ? "started with facts" : "started"); });
    System->OnFactsDBCreated.AddLambda([&] { Order.push_back(System->GetJournal() ? "facts after journal" : "facts"); });
    FLogCapture Log;
    // The double's log may already hold lines from the fixture, so only those added from here on
    // are compared.
    const size_t LogBefore = Saves->Log.size();
    System->OnBeginPlay(Class);
    EXPECT_THAT(Order, testing::ElementsAre("started", "facts"));
    EXPECT_TRUE(System->GetJournal() && System->GetActorObserver() && System->GetProfiler() && System->GetRootGraphInstance());
    // The ticks add up to 0.6 seconds after the third, yet the sketch is not running then: the
    // wait ends in that tick and the start follows in the next.
    for (int32 I = 0; I < 3; ++I)
    {
        System->Tick(0.2f);
        EXPECT_FALSE(System->IsRunning()) << "tick " << I;
    }
    System->Tick(0.2f);
    EXPECT_TRUE(System->IsRunning());
    EXPECT_TRUE(Log.Contains("Quest sketch started: 0 " + Class->GetName().substr(0, Class->GetName().size() - 2)));
    UFactsDB* Facts = System->GetFactsDB();
    EXPECT_EQ(Facts->FactGetInt(TAG_TestQuest_Started), 1);
    EXPECT_EQ(Facts->FactGetInt(TAG_TestQuest_Steps), 2);
    EXPECT_EQ(Facts->FactGetInt(TAG_TestQuest_Begun), 1);
    EXPECT_NE(TopLevel(0), nullptr) << "a non-terminating end leaves the sketch running";
    EXPECT_THAT(System->GetActiveQuestSketchNames(), testing::ElementsAre(TSoftClassPtr<UQuestSketch>(Class).ToString()));
    const FString ClassBase = Class->GetName().substr(0, Class->GetName().size() - 2);
    // The sketch object is named after its class without the two-character ending, followed by the
    // instance's guid, which keeps the names of two instances of one class apart.
    EXPECT_EQ(TopLevel(0)->Test_QuestSketch->GetName(), ClassBase + "_" + TopLevel(0)->GraphGuid.ToString());
    EXPECT_EQ(TopLevel(0)->GraphGuid.ToString().size(), 32u);
    std::vector<FString> Registered;
    std::copy_if(Saves->Log.begin() + std::ptrdiff_t(LogBefore), Saves->Log.end(), std::back_inserter(Registered), [](const FString& Line) { return Line.starts_with("register:"); });
    // The order is part of the check: the facts come first, then the journal, then the quest
    // system itself.
    EXPECT_THAT(Registered, testing::ElementsAre("register:FactsDB", "register:Journal", "register:QuestSystemImpl"));
}

// The end of play lets the facts database go from the save system and from the quest system, and leaves the object
// to its owner: whoever still holds it holds a live database.
TEST_F(QuestSystemTest, TheEndOfPlayLeavesTheFactsDatabaseToItsOwner)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    BeginAndStart(Sketch.Build());
    // A weak pointer does not keep the database alive, so if it is still valid after the
    // collection, something other than this test holds it.
    const TWeakObjectPtr<UFactsDB> Facts(System->GetFactsDB());
    ASSERT_TRUE(Facts.IsValid());
    // A value written before the end of play and read after it shows that the object is still
    // usable and was not emptied.
    Facts->FactSetInt(TAG_TestQuest_Started, 3);
    const size_t LogBefore = Saves->Log.size();
    System->OnEndPlay();
    EXPECT_EQ(System->GetFactsDB(), nullptr);
    EXPECT_NE(std::find(Saves->Log.begin() + std::ptrdiff_t(LogBefore), Saves->Log.end(), FString("unregister:FactsDB")), Saves->Log.end());
    CollectGarbage();
    ASSERT_TRUE(Facts.IsValid()) << "not destroyed by the quest system";
    EXPECT_EQ(Facts->FactGetInt(TAG_TestQuest_Started), 3);
}

// A blueprint quest node's script ends itself: the state it ends with is kept and the running node hears of it once.
TEST(QuestBlueprintScriptTest, EndingTheScriptKeepsItsStateAndTellsTheNodeOnce)
{
    auto* Script = NewObject<UQuestBlueprintScript>();
    EXPECT_EQ(Script->GetState(), EQBlueprintScriptState::EQBS_None);
    std::vector<EQBlueprintScriptState> Heard;
    // Reads the state inside the callback, which shows that the final state is stored before the
    // node is told.
    Script->OnScriptEnded = [&Heard](UQuestBlueprintScript& Ended) { Heard.push_back(Ended.GetState()); };
    Script->SetState(EQBlueprintScriptState::EQBS_Skipped);
    EXPECT_TRUE(Heard.empty()) << "setting a state ends nothing";
    Script->EndScript(EQBlueprintScriptState::EQBS_Failure);
    EXPECT_EQ(Script->GetState(), EQBlueprintScriptState::EQBS_Failure);
    EXPECT_EQ(Heard, std::vector<EQBlueprintScriptState>{EQBlueprintScriptState::EQBS_Failure});
    Script->MarkAsGarbage();
}

TEST_F(QuestSystemTest, ActivationsSpreadInStoredLinkOrderAndSkipMissingTargets)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    // Leaves through B then A; the links list A first.
    Sketch.Step(2, "fan", {1, 0});
    Sketch.Step(3, "a", {});
    Sketch.Step(4, "b", {});
    // Target 99 does not exist; its link is passed over and the one after it still works. The step
    // leaves through 1 and then 0, but "a" runs before "b" because the link from output 0 was
    // stored first.
    Sketch.Link(1, 0, 2).Link(2, 0, 3).Link(2, 0, 99).Link(2, 1, 4);
    BeginAndStart(Sketch.Build());
    // "fan~1" comes before both targets: a node is finished before the nodes behind it are
    // activated.
    EXPECT_THAT(RunLog(), testing::ElementsAre("fan@0", "fan~1", "a@0", "b@0"));
    EXPECT_TRUE(System->HasWaitingNode(KeyOf(0, 3)));
    EXPECT_TRUE(System->HasWaitingNode(KeyOf(0, 4)));
    EXPECT_FALSE(System->HasWaitingNode(KeyOf(0, 2)));
    // Compares from the first line break on, leaving out the first line of the path text.
    EXPECT_EQ(System->GetHumanFriendlyPath(KeyOf(0, 3)).substr(System->GetHumanFriendlyPath(KeyOf(0, 3)).find('\n')), "\n-3\n[TestQuestStep: id = 3] ");
}

TEST_F(QuestSystemTest, ANodesOneConnectedOutputPassesOnWhateverItsPinNumber)
{
    // Pins past a bit set's width and past a short's pass on like the first.
    for (const int32 Pin : {0, 70, 40000})
    {
        SCOPED_TRACE(Pin);
        FSketchBuilder Sketch;
        Sketch.Add<UQuestNodeStart>(1);
        Sketch.Step(2, "p", {Pin});
        Sketch.Step(3, "after", {});
        Sketch.Link(1, 0, 2).Link(2, Pin, 3);
        // The run log outlives one round of play, so each pin starts from an empty one.
        RunLog().clear();
        BeginAndStart(Sketch.Build());
        EXPECT_THAT(RunLog(), testing::ElementsAre("p@0", "p~1", "after@0"));
        System->OnEndPlay();
    }
}

// Sequence 2 queues the end node and then "after". The end node runs first and tears the sketch
// down, so the queued activation is thrown away. A waiting sketch on either side shows that the
// neighbours are untouched and that id 1 is not given out again.
TEST_F(QuestSystemTest, ATerminatingEndDropsTheQueueAndFreesItsIdForNoOne)
{
    FSketchBuilder Ending;
    Ending.Add<UQuestNodeStart>(1);
    Ending.Add<UQuestNodeSequence>(2);
    Ending.Add<UQuestNodeEnd>(3);
    Ending.Step(4, "after", {});
    Ending.Link(1, 0, 2).Link(2, 0, 3).Link(2, 1, 4);
    UClass* EndingClass = Ending.Build();
    FSketchBuilder Waiting;
    Waiting.Add<UQuestNodeStart>(1);
    Waiting.Step(2, "w", {});
    Waiting.Link(1, 0, 2);
    UClass* WaitingClass = Waiting.Build();

    System->OnBeginPlay(WaitingClass);
    System->StartSketch(EndingClass, nullptr);
    System->StartSketch(WaitingClass, nullptr);
    // Three sketches are waiting to start, so this takes more ticks than the four a single one
    // needs.
    for (int32 I = 0; I < 6; ++I)
    {
        System->Tick(0.2f);
    }
    EXPECT_THAT(RunLog(), testing::ElementsAre("w@0", "after~2", "w@0")) << "the node after the end never ran; the teardown deactivated it";
    EXPECT_THAT(PreloadLog(), testing::ElementsAre("w+", "after+", "after-", "w+")) << "each instance preloads its nodes; the teardown releases them";
    EXPECT_NE(TopLevel(0), nullptr);
    EXPECT_EQ(TopLevel(1), nullptr) << "the terminated sketch is removed";
    ASSERT_NE(TopLevel(2), nullptr) << "the next sketch takes a fresh id";
    // The ended sketch keeps its place as an empty name, so a position in this list still equals
    // the instance id.
    EXPECT_THAT(System->GetActiveQuestSketchNames(), testing::ElementsAre(testing::Not(testing::IsEmpty()), testing::IsEmpty(), testing::Not(testing::IsEmpty())));
    // Same class and same node id, but another instance, so the path hash differs and a wake-up
    // meant for one cannot reach the other.
    EXPECT_NE(KeyOf(0, 2).PathHash, KeyOf(2, 2).PathHash);
    EXPECT_TRUE(System->HasWaitingNode(KeyOf(2, 2)));
}

TEST_F(QuestSystemTest, WakeUpsAtAnInputCountOnceAndAtAnOutputEveryTime)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    UTestQuestStep* Waiter = Sketch.Step(2, "w", {});
    // Leaves through output 0 and also stays, so the node is still listed for the second half of
    // the test.
    Waiter->WakeLeaves = {0, -1};
    Sketch.Step(3, "next", {});
    Sketch.Link(1, 0, 2).Link(2, 0, 3);
    BeginAndStart(Sketch.Build());
    RunLog().clear();
    // The second request has the same key and input as the first and is merged with it, and node
    // 77 does not exist. One wake-up is left.
    System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
    System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
    System->WakeUpNodeAtInput(KeyOf(0, 77), -1);
    System->Tick(0.1f);
    EXPECT_THAT(RunLog(), testing::ElementsAre("w!", "next@0"));
    RunLog().clear();
    // Requests at an output are not merged. This one makes the node leave and finish.
    System->WakeUpNodeAtOutput(KeyOf(0, 2), 0, 0);
    System->WakeUpNodeAtOutput(KeyOf(0, 2), 0, 0);
    System->Tick(0.1f);
    // Both requests were taken; the first finishes the node, so the second finds its slot free.
    EXPECT_THAT(RunLog(), testing::ElementsAre("w~1", "next@0"));
}

TEST_F(QuestSystemTest, NodesWithScatteredIdsRunAndWakeByTheirIds)
{
    // Ids far apart, negative and sharing low bits, so that the sketch's index by id has runs to probe through.
    std::vector<int64> Ids;
    for (int64 I = 0; I < 48; ++I)
    {
        // Three patterns in turn: 0 gives -7, 1 gives 2^52 + 5 and 2 gives 2050. The largest
        // shift, 46 << 52, still fits into 64 bits, and no two ids are equal.
        Ids.push_back(I % 3 == 0 ? -(I << 40) - 7 : I % 3 == 1 ? (I << 52) + 5 : I * 1024 + 2);
    }
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    std::vector<FString> Expected;
    int64 Previous = 1;
    for (size_t I = 0; I < Ids.size(); ++I)
    {
        const bool bLast = I + 1 == Ids.size();
        const FString Label = "n" + std::to_string(I);
        // Every step but the last passes on at once, so a single start runs the whole chain, and a
        // failed lookup anywhere would cut the log short. The last one waits.
        Sketch.Step(Ids[I], Label.c_str(), bLast ? std::vector<int32>{} : std::vector<int32>{0})->WakeLeaves = {-1};
        Sketch.Link(Previous, 0, Ids[I]);
        Previous = Ids[I];
        Expected.push_back(Label + "@0");
        if (!bLast)
        {
            Expected.push_back(Label + "~1");
        }
    }
    BeginAndStart(Sketch.Build());
    EXPECT_THAT(RunLog(), testing::ElementsAreArray(Expected));
    EXPECT_TRUE(System->HasWaitingNode(KeyOf(0, Ids.back())));
    RunLog().clear();
    System->ResumeNodeAtInput(KeyOf(0, Ids.back()), 0);
    // The last id is 47 * 1024 + 2 = 48130. Its neighbour 48131 belongs to no node, so this
    // request must come to nothing.
    System->ResumeNodeAtInput(KeyOf(0, Ids.back() + 1), 0);
    System->Tick(0.1f);
    EXPECT_THAT(RunLog(), testing::ElementsAre("n47@0")) << "an id the sketch lacks finds no node";
}

TEST_F(QuestSystemTest, AWakeUpAtAnInputStaysPendingOnceUntilATickTakesIt)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    Sketch.Step(2, "p", {})->WakeLeaves = {-1};
    Sketch.Link(1, 0, 2);
    BeginAndStart(Sketch.Build());
    RunLog().clear();
    World()->SetPaused(true);
    System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
    // The paused tick does not take the request and does not lose it either.
    System->Tick(0.1f);
    System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
    // Another input makes it a request of its own, so the record holds two: input -1, asked for
    // twice, and input 1.
    System->WakeUpNodeAtInput(KeyOf(0, 2), 1);
    EXPECT_EQ(System->MakeSaveRecord().WakeUpsAtInput.size(), 2u) << "the request the paused tick left is still the one pending";
    World()->SetPaused(false);
    System->Tick(0.1f);
    EXPECT_THAT(RunLog(), testing::ElementsAre("p!", "p@1"));
    RunLog().clear();
    System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
    System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
    System->Tick(0.1f);
    EXPECT_THAT(RunLog(), testing::ElementsAre("p!")) << "once taken, the same request is new again, and counts once";
}

TEST_F(QuestSystemTest, WhilePausedOnlyUnpausableSketchesWake)
{
    FSketchBuilder Pausable;
    Pausable.Add<UQuestNodeStart>(1);
    Pausable.Step(2, "p", {})->WakeLeaves = {-1};
    Pausable.Link(1, 0, 2);
    // The false makes a sketch that is not pausable; the other one uses the default.
    FSketchBuilder Always(false);
    Always.Add<UQuestNodeStart>(1);
    Always.Step(2, "u", {})->WakeLeaves = {-1};
    Always.Link(1, 0, 2);
    System->OnBeginPlay(Pausable.Build());
    // Started second, so it gets instance id 1, while the sketch given to OnBeginPlay has id 0.
    // The keys below rely on that.
    System->StartSketch(Always.Build(), nullptr);
    for (int32 I = 0; I < 5; ++I)
    {
        System->Tick(0.2f);
    }
    RunLog().clear();
    World()->SetPaused(true);
    System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
    System->WakeUpNodeAtInput(KeyOf(1, 2), -1);
    System->ResumeNodeAtInput(KeyOf(0, 2), 0);
    // Held back along with the pausable sketch's requests, and passed on with the first tick after
    // the pause.
    System->ScheduleAutosave("Quest", "Here", false, EQuestAutosaveType::Final);
    System->Tick(0.1f);
    EXPECT_THAT(RunLog(), testing::ElementsAre("u!"));
    EXPECT_THAT(Saves->Log, testing::Not(testing::Contains(testing::StartsWith("autosave:"))));
    RunLog().clear();
    World()->SetPaused(false);
    // Ignored, because the request made during the pause is still pending; the log ends up with
    // one autosave and the first one's terms.
    System->ScheduleAutosave("Other", "There", true, EQuestAutosaveType::Debug);
    System->Tick(0.1f);
    // Both held requests arrive in one tick, the wake-up before the resume.
    EXPECT_THAT(RunLog(), testing::ElementsAre("p!", "p@0"));
    EXPECT_THAT(Saves->Log, testing::Contains("autosave:Quest|Here|kind 1"));
    EXPECT_EQ(std::count_if(Saves->Log.begin(), Saves->Log.end(), [](const FString& Line) { return Line.starts_with("autosave:"); }), 1);
}

TEST_F(QuestSystemTest, AnAutosaveRequestPassesOnOnceWithTheFirstRequestsTerms)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    BeginAndStart(Sketch.Build());
    const auto Autosaves = [&] {
        std::vector<FString> Lines;
        std::copy_if(Saves->Log.begin(), Saves->Log.end(), std::back_inserter(Lines), [](const FString& Line) { return Line.starts_with("autosave:"); });
        return Lines;
    };
    System->ScheduleAutosave("Quest", "Here", true, EQuestAutosaveType::Debug);
    // Differs from the first request in all four arguments, so a mix of the two would show in the
    // logged line.
    System->ScheduleAutosave("Other", "There", false, EQuestAutosaveType::Final);
    EXPECT_TRUE(System->MakeSaveRecord().bLastSaveWasDebug) << "a save written now carries the pending request's type";
    System->Tick(0.1f);
    EXPECT_THAT(Autosaves(), testing::ElementsAre("autosave:Quest|Here|force|kind 3"));
    // Taken after the request has been passed on, to see which of its terms are cleared and which
    // stay.
    const FQuestSystemSaveRecord Record = System->MakeSaveRecord();
    EXPECT_FALSE(Record.bLastSaveWasDebug) << "the type is back to Default";
    EXPECT_TRUE(Record.bLastSaveIgnoredLock) << "the lock flag keeps its value";
    FSaveMetadataMap Metadata;
    System->AddSaveMetadata(Metadata);
    EXPECT_EQ(*Metadata.Find(ESaveMetadataKey::Source), SaveMetadataValue(FString()));
    EXPECT_EQ(*Metadata.Find(ESaveMetadataKey::SourceLocation), SaveMetadataValue(FString()));

    System->Tick(0.1f);
    EXPECT_EQ(Autosaves().size(), 1u) << "a request passes on once";
    System->ScheduleAutosave("Next", "Place", false, EQuestAutosaveType::Default);
    System->Tick(0.1f);
    EXPECT_THAT(Autosaves(), testing::ElementsAre("autosave:Quest|Here|force|kind 3", "autosave:Next|Place"));
}

TEST_F(QuestSystemTest, ASlotFreedInATickIsReusedOnlyAfterIt)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    BeginAndStart(Sketch.Build());
    // Made-up keys that belong to no running instance, so only the list itself is at work and no
    // node reacts.
    const FQuestNodeKey A{11, 1}, B{11, 2}, C{11, 3}, D{11, 4};
    const size_t First = System->GetWaitingNodes().size();
    ASSERT_TRUE(System->AddWaitingNode(A, 0));
    ASSERT_TRUE(System->AddWaitingNode(B, 0));
    EXPECT_FALSE(System->AddWaitingNode(A, 1)) << "already waiting";
    // Wake-ups are queued before the removal, so the empty record further down shows that removing
    // a node also takes its pending requests along.
    System->WakeUpNodeAtInput(B, 0);
    System->WakeUpNodeAtOutput(B, 1, 0);
    System->RemoveWaitingNode(A);
    System->RemoveWaitingNode(B);
    // Removing a key that is no longer listed must change nothing.
    System->RemoveWaitingNode(B);
    const FQuestSystemSaveRecord Pending = System->MakeSaveRecord();
    EXPECT_TRUE(Pending.WakeUpsAtInput.empty() && Pending.WakeUpsAtOutput.empty()) << "removal drops the slot's wake-ups";
    ASSERT_TRUE(System->AddWaitingNode(C, 0));
    // A and B took the slots First and First + 1. Both are free, yet C goes to First + 2, which
    // makes First + 3 entries. Reusing a slot within the tick could hand it to a new node while
    // something still refers to the old one.
    EXPECT_EQ(System->GetWaitingNodes().size(), First + 3) << "the slots freed in this tick stay free";
    EXPECT_EQ(System->GetWaitingNodes()[First + 2].Key, C);
    // A free slot is not erased but carries this key, so the indices of the other entries stay as
    // they are.
    EXPECT_EQ(System->GetWaitingNodes()[First].Key, (FQuestNodeKey{0, -1}));
    System->Tick(0.1f);
    ASSERT_TRUE(System->AddWaitingNode(D, 0));
    EXPECT_EQ(System->GetWaitingNodes()[First].Key, D) << "after the tick the first free slot is taken";
    EXPECT_TRUE(System->HasWaitingNode(C) && System->HasWaitingNode(D));
    EXPECT_FALSE(System->HasWaitingNode(A) || System->HasWaitingNode(B));
}

TEST_F(QuestSystemTest, AListedNodeLeavesTheListWhenItFinishesHoweverItWasListed)
{
    // Node 2 waits after the start and leaves when woken; node 3 is reached by no link and passes on at once.
    FSketchBuilder Builder;
    Builder.Add<UQuestNodeStart>(1);
    // Waits when activated and leaves through output 0 when woken, unlike the two steps below,
    // which pass on at once.
    Builder.Step(2, "w", {})->WakeLeaves = {0};
    Builder.Step(3, "p");
    Builder.Step(4, "after");
    Builder.Link(1, 0, 2).Link(2, 0, 4).Link(3, 0, 4);
    UClass* Sketch = Builder.Build();
    struct FCase
    {
        const char* Name;
        int64 Instance;
        int64 Node;
        int32 WakeInput;
        // Lists the key its own way before the wake-up.
        std::function<void()> List;
    };
    // The key gets into the list in three ways: by the node's own wait, by a direct call while the
    // instance runs, and by a direct call before the instance exists. The last shows that an entry
    // made early is still tied to its node later on.
    const FCase Cases[] = {
        {"by its own wait", 0, 2, -1, [] {}},
        {"from outside while its instance runs", 0, 3, 0, [this] { EXPECT_TRUE(System->AddWaitingNode(KeyOf(0, 3), 0)); }},
        {"before its instance was made", 1, 3, 0,
         [this, Sketch] {
             // The key is worked out from ids alone, so it can be listed before instance 1 has
             // been made.
             EXPECT_TRUE(System->AddWaitingNode(KeyOf(1, 3), 0));
             System->StartSketch(Sketch, nullptr);
             // Ticks until the second instance appears, four times at most, so a start that fails
             // ends in the check below and not in an endless loop.
             for (int32 I = 0; I < 4 && !TopLevel(1); ++I)
             {
                 System->Tick(0.2f);
             }
             EXPECT_NE(TopLevel(1), nullptr);
         }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        BeginAndStart(Sketch);
        Case.List();
        const FQuestNodeKey Key = KeyOf(Case.Instance, Case.Node);
        ASSERT_TRUE(System->HasWaitingNode(Key));
        RunLog().clear();
        System->WakeUpNodeAtInput(Key, Case.WakeInput);
        System->Tick(0.1f);
        EXPECT_THAT(RunLog(), testing::Contains("after@0")) << "the node left";
        EXPECT_FALSE(System->HasWaitingNode(Key));
        RunLog().clear();
        // The same request as before. With the key gone from the list there is nothing to wake, so
        // neither the node nor "after" may log again.
        System->WakeUpNodeAtInput(Key, Case.WakeInput);
        System->Tick(0.1f);
        EXPECT_THAT(RunLog(), testing::IsEmpty()) << "a finished node is not woken again";
        System->OnEndPlay();
    }
}

TEST_F(QuestSystemTest, ANodeClassThatLocksSavingHoldsItWhileActiveAndFinishesThroughItsOwnHooks)
{
    FSketchBuilder Builder;
    Builder.Add<UQuestNodeStart>(1);
    auto* Lock = Builder.Add<UTestSaveLockingStep>(2);
    Lock->Label = "lock";
    // Only the outputs for waking are set, so the node waits after its activation, and the lock
    // can be seen while it is held.
    Lock->WakeLeaves = {0};
    Builder.Step(3, "after");
    Builder.Link(1, 0, 2).Link(2, 0, 3);
    BeginAndStart(Builder.Build());
    EXPECT_TRUE(System->IsSaveLocked()) << "held while it waits";
    RunLog().clear();
    System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
    System->Tick(0.1f);
    // The finish hook runs before the deactivation, and the next node starts only after both.
    EXPECT_THAT(RunLog(), testing::ElementsAre("lock!", "lock$", "lock~1", "after@0", "after~1"));
    EXPECT_FALSE(System->IsSaveLocked()) << "let go when it finished";
}

TEST_F(QuestSystemTest, AOneTickControllerWakesItsNodeUnlessStoppedFirst)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    Sketch.Step(2, "w", {});
    Sketch.Link(1, 0, 2);
    BeginAndStart(Sketch.Build());
    auto* Node = Cast<UTestQuestStep>(TopLevel(0)->FindNode(2));
    // Set on the running instance's node and not on the builder's, since the sketch has already
    // started.
    Node->ControllerClass = UTestOneTickController::StaticClass();
    FQuestRunContext Context = System->MakeRunContext(EQuestActivationMode::Normal);
    UQuestNodeController* Controller = Node->CreateWaitController(Context, TopLevel(0));
    ASSERT_NE(Controller, nullptr);
    EXPECT_EQ(Node->CreateWaitController(Context, TopLevel(0)), nullptr) << "one controller per runtime id";
    EXPECT_EQ(Node->FindWaitController(Node), Controller);
    RunLog().clear();
    Controller->Start(Context);
    // Stopped after the wake-up was scheduled but before a frame has passed. The frames that
    // follow must not deliver it.
    EXPECT_TRUE(Node->DestroyWaitController(Context));
    Loop.TickFrames(2);
    System->Tick(0.1f);
    EXPECT_TRUE(RunLog().empty()) << "a stopped controller wakes nothing";

    // With the first controller destroyed its runtime id is free, so a new one can be created. It
    // serves as the counter-check that two frames are enough for a wake-up to arrive.
    UQuestNodeController* Again = Node->CreateWaitController(Context, TopLevel(0));
    Again->Start(Context);
    Loop.TickFrames(2);
    System->Tick(0.1f);
    EXPECT_THAT(RunLog(), testing::Contains("w!"));
}

TEST_F(QuestSystemTest, RestoreModeTurnsOutputsIntoResumes)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    Sketch.Step(2, "w", {});
    Sketch.Step(3, "next", {});
    Sketch.Link(1, 0, 2).Link(2, 0, 3);
    BeginAndStart(Sketch.Build());
    auto* Node = Cast<UTestQuestStep>(TopLevel(0)->FindNode(2));
    // Changed only now: during the normal start the step had no output and stayed waiting, which
    // leaves its link to "next" unused until the restore.
    Node->Leaves = {0};
    RunLog().clear();
    FQuestRunContext Restore = System->MakeRunContext(EQuestActivationMode::Restore);
    FQuestFullPath Path;
    // The path goes from the root to instance 0 and then to node 2.
    Path.Add(0);
    Path.Add(2);
    System->GetRootGraphInstance()->ActivateNodeAtPath(Restore, Path, 0, false, 0, 0);
    // The "r" marks an activation in restore mode. The node leaves, but "next" is not reached
    // within this call; the output is queued as a resume, and the tick below carries it out.
    EXPECT_THAT(RunLog(), testing::ElementsAre("w@0r", "w~1"));
    System->Tick(0.1f);
    EXPECT_THAT(RunLog(), testing::ElementsAre("w@0r", "w~1", "w~1", "next@0")) << "the resume at the output runs on the next tick";
}

TEST_F(QuestSystemTest, MissingInstancesAndNodesBecomeFailureEntries)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    BeginAndStart(Sketch.Build());
    FQuestRunContext Context = System->MakeRunContext(EQuestActivationMode::Normal);
    FQuestFullPath NoChild;
    // There is no instance 9, so the walk stops at the root: the resolved part is the root alone
    // and both elements are left over.
    NoChild.Add(9);
    NoChild.Add(-5);
    System->GetRootGraphInstance()->ActivateNodeAtPath(Context, NoChild, 0, false, 0, 0);
    FQuestFullPath NoNode;
    // Here instance 0 is found and only the node is missing, so the resolved part goes one level
    // deeper and a single element is left over.
    NoNode.Add(0);
    NoNode.Add(1234567890123ll);
    System->GetRootGraphInstance()->ActivateNodeAtPath(Context, NoNode, 0, false, 0, 0);
    const auto& Unresolved = System->GetSavegameManager()->UnresolvedPaths;
    ASSERT_EQ(Unresolved.size(), 2u);
    EXPECT_EQ(Unresolved[0], (FQuestUnresolvedPath{"[ROOT] ", "[9] [-5]"}));
    EXPECT_THAT(Unresolved[1].InstancePath, testing::StartsWith("[ROOT] ["));
    EXPECT_EQ(Unresolved[1].UnresolvedRest, "[1234567890123]");

    EXPECT_EQ(System->GetHumanFriendlyPath({12345, 1}), "Error: path not found");
}

TEST_F(QuestSystemTest, ACycleThatPassesOnAtOnceIsStoppedWhileDetectionIsOn)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    Sketch.Add<UQuestNodeSequence>(2);
    Sketch.Add<UQuestNodeSequence>(3);
    // Nodes 2 and 3 activate each other without ever waiting. Without the limit on activations the
    // start would never return.
    Sketch.Link(1, 0, 2).Link(2, 0, 3).Link(3, 0, 2);
    FLogCapture Log;
    BeginAndStart(Sketch.Build());
    EXPECT_TRUE(Log.Contains("100000 activations in one call"));
    EXPECT_TRUE(System->IsRunning()) << "the process goes on";
}

TEST_F(QuestSystemTest, ASketchWithoutItsCompiledGraphRunsNoNodes)
{
    auto* Broken = new UParameterBlueprintGeneratedClass(FName("QS_TestUncompiled_C"), FName("QuestTests"), UQuestSketch::StaticClass(), nullptr,
                                                         EClassFlags::None);
    // The class is made by hand without a compiled graph, so it has to be registered by hand as
    // well before the system is given it.
    QSPrivate::RegisterClassDescriptor(Broken);
    FLogCapture Log;
    BeginAndStart(Broken);
    EXPECT_TRUE(Log.Contains("Missing graph in UParameterBlueprintGeneratedClass::Test_InitInstance, did you forget to run the Compile scripted "
                             "action for the [QS_TestUncompiled_C] asset?"));
    ASSERT_NE(TopLevel(0), nullptr);
    EXPECT_TRUE(TopLevel(0)->Test_QuestSketch->RuntimeNodes.empty());
    EXPECT_FALSE(System->IsRunning()) << "no start node, no start";
    FQuestRunContext Context = System->MakeRunContext(EQuestActivationMode::Normal);
    FQuestFullPath Path;
    Path.Add(0);
    Path.Add(1);
    // An activation aimed at the empty sketch finds instance 0 but no node 1, and ends as one
    // unresolved path.
    System->GetRootGraphInstance()->ActivateNodeAtPath(Context, Path, 0, false, 0, 0);
    EXPECT_EQ(System->GetSavegameManager()->UnresolvedPaths.size(), 1u) << "the activation finds no node and records it";
}

// There are no expectations here: the test passes when it gets to its end without a crash or a
// hang, and it gives a thread checker something to watch.
TEST_F(QuestSystemTest, WakeUpsFromWorkersWhileTheGameThreadChangesTheList)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    BeginAndStart(Sketch.Build());
    std::atomic<bool> bStop = false;
    std::vector<FTaskHandle> Workers;
    for (int32 W = 0; W < 3; ++W)
    {
        Workers.push_back(FTasks::Launch([this, &bStop, W] {
            for (int32 I = 0; !bStop; ++I)
            {
                // The 64 hashes and the three node ids, one for each worker, are the same keys
                // that the game thread adds and removes, so requests hit listed, removed and never
                // listed keys.
                System->WakeUpNodeAtInput({uint64(1000 + I % 64), W}, 0);
            }
        }));
    }
    for (int32 Round = 0; Round < 200; ++Round)
    {
        for (int32 I = 0; I < 64; ++I)
        {
            System->AddWaitingNode({uint64(1000 + I), Round % 3}, 0);
        }
        // Removes every second key, so each round leaves both used and freed slots behind; the
        // tick after it makes the freed ones available again.
        for (int32 I = 0; I < 64; I += 2)
        {
            System->RemoveWaitingNode({uint64(1000 + I), Round % 3});
        }
        System->Tick(0.01f);
    }
    bStop = true;
    // The workers hold a reference to bStop and use the system, so they must have ended before
    // this function returns.
    for (FTaskHandle& Worker : Workers)
    {
        Worker.Wait();
    }
}

TEST_F(QuestSystemTest, NodeKinds)
{
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    BeginAndStart(Sketch.Build());
    FQuestRunContext Context = System->MakeRunContext(EQuestActivationMode::Normal);
    // Activates a node directly, with no graph instance and no links, and returns the outputs it
    // asked for. A -1 in the result means that the node stays active.
    const auto Fire = [&](UQuestNode* Node, const char* Input) {
        FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName(Input)));
        Node->Activate(Context, nullptr, Activation);
        return std::vector<int32>(Activation.Result.begin(), Activation.Result.end());
    };
    auto* FlipFlop = NewObject<UQuestNodeFlipFlop>();
    EXPECT_EQ(Fire(FlipFlop, "Enter"), std::vector<int32>{0});
    EXPECT_EQ(Fire(FlipFlop, "Enter"), std::vector<int32>{1});
    EXPECT_EQ(Fire(FlipFlop, "Enter"), std::vector<int32>{0});
    // After three entries the next turn would be output 1. The reset brings it back, so the entry
    // below gives 0.
    EXPECT_EQ(Fire(FlipFlop, "Reset"), std::vector<int32>{-1}) << "stays active";
    EXPECT_EQ(Fire(FlipFlop, "Enter"), std::vector<int32>{0});
    // Its state hook: the node's own finish (its graph runs on) keeps the turn; the graph's end, reset or teardown
    // starts it over.
    for (const auto& [State, bStartsOver] : {std::pair{ENodeGraphState::EQSS_Active, false}, std::pair{ENodeGraphState::EQSS_Inactive, false},
                                             std::pair{ENodeGraphState::EQSS_Done, true}, std::pair{ENodeGraphState::EQSS_Reset, true},
                                             std::pair{ENodeGraphState::EQSS_CleanDeactivated, true}})
    {
        // A counter of 1 makes the next entry take output 1. If the state starts the node over it
        // takes output 0, so the result tells the two apart.
        FlipFlop->Counter = 1;
        FlipFlop->Deactivate(Context, State);
        EXPECT_EQ(Fire(FlipFlop, "Enter"), std::vector<int32>{bStartsOver ? 0 : 1}) << int(State);
    }

    auto* Sequence = NewObject<UQuestNodeSequence>();
    // A new sequence has two outputs, and with this one it fires three.
    Sequence->AddOutputPin(FName("2"));
    EXPECT_EQ(Fire(Sequence, "In"), (std::vector<int32>{0, 1, 2}));

    auto* Random = NewObject<UQuestNodeRandomPath>();
    for (const char* Name : {"0", "1", "2", "3"})
    {
        Random->AddOutputPin(FName(Name));
    }
    // More draws than outputs: without repetition the result stops at the four that exist.
    Random->DrawsNumber = 9;
    // A fixed seed makes the draws repeatable. Their order is still not part of the check, so the
    // result is sorted before it is compared.
    FMath::SRand(7);
    std::vector<int32> Drawn = Fire(Random, "In");
    std::sort(Drawn.begin(), Drawn.end());
    EXPECT_EQ(Drawn, (std::vector<int32>{0, 1, 2, 3})) << "every output once";
    // Now an output may come up again, so all nine draws are made; with only four outputs some
    // must repeat.
    Random->bDrawWithRepetition = true;
    Random->bSortAscendingDrawedOutputs = true;
    Drawn = Fire(Random, "In");
    EXPECT_EQ(Drawn.size(), 9u);
    EXPECT_TRUE(std::is_sorted(Drawn.begin(), Drawn.end()));
    Random->DrawsNumber = 0;
    EXPECT_TRUE(Fire(Random, "In").empty());

    // The track-quest node tracks the journal's opened instance of its quest; it always goes on through "Out".
    auto* Track = NewObject<UQuestNodeTrackQuest>(World());
    EXPECT_EQ(Fire(Track, "In"), std::vector<int32>{0}) << "no quest set";
    Track->Quest = NewObject<UQuest>();
    Track->Quest->Objectives.emplace_back();
    EXPECT_EQ(Fire(Track, "In"), std::vector<int32>{0}) << "a quest the journal has not opened";
    UJournal* Journal = System->GetJournal();
    EXPECT_EQ(Journal->GetTrackedQuest(), nullptr);
    // The journal works on an instance and not on the asset. Its objective is the one to activate,
    // and the tracked quest is compared with the instance.
    UQuest* Opened = Journal->AddQuest(Track->Quest, false);
    Opened->Objectives[0].State = EObjectiveState::EOS_Active;
    EXPECT_EQ(Fire(Track, "In"), std::vector<int32>{0});
    EXPECT_EQ(Journal->GetTrackedQuest(), Opened);
    EXPECT_EQ(System->GetTrackedQuest(), Opened) << "the quest system answers the User slot";

    // The fact has no tag: the node logs that and still leaves through its output, so the graph
    // behind it goes on.
    auto* SetFact = NewObject<UQuestNodeFactSetInt>();
    FLogCapture Log;
    EXPECT_EQ(Fire(SetFact, "In"), std::vector<int32>{0});
    EXPECT_TRUE(Log.Contains("Fact's tag is invalid."));
}
} // namespace
