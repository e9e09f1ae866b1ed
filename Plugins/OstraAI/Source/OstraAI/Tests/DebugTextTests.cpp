/*
 * Tests how debug text is parsed, registered with the debug service and drawn. A helper builds a
 * state tree of one state with one task, links it and binds the agent to the task's instance data;
 * starting its context enters the task and stopping it lets the task remove its handler. The
 * service keeps handlers but never calls them, so the drawing test hands the task a canvas itself.
 * One further test covers the teardown of the logic tree service.
 */
#include "OstraAIService_LogicTree.h"
#include "OstraDebugCanvas.h"
#include "OstraDebugServiceSubsystem.h"
#include "StateTree/OstraAIStateTreeTask_AIStub_DebugText.h"
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "AI/StateTree/StateTreeSchema.h"
#include "Object/ClassRegistration.h"
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using FSeg = FOstraDebugTextSegment;

// The agent's schema as far as the task needs it: the agent, under "AIStub".
class UDebugTextTestSchema : public UStateTreeSchema
{
    QS_CLASS(UDebugTextTestSchema, UStateTreeSchema)
public:
    const std::vector<FStateTreeExternalDataDesc>& GetContextDataDescs() const override
    {
        // The name must match the one given to SetContextDataByName and the binding's source. The
        // list is static because a reference to it is returned.
        static const std::vector<FStateTreeExternalDataDesc> Descs{{FName("AIStub"), UOstraAIStub::StaticClass()}};
        return Descs;
    }
};

// One state running the task, its instance data's AIStub bound to the agent.
struct FDebugTextRun
{
    FDebugTextRun(const FOstraAIStateTreeTask_AIStub_DebugText& InTask, UOstraAIStub* Stub, const FInstancedPropertyBag* Params = nullptr)
        : Tree(MakeTree(InTask, Params)), Context(*Stub, *Tree, InstanceData)
    {
        EXPECT_TRUE(Tree->IsReadyToRun());
        // Has to be set before Start, since the binding takes the agent for the task from this
        // entry.
        Context.SetContextDataByName(FName("AIStub"), Stub);
    }
    ~FDebugTextRun() { Tree->MarkAsGarbage(); }
    // The task is taken by value because it is given a name here; the caller's object stays
    // unnamed.
    static UStateTree* MakeTree(FOstraAIStateTreeTask_AIStub_DebugText Task, const FInstancedPropertyBag* Params)
    {
        auto* Tree = NewObject<UStateTree>();
        Tree->Schema = NewObject<UDebugTextTestSchema>(Tree);
        Task.Name = FName("ShowText");
        FStateTreeState& State = Tree->States.emplace_back();
        State.Name = FName("Show");
        FStateTreeEditorNode& Node = State.Tasks.emplace_back();
        Node.Node = FInstancedStruct::Make(Task);
        if (Params)
        {
            // Written into the node before Link, so the running instance starts out with these
            // parameters. Null leaves the instance data as it is.
            Node.InstanceData.InitializeAs<FOstraAIStateTreeTask_AIStub_DebugText_InstanceData>().Params = *Params;
        }
        FStateTreePropertyBinding& Binding = Tree->Bindings.emplace_back();
        Binding.Source.Context = FName("AIStub");
        // The binding finds its task by name, so this must equal the name set above.
        Binding.TargetNode = Task.Name;
        Binding.TargetPath = "AIStub";
        // Comes last, once the state, task and binding are all in place. The constructor checks
        // that the tree linked.
        Tree->Link();
        return Tree;
    }
    const FOstraAIStateTreeTask_AIStub_DebugText_InstanceData& Data() const
    {
        // Asks the context for the running data, not the values stored in the editor node. The
        // node in the tree serves as the key, and the cast holds because this tree has only the
        // one task.
        return *static_cast<const FOstraAIStateTreeTask_AIStub_DebugText_InstanceData*>(
            Context.GetInstanceDataPtr(Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>()));
    }

    // The order of these members matters: Context is built from Tree and InstanceData, so both
    // must come before it.
    UStateTree* Tree;
    FStateTreeInstanceData InstanceData;
    FStateTreeExecutionContext Context;
};

