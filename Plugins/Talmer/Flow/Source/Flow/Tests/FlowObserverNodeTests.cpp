// The observer, notify and call-owner nodes: watching actors of identity tags in the subsystem's registry,
// notifying them, and calling the graph owner's functions.
#include "Core/Log.h"
#include "FlowOwnerInterface.h"
#include "FlowSaveGame.h"
#include "FlowTestFixture.h"
#include "Nodes/FlowNode_CallOwnerFunction.h"
#include "Nodes/FlowNode_NotifyActor.h"
#include "Nodes/FlowNode_OnActorRegistered.h"
#include "Nodes/FlowNode_OnActorUnregistered.h"
#include "Nodes/FlowNode_OnNotifyFromActor.h"
#include "Object/ClassRegistration.h"

namespace
{
FGameplayTag ObserverTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// One list for both the params and the owner, so that the order of their calls can be compared. It
// lives as long as the process, which is why the test clears it before each check.
std::vector<FString>& CallLog()
{
    static std::vector<FString> Log;
    return Log;
}

// The parameters of the owner's function: what it answers, and the steps it sees.
class UFlowCallTestParams : public UFlowOwnerFunctionParams
{
    QS_CLASS(UFlowCallTestParams, UFlowOwnerFunctionParams)
public:
    // Set by the test and handed back by the owner's function as its answer, which the node takes
    // as the name of the output to fire.
    FName Reply;
    // Decides whether the node finishes after firing; it holds for every output name.
    bool bFinish = true;
    // The source node is set around the call and cleared afterwards, so the hook notes whether it
    // is there in time.
    void BP_PreExecute() override { CallLog().push_back("pre " + FString(SourceNode.IsValid() ? "with source" : "no source")); }
    void BP_PostExecute() override { CallLog().push_back("post " + ExecutedInputPinName.ToString()); }
    bool ShouldFinishForOutputName(const FName& OutputName) const override { return bFinish; }
};

class AFlowCallTestOwner : public AFlowTestActor, public IFlowOwnerInterface
{
    QS_CLASS(AFlowCallTestOwner, AFlowTestActor)
public:
    FName Reply(UFlowCallTestParams* Params)
    {
        CallLog().push_back("call " + Params->ExecutedInputPinName.ToString());
        return Params->Reply;
    }
};

// Its functions are its parent's.
class AFlowCallTestOwnerChild : public AFlowCallTestOwner
{
    QS_CLASS(AFlowCallTestOwnerChild, AFlowCallTestOwner)
};
} // namespace

QS_IMPLEMENT_CLASS(UFlowCallTestParams, "FlowTests")
QS_IMPLEMENT_CLASS(AFlowCallTestOwner, "FlowTests", [](auto& C) {
    // C has a deduced type, so the word template is needed for the angle bracket to be read as a
    // template argument list.
    C.template Interface<IFlowOwnerInterface>();
    // The string is what a node's FunctionRef looks up. It is registered on this class and not on
    // the child, so a child owner has to find it through its parent.
    C.template ObjectFunction<&AFlowCallTestOwner::Reply>("Reply");
})
QS_IMPLEMENT_CLASS(AFlowCallTestOwnerChild, "FlowTests")

namespace
{
class FlowObserverTest : public FlowNodeTest
{
protected:
    // Fills in the asset's node, so it has to be called before Run(). A limit of 1 finishes the
    // node at the first success; 0 means no limit.
    template <typename T>
    T* Make(std::initializer_list<const char*> Tags, EFlowTagContainerMatchType Match = EFlowTagContainerMatchType::HasAnyExact, int32 Limit = 1)
    {
        T* Made = Graph.Add<T>("N");
        for (const char* Tag : Tags)
        {
            Made->IdentityTags.AddTag(ObserverTag(Tag));
        }
        Made->IdentityMatchType = Match;
        Made->SuccessLimit = Limit;
        return Made;
    }
    // Reads Node anew on each call, because Run() and SaveAndLoad() replace it. The cast is
    // unchecked and holds while the node under test is an observer.
    UFlowNode_ComponentObserver* Observer() const { return static_cast<UFlowNode_ComponentObserver*>(Node); }
    bool BoundToTheRegistry() const { return Subsystem->OnComponentRegistered.IsBoundToObject(Node); }
};
} // namespace

