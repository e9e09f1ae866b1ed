// Actions over small asset trees: which branch a request chooses, how the fragments found there start, wait, tick
// and end, and how montage fragments choose their montage and label themselves.
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Actions/Fragments/OstraAIActionFragment_Filter.h"
#include "Actions/Fragments/OstraAIActionFragment_Montage.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "AIAgentFixture.h"
#include "AIStubsInRangeFixture.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "OstraAIControllers.h"
#include "OstraAIPayloads.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "OstraGenericTree.h"
#include "Params/OstraAIParams.h"
#include "TestSupport/AllocationCounter.h"

#include <gmock/gmock.h>

#include <functional>

// A fragment that records its starts and ends; bHold keeps it running until the test finishes it.
struct FRecordingFragment : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FRecordingFragment, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override
    {
        // Puts the fragment on the context's collected list. Collecting happens while the tree is
        // walked, before any Start, so a test can read the choice through GetCollected without
        // running anything.
        Context.CollectFragment(*this);
        if (bCompletes)
        {
            Context.MarkBranchComplete();
        }
        return true;
    }
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override
    {
        Log->push_back("start " + Name);
        // The result says whether the fragment stays running. With true the action stays
        // unfinished and End is heard later; with false the fragment is over at once and no "end"
        // line follows for it.
        return bHold;
    }
    void End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override { Log->push_back("end " + Name); }
    FString Name;
    bool bHold = false;
    bool bCompletes = false;
    // Borrowed from the test. Building a tree copies the fragment into an instanced struct, and
    // through this pointer each copy still writes to the same list, which must outlive the action.
    std::vector<FString>* Log = nullptr;
};
QS_IMPLEMENT_STRUCT(FRecordingFragment, "OstraAITests")

// A fragment that runs a test's hook when it starts, and ends at once.
struct FHookFragment : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FHookFragment, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override
    {
        Context.CollectFragment(*this);
        return true;
    }
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override
    {
        (*Hook)();
        return false;
    }
    // Points at the test's variable instead of holding a function, so a test can assign another
    // hook after the tree has been built. Start calls it without a check, so it has to be set.
    std::function<void()>* Hook = nullptr;
};
QS_IMPLEMENT_STRUCT(FHookFragment, "OstraAITests")

// Notes the tags of the last action it hears has finished: where they are, and whether the test's tag is there.
struct FFinishedTagsService : FOstraAIService
{
    QS_DERIVED_STRUCT(FFinishedTagsService, FOstraAIService)
    void OnActionFinished(UOstraAIActionExecutionContext* Action) override
    {
        *Seen = Action->GetTags().HasTagExact(TAG_OstraAI_Direction_Left) ? Action->GetTags().GetGameplayTagArray().data() : nullptr;
    }
    // Where to write the result, in a variable of the test. It receives the address of the tag
    // array, not a copy, so that a later step can tell whether the same memory moved on; it
    // becomes null if the expected tag is absent.
    const FGameplayTag** Seen = nullptr;
};
QS_IMPLEMENT_STRUCT(FFinishedTagsService, "OstraAITests")

// A wait of another meaning: the delay does not read it.
struct FDerivedWaitParams : FOstraAIParams_Wait
{
    // Gives the struct an identity of its own while it inherits Duration, so a lookup for exactly
    // FOstraAIParams_Wait does not find it.
    QS_DERIVED_STRUCT(FDerivedWaitParams, FOstraAIParams_Wait)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
};
QS_IMPLEMENT_STRUCT(FDerivedWaitParams, "OstraAITests")

namespace
{
// Takes the fragment by value, gives that copy its children and copies it again into the instanced
// struct. The caller's fragment stays as it was and can serve as a template for several nodes.
template <typename T>
FInstancedStruct Node(T Fragment, std::vector<FInstancedStruct> Children = {})
{
    Fragment.Children = std::move(Children);
    return FInstancedStruct::Make(Fragment);
}

FInstancedStruct TagFilter(const FGameplayTag& Tag, std::vector<FInstancedStruct> Children)
{
    FOstraAIActionFragment_Filter_Tag Filter;
    Filter.Tag = Tag;
    return Node(Filter, std::move(Children));
}

FInstancedStruct Montage(const char* Name, std::vector<FInstancedStruct> Children = {})
{
    FOstraAIActionFragment_Montage Fragment;
    // An empty name leaves the montage list empty, which is how the branch test gets a fragment
    // with nothing to play. A name such as M_Swing becomes /Game/AI/M_Swing.M_Swing, whose asset
    // name reads back as M_Swing.
    if (*Name)
    {
        Fragment.Montages.emplace_back(FSoftObjectPath(QS::Printf("/Game/AI/%s.%s", Name, Name)));
    }
    return Node(Fragment, std::move(Children));
}
} // namespace

class AIActionTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the world, the definition and the AI used below belong to
        // it. The tree starts without roots; each test sets RootNodes before it begins an action
        // and may replace them between actions.
        AIAgentTest::SetUp();
        Tree = NewObject<UOstraGenericTree>(World());
        Definition->AssetTreeGeneric = Tree;
        Stub = MakeStub(5);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
    }
    // By default the fragment ends as soon as it has started. Pass bHold to keep the action open
    // until it is stopped, which is also what makes an "end" line appear.
    FInstancedStruct Recording(const char* Name, bool bHold = false, std::vector<FInstancedStruct> Children = {}, bool bCompletes = false)
    {
        FRecordingFragment Fragment;
        Fragment.Name = Name;
        Fragment.bHold = bHold;
        Fragment.bCompletes = bCompletes;
        Fragment.Log = &Log;
        return Node(Fragment, std::move(Children));
    }
    // Builds a context by hand instead of asking the agent to perform the action. The walk has
    // then collected fragments but started none, and the test itself calls RunFragments,
    // TickAction and EndAction.
    UOstraAIActionExecutionContext* Begin(const FGameplayTag& ActionTag, std::vector<FGameplayTag> Extra = {}, FInstancedStruct Params = {})
    {
        auto* Context = NewObject<UOstraAIActionExecutionContext>(Stub);
        Context->AIStub = Stub;
        Context->ActionDesc.ActionTag = ActionTag;
        Context->ActionDesc.Tags.AddTag(ActionTag);
        for (const FGameplayTag& Tag : Extra)
        {
            // An extra tag joins the tags without becoming the action tag, and that is enough for
            // a filter to match it.
            Context->ActionDesc.Tags.AddTag(Tag);
        }
        Context->ActionDesc.Params = std::move(Params);
        // The context is returned even when beginning fails, so a test can still look at what was
        // collected. Check bBegun before running it.
        bBegun = Context->BeginAction();
        return Context;
    }
    // The names of the montages collected, in order.
    static std::vector<FString> CollectedMontages(const UOstraAIActionExecutionContext& Context)
    {
        std::vector<FString> Names;
        for (const auto& [Fragment, Parent] : Context.GetCollected())
        {
            // The static cast is valid only because IsA has confirmed the type; fragments of other
            // kinds are passed over.
            if (const auto* Montage = Fragment->IsA(FOstraAIActionFragment_Montage::StaticStruct()) ? static_cast<const FOstraAIActionFragment_Montage*>(Fragment) : nullptr)
            {
                // Reading the front needs at least one montage. This holds for what was collected,
                // since the walk skips a fragment with an empty list.
                Names.push_back(Montage->Montages.front().GetAssetName());
            }
        }
        return Names;
    }

    UOstraGenericTree* Tree = nullptr;
    UAgentTestStub* Stub = nullptr;
    std::vector<FString> Log;
    // Result of the latest Begin only; the next call overwrites it.
    bool bBegun = false;
};

TEST_F(AIActionTest, TheBranchIsChosenByTheWeightsOfTheFiltersNamingTheAction)
{
    const FGameplayTag Melee = TAG_OstraAI_Action_Attack_Melee;
    const FGameplayTag Swing = TAG_OstraAI_Action_Attack_Melee_Swing;
    // Neither complex filter holds any filter of its own. With the operator left at its default
    // nothing can pass, while AND has nothing that could fail.
    FOstraAIActionFragment_Filter_Complex Or;
    FOstraAIActionFragment_Filter_Complex And;
    And.Operator = EActionFragment_FilterOperator::AND;
    FOstraAIActionFragment Disabled;
    Disabled.bEnabled = false;
    struct FCase
    {
        const char* Name;
        std::vector<FInstancedStruct> Roots;
        std::vector<FString> Expected;
    };
    const FCase Cases[] = {
        {"the more specific of two sibling filters wins", {TagFilter(Melee, {Montage("M_Melee")}), TagFilter(Swing, {Montage("M_Swing")})}, {"M_Swing"}},
        {"equal weights keep the first", {TagFilter(Melee, {Montage("M_First")}), TagFilter(Melee, {Montage("M_Second")})}, {"M_First"}},
        {"a broader filter is no candidate", {TagFilter(TAG_OstraAI_Action_Attack, {Montage("M_Broad")})}, {}},
        {"an empty OR fails", {TagFilter(Melee, {Node(Or, {Montage("M_Or")})})}, {}},
        {"an empty AND passes", {TagFilter(Melee, {Node(And, {Montage("M_And")})})}, {"M_And"}},
        {"a failing filter drops its subtree", {TagFilter(Melee, {TagFilter(TAG_OstraAI_Action_Generic_Wait, {Montage("M_Dropped")})})}, {}},
        {"a disabled fragment hides its subtree", {TagFilter(Melee, {Node(Disabled, {Montage("M_Hidden")})})}, {}},
        {"an empty montage list is skipped with its children",
         {TagFilter(Melee, {Montage("", {Montage("M_Child")}), Montage("M_Next")})},
         {"M_Next"}},
    };
    for (const FCase& Case : Cases)
    {
        // One root: the walk stops after the first root that gave a candidate.
        Tree->RootNodes = {Node(FOstraAIActionFragment(), Case.Roots)};
        // Each request names Melee and carries Swing as well, so both filters of the first row
        // match. Swing weighs 1.02 against Melee's 1.015 and wins although it stands second; on a
        // tie a later branch does not replace an earlier one.
        UOstraAIActionExecutionContext* Context = Begin(Melee, {Swing});
        EXPECT_THAT(CollectedMontages(*Context), testing::ElementsAreArray(Case.Expected)) << Case.Name;
        // In these rows the action begins exactly when something was collected, so an empty
        // expectation also means that BeginAction returned false.
        EXPECT_EQ(bBegun, !Case.Expected.empty()) << Case.Name;
    }
}

TEST_F(AIActionTest, TagWeightsGrowWithDepthUnlessTheSettingsNameThem)
{
    // One more level adds 0.005: the four names of OstraAI.Action.Attack.Melee give 1.015 and
    // Swing below it gives 1.02. This small gap is what lets the more specific filter win.
    EXPECT_FLOAT_EQ(OstraAIActions::GetTagSelectionWeight(TAG_OstraAI_Action_Attack_Melee), 1.015f);
    EXPECT_FLOAT_EQ(OstraAIActions::GetTagSelectionWeight(TAG_OstraAI_Action_Attack_Melee_Swing), 1.02f);
    // An entry for a parent tag also covers the tags below it and replaces the weight by depth:
    // Swing takes the 3.0 of Attack, not 1.02.
    ChangeDefaults<UOstraAISettings>()->TagSelectionWeights = {{TAG_OstraAI_Action_Attack, 3.0f}};
    EXPECT_FLOAT_EQ(OstraAIActions::GetTagSelectionWeight(TAG_OstraAI_Action_Attack_Melee_Swing), 3.0f);
    // Takes the entry out of the shared defaults again, so that nothing run afterwards is weighed
    // by it.
    ChangeDefaults<UOstraAISettings>()->TagSelectionWeights.clear();
}

