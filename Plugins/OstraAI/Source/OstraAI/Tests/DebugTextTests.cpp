#include "OstraAIService_LogicTree.h"
#include "OstraDebugServiceSubsystem.h"
#include "StateTree/OstraAIStateTreeTask_AIStub_DebugText.h"
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using FSeg = FOstraDebugTextSegment;

class DebugServiceTest : public FEngineTest
{
protected:
    UOstraDebugServiceSubsystem* Service() const { return UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(World()); }
    static FOstraDebugServiceDrawDelegate Callback(int32& Calls)
    {
        return FOstraDebugServiceDrawDelegate::CreateLambda([&Calls](UWorld*) { ++Calls; });
    }
};
} // namespace

TEST(DebugTextTemplateTest, ParsesLiteralsPlaceholdersTabsAndLines)
{
    const FOstraDebugTextTemplate Parsed = ParseDebugTextTemplate("HP {Health}\tok\n{Unclosed");
    ASSERT_EQ(Parsed.Lines.size(), 2u);
    EXPECT_EQ(Parsed.Lines[0], (FOstraDebugTextLine{{"HP ", false}, {"Health", true}, {"     ok", false}}));
    EXPECT_TRUE(Parsed.Lines[1].empty());

    const FOstraDebugTextTemplate Braces = ParseDebugTextTemplate("a}b{x}{y}");
    ASSERT_EQ(Braces.Lines.size(), 1u);
    EXPECT_EQ(Braces.Lines[0], (FOstraDebugTextLine{{"ab", false}, {"x", true}, {"y", true}}));
    EXPECT_EQ(ParseDebugTextTemplate("").Lines, std::vector<FOstraDebugTextLine>(1));
}

TEST_F(DebugServiceTest, CategoriesNeverExistSoCategoryAddsAnswerEmptyHandles)
{
    ASSERT_NE(Service(), nullptr);
    int32 Calls = 0;
    EXPECT_FALSE(Service()->AddDrawCallback("ai.ST", Callback(Calls)).IsValid());
    EXPECT_FALSE(Service()->AddToCategory("ai.LT", Callback(Calls)).IsValid());
    Service()->RemoveFromCategory("ai.ST", FDelegateHandle());

    const FDelegateHandle Always = Service()->AddAlwaysDrawn(Callback(Calls));
    EXPECT_TRUE(Always.IsValid());
    Loop.Tick();
    EXPECT_EQ(Calls, 0); // kept, never drawn
    Service()->RemoveAlwaysDrawn(Always);
    Service()->RemoveAlwaysDrawn(Always); // twice is harmless
    EXPECT_FALSE(Service()->IsAlwaysDrawnBound());
}

TEST_F(DebugServiceTest, TheDebugTextTaskRegistersOnlyWhenEnabled)
{
    auto* Stub = NewObject<UTestAIStub>();
    Stub->Id = 42;
    const FOstraAIStateTreeContext Context{Stub, World()};

    FOstraAIStateTreeTask_AIStub_DebugText Disabled;
    Disabled.bEnabled = false;
    Disabled.bForceDraw = true;
    FOstraAIStateTreeTask_AIStub_DebugText_InstanceData DisabledData;
    EXPECT_EQ(Disabled.EnterState(Context, DisabledData), EStateTreeRunStatus::Succeeded);
    EXPECT_FALSE(Service()->IsAlwaysDrawnBound());
    EXPECT_TRUE(DisabledData.Name.IsNone());

    FOstraAIStateTreeTask_AIStub_DebugText Forced;
    Forced.bForceDraw = true;
    Forced.Text = "{State}";
    FOstraAIStateTreeTask_AIStub_DebugText_InstanceData Data;
    EXPECT_EQ(Forced.EnterState(Context, Data), EStateTreeRunStatus::Running);
    EXPECT_TRUE(Service()->IsAlwaysDrawnBound());
    EXPECT_EQ(Data.Name, FName("DebugText42"));
    ASSERT_EQ(Data.DebugTextTemplate.Lines.size(), 1u);
    EXPECT_EQ(Data.DebugTextTemplate.Lines[0], (FOstraDebugTextLine{{"State", true}}));
    Forced.ExitState(Context, Data);
    EXPECT_FALSE(Service()->IsAlwaysDrawnBound());

    // In a category: the service has none, so nothing is held and the exit has nothing to remove.
    FOstraAIStateTreeTask_AIStub_DebugText InCategory;
    FOstraAIStateTreeTask_AIStub_DebugText_InstanceData CategoryData;
    EXPECT_EQ(InCategory.EnterState(Context, CategoryData), EStateTreeRunStatus::Running);
    EXPECT_FALSE(CategoryData.Handle.IsValid());
    InCategory.ExitState(Context, CategoryData);
}

TEST_F(DebugServiceTest, TheLogicTreeTeardownLetsItsExecutionsGo)
{
    FOstraAIService_LogicTree Service;
    auto Shared = std::make_shared<FOstraLogicTreeExecution>();
    Service.Execution = Shared;
    Service.TestExecution = std::make_shared<FOstraLogicTreeExecution>();
    std::weak_ptr<FOstraLogicTreeExecution> Test = Service.TestExecution;
    Service.Teardown(World());
    EXPECT_EQ(Service.Execution, nullptr);
    EXPECT_TRUE(Test.expired());
    EXPECT_EQ(Shared.use_count(), 1); // still held elsewhere, not destroyed
    Service.Teardown(nullptr); // no world, no service: nothing further
}