TEST_F(FlowObserverTest, ARegisteredActorPresentAtStartCompletesALimitOfOneWithoutBinding)
{
    SpawnFlowActor("Present", {"C"});
    Make<UFlowNode_OnActorRegistered>({"C"});
    Run();
    EXPECT_EQ(Input("Start"), "Success,Completed finished");
    // The limit was met by the actor already there, so the node finished within Start and has
    // nothing left to listen for.
    EXPECT_FALSE(BoundToTheRegistry());
}

TEST_F(FlowObserverTest, WithoutALimitEveryMatchingActorSucceedsUntilStop)
{
    SpawnFlowActor("Present", {"C"});
    Make<UFlowNode_OnActorRegistered>({"C"}, EFlowTagContainerMatchType::HasAnyExact, 0);
    Run();
    EXPECT_EQ(Input("Start"), "Success");
    EXPECT_TRUE(BoundToTheRegistry());
    // Reached runs the action and returns the recorders it led to, in the same form as Input.
    EXPECT_EQ(Reached([&] { SpawnFlowActor("Late", {"C"}); }), "Success");
    EXPECT_EQ(Reached([&] { SpawnFlowActor("Other", {"A.B"}); }), "");
    // "Present" and "Late" make two; the actor tagged "A.B" doesn't count.
    EXPECT_EQ(Observer()->SuccessCount, 2);
    EXPECT_EQ(Input("Stop"), "Stopped finished");
    EXPECT_FALSE(BoundToTheRegistry());
    EXPECT_TRUE(Observer()->GetRegisteredActors().empty());
    // Stop clears the count along with the bindings, so a new Start counts from zero.
    EXPECT_EQ(Observer()->SuccessCount, 0);
}

TEST_F(FlowObserverTest, IdentityTagsMatchByTheMatchType)
{
    const AFlowTestActor* Actor = SpawnFlowActor("Tagged", {"A.B", "C"});
    struct FCase
    {
        std::vector<const char*> Tags;
        EFlowTagContainerMatchType Match;
        bool bMatches;
    };
    // The actor carries "A.B" and "C". Under the plain types "A" is matched by its child "A.B";
    // the exact types want "A" itself, so {"A", "C"} passes HasAll and fails HasAllExact. With no
    // tags asked for, the Any types have nothing to find and fail, while the All types have
    // nothing missing and pass.
    const FCase Cases[] = {
        {{"A"}, EFlowTagContainerMatchType::HasAny, true},          {{"A"}, EFlowTagContainerMatchType::HasAnyExact, false},
        {{"A.B"}, EFlowTagContainerMatchType::HasAnyExact, true},   {{"A", "C"}, EFlowTagContainerMatchType::HasAll, true},
        {{"A", "C"}, EFlowTagContainerMatchType::HasAllExact, false}, {{"Notify.Ping", "C"}, EFlowTagContainerMatchType::HasAll, false},
        {{}, EFlowTagContainerMatchType::HasAny, false},           {{}, EFlowTagContainerMatchType::HasAnyExact, false},
        {{}, EFlowTagContainerMatchType::HasAll, true},            {{}, EFlowTagContainerMatchType::HasAllExact, true},
    };
    for (const FCase& Case : Cases)
    {
        // Matching needs just the tags and a component, so no graph has to run.
        auto* Matcher = NewObject<UFlowNode_OnActorRegistered>();
        for (const char* Tag : Case.Tags)
        {
            Matcher->IdentityTags.AddTag(ObserverTag(Tag));
        }
        Matcher->IdentityMatchType = Case.Match;
        EXPECT_EQ(Matcher->MatchesComponent(*Actor->Flow), Case.bMatches) << Case.Tags.size() << " tags, match " << int(Case.Match);
    }

    // HasAny finds the component under the parent tag at "Start" too; empty tags are refused there.
    Make<UFlowNode_OnActorRegistered>({"A"}, EFlowTagContainerMatchType::HasAny);
    Run();
    EXPECT_EQ(Input("Start"), "Success,Completed finished");
    // Emptied on the running node. Start refuses empty tags with a log message, and the node stays
    // active but watches nothing.
    Observer()->IdentityTags = FGameplayTagContainer();
    FLogCapture Log;
    EXPECT_EQ(Input("Start"), "");
    EXPECT_TRUE(Log.Contains("Missing Identity Tag"));
    EXPECT_FALSE(BoundToTheRegistry());
}