TEST_F(AIActionTest, ABranchWithoutCompletionKeepsWhatWasCollectedAndTheBuiltInWaitFillsAnEmptyWalk)
{
    // This fragment never marks its branch complete, yet the action begins with it.
    Tree->RootNodes = {Recording("sound")};
    UOstraAIActionExecutionContext* Context = Begin(TAG_OstraAI_Action_Attack_Melee);
    EXPECT_TRUE(bBegun);
    ASSERT_EQ(Context->GetCollected().size(), 1u);

    Tree->RootNodes.clear();
    Context = Begin(TAG_OstraAI_Action_Generic_Wait);
    ASSERT_TRUE(bBegun);
    // With no roots at all, a wait request still gets one delay fragment that is not in the tree.
    EXPECT_TRUE(Context->GetCollected().front().first->IsA(FOstraAIActionFragment_Delay::StaticStruct()));
    // The built-in delay does not write parameters into the request, which had none.
    EXPECT_FALSE(Context->GetActionDesc().Params.IsValid());
    // An attack has no such fallback, so with an empty tree it cannot begin.
    Begin(TAG_OstraAI_Action_Attack_Melee);
    EXPECT_FALSE(bBegun);
}

TEST_F(AIActionTest, DelaysHoldTheirChildrenUntilTheirTimeHasPassed)
{
    FOstraAIActionFragment_Delay Half;
    Half.Delay = 0.5f;
    FOstraAIParams_Wait Wait;
    Wait.Duration = 2.0f;
    // Same duration as the plain wait, so only the type of the parameters can explain a different
    // result.
    FDerivedWaitParams Derived;
    Derived.Duration = 2.0f;
    struct FCase
    {
        const char* Name;
        float Delay;
        FInstancedStruct Params;
        // Ticks until the child starts: 0.5 s / 0.25 s = 2 and 2.0 s / 0.25 s = 8. A zero stands
        // for no delay and is raised to one tick in the check below.
        int32 TicksOfQuarterSecond;
    };
    const FCase Cases[] = {
        {"the authored delay", 0.5f, {}, 2},
        {"a plain wait's duration", 0.0f, FInstancedStruct::Make(Wait), 8},
        {"a derived wait does not count", 0.0f, FInstancedStruct::Make(Derived), 0},
    };
    for (const FCase& Case : Cases)
    {
        Log.clear();
        FOstraAIActionFragment_Delay Delay;
        Delay.Delay = Case.Delay;
        // The root ends at once, the delay stands between it and the child, and the child holds.
        // The log thus shows separately when the walk down starts and when the delay lets it go
        // on.
        Tree->RootNodes = {Recording("root", false, {Node(Delay, {Recording("child", true)})})};
        UOstraAIActionExecutionContext* Context = Begin(TAG_OstraAI_Action_Generic_Wait, {}, Case.Params);
        ASSERT_TRUE(bBegun) << Case.Name;
        Context->RunFragments();
        // Even without a delay the child has not started here: RunFragments starts the delay, and
        // only a tick can let it pass.
        EXPECT_THAT(Log, testing::ElementsAre("start root")) << Case.Name;
        int32 Ticks = 0;
        // The child's start is the second entry and ends the loop. The limit of 20 turns a delay
        // that never passes into a failed check instead of an endless loop.
        while (Log.size() == 1 && Ticks < 20)
        {
            // A quarter is exact in binary, so the sums reach 0.5 and 2.0 without rounding and the
            // number of ticks is certain.
            Context->TickAction(0.25f);
            ++Ticks;
        }
        // A delay of zero is still judged in a tick, hence at least one.
        EXPECT_EQ(Ticks, std::max(Case.TicksOfQuarterSecond, 1)) << Case.Name;
        EXPECT_THAT(Log, testing::ElementsAre("start root", "start child")) << Case.Name;
        // The child holds the action; Stop finishes it and the end reaches the running fragments only.
        EXPECT_FALSE(Context->IsFinished()) << Case.Name;
        Context->Stop(false);
        EXPECT_TRUE(Context->IsFinished());
        Context->EndAction();
        EXPECT_THAT(Log, testing::ElementsAre("start root", "start child", "end child")) << Case.Name;
    }
}

TEST_F(AIActionTest, WaitingForAnEventRunsTheChildrenOnAnExactMatchOnceOrEveryTime)
{
    for (const bool bMultiple : {false, true})
    {
        Log.clear();
        FOstraAIActionFragment_WaitForEvent Wait;
        Wait.EventTag = TAG_OstraAI_Event_AnimNotify_SpawnProjectile;
        // Decides whether the wait is used up by its first match or stays ready for the next one.
        Wait.bAllowExecutingMultipleTimes = bMultiple;
        Tree->RootNodes = {Node(Wait, {Recording("child")})};
        UOstraAIActionExecutionContext* Context = Begin(TAG_OstraAI_Action_Generic_Wait);
        ASSERT_TRUE(bBegun);
        Context->RunFragments();
        // Waiting holds nothing open.
        EXPECT_TRUE(Context->IsFinished());
        // The action already counts as finished, but it has not been ended, so its wait still
        // hears events. This tag is a sibling of the awaited one and must not match.
        Context->DispatchEvent(TAG_OstraAI_Event_AnimNotify_SpecialHit);
        EXPECT_TRUE(Log.empty());
        Context->DispatchEvent(TAG_OstraAI_Event_AnimNotify_SpawnProjectile);
        Context->DispatchEvent(TAG_OstraAI_Event_AnimNotify_SpawnProjectile);
        // Both deliveries match. A wait for one time starts its child on the first only, while the
        // other starts it on each; the child ends at once, so it is not still running when the
        // second arrives.
        EXPECT_EQ(Log.size(), bMultiple ? 2u : 1u);
    }
}

