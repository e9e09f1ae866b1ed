/*
 * Tests the sequence, random and loop nodes of the logic tree, from the bare draw formulas up to
 * whole trees run tick by tick. Composite and WithChance build node trees as values, a fixture
 * starts them on Main or through a service, and Begun cuts the shared log down to the names of the
 * begun steps. SeenChildStatuses of Root gives a second view of a run: Unset first, then the
 * results of its children. The random generator, the log and the validation switch outlive a
 * single run, so tests seed, clear or restore them, and a seed has to be set before the start that
 * draws.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Loop.h"
#include "LogicTree/Nodes/OstraAILogicNode_Random.h"
#include "LogicTree/Nodes/OstraAILogicNode_Sequence.h"
#include "LogicTree/OstraAILogicTreeRandom.h"
#include "LogicTreeServiceFixture.h"
#include "Core/Random.h"

#include <gmock/gmock.h>

#include <set>

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using testing::ElementsAre;
using namespace LTServiceFixture;

// The children go in before Set runs, so Set can also reach into them, as the test with a disabled
// option does. The result is a value: once a tree is kept, changes have to be made in the kept
// struct.
template <typename T>
FInstancedStruct Composite(std::vector<FInstancedStruct> Children, std::function<void(T&)> Set = nullptr)
{
    T Node;
    Node.Children = std::move(Children);
    if (Set)
    {
        Set(Node);
    }
    return FInstancedStruct::Make(Node);
}

// Node is taken by value, so the caller's struct stays as it was and only the returned copy
// carries the chance. Decorators already on the node are kept, as the new one is appended.
FInstancedStruct WithChance(FInstancedStruct Node, int32 Chance)
{
    FOstraAILogicNodeDecorator_RandomChance Decorator;
    Decorator.Chance = Chance;
    Node.GetMutable<FOstraAILogicNode>().Decorators.push_back(FInstancedStruct::Make(Decorator));
    return Node;
}

// The begun steps of the log, in order.
std::vector<std::string> Begun()
{
    std::vector<std::string> Result;
    for (const std::string& Line : LTLog())
    {
        if (Line.starts_with("begin "))
        {
            // Six characters are the length of "begin " with its space, so "begin A" becomes "A".
            Result.push_back(Line.substr(6));
        }
    }
    return Result;
}

TEST(LogicTreeRandomRules, DrawsFollowTheSharedGeneratorsFormulas)
{
    using namespace OstraAILogicTree;
    // u is exactly 1 for the largest raw value: trunc(3.0) is clamped to the last index.
    EXPECT_EQ(ScaledUnitFromRaw(32767), 1.0f);
    EXPECT_EQ(IndexFromUnit(ScaledUnitFromRaw(32767), 3), 2);
    // 16384 / 32767 lies just above one half, so with three options the index is trunc(1.50005) =
    // 1, the middle one.
    EXPECT_FLOAT_EQ(ScaledUnitFromRaw(16384), 0.50001526f);
    EXPECT_EQ(IndexFromUnit(ScaledUnitFromRaw(16384), 3), 1);
    EXPECT_EQ(IndexFromUnit(UnitFromRaw(0), 3), 0);
    // With no options the index is still 0 and not a negative marker, so it does not tell whether
    // an option exists. The count has to be checked separately.
    EXPECT_EQ(IndexFromUnit(1.0f, 0), 0);
    // Only the low 15 bits count.
    EXPECT_EQ(UnitFromRaw(0x8000), 0.0f);
    // Both bounds of the range can be drawn: a unit of 1 gives 4 itself and a unit of 0 gives 2.
    EXPECT_EQ(RangeFromUnit(1.0f, 2, 4), 4);
    EXPECT_EQ(RangeFromUnit(0.0f, 2, 4), 2);
    EXPECT_EQ(RangeFromUnit(0.5f, 2, 4), 3);
    EXPECT_EQ(RangeFromUnit(0.9f, 7, 3), 7) << "max below min";
}

TEST(LogicTreeRandomRules, AWeightedWalkPicksOnlyOptionsOfPositiveWeight)
{
    // 1 is passed (r 1.5), the zero weight skipped, 3 > 1.5 chosen.
    EXPECT_EQ(FOstraAILogicNode_Random::PickWeighted({1.0f, 0.0f, 3.0f}, 2.5f), 2);
    // The first weight, 1, is already greater than 0.5, so the walk stops at index 0.
    EXPECT_EQ(FOstraAILogicNode_Random::PickWeighted({1.0f, 0.0f, 3.0f}, 0.5f), 0);
    // r at the sum ends the walk: the last option of positive weight, never a zero-weight first one.
    EXPECT_EQ(FOstraAILogicNode_Random::PickWeighted({0.0f, 2.0f, 0.0f}, 2.0f), 1);
    // Without a positive weight there is nothing to choose, and the -1 must not be used as an
    // index.
    EXPECT_EQ(FOstraAILogicNode_Random::PickWeighted({0.0f, 0.0f}, 0.0f), -1);
}

TEST(LogicTreeCompositeTexts, LabelsNameTheModeAndTheCount)
{
    // The default mode and an empty name leave no trace in the label. A name follows after a
    // colon, and the other mode is added in brackets.
    FOstraAILogicNode_Sequence Sequence;
    EXPECT_EQ(Sequence.GetLabel(), "Sequence");
    Sequence.Name = "Draw";
    Sequence.Mode = EOstraAILogicNode_Sequence_Mode::BreakOnFailure;
    EXPECT_EQ(Sequence.GetLabel(), "Sequence: Draw [Break on Failure]");
    EXPECT_EQ(Sequence.GetTypeTag().ToString(), "OstraAI.Action.Sequence");
    FOstraAILogicNode_Random Random;
    // Unlike the sequence, the random node shows its algorithm even when it is the default one.
    EXPECT_EQ(Random.GetLabel(), "Random: Default");
    Random.Algorithm = EOstraAILogicNode_Random_Algorithm::ShuffleRandom;
    EXPECT_EQ(Random.GetLabel(), "Random: Shuffle");
    EXPECT_EQ(Random.GetTypeTag().ToString(), "OstraAI.Action.Random");
    // The shuffle test further down depends on this scope: the options already given must be
    // remembered from one run of the node to the next.
    EXPECT_EQ(Random.GetInstanceDataScope(), EOstraAILogicTree_InstanceDataScope::Service);
    FOstraAILogicNode_Loop Loop;
    EXPECT_EQ(Loop.GetLabel(), "Loop");
    EXPECT_EQ(Loop.GetIconName(), FName("OstraGenericTree.Icon.Refresh"));
    Loop.LoopMode = EOstraAILogicNode_Loop_Mode::Count;
    Loop.LoopCount = 3;
    EXPECT_EQ(Loop.GetLabel(), "Loop: 3x");
}

// One random node to validate and the error text it must give. The two vectors run in parallel,
// one entry per child: ChildrenWithChance is read at the indexes of ChildrenEnabled and has to be
// at least as long. An empty Expected means that no error may be listed.
struct FValidationCase
{
    const char* Name;
    std::vector<bool> ChildrenEnabled;
    std::vector<bool> ChildrenWithChance;
    bool bNodeEnabled;
    EOstraAILogicNode_Random_Algorithm Algorithm;
    std::string Expected;
};

// Switches node validation on for the length of one test. The switch is not part of a node but
// shared, so its former value is saved and put back in TearDown, which gtest runs after a failed
// check too. Otherwise later tests would run with validation left on.
class LogicTreeRandomValidationTest : public testing::TestWithParam<FValidationCase>
{
protected:
    void SetUp() override
    {
        bWasValidating = OstraAILogicTree::IsNodeValidationActive();
        OstraAILogicTree::SetNodeValidationActive(true);
    }
    void TearDown() override { OstraAILogicTree::SetNodeValidationActive(bWasValidating); }
    bool bWasValidating = false;
};

TEST_P(LogicTreeRandomValidationTest, ValidationNamesEveryProblemOfTheChoice)
{
    const FValidationCase& Case = GetParam();
    FOstraAILogicNode_Random Random;
    Random.bEnabled = Case.bNodeEnabled;
    Random.Algorithm = Case.Algorithm;
    for (size_t I = 0; I < Case.ChildrenEnabled.size(); ++I)
    {
        FInstancedStruct Child = LTNode("C");
        Child.GetMutable<FOstraAILogicNode>().bEnabled = Case.ChildrenEnabled[I];
        Random.Children.push_back(Case.ChildrenWithChance[I] ? WithChance(Child, 1) : Child);
    }
    const FString Text = Random.ValidateNode(nullptr, false, FString());
    const size_t Errors = Text.find("Errors:\n");
    // Only the text behind the heading is compared; the 8 skips "Errors:" and its line break.
    // Without a heading the actual text counts as empty, which is what the Valid case expects.
    EXPECT_EQ(Errors == FString::npos ? FString() : Text.substr(Errors + 8), Case.Expected);
}

using EAlgorithm = EOstraAILogicNode_Random_Algorithm;
// The message depends on what is counted: no children on an enabled node, none on a disabled one,
// a single child, or a single enabled child among two. OneEnabled gives both children a chance and
// uses Default, so only the count can raise its error. Name becomes part of the gtest name and has
// to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogicTreeRandomValidationTest,
    testing::Values(
        FValidationCase{"NoChildren", {}, {}, true, EAlgorithm::Default, "Random has no children (disable the node or delete it if is not needed)\n"},
        FValidationCase{"NoChildrenDisabled", {}, {}, false, EAlgorithm::Default, "Random has no enabled children\n"},
        FValidationCase{"OneChild", {true}, {false}, true, EAlgorithm::WeightedRandom,
                        "Random has only one children (random is not needed, the node will be always selected)\n"},
        FValidationCase{"OneEnabled", {true, false}, {true, true}, true, EAlgorithm::Default,
                        "Random has only one enabled children (random is not needed, the node will be always selected)\n"},
        FValidationCase{"WeightedWithoutEveryChance", {true, true}, {true, false}, true, EAlgorithm::WeightedRandom,
                        "Random is using WeightedRandom algorithm and not every child has OstraAILogicNodeDecorator_RandomChance decorator\n"},
        FValidationCase{"Valid", {true, true}, {true, true}, true, EAlgorithm::WeightedRandom, ""}),
    [](const testing::TestParamInfo<FValidationCase>& Info) { return Info.param.Name; });

// Begun holds the expected steps, Root included, and Result the status that the sequence hands to
// Root when its first child fails and its second would succeed.
struct FSequenceCase
{
    const char* Name;
    EOstraAILogicNode_Sequence_Mode Mode;
    std::vector<std::string> Begun;
    EStatus Result;
};

// The base fixture is already a gtest test class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in testing::Test a second time and make its
// members ambiguous.
class LogicTreeSequenceTest : public LogicTreeTest, public testing::WithParamInterface<FSequenceCase>
{
};

TEST_P(LogicTreeSequenceTest, ASequenceRunsItsChildrenInOrderAndMayStopAtTheFirstFailure)
{
    const FSequenceCase& Case = GetParam();
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt,
                                         {Composite<FOstraAILogicNode_Sequence>({LTNode("A", EStatus::Failed), LTNode("B", EStatus::Succeeded)},
                                                                                [&](auto& N) { N.Mode = Case.Mode; })}));
    StartMain(Root);
    EXPECT_EQ(Begun(), Case.Begun);
    // Root sees Unset before a child has ended, then the status of the sequence. In default mode
    // that is Succeeded although A failed; with BreakOnFailure the failure is passed up and B does
    // not begin.
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, ElementsAre(EStatus::Unset, Case.Result));
}

INSTANTIATE_TEST_SUITE_P(Cases, LogicTreeSequenceTest,
                         testing::Values(FSequenceCase{"Default", EOstraAILogicNode_Sequence_Mode::Default, {"Root", "A", "B"}, EStatus::Succeeded},
                                         FSequenceCase{"BreakOnFailure", EOstraAILogicNode_Sequence_Mode::BreakOnFailure, {"Root", "A"}, EStatus::Failed}),
                         [](const testing::TestParamInfo<FSequenceCase>& Info) { return Info.param.Name; });

TEST_F(LogicTreeTest, ABreakOnFailureSequenceFailsOnTheStepAfterARunningChildFailed)
{
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt,
                                         {Composite<FOstraAILogicNode_Sequence>({LTNode("A", EStatus::Running), LTNode("B", EStatus::Succeeded)},
                                                                                [](auto& N) { N.Mode = EOstraAILogicNode_Sequence_Mode::BreakOnFailure; })}));
    // The path leads from Root over the sequence to A. The answer has to be set in the kept tree,
    // before the start, because the structs passed to the builders were only sources for it.
    Root.GetMutable<FLTTestNode>().Children[0].GetMutable<FOstraAILogicNode>().Children[0].GetMutable<FLTTestNode>().TickAnswer = EStatus::Failed;
    StartMain(Root);
    // The three frames are Root, the sequence and A.
    EXPECT_EQ(Main->GetNumFrames(), 3u) << "the running child keeps the sequence running";
    Main->Tick(0.1f);
    // A second tick is needed before the statuses are read: A fails in one step and the sequence
    // breaks off in the next.
    Main->Tick(0.1f);
    EXPECT_EQ(Begun(), (std::vector<std::string>{"Root", "A"}));
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, ElementsAre(EStatus::Unset, EStatus::Failed));
}

TEST_F(LogicTreeTest, ARandomNodeDrawsItsOptionWithOneSharedDraw)
{
    std::set<int32> Seen;
    for (const uint32 Seed : {1u, 5000u, 9000u})
    {
        FMath::SRand(Seed);
        // The seed is set twice, first to work out the expected index from one raw value, then to
        // put the generator back for the node. An extra draw in the node or another formula would
        // move its choice away from Expected. The 3 has to match the number of options below.
        const int32 Expected = OstraAILogicTree::IndexFromUnit(OstraAILogicTree::ScaledUnitFromRaw(FMath::Rand()), 3);
        FMath::SRand(Seed);
        // The log keeps growing across runs, so the steps of the previous seed would otherwise
        // stand in front of the new ones.
        LTLog().clear();
        FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt,
                                             {Composite<FOstraAILogicNode_Random>({LTNode("A", EStatus::Succeeded), LTNode("B", EStatus::Succeeded),
                                                                                   LTNode("C", EStatus::Succeeded)})}));
        StartMain(Root);
        EXPECT_EQ(Begun(), (std::vector<std::string>{"Root", std::string(1, char('A' + Expected))})) << Seed;
        Seen.insert(Expected);
        Main->Stop();
    }
    // If the seeds all led to the same index, a node stuck on that option would pass the loop
    // unnoticed.
    EXPECT_EQ(Seen.size(), 3u) << "the seeds reach every option";
}

TEST_F(LogicTreeTest, AWeightedRandomNodeFollowsTheChancesAndFailsWhenTheyAreAllZero)
{
    // The first node can only choose B, since a chance of 0 carries no weight. In the second one
    // neither 0 nor -2 counts, so no option begins and neither C nor D may show up in the log.
    FInstancedStruct& Root = Keep(LTNode(
        "Root", std::nullopt,
        {Composite<FOstraAILogicNode_Random>({WithChance(LTNode("A", EStatus::Succeeded), 0), WithChance(LTNode("B", EStatus::Succeeded), 5)},
                                             [](auto& N) { N.Algorithm = EOstraAILogicNode_Random_Algorithm::WeightedRandom; }),
         Composite<FOstraAILogicNode_Random>({WithChance(LTNode("C", EStatus::Succeeded), 0), WithChance(LTNode("D", EStatus::Succeeded), -2)},
                                             [](auto& N) { N.Algorithm = EOstraAILogicNode_Random_Algorithm::WeightedRandom; })}));
    for (uint32 Seed = 1; Seed <= 20; ++Seed)
    {
        FMath::SRand(Seed);
        LTLog().clear();
        // The statuses are stored in the kept Root and not in the run, so those of the last seed
        // would still be there.
        Root.GetMutable<FLTTestNode>().SeenChildStatuses.clear();
        StartMain(Root);
        EXPECT_EQ(Begun(), (std::vector<std::string>{"Root", "B"})) << Seed;
        // A chosen option that finished within the push fails the node, as does a sum of 0.
        EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, ElementsAre(EStatus::Unset, EStatus::Failed, EStatus::Failed));
        Main->Stop();
    }
}

TEST_F(LogicTreeTest, ARandomNodeEndsWithItsOptionWhenTheOptionRunsOnAndFailsWithoutOptions)
{
    // N has a deduced type inside the lambda, so the call to GetMutable needs the template keyword
    // to parse.
    FInstancedStruct& Root =
        Keep(LTNode("Root", std::nullopt,
                    {Composite<FOstraAILogicNode_Random>({LTNode("A", EStatus::Running)}), Composite<FOstraAILogicNode_Random>({}),
                     Composite<FOstraAILogicNode_Random>({LTNode("Off", EStatus::Succeeded)}, [](auto& N) { N.Children[0].template GetMutable<FOstraAILogicNode>().bEnabled = false; })}));
    // A runs on past the push that began it, so the random node ends with the Succeeded of its
    // option. An option that ends within the push gives Failed instead, as in the weighted test
    // above.
    Root.GetMutable<FLTTestNode>().Children[0].GetMutable<FOstraAILogicNode>().Children[0].GetMutable<FLTTestNode>().RunningTicks = 1;
    StartMain(Root);
    Main->Tick(0.1f);
    Main->Tick(0.1f);
    EXPECT_EQ(Begun(), (std::vector<std::string>{"Root", "A"}));
    // The node without children and the one whose only option is disabled both fail without
    // beginning a step, which is why the log ends at A.
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, ElementsAre(EStatus::Unset, EStatus::Succeeded, EStatus::Failed, EStatus::Failed));
}

TEST_F(LogicTreeServiceTest, AShuffleInServiceScopeGivesEveryOptionOnceBeforeANewBag)
{
    FInstancedStruct Random = Composite<FOstraAILogicNode_Random>({Task("A"), Task("B"), Task("C")},
                                                                  [](auto& N) { N.Algorithm = EOstraAILogicNode_Random_Algorithm::ShuffleRandom; });
    FMath::SRand(3);
    Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {Random})})})});
    // The start and four ticks together have to begin at least six tasks, which makes two full
    // bags of three.
    for (int32 Frame = 0; Frame < 4; ++Frame)
    {
        Tick();
    }
    const std::vector<std::string> Steps = Begun();
    // This has to be an ASSERT: with a shorter log, begin() + 6 below would run past the end.
    ASSERT_GE(Steps.size(), 6u);
    // Only the number of different names is checked, as the order within a bag is free. A repeat
    // within the first three steps would give a set of two.
    EXPECT_EQ(std::set<std::string>(Steps.begin(), Steps.begin() + 3).size(), 3u);
    EXPECT_EQ(std::set<std::string>(Steps.begin() + 3, Steps.begin() + 6).size(), 3u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LogicTreeServiceTest, ACountedLoopWrapsOncePerFrameAndSucceedsAfterItsLastPass)
{
    FInstancedStruct Loop = Composite<FOstraAILogicNode_Loop>({Task("A")}, [](auto& N) {
        N.LoopMode = EOstraAILogicNode_Loop_Mode::Count;
        N.LoopCount = 3;
    });
    // Held keeps running, so the behavior does not end once the loop is done, and its begin marks
    // the frame in which the loop succeeded.
    Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {Loop, Task("Held", EStatus::Running)})})})});
    // Frame F holds the first pass, one wrap and the second pass. The next wrap has to wait for
    // F+1 and brings the third pass, so 2 + 1 = 3 passes match LoopCount. The loop ends only in
    // F+2, where Held begins.
    EXPECT_EQ(Begun(), (std::vector<std::string>{"A", "A"})) << "frame F";
    LTLog().clear();
    Tick();
    EXPECT_EQ(Begun(), (std::vector<std::string>{"A"})) << "frame F+1";
    LTLog().clear();
    Tick();
    EXPECT_EQ(Begun(), (std::vector<std::string>{"Held"})) << "frame F+2";
}

TEST_F(LogicTreeServiceTest, ALoopOfCountZeroNeverEnds)
{
    // LoopCount is left at its default, which this test takes to be 0; in count mode that stands
    // for no limit, not for no pass.
    FInstancedStruct Loop = Composite<FOstraAILogicNode_Loop>({Task("A")}, [](auto& N) { N.LoopMode = EOstraAILogicNode_Loop_Mode::Count; });
    Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {Loop, Task("Held", EStatus::Running)})})})});
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        Tick();
    }
    const std::vector<std::string> Steps = Begun();
    EXPECT_EQ(std::count(Steps.begin(), Steps.end(), "Held"), 0);
    // The start gives two passes and each of the five ticks one more: 2 + 5 = 7.
    EXPECT_EQ(std::count(Steps.begin(), Steps.end(), "A"), 7);
}
} // namespace
