/*
 * Checks that decorators on logic-tree nodes change an agent's board, ability system and movement
 * while the node runs, and that the change ends when the node's frame is popped. A table of cases
 * compares a textual reading before, during and after a run, while separate tests cover nested
 * decorators, tickets, hooks called out of turn, and coroutines. They build a small tree, start it
 * on MAIN and pop frames or stop MAIN to trigger the end hooks. The last test needs no agent and
 * checks the descriptions and colours.
 */
#include "LogicTreeDecoratorFixture.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "LogicTree/Decorators/OstraAILogicNodeDecorator_Effects.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "LogicTreeTestNodes.h"
#include "OstraAIControllers.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <functional>

QS_IMPLEMENT_CLASS(UDecoratedStub, "OstraAITests")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using testing::ElementsAre;

// The agent's state a decorator changes, as text, read before the tree starts, while the decorated node runs and
// after MAIN stopped (every frame popped with Stopped, as a behaviour change pops them).
class LogicTreeDecoratorEffectTest;
// One row of the table: how to build the decorator, how to prepare the agent and how to read the
// state it affects. Reading everything as text lets one test body compare flags, counts, scales
// and names alike.
struct FEffectCase
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* Name;
    // A factory and not a finished decorator, so that a decorator which needs an engine object,
    // such as a movement profile, creates it inside the running test and not while the table is
    // built.
    std::function<FInstancedStruct()> Decorator;
    // May be null when the agent's initial state is already the wanted one.
    std::function<void(LogicTreeDecoratorEffectTest&)> Arrange;
    // Called three times without a null check, so a case has to supply it. It should only read, or
    // it would disturb the next reading.
    std::function<std::string(LogicTreeDecoratorEffectTest&)> Read;
    std::string Before;
    std::string During;
    // Need not equal Before: some effects, such as giving up tickets, are not undone.
    std::string After;
};

class LogicTreeDecoratorEffectTest : public LogicTreeDecoratorTest, public testing::WithParamInterface<FEffectCase>
{
public:
    // Set by the look-at case in its Arrange step and compared in its Read step; it stays null in
    // the other cases.
    UOstraAIStub* Target = nullptr;
};

TEST_P(LogicTreeDecoratorEffectTest, AnEffectLastsExactlyAsLongAsTheDecoratedNode)
{
    const FEffectCase& Case = GetParam();
    if (Case.Arrange)
    {
        Case.Arrange(*this);
    }
    // Proves that the starting state differs from the decorated one; otherwise the reading taken
    // during the run would show nothing.
    EXPECT_EQ(Case.Read(*this), Case.Before);
    Start({Case.Decorator()});
    // Root, Outer and Inner are all on the stack, so the decorated Outer is still running when the
    // state is read.
    EXPECT_EQ(Main->GetNumFrames(), 3u);
    EXPECT_EQ(Case.Read(*this), Case.During);
    Main->Stop();
    EXPECT_EQ(Case.Read(*this), Case.After);
}

