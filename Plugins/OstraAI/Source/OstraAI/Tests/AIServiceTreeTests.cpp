/*
 * Drives the service tree functions over small trees of logging nodes and compares the recorded
 * calls, as text and in order, with the expected ones. A test describes a tree as nested specs,
 * which the fixture turns into definitions, builds and initialises; the test then starts, ticks,
 * stops or tears down nodes and takes the log. All nodes of a fixture write into one log, so the
 * order across nodes is checked as well as the calls themselves. The later tests cover
 * subscriptions by event tag, first on a single node and then through a routes object that
 * outlives changes of the tree.
 */
#include "OstraAIEventRoutes.h"
#include "OstraAIService.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gtest/gtest.h>

// A service that writes its calls into a shared log as "<name> <call>".
struct FLoggingTestService : FOstraAIService
{
    QS_DERIVED_STRUCT(FLoggingTestService, FOstraAIService)
    FString Name;
    bool bStartSucceeds = true;
    // Not owned. Define points it at the fixture's log, and a node without a log writes nothing.
    std::vector<FString>* Log = nullptr;

    void Write(const FString& Call) const
    {
        if (Log)
        {
            Log->push_back(Name + " " + Call);
        }
    }
    void OnInitialize() override { Write("init"); }
    void OnDeinitialize() override { Write("deinit"); }
    bool OnStart() override
    {
        // Written before the result is returned, so a refused start still shows in the log.
        Write("start");
        return bStartSucceeds;
    }
    void OnStop() override { Write("stop"); }
    // Two decimals keep float noise out of the text comparison: 0.1f is logged as "tick 0.10".
    void OnTick(float DeltaSeconds) override { Write(QS::Printf("tick %.2f", DeltaSeconds)); }
    void OnActionStarted(UOstraAIActionExecutionContext*) override { Write("action"); }
    void OnEvent(const FOstraAIEvent& Event) override
    {
        Write("hears " + Event.EventTag.ToString());
        // Empty on ordinary nodes; a test sets it to change the tree in the middle of a delivery.
        if (DuringEvent)
        {
            DuringEvent();
        }
    }
    // Run inside the node's event call, after its log line.
    std::function<void()> DuringEvent;
};
QS_IMPLEMENT_STRUCT(FLoggingTestService, "OstraAITests")

namespace
{
// Plain description of one node and its subtree. The tests fill it by position, so the order of
// the fields is part of its use: {"root", {}, true, true, 0.5f} sets the interval, and a tag or a
// subscription list can be given only after all the fields before it.
struct FNodeSpec
{
    FString Name;
    std::vector<FNodeSpec> Children;
    bool bAutoStart = true;
    bool bEnabled = true;
    // At zero the node ticks on every frame with the frame's own delta.
    float Interval = 0.0f;
    FGameplayTag Tag;
    std::vector<FGameplayTag> Subscribed;
};

// Holds one tree and the log its nodes write to. Expectations cover the calls since the log was
// last taken, so tests take it after the setup steps they don't want to compare.
class AIServiceTreeTest : public ::testing::Test
{
protected:
    // Recurses through the children, so the result holds the whole subtree by value. Disabled
    // nodes are defined too; leaving them out is the work of BuildAIServiceTree.
    FInstancedStruct Define(const FNodeSpec& Spec)
    {
        FInstancedStruct Definition;
        FLoggingTestService& Service = Definition.InitializeAs<FLoggingTestService>();
        Service.Name = Spec.Name;
        Service.Log = &Log;
        Service.bAutoStart = Spec.bAutoStart;
        Service.bIsEnabled = Spec.bEnabled;
        Service.TickInterval = Spec.Interval;
        Service.Tag = Spec.Tag;
        for (const FGameplayTag& Subscribed : Spec.Subscribed)
        {
            Service.SubscribedEvents.AddTag(Subscribed);
        }
        for (const FNodeSpec& Child : Spec.Children)
        {
            Service.ChildServices.push_back(Define(Child));
        }
        return Definition;
    }
    // Built and initialised; the log starts empty afterwards.
    FOstraAIService& Build(const FNodeSpec& Spec)
    {
        // Replaces the previous tree, so references to nodes of an earlier Build must not be used
        // afterwards.
        Tree = OstraAIService::BuildAIServiceTree(Define(Spec));
        // Nodes are initialised but not started; a test that needs running nodes calls Start
        // itself.
        OstraAIService::InitializeServices(Root());
        Log.clear();
        return Root();
    }
    FOstraAIService& Root() { return Tree.GetMutable<FOstraAIService>(); }
    // Direct children of the root only, by their present position. Positions move when a sibling
    // is removed, and disabled specs take no position, so the index can differ from the place in
    // the spec.
    FOstraAIService& Child(size_t Index) { return Root().ChildServices[Index].GetMutable<FOstraAIService>(); }
    std::vector<FString> TakeLog() { return std::exchange(Log, {}); }

