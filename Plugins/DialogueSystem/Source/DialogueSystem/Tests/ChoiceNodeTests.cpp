// The choice node over the real facts database: which lines are shown, what the timer picks, what selecting a
// line does, forced special choices, and the special-choice-shown test.
#include "Cinematic/Nodes/SpecialChoiceShownTest.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "FactsDB.h"
#include "LineNodeTestFixture.h"
#include "Object/ClassRegistration.h"
#include "Object/SavedProperties.h"
#include "QuestSystemInterface.h"
#include "SaveSystemDouble.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

// This tag keys the fact that the availability test compares against. That test writes 1 and then
// puts 0 back, which is also what a fact that was never set reads as.
QS_DEFINE_NATIVE_TAG(TAG_TestChoice_Gate, "Test.Choice.GatePassed");

namespace
{
// One log takes entries from both the special choices and the subsystem's delegates, so a single
// comparison proves the order across them. It is a function-local static and outlives each test,
// so SetUp empties it, and tests that start several dialogues or look at one step clear it again.
std::vector<FString>& ChoiceLog()
{
    static std::vector<FString> Log;
    return Log;
}

// Stands in for a designer's condition: the answer is whatever the test stored in bHolds, and the
// context object is ignored.
class UTestChoiceCondition : public UChoiceCondition
{
    QS_CLASS(UTestChoiceCondition, UChoiceCondition)
public:
    bool bHolds = true;

protected:
    bool CheckCondition(UObject*) const override { return bHolds; }
};

// Plays the designer's special choice: its answers are set by the test, its selection logged.
class UTestSpecialChoice : public USpecialDialogueChoice
{
    QS_CLASS(UTestSpecialChoice, USpecialDialogueChoice)
public:
    EChoiceAvailability Availability = EChoiceAvailability::Unlocked;
    // With both flags false, selecting the line runs the logged action and the dialogue goes on
    // through the line's pin. bForce makes the node select the line by itself when it starts.
    bool bForce = false;
    // This flag matters without bForce too: a line whose special choice has it set leaves the node
    // presenting after a selection instead of following the pin.
    bool bPresentFirst = false;
    void PrepareForPresentation(UObject*) override { ChoiceLog().push_back("prepare"); }
    void OnSpecialChoiceSelected(UObject*, bool bForced) override { ChoiceLog().push_back(bForced ? "special forced" : "special"); }
    EChoiceAvailability GetAvailability(UObject*) const override { return Availability; }
    bool ShouldForceSelection(UObject*) const override { return bForce; }
    bool ShouldPresentBeforeForcing(UObject*) const override { return bPresentFirst; }
};
// Adds nothing to its base on purpose. It exists so that the kind check can be asked about a
// subclass in both directions: a derived choice for a wanted base, and a base choice for a wanted
// derived class.
class UTestDerivedSpecialChoice : public UTestSpecialChoice
{
    QS_CLASS(UTestDerivedSpecialChoice, UTestSpecialChoice)
};
// A special choice whose kind adds no action: selecting it only continues the dialogue.
class UTestPaymentChoice : public USpecialDialogueChoice
{
    QS_CLASS(UTestPaymentChoice, USpecialDialogueChoice)
};
} // namespace

QS_IMPLEMENT_CLASS(UTestChoiceCondition, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UTestSpecialChoice, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UTestDerivedSpecialChoice, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UTestPaymentChoice, "DialogueSystemTests")

