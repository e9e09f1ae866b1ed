// The logic-tree call-stack overlay ("ai.LT") drawn from a running agent's service: the words that choose its parts,
// the coroutine columns and their frame lines, the triggers panel shared by every agent, tickets and cooldown.
#include "LogicTreeServiceFixture.h"
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "OstraAIControllers.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraDebugCanvas.h"
#include "Framework/CapsuleComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

// A trigger the behaviour registers, silently.
struct FLTDisplayTrigger : FOstraAILogicNode_Trigger
{
    QS_DERIVED_STRUCT(FLTDisplayTrigger, FOstraAILogicNode_Trigger)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // The triggers panel prints this text with a count, as "Alarm [x1]".
    FString GetLabel() const override { return "Alarm"; }
    // Makes the behaviour register the trigger when it starts, which gives the panel a registrar
    // to list without further setup.
    bool IsRegisteredByBehavior() const override { return true; }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
};
QS_IMPLEMENT_STRUCT(FLTDisplayTrigger, "OstraAITests")

// A decorator shown as a coloured tag before its node.
struct FLTDisplayDecorator : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FLTDisplayDecorator, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override { return "Tagged"; }
    // These values also appear in the expected texts, as "{R=1 G=2 B=3}", and as the colour of the
    // drawn "[Tagged]" run.
    FColor GetColor() const override { return FColor{1, 2, 3, 255}; }
};
QS_IMPLEMENT_STRUCT(FLTDisplayDecorator, "OstraAITests")