    // Declared before Tree, so it is destroyed after the nodes that point at it.
    std::vector<FString> Log;
    FInstancedStruct Tree;
};

using Calls = std::vector<FString>;

// The tick receives the interval, 0.50, and not the frame's delta. Whole intervals beyond the
// first are dropped: 1.1 holds two of 0.5, yet the first frame ticks once and carries 0.1.
TEST_F(AIServiceTreeTest, AnIntervalServiceTicksOnItsFirstFrameWithTheIntervalAndCarriesTheRemainder)
{
    FOstraAIService& Root = Build({"root", {}, true, true, 0.5f});
    OstraAIService::Start(Root);
    TakeLog();
    for (float Delta : {0.1f, 0.3f, 0.3f, 0.1f})
    {
        OstraAIService::Tick(Root, Delta);
    }
    // 1.0 + 0.1 passes at once (remainder 0.1); 0.4 does not; 0.7 does (remainder 0.2); 0.3 does not.
    EXPECT_EQ(TakeLog(), (Calls{"root tick 0.50", "root tick 0.50"}));
    EXPECT_NEAR(Root.TickAccumulator, 0.3f, 1e-5f);
}

TEST_F(AIServiceTreeTest, ChildrenTickBeforeTheirParentAndDeferredCallsRunAfterTheNodesTick)
{
    FOstraAIService& Root = Build({"root", {{"a", {{"a1"}}}, {"b"}}});
    OstraAIService::Start(Root);
    TakeLog();
    // Queued on "a", so its line must fall between the tick of "a" and that of its sibling "b",
    // not at the end of the frame.
    Child(0).DeferredCalls.push_back([this] { Log.push_back("a deferred"); });
    OstraAIService::Tick(Root, 0.25f);
    EXPECT_EQ(TakeLog(), (Calls{"a1 tick 0.25", "a tick 0.25", "a deferred", "b tick 0.25", "root tick 0.25"}));
    OstraAIService::Tick(Root, 0.25f);
    // Four lines for the four nodes a1, a, b and root; a deferred call left in the queue would
    // make it five.
    EXPECT_EQ(TakeLog().size(), 4u); // the deferred call ran once
}

TEST_F(AIServiceTreeTest, StartingFollowsTheParentAndTheAutoStartFlags)
{
    FOstraAIService& Root = Build({"root", {{"auto"}, {"manual", {}, false}}});
    OstraAIService::Start(Child(1)); // the parent is stopped: nothing starts
    EXPECT_FALSE(Child(1).bRunning);
    OstraAIService::Start(Root);
    EXPECT_EQ(TakeLog(), (Calls{"root start", "auto start"}));
    EXPECT_FALSE(Child(1).bRunning);
    // The auto start flag only keeps a node out of its parent's start. Once the parent runs, an
    // explicit start works.
    OstraAIService::Start(Child(1));
    EXPECT_TRUE(Child(1).bRunning);

    // Stopping a stopped parent still stops its running children.
    Root.bRunning = false;
    TakeLog();
    OstraAIService::Stop(Root);
    // The root writes no stop of its own because it was already marked as stopped.
    EXPECT_EQ(TakeLog(), (Calls{"auto stop", "manual stop"}));
}

TEST_F(AIServiceTreeTest, AFailedStartLeavesTheNodeStoppedAndItsChildrenUnstarted)
{
    FOstraAIService& Root = Build({"root", {{"auto"}}});
    static_cast<FLoggingTestService&>(Root).bStartSucceeds = false;
    OstraAIService::Start(Root);
    EXPECT_EQ(TakeLog(), (Calls{"root start"}));
    EXPECT_FALSE(Root.bRunning);
    EXPECT_FALSE(Child(0).bRunning);
    OstraAIService::Tick(Root, 0.1f);
    // The tick of a stopped root reaches neither the root nor its child.
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(AIServiceTreeTest, ADisabledDefinitionIsNotBuiltWithItsSubtree)
{
    // "below" is enabled itself but goes with its disabled parent, which leaves "on" as child 0.
    FOstraAIService& Root = Build({"root", {{"off", {{"below"}}, true, false}, {"on"}}});
    ASSERT_EQ(Root.ChildServices.size(), 1u);
    EXPECT_EQ(static_cast<FLoggingTestService&>(Child(0)).Name, "on");
    EXPECT_EQ(Child(0).Parent, &Root);
    EXPECT_EQ(Root.ServiceType, FLoggingTestService::StaticStruct());
    EXPECT_FALSE(OstraAIService::BuildAIServiceTree(Define({"root", {}, true, false})).IsValid());
    EXPECT_FALSE(OstraAIService::BuildAIServiceTree(FInstancedStruct()).IsValid());
}

TEST_F(AIServiceTreeTest, FindServiceAnswersTheFirstMatchInPreOrder)
{
    const FGameplayTag Combat = FGameplayTag::RequestGameplayTag("OstraAI.Service.Combat");
    Build({"root", {{"a", {{"deep", {}, true, true, 0.0f, Combat}}}, {"b", {}, true, true, 0.0f, Combat}}});
    // The pre-order is root, a, deep, b, so "deep" wins over "b" although it lies a level lower.
    FOstraAIService* Found = OstraAIService::FindService(Tree, Combat);
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ(static_cast<FLoggingTestService*>(Found)->Name, "deep");
    // An empty tag finds nothing, even though root and "a" carry no tag themselves.
    EXPECT_EQ(OstraAIService::FindService(Tree, FGameplayTag()), nullptr);
    EXPECT_EQ(OstraAIService::FindServicesOfType(Tree, FLoggingTestService::StaticStruct()).size(), 4u);
}

TEST_F(AIServiceTreeTest, ActionNotificationsSkipANodeThatIsNotEnabledAndRunningWithItsSubtree)
{
    FOstraAIService& Root = Build({"root", {{"stopped", {{"below"}}, false}, {"disabled"}, {"running"}}});
    OstraAIService::Start(Root);
    // Switched off after the start, so the node is still running and only the enabled flag can
    // exclude it.
    Child(1).bIsEnabled = false;
    // Set by hand, because Start refuses a node whose parent is stopped. "below" is now enabled
    // and running, so its silence shows that the walk ends at its stopped parent.
    Child(0).ChildServices[0].GetMutable<FOstraAIService>().bRunning = true;
    TakeLog();
    OstraAIService::NotifyActionStarted(Tree, nullptr);
    EXPECT_EQ(TakeLog(), (Calls{"root action", "running action"}));
}

TEST_F(AIServiceTreeTest, TeardownStopsRunningNodesDeinitialisesAllAndLeavesTheParent)
{
    FOstraAIService& Root = Build({"root", {{"a", {{"a1"}}}, {"b", {}, false}}});
    OstraAIService::Start(Root);
    TakeLog();
    OstraAIService::DeinitializeService(Child(0));
    // Children go before their parent, and each node is stopped before it is deinitialised.
    EXPECT_EQ(TakeLog(), (Calls{"a1 stop", "a1 deinit", "a stop", "a deinit"}));
    ASSERT_EQ(Root.ChildServices.size(), 1u);
    OstraAIService::DeinitializeService(Root);
    // "b" was never started, so it is deinitialised without a stop.
    EXPECT_EQ(TakeLog(), (Calls{"b deinit", "root stop", "root deinit"}));
    EXPECT_TRUE(Root.ChildServices.empty());
}

TEST_F(AIServiceTreeTest, AnAddedChildJoinsInitialised)
{
    FOstraAIService& Root = Build({"root"});
    FOstraAIService* Added = OstraAIService::AddChildService(Root, Define({"late"}));
    ASSERT_NE(Added, nullptr);
    EXPECT_EQ(Added->Parent, &Root);
    // The new node is initialised by the call but not started.
    EXPECT_EQ(TakeLog(), (Calls{"late init"}));
    EXPECT_EQ(OstraAIService::AddChildService(Root, FInstancedStruct()), nullptr);
}
} // namespace

// The delivery's test of a node's subscriptions: exact tags only, whatever bits of the mask tags share, and the list as
// it stands after a change of its length, a refresh or a restart.
TEST_F(AIServiceTreeTest, ANodeIsSubscribedToExactlyTheTagsOfItsList)
{
    auto MakeTag = [](const FString& Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::Native, FName("OstraAITests")); };
    const FGameplayTag Subscribed = MakeTag("Test.AIServiceSubscriptions.Subscribed");
    const FGameplayTag Below = MakeTag("Test.AIServiceSubscriptions.Subscribed.Below");
    // Tags of another mask bit than Subscribed's, and one of the same bit.
    std::vector<FGameplayTag> OtherBits;
    FGameplayTag SameBit;
    // Tries up to 400 generated tags until it has one that shares the bit of Subscribed and two
    // whose bits differ from it and from each other. The shared bit shows that a match in the mask
    // alone is not enough; the different bits make a mask that was not renewed give a wrong
    // answer.
    for (int32 Index = 0; Index < 400 && (OtherBits.size() < 2 || !SameBit.IsValid()); ++Index)
    {
        const FGameplayTag Tag = MakeTag(QS::Printf("Test.AIServiceSubscriptions.Tag%d", Index));
        const uint64 Bit = OstraAIService::SubscriptionBit(Tag);
        if (Bit == OstraAIService::SubscriptionBit(Subscribed))
        {
            SameBit = Tag;
        }
        else if (OtherBits.empty() || (OtherBits.size() == 1 && Bit != OstraAIService::SubscriptionBit(OtherBits[0])))
        {
            OtherBits.push_back(Tag);
        }
    }
    // Checked before use, since the loop can also end by running out of tries.
    ASSERT_EQ(OtherBits.size(), 2u);
    ASSERT_TRUE(SameBit.IsValid());
    const FGameplayTag Added = OtherBits[0];
    const FGameplayTag Replacing = OtherBits[1];