// An event reaching the agent walks its running actions as they were when it arrived, whatever a handler does to the
// list: Alarm's waiting child runs the row's hook, then Cheer's hears the event unless the hook ended it.
TEST_F(AIActionTest, AnEventReachesTheRunningActionsAsTheyWereWhenItArrived)
{
    // Alarm, Cheer and Fix wait for this tag and Give alone waits for the other, so a start of
    // Give shows that the nested event was delivered.
    const FGameplayTag Heard = TAG_OstraAI_Event_AnimNotify_SpawnProjectile;
    const FGameplayTag Other = TAG_OstraAI_Event_AnimNotify_SpecialHit;
    auto WaitFor = [](const FGameplayTag& Tag, FInstancedStruct Child) {
        FOstraAIActionFragment_WaitForEvent Wait;
        Wait.EventTag = Tag;
        return Node(Wait, {std::move(Child)});
    };
    // The tree keeps a pointer to this variable. Each row assigns its own hook to it, and the tree
    // needs no rebuilding.
    std::function<void()> Hook;
    FHookFragment Hooked;
    Hooked.Hook = &Hook;
    // Each action has a filter of its own, so performing one collects just its own branch and the
    // log names the action that heard the event.
    Tree->RootNodes = {TagFilter(TAG_OstraAI_Action_Generic_Alarm, {WaitFor(Heard, Node(Hooked))}),
                       TagFilter(TAG_OstraAI_Action_Generic_Cheer, {WaitFor(Heard, Recording("cheer"))}),
                       TagFilter(TAG_OstraAI_Action_Generic_Fix, {WaitFor(Heard, Recording("fix"))}),
                       TagFilter(TAG_OstraAI_Action_Generic_Give, {WaitFor(Other, Recording("give"))})};
    // The lambdas capture this pointer by reference and so act on the agent of the current row,
    // although they are made before any agent exists.
    UAgentTestStub* Agent = nullptr;
    auto Perform = [&Agent](const FGameplayTag& Action, bool bParallel) {
        FOstraAIActionDesc Desc;
        Desc.ActionTag = Action;
        if (bParallel)
        {
            // Without this tag the new action ends those already running, which is the difference
            // between the second and third rows.
            Desc.Tags.AddTag(TAG_OstraAI_ExecutionMode_Parallel);
        }
        return Agent->BP_PerformAction(Desc);
    };
    auto Deliver = [&Agent](const FGameplayTag& Tag) {
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        // Delivery is immediate. A handler that calls it starts a second walk inside the first,
        // which is why Give comes before Cheer in the last row.
        Agent->ReceiveEvent(Event);
    };
    struct FCase
    {
        const char* Name;
        std::function<void()> Hook;
        std::vector<FString> AfterFirst;
        // The log is not cleared between the deliveries, so this is the whole list after both.
        // Each wait here serves one event: Cheer appears once in total, and Alarm's hook does not
        // run again on the second delivery.
        std::vector<FString> AfterSecond;
    };
    const FCase Cases[] = {
        {"nothing changes the list", [] {}, {"start cheer"}, {"start cheer"}},
        // The action started during the walk hears the next event, not this one.
        {"a handler starts a parallel action", [&] { Perform(TAG_OstraAI_Action_Generic_Fix, true); }, {"start cheer"}, {"start cheer", "start fix"}},
        // Starting a sequential action ends the running ones: Cheer, ended, hears nothing.
        {"a handler ends the later action", [&] { Perform(TAG_OstraAI_Action_Generic_Fix, false); }, {}, {"start fix"}},
        // A delivery nested in the walk reaches Give; the outer walk still reaches Cheer.
        {"a handler delivers another event to the agent", [&] { Deliver(Other); }, {"start give", "start cheer"}, {"start give", "start cheer"}},
    };
    uint32 Id = 20;
    for (const FCase& Case : Cases)
    {
        // A new agent for each row, so no action left running by an earlier row can hear this
        // row's events.
        Agent = MakeStub(Id++);
        GivePawn(Agent);
        AI()->RegisterStub(Agent);
        Log.clear();
        Hook = Case.Hook;
        // The order matters: Alarm has to stand before Cheer, so that its hook runs while Cheer is
        // still to be reached. All three are parallel, or each would end the one before it.
        ASSERT_NE(Perform(TAG_OstraAI_Action_Generic_Alarm, true), nullptr) << Case.Name;
        ASSERT_NE(Perform(TAG_OstraAI_Action_Generic_Cheer, true), nullptr) << Case.Name;
        ASSERT_NE(Perform(TAG_OstraAI_Action_Generic_Give, true), nullptr) << Case.Name;
        Deliver(Heard);
        EXPECT_EQ(Log, Case.AfterFirst) << Case.Name;
        Deliver(Heard);
        EXPECT_EQ(Log, Case.AfterSecond) << Case.Name;
    }
}

TEST(AIActionMontages, TheLabelKeepsSixtyCharactersOfNamesAndShowsTheRate)
{
    std::vector<TSoftObjectPtr<UAnimMontage>> Montages;
    for (char Letter : FString("ABCDE"))
    {
        // Two characters, the letter and 17 more make names of 20. Two names with their separator
        // take 42 characters; a third would bring the label to 64, past sixty, so three of the
        // five are only counted.
        const FString Name = FString("M_") + Letter + FString(17, 'x');
        Montages.emplace_back(FSoftObjectPath("/Game/AI/" + Name + "." + Name));
    }
    EXPECT_EQ(OstraAIActions::MontageListLabel(Montages, 1.0f), "M_Axxxxxxxxxxxxxxxxx, M_Bxxxxxxxxxxxxxxxxx [+ 3 more]");
    // The rate appears only when it differs from 1, and its prefix does not reduce the names shown
    // here.
    EXPECT_EQ(OstraAIActions::MontageListLabel(Montages, 1.5f), "x1.5 : M_Axxxxxxxxxxxxxxxxx, M_Bxxxxxxxxxxxxxxxxx [+ 3 more]");
    Montages.resize(1);
    // When every name fits there is no count at the end.
    EXPECT_EQ(OstraAIActions::MontageListLabel(Montages, 1.0f), "M_Axxxxxxxxxxxxxxxxx");
}