TEST_F(FlowObserverTest, ALostMatchingTagIsASuccessForTheUnregisteredKindAndForgottenByTheOthers)
{
    AFlowTestActor* Actor = SpawnFlowActor("Watched", {"C"});
    Make<UFlowNode_OnActorUnregistered>({"C"});
    Run();
    // The actor being present isn't a success for this kind; it is merely watched from here on.
    EXPECT_EQ(Input("Start"), "");
    // Losing the tag is enough: the actor itself is still alive.
    EXPECT_EQ(Reached([&] { Actor->Flow->RemoveIdentityTag(ObserverTag("C")); }), "Success,Completed finished");

    // A fresh graph makes room for a second node labelled "N", and the tag is given back so that
    // the next observer finds the actor at Start.
    Graph = FFlowTestGraph("FA_ObserverOther");
    Actor->Flow->AddIdentityTag(ObserverTag("C"));
    Make<UFlowNode_OnActorRegistered>({"C"}, EFlowTagContainerMatchType::HasAnyExact, 0);
    Run();
    EXPECT_EQ(Input("Start"), "Success");
    EXPECT_EQ(Reached([&] { Actor->Flow->RemoveIdentityTag(ObserverTag("C")); }), "");
    // If the actor stayed in the list, its return below would be taken for one already known.
    EXPECT_TRUE(Observer()->GetRegisteredActors().empty());
    EXPECT_EQ(Reached([&] { Actor->Flow->AddIdentityTag(ObserverTag("C")); }), "Success") << "it comes back as a new actor";
}

TEST_F(FlowObserverTest, ANotifyObserverCountsNotifiesOfItsTagsFromComponentsCarryingItsTagsExactly)
{
    AFlowTestActor* Exact = SpawnFlowActor("Exact", {"C"});
    AFlowTestActor* Below = SpawnFlowActor("Below", {"A.B"});
    // Sent before the observer exists, so bRetroactive is what makes it count at Start.
    Exact->Flow->NotifyGraph(ObserverTag("Notify.Ping"));
    auto* Watcher = Make<UFlowNode_OnNotifyFromActor>({"C", "A"}, EFlowTagContainerMatchType::HasAny, 0);
    Watcher->bRetroactive = true;
    Watcher->NotifyTags.AddTag(ObserverTag("Notify.Ping"));
    Run();
    EXPECT_EQ(Input("Start"), "Success") << "the notify sent before the start";
    // "Exact" is found through "C", and "Below" through "A", the parent of its "A.B".
    EXPECT_EQ(Observer()->GetRegisteredActors().size(), 2u);
    EXPECT_EQ(Reached([&] { Exact->Flow->NotifyGraph(ObserverTag("Notify.Ping")); }), "Success");
    EXPECT_EQ(Reached([&] { Exact->Flow->NotifyGraph(ObserverTag("Notify.Pong")); }), "") << "not one of its notify tags";
    EXPECT_EQ(Reached([&] { Below->Flow->NotifyGraph(ObserverTag("Notify.Ping")); }), "") << "watched under HasAny, but not tagged exactly";

    // Changed on the running node: the tags are read when a notify arrives, not copied at Start.
    static_cast<UFlowNode_OnNotifyFromActor*>(Node)->NotifyTags = FGameplayTagContainer();
    EXPECT_EQ(Reached([&] { Exact->Flow->NotifyGraph(ObserverTag("Notify.Pong")); }), "Success") << "no notify tags: any counts";
    EXPECT_EQ(Input("Stop"), "Stopped finished");
    EXPECT_FALSE(Exact->Flow->OnNotifyTagSent.IsBoundToObject(Node)) << "forgetting unbinds the component";
}