    FOstraAIService& Node = Build({"root"});
    Node.SubscribedEvents.AddTag(Subscribed);
    OstraAIService::Start(Node);
    const std::pair<FGameplayTag, bool> Cases[] = {{Subscribed, true}, {SameBit, false}, {Below, false}, {Added, false}, {FGameplayTag(), false}};
    for (const auto& [Tag, bExpected] : Cases)
    {
        EXPECT_EQ(OstraAIService::IsSubscribedTo(Node, Tag), bExpected) << Tag.ToString();
    }
    // The list grows from one tag to two, and the change of length is noticed without a refresh.
    Node.SubscribedEvents.AddTag(Added);
    EXPECT_TRUE(OstraAIService::IsSubscribedTo(Node, Added));
    Node.SubscribedEvents.RemoveTag(Added);
    Node.SubscribedEvents.AddTag(Replacing);
    // One tag out and one in leaves the length at two, so the length cannot reveal the change and
    // the refresh is needed.
    OstraAIService::RefreshSubscriptions(Node);
    EXPECT_TRUE(OstraAIService::IsSubscribedTo(Node, Replacing));
    EXPECT_FALSE(OstraAIService::IsSubscribedTo(Node, Added));
    OstraAIService::Stop(Node);
    Node.SubscribedEvents.RemoveTag(Replacing);
    Node.SubscribedEvents.AddTag(Added);
    // The list was again swapped at equal length, this time while stopped; the start picks it up
    // without a refresh.
    OstraAIService::Start(Node);
    EXPECT_TRUE(OstraAIService::IsSubscribedTo(Node, Added));
    EXPECT_FALSE(OstraAIService::IsSubscribedTo(Node, Replacing));
}

