// Sub-sketches: a node of one sketch runs another graph as its child, forwards entries to it and hears its exits.
#include "Nodes/QuestNodeEnd.h"
#include "Nodes/QuestNodeStart.h"
#include "Nodes/QuestNodeSubSketch.h"
#include "QuestSavegameManager.h"
#include "QuestSketchType.h"
#include "QuestTestSketches.h"
#include "SaveSystemDouble.h"
#include "Core/Log.h"
#include "Core/Tasks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace QuestTest;

namespace
{
// Runs a parent sketch whose node 2 starts a child graph, then checks the run log and the waiting
// nodes step by step. ChildSketch or an embedded graph supplies the child, ParentSketch wraps it,
// and BeginAndStart sets the parent going as top-level sketch 0. After such a start the child does
// not exist yet: it is made from the game-thread queue, so Frame has to run before Child() returns
// it. Steps of both graphs write to the one RunLog, so tests clear it before a stretch they
// compare.
class QuestSubSketchTest : public QuestSystemTest
{
protected:
    // Start -> c1, which leaves through A to the non-terminating exit "Mid" and through B to c2; c2 waits and,
    // woken, leaves to the terminating end. The entry "Side" leads to the step "side".
    static void AddChildGraph(FSketchBuilder& Child)
    {
        Child.Add<UQuestNodeStart>(1);
        Child.Step(2, "c1", {0, 1});
        auto* Mid = Child.Add<UQuestNodeSubSketchOutput>(3);
        Mid->PinName = FName("Mid");
        // If this exit ended the sketch, c1 would close the child right away and c2 could not be
        // found waiting.
        Mid->bTerminatesSketch = false;
        Child.Step(4, "c2", {})->WakeLeaves = {0};
        Child.Add<UQuestNodeEnd>(5);
        Child.Add<UQuestNodeSubSketchInput>(6)->PinName = FName("Side");
        Child.Step(7, "side");
        Child.Link(1, 0, 2).Link(2, 0, 3).Link(2, 1, 4).Link(4, 0, 5).Link(6, 0, 7);
    }
    // Start -> the sub-sketch node 2 (once per link), whose outputs lead to steps named after them.
    static UClass* ParentSketch(UQuestSketchType* Type, int32 StartLinks = 1, std::vector<FRuntimeGraphDescriptor> Embedded = {})
    {
        FSketchBuilder Parent;
        Parent.Add<UQuestNodeStart>(1);
        auto* Node = Parent.Add<UQuestNodeSubSketch>(2);
        // Added pins come after the fixed ones, so Side is input 2 behind In (0) and Stop (1), and
        // Mid is output 3, matching the order of Labels below.
        Node->AddInputPin(FName("Side"));
        Node->AddOutputPin(FName("Mid"));
        if (Type)
        {
            Type->Rename(nullptr, Node);
        }
        Node->SketchType = Type;
        const char* Labels[] = {"done", "stopped", "out", "mid"};
        for (int32 Output = 0; Output < 4; ++Output)
        {
            Parent.Step(10 + Output, Labels[Output]);
            Parent.Link(2, Output, 10 + Output);
        }
        for (int32 I = 0; I < StartLinks; ++I)
        {
            // Repeated links between the same pins count separately: with StartLinks 2 the start
            // activates input 0 of the node twice.
            Parent.Link(1, 0, 2);
        }
        return Parent.Build(Embedded);
    }
    static UAssetSketchType* AssetType(const TSoftClassPtr<UQuestSketch>& Class)
    {
        auto* Type = NewObject<UAssetSketchType>(GetTransientPackage());
        Type->SketchClass = Class;
        return Type;
    }
    static UClass* ChildSketch()
    {
        FSketchBuilder Child;
        AddChildGraph(Child);
        return Child.Build();
    }
    // What ran, without the deactivations.
    static std::vector<FString> Trace()
    {
        std::vector<FString> Entries;
        // A '~' marks a deactivation, as in "c1~1"; entries such as "c2@0", "c2@0r" and "c2!" pass
        // the filter.
        std::copy_if(RunLog().begin(), RunLog().end(), std::back_inserter(Entries), [](const FString& Entry) { return Entry.find('~') == FString::npos; });
        return Entries;
    }
    // The game thread's queue (loads, the embedded creation) and then the quest system's tick.
    void Frame()
    {
        // Draining first lets a child made by the queue run its first nodes in the tick of the
        // same frame. In the other order its entries would show up one frame later.
        FGameThreadQueue::Drain();
        System->Tick(0.1f);
    }
    void ActivateSubSketchAt(int32 Input)
    {
        FQuestRunContext Context = System->MakeRunContext(EQuestActivationMode::Normal);
        FQuestFullPath Path;
        Path.Add(0);
        Path.Add(2);
        // Elements 0 and 2 are the top-level sketch and its sub-sketch node. The activation
        // happens inside this call: with Input 1, "stopped@0" is in the log before any Frame.
        System->GetRootGraphInstance()->ActivateNodeAtPath(Context, Path, 0, false, Input, 0);
    }
    UQuestGraphInstance* Child() const { return TopLevel(0) ? TopLevel(0)->FindChild(2) : nullptr; }
    FQuestNodeKey ChildKey(int64 Node) const
    {
        // A node's key hashes the path of the graph it lives in, so child node 4 is {hash of 0-2,
        // 4} and cannot be mixed up with a node 4 of the parent.
        const int64 Path[2] = {0, 2};
        return {HashQuestPath(Path, 2), Node};
    }
};
} // namespace