// A running step whose run-time label carries its own colour markup.
struct FLTMarkupNode : FLTTestNode
{
    QS_DERIVED_STRUCT(FLTMarkupNode, FLTTestNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const override
    {
        // The markup is added only when both colours and run-time detail are asked for. {red}
        // opens a colour and {} closes it, so the drawing splits the label into "Hold " and "hot",
        // and the line's colour has to come back after it.
        return bColorMarkup && bRunTimeDetail ? Label + " {red}hot{}" : Label;
    }
    // The call stack draws the node's line in this colour; decorators, markup and counts stand out
    // against it.
    FColor GetBackgroundColor() const override { return FColor{10, 20, 30, 255}; }
};
QS_IMPLEMENT_STRUCT(FLTMarkupNode, "OstraAITests")

namespace
{
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using EStatus = EOstraAILogicTree_TaskRunStatus;
using FDrawn = FOstraDebugCanvas::FDrawnText;

constexpr FColor Blue{0, 0, 255, 255};

// Starts a real service for one agent and draws its overlay on a canvas that records every piece
// of text with its position, colour, scale and shadow. Tests look either at whole lines or at
// single runs, a run being a stretch of text in one colour.
class LogicTreeCallstackDisplayTest : public LogicTreeServiceTest
{
protected:
    // Idle.Watch: the alarm and the held step "Hold" (decorated) that keeps running.
    FOstraAIService_LogicTree& StartWatching()
    {
        FLTMarkupNode Hold;
        Hold.Label = "Hold";
        Hold.BeginAnswer = EStatus::Running;
        // Far more ticks than any test runs, so Hold stays on top of the stack.
        Hold.RunningTicks = 1000;
        Hold.Decorators.push_back(FInstancedStruct::Make(FLTDisplayDecorator()));
        return Start({LTNode("Root", std::nullopt,
                             {LTPhase("Idle", true, {LTBehavior("Watch", true, {FInstancedStruct::Make(FLTDisplayTrigger()), FInstancedStruct::Make(Hold)})})})});
    }
    // bEnabled is the category's own switch and Words are what was typed after it; tests vary the
    // two separately, because some words work with the switch off.
    static FOstraDebugServiceCategory Category(std::vector<FString> Words, bool bEnabled = false)
    {
        FOstraDebugServiceCategory Result;
        Result.Words = std::move(Words);
        Result.bEnabled = bEnabled;
        return Result;
    }
    // The camera stands 500 behind the agent on X and, with no rotation, looks along X straight at
    // it. Each call gives a new canvas, so runs of different draws never mix.
    std::unique_ptr<FOstraDebugCanvas> Canvas() const
    {
        return std::make_unique<FOstraDebugCanvas>(1280, 720, 1.0f, FOstraDebugCanvasView{Stub->GetStubLocation() - FVector(500, 0, 0), FRotator(), 90.0f});
    }
    // Works out on its own where the overlay should hang: 20 below the top of the agent's capsule,
    // projected to the screen. With a half height of 88 that is 68 above the stub's location.
    FVector2D Anchor(const FOstraDebugCanvas& On) const
    {
        const float HalfHeight = Cast<UCapsuleComponent>(Stub->GetPawn()->GetRootComponent())->GetScaledCapsuleHalfHeight();
        return On.ProjectLocation(Stub->GetStubLocation() + FVector(0, 0, HalfHeight - 20.0f));
    }
    // Finds the first run whose whole text matches, or null. A line drawn in several colours is
    // several runs and is not found by its full text.
    static const FDrawn* FindRun(const FOstraDebugCanvas& On, const FString& Text)
    {
        const auto& Drawn = On.GetDrawn();
        const auto It = std::find_if(Drawn.begin(), Drawn.end(), [&](const FDrawn& Run) { return Run.Text == Text; });
        return It != Drawn.end() ? &*It : nullptr;
    }
};

TEST_F(LogicTreeCallstackDisplayTest, TheWordsChooseThePartsAndAllOrOnLiftTheSwitch)
{
    FOstraAIService_LogicTree& Service = StartWatching();
    // The world is not ticked in this test, so one reading serves all the cases.
    const FString FrameNumber = QS::Printf("%d", int32(World()->GetFrameCounter()));
    struct FCase
    {
        std::vector<FString> Words;
        bool bEnabled;
        bool bTitle, bColumns, bTriggers, bFrame, bIndicator;
    };
    // No words draw nothing with the switch off and only the title with it on. "ON" lifts the
    // switch in any letter case but chooses no part. A "!" word takes a part away again: "all"
    // with "!triggers" keeps the rest, and "all" with "!all" leaves nothing, not even the title.
    // "callstack_status" and "callstack_id" only add detail to columns, so alone they show none,
    // while "callstack_mem" brings the columns with it.
    for (const FCase& Case : {
             FCase{{}, false, false, false, false, false, false},
             FCase{{}, true, true, false, false, false, false},
             FCase{{"ON"}, false, true, false, false, false, false},
             FCase{{"all", "!triggers"}, false, true, true, false, true, true},
             FCase{{"all", "!all"}, false, false, false, false, false, false},
             FCase{{"callstack_status", "callstack_id"}, true, true, false, false, false, false},
             FCase{{"callstack_mem"}, true, true, true, false, false, false},
             FCase{{"triggers", "frame", "!frame"}, true, true, false, true, false, false},
         })
    {
        const auto On = Canvas();
        Service.DrawDebugCallstack(*On, Category(Case.Words, Case.bEnabled));
        const std::vector<FString> Lines = On->GetDrawnLines();
        // Each part is recognised by one line of its own, compared as a whole: the title, Main's
        // column header, the panel's heading, the frame number and the indicator.
        const auto Has = [&](const FString& Line) { return std::find(Lines.begin(), Lines.end(), Line) != Lines.end(); };
        const FString Label = QS::Join(Case.Words, " ") + (Case.bEnabled ? " (on)" : "");
        EXPECT_EQ(Has("Idle.Watch"), Case.bTitle) << Label;
        EXPECT_EQ(Has("Main (Running)"), Case.bColumns) << Label;
        EXPECT_EQ(Has("[Executor] Main"), Case.bTriggers) << Label;
        EXPECT_EQ(Has(FrameNumber), Case.bFrame) << Label;
        EXPECT_EQ(Has("Defending"), Case.bIndicator) << Label;
    }

    // The title stands at the anchor in magenta; off screen, nothing at all is drawn.
    auto On = Canvas();
    Service.DrawDebugCallstack(*On, Category({"all"}));
    const FDrawn* Title = FindRun(*On, "Idle.Watch");
    ASSERT_NE(Title, nullptr);
    EXPECT_EQ(Title->Color, (FColor{255, 0, 255, 255}));
    // The scale is a float widened to double, which is not the same number as the double 1.1, so
    // the expected value takes the same route.
    EXPECT_EQ(Title->Scale, FVector2D(double(1.1f), double(1.1f)));
    EXPECT_EQ(Title->Position.Y, Anchor(*On).Y);
    // The camera now stands 500 in front of the agent and still looks along X, so the agent is
    // behind it.
    FOstraDebugCanvas Away(1280, 720, 1.0f, FOstraDebugCanvasView{Stub->GetStubLocation() + FVector(500, 0, 0), FRotator(), 90.0f});
    Service.DrawDebugCallstack(Away, Category({"all"}));
    EXPECT_TRUE(Away.GetDrawn().empty());
}

TEST_F(LogicTreeCallstackDisplayTest, EachCoroutineHasAColumnOfItsFramesWithStatusIdAndCounts)
{
    FOstraAIService_LogicTree& Service = StartWatching();
    const FOstraAILogicNode* Watch = Service.CurrentBehaviorNode;
    // Child 0 of the behaviour is the trigger; the held step is child 1.
    const FOstraAILogicNode* Hold = Watch->Children[1].GetPtr<FOstraAILogicNode>();
    // Both side coroutines run the very node that Main is holding, so the same step appears once
    // in every column.
    ASSERT_NE(Service.Executor->StartCoroutineFromNode(Hold, "Left", EOstraAILogicTree_CoroutineScope::Behavior, Watch), nullptr);
    ASSERT_NE(Service.Executor->StartCoroutineFromNode(Hold, "Right", EOstraAILogicTree_CoroutineScope::Behavior, Watch), nullptr);
    const auto On = Canvas();
    // Together the three words give each frame line its status, its id and its counts.
    Service.DrawDebugCallstack(*On, Category({"callstack_mem", "callstack_status", "callstack_id"}, true));
    const FVector2D At = Anchor(*On);

    // Three columns at sx - 375, sx - 75 and sx + 225, headers 25 below the anchor.
    const std::vector<std::pair<FString, double>> Headers = {{"Main (Running)", -375.0}, {"Left (Running)", -75.0}, {"Right (Running)", 225.0}};
    // Columns stand 300 apart and the first begins at 75 - 150 * count from the anchor: 75 - 450 =
    // -375 for three. A single column begins at 75 - 150 = -75, as the next test expects.
    for (const auto& [Header, Offset] : Headers)
    {
        const FDrawn* Run = FindRun(*On, Header);
        ASSERT_NE(Run, nullptr) << Header;
        EXPECT_EQ(Run->Position, FVector2D(At.X + Offset, At.Y + 25.0)) << Header;
        EXPECT_EQ(Run->Color, (FColor{255, 255, 0, 255}));
        EXPECT_TRUE(Run->bShadow);
    }
    const FDrawn* Owner = FindRun(*On, "Owner: Watch [Default]");
    ASSERT_NE(Owner, nullptr);
    // A line is 16 high times the text scale, 17.6 here. The tolerance covers the difference
    // between a float and a double 1.1.
    EXPECT_NEAR(Owner->Position.Y, At.Y + 25.0 + 16.0 * 1.1, 1e-3) << "on the line after the header";
    EXPECT_EQ(Owner->Color, (FColor{243, 156, 18, 255}));

    // A coroutine started from MAIN shows its link first; its bottom frame is one line lower, indented by 10.
    const FDrawn* Linked = nullptr;
    for (const FDrawn& Run : On->GetDrawn())
    {
        // The left column begins at -75, and only a link line there carries the " (linked)"
        // ending.
        if (Run.Position.X == At.X - 75.0 && Run.Text.find(" (linked)") != FString::npos)
        {
            Linked = &Run;
        }
    }
    ASSERT_NE(Linked, nullptr);
    EXPECT_EQ(Linked->Position.Y, At.Y + 70.0);
    EXPECT_EQ(Linked->Color, Blue);
    // Drawn lines have their markup taken out, so the node's "{red}hot{}" reads as plain "hot".
    const FString HoldLine = QS::Printf("[Running] [%d] [Tagged]Hold hot | N:1 D:0", int32(Hold->Id.Id));
    const std::vector<FString> Lines = On->GetDrawnLines();
    EXPECT_THAT(Lines, Contains(HoldLine));
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), HoldLine), 3) << "MAIN's and both coroutines' frames of the held step";

    // In the held step's line of the left column: the decorator in its own colour, then the line's colour again after
    // every "{}", the node's own markup included; a count above 0 in green, 0 in grey. Below the link and the
    // coroutine's own root, the step stands on the third line, indented by 20.
    std::vector<const FDrawn*> Runs;
    for (const FDrawn& Run : On->GetDrawn())
    {
        // Rows are 16 apart: the link at 70, the coroutine's root at 86, the held step at 102.
        // Each is indented by 10 more, which puts the step at -75 + 20 = -55. The right column's
        // step begins at 225 + 20 = 245, so the upper limit leaves it out.
        if (Run.Position.Y == At.Y + 102.0 && Run.Position.X >= At.X - 55.0 && Run.Position.X < At.X + 245.0)
        {
            Runs.push_back(&Run);
        }
    }
    // Guards the read of the first run; the exact number and order of runs are settled by the
    // comparison at the end.
    ASSERT_GE(Runs.size(), 6u);
    EXPECT_EQ(Runs[0]->Position.X, At.X - 55.0);
    constexpr FColor Line{10, 20, 30, 255}, Red{255, 0, 0, 255};
    std::vector<std::pair<FString, FColor>> Seen;
    for (const FDrawn* Run : Runs)
    {
        // Text and colour are paired so that one comparison checks both, in drawing order.
        Seen.emplace_back(Run->Text, Run->Color);
    }
    FColor Grey, Green;
    // Named colours are looked up in the canvas's own table, so this test does not fix their
    // values.
    ASSERT_TRUE(FOstraDebugCanvas::FindMarkupColor("grey", Grey));
    ASSERT_TRUE(FOstraDebugCanvas::FindMarkupColor("green", Green));
    EXPECT_THAT(Seen, ElementsAre(std::pair<FString, FColor>{QS::Printf("[Running] [%d] ", int32(Hold->Id.Id)), Line},
                                  std::pair<FString, FColor>{"[Tagged]", FColor{1, 2, 3, 255}}, std::pair<FString, FColor>{"Hold ", Line},
                                  std::pair<FString, FColor>{"hot", Red}, std::pair<FString, FColor>{" | ", Line},
                                  std::pair<FString, FColor>{"N:1 ", Green}, std::pair<FString, FColor>{"D:0", Grey}));
}