// An agent's index of its services by event tag: deliveries in pre-order to the running subscribers of the exact tag,
// through starts and stops, added and removed nodes, refreshed lists, a rebuilt tree, and changes made by a node while
// it hears the event (the rest of that delivery goes to the tree as it stands, never to a node that is gone).
namespace
{
// Adds a routes object to the tree fixture. The same object serves all deliveries of a test, so
// whatever it keeps from one delivery has to hold up against the tree of the next.
class AIEventRoutesTest : public AIServiceTreeTest
{
protected:
    static FGameplayTag MakeTag(const char* Name)
    {
        return UGameplayTagsManager::Get().AddTag(QS::Printf("Test.AIEventRoutes.%s", Name), "", EGameplayTagSourceType::Native, FName("OstraAITests"));
    }
    // The nodes that heard an event of the tag, in order.
    Calls Deliver(const FGameplayTag& Tag)
    {
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        // Drops the lines of earlier steps, so only this delivery is counted.
        TakeLog();
        Routes.Dispatch(Tree, Event);
        Calls Heard;
        for (const FString& Line : TakeLog())
        {
            // A node may start, stop or add others while it hears, and those calls land in the
            // same log; only the hearing lines count.
            if (Line.find(" hears ") != FString::npos)
            {
                // The name ends at the first space, so node names here must not contain one: "a1
                // hears Test.AIEventRoutes.X" gives "a1".
                Heard.push_back(Line.substr(0, Line.find(' ')));
            }
        }
        return Heard;
    }
    // The cast holds because Define makes every node of these trees a logging service.
    FLoggingTestService& Node(FOstraAIService& Service) { return static_cast<FLoggingTestService&>(Service); }