namespace
{
// Runs each test against a started dialogue with a real quest subsystem and facts database, while
// the save system is a double. Selections are observed from outside through the subsystem's
// delegates, which write to the same log as the special choices.
class ChoiceNodeTest : public FLineNodeTest
{
protected:
    void SetUp() override
    {
        // The double goes in before the base fixture sets up and comes out after that fixture has
        // torn down, so the save system interface is covered for the whole time the base fixture's
        // game instance exists.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
        FLineNodeTest::SetUp();
        ChoiceLog().clear();
        Quests = GameInstance()->GetSubsystem<UQuestSystemInterface>();
        ASSERT_NE(Quests, nullptr);
        // The facts are reached through this subsystem, so play is begun on it here, before a test
        // can ask for them. TearDown ends it again.
        Quests->OnBeginPlay(nullptr);
        // An entry carries the line's GUID number and its index in the node. These differ by one:
        // the second line, LineGuid(2), logs as "selected 2 at 1", with " forced" added when the
        // player did not pick it.
        Cinematics()->OnChoiceSelected.AddLambda([](const FGuid& Guid, int32 Index, bool bForced) {
            ChoiceLog().push_back("selected " + std::to_string(Guid.D) + " at " + std::to_string(Index) + (bForced ? " forced" : ""));
        });
        Cinematics()->OnSpecialChoiceLineSelected.AddLambda([](const FGuid& Guid) { ChoiceLog().push_back("special line " + std::to_string(Guid.D)); });
        Cinematics()->OnNodeStateSaved.AddLambda([](UCinematicDialogue*) { ChoiceLog().push_back("saved"); });
    }
    void TearDown() override
    {
        // The subsystem was obtained from the game instance, so its play is ended while the base
        // fixture still stands.
        Quests->OnEndPlay();
        FLineNodeTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UFactsDB* Facts() const { return Quests->GetFactsDB(); }
    UQuestSystemInterface* Quests = nullptr;
    // A choice node of the lines (GUIDs 1..), one output pin each.
    UCinematicDialogue* StartChoice(int32 NumLines, const std::function<void(UCinematicNode_Choice&)>& Set)
    {
        // The lines are built first, then the sequence is staged from them, and the caller's Set
        // runs last. Set can therefore change the prepared lines in place, but a line it appended
        // would have neither an output pin nor a place in the staged sequence.
        UCinematicDialogue* Asset = MakeAsset<UCinematicNode_Choice>(EDialoguePlaybackMode::Cinematic, [&](UCinematicNode_Choice& Node) {
            for (int32 Index = 0; Index < NumLines; ++Index)
            {
                FCinematicChoiceLine Line;
                // GUIDs count from 1 while pin names count from 0. LineGuid(2) is thus the line at
                // index 1 with the pin "1", and selecting it finishes the dialogue at "End1".
                Line.Guid = LineGuid(uint32(Index + 1));
                Line.SpokenText = FText::FromString("Choice " + std::to_string(Index + 1));
                Node.Choices.push_back(Line);
                Node.OutputPins.push_back(FFlowPin(FName(std::to_string(Index))));
            }
            Node.LevelSequences[FName("en")] = TSoftObjectPtr<ULevelSequence>(StageLines(Node.Choices));
            Set(Node);
        });
        return Start(Asset);
    }
    template <typename T>
    T* Special(UCinematicNode_Choice& Node, const std::function<void(T&)>& Set = {})
    {
        // The choice is created with the node as its outer, as an instanced part of that node. An
        // empty Set leaves the defaults of T.
        auto* Choice = NewObject<T>(&Node);
        if (Set)
        {
            Set(*Choice);
        }
        return Choice;
    }
};
} // namespace

TEST_F(ChoiceNodeTest, ALinesAvailabilityIsDecidedBySingleUseThenFactsThenConditionThenItsSpecialChoice)
{
    struct FCase
    {
        const char* Name;
        bool bSingleUse;
        bool bUsed;
        // An empty optional means the line carries no such gate at all. That differs from a stored
        // false or Locked, which gives the line a gate that answers so.
        std::optional<FFactTemplate> Fact;
        std::optional<bool> Condition;
        std::optional<EChoiceAvailability> SpecialAnswer;
        EChoiceAvailability Expected;
    };
    // The two templates separate a missing fact from a failing one. Unset reads as 0, so "at least
    // 1" fails (0 >= 1) while "equal to 0" holds, although neither fact was written.
    const FFactTemplate GatePassed{TAG_TestChoice_Gate, EComparisonOperator::GreaterOrEqual, 1};
    const FFactTemplate GateNever{TAG_TestChoice_Gate, EComparisonOperator::Equal, 0};
    const std::vector<FCase> Cases{
        {"a plain line", false, false, {}, {}, {}, EChoiceAvailability::Unlocked},
        {"single use, not used yet", true, false, {}, {}, EChoiceAvailability::Locked, EChoiceAvailability::Locked},
        {"single use and used: hidden before its special choice", true, true, {}, {}, EChoiceAvailability::Unlocked, EChoiceAvailability::Hidden},
        {"a required fact never set reads 0", false, false, GatePassed, {}, EChoiceAvailability::Unlocked, EChoiceAvailability::Hidden},
        {"a fact compared with 0 holds when never set", false, false, GateNever, {}, {}, EChoiceAvailability::Unlocked},
        {"a failing condition hides", false, false, {}, false, EChoiceAvailability::Unlocked, EChoiceAvailability::Hidden},
        {"a holding condition leaves the special choice its say", false, false, {}, true, EChoiceAvailability::Locked, EChoiceAvailability::Locked},
    };
    UCinematicDialogue* Dialogue = StartChoice(int32(Cases.size()), [&](UCinematicNode_Choice& Node) {
        for (size_t Index = 0; Index < Cases.size(); ++Index)
        {
            FCinematicChoiceLine& Line = Node.Choices[Index];
            Line.bSingleUse = Cases[Index].bSingleUse;
            if (Cases[Index].Fact)
            {
                Line.RequiredFacts.push_back(*Cases[Index].Fact);
            }
            if (Cases[Index].Condition)
            {
                Line.Condition = NewObject<UTestChoiceCondition>(&Node);
                Cast<UTestChoiceCondition>(Line.Condition)->bHolds = *Cases[Index].Condition;
            }
            if (Cases[Index].SpecialAnswer)
            {
                Line.SpecialChoice = Special<UTestSpecialChoice>(Node, [&](UTestSpecialChoice& C) { C.Availability = *Cases[Index].SpecialAnswer; });
            }
        }
    });
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Choice>(Dialogue);
    for (size_t Index = 0; Index < Cases.size(); ++Index)
    {
        if (Cases[Index].bUsed)
        {
            // Use is recorded in the subsystem under the pair of node and line GUID, after the
            // dialogue has started. The node has to look there when asked, since nothing on the
            // line itself changes.
            Cinematics()->MarkChoiceUsed(Node->NodeGuid, LineGuid(uint32(Index + 1)));
        }
    }
    for (size_t Index = 0; Index < Cases.size(); ++Index)
    {
        EXPECT_EQ(Node->GetAvailability(LineGuid(uint32(Index + 1))), Cases[Index].Expected) << Cases[Index].Name;
    }
    EXPECT_EQ(Node->GetAvailability(LineGuid(99)), EChoiceAvailability::Unlocked) << "a line the node does not hold";
    Facts()->FactSetInt(TAG_TestChoice_Gate, 1);
    EXPECT_EQ(Node->GetAvailability(LineGuid(4)), EChoiceAvailability::Unlocked) << "the fact now holds";
    Facts()->FactSetInt(TAG_TestChoice_Gate, 0);
    Dialogue->StopDialogue(true);
}

// Follows one selection from start to finish. The log fixes the order: the selection is announced,
// then the special line, then the special choice acts, and the state is saved last, so a save
// already contains the selected line.
TEST_F(ChoiceNodeTest, SelectingALineRecordsItTellsTheSubsystemLetsItsSpecialChoiceActAndFollowsItsPin)
{
    UCinematicDialogue* Dialogue = StartChoice(3, [&](UCinematicNode_Choice& Node) { Node.Choices[1].SpecialChoice = Special<UTestSpecialChoice>(Node); });
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Choice>(Dialogue);
    // Only the line with a special choice is prepared, and starting the node saves nothing; a
    // "saved" entry here would break the comparison.
    EXPECT_EQ(ChoiceLog(), std::vector<FString>{"prepare"});
    ASSERT_NE(Node->GetNodePlayer(), nullptr);
    EXPECT_TRUE(Node->GetNodePlayer()->IsPlaying());
    EXPECT_EQ(Dialogue->GetActiveChoiceNode(), Node);
    EXPECT_EQ(Dialogue->GetActiveResponseNode(), nullptr);
    ChoiceLog().clear();
    Node->SelectChoice(LineGuid(2), false);
    EXPECT_EQ(ChoiceLog(), (std::vector<FString>{"selected 2 at 1", "special line 2", "special", "saved"}));
    EXPECT_EQ(Node->UsedChoices, std::vector<FGuid>{LineGuid(2)});
    EXPECT_TRUE(Node->IsChoiceUsed(LineGuid(2)));
    EXPECT_TRUE(Cinematics()->IsChoiceUsed(Node->NodeGuid, LineGuid(2)));
    EXPECT_TRUE(Cinematics()->IsChoiceUsed(Node, LineGuid(2))) << "asked with the node";
    // The cast gives the null the type of a node pointer, which picks the overload that takes a
    // node. That overload answers false for it.
    EXPECT_FALSE(Cinematics()->IsChoiceUsed(static_cast<const UCinematicNode_Choice*>(nullptr), LineGuid(2)));
    EXPECT_EQ(Dialogue->FinishInputName, FName("End1")) << "through the line's pin";
    // After the selection the player may be gone, paused or stopped, and each is accepted. The
    // null test comes first so that the later calls are not made on a missing player.
    EXPECT_TRUE(Node->GetNodePlayer() == nullptr || Node->GetNodePlayer()->IsPaused() || !Node->GetNodePlayer()->IsPlaying());
}

TEST_F(ChoiceNodeTest, AnUnknownLineOnlyPausesAndSavesAndASpecialChoiceMayKeepTheNodePresenting)
{
    UCinematicDialogue* Dialogue = StartChoice(2, [&](UCinematicNode_Choice& Node) {
        Node.Choices[0].SpecialChoice = Special<UTestSpecialChoice>(Node, [](UTestSpecialChoice& C) { C.bPresentFirst = true; });
        Node.Choices[1].SpecialChoice = Special<UTestPaymentChoice>(Node);
    });
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Choice>(Dialogue);
    ChoiceLog().clear();
    Node->SelectChoice(LineGuid(9), false);
    EXPECT_EQ(ChoiceLog(), std::vector<FString>{"saved"});
    EXPECT_TRUE(Node->GetNodePlayer()->IsPaused());
    EXPECT_TRUE(Node->UsedChoices.empty());
    // The unknown line left the sequence paused, so playback is resumed before the next selection
    // is tried.
    Node->ResumeNodePlayback();

    ChoiceLog().clear();
    Node->SelectChoice(LineGuid(1), false);
    EXPECT_EQ(ChoiceLog(), (std::vector<FString>{"selected 1 at 0", "special line 1", "special", "saved"}));
    EXPECT_EQ(Dialogue->Phase, ECinematicDialoguePhase::ExecutingGraph) << "still presenting";
    EXPECT_EQ(Dialogue->GetActiveCinematicNode(), Node);
    // The node is still active after the first selection and accepts another. This line's kind
    // does not override the selection handler, so the inherited behaviour continues the dialogue
    // through the pin of index 1.
    Node->SelectChoice(LineGuid(2), false);
    EXPECT_EQ(Dialogue->FinishInputName, FName("End1")) << "a kind without an action of its own continues";
}

TEST_F(ChoiceNodeTest, TheTimerPicksTheDefaultLineEvenWhenHiddenElseAnUnlockedLineElseNothing)
{
    struct FCase
    {
        const char* Name;
        // Counted from 1 like the GUIDs; 0 marks no line as the default, because the comparison
        // below uses Index + 1.
        int32 DefaultLine;
        std::vector<EChoiceAvailability> Availability;
        std::vector<FName> Expected;
    };
    ChangeDefaults<UCinematicSettings>()->DefaultTimedChoiceDuration = 2.0f;
    for (const FCase& Case : std::vector<FCase>{
             {"the default line, though hidden", 2, {EChoiceAvailability::Unlocked, EChoiceAvailability::Hidden}, {"End1"}},
             {"an unlocked line", 0, {EChoiceAvailability::Locked, EChoiceAvailability::Unlocked, EChoiceAvailability::Hidden}, {"End1"}},
             {"only locked lines", 0, {EChoiceAvailability::Locked, EChoiceAvailability::Locked}, {}},
         })
    {
        // A fixed seed keeps the timer's pick repeatable. The middle case has a single unlocked
        // line, at index 1, so its result would be "End1" with another seed as well.
        FMath::SRand(5);
        UCinematicDialogue* Dialogue = StartChoice(int32(Case.Availability.size()), [&](UCinematicNode_Choice& Node) {
            Node.TimedChoiceData.bIsTimedChoice = true;
            for (size_t Index = 0; Index < Case.Availability.size(); ++Index)
            {
                Node.Choices[Index].SpecialChoice = Special<UTestSpecialChoice>(Node, [&](UTestSpecialChoice& C) { C.Availability = Case.Availability[Index]; });
                Node.Choices[Index].TimedChoiceData.bIsTimedChoiceDefault = int32(Index) + 1 == Case.DefaultLine;
            }
        });
        ASSERT_NE(Dialogue, nullptr) << Case.Name;
        auto* Node = NodeOf<UCinematicNode_Choice>(Dialogue);
        EXPECT_FLOAT_EQ(Node->TimedChoiceDuration, 2.0f) << Case.Name;
        EXPECT_NEAR(Node->GetRemainingTimePercentage(), 1.0f, 1e-4f) << Case.Name;
        // One of the two seconds has passed, so about (2 - 1) / 2 = 0.5 remains. The tolerance
        // leaves room for time advancing in whole ticks.
        Loop.TickSeconds(1.0);
        EXPECT_NEAR(Node->GetRemainingTimePercentage(), 0.5f, 0.05f) << Case.Name;
        // Emptied just before the time runs out, so what is compared below comes from the timer
        // and not from an earlier case.
        Finishes.clear();
        // Brings the total to 2.1 seconds, past the duration of 2. Without a pick the remaining
        // share then goes on to about (2 - 2.1) / 2 = -0.05, below zero.
        Loop.TickSeconds(1.1);
        EXPECT_EQ(Finishes, Case.Expected) << Case.Name;
        if (Case.Expected.empty())
        {
            EXPECT_LT(Node->GetRemainingTimePercentage(), 0.0f) << "not clamped";
            // With only locked lines nothing was selected and the dialogue is still running, so it
            // is stopped before the next one starts.
            Dialogue->StopDialogue(true);
        }
    }
}

TEST_F(ChoiceNodeTest, AnUntimedNodeHasNoRemainingTimeAndAnOverrideSetsTheDuration)
{
    UCinematicDialogue* Dialogue = StartChoice(1, [](UCinematicNode_Choice&) {});
    ASSERT_NE(Dialogue, nullptr);
    EXPECT_EQ(NodeOf<UCinematicNode_Choice>(Dialogue)->GetRemainingTimePercentage(), 0.0f);
    Dialogue->StopDialogue(true);
    Dialogue = StartChoice(1, [](UCinematicNode_Choice& Node) {
        // The node's own 3 seconds replace the duration from the settings. The values are given by
        // position: timed, overriding, duration.
        Node.TimedChoiceData = {true, true, 3.0f};
        Node.Choices[0].TimedChoiceData.bIsTimedChoiceDefault = true;
    });
    ASSERT_NE(Dialogue, nullptr);
    EXPECT_FLOAT_EQ(NodeOf<UCinematicNode_Choice>(Dialogue)->TimedChoiceDuration, 3.0f);
    Loop.TickSeconds(3.1);
    // A pick by the timer counts as forced. The log was not cleared in this test, so the
    // comparison also shows that starting and stopping the first dialogue logged nothing.
    EXPECT_EQ(ChoiceLog(), (std::vector<FString>{"selected 1 at 0 forced", "saved"}));
}

TEST_F(ChoiceNodeTest, AForcedLineSelectsBeforeTheSequenceOrAfterItStartedWhenItIsPresentedFirst)
{
    for (const bool bPresentFirst : {false, true})
    {
        // The forced selection happens while the dialogue is being started, so the log has to be
        // emptied before StartChoice and not after it.
        ChoiceLog().clear();
        UCinematicDialogue* Asset = nullptr;
        UCinematicDialogue* Dialogue = StartChoice(2, [&](UCinematicNode_Choice& Node) {
            Node.Choices[1].SpecialChoice = Special<UTestSpecialChoice>(Node, [&](UTestSpecialChoice& C) {
                C.bForce = true;
                C.bPresentFirst = bPresentFirst;
            });
            Asset = Node.GetDialogue();
        });
        ASSERT_NE(Dialogue, nullptr);
        (void)Asset;
        auto* Node = NodeOf<UCinematicNode_Choice>(Dialogue);
        // Both orders log the same five entries. What tells them apart is whether a player exists
        // and whether the dialogue has already finished when Start returns.
        if (bPresentFirst)
        {
            ASSERT_NE(Node->GetNodePlayer(), nullptr) << "presented";
            EXPECT_EQ(ChoiceLog(), (std::vector<FString>{"prepare", "selected 2 at 1 forced", "special line 2", "special forced", "saved"}));
            EXPECT_EQ(Dialogue->Phase, ECinematicDialoguePhase::ExecutingGraph) << "its special choice keeps the node presenting";
            Dialogue->StopDialogue(true);
        }
        else
        {
            EXPECT_EQ(Node->GetNodePlayer(), nullptr) << "no sequence";
            EXPECT_EQ(ChoiceLog(), (std::vector<FString>{"prepare", "selected 2 at 1 forced", "special line 2", "special forced", "saved"}));
            EXPECT_EQ(Dialogue->FinishInputName, FName("End1"));
        }
    }
}

TEST_F(ChoiceNodeTest, ASpecialChoiceIsShownWhenAnUnlockedLineCarriesOneOfTheWantedKind)
{
    struct FCase
    {
        const char* Name;
        std::vector<std::pair<const UClass*, EChoiceAvailability>> Lines;
        const UClass* Wanted;
        bool bMet;
    };
    const UClass* Base = UTestSpecialChoice::StaticClass();
    const UClass* Derived = UTestDerivedSpecialChoice::StaticClass();
    for (const FCase& Case : std::vector<FCase>{
             {"an unlocked line of the kind", {{Base, EChoiceAvailability::Unlocked}}, Base, true},
             {"locked and hidden lines do not count", {{Base, EChoiceAvailability::Locked}, {Base, EChoiceAvailability::Hidden}}, Base, false},
             {"an unlocked one later in the node", {{Base, EChoiceAvailability::Hidden}, {Base, EChoiceAvailability::Unlocked}}, Base, true},
             {"a derived kind", {{Derived, EChoiceAvailability::Unlocked}}, Base, true},
             {"a base kind is not the derived one", {{Base, EChoiceAvailability::Unlocked}}, Derived, false},
             {"a class that is no special choice", {{Base, EChoiceAvailability::Unlocked}}, UChoiceCondition::StaticClass(), false},
             {"no class", {{Base, EChoiceAvailability::Unlocked}}, nullptr, false},
         })
    {
        // The node is created directly and never started, so the check has to work from its lines
        // and their availability alone.
        auto* Node = NewObject<UCinematicNode_Choice>(World());
        for (const auto& [Class, Availability] : Case.Lines)
        {
            FCinematicChoiceLine Line;
            Line.Guid = LineGuid(uint32(Node->Choices.size() + 1));
            // The class is only known at run time, hence the creation as UObject and the cast. The
            // cast gives a usable pointer because each case's lines use UTestSpecialChoice or its
            // subclass; a row with an unrelated class would yield null and crash on the next line.
            auto* Choice = Cast<UTestSpecialChoice>(NewObject<UObject>(Node, const_cast<UClass*>(Class)));
            Choice->Availability = Availability;
            Line.SpecialChoice = Choice;
            Node->Choices.push_back(Line);
        }
        EXPECT_EQ(RevealsPickableSpecialChoice(*Node, Case.Wanted), Case.bMet) << Case.Name;
    }
}

// A node's kept state that names a line the node does not hold is refused whole, naming the field and the line, and
// the node keeps what it had; a kept state of its own lines restores.
TEST_F(ChoiceNodeTest, AKeptStateNamingALineTheNodeLacksIsRefusedAndTheNodeKeepsItsOwn)
{
    UCinematicDialogue* Dialogue = StartChoice(2, [](UCinematicNode_Choice&) {});
    ASSERT_NE(Dialogue, nullptr);
    auto* Node = NodeOf<UCinematicNode_Choice>(Dialogue);
    Node->SelectChoice(LineGuid(2), false);
    ASSERT_TRUE(Cinematics()->RuntimeSavedNodes.contains(Node->NodeGuid));
    // A reference, not a copy: the damaged bytes written through it below are what the second
    // LoadNodeState reads.
    FFlowNodeSaveData& Kept = Cinematics()->RuntimeSavedNodes.at(Node->NodeGuid);
    // Emptied so that the line seen after loading can only have come from the kept state.
    Node->UsedChoices.clear();
    Cinematics()->LoadNodeState(Node);
    EXPECT_EQ(Node->UsedChoices, std::vector<FGuid>{LineGuid(2)}) << "its own line restores";

    // The damaged state is made by writing a duplicate of the node, so its bytes are well formed
    // and only their content is wrong. The live node stays untouched meanwhile.
    auto* Damaged = DuplicateObject(Node, Node->GetOuter());
    Damaged->UsedChoices = {LineGuid(1), LineGuid(9)};
    FSavedProperties::Write(*Damaged, Kept.NodeData);
    const std::vector<uint8> Before = Kept.NodeData;
    // Capturing starts after the successful load, so the count of one concerns the refused load
    // only.
    FLogCapture Log;
    Cinematics()->LoadNodeState(Node);
    EXPECT_EQ(Log.Count("Cinematic: saved state of node " + Node->GetPathName() + " refused: UsedChoices: " + LineGuid(9).ToString() +
                        " is no line of the node; it is not applied"),
              1);
    EXPECT_EQ(Node->UsedChoices, std::vector<FGuid>{LineGuid(2)}) << "nothing of the refused state is applied";
    EXPECT_EQ(Kept.NodeData, Before) << "the kept state is not lost";
    Damaged->MarkAsGarbage();
    Dialogue->StopDialogue(true);
}
