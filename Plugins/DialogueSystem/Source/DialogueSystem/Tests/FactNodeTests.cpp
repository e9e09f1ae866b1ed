// The fact nodes and the sequencer's fact condition over the real quest system's facts database: each case runs
// one node of a graph whose outputs lead to recorders named after the pins.
#include "Cinematic/Nodes/FlowNode_AddIntValueToFact.h"
#include "Cinematic/Nodes/FlowNode_ConditionFactInt.h"
#include "Cinematic/Nodes/FlowNode_DoesFactExist.h"
#include "Cinematic/Nodes/FlowNode_FactBranchInt.h"
#include "Cinematic/Nodes/FlowNode_ObserverOnFactChange.h"
#include "Cinematic/Nodes/FlowNode_RemoveFact.h"
#include "Cinematic/Nodes/FlowNode_SetFactInt.h"
#include "Cinematics/LevelSequence.h"
#include "EngineTestFixture.h"
#include "FlowAsset.h"
#include "FlowSaveGame.h"
#include "FlowSubsystem.h"
#include "MovieScene/MovieSceneFactCondition.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemInterface.h"
#include "SaveSystemDouble.h"
#include "Tags/NativeGameplayTags.h"

#include <functional>

// Keep both tags above FactNodeCases: the table copies them into its Before lists while it is
// being initialised, and objects in one source file are initialised in order of definition. Steps
// refer to them by the letters A and B.
QS_DEFINE_NATIVE_TAG(TAG_TestFactNode_A, "Test.FactNode.A");
QS_DEFINE_NATIVE_TAG(TAG_TestFactNode_B, "Test.FactNode.B");

namespace
{
// One list for the whole process, because the recorders live inside flow instances and have no
// link to the fixture. It outlasts a test, so SetUp and each Step clear it.
std::vector<FString>& FactNodeReached()
{
    static std::vector<FString> Reached;
    return Reached;
}

// Records the pin name it stands for whenever a signal reaches it.
class UFactTestRecorder : public UFlowNode
{
    QS_CLASS(UFactTestRecorder, UFlowNode)
public:
    FString Label;
    void ExecuteInput(const FName& PinName) override { FactNodeReached().push_back(Label); }
};
} // namespace

// Label is registered as a property because Run sets it on the template's recorders, while the
// signals arrive at those of the running instance, which need the same text.
QS_IMPLEMENT_CLASS(UFactTestRecorder, "DialogueSystemTests", [](auto& C) { QS_PROPERTY(C, Label); })

