// The objective nodes: their pins and defaults, and one table of activations through the four controllers on a
// running quest system, with what the journal's listeners hear, when the node leaves and which autosave it asks for.
#include "JournalTestListener.h"
#include "Nodes/QuestNodeAddObjective.h"
#include "Nodes/QuestNodeFinishObjective.h"
#include "Nodes/QuestNodeReactivateObjective.h"
#include "Nodes/QuestNodeStart.h"
#include "Nodes/QuestNodeUpdateObjective.h"
#include "QuestTestSketches.h"
#include "Core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Runs each objective node between a start node and a logging step, so that the step's line in the
// run log tells when the node left. A table supplies the node, the journal's starting state and
// the expected result, and one loop plays every row on a quest system of its own begin and end of
// play. The journal is prepared before the listener is attached and the logs are cleared, so what
// is compared comes from the node's activation alone. The last test saves the system and the
// journal in the middle of a node's wait and reads both records back into a new play.
TEST(QuestObjectiveNodes, EveryObjectiveNodeHasTheOneInputInAndTheOneOutputOutAndNamesNoObjective)
{
    UQuestNodeObjectiveBase* const Nodes[] = {NewObject<UQuestNodeAddObjective>(), NewObject<UQuestNodeUpdateObjective>(),
                                              NewObject<UQuestNodeFinishObjective>(), NewObject<UQuestNodeReactivateObjective>()};
    for (const UQuestNodeObjectiveBase* Node : Nodes)
    {
        SCOPED_TRACE(Node->GetClass()->GetName());
        EXPECT_EQ(Node->Inputs, (std::vector<FNodePin>{FName("In")}));
        EXPECT_EQ(Node->Outputs, (std::vector<FNodePin>{FName("Out")}));
        EXPECT_EQ(Node->Objective.Quest, nullptr);
        EXPECT_FALSE(Node->Objective.Guid.IsValid());
        EXPECT_TRUE(Node->bShowNotification);
        // The one-tick wait after an autosave request comes from this shared base, so a controller
        // class that left it would change when its node leaves.
        EXPECT_TRUE(Node->GetControllerClass()->IsChildOf(UQuestNodeController_WaitForATick::StaticClass()));
    }
}