TEST(AIActionMontages, TheShuffleBagNeverRepeatsALateMontageUntilAllWerePicked)
{
    // Makes the run repeatable. The checks accept the picks in any order, so they do not depend on
    // this seed.
    FMath::SRand(7);
    FOstraAIMontageShuffleMemory Bag;
    std::vector<int32> Picks;
    for (float Now : {0.5f, 1.0f, 1.5f})
    {
        // Three picks from three montages empty the bag, so each index has to come up exactly
        // once.
        Picks.push_back(OstraAIActions::PickFromShuffleBag(Bag, 3, Now));
    }
    EXPECT_THAT(Picks, testing::UnorderedElementsAre(0, 1, 2));
    // Every montage was picked lately: a new bag begins instead of finding none.
    const int32 Fourth = OstraAIActions::PickFromShuffleBag(Bag, 3, 1.8f);
    // All three are still recent at 1.8 s, so the recent list cannot exclude anything and any
    // valid index is right.
    EXPECT_GE(Fourth, 0);
    EXPECT_LT(Fourth, 3);

    // A at 0 s, B at 10 s, C at 11 s: only B and C are recent at 12 s, so the new bag takes A.
    FOstraAIMontageShuffleMemory Timed;
    // The memory as it stands after picking 0 and then 1, with 0 already gone from the recent
    // list. Setting it by hand avoids depending on random draws.
    Timed.UsedIndices = {0, 1};
    Timed.RecentIndices = {1};
    Timed.LastPickTime = 10.0f;
    // Index 2 is the only one left in the bag, so the result is certain. The gap of one second
    // keeps 1 on the recent list beside it.
    EXPECT_EQ(OstraAIActions::PickFromShuffleBag(Timed, 3, 11.0f), 2);
    EXPECT_THAT(Timed.RecentIndices, testing::ElementsAre(1, 2));
    // The bag is used up and starts anew. Leaving out the recent 1 and 2 leaves only 0, again
    // without any chance involved.
    EXPECT_EQ(OstraAIActions::PickFromShuffleBag(Timed, 3, 12.0f), 0);
    // A single montage leaves the memory alone.
    FOstraAIMontageShuffleMemory Single;
    EXPECT_EQ(OstraAIActions::PickFromShuffleBag(Single, 1, 3.0f), 0);
    EXPECT_TRUE(Single.UsedIndices.empty());
}

TEST(AIActionMontages, APureRandomDrawScalesTheFifteenBitValue)
{
    for (int32 Seed : {1, 2, 3})
    {
        FMath::SRand(uint32(Seed));
        const int32 Raw = FMath::Rand();
        // Seeding again lets RandomIndex draw the same value that was just read into Raw.
        FMath::SRand(uint32(Seed));
        // The mask leaves 0 to 32767 and the factor maps this to 0 to about 1, with the upper end
        // included. 16384 gives about 0.50002, times 4 about 2.00006, so index 2; 32767 gives
        // about 4 and needs the limit of 3.
        const float U = float(Raw & 0x7FFF) * 3.0518509e-05f;
        EXPECT_EQ(OstraAIActions::RandomIndex(4), std::min(int32(U * 4.0f), 3));
    }
    // With no entries the result is 0, not -1. It is no valid index then, so a caller has to check
    // for an empty list first.
    EXPECT_EQ(OstraAIActions::RandomIndex(0), 0);
    EXPECT_EQ(OstraAIActions::HashMontageList({}), 0u);
}

TEST_F(AIActionTest, ARequestWithoutAssetsFailsAloudUnlessOptional)
{
    FOstraAIActionDesc Desc;
    Desc.ActionTag = TAG_OstraAI_Action_Attack_Melee;
    // The tree has no roots in this test, so nothing can be collected and no action comes back.
    EXPECT_EQ(Stub->BP_PerformAction(Desc), nullptr);
    EXPECT_THAT(Lines, testing::Contains("ERROR - No Assets for Action: OstraAI.Action.Attack.Melee"));
    // Drops the first error, so that the check below sees only what the optional request writes.
    Lines.clear();
    // The flag only silences the message; the caller still gets null and has to handle it.
    Desc.bOptional = true;
    EXPECT_EQ(Stub->BP_PerformAction(Desc), nullptr);
    EXPECT_TRUE(Lines.empty());
}

TEST_F(AIActionTest, AnExclusiveActionInterruptsTheRunningOneAndAParallelOneLeavesIt)
{
    // One branch serves every request of this test, and its fragment holds, so an action ends here
    // only when another one ends it.
    Tree->RootNodes = {TagFilter(TAG_OstraAI_Action, {Recording("held", true)})};
    FOstraAIActionDesc First;
    First.ActionTag = TAG_OstraAI_Action_Attack_Melee;
    UOstraAIActionExecutionContext* Running = Stub->BP_PerformAction(First);
    ASSERT_NE(Running, nullptr);
    FOstraAIActionDesc Parallel;
    Parallel.ActionTag = TAG_OstraAI_Action_Generic_Wait;
    Parallel.Tags.AddTag(TAG_OstraAI_ExecutionMode_Parallel);
    UOstraAIActionExecutionContext* Beside = Stub->BP_PerformAction(Parallel);
    ASSERT_NE(Beside, nullptr);
    EXPECT_FALSE(Running->IsEnded());
    // A parallel action interrupts nothing and therefore names no interrupted action.
    EXPECT_FALSE(Beside->InterruptedActionTag.IsValid());
    EXPECT_EQ(Stub->GetAIBoard()->ActiveActions.size(), 2u);

    FOstraAIActionDesc Next;
    Next.ActionTag = TAG_OstraAI_Action_Generic_Wait;
    UOstraAIActionExecutionContext* Exclusive = Stub->BP_PerformAction(Next);
    ASSERT_NE(Exclusive, nullptr);
    // The running actions end within the call that starts the exclusive one, before any tick.
    EXPECT_TRUE(Running->IsEnded());
    // Two actions were running, the attack and then the wait started beside it. Only one tag can
    // be kept, and it is that of the later one.
    EXPECT_EQ(Exclusive->InterruptedActionTag, TAG_OstraAI_Action_Generic_Wait) << "the latest running action";
    // The ended ones leave the board at the agent's next update and their fragments have ended.
    Stub->Tick(0.1f);
    EXPECT_THAT(Stub->GetAIBoard()->ActiveActions, testing::ElementsAre(Exclusive));
    // The attack and the parallel wait have each ended their fragment. The exclusive action has
    // started the same fragment and still holds it, so the count is two and not three.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "end held"), 2);
}