namespace
{
using FMakeFactNode = std::function<UFlowNode*(UFlowAsset&)>;

// Turns a setter for one node class into a maker that no longer mentions the class, so that
// different node types fit in one table. T must be spelled out by the caller, as it cannot be
// deduced from a lambda. Set is captured by copy and so stays valid after this function returns.
template <typename T>
FMakeFactNode FactNode(std::function<void(T&)> Set)
{
    return [Set](UFlowAsset& Asset) -> UFlowNode* {
        T* Node = NewObject<T>(&Asset);
        Set(*Node);
        return Node;
    };
}

// One action and the exact text that Step must return for it. An Expect of " finished", with its
// leading space, means that no recorder was reached and the node is no longer running.
struct FFactStep
{
    // An input pin of the node, "set A 2" (through the database), or "remove A".
    const char* Action;
    // The recorders reached, joined by ",", then " finished" when the node no longer runs.
    const char* Expect;
};

// The steps of a case run in order on one instance, so each starts from the state the previous one
// left. Trailing fields may be omitted, but a case that gives FactsAfter must write {} for an
// empty Before.
struct FFactCase
{
    // Becomes the last part of the gtest name, so it must be unique in the table and made of
    // characters gtest accepts there, with no spaces.
    const char* Name;
    FMakeFactNode Make;
    std::vector<FFactStep> Steps;
    // Facts set before the node's instance is made.
    std::vector<std::pair<FGameplayTag, int32>> Before = {};
    // The two facts at the end ("A=3 B=-": A holds 3, B is missing); empty: not checked.
    const char* FactsAfter = "";
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of FFactCase.
// Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const FFactCase& Case, std::ostream* Out) { *Out << Case.Name; }

// Example: InvertedConditionFiresOnTheFirstOtherValue starts with A=2 and compares with 2. "In"
// finds them equal and waits, "set A 2" leaves them equal and still reaches nothing, and "set A 3"
// makes them differ, which gives "Out finished".
const FFactCase FactNodeCases[] = {
    {"SetCreatesAMissingFact", FactNode<UFlowNode_SetFactInt>([](auto& N) { N.FactTag = TAG_TestFactNode_A; N.Value = 5; }), {{"In", "Out finished"}}, {},
     "A=5 B=-"},
    {"SetWithoutATagPassesOnAndWritesNothing", FactNode<UFlowNode_SetFactInt>([](auto& N) { N.Value = 5; }), {{"In", "Out finished"}}, {}, "A=- B=-"},
    {"AddCreatesAMissingFactWithTheAddedValue", FactNode<UFlowNode_AddIntValueToFact>([](auto& N) { N.FactToChange = TAG_TestFactNode_A; N.ValueToAdd = 3; }),
     {{"In", "Out finished"}}, {}, "A=3 B=-"},
    {"AddAddsToAStoredFact", FactNode<UFlowNode_AddIntValueToFact>([](auto& N) { N.FactToChange = TAG_TestFactNode_A; N.ValueToAdd = -3; }),
     {{"In", "Out finished"}}, {{TAG_TestFactNode_A, 2}}, "A=-1 B=-"},
    {"RemoveForgetsTheFact", FactNode<UFlowNode_RemoveFact>([](auto& N) { N.FactTagToRemove = TAG_TestFactNode_A; }), {{"In", "Out finished"}},
     {{TAG_TestFactNode_A, 2}, {TAG_TestFactNode_B, 1}}, "A=- B=1"},
    {"DoesExistFindsAStoredFact", FactNode<UFlowNode_DoesFactExist>([](auto& N) { N.FactTag = TAG_TestFactNode_A; }), {{"In", "Fact_DoesExist finished"}},
     {{TAG_TestFactNode_A, 0}}},
    {"DoesExistMissesAMissingFact", FactNode<UFlowNode_DoesFactExist>([](auto& N) { N.FactTag = TAG_TestFactNode_B; }),
     {{"In", "Fact_DoesNotExist finished"}}, {{TAG_TestFactNode_A, 0}}},
    {"DoesExistWithoutATagWaits", FactNode<UFlowNode_DoesFactExist>([](auto&) {}), {{"In", ""}}},
    {"BranchIntReadsAMissingFactAsZero",
     FactNode<UFlowNode_FactBranchInt>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; N.Operation = EFlowValueComparator::GreaterOrEqual; }),
     {{"In", "True finished"}}},
    {"BranchIntComparesTheValue",
     FactNode<UFlowNode_FactBranchInt>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; N.Operation = EFlowValueComparator::LessThan; N.IntValue = 2; }),
     {{"In", "False finished"}}, {{TAG_TestFactNode_A, 2}}},
    {"BranchIntWithAnUnknownOperationIsFalseEvenInverted",
     FactNode<UFlowNode_FactBranchInt>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; N.Operation = EFlowValueComparator(9); N.bInverseCondition = true; }),
     {{"In", "False finished"}}},
    {"InvertedBranchAlwaysTakesFalse", FactNode<UFlowNode_FactBranch>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; N.bInverseCondition = true; }),
     {{"In", "False finished"}}, {{TAG_TestFactNode_A, 1}}},
    {"ObserverWaitsForItsFactToExist", FactNode<UFlowNode_FactObserver>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; }),
     {{"In", ""}, {"set B 1", ""}, {"set A 0", "Out finished"}, {"set A 1", " finished"}}},
    {"InvertedObserverNeverFires", FactNode<UFlowNode_FactObserver>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; N.bInverseCondition = true; }),
     {{"In", ""}, {"set A 1", ""}}, {{TAG_TestFactNode_A, 1}}},
    {"ConditionWaitsUntilTheFactExistsWhereTheBranchReadsZero",
     FactNode<UFlowNode_ConditionFactInt>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; N.Operation = EFlowValueComparator::GreaterOrEqual; }),
     {{"In", ""}, {"set B 0", ""}, {"set A 0", "Out finished"}}},
    {"InvertedConditionFiresOnTheFirstOtherValue",
     FactNode<UFlowNode_ConditionFactInt>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; N.IntValue = 2; N.bInverseCondition = true; }),
     {{"In", ""}, {"set A 2", ""}, {"set A 3", "Out finished"}}, {{TAG_TestFactNode_A, 2}}},
    {"ConditionMetAtInFiresAtOnce", FactNode<UFlowNode_ConditionFactInt>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; N.IntValue = 2; }),
     {{"In", "Out finished"}}, {{TAG_TestFactNode_A, 2}}},
    {"ChangeObserverOnAStoredFactFiresOnChangeBeforeDefaultAndEnds",
     FactNode<UFlowNode_ObserverOnFactChange>([](auto& N) { N.FactTag = TAG_TestFactNode_A; }),
     {{"In", "OnChange,Default finished"}, {"set A 2", " finished"}}, {{TAG_TestFactNode_A, 1}}},
    {"ChangeObserverKeptFiresOnEverySetOfItsFactUntilUnregistered",
     FactNode<UFlowNode_ObserverOnFactChange>([](auto& N) {
         N.FactTag = TAG_TestFactNode_A;
         // With this off, the node goes on observing after a change. Setting A to 1 twice reports
         // OnChange both times, so a set counts even when the value stays the same, while removing
         // A reports nothing. The Unregister input then ends the node without reaching a recorder.
         N.bUnregisterOnChange = false;
     }),
     {{"In", "Default"}, {"set A 1", "OnChange"}, {"set B 1", ""}, {"set A 1", "OnChange"}, {"remove A", ""}, {"Unregister", " finished"}, {"set A 2", " finished"}}},
    {"ChangeObserverUnregisteringEndsAtTheFirstSet", FactNode<UFlowNode_ObserverOnFactChange>([](auto& N) { N.FactTag = TAG_TestFactNode_A; }),
     {{"In", "Default"}, {"set A 4", "OnChange finished"}, {"set A 5", " finished"}}},
};

class FactNodeTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The save system double goes in before the base fixture starts and comes out after it has
        // shut down, so it is present for the engine fixture's whole life.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        FactNodeReached().clear();
        Quests = GameInstance()->GetSubsystem<UQuestSystemInterface>();
        Flows = GameInstance()->GetSubsystem<UFlowSubsystem>();
        ASSERT_NE(Quests, nullptr);
        ASSERT_NE(Flows, nullptr);
        Quests->OnBeginPlay(nullptr);
        // Tells TearDown that OnEndPlay is owed. If an ASSERT above stops SetUp early, gtest still
        // calls TearDown, and the flag, still false, keeps it from using a null Quests.
        bQuestsPlaying = true;
        Facts = Quests->GetFactsDB();
        ASSERT_NE(Facts, nullptr);
    }
    void TearDown() override
    {
        if (bQuestsPlaying)
        {
            Quests->OnEndPlay();
        }
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A template holding the node N and a recorder per output of N, and its running instance.
    UFlowNode* Run(const FMakeFactNode& Make)
    {
        const FString Name = "FA_Facts" + std::to_string(++Graphs);
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Flow/" + Name));
        Template = NewObject<UFlowAsset>(Package, nullptr, FName(Name));
        UFlowNode* Node = Make(*Template);
        Node->NodeGuid = FGuid(0, 0, 0, 1);
        Template->Nodes[Node->NodeGuid] = Node;
        // The node holds GUID 1 and the counter is raised before use, so the first output's
        // recorder gets 2, the next 3, and so on.
        uint32 Next = 1;
        // The pins are read after Make has configured the node, and each gets its own recorder, so
        // the label alone tells which output fired.
        for (const FFlowPin& Pin : Node->OutputPins)
        {
            auto* Recorder = NewObject<UFactTestRecorder>(Template);
            Recorder->Label = Pin.PinName.ToString();
            Recorder->NodeGuid = FGuid(0, 0, 0, ++Next);
            Template->Nodes[Recorder->NodeGuid] = Recorder;
            Node->Connections[Pin.PinName] = FConnectedPin{Recorder->NodeGuid, FlowPins::DefaultInput};
        }
        Instance = Flows->CreateRootFlow(World(), Template);
        EXPECT_NE(Instance, nullptr);
        NodeGuid = Node->NodeGuid;
        // Returns the running instance's node, not the template's node built above, or null when
        // no instance was made.
        return Current();
    }
    // Looked up on each call instead of being stored, so it follows Instance when a test replaces
    // it with a new flow from the same template. The GUID is the same in both.
    UFlowNode* Current() const { return Instance ? Instance->GetNode(NodeGuid) : nullptr; }
    // Performs one action and describes its effect as text. It needs a successful Run first, since
    // it uses Instance and Current() without checking them.
    FString Step(const FString& Action)
    {
        FactNodeReached().clear();
        const auto Tag = [](char Letter) -> FGameplayTag { return Letter == 'A' ? TAG_TestFactNode_A : TAG_TestFactNode_B; };
        if (Action.starts_with("set "))
        {
            // Parsed by fixed positions: in "set A 2" the letter is at index 4 and the number
            // starts at index 6. std::stoi also takes a minus sign and throws when there is no
            // number.
            Facts->FactSetInt(Tag(Action[4]), std::stoi(Action.substr(6)));
        }
        else if (Action.starts_with("remove "))
        {
            Facts->RemoveFact(Tag(Action[7]));
        }
        else
        {
            // Any other text is taken as an input pin's name, such as "In" or "Unregister".
            Instance->TriggerInput(NodeGuid, FName(Action));
        }
        FString Reached;
        // Labels keep the order in which the signals arrived, so "OnChange,Default" also checks
        // that OnChange came first.
        for (const FString& Label : FactNodeReached())
        {
            Reached += (Reached.empty() ? "" : ",") + Label;
        }
        // Read after the action, so the suffix tells the state the node ended up in. Aborted
        // counts as finished just as Completed does.
        const EFlowNodeState State = Current()->ActivationState;
        return Reached + (State == EFlowNodeState::Completed || State == EFlowNodeState::Aborted ? " finished" : "");
    }
    // Existence is asked before the value, so a stored 0 reads "A=0" and a missing fact "A=-".
    FString DescribeFacts() const
    {
        const auto One = [&](const char* Name, const FGameplayTag& Tag) {
            return FString(Name) + "=" + (Facts->FactDoesExist(Tag) ? std::to_string(Facts->FactGetInt(Tag)) : FString("-"));
        };
        return One("A", TAG_TestFactNode_A) + " " + One("B", TAG_TestFactNode_B);
    }

    UQuestSystemInterface* Quests = nullptr;
    UFlowSubsystem* Flows = nullptr;
    UFactsDB* Facts = nullptr;
    // Kept beside Instance because finishing a root flow and creating it anew both take the
    // template.
    UFlowAsset* Template = nullptr;
    UFlowAsset* Instance = nullptr;
    FGuid NodeGuid;
    int32 Graphs = 0;
    bool bQuestsPlaying = false;
};