TEST_F(LogicTreeCallstackDisplayTest, AMainCoroutineWithoutFramesHasNothingToExecute)
{
    FOstraAIService_LogicTree& Service = StartWatching();
    FOstraAILogicTree_ExecutionContext* Main = Service.Executor->GetMainContext();
    // Stopping takes away all frames, but the coroutine stays in the service's list and keeps its
    // column, now headed "Main (Stopped)".
    Main->Stop();
    ASSERT_EQ(Main->GetNumFrames(), 0u);
    const auto On = Canvas();
    Service.DrawDebugCallstack(*On, Category({"callstack"}, true));
    const FVector2D At = Anchor(*On);
    EXPECT_THAT(On->GetDrawnLines(), ElementsAre("Idle.Watch", "Main (Stopped)", "Owner: (V)LTService", "Nothing to execute."));
    const FDrawn* Nothing = FindRun(*On, "Nothing to execute.");
    ASSERT_NE(Nothing, nullptr);
    EXPECT_EQ(Nothing->Color, (FColor{255, 0, 0, 255}));
    // The message takes the place of the first frame line, 70 below the anchor, in a single
    // column.
    EXPECT_EQ(Nothing->Position, FVector2D(At.X - 75.0, At.Y + 70.0));
}

TEST_F(LogicTreeCallstackDisplayTest, TheTriggersPanelsOfTwoAgentsFormOneListAtTheRightEdge)
{
    FOstraAIService_LogicTree& First = StartWatching();
    UAgentTestStub* FirstStub = Stub;
    UAgentTestStub* Second = MakeStub(8);
    GivePawn(Second);
    AI()->RegisterStub(Second);
    auto* SecondService = Second->ServiceTree().GetMutablePtr<FOstraAIService_LogicTree>();
    ASSERT_NE(SecondService, nullptr);

    // Both agents must draw on the same canvas, since the second panel continues where the first
    // one ended on it.
    const auto On = Canvas();
    First.DrawDebugCallstack(*On, Category({"triggers"}, true));
    const size_t FirstRuns = On->GetDrawn().size();
    const std::vector<FString> FirstLines = On->GetDrawnLines();
    Stub = Second;
    SecondService->DrawDebugCallstack(*On, Category({"triggers"}, true));
    // Canvas() aims its camera at Stub, so the first agent has to be back before the next canvases
    // are made.
    Stub = FirstStub;

    const FString Watch = OstraAILogicTree::GetNodeCaption(First.CurrentBehaviorNode);
    // The registrar is the current behaviour, which registered the alarm when it started. It is
    // listed under its own caption, with the trigger indented below it.
    EXPECT_THAT(FirstLines, ElementsAre("Idle.Watch", "[Executor] Main", Watch + " [registrar-stack]", "  registrar: " + Watch, "    Alarm [x1]"));
    const std::vector<FDrawn>& Drawn = On->GetDrawn();
    // Makes sure that the second agent drew at least its title and one panel line before those are
    // read by index.
    ASSERT_GT(Drawn.size(), FirstRuns + 1);
    // Run 0 is the agent's title, so the panel's first line is run 1.
    EXPECT_EQ(Drawn[1].Position.Y, 100.0) << "the panel starts 100 from the top";
    EXPECT_EQ(Drawn[FirstRuns - 1].Color, (FColor{50, 205, 50, 255})) << "a trigger node";
    // The second agent's title, then its panel just under the first's last line.
    EXPECT_EQ(Drawn[FirstRuns + 1].Text, "[Executor] Main");
    // One line height further down, 16 * 1.1 = 17.6, with no gap between the agents.
    EXPECT_EQ(Drawn[FirstRuns + 1].Position.Y, Drawn[FirstRuns - 1].Position.Y + 16.0 * double(1.1f));

    // Without an executor the panel says so.
    const auto Fresh = Canvas();
    // This second reference keeps the executor alive while the service goes without it for one
    // draw; it is put back because the next check needs it.
    const auto Kept = First.Executor;
    First.Executor.reset();
    First.DrawDebugCallstack(*Fresh, Category({"triggers"}, true));
    First.Executor = Kept;
    EXPECT_THAT(Fresh->GetDrawnLines(), ElementsAre("Idle.Watch", "No execution contexts."));

    // A coroutine that tracks no registrable says so under its title.
    const auto Coroutines = First.Executor->GetCoroutines();
    ASSERT_EQ(Coroutines.size(), 1u);
    // The registrars are copied out and restored right after the draw, so the coroutine ends the
    // test with what it had really registered.
    const auto Registrars = Coroutines.front()->Registrars;
    Coroutines.front()->Registrars.clear();
    const auto Empty = Canvas();
    First.DrawDebugCallstack(*Empty, Category({"triggers"}, true));
    Coroutines.front()->Registrars = Registrars;
    EXPECT_THAT(Empty->GetDrawnLines(), ElementsAre("Idle.Watch", "[Executor] Main", "No tracked registrables."));
}