// Wraps a decorator type in a factory for the table. Set adjusts a default-built decorator;
// without it the defaults apply, such as the input scale of 0.35.
template <typename T>
std::function<FInstancedStruct()> Make(std::function<void(T&)> Set = nullptr)
{
    // Set is captured by value because the returned function is called long after Make has
    // returned.
    return [Set] {
        T Decorator;
        if (Set)
        {
            Set(Decorator);
        }
        return FInstancedStruct::Make(Decorator);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogicTreeDecoratorEffectTest,
    testing::Values(
        FEffectCase{"Untargetable", Make<FOstraAILogicNodeDecorator_Untargetable>(), nullptr,
                    [](LogicTreeDecoratorEffectTest& T) {
                        // The tag has to show up in both places, on the board and as a count in
                        // the ability system, so a decorator that sets just one of them would read
                        // "1 0" or "0 1".
                        return std::to_string(T.Board()->HasTag(TAG_OstraAI_CharacterState_Untargetable, true)) + " " +
                               std::to_string(T.Abilities->GetTagCount(TAG_OstraAI_CharacterState_Untargetable));
                    },
                    "0 0", "1 1", "0 0"},
        FEffectCase{"OverrideMoveInputClampsAndRestoresNone",
                    Make<FOstraAILogicNodeDecorator_OverrideMoveInput>([](auto& D) { D.CustomInputValue = 1.7f; }), nullptr,
                    [](LogicTreeDecoratorEffectTest& T) { return QS::Printf("%.2f", T.Movement->GetOverrideInputSize()); }, "-1.00", "1.00", "-1.00"},
        FEffectCase{"OverrideMoveInputRestoresTheScaleItFound",
                    Make<FOstraAILogicNodeDecorator_OverrideMoveInput>(),
                    [](LogicTreeDecoratorEffectTest& T) { T.Movement->SetOverrideInputSize(0.8f); },
                    [](LogicTreeDecoratorEffectTest& T) { return QS::Printf("%.2f", T.Movement->GetOverrideInputSize()); }, "0.80", "0.35", "0.80"},
        // The movement component keeps the flag as the first lock found it.
        FEffectCase{"LockRotationDuringRootMotion", Make<FOstraAILogicNodeDecorator_LockRotationDuringRootMotion>(),
                    [](LogicTreeDecoratorEffectTest& T) { T.Movement->bAllowPhysicsRotationDuringAnimRootMotion = true; },
                    [](LogicTreeDecoratorEffectTest& T) {
                        // Flag first, then the number of locks: taking the lock turns "1 0" into
                        // "0 1", and releasing it gives the flag back.
                        return std::to_string(T.Movement->bAllowPhysicsRotationDuringAnimRootMotion) + " " +
                               std::to_string(T.Movement->GetRotationDuringRootMotionLocks());
                    },
                    "1 0", "0 1", "1 0"},
        FEffectCase{"DisableTickets", Make<FOstraAILogicNodeDecorator_DisableTickets>(),
                    [](LogicTreeDecoratorEffectTest& T) { T.Board()->HeldTickets.push_back({nullptr, TAG_OstraAI_Ticket_Standard, 0.0}); },
                    [](LogicTreeDecoratorEffectTest& T) {
                        // Disabled flag first, then the number of tickets held. The ticket is
                        // given up when the node starts and does not return when it ends: "0 1",
                        // "1 0", "0 0".
                        return std::to_string(T.Board()->TicketUser.bTicketsDisabled) + " " + std::to_string(T.Board()->HeldTickets.size());
                    },
                    "0 1", "1 0", "0 0"},
        FEffectCase{"LookAtTarget", Make<FOstraAILogicNodeDecorator_LookAtTarget>(),
                    [](LogicTreeDecoratorEffectTest& T) {
                        // Id 11 keeps the object's name distinct from that of the fixture's own
                        // agent, which uses 10.
                        T.Target = T.MakeDecoratedStub(11);
                        T.Board()->Target = T.Target;
                    },
                    [](LogicTreeDecoratorEffectTest& T) {
                        // Target is not null by the time this runs, so a look-at target that is
                        // still unset compares unequal and reads 0.
                        return std::to_string(T.Board()->Combat.bUseLookAtTarget) + " " + std::to_string(T.Board()->LookAtTarget.Get() == T.Target);
                    },
                    "0 0", "1 1", "0 0"},
        FEffectCase{"IndicatorIconOverride",
                    Make<FOstraAILogicNodeDecorator_IndicatorIconOverride>([](auto& D) {
                        // Read back as its number, 12; the reading is tied to the order of the
                        // enum, so inserting an icon type before it changes the expected text.
                        D.IconType = EOstraIndicatorIconType::WeakSpotOnTheTop;
                        D.Priority = EOstraIndicatorStatePriority::Max;
                    }),
                    nullptr, [](LogicTreeDecoratorEffectTest& T) { return std::to_string(int(T.Board()->GetCurrentIndicatorIconType())); }, "0", "12",
                    "0"},
        FEffectCase{"MovementProfile",
                    Make<FOstraAILogicNodeDecorator_MovementProfile>(
                        [](auto& D) { D.MovementProfile = NewObject<UOstraCharacterMovementProfile>(nullptr, UOstraCharacterMovementProfile::StaticClass(), "DA_Sneak"); }),
                    nullptr,
                    [](LogicTreeDecoratorEffectTest& T) {
                        // The last element is the profile in force. An empty stack is handled
                        // separately because back() on an empty vector is undefined.
                        const auto& Stack = T.Movement->MovementProfileStack;
                        return Stack.empty() ? FString("none") : Stack.back().MovementProfile->GetName();
                    },
                    "none", "DA_Sneak", "none"}),
    [](const testing::TestParamInfo<FEffectCase>& Info) { return Info.param.Name; });

// The tag is counted and not just set, so an inner node that ends must not strip the tag from an
// outer one that still runs: 0, 2, 1, 0.
TEST_F(LogicTreeDecoratorTest, NestedTagsDecoratorsOfOneTagCountItUpAndDown)
{
    FOstraAILogicNodeDecorator_Tags Tags;
    Tags.ASCLooseTags.AddTag(TAG_OstraAI_CharacterState_Untargetable);
    Start({FInstancedStruct::Make(Tags)}, {FInstancedStruct::Make(Tags)});
    EXPECT_EQ(Abilities->GetTagCount(TAG_OstraAI_CharacterState_Untargetable), 2);
    // Pops just the top frame, Inner's, and with it one of the two counts.
    Main->PopExecutionStackFrame(EStatus::Stopped);
    EXPECT_EQ(Abilities->GetTagCount(TAG_OstraAI_CharacterState_Untargetable), 1);
    Main->Stop();
    EXPECT_EQ(Abilities->GetTagCount(TAG_OstraAI_CharacterState_Untargetable), 0);
}

// Same nesting for a flag that is saved and restored: the inner lock finds it already false, so
// giving back what that lock saw would lose the original true.
TEST_F(LogicTreeDecoratorTest, NestedRotationLocksGiveThePhysicsRotationBackOnlyWhenTheLastGoes)
{
    // Starts as true so that the restored value can be told from the locked one.
    Movement->bAllowPhysicsRotationDuringAnimRootMotion = true;
    const FInstancedStruct Lock = FInstancedStruct::Make(FOstraAILogicNodeDecorator_LockRotationDuringRootMotion());
    Start({Lock}, {Lock});
    EXPECT_EQ(Movement->GetRotationDuringRootMotionLocks(), 2);
    EXPECT_FALSE(Movement->bAllowPhysicsRotationDuringAnimRootMotion);
    Main->PopExecutionStackFrame(EStatus::Stopped);
    EXPECT_EQ(Movement->GetRotationDuringRootMotionLocks(), 1);
    EXPECT_FALSE(Movement->bAllowPhysicsRotationDuringAnimRootMotion) << "the outer lock still holds";
    Main->Stop();
    EXPECT_EQ(Movement->GetRotationDuringRootMotionLocks(), 0);
    EXPECT_TRUE(Movement->bAllowPhysicsRotationDuringAnimRootMotion);
}

// The number of attackers decides whether tickets are released, and the mode decides when. The two
// halves vary one of these conditions each.
TEST_F(LogicTreeDecoratorTest, ReleaseTicketsKeepsTheTicketOfATargetsOnlyAttacker)
{
    UDecoratedStub* Target = MakeDecoratedStub(11);
    // A ticket is recorded on both sides: the target's board lists the holder, and the holder's
    // board lists the ticket and its target. Both have to be set up, as the final checks look at
    // both.
    Target->GetAIBoard()->TicketBoard.push_back({TAG_OstraAI_Ticket_Standard, {2, {Stub}}});
    Board()->Target = Target;
    Board()->HeldTickets.push_back({Target, TAG_OstraAI_Ticket_Standard, 0.0});
    Target->GetAIBoard()->Aggression.SetAttackers({Stub});
    // The default mode acts before the node begins, so its moment has already passed when the
    // count is checked below.
    Start({FInstancedStruct::Make(FOstraAILogicNodeDecorator_ReleaseTickets())});
    EXPECT_EQ(Board()->HeldTickets.size(), 1u) << "a single attacker";
    // Ends the first run so that MAIN can be started again with the second tree.
    Main->Stop();

    UDecoratedStub* Second = MakeDecoratedStub(12);
    // With a second attacker the release is allowed, so a ticket still held below is due to the
    // mode alone.
    Target->GetAIBoard()->Aggression.SetAttackers({Stub, Second});
    FOstraAILogicNodeDecorator_ReleaseTickets AtEnd;
    AtEnd.Mode = EOstraAILogicNodeDecorator_ReleaseTicket_Mode::OnPostEndExecuteNode;
    Start({FInstancedStruct::Make(AtEnd)});
    EXPECT_EQ(Board()->HeldTickets.size(), 1u) << "released at the end only";
    Main->Stop();
    EXPECT_TRUE(Board()->HeldTickets.empty());
    // The entry for the tag remains on the target's board; it is the list of its holders that
    // becomes empty.
    EXPECT_TRUE(Target->GetAIBoard()->TicketBoard[0].second.Holders.empty());
}

// Calls the end hooks directly on decorators whose start hooks did not run. Each has to notice
// that it has nothing to undo.
TEST_F(LogicTreeDecoratorTest, PostHooksWithoutTheirPreHooksChangeNothing)
{
    // The effects were never applied: a count held by someone else and a scale set elsewhere stay.
    Abilities->AddLooseGameplayTag(TAG_OstraAI_CharacterState_Untargetable);
    Movement->SetOverrideInputSize(0.5f);
    const FOstraAILogicNode Node;
    FOstraAILogicNodeDecorator_Tags Tags;
    // A tag nobody has added, so an unconditional removal would not be hidden by an existing
    // count.
    Tags.ASCLooseTags.AddTag(TAG_OstraAI_Flag_ForceCombat);
    Tags.OnPostEndExecuteNode(Node, *Main);
    FOstraAILogicNodeDecorator_MovementProfile().OnPostEndExecuteNode(Node, *Main);
    FOstraAILogicNodeDecorator_IndicatorIconOverride().OnPostEndExecuteNode(Node, *Main);
    FOstraAILogicNodeDecorator_LockRotationDuringRootMotion().OnPostEndExecuteNode(Node, *Main);
    EXPECT_EQ(Abilities->GetTagCount(TAG_OstraAI_Flag_ForceCombat), 0);
    EXPECT_EQ(Abilities->GetTagCount(TAG_OstraAI_CharacterState_Untargetable), 1);
    // An unmatched release has to leave the count at 0 and not take it to -1, which would
    // unbalance the next lock.
    EXPECT_EQ(Movement->GetRotationDuringRootMotionLocks(), 0);
    EXPECT_FLOAT_EQ(Movement->GetOverrideInputSize(), 0.5f);
}

// The decorator moves the node out of MAIN: the processing that reaches it starts a side coroutine
// with the node and carries on with its sibling.
TEST_F(LogicTreeDecoratorTest, ACoroutineDecoratedNodeRunsOnceInItsOwnCoroutine)
{
    FOstraAILogicNodeDecorator_Coroutine Coroutine;
    Coroutine.Name = FName("Side");
    // Owned by the frame below the node: Root's.
    Coroutine.CoroutineScope = EOstraAILogicTree_CoroutineScope::Scope;
    // Trees is a deque, so this reference and the parent links stay valid when further trees are
    // appended.
    FInstancedStruct& Root = Trees.emplace_back(LTNode("Root", std::nullopt, {LTNode("Side", EStatus::Running), LTNode("Next", EStatus::Running)}));
    LTChild(Root, 0).Decorators = {FInstancedStruct::Make(Coroutine)};
    // Keeps both children running, so that each coroutine still has its node on top when it is
    // inspected.
    LTChild(Root, 0).RunningTicks = 1000;
    LTChild(Root, 1).RunningTicks = 1000;
    // Parents are linked after the children have been changed, on the stored tree that MAIN is
    // about to run.
    LTLinkParents(Root.GetMutable<FOstraAILogicNode>());
    Main->Start(FOstraAILogicComplexNode::MakeStarted(Root.GetPtr<FOstraAILogicNode>()));

    // The side coroutine processes the same decorated node again; a second "begin Side" would mean
    // that the decorator had diverted it once more or that MAIN ran it too.
    EXPECT_EQ(std::count(LTLog().begin(), LTLog().end(), "begin Side"), 1);
    // MAIN went on with the next child; the side coroutine runs the node.
    EXPECT_EQ(Main->GetTopFrame()->GetNode()->GetLabel(), "Next");
    const auto Side = Instance.FindCoroutine(FName("Side"));
    ASSERT_TRUE(Side);
    EXPECT_EQ(Side->GetTopFrame()->GetNode()->GetLabel(), "Side");
    // The entry that links a start node to its coroutine must not outlive the start.
    EXPECT_TRUE(Instance.CoroutinesByStartNode.empty());
    // The pop of its owner's frame stops it, beside MAIN's own binding.
    Main->Stop();
    EXPECT_EQ(Side->RunStatus, EOstraAILogicTree_ExecutionContextRunStatus::Stopped);
}

// A coroutine with MAIN's name would collide with the one that is processing the node. The
// decorator reports this and lets the node run as if it were undecorated.
TEST_F(LogicTreeDecoratorTest, ACoroutineNamedLikeMainIsRefusedAndTheNodeRunsInPlace)
{
    FOstraAILogicNodeDecorator_Coroutine Coroutine;
    Coroutine.Name = FOstraAILogicTree_ProcessingInstance::MainCoroutineName();
    FInstancedStruct& Root = Trees.emplace_back(LTNode("Root", std::nullopt, {LTNode("A", EStatus::Running)}));
    LTChild(Root, 0).Decorators = {FInstancedStruct::Make(Coroutine)};
    LTLinkParents(Root.GetMutable<FOstraAILogicNode>());
    Main->Start(FOstraAILogicComplexNode::MakeStarted(Root.GetPtr<FOstraAILogicNode>()));
    EXPECT_EQ(Main->GetTopFrame()->GetNode()->GetLabel(), "A");
    // SetUp clears the reports as its last step, so the list holds just what this start produced,
    // and ElementsAre also rules out a second report.
    const std::vector<FString> Reports(Module()->GetReports().begin(), Module()->GetReports().end());
    EXPECT_THAT(Reports, ElementsAre(QS::Printf("FOstraAILogicNodeDecorator_Coroutine::OnPreProcessNode: Cannot use '%s' name for coroutine. Change name or use "
                                                "Behavior Inject decorator instead.",
                                                Coroutine.Name.ToString().c_str())));
}

// The node is already being processed by MAIN, so there is nothing to inject into: it gets an
// ordinary child frame.
TEST_F(LogicTreeDecoratorTest, ABehaviorInjectReachedInsideMainRunsInPlace)
{
    FOstraAILogicNodeDecorator_BehaviorInject Inject;
    Inject.Name = FName("Dodge");
    FInstancedStruct& Root = Trees.emplace_back(LTNode("Root", std::nullopt, {LTNode("A", EStatus::Running)}));
    LTChild(Root, 0).Decorators = {FInstancedStruct::Make(Inject)};
    LTLinkParents(Root.GetMutable<FOstraAILogicNode>());
    Main->Start(FOstraAILogicComplexNode::MakeStarted(Root.GetPtr<FOstraAILogicNode>()));
    // Root and A only; the missing inject name below shows that A's frame was not pushed as an
    // inject, which means StopInject could not find it by "Dodge".
    EXPECT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_FALSE(Main->GetTopFrame()->bHasInjectName);
    EXPECT_EQ(std::count(LTLog().begin(), LTLog().end(), "begin A"), 1);
}

// The texts are compared in full because spaces and colons depend on which parts are set.
TEST(LogicTreeDecoratorTexts, DescriptionsAndColoursReadAsTheEditorShowsThem)
{
    auto Coroutine = [](EOstraAILogicTree_CoroutineScope Scope, const char* Name, const char* ScopeName) {
        FOstraAILogicNodeDecorator_Coroutine D;
        D.CoroutineScope = Scope;
        // Building an FName from a null string is avoided; null stands for a name that is not set.
        D.Name = Name ? FName(Name) : FName();
        D.ScopeName = ScopeName ? FName(ScopeName) : FName();
        return D.GetDescription();
    };
    using EScope = EOstraAILogicTree_CoroutineScope;
    EXPECT_EQ(Coroutine(EScope::Service, nullptr, nullptr), "Service Coroutine");
    EXPECT_EQ(Coroutine(EScope::Phase, "Look", nullptr), "Phase Coroutine: Look");
    EXPECT_EQ(Coroutine(EScope::Behavior, "Look", nullptr), "Behavior Coroutine: Look");
    // The scope's name is added to the Scope kind, and each name brings its own colon: "Scope:
    // Fight" and "Coroutine: Look".
    EXPECT_EQ(Coroutine(EScope::Scope, "Look", "Fight"), "Scope: Fight Coroutine: Look");
    EXPECT_EQ(Coroutine(EScope::Scope, nullptr, nullptr), "Scope Coroutine");
    // Without a scope the description is empty even though a name is set.
    EXPECT_EQ(Coroutine(EScope::Unset, "Look", nullptr), "");

    FOstraAILogicNodeDecorator_ReleaseTickets Release;
    EXPECT_EQ(Release.GetDescription(), "Release Tickets: OnPreBeginExecute");
    Release.Mode = EOstraAILogicNodeDecorator_ReleaseTicket_Mode::OnPostEndExecuteNode;
    EXPECT_EQ(Release.GetDescription(), "Release Tickets: OnPostEndExecute");
    // A value without a named mode falls back to the text without its suffix.
    Release.Mode = EOstraAILogicNodeDecorator_ReleaseTicket_Mode(7);
    EXPECT_EQ(Release.GetDescription(), "Release Tickets");

    FOstraAILogicNodeDecorator_Tags Tags;
    Tags.ASCLooseTags.AddTag(TAG_OstraAI_CharacterState_Untargetable);
    EXPECT_EQ(Tags.GetDescription(), "Tags: CharacterState.Untargetable");
    EXPECT_EQ(Tags.GetColor(), (FColor{0x5C, 0x40, 0x33, 255}));
    EXPECT_EQ(Tags.GetTextColor(), (FColor{255, 255, 255, 255}));

    FOstraAILogicNodeDecorator_MovementProfile Profile;
    EXPECT_EQ(Profile.GetDescription(), "Movement: None");
    Profile.MovementProfile = NewObject<UOstraCharacterMovementProfile>(nullptr, UOstraCharacterMovementProfile::StaticClass(), "DA_Sneak_MovementProfile");
    // The asset's "DA_" prefix and "_MovementProfile" suffix are cut, so
    // "DA_Sneak_MovementProfile" reads as "Sneak".
    EXPECT_EQ(Profile.GetDescription(), "Movement: Sneak");

    FOstraAILogicNodeDecorator_OverrideMoveInput Input;
    // Also pins the default scale that the second move-input case of the table relies on.
    EXPECT_EQ(Input.GetDescription(), "Movement Input: 0.35");
    FOstraAILogicNodeDecorator_IndicatorIconOverride Indicator;
    Indicator.IconType = EOstraIndicatorIconType::AttackingFromTheLeft_ParryWindow;
    EXPECT_EQ(Indicator.GetDescription(), "Indicator: AttackingFromTheLeft_ParryWindow");
    FOstraAILogicNodeDecorator_Mockup Mockup;
    Mockup.Text = "Flee to the cart";
    EXPECT_EQ(Mockup.GetDescription(), "Flee to the cart");
    EXPECT_EQ(Mockup.GetColor(), (FColor{0x90, 0x30, 0xFF, 255}));
    EXPECT_EQ(FOstraAILogicNodeDecorator_LookAtTarget().GetDescription(), "Look at combat target");
    EXPECT_EQ(FOstraAILogicNodeDecorator_LockRotationDuringRootMotion().GetDescription(), "Lock Rotation During Root Motion");
    // Pins the number behind Max, so adding a priority below it makes this test fail.
    EXPECT_EQ(int(EOstraIndicatorStatePriority::Max), 4);
}
} // namespace