namespace
{
using namespace QuestTest;

// The quest every case works on: objectives "A" (the node's) and "B".
struct FObjectiveCase
{
    const char* What;
    // Makes the node (id 2) of the sketch.
    std::function<UQuestNodeObjectiveBase*(FSketchBuilder&, UQuest*)> MakeNode;
    // Puts the journal into the case's starting state.
    std::function<void(UJournal&, UQuest*)> Prepare;
    std::vector<FString> Heard;
    // The source of the autosave the node asks for, after which it leaves through "Out" only after the one-tick
    // wait; null: no autosave, and it leaves at once.
    const char* AutosaveSource;
    const char* Error;
    // Checks what the journal holds afterwards.
    std::function<void(UJournal&, UQuest*)> Check;
};

// Returns a maker rather than a node, because the table is filled before any sketch exists. The
// objective is the asset's first one, or, with bKnownObjective false, an id meant to match none of
// its objectives. Configure runs last, so a row can override what was set here.
template <typename T>
std::function<UQuestNodeObjectiveBase*(FSketchBuilder&, UQuest*)> Node(std::function<void(T&)> Configure = nullptr, bool bKnownObjective = true)
{
    // Captures by copy: the maker is called from the loop, long after Node has returned and its
    // parameters are gone.
    return [=](FSketchBuilder& Sketch, UQuest* Asset) {
        T* Made = Sketch.Add<T>(2);
        Made->Objective.Quest = Asset;
        Made->Objective.Guid = bKnownObjective ? Asset->Objectives[0].Id : FGuid(9, 9, 9, 9);
        if (Configure)
            Configure(*Made);
        return Made;
    };
}

// Brings the quest into the journal if it is not open yet and writes both states straight into the
// instance, not through the journal's own calls. The asset must have two objectives. The instance
// is returned so that a row can go on to set counts or the reveal time.
UQuest* Opened(UJournal& Journal, UQuest* Asset, EObjectiveState A, EObjectiveState B = EObjectiveState::EOS_None)
{
    UQuest* Instance = Journal.FindQuestInstanceUsingAsset(Asset);
    if (!Instance)
        Instance = Journal.AddQuest(Asset, true);
    Instance->Objectives[0].State = A;
    Instance->Objectives[1].State = B;
    return Instance;
}

// Reads the journal's instance and not the asset, whose objectives keep their own state. It looks
// among the open quests first and then among the finished ones. One of the two must hold the
// quest, so rows whose quest never enters the journal use None as their check.
const FObjective& ObjectiveA(UJournal& Journal, UQuest* Asset)
{
    UQuest* Instance = Journal.FindQuestInstanceUsingAsset(Asset);
    if (!Instance)
        Instance = Journal.FindFinishedQuestInstanceUsingAsset(Asset);
    return Instance->Objectives[0];
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class QuestObjectiveNodeTest : public QuestSystemTest
{
};
} // namespace

TEST_F(QuestObjectiveNodeTest, EachControllerDoesItsJournalWorkAndTheNodeLeavesWhenItShould)
{
    using S = EObjectiveState;
    // The loop calls Prepare without testing it, and calling an empty std::function throws, so a
    // row with nothing to prepare needs this callable that does nothing.
    const auto None = [](UJournal&, UQuest*) {};
    const std::vector<FObjectiveCase> Cases = {
        {"adding reveals the objective, opening the quest, and waits a tick for the autosave",
         Node<UQuestNodeAddObjective>([](auto& N) { N.AutosaveSource = "Errand"; }), None,
         {"added Q_Nodes EQS_Active", "changed", "objective A EOS_Active", "changed"}, "Errand", nullptr,
         [](UJournal& J, UQuest* Q) { EXPECT_GT(ObjectiveA(J, Q).TimeRevealed.GetTicks(), 0); }},
        {"adding to a finished quest does nothing",
         Node<UQuestNodeAddObjective>([](auto& N) { N.bForceTrack = true; }),
         [](UJournal& J, UQuest* Q) { J.FinishQuest(Opened(J, Q, S::EOS_Active), EQuestState::EQS_Success, false, 0, true); },
         {}, nullptr, nullptr, [](UJournal& J, UQuest*) { EXPECT_EQ(J.GetTrackedQuest(), nullptr) << "not even tracked"; }},
        {"adding reopens a finished quest when asked",
         Node<UQuestNodeAddObjective>([](auto& N) {
             // Set against the row above, where a finished quest stays closed: with this flag the
             // quest is found among the open ones again.
             N.bReactivateQuestIfNeeded = true;
             // An add node asks for an autosave unless told otherwise, as the row with the new
             // count shows. Switched off here, the node leaves at once and the row expects no
             // autosave.
             N.bTriggerAutosave = false;
             // This is what puts "silent" at the end of both heard lines.
             N.bShowNotification = false;
         }),
         [](UJournal& J, UQuest* Q) { J.FinishQuest(Opened(J, Q, S::EOS_None), EQuestState::EQS_Success, false, 0, true); },
         {"objective A EOS_Active silent", "changed silent"}, nullptr, nullptr,
         [](UJournal& J, UQuest* Q) { EXPECT_NE(J.FindQuestInstanceUsingAsset(Q), nullptr); }},
        {"adding an active objective again with the same count tells no one but force-tracks",
         Node<UQuestNodeAddObjective>([](auto& N) { N.bForceTrack = true; }), [](UJournal& J, UQuest* Q) { Opened(J, Q, S::EOS_Active); },
         {"tracked Q_Nodes A silent"}, nullptr, nullptr, None},
        {"adding a new count notifies", Node<UQuestNodeAddObjective>([](auto& N) { N.MaxCount = 3; }),
         [](UJournal& J, UQuest* Q) { Opened(J, Q, S::EOS_Active); }, {"objective A EOS_Active", "changed"}, "", nullptr,
         [](UJournal& J, UQuest* Q) { EXPECT_EQ(ObjectiveA(J, Q).MaxCount, 3u); }},
        {"adding completes the other active objectives",
         Node<UQuestNodeAddObjective>([](auto& N) {
             // Objective B starts out active and is ended with this state before A is activated,
             // which is why its line is heard first.
             N.CompletePrevious = S::EOS_Success;
             N.bTriggerAutosave = false;
         }),
         [](UJournal& J, UQuest* Q) { Opened(J, Q, S::EOS_None, S::EOS_Active); },
         {"objective B EOS_Success", "changed", "objective A EOS_Active", "changed"}, nullptr, nullptr, None},
        {"adding without a quest reports it and still force-tracks nothing",
         [](FSketchBuilder& Sketch, UQuest*) {
             // Built by hand because Node always sets the quest, and this row needs
             // Objective.Quest to stay null.
             auto* Made = Sketch.Add<UQuestNodeAddObjective>(2);
             Made->bForceTrack = true;
             return Made;
         },
         None, {}, nullptr, "Missing or invalid quest", None},
        {"adding an objective the quest lacks", Node<UQuestNodeAddObjective>(nullptr, false), None, {"added Q_Nodes EQS_Active", "changed"}, nullptr,
         "Objective not found.", None},
        {"updating counts on without bound and autosaves", Node<UQuestNodeUpdateObjective>([](auto& N) { N.CounterChange = 3; }),
         [](UJournal& J, UQuest* Q) {
             // Starts from an objective that has already succeeded, to show that counting neither
             // needs an active state nor changes the state: the heard line still says EOS_Success.
             UQuest* Instance = Opened(J, Q, S::EOS_Success);
             // With a count of 1 and a change of 3 the result is 4, past this maximum of 2, so the
             // counter is not clamped.
             Instance->Objectives[0].MaxCount = 2;
             Instance->Objectives[0].CurrentCount = 1;
         },
         {"objective A EOS_Success", "changed"}, "", nullptr, [](UJournal& J, UQuest* Q) { EXPECT_EQ(ObjectiveA(J, Q).CurrentCount, 4.0f); }},
        {"updating a quest that is not open", Node<UQuestNodeUpdateObjective>(), None, {}, nullptr, "Objective not found.", None},
        {"finishing an active objective holds the re-tracking back", Node<UQuestNodeFinishObjective>([](auto& N) { N.FinalState = S::EOS_Failure; }),
         [](UJournal& J, UQuest* Q) { Opened(J, Q, S::EOS_Active); }, {"objective A EOS_Failure", "changed"}, nullptr, nullptr,
         [](UJournal& J, UQuest*) { EXPECT_LE(J.TrackingValidationDelay, 2) << "from the case's long delay"; }},
        {"finishing an ended objective without the override", Node<UQuestNodeFinishObjective>(),
         [](UJournal& J, UQuest* Q) { Opened(J, Q, S::EOS_Failure); }, {}, nullptr, nullptr,
         [](UJournal& J, UQuest* Q) { EXPECT_EQ(ObjectiveA(J, Q).State, S::EOS_Failure); }},
        {"finishing an ended objective with the override", Node<UQuestNodeFinishObjective>([](auto& N) { N.bOverrideAlreadyFinishedObjective = true; }),
         [](UJournal& J, UQuest* Q) { Opened(J, Q, S::EOS_Failure); }, {"objective A EOS_Success", "changed"}, nullptr, nullptr, None},
        {"finishing a hidden objective", Node<UQuestNodeFinishObjective>([](auto& N) { N.bOverrideAlreadyFinishedObjective = true; }),
         [](UJournal& J, UQuest* Q) { Opened(J, Q, S::EOS_None); }, {}, nullptr, nullptr, None},
        {"reactivating keeps the reveal time", Node<UQuestNodeReactivateObjective>([](auto& N) { N.bTriggerAutosave = true; }),
         [](UJournal& J, UQuest* Q) { Opened(J, Q, S::EOS_Success)->Objectives[0].TimeRevealed = FDateTime(77); },
         {"objective A EOS_Active", "changed"}, "", nullptr, [](UJournal& J, UQuest* Q) { EXPECT_EQ(ObjectiveA(J, Q).TimeRevealed.GetTicks(), 77); }},
        {"reactivating an objective of no opened quest", Node<UQuestNodeReactivateObjective>(), None, {}, nullptr, nullptr, None},
    };
    // Each round makes its own asset, sketch and listener and ends with the end of play, so no
    // journal state passes from one row to the next.
    for (const FObjectiveCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The heard lines contain the quest's name, so every round uses the same one. The asset of
        // the round before has been collected by then.
        auto* Asset = NewObject<UQuest>(GetTransientPackage(), UQuest::StaticClass(), FName("Q_Nodes"));
        // The order counts: Opened and ObjectiveA take index 0 for A and index 1 for B.
        for (const char* Text : {"A", "B"})
            Asset->Objectives.emplace_back().Text = FText::FromString(Text);
        FSketchBuilder Sketch;
        Sketch.Add<UQuestNodeStart>(1);
        Case.MakeNode(Sketch, Asset);
        Sketch.Step(3, "after", {});
        Sketch.Link(1, 0, 2).Link(2, 0, 3);
        UClass* Class = Sketch.Build();
        // The journal exists as soon as play begins, while the sketch starts only some ticks
        // later. That gap is where Prepare sets up the journal before the node can run.
        System->OnBeginPlay(Class);
        UJournal* Journal = System->GetJournal();
        Case.Prepare(*Journal, Asset);
        // The journal's own re-tracking stays out of what the cases hear.
        Journal->TrackingValidationDelay = 1000;
        // Attached after Prepare, so the listener does not hear the quests that were opened or
        // finished as preparation.
        auto* Listener = NewObject<UTestJournalListener>();
        Listener->Listen(*Journal);
        RunLog().clear();
        Saves->Log.clear();
        FLogCapture Log;
        // Three ticks of 0.2 seconds leave the sketch not yet started; the fourth starts it and
        // runs the objective node in the same tick.
        for (int32 I = 0; I < 4; ++I)
            System->Tick(0.2f);
        ASSERT_TRUE(System->IsRunning());
        EXPECT_EQ(Listener->Take(), Case.Heard);
        // A row without an error must log neither of the two messages that the other rows expect,
        // so an unexpected failure shows up even where nothing was to be heard.
        if (Case.Error)
            EXPECT_TRUE(Log.Contains(Case.Error));
        else
            EXPECT_FALSE(Log.Contains("not found") || Log.Contains("invalid quest"));
        EXPECT_EQ(RunLog().empty(), Case.AutosaveSource != nullptr) << "the node leaves at once unless it asked for an autosave";
        // One frame of the loop lets the one-tick wait run out, and the system's next tick takes
        // the wake-up it left. For a node that left at once this changes nothing, since "after@0"
        // is already in the log.
        Loop.TickFrames(1);
        System->Tick(0.1f);
        EXPECT_THAT(RunLog(), testing::Contains("after@0"));
        // Drops the two-character ending of the class name, as in turning "X_C" into "X", because
        // the autosave's location names the sketch without it.
        const FString SketchName = Class->GetName().substr(0, Class->GetName().size() - 2);
        std::vector<FString> Autosaves;
        if (Case.AutosaveSource)
            Autosaves.push_back("autosave:" + FString(Case.AutosaveSource) + "|0-2 [" + SketchName + "]");
        std::vector<FString> Asked;
        // The save double logs other calls too, such as registrations, so only the autosave lines
        // are compared.
        std::copy_if(Saves->Log.begin(), Saves->Log.end(), std::back_inserter(Asked), [](const FString& Line) { return Line.starts_with("autosave:"); });
        EXPECT_EQ(Asked, Autosaves);
        if (Case.Check)
            Case.Check(*Journal, Asset);
        System->OnEndPlay();
        // Marked and collected at once, so that the next round can take the name again.
        Asset->MarkAsGarbage();
        CollectGarbage();
    }
}

// The journal change is made before the save and the wait is still open, so the load has to bring
// back the objective's state from one record and the waiting node from the other.
TEST_F(QuestObjectiveNodeTest, ANodeSavedDuringItsWaitWaitsAgainAfterTheLoad)
{
    auto* Asset = NewObject<UQuest>(GetTransientPackage(), UQuest::StaticClass(), FName("Q_Resumed"));
    Asset->Objectives.emplace_back().Text = FText::FromString("A");
    FSketchBuilder Sketch;
    Sketch.Add<UQuestNodeStart>(1);
    Node<UQuestNodeAddObjective>()(Sketch, Asset);
    Sketch.Step(3, "after", {});
    Sketch.Link(1, 0, 2).Link(2, 0, 3);
    UClass* Class = Sketch.Build();
    BeginAndStart(Class);
    ASSERT_TRUE(System->HasWaitingNode(KeyOf(0, 2))) << "waiting out its tick";
    // Both records are taken while the node waits and before the end of play, since the system and
    // its journal are about to be closed.
    const std::vector<uint8> Quests = SaveTestUtil::WriteRecord(*System);
    const std::vector<uint8> Journal = SaveTestUtil::WriteRecord(*System->GetJournal());

    System->OnEndPlay();
    // Set before play begins again, so the system comes up as part of a load and not as a new
    // game.
    Saves->bLoadingGame = true;
    System->OnBeginPlay(Class);
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*System, Quests));
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*System->GetJournal(), Journal));
    RunLog().clear();
    // The same four ticks that would start a new sketch. The frame loop is not advanced, so the
    // wait cannot run out during them.
    for (int32 I = 0; I < 4; ++I)
        System->Tick(0.2f);
    EXPECT_TRUE(RunLog().empty()) << "resumed, it waits its tick again";
    EXPECT_EQ(System->GetJournal()->FindQuestInstanceUsingAsset(Asset)->Objectives[0].State, EObjectiveState::EOS_Active);
    Loop.TickFrames(1);
    System->Tick(0.1f);
    // An exact match: the step is reached once, so the resumed node does not leave a second time.
    EXPECT_THAT(RunLog(), testing::ElementsAre("after@0"));
}