TEST_F(LogicTreeCallstackDisplayTest, TicketsTheHelperCooldownAndTheIndicatorStandAroundTheAnchor)
{
    FOstraAIService_LogicTree& Service = StartWatching();
    // The ticket is written straight to the board, so no attack or ticket request is needed to
    // show it.
    Board()->HeldTickets.push_back({nullptr, TAG_OstraAI_Ticket_Standard, 0.0});
    const auto Tickets = Canvas();
    Service.DrawDebugCallstack(*Tickets, Category({"ticket"}, true));
    EXPECT_THAT(Tickets->GetDrawnLines(), ElementsAre("Idle.Watch", "STANDARD TICKET")) << "no helper ticket, no cooldown line";

    Board()->HeldTickets.push_back({nullptr, TAG_OstraAI_Ticket_Helper, 0.0});
    const auto NoCooldown = Canvas();
    Service.DrawDebugCallstack(*NoCooldown, Category({"ticket"}, true));
    // A helper ticket alone adds no cooldown line; that takes a cooldown that has been set, as
    // below.
    EXPECT_THAT(NoCooldown->GetDrawnLines(), ElementsAre("Idle.Watch", "STANDARD TICKET", "HELPER TICKET"));

    // The value is shown in whole units with a thousands separator and is cut, not rounded: 1234.7
    // gives "1,234".
    AI()->GetCooldownController()->SetCooldown(Stub, "GlobalHelperRangedAttack", 1234.7f, true, false);
    const auto On = Canvas();
    // "callstack" and "callstack_mem" must both be taken away, since either one alone brings the
    // columns. What is left of "all" is the tickets, the cooldown and the indicator.
    Service.DrawDebugCallstack(*On, Category({"all", "!callstack", "!callstack_mem", "!triggers", "!frame"}));
    EXPECT_THAT(On->GetDrawnLines(), ElementsAre("Idle.Watch", "STANDARD TICKET", "HELPER TICKET", "RANGED ATTACK COOLDOWN: 1,234", "Defending"));
    const FDrawn* Cooldown = FindRun(*On, "RANGED ATTACK COOLDOWN: 1,234");
    ASSERT_NE(Cooldown, nullptr);
    EXPECT_EQ(Cooldown->Color, (FColor{219, 219, 112, 255}));
    EXPECT_EQ(Cooldown->Scale, FVector2D(1.0, 1.0));
    EXPECT_EQ(FindRun(*On, "STANDARD TICKET")->Scale, FVector2D(1.5, 1.5));
}