TEST_F(QuestSubSketchTest, AnAssetChildRunsOnceLoadedTakesEntriesAndReportsItsExits)
{
    BeginAndStart(ParentSketch(AssetType(ChildSketch())));
    EXPECT_THAT(Trace(), testing::ElementsAre("out@0")) << "the node leaves through Out and waits for its child";
    EXPECT_EQ(Child(), nullptr) << "the child's class is still loading";
    ASSERT_TRUE(System->HasWaitingNode(KeyOf(0, 2)));

    RunLog().clear();
    Frame();
    ASSERT_NE(Child(), nullptr);
    EXPECT_EQ(Child()->InstanceId, 2);
    // c1 leaves through the Mid exit first, yet "mid@0" comes last: the parent's step runs after
    // c2, the child's own next step.
    EXPECT_THAT(Trace(), testing::ElementsAre("c1@0", "c2@0", "mid@0")) << "'In' enters at the start; the exit Mid fires its output";
    EXPECT_TRUE(System->HasWaitingNode(KeyOf(0, 2))) << "a non-terminating exit leaves the node active";
    EXPECT_THAT(System->GetHumanFriendlyPath(ChildKey(4)), testing::EndsWith("\n2-4\n[" + Child()->QuestSketchClass.ToString() + "] [TestQuestStep: id = 4] "));

    RunLog().clear();
    // The child is already running, so the entry goes straight to it: "side" runs and "c1" does
    // not run again.
    ActivateSubSketchAt(2);
    Frame();
    EXPECT_THAT(Trace(), testing::ElementsAre("out@0", "side@0")) << "an entry pin enters at the child's input of its name";

    RunLog().clear();
    System->WakeUpNodeAtInput(ChildKey(4), -1);
    Frame();
    EXPECT_THAT(Trace(), testing::ElementsAre("c2!", "done@0")) << "the terminating end reports Done";
    EXPECT_EQ(Child(), nullptr) << "and the child is gone";
    EXPECT_FALSE(System->HasWaitingNode(KeyOf(0, 2)));
    EXPECT_FALSE(System->HasWaitingNode(ChildKey(4)));
    // The temporary vector lives until the end of this full expression, so its data pointer stays
    // valid while the path is hashed.
    EXPECT_FALSE(System->HasWaitController({HashQuestPath(std::vector<int64>{0}.data(), 1), 2, -1}));
}

TEST_F(QuestSubSketchTest, EntriesThatArriveWhileLoadingAreForwardedInOrderAndStopCancelsTheLoad)
{
    // This local hides the fixture's Child() method, hence the this-> further down.
    UClass* Child = ChildSketch();
    BeginAndStart(ParentSketch(AssetType(Child), 2));
    RunLog().clear();
    Frame();
    EXPECT_EQ(std::count(RunLog().begin(), RunLog().end(), FString("c1@0")), 2) << "both 'In' activations reach the child";

    System->OnEndPlay();
    RunLog().clear();
    BeginAndStart(ParentSketch(AssetType(Child), 2));
    // Input 1 stops the node while its load is still pending, as no Frame has run since the start.
    // The log then holds one "out" for each of the two starts, followed by "stopped".
    ActivateSubSketchAt(1);
    EXPECT_THAT(Trace(), testing::ElementsAre("out@0", "out@0", "stopped@0"));
    Frame();
    EXPECT_EQ(this->Child(), nullptr) << "the cancelled load creates no child";
    EXPECT_FALSE(System->HasWaitingNode(KeyOf(0, 2)));

    RunLog().clear();
    ActivateSubSketchAt(0);
    Frame();
    Frame();
    // Had the two entries of the stopped run been kept, the count would be 3.
    EXPECT_EQ(std::count(RunLog().begin(), RunLog().end(), FString("c1@0")), 1) << "the stopped run's entries are not replayed";
}