class FactNodeCaseTest : public FactNodeTest, public testing::WithParamInterface<FFactCase>
{
};
} // namespace

TEST_P(FactNodeCaseTest, ReachesTheExpectedOutputsStepByStep)
{
    const FFactCase& Case = GetParam();
    // Stored before Run, when this test has no node or recorder yet, so these writes cannot count
    // as changes seen by the node.
    for (const auto& [Tag, Value] : Case.Before)
    {
        Facts->FactSetInt(Tag, Value);
    }
    ASSERT_NE(Run(Case.Make), nullptr);
    for (size_t Index = 0; Index < Case.Steps.size(); ++Index)
    {
        // EXPECT lets the remaining steps run after a mismatch, and the message gives the index
        // and action to tell them apart.
        EXPECT_EQ(Step(Case.Steps[Index].Action), Case.Steps[Index].Expect) << "step " << Index << " (" << Case.Steps[Index].Action << ")";
    }
    if (*Case.FactsAfter)
    {
        EXPECT_EQ(DescribeFacts(), Case.FactsAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FactNodeCaseTest, testing::ValuesIn(FactNodeCases), [](const auto& Info) { return FString(Info.param.Name); });

TEST_F(FactNodeTest, WithoutADatabaseWritersPassOnBranchesAnswerAbsentAndChangeObserversWait)
{
    Quests->OnEndPlay();
    // The quest system has already been ended here, so TearDown must not end it a second time.
    bQuestsPlaying = false;
    // Each call builds a fresh graph and sends it one input; Run replaces Template and Instance,
    // so Step acts on the newest.
    const auto Reached = [&](const FMakeFactNode& Make, const char* Input) {
        Run(Make);
        return Step(Input);
    };
    // With a database the same untagged node waits and reaches nothing, as
    // DoesExistWithoutATagWaits shows; the missing database decides the answer here.
    EXPECT_EQ(Reached(FactNode<UFlowNode_DoesFactExist>([](auto&) {}), "In"), "Fact_DoesNotExist finished") << "even without a tag";
    EXPECT_EQ(Reached(FactNode<UFlowNode_SetFactInt>([](auto& N) { N.FactTag = TAG_TestFactNode_A; }), "In"), "Out finished");
    EXPECT_EQ(Reached(FactNode<UFlowNode_FactBranchInt>([](auto& N) { N.Operation = EFlowValueComparator::GreaterOrEqual; }), "In"), "False finished");
    EXPECT_EQ(Reached(FactNode<UFlowNode_ObserverOnFactChange>([](auto& N) { N.FactTag = TAG_TestFactNode_A; }), "In"), "Default");
    // No output and no " finished": the condition is still waiting.
    EXPECT_EQ(Reached(FactNode<UFlowNode_ConditionFactInt>([](auto& N) { N.TagToObserve = TAG_TestFactNode_A; }), "In"), "");
}

TEST_F(FactNodeTest, ObservingNodesRegisterAgainWhenLoaded)
{
    UFlowNode* Condition = Run(FactNode<UFlowNode_ConditionFactInt>([](auto& N) {
        N.TagToObserve = TAG_TestFactNode_A;
        N.IntValue = 3;
    }));
    // Fact A does not exist yet, so the condition starts waiting, and that waiting state is what
    // gets saved.
    Step("In");
    FFlowNodeSaveData Record;
    Condition->SaveInstance(Record);
    Flows->FinishRootFlow(World(), Template, EFlowFinishPolicy::Abort);
    EXPECT_TRUE(Facts->GetFactsDelegates().empty()) << "finishing withdrew the observer";

    Instance = Flows->CreateRootFlow(World(), Template);
    ASSERT_NE(Instance, nullptr);
    // No "In" is sent to the new instance, so the output at "set A 3" can come only from the
    // observer that loading registered. Setting 2 first shows that the comparison with 3 still
    // applies.
    Current()->LoadInstance(Record);
    EXPECT_EQ(Step("set A 2"), "");
    EXPECT_EQ(Step("set A 3"), "Out finished");
    // Firing ended the node, which must also have withdrawn its observer.
    EXPECT_TRUE(Facts->GetFactsDelegates().empty());

    // A change observer loaded while its fact exists reports the change at once.
    Flows->FinishRootFlow(World(), Template, EFlowFinishPolicy::Abort);
    UFlowNode* Change = Run(FactNode<UFlowNode_ObserverOnFactChange>([](auto& N) { N.FactTag = TAG_TestFactNode_A; }));
    // Set by hand, because A still holds 3 from above: sending "In" would fire at once and end the
    // node, leaving no active state to save.
    Change->ActivationState = EFlowNodeState::Active;
    Change->SaveInstance(Record);
    Flows->FinishRootFlow(World(), Template, EFlowFinishPolicy::Abort);
    Instance = Flows->CreateRootFlow(World(), Template);
    // LoadInstance is called outside Step, so the list has to be cleared here. The result is
    // OnChange alone, whereas "In" on a stored fact also gives Default.
    FactNodeReached().clear();
    Current()->LoadInstance(Record);
    EXPECT_EQ(FactNodeReached(), std::vector<FString>{"OnChange"});
}

TEST_F(FactNodeTest, TheSequencersFactConditionComparesTheFactWithItsValue)
{
    // The player needs no sequence here; the world it is given is how the condition gets to the
    // facts.
    auto* Player = NewObject<ULevelSequencePlayer>(World());
    Player->Initialize(nullptr, World());
    auto* Condition = NewObject<UMovieSceneFactCondition>();
    Condition->FactTag = TAG_TestFactNode_A;
    EXPECT_FALSE(Condition->EvaluateCondition({}, *Player)) << "EVCT_Greater 0 on a missing fact";
    Facts->FactSetInt(TAG_TestFactNode_A, 1);
    EXPECT_TRUE(Condition->EvaluateCondition({}, *Player));

    // The fact (1) against the value 1, by type.
    Condition->Value = 1;
    std::vector<bool> Answers;
    // Fact and value are both 1, so the expected true answers for types 1, 2 and 3 mark the
    // comparisons that accept equal numbers; 0, 4 and 5 refuse them.
    for (uint8 Type = 0; Type <= 5; ++Type)
    {
        Condition->ConditionType = EConditionCheckType(Type);
        Answers.push_back(Condition->EvaluateCondition({}, *Player));
    }
    // The extra parentheses keep the commas in the braces from being read as separators between
    // macro arguments.
    EXPECT_EQ(Answers, (std::vector<bool>{false, true, true, true, false, false}));

    Player->Initialize(nullptr, nullptr);
    // The fact and the value are still both 1, so equality would hold if the database were
    // reached; the false answer comes from the missing world.
    Condition->ConditionType = EConditionCheckType::EVCT_Equal;
    EXPECT_FALSE(Condition->EvaluateCondition({}, *Player)) << "no world reaches no database";
}