TEST_F(AIActionTest, AnActionThatEndsTellsTheAgentWhichActionFinishedWithTheRequestsTags)
{
    Tree->RootNodes = {TagFilter(TAG_OstraAI_Action, {Recording("held", true)})};
    std::vector<FOstraAI_Action_Payload> Finished;
    const FDelegateHandle Heard = AI()->OnEventReported.AddLambda([&Finished](const FOstraAIEvent& Event) {
        // Other events pass through the same delegate. GetPtr gives null for a payload of another
        // type, so the copy below is made only from the right one.
        if (Event.EventTag == TAG_OstraAI_Event_ActionFinished && Event.Payload.GetPtr<FOstraAI_Action_Payload>())
        {
            Finished.push_back(Event.Payload.Get<FOstraAI_Action_Payload>());
        }
    });
    FOstraAIActionDesc Request;
    Request.ActionTag = TAG_OstraAI_Action_Generic_Wait;
    Request.Tags.AddTag(TAG_OstraAI_Direction_Left);
    UOstraAIActionExecutionContext* Action = Stub->BP_PerformAction(Request);
    ASSERT_NE(Action, nullptr);
    Stub->Tick(0.1f);
    EXPECT_TRUE(Finished.empty()) << "still running";
    Action->Stop(false);
    // Stop only finishes the action; the agent's next update notices this, ends it and reports the
    // event.
    Stub->Tick(0.1f);
    // The observer refers to a local list, so it is removed before that list goes away.
    AI()->OnEventReported.Remove(Heard);
    ASSERT_EQ(Finished.size(), 1u);
    EXPECT_EQ(Finished[0].Stub.Get(), Stub);
    EXPECT_EQ(Finished[0].ActionTag, TAG_OstraAI_Action_Generic_Wait);
    EXPECT_TRUE(Finished[0].Tags.HasTagExact(TAG_OstraAI_Direction_Left));
    // The request carried this only as its action tag; performing the action added it to the tags.
    EXPECT_TRUE(Finished[0].Tags.HasTagExact(TAG_OstraAI_Action_Generic_Wait));
    EXPECT_TRUE(Finished[0].Tags.HasTag(TAG_OstraAI_Action)) << "with the tags' parents";
}

TEST_F(AIActionTest, AFinishedActionsTagsReachTheServicesThenMoveIntoItsEventWhoseEndKeepsTheirRoom)
{
    Tree->RootNodes = {TagFilter(TAG_OstraAI_Action, {Recording("held", true)})};
    const FGameplayTag* Seen = nullptr;
    auto& Service = Stub->ServiceTree().InitializeAs<FFinishedTagsService>();
    Service.bRunning = true;
    // From here on the test compares addresses: the same address of the tag array in two places
    // means that the array was moved and not copied.
    Service.Seen = &Seen;
    // A listener hears the queued event itself (an observer of reports hears a copy).
    const FGameplayTag* Dispatched = nullptr;
    const FOstraAITagListenerHandle Listener =
        AI()->RegisterTagListener(Stub, FGameplayTagContainer(TAG_OstraAI_Event_ActionFinished), [&Dispatched](const FOstraAIEvent& Event) {
            Dispatched = Event.Payload.Get<FOstraAI_Action_Payload>().Tags.GetGameplayTagArray().data();
        });
    FOstraAIActionDesc Request;
    Request.ActionTag = TAG_OstraAI_Action_Generic_Wait;
    Request.Tags.AddTag(TAG_OstraAI_Direction_Left);
    UOstraAIActionExecutionContext* Action = Stub->BP_PerformAction(std::move(Request));
    ASSERT_NE(Action, nullptr);
    Action->Stop(false);
    Stub->Tick(0.1f);
    ASSERT_NE(Seen, nullptr) << "the services read the action's tags";
    // The services heard of the finish during the tick. The queued event reaches tag listeners
    // only in the frame.
    Frame();
    AI()->UnregisterTagListener(Listener);
    EXPECT_EQ(Dispatched, Seen) << "moved into the event, not copied";

    // Dispatched, the event has gone, and its tags' room serves the next request.
    const FGameplayTagContainer Next = OstraAIActionTagRoom::Take();
    EXPECT_TRUE(Next.IsEmpty());
    // An empty container can still own its storage, and its address shows that the room came back.
    // Seen is only compared, never read through.
    EXPECT_EQ(Next.GetGameplayTagArray().data(), Seen);
}