TEST_F(QuestSubSketchTest, AnEmbeddedChildRunsAGraphOfTheParentsOwnClass)
{
    FSketchBuilder Embedded;
    AddChildGraph(Embedded);
    const FGuid Guid(77, 0, 0, 1);
    auto* Type = NewObject<UEmbeddedSketchType>(GetTransientPackage());
    Type->GraphGuid = Guid;
    // The same Guid must go into the type and into BuildEmbedded, since it is what links the node
    // to its graph inside the parent class.
    UClass* Parent = ParentSketch(Type, 1, {Embedded.BuildEmbedded(Guid)});
    BeginAndStart(Parent);
    const auto* Node = Cast<UQuestNodeSubSketch>(TopLevel(0)->FindNode(2));
    ASSERT_NE(Node, nullptr);
    EXPECT_TRUE(Node->IsGraphEmbedded());
    EXPECT_EQ(Node->GetGraphGuid(), Guid);
    EXPECT_EQ(Child(), nullptr) << "made on the next game-thread update";

    RunLog().clear();
    Frame();
    ASSERT_NE(Child(), nullptr);
    // Parent and child share one class here, so GraphGuid is what tells the child's graph from the
    // parent's.
    EXPECT_EQ(Child()->QuestSketchClassObject, Parent);
    EXPECT_EQ(Child()->GraphGuid, Guid);
    EXPECT_THAT(Trace(), testing::ElementsAre("c1@0", "c2@0", "mid@0"));
    EXPECT_THAT(System->GetHumanFriendlyPath(ChildKey(4)), testing::EndsWith("[embedded: id = 2] [TestQuestStep: id = 4] "));
}

TEST_F(QuestSubSketchTest, AChildThatCannotBeMadeLeavesTheNodeWaiting)
{
    // The capture has to exist before the load is asked for, or the error line would be missed.
    FLogCapture Log;
    BeginAndStart(ParentSketch(AssetType(TSoftClassPtr<UQuestSketch>(FSoftObjectPath("/Game/Quests/Gone.Gone_C")))));
    Frame();
    EXPECT_TRUE(Log.Contains("Cannot load asset: /Game/Quests/Gone.Gone_C"));
    EXPECT_EQ(Child(), nullptr);
    EXPECT_TRUE(System->HasWaitingNode(KeyOf(0, 2)));

    System->OnEndPlay();
    RunLog().clear();
    BeginAndStart(ParentSketch(nullptr));
    Frame();
    EXPECT_THAT(Trace(), testing::ElementsAre("out@0")) << "without a sketch type no child is ever started";
    EXPECT_EQ(Child(), nullptr);
    EXPECT_TRUE(System->HasWaitingNode(KeyOf(0, 2)));
}

TEST_F(QuestSubSketchTest, ALoadRemakesTheChildAndItsWaitingNodesGoOn)
{
    UClass* Parent = ParentSketch(AssetType(ChildSketch()));
    BeginAndStart(Parent);
    Frame();
    ASSERT_NE(Child(), nullptr);
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*System);
    ASSERT_FALSE(Bytes.empty());

    System->OnEndPlay();
    // Set before play begins, so that OnBeginPlay prepares for a load instead of queueing a fresh
    // start of the sketch.
    Saves->bLoadingGame = true;
    System->OnBeginPlay(Parent);
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*System, Bytes));
    // No Frame lies between the read and this check: a load makes the child within the read,
    // unlike a normal start.
    ASSERT_NE(Child(), nullptr) << "the loaded path makes the child again from its node";
    EXPECT_NE(Child()->Test_QuestSketch->RuntimeNodes.find(4), Child()->Test_QuestSketch->RuntimeNodes.end());
    EXPECT_TRUE(System->GetSavegameManager()->UnresolvedPaths.empty());

    RunLog().clear();
    // Eight ticks of 0.1 give 0.8 seconds, enough for the queued resume to run; the read itself
    // only queues it.
    for (int32 I = 0; I < 8; ++I)
    {
        Frame();
    }
    EXPECT_THAT(Trace(), testing::IsSupersetOf({"c2@0r"})) << "the child's waiting node resumes";
    RunLog().clear();
    System->WakeUpNodeAtInput(ChildKey(4), -1);
    Frame();
    EXPECT_THAT(Trace(), testing::ElementsAre("c2!", "done@0"));
    EXPECT_EQ(Child(), nullptr);
}