class DebugServiceTest : public FEngineTest
{
protected:
    UOstraDebugServiceSubsystem* Service() const { return UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(World()); }
    static FOstraDebugServiceDrawDelegate Callback(int32& Calls)
    {
        // Holds the counter by reference, so the counter must outlive the registration.
        return FOstraDebugServiceDrawDelegate::CreateLambda([&Calls](UWorld*) { ++Calls; });
    }
    static FOstraDebugServiceDrawHandler Handler(int32& Calls)
    {
        return FOstraDebugServiceDrawHandler::CreateLambda([&Calls](FOstraDebugCanvas&, const FOstraDebugServiceCategory&) { ++Calls; });
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UDebugTextTestSchema, "OstraAITests")

TEST(DebugTextTemplateTest, ParsesLiteralsPlaceholdersTabsAndLines)
{
    const FOstraDebugTextTemplate Parsed = ParseDebugTextTemplate("HP {Health}\tok\n{Unclosed");
    ASSERT_EQ(Parsed.Lines.size(), 2u);
    // The tab turns into five spaces and joins the literal after it.
    EXPECT_EQ(Parsed.Lines[0], (FOstraDebugTextLine{{"HP ", false}, {"Health", true}, {"     ok", false}}));
    // A brace that is never closed drops the text after it, but its line remains.
    EXPECT_TRUE(Parsed.Lines[1].empty());

    const FOstraDebugTextTemplate Braces = ParseDebugTextTemplate("a}b{x}{y}");
    ASSERT_EQ(Braces.Lines.size(), 1u);
    // A closing brace without an opening one is dropped, and the literals on its two sides become
    // one: "a}b" gives "ab".
    EXPECT_EQ(Braces.Lines[0], (FOstraDebugTextLine{{"ab", false}, {"x", true}, {"y", true}}));
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(ParseDebugTextTemplate("").Lines, std::vector<FOstraDebugTextLine>(1));
}

TEST_F(DebugServiceTest, CategoriesNeverExistSoCategoryAddsAnswerEmptyHandles)
{
    ASSERT_NE(Service(), nullptr);
    int32 Calls = 0;
    EXPECT_FALSE(Service()->AddDrawCallback("ai.ST", Handler(Calls)).IsValid());
    EXPECT_FALSE(Service()->AddToCategory("ai.LT", Callback(Calls)).IsValid());
    // Removing with a handle that was never valid must do no harm.
    Service()->RemoveFromCategory("ai.ST", FDelegateHandle());
    const FOstraDebugServiceCategory& Test = Service()->FindCategory("ai.LT.Test");
    EXPECT_FALSE(Test.bEnabled);
    EXPECT_TRUE(Test.Words.empty());
    EXPECT_EQ(&Service()->FindCategory("ai.ST"), &Test) << "one shared empty record";

    const FDelegateHandle Always = Service()->AddAlwaysDrawn(Handler(Calls));
    EXPECT_TRUE(Always.IsValid());
    Loop.Tick();
    EXPECT_EQ(Calls, 0); // kept, never drawn
    Service()->RemoveAlwaysDrawn(Always);
    Service()->RemoveAlwaysDrawn(Always); // twice is harmless
    EXPECT_FALSE(Service()->IsAlwaysDrawnBound());
}

TEST_F(DebugServiceTest, TheDebugTextTaskRegistersOnlyWhenEnabled)
{
    auto* Stub = NewObject<UTestAIStub>(World());
    Stub->Id = 42;

    FOstraAIStateTreeTask_AIStub_DebugText Disabled;
    Disabled.bEnabled = false;
    // Set as well, to show that bEnabled false wins over a forced draw.
    Disabled.bForceDraw = true;
    FDebugTextRun DisabledRun(Disabled, Stub);
    EXPECT_EQ(DisabledRun.Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_FALSE(Service()->IsAlwaysDrawnBound());
    EXPECT_TRUE(DisabledRun.Data().Name.IsNone());
    EXPECT_EQ(DisabledRun.Context.Tick(0.1f), EStateTreeRunStatus::Succeeded); // its state completed at the enter

    FOstraAIStateTreeTask_AIStub_DebugText Forced;
    // Forcing the draw registers the handler as always drawn instead of in a category, so it is
    // held although no categories exist.
    Forced.bForceDraw = true;
    Forced.Text = "{State}";
    FInstancedPropertyBag Params;
    Params.AddProperty(FName("State"), EPropertyBagPropertyType::String);
    Params.SetValueString(FName("State"), "Idle");
    FDebugTextRun ForcedRun(Forced, Stub, &Params);
    EXPECT_EQ(ForcedRun.Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_TRUE(Service()->IsAlwaysDrawnBound());
    const FOstraAIStateTreeTask_AIStub_DebugText_InstanceData& Data = ForcedRun.Data();
    // The name is made from the agent's Id, here 42.
    EXPECT_EQ(Data.Name, FName("DebugText42"));
    EXPECT_EQ(Data.Params.GetValueString(FName("State")).GetValue(), "Idle");
    ASSERT_EQ(Data.DebugTextTemplate.Lines.size(), 1u);
    EXPECT_EQ(Data.DebugTextTemplate.Lines[0], (FOstraDebugTextLine{{"State", true}}));
    EXPECT_EQ(ForcedRun.Context.Stop(), EStateTreeRunStatus::Stopped);
    // Stopping the context leaves the state, and with that the task takes its handler back.
    EXPECT_FALSE(Service()->IsAlwaysDrawnBound());

    // In a category: the service has none, so nothing is held and the exit has nothing to remove.
    FOstraAIStateTreeTask_AIStub_DebugText InCategory;
    FDebugTextRun CategoryRun(InCategory, Stub);
    EXPECT_EQ(CategoryRun.Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_FALSE(CategoryRun.Data().Handle.IsValid());
    CategoryRun.Context.Stop();
}

TEST_F(DebugServiceTest, TheLogicTreeTeardownLetsItsExecutionsGo)
{
    FOstraAIService_LogicTree Service;
    auto Shared = std::make_shared<FOstraLogicTreeExecution>();
    Service.Execution = Shared;
    Service.TestExecution = std::make_shared<FOstraLogicTreeExecution>();
    // Watches the second execution without owning it, so it expires once the service lets go. The
    // first one has a second owner in Shared.
    std::weak_ptr<FOstraLogicTreeExecution> Test = Service.TestExecution;
    Service.Teardown(World());
    EXPECT_EQ(Service.Execution, nullptr);
    EXPECT_TRUE(Test.expired());
    EXPECT_EQ(Shared.use_count(), 1); // still held elsewhere, not destroyed
    Service.Teardown(nullptr); // no world, no service: nothing further
}

namespace
{
// The task's text over an agent at the origin, seen from 500 units behind it.
TEST_F(DebugServiceTest, ADebugTextFillsItsAtTokensAndEndsWithErrorAtAnUnknownOne)
{
    auto* Stub = NewObject<UTestAIStub>(World());
    Stub->Id = 42;
    FInstancedPropertyBag Params;
    Params.AddProperty(FName("State"), EPropertyBagPropertyType::String);
    Params.SetValueString(FName("State"), "Idle");
    Params.AddProperty(FName("Count"), EPropertyBagPropertyType::Int32);
    Params.SetValueInt32(FName("Count"), 3);
    // The agent at the origin lies straight ahead of the view, so it projects to the canvas centre
    // (320, 180).
    FOstraDebugCanvas Canvas(640, 360, 1.0f, FOstraDebugCanvasView{FVector(-500, 0, 0), FRotator(), 90.0f});

    FOstraAIStateTreeTask_AIStub_DebugText Known;
    // Tokens with an @ are filled from the parameters, while {red} is left for the canvas to read
    // as a colour.
    Known.Text = "State {@State} x{@Count}\n{red}hot";
    Known.ScreenOffset = FVector2D(0, 10);
    FDebugTextRun KnownRun(Known, Stub, &Params);
    ASSERT_EQ(KnownRun.Context.Start(), EStateTreeRunStatus::Running);
    // The task is taken from the tree, as that is the linked copy whose instance data the context
    // holds.
    const auto& Task = KnownRun.Tree->States[0].Tasks[0].Node.Get<FOstraAIStateTreeTask_AIStub_DebugText>();
    Task.DrawDebugText(Canvas, KnownRun.Data());
    EXPECT_EQ(Canvas.GetDrawnLines(), (std::vector<FString>{"State Idle x3", "hot"}));
    ASSERT_FALSE(Canvas.GetDrawn().empty());
    EXPECT_EQ(Canvas.GetDrawn().back().Color, (FColor{255, 0, 0, 255})) << "another token reaches the canvas as markup";
    // Half of 360 is 180, and the offset of 10 gives 190.
    EXPECT_EQ(Canvas.GetDrawn().front().Position.Y, 190.0) << "the projected point plus the screen offset";

    // A second text of the agent goes on in its section, below the first; an unknown token ends it.
    FOstraAIStateTreeTask_AIStub_DebugText Unknown;
    Unknown.Text = "A {@Missing} B {@State}";
    FDebugTextRun UnknownRun(Unknown, Stub, &Params);
    ASSERT_EQ(UnknownRun.Context.Start(), EStateTreeRunStatus::Running);
    // Both tasks belong to agent 42 and so share a name, which makes the second text continue the
    // first one's section.
    EXPECT_EQ(UnknownRun.Data().Name, KnownRun.Data().Name);
    UnknownRun.Tree->States[0].Tasks[0].Node.Get<FOstraAIStateTreeTask_AIStub_DebugText>().DrawDebugText(Canvas, UnknownRun.Data());
    // Drawing ends at the unknown token: " B " and the state after it are left out, although State
    // itself is known.
    EXPECT_EQ(Canvas.GetDrawnLines().back(), "A ERROR");
    // The first text took two lines of 16 units each, so the third line starts at 190 + 32 = 222.
    EXPECT_EQ(Canvas.GetDrawn().back().Position.Y, 190.0 + 2 * 16.0);
    KnownRun.Context.Stop();
    UnknownRun.Context.Stop();
}
} // namespace