TEST_F(AIActionTest, ARoundOfDynamicActionsAllocatesNothingOnceWarm)
{
    std::function<void()> Nothing = [] {};
    FHookFragment EndsAtOnce;
    EndsAtOnce.Hook = &Nothing;
    Tree->RootNodes = {TagFilter(TAG_OstraAI_Action, {Node(EndsAtOnce)})};
    // The fixture's record of event names is the test's, not the agent's.
    AI()->OnEventReported.Remove(EventSubscription);
    // Only an address. The action itself is collected before the round ends, so it must not be
    // used as an object.
    const void* LastAction = nullptr;
    const auto Round = [this, &LastAction] {
        // Counting starts before the request is built and is read after collection, so the whole
        // life of the action is measured, on this thread.
        const QSAllocationCounter::FScope Scope;
        // As the state tree's task makes its request: in kept room.
        FGameplayTagContainer Tags = OstraAIActionTagRoom::Take();
        Tags.AddTag(TAG_OstraAI_Action_Generic_Wait);
        Tags.AddTag(TAG_OstraAI_Direction_Left);
        LastAction = Stub->PerformDynamicActionWithEvent(std::move(Tags), FOstraAIEvent(), false);
        // Ended (an agent without services is updated by hand), its finished event dispatched, then collected.
        Stub->Tick(0.1f);
        Frame();
        // Frees the finished action within the round, so that the next one can take its memory.
        CollectGarbage();
        return Scope.ThisThread();
    };
    // The first rounds may allocate while lists and kept rooms grow to their size; their counts
    // are ignored.
    for (int32 Warm = 0; Warm < 3; ++Warm)
    {
        Round();
    }
    const void* WarmAction = LastAction;
    for (int32 Steady = 0; Steady < 3; ++Steady)
    {
        EXPECT_EQ(Round(), 0u) << Steady;
    }
    EXPECT_NE(LastAction, nullptr);
    EXPECT_EQ(LastAction, WarmAction) << "each action in the memory of the one before";
}

TEST_F(AIActionTest, ARequestMadeForTheCallIsMovedIntoItsActionAndAKeptOneIsCopied)
{
    Tree->RootNodes = {TagFilter(TAG_OstraAI_Action, {Recording("held", true)})};
    // No pose or weapon to add: the request's own list of tags can become the action's unchanged.
    Stub->GetAIBoard()->CharacterPose = FGameplayTag();
    Stub->GetAIBoard()->Weapon = FGameplayTag();
    FOstraAIActionDesc Made;
    // The action tag stays unset, so the action has to take it from the tags.
    Made.Tags.AddTag(TAG_OstraAI_Action_Generic_Wait);
    Made.Params = FInstancedStruct::Make(FOstraAI_Bool_Payload());
    // Both addresses are noted before the move, since the request gives up its storage. Finding
    // them again in the action proves that neither the tags nor the parameters were copied.
    const FGameplayTag* MadeTags = Made.Tags.GetGameplayTagArray().data();
    const void* MadeParams = Made.Params.GetMemory();
    UOstraAIActionExecutionContext* Moved = Stub->BP_PerformAction(std::move(Made));
    ASSERT_NE(Moved, nullptr);
    EXPECT_EQ(Moved->GetActionTag(), TAG_OstraAI_Action_Generic_Wait);
    EXPECT_EQ(Moved->GetTags().GetGameplayTagArray().data(), MadeTags);
    EXPECT_EQ(Moved->GetActionDesc().Params.GetMemory(), MadeParams);

    FGameplayTagContainer DynamicTags(TAG_OstraAI_Action_Generic_Wait);
    const FGameplayTag* DynamicMemory = DynamicTags.GetGameplayTagArray().data();
    UOstraAIActionExecutionContext* Dynamic = Stub->PerformDynamicActionWithEvent(std::move(DynamicTags), FOstraAIEvent(), false);
    ASSERT_NE(Dynamic, nullptr);
    // The route for dynamic actions keeps the caller's storage as well, although it receives only
    // tags and builds the description itself.
    EXPECT_EQ(Dynamic->GetTags().GetGameplayTagArray().data(), DynamicMemory);

    // The caller's own request stays whole and the action has its own.
    FOstraAIActionDesc Kept;
    Kept.Tags.AddTag(TAG_OstraAI_Action_Generic_Wait);
    // Passed without a move, so the agent works on a copy and the caller can use the same request
    // again.
    UOstraAIActionExecutionContext* Copied = Stub->BP_PerformAction(Kept);
    ASSERT_NE(Copied, nullptr);
    EXPECT_TRUE(Kept.Tags.HasTagExact(TAG_OstraAI_Action_Generic_Wait));
    EXPECT_FALSE(Kept.ActionTag.IsValid()) << "completed in the action's copy";
    EXPECT_NE(Copied->GetTags().GetGameplayTagArray().data(), Kept.Tags.GetGameplayTagArray().data());
    EXPECT_EQ(Copied->GetActionTag(), TAG_OstraAI_Action_Generic_Wait);
}

TEST_F(AIActionTest, AnEndedActionHandsItsListsRoomToTheNextActionToBegin)
{
    Tree->RootNodes = {TagFilter(TAG_OstraAI_Action, {Recording("held", true)})};
    FOstraAIActionDesc Request;
    Request.ActionTag = TAG_OstraAI_Action_Generic_Wait;
    UOstraAIActionExecutionContext* First = Stub->BP_PerformAction(Request);
    ASSERT_NE(First, nullptr);
    ASSERT_EQ(First->GetRunning().size(), 1u);
    // The address of the list's storage, noted while the one held fragment is in it.
    const void* FirstRoom = First->GetRunning().data();
    First->Stop(false);
    // The tick ends the stopped action. Its running list is emptied and gives up its storage,
    // while the action still counts as finished.
    Stub->Tick(0.1f);
    EXPECT_TRUE(First->IsEnded());
    EXPECT_TRUE(First->GetRunning().empty());
    EXPECT_TRUE(First->IsFinished());

    UOstraAIActionExecutionContext* Second = Stub->BP_PerformAction(Request);
    ASSERT_NE(Second, nullptr);
    // The first action still exists as an object, so the equal address below comes from handing
    // over the list and not from reusing the action's own memory.
    EXPECT_NE(Second, First);
    ASSERT_EQ(Second->GetRunning().size(), 1u);
    EXPECT_EQ(Second->GetRunning().data(), FirstRoom);
    EXPECT_EQ(Second->FindInstanceData(*Second->GetRunning()[0]->Fragment), Second->GetRunning()[0]) << "its own records in the room";
    // The reused room brings no finished state from the action before.
    EXPECT_FALSE(Second->IsFinished());
}