    const FGameplayTag X = MakeTag("X");
    const FGameplayTag Y = MakeTag("Y");
    const FGameplayTag XChild = MakeTag("X.Child");
    FOstraAIEventRoutes Routes;
};

TEST_F(AIEventRoutesTest, DeliveriesFollowStartsStopsAddedAndRemovedNodesRefreshedListsAndARebuiltTree)
{
    // Root and a1 listen to X and b to Y, while "a" listens to nothing. The delivery must
    // therefore reach a1 through a parent that does not hear.
    FOstraAIService& Root = Build({"root", {{"a", {{"a1", {}, true, true, 0.0f, {}, {X}}}}, {"b", {}, true, true, 0.0f, {}, {Y}}}, true, true, 0.0f, {}, {X}});
    OstraAIService::Start(Root);
    EXPECT_EQ(Deliver(X), (Calls{"root", "a1"}));
    EXPECT_EQ(Deliver(Y), (Calls{"b"}));
    EXPECT_EQ(Deliver(XChild), Calls{}) << "exact tags only";
    EXPECT_EQ(Deliver(FGameplayTag()), Calls{});

    OstraAIService::Stop(Child(1));
    EXPECT_EQ(Deliver(Y), Calls{});
    OstraAIService::Start(Child(1));
    EXPECT_EQ(Deliver(Y), (Calls{"b"}));

    FOstraAIService* Late = OstraAIService::AddChildService(Root, Define({"late", {}, true, true, 0.0f, {}, {X, Y}}));
    ASSERT_NE(Late, nullptr);
    EXPECT_EQ(Deliver(X), (Calls{"root", "a1"})) << "an added node hears nothing before its start";
    OstraAIService::Start(*Late);
    EXPECT_EQ(Deliver(X), (Calls{"root", "a1", "late"}));

    // Removes a1 along with "a", so X loses a listener that was not named in the call.
    OstraAIService::DeinitializeService(Child(0));
    EXPECT_EQ(Deliver(X), (Calls{"root", "late"}));

    Root.SubscribedEvents.RemoveTag(X);
    Root.SubscribedEvents.AddTag(Y);
    OstraAIService::RefreshSubscriptions(Root);
    EXPECT_EQ(Deliver(X), (Calls{"late"}));
    EXPECT_EQ(Deliver(Y), (Calls{"root", "b", "late"}));

    // The new tree takes the place of the old one in the same Tree member, and none of the former
    // listeners of Y may be reached through the routes.
    OstraAIService::Start(Build({"again", {}, true, true, 0.0f, {}, {XChild}}));
    EXPECT_EQ(Deliver(Y), Calls{});
    EXPECT_EQ(Deliver(XChild), (Calls{"again"}));
}

TEST_F(AIEventRoutesTest, ANodeThatChangesTheTreeWhileItHearsLeavesTheRestOfTheDeliveryToTheTreeAsItStands)
{
    FOstraAIService& Root = Build({"root", {{"a", {}, true, true, 0.0f, {}, {X}}, {"b", {}, true, true, 0.0f, {}, {X}}}, true, true, 0.0f, {}, {X}});
    OstraAIService::Start(Root);
    Node(Child(0)).DuringEvent = [this, &Root] {
        // Removes its later sibling and adds a listener of the tag at the end.
        Node(Child(0)).DuringEvent = nullptr;
        // "b" is next in line for this very delivery. Once it is gone, "late" takes its position
        // as child 1.
        OstraAIService::DeinitializeService(Child(1));
        OstraAIService::Start(*OstraAIService::AddChildService(Root, Define({"late", {}, true, true, 0.0f, {}, {X}})));
    };
    // "late" hears the event during which it was added, because it comes after "a" in the tree.
    EXPECT_EQ(Deliver(X), (Calls{"root", "a", "late"}));
    EXPECT_EQ(Deliver(X), (Calls{"root", "a", "late"}));

    // Child 1 is now "late", which is stopped before its turn comes.
    Node(Child(0)).DuringEvent = [this] { OstraAIService::Stop(Child(1)); };
    EXPECT_EQ(Deliver(X), (Calls{"root", "a"})) << "a node stopped by an earlier one does not hear";
    Node(Child(0)).DuringEvent = nullptr;
    OstraAIService::Start(Child(1));
    // A stop leaves the node in the tree with its list, so a restart is enough for it to hear
    // again.
    EXPECT_EQ(Deliver(X), (Calls{"root", "a", "late"}));
}
} // namespace