TEST_F(FlowObserverTest, ANotifyReachesTheComponentsUnderTheTagsHierarchyUnlessExact)
{
    AFlowTestActor* Below = SpawnFlowActor("Below", {"A.B"});
    std::vector<FString> Heard;
    Below->Flow->ReceiveNotify.AddLambda([&](UFlowComponent*, const FGameplayTag& Tag) { Heard.push_back(Tag.GetTagName().ToString()); });
    auto* Notify = Graph.Add<UFlowNode_NotifyActor>("N");
    Notify->IdentityTags.AddTag(ObserverTag("A"));
    Notify->NotifyTags.AddTag(ObserverTag("Notify.Ping"));
    Run();
    // "A" is asked for and the component carries "A.B", so the notify reaches nobody; the node
    // passes on all the same.
    EXPECT_EQ(Input("In"), "Out finished");
    EXPECT_TRUE(Heard.empty()) << "exact by default";
    // With exact matching off, the component is found under the parent tag "A".
    static_cast<UFlowNode_NotifyActor*>(Node)->bExactMatch = false;
    EXPECT_EQ(Input("In"), "Out finished");
    EXPECT_EQ(Heard, std::vector<FString>{"Notify.Ping"});
}

TEST_F(FlowObserverTest, AnObserverLoadedWatchesThePresentActorsWithoutCountingThemAgain)
{
    SpawnFlowActor("Present", {"C"});
    // The limit of 3 keeps the node active after its first success; with a limit of 1 it would
    // have finished before the save.
    Make<UFlowNode_OnActorRegistered>({"C"}, EFlowTagContainerMatchType::HasAnyExact, 3);
    Run();
    Input("Start");
    EXPECT_EQ(SaveAndLoad(), "") << "the actor present was counted before the save";
    // The count comes from the save; the actor list is built again by the load without adding to
    // it.
    EXPECT_EQ(Observer()->SuccessCount, 1);
    EXPECT_EQ(Observer()->GetRegisteredActors().size(), 1u);
    EXPECT_EQ(Reached([&] { SpawnFlowActor("Late", {"C"}); }), "Success");
    EXPECT_EQ(Observer()->SuccessCount, 2);
}

TEST_F(FlowObserverTest, TheOwnerFunctionRunsBetweenItsParamsHooksAndItsAnswerPicksTheOutput)
{
    FActorSpawnParameters Spawn;
    // The child is spawned while the asset expects its parent class, so both the owner check and
    // the function lookup have to accept a derived class.
    auto* Owner = World()->SpawnActor<AFlowCallTestOwnerChild>(nullptr, FTransform(), Spawn);
    Graph.Asset->ExpectedOwnerClass = AFlowCallTestOwner::StaticClass();
    auto* Call = Graph.Add<UFlowNode_CallOwnerFunction>("N");
    // The answer has to name an existing output to fire it, so "Open" is added as one.
    Call->OutputPins.emplace_back("Open");
    Call->FunctionRef.FunctionName = "Reply";
    Call->Params = NewObject<UFlowCallTestParams>(Call);
    Run(Owner);
    // The params to change are those of the running node; the ones on Call belong to the asset.
    auto* Params = static_cast<UFlowCallTestParams*>(static_cast<UFlowNode_CallOwnerFunction*>(Node)->Params);
    ASSERT_NE(Params, nullptr);
    ASSERT_NE(Params, Call->Params) << "the instance's node owns its own copy";

    CallLog().clear();
    Params->Reply = "Open";
    EXPECT_EQ(Input("In"), "Open finished");
    EXPECT_EQ(CallLog(), (std::vector<FString>{"pre with source", "call In", "post In"}));
    // Both fields are reset after the call, though the post hook could still read the pin name.
    EXPECT_FALSE(Params->SourceNode.IsValid());
    EXPECT_TRUE(Params->ExecutedInputPinName.IsNone());

    // The output still fires, but the node now stays active.
    Params->bFinish = false;
    EXPECT_EQ(Input("In"), "Open");
    Params->Reply = "Elsewhere";
    EXPECT_EQ(Input("In"), "") << "an answer that is no output";
    // An answer of None is treated like an unknown output: nothing fires and the node stays
    // active.
    Params->Reply = FName();
    EXPECT_EQ(Input("In"), "");

    CallLog().clear();
    static_cast<UFlowNode_CallOwnerFunction*>(Node)->FunctionRef.FunctionName = "Missing";
    EXPECT_EQ(Input("In"), "");
    // The function is looked up before the hooks run, so a missing one leaves no trace in the log.
    EXPECT_TRUE(CallLog().empty());
    // The function found under the earlier name must not be kept after the failed lookup.
    EXPECT_EQ(static_cast<UFlowNode_CallOwnerFunction*>(Node)->FunctionRef.Function, nullptr);
}