TEST(LogicTreeDebugTextTest, TagsAndCaptionsAreWrittenInTheirFixedForms)
{
    // This is the markup the canvas reads: the first braces set a colour by its channels, the
    // empty pair ends it, and the square brackets are part of the text.
    EXPECT_EQ(OstraAILogicTree::FormatDebugTag(1, 22, 255, "NOT"), "{R=1 G=22 B=255}[NOT]{}");
    // A missing node still gets a caption, with -1 in place of an id, so callers need no check of
    // their own.
    EXPECT_EQ(OstraAILogicTree::GetNodeCaption(nullptr), "[-1] None");
    FLTTestNode Node;
    Node.Label = "Step";
    Node.Id.Id = 12;
    EXPECT_EQ(OstraAILogicTree::GetNodeCaption(&Node), "[12] Step");

    // Without a context nothing runs: the plain labels, decorators in brackets without colours.
    FLTTestNode Sub;
    Sub.Label = "Sub";
    Sub.Decorators.push_back(FInstancedStruct::Make(FLTDisplayDecorator()));
    Node.Decorators.push_back(FInstancedStruct::Make(FLTDisplayDecorator()));
    FOstraAILogicComplexNode Step;
    // Step only points at the two nodes, so both must outlive it.
    Step.Node = &Node;
    Step.SubNodes = {&Sub};
    // The parts are joined with nothing between them: the node's decorators, its label, then the
    // same for each sub-node.
    EXPECT_EQ(Step.GetDebugDescription(nullptr, false, false), "[Tagged]Step[Tagged]Sub");
    // With both flags set but no context, only the colour of the main node's decorator is added;
    // run-time detail has nothing to show.
    EXPECT_EQ(Step.GetDebugDescription(nullptr, true, true), "{R=1 G=2 B=3}[Tagged]{}Step[Tagged]Sub") << "a sub-node's decorators are never coloured";
}
} // namespace