TEST_F(AIActionTest, ADeathReactionIsTheAgentsDeathOnceAndLeavesItsFight)
{
    Tree->RootNodes = {TagFilter(TAG_OstraAI_Action_Reaction_Died, {Recording("fall", true)})};
    UOstraAIBoard* Board = Stub->GetAIBoard();
    // The agent has to be in a fight first, or leaving it could not be seen.
    Board->SetInCombat(true);
    int32 Broadcasts = 0;
    AI()->GetCombatController()->OnCharacterDiedDelegate.AddLambda([&Broadcasts](UOstraAIStub*, UOstraAIStub*) { ++Broadcasts; });
    FOstraAIActionDesc Died;
    Died.ActionTag = TAG_OstraAI_Action_Reaction_Died;
    UOstraAIActionExecutionContext* Dying = Stub->BP_PerformAction(Died);
    ASSERT_NE(Dying, nullptr);
    EXPECT_TRUE(Board->bIsDead);
    EXPECT_FALSE(Board->Combat.bInCombat);
    // Leaving the fight stops the agent's actions, but not the death that is starting.
    EXPECT_FALSE(Dying->IsEnded());
    EXPECT_THAT(Board->ActiveActions, testing::ElementsAre(Dying));
    EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "OstraAI.Event.Death"), 1);
    EXPECT_EQ(Broadcasts, 1);
    // The board is already marked dead by now. The death event depends on that mark and is not
    // sent again, while the controller's broadcast does not and reaches two.
    ASSERT_NE(Stub->BP_PerformAction(Died), nullptr);
    EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "OstraAI.Event.Death"), 1) << "one death per board";
    EXPECT_EQ(Broadcasts, 2) << "a death reaction tells of the death each time";
}

// The agent stands at the origin among agents that the AI finds by range.
using AIActionRangeTest = TStubsInRangeTest<AIActionTest>;

TEST_F(AIActionRangeTest, AStartTellsOfATauntKeepsTheDefenceAndSendsADeathToTheFriendsNearby)
{
    Tree->RootNodes = {TagFilter(TAG_OstraAI_Action_Generic_Taunt, {Recording("taunt")}), TagFilter(TAG_OstraAI_Action_Defense, {Recording("guard", true)}),
                       TagFilter(TAG_OstraAI_Action_Reaction_Died, {Recording("fall", true)})};
    std::vector<std::pair<FString, const UOstraAIStub*>> Heard;
    // Keeps each event's name with its recipient, since the same event may go to several agents
    // and the test asks who was told.
    AI()->OnEventReported.AddLambda([&Heard](const FOstraAIEvent& Event) { Heard.emplace_back(Event.EventTag.ToString(), Event.Recipient.Get()); });
    const auto HeardBy = [&Heard](const char* Tag) {
        std::vector<const UOstraAIStub*> Who;
        for (const auto& [Heard, Recipient] : Heard)
            if (Heard == Tag)
                Who.push_back(Recipient);
        return Who;
    };
    UOstraAIFactionsController* Factions = AI()->GetFactionsController();
    UAgentTestStub* Friend = Place(6, FVector(1500.0, 0.0, 0.0));
    Place(7, FVector(500.0, 0.0, 0.0)); // a stranger, nearer than the friend: not told of the death
    UAgentTestStub* FarFriend = Place(8, FVector(2500.0, 0.0, 0.0));
    for (UAgentTestStub* Other : {Friend, FarFriend})
    {
        // The far agent gets the same attitude as the near one, so only distance separates them:
        // 1500 is within 2000 and 2500 is not. The stranger is near enough and differs by attitude
        // alone.
        Factions->BP_SetAttitude(Other, Stub, EOstraAIAttitude::Friendly, true);
    }

    FOstraAIActionDesc Taunt;
    Taunt.ActionTag = TAG_OstraAI_Action_Generic_Taunt;
    ASSERT_NE(Stub->BP_PerformAction(Taunt), nullptr);
    // The taunt is reported to the taunting agent itself.
    EXPECT_THAT(HeardBy("OstraAI.Event.Combat.MyTaunt"), testing::ElementsAre(Stub));
    FOstraAIActionDesc Guard;
    Guard.ActionTag = TAG_OstraAI_Action_Defense;
    Guard.Tags.AddTag(TAG_OstraAI_Direction_Left);
    ASSERT_NE(Stub->BP_PerformAction(Guard), nullptr);
    // The board keeps the description in a general struct, so GetPtr gives null if nothing, or
    // something of another type, was stored.
    const auto* Kept = Stub->GetAIBoard()->LastDefenseAction.GetPtr<FOstraAIActionDesc>();
    ASSERT_NE(Kept, nullptr);
    EXPECT_TRUE(Kept->Tags.HasTagExact(TAG_OstraAI_Direction_Left)) << "the whole description is kept";

    // Has to be set before the death starts, because the start reads it to choose between the two
    // events for friends.
    Stub->GetAIBoard()->AddTag(TAG_OstraAI_Flag_KilledBrutally);
    FOstraAIActionDesc Died;
    Died.ActionTag = TAG_OstraAI_Action_Reaction_Died;
    ASSERT_NE(Stub->BP_PerformAction(Died), nullptr);
    EXPECT_THAT(HeardBy("OstraAI.Event.Combat.AllyKilled.Brutally"), testing::ElementsAre(Friend)) << "friends within 2000 only";
    // The brutal event replaces the plain one; friends are not told twice.
    EXPECT_TRUE(HeardBy("OstraAI.Event.Combat.AllyKilled").empty());
}
