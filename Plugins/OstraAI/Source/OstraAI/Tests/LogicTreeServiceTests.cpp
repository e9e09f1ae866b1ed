/*
 * Runs the logic-tree service on a real agent and checks what it does through the shared step log,
 * the agent's board and the module's reports. A test builds phases and behaviours and passes them
 * to the fixture's Start, which numbers the nodes and registers the agent, so the default
 * behaviour has already begun when Start returns. Requests and events mostly leave a pending
 * change that the next Tick applies, so the tests check before and after a tick. Later tests cover
 * trigger registration, state trees, node queries and the trace. The log keeps growing, so tests
 * clear it before the step they look at.
 */
#include "AIDoubles.h"
#include "LogicTreeAgentTrees.h"
#include "LogicTreeServiceFixture.h"
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "LogicTree/Nodes/OstraAILogicNode_UseTriggers.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAITestBlueprintFunctionLibrary.h"
#include "LogicTreeTestNodes.h"
#include "OstraAIActionFragments.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIPayloads.h"
#include "Params/OstraAIParams.h"
#include "OstraAIDef.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAITags.h"
#include "StateTree/OstraAIStateTreeLogicTreeNodes.h"
#include "StateTree/OstraAIStateTreeSchema.h"
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "OstraGenericTree.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// A registrable node counting its registrations in the shared log.
struct FLTCountedTrigger : FOstraAILogicNode_Trigger
{
    QS_DERIVED_STRUCT(FLTCountedTrigger, FOstraAILogicNode_Trigger)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return Label; }
    // Makes the enclosing behaviour register the node when it starts, ahead of its steps, so the
    // log shows "register" before the first "begin".
    bool IsRegisteredByBehavior() const override { return true; }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    void Register(FOstraAILogicTree_ExecutionContext& Context) const override { LTLog().push_back("register " + Label); }
    void Unregister(FOstraAILogicTree_ExecutionContext& Context) const override { LTLog().push_back("unregister " + Label); }
    FString Label;
};
QS_IMPLEMENT_STRUCT(FLTCountedTrigger, "OstraAITests")

QS_IMPLEMENT_STRUCT(FLTActionStep, "OstraAITests")

// A step whose params are its own, given only to a caller that names a coroutine.
struct FLTParamsStep : FLTActionStep
{
    QS_DERIVED_STRUCT(FLTParamsStep, FLTActionStep)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // Without a context the answer is an empty struct, which lets a test tell a call that names a
    // coroutine from one that does not.
    FInstancedStruct GetParams(const FOstraAILogicTree_ExecutionContext* Context) const override { return Context ? Params : FInstancedStruct(); }
    FInstancedStruct Params;
};
QS_IMPLEMENT_STRUCT(FLTParamsStep, "OstraAITests")

// A reactions configuration of another plug-in's kind: it lists no reaction types of this plug-in.
class UOtherKindReactionsConfig : public UAIReactionsConfig
{
    QS_CLASS(UOtherKindReactionsConfig, UAIReactionsConfig)
};
QS_IMPLEMENT_CLASS(UOtherKindReactionsConfig, "OstraAITests")

namespace
{
using testing::ElementsAre;
using testing::HasSubstr;
using EStatus = EOstraAILogicTree_TaskRunStatus;

using namespace LTServiceFixture;

// Idle and Walk are marked as defaults, so both are current without any request. Walk's two tasks
// succeed at once, and the behaviour then wraps to its first step. To keep such a behaviour from
// looping within one frame, a single wrap is allowed before it sleeps until the next tick.
TEST_F(LogicTreeServiceTest, TheServiceStartsTheDefaultPhaseAndBehaviourAndABehaviourWrapsOncePerFrame)
{
    FOstraAIService_LogicTree& Service = Start(StandardRoots());
    ASSERT_EQ(Service.Phases.size(), 2u);
    EXPECT_EQ(Service.DefaultPhase, 0);
    EXPECT_EQ(Board()->CurrentPhaseName, FName("Idle"));
    EXPECT_EQ(Board()->CurrentBehaviorName, FName("Walk"));
    EXPECT_EQ(Service.Behaviors.size(), 2u);
    // The label carries the default mark, while the board and the requests use the bare name Walk.
    EXPECT_EQ(Service.Behaviors[Service.DefaultBehavior]->GetLabel(), "Walk [Default]");
    EXPECT_EQ(Service.FindNodeByHandle(Service.CurrentBehaviorNode->Id), Service.CurrentBehaviorNode);
    // A default handle names no node, so the lookup gives null.
    EXPECT_EQ(Service.FindNodeByHandle(FOstraAINodeHandle()), nullptr);
    // Begun on this frame: the first pass and one wrapped pass, then it sleeps.
    EXPECT_THAT(LTLog(), ElementsAre("begin A", "end A", "begin B", "end B", "begin A", "end A", "begin B", "end B"));
    LTLog().clear();
    Tick();
    // A later frame makes one pass over A and B, not two, since the extra pass belonged to the
    // frame in which the behaviour began.
    EXPECT_THAT(LTLog(), ElementsAre("begin A", "end A", "begin B", "end B"));
    FName PhaseName, BehaviorName;
    Service.GetCurrentPhaseAndBehavior(PhaseName, BehaviorName);
    EXPECT_EQ(PhaseName, FName("Idle"));
    EXPECT_EQ(BehaviorName, FName("Walk"));
    EXPECT_TRUE(Reports().empty());
}

// Refuse is called after the nodes are numbered and before the agent starts. The service then
// drops the tree and makes no executor, so ticking it runs no step and no behaviour name reaches
// the board.
TEST_F(LogicTreeServiceTest, ATreeRefusedForDamagedContentRunsNothing)
{
    FOstraAIService_LogicTree& Service = Start(StandardRoots(), 0.0f, [](UOstraGenericTree& Refused) { Refused.Refuse("an include cycle"); });
    EXPECT_EQ(Service.LogicTree, nullptr);
    EXPECT_EQ(Service.Executor, nullptr);
    Tick();
    EXPECT_TRUE(LTLog().empty());
    EXPECT_EQ(Board()->CurrentBehaviorName, NAME_None);
}

// Goes through requests made by name and those that come from combat events. Either way the
// request is stored, and the next tick switches before any coroutine runs.
TEST_F(LogicTreeServiceTest, RequestsApplyAtTheNextTickBeforeTheCoroutinesTick)
{
    FOstraAIService_LogicTree& Service = Start(StandardRoots());
    struct FCase
    {
        const char* Phase;
        bool bRecorded;
    };
    // The current phase and the default one while it is current are not recorded, and clear a pending request.
    for (const FCase& Case : {FCase{"Combat", true}, FCase{"Idle", false}, FCase{"Combat", true}, FCase{"Default", false}})
    {
        EXPECT_EQ(Service.RequestPhaseChange(Case.Phase), Case.bRecorded) << Case.Phase;
        // A request that was turned down has to leave the pending phase empty, not at the earlier
        // Combat.
        EXPECT_EQ(Service.PendingPhase, Case.bRecorded ? FName(Case.Phase) : FName()) << Case.Phase;
    }
    // Walk is both the current and the default behaviour, so either name asks for no change and is
    // turned down.
    EXPECT_FALSE(Service.RequestBehaviorChange("Walk"));
    EXPECT_FALSE(Service.RequestBehaviorChange("Default"));
    EXPECT_TRUE(Service.RequestBehaviorChange("Rest"));
    EXPECT_TRUE(Board()->bMainBehaviorSuspended) << "a pending change suspends MAIN";
    LTLog().clear();
    Tick();
    EXPECT_EQ(Board()->CurrentBehaviorName, FName("Rest"));
    EXPECT_FALSE(Board()->bMainBehaviorSuspended);
    // The new behaviour began before any coroutine ticked: Walk's tasks never ran again.
    EXPECT_THAT(LTLog(), ElementsAre("begin R", "tick R"));

    FOstraAIEvent Started;
    Started.EventTag = TAG_OstraAI_Event_Combat_Started;
    // The event stores a phase request like any other, so the agent stays in Idle until the next
    // tick.
    Service.OnEvent(Started);
    EXPECT_EQ(Service.PendingPhase, FName("Combat"));
    EXPECT_EQ(Board()->CurrentPhaseName, FName("Idle"));
    Tick();
    EXPECT_EQ(Board()->CurrentPhaseName, FName("Combat"));
    EXPECT_EQ(Board()->CurrentBehaviorName, FName("Fight"));
    Service.OnEvent(Started);
    EXPECT_TRUE(Service.PendingPhase.IsNone()) << "already in combat";

    FOstraAIEvent Stopped;
    Stopped.EventTag = TAG_OstraAI_Event_Combat_Stopped;
    FOstraAI_CombatStopped_Payload Payload;
    Stopped.Payload = FInstancedStruct::Make(Payload);
    Service.OnEvent(Stopped);
    // The end of combat leads back to Idle only when the payload asks for it with
    // bShouldSwitchToIdlePhase.
    EXPECT_TRUE(Service.PendingPhase.IsNone()) << "without its flag";
    Payload.bShouldSwitchToIdlePhase = true;
    // The event holds its own copy of the payload, so the changed flag has to be packed again.
    Stopped.Payload = FInstancedStruct::Make(Payload);
    Service.OnEvent(Stopped);
    EXPECT_EQ(Service.PendingPhase, FName("Idle"));

    // The name is not checked when requested. The tick first goes to the pending phase Idle, finds
    // no behaviour Nobody there, reports it and falls back to Idle's default, Walk.
    Service.RequestBehaviorChange("Nobody");
    Tick();
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("[FOstraAIService_LogicTree::SetCurrentPhase] Behavior doesn't exist : Nobody")));
    EXPECT_EQ(Board()->CurrentBehaviorName, FName("Walk"));
}

// The phase itself is entered, but with no behaviour marked as default there is none to start. The
// service reports this once and is left without a current behaviour, so code that reads
// CurrentBehaviorNode has to expect null.
TEST_F(LogicTreeServiceTest, APhaseWithoutADefaultBehaviourIsReported)
{
    FOstraAIService_LogicTree& Service = Start({LTNode("Root", std::nullopt, {LTPhase("Idle", true, {LTBehavior("Walk", false, {Task("A")})})})});
    EXPECT_EQ(Service.CurrentBehaviorNode, nullptr);
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("[FOstraAIService_LogicTree::SetCurrentBehavior] Invalid behavior state index: 65535")));
}

// A start event from an outside behaviour ends active actions unless the config lets them live,
// and its payload decides whether the tree is suspended. Three cases send that event in turn, and
// a finish event then lets the tree run again.
TEST_F(LogicTreeServiceTest, AnOutsideBehaviourSuspendsTheTreeAndStopsTheActionsItDoesNotAllow)
{
    FOstraAIService_LogicTree& Service = Start(StandardRoots());
    auto* Config = const_cast<UOstraAIConfig*>(static_cast<const UOstraAIConfig*>(UOstraAIConfig::StaticClass()->GetDefaultObject()));
    // The config is the class default object, shared by the whole process, so its old value is put
    // back after the cases. The checks in between use EXPECT and not ASSERT, so a failed one still
    // gets as far as restoring it.
    const FGameplayTagContainer Kept = Config->TEMP_ActionsAllowedDuringCinematics;
    // Creates an action and puts it on the board's active list, where the event handler finds it.
    auto Action = [&](FGameplayTag Tag, bool bUnbreakable) {
        auto* Made = NewObject<UOstraAIActionExecutionContext>(Stub);
        Made->ActionDesc.Tags.AddTag(Tag);
        Made->ActionDesc.bUnbreakableDuringCinematics = bUnbreakable;
        Board()->ActiveActions.push_back(Made);
        return Made;
    };
    struct FCase
    {
        bool bConfig;
        bool bAllowAttack;
        bool bValue;
        // Ended: exact allowed, child of allowed, unbreakable.
        std::vector<bool> Ended;
    };
    const FCase Cases[] = {
        {true, true, true, {false, true, false}},
        {true, false, false, {true, true, false}},
        {false, true, true, {true, true, true}},
    };
    for (const FCase& Case : Cases)
    {
        // Otherwise actions of the previous case would still be on the board when the event comes.
        Board()->ActiveActions.clear();
        Config->TEMP_ActionsAllowedDuringCinematics = Case.bAllowAttack ? FGameplayTagContainer(TAG_OstraAI_Action_Attack) : FGameplayTagContainer();
        Definition->Config = Case.bConfig ? TSubclassOf<UOstraAIConfig>(UOstraAIConfig::StaticClass()) : TSubclassOf<UOstraAIConfig>();
        const std::vector<UOstraAIActionExecutionContext*> Actions = {Action(TAG_OstraAI_Action_Attack, false), Action(TAG_OstraAI_Action_Attack_Melee, false),
                                                                      Action(TAG_OstraAI_Action_Defense, true)};
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_OldBehaviorStarted;
        FOstraAI_Bool_Payload Value;
        Value.Value = Case.bValue;
        Event.Payload = FInstancedStruct::Make(Value);
        Service.OnEvent(Event);
        for (size_t I = 0; I < Actions.size(); ++I)
            EXPECT_EQ(Actions[I]->IsEnded(), Case.Ended[I]) << Case.bConfig << Case.bAllowAttack << " action " << I;
        EXPECT_EQ(Board()->HasTag(TAG_OstraAI_LogicTree_IsSuspended), Case.bValue);
    }
    Config->TEMP_ActionsAllowedDuringCinematics = Kept;
    EXPECT_TRUE(Service.bOldBehaviorActive) << "a withdrawn start keeps the flag";
    EXPECT_TRUE(Board()->bMainBehaviorSuspended);
    LTLog().clear();
    Tick();
    // While suspended, a tick runs no step of the tree, though the service itself is still ticked.
    EXPECT_TRUE(LTLog().empty()) << "suspended";

    FOstraAIEvent Finished;
    Finished.EventTag = TAG_OstraAI_Event_OldBehaviorFinished;
    FOstraAI_Bool_Payload Value;
    Value.Value = true;
    Finished.Payload = FInstancedStruct::Make(Value);
    // The finish event lifts the suspension, and the tree runs on with the next tick, not within
    // the event.
    Service.OnEvent(Finished);
    EXPECT_FALSE(Service.bOldBehaviorActive);
    EXPECT_FALSE(Board()->bMainBehaviorSuspended);
    Tick();
    EXPECT_FALSE(LTLog().empty());
}

// On entering a behaviour its triggers are registered before its first step begins. On leaving it,
// the running step ends first and the triggers go after it. Inner is nested in Sleep, and its
// trigger U never shows in the log, as a behaviour skips triggers that belong to a nested one.
TEST_F(LogicTreeServiceTest, ABehaviourRegistersTheTriggersOfItsSubtreeOnceAndUnregistersThemWhenItEnds)
{
    FLTCountedTrigger Trigger;
    Trigger.Label = "T";
    FLTCountedTrigger Other;
    Other.Label = "U";
    // The second behaviour holds a nested behaviour, whose triggers are its own.
    FOstraAIService_LogicTree& Service =
        Start({LTNode("Root", std::nullopt,
                      {LTPhase("Idle", true,
                             {LTBehavior("Watch", true, {FInstancedStruct::Make(Trigger), Task("Hold", EStatus::Running)}),
                              LTBehavior("Sleep", false, {Task("Doze", EStatus::Running), LTBehavior("Inner", false, {FInstancedStruct::Make(Other)})})})})});
    EXPECT_THAT(LTLog(), ElementsAre("register T", "begin Hold"));
    const auto* Main = Service.Executor->GetMainContext();
    // Taken now because CurrentBehaviorNode will point to Sleep after the change, and the count of
    // the old trigger is still to be checked.
    const FOstraAILogicNode* Registered = Service.CurrentBehaviorNode->Children[0].GetPtr<FOstraAILogicNode>();
    EXPECT_EQ(Main->GetRegistrationCount(Registered), 1);
    // The service lists registered triggers under the behaviour that holds them, and this is the
    // list it goes through when the behaviour ends.
    EXPECT_EQ(Service.RegisteredTriggers.at(Service.CurrentBehaviorNode).size(), 1u);
    LTLog().clear();
    Service.RequestBehaviorChange("Sleep");
    Tick();
    EXPECT_THAT(LTLog(), ElementsAre("end Hold", "unregister T", "begin Doze", "tick Doze"));
    EXPECT_EQ(Main->GetRegistrationCount(Registered), 0);
    // Watch, the first behaviour, loses its entry in the map and not just the entry's contents.
    EXPECT_FALSE(Service.RegisteredTriggers.contains(Service.Behaviors[0]));
}

// Two nodes use the same alias. Its triggers are registered once in effect but counted for each
// user, so T1 stands at 2 while the log shows a single "register T1". When the behaviour ends, the
// count drops to 0 and the triggers are unregistered in reverse order, T2 before T1.
TEST_F(LogicTreeServiceTest, UseTriggersRegisterAnAliassTriggersCountedPerUser)
{
    FLTCountedTrigger T1;
    T1.Label = "T1";
    FLTCountedTrigger T2;
    T2.Label = "T2";
    FOstraAILogicNode_Alias Alias;
    Alias.Name = "Alarms";
    Alias.Children = {FInstancedStruct::Make(T1), FInstancedStruct::Make(T2)};
    FOstraAIService_LogicTree& Service =
        Start({LTNode("Root", std::nullopt,
                      {FInstancedStruct::Make(Alias),
                       LTPhase("Idle", true, {LTBehavior("Watch", true, {LTUseTriggers("Alarms"), LTUseTriggers("Alarms"), Task("Hold", EStatus::Running)}),
                                            LTBehavior("Other", false, {Task("Hold2", EStatus::Running)})})})});
    ASSERT_EQ(Service.Aliases.size(), 1u);
    EXPECT_EQ(Service.CurrentBehaviorNode->Children[0].Get<FOstraAILogicNode>().GetLabel(), "Use Triggers: Alarms");
    EXPECT_THAT(LTLog(), ElementsAre("register T1", "register T2", "begin Hold"));
    const auto* Main = Service.Executor->GetMainContext();
    const FOstraAILogicNode* Trigger1 = Service.Aliases[0]->Children[0].GetPtr<FOstraAILogicNode>();
    EXPECT_EQ(Main->GetRegistrationCount(Trigger1), 2);
    // The count of 2 belongs to the alias's trigger; the node that uses it is registered once
    // itself.
    EXPECT_EQ(Main->GetRegistrationCount(Service.CurrentBehaviorNode->Children[0].GetPtr<FOstraAILogicNode>()), 1);
    LTLog().clear();
    Service.RequestBehaviorChange("Other");
    Tick();
    EXPECT_THAT(LTLog(), ElementsAre("end Hold", "unregister T2", "unregister T1", "begin Hold2", "tick Hold2"));
    EXPECT_EQ(Main->GetRegistrationCount(Trigger1), 0);

    // Run like a task outside any behaviour, it has no registrar to register with.
    FInstancedStruct& Loose = Keep(LTUseTriggers("Alarms", EOstraAILogicNode_Trigger_RegistrationMode::SelfRegisteredTask));
    Module()->ClearReports();
    // Started with the tree's root as scope and no behaviour above it, the node reports the
    // missing registrar, and the coroutine's last task status stays Unset.
    auto Side = Service.Executor->StartCoroutineFromNode(Loose.GetPtr<FOstraAILogicNode>(), "Side", EOstraAILogicTree_CoroutineScope::Scope,
                                                         Service.RootComplexNode->Node);
    ASSERT_NE(Side, nullptr);
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("Use Triggers: Alarms Could not find any parent registrar node (eg. Behavior)")));
    EXPECT_EQ(Side->LastTaskStatus, EStatus::Unset);
}

// The node asks for a reaction type and falls back to a second one when the agent's configuration
// does not offer the first. The community type is offered by a configuration even when its list is
// empty, as the second case shows, but without any configuration it falls back too.
TEST_F(LogicTreeServiceTest, UseExternalTriggersRegisterTheOfferedTypeOrTheFallback)
{
    const FGameplayTag Community = TAG_OstraAI_ReactionType_Community;
    const FGameplayTag Wanted = TAG_OstraAI_Phase;
    const FGameplayTag Fallback = TAG_OstraAI_BehaviorState;
    struct FCase
    {
        bool bConfig;
        std::vector<FGameplayTag> Offered;
        FGameplayTag Type;
        FGameplayTag Registered;
    };
    const FCase Cases[] = {
        {false, {}, Community, Fallback},
        {true, {}, Community, Community},
        {true, {}, Wanted, Fallback},
        {true, {Wanted}, Wanted, Wanted},
    };
    for (const FCase& Case : Cases)
    {
        FOstraAILogicNode_UseExternalTriggers External;
        External.ReactionsType = Case.Type;
        External.FallbackReactionsType = Fallback;
        FOstraAIService_LogicTree& Service =
            Start({LTNode("Root", std::nullopt, {LTPhase("Idle", true, {LTBehavior("Watch", true, {FInstancedStruct::Make(External), Task("Hold", EStatus::Running)}),
                                                                       LTBehavior("Other", false, {Task("Hold2", EStatus::Running)})})})});
        // The configuration is set after Start on purpose: the first registration is made without
        // it in each case, and the refresh has to replace that type.
        if (Case.bConfig)
        {
            auto* Config = NewObject<UTestReactionsConfig>(Stub);
            for (const FGameplayTag& Tag : Case.Offered)
                Config->ReactionTypes.AddTag(Tag);
            Stub->OverridenCachedAIReactions = Config;
        }
        // Registered at start, without a configuration; a refresh takes the type the configuration gives now.
        EXPECT_THAT(Stub->RegisteredReactionTypes, ElementsAre(Fallback));
        Service.RefreshReactions();
        EXPECT_THAT(Stub->RegisteredReactionTypes, ElementsAre(Case.Registered)) << Case.bConfig << Case.Type.ToString();
        Service.RequestBehaviorChange("Other");
        Tick();
        // Leaving the behaviour takes back whichever type was registered, the wanted one or the
        // fallback.
        EXPECT_TRUE(Stub->RegisteredReactionTypes.empty());
        // The next round starts a new agent, so the one of this round is taken out of the AI world
        // first.
        AI()->UnregisterStub(Stub, false);
    }
}

// Switching the configuration unregisters the current reactions, and the agent's one logic tree
// then chooses anew. The steps build on each other: each switch starts from the reactions the
// previous one left.
TEST_F(LogicTreeServiceTest, QuestLogicSwitchesReactionsAndRefreshesOnlyASingleLogicTree)
{
    const FGameplayTag Wanted = TAG_OstraAI_Phase;
    const FGameplayTag Fallback = TAG_OstraAI_BehaviorState;
    FOstraAILogicNode_UseExternalTriggers External;
    External.ReactionsType = Wanted;
    External.FallbackReactionsType = Fallback;
    FOstraAIService_LogicTree& Service =
        Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Watch", true, {FInstancedStruct::Make(External), Task("Hold", EStatus::Running)})})})});
    EXPECT_THAT(Stub->RegisteredReactionTypes, ElementsAre(Fallback));
    // Offers the wanted type, so the switch moves the agent off the fallback without a restart or
    // a behaviour change.
    auto* Config = NewObject<UTestReactionsConfig>(Stub);
    Config->ReactionTypes.AddTag(Wanted);
    UOstraAIStub::SwitchReactionsConfig(*Stub, Config);
    EXPECT_EQ(Stub->GetReactionsConfig(), Config);
    EXPECT_THAT(Stub->RegisteredReactionTypes, ElementsAre(Wanted)) << "unregistered, then the one tree chose again";

    // An object of another class is no configuration.
    UOstraAIStub::SwitchReactionsConfig(*Stub, NewObject<UOstraAIBoard>(Stub));
    EXPECT_EQ(Stub->OverridenCachedAIReactions, nullptr);
    EXPECT_THAT(Stub->RegisteredReactionTypes, ElementsAre(Fallback));
    UOstraAIStub::SwitchReactionsConfig(*Stub, NewObject<UOtherKindReactionsConfig>(Stub));
    EXPECT_THAT(Stub->RegisteredReactionTypes, ElementsAre(Fallback)) << "the same type chosen again is registered again";

    // A configuration of another kind is kept, but offers only the community type.
    UOstraAIStub::SwitchReactionsConfig(*Stub, Config);
    // Puts the wanted type back in place, so that the fallback after the next switch is a real
    // change. ASSERT is used because the following checks mean nothing without it.
    ASSERT_THAT(Stub->RegisteredReactionTypes, ElementsAre(Wanted));
    auto* Other = NewObject<UOtherKindReactionsConfig>(Stub);
    UOstraAIStub::SwitchReactionsConfig(*Stub, Other);
    EXPECT_EQ(Stub->GetReactionsConfig(), Other);
    EXPECT_THAT(Stub->RegisteredReactionTypes, ElementsAre(Fallback));
    EXPECT_EQ(Stub->ResolveReactionType(TAG_OstraAI_ReactionType_Community, Fallback), TAG_OstraAI_ReactionType_Community);

    // With a second logic tree nobody refreshes: the agent ends with nothing registered.
    FOstraAIService_LogicTree Second;
    // A second logic tree below the first makes it unclear which of them should choose, so a
    // switch unregisters the old type and leaves it at that.
    OstraAIService::AddChildService(Service, FInstancedStruct::Make(Second));
    // Set directly, without the switch function, so that the switch to null has an override to
    // clear and no refresh comes in between.
    Stub->OverridenCachedAIReactions = Config;
    UOstraAIStub::SwitchReactionsConfig(*Stub, nullptr);
    EXPECT_EQ(Stub->OverridenCachedAIReactions, nullptr);
    EXPECT_TRUE(Stub->RegisteredReactionTypes.empty());
}

// Builds a small state tree for each question and reads the answer from the state it settles in
// and from the handle its find task wrote. The comparison guards the first state, so Same means
// the types were equal and Other means they were not.
TEST_F(LogicTreeServiceTest, StateTreesFindLogicNodesByTypeAndCompareTheirExactTypes)
{
    FOstraAIService_LogicTree& Service = Start(StandardRoots());
    ASSERT_NE(Service.Proxy, nullptr);
    // One state guarded by the type comparison, one behind it; the find task runs in either.
    auto Run = [&](const UScriptStruct* FindType, FOstraAINodeHandle CompareLeft, const UScriptStruct* CompareRight) {
        auto* StateTree = NewObject<UStateTree>(World());
        StateTree->Schema = NewObject<UOstraAIStateTreeSchema_LogicTree>(StateTree);
        for (const char* Name : {"Same", "Other"})
        {
            FStateTreeState& State = StateTree->States.emplace_back();
            State.Name = FName(Name);
            FOstraAIStateTreeTask_LogicTree_ConditionalFindNode Find;
            Find.Name = FName(QS::Printf("Find%s", Name));
            FOstraAIStateTreeCondition_LogicTree_ConditionalFindNode_InstanceData FindData;
            FindData.NodeType = FindType;
            // A handle that names something beforehand shows that the task writes its output even
            // when it finds nothing; otherwise this number would still be there.
            FindData.NodeHandle.Id = 42; // overwritten
            State.Tasks.push_back({FInstancedStruct::Make(Find), FInstancedStruct::Make(FindData)});
            for (const char* Path : {"AIStub", "LTService"})
                StateTree->Bindings.push_back({{FName(Path)}, Find.Name, Path});
        }
        FOstraAIStateTreeCondition_LogicTree_CompareNodeType Compare;
        Compare.Name = FName("Compare");
        FOstraAIStateTreeCondition_LogicTree_CompareNodeType_InstanceData CompareData;
        CompareData.Left = CompareLeft;
        CompareData.Right = CompareRight;
        // The condition goes to the first state only. The second has none, so the tree always has
        // a state to enter when the comparison fails.
        StateTree->States[0].EnterConditions.push_back({FInstancedStruct::Make(Compare), FInstancedStruct::Make(CompareData)});
        StateTree->Bindings.push_back({{FName("LTService")}, FName("Compare"), "LTService"});
        // The bindings are resolved here, so linking comes after all states, tasks and bindings
        // are in place.
        EXPECT_TRUE(StateTree->Link()) << (StateTree->GetLinkErrors().empty() ? "" : StateTree->GetLinkErrors().front());
        auto Data = std::make_unique<FStateTreeInstanceData>();
        FStateTreeExecutionContext Context(*Stub, *StateTree, *Data);
        // The schema supplies the agent and the service that the bindings name, so this has to
        // come before Start.
        EXPECT_TRUE(Cast<UOstraAIStateTreeSchema_LogicTree>(StateTree->Schema)->SetContextRequirements(*Stub, Context, true));
        EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        const FName Active = Context.GetActiveStateName();
        const size_t StateIndex = Active == FName("Same") ? 0 : 1;
        const auto* Found = static_cast<const FOstraAIStateTreeCondition_LogicTree_ConditionalFindNode_InstanceData*>(
            Context.GetInstanceDataPtr(StateTree->States[StateIndex].Tasks[0].Node.Get<FStateTreeNodeBase>()));
        // Missing instance data gives a made-up handle instead of reading through null, so the
        // test goes on and reports it in its own checks.
        return std::pair{Active, Found ? Found->NodeHandle : FOstraAINodeHandle{7, {}}};
    };
    const FOstraAILogicNode* First = Service.FindFirstNodeOfType(FLTTestNode::StaticStruct());
    ASSERT_NE(First, nullptr);
    const FOstraAINodeHandle FirstHandle = Service.GetNodeHandle(First);
    // Left is the first plain test node and right is its exact struct, so the guarded state is
    // entered and the task finds that same node.
    auto [Active, Handle] = Run(FLTTestNode::StaticStruct(), FirstHandle, FLTTestNode::StaticStruct());
    EXPECT_EQ(Active, FName("Same"));
    EXPECT_EQ(Handle.Id, FirstHandle.Id);
    // A base struct of the node's is another type; a node of no such type leaves the handle naming no node.
    std::tie(Active, Handle) = Run(FLTActionStep::StaticStruct(), FirstHandle, FOstraAILogicNode::StaticStruct());
    EXPECT_EQ(Active, FName("Other"));
    EXPECT_EQ(Handle.Id, FOstraAINodeHandle::InvalidId);
    EXPECT_FALSE(Handle.Guid.IsValid());
    // A left handle that names no node makes the comparison false, whatever type stands on the
    // right.
    std::tie(Active, Handle) = Run(nullptr, FOstraAINodeHandle(), FLTTestNode::StaticStruct());
    EXPECT_EQ(Active, FName("Other")) << "no node: false";
}

// Builds a tagged step that begins as running and stays so for 1000 ticks, so the behaviour does
// not move on while a test queries it. A Chance of 0 adds no decorator.
FInstancedStruct ActionStep(const std::string& Label, FGameplayTag Tag, int32 Chance, std::vector<FInstancedStruct> Children = {})
{
    FLTActionStep Node;
    Node.Label = Label;
    Node.Tag = Tag;
    Node.BeginAnswer = EStatus::Running;
    Node.RunningTicks = 1000;
    Node.Children = std::move(Children);
    if (Chance)
    {
        FOstraAILogicNodeDecorator_RandomChance Decorator;
        Decorator.Chance = Chance;
        Node.Decorators.push_back(FInstancedStruct::Make(Decorator));
    }
    return FInstancedStruct::Make(Node);
}

// QueryNodes looks below a given node for steps with one of the tags and multiplies the chances
// found on the way. A sequence is a unit: it can be found itself, but the search does not go into
// it, so Hit and Hit2 are missing from each answer.
TEST_F(LogicTreeServiceTest, QueryNodesFindsTaggedStepsWithTheirChanceWeightsAndPrunesSequences)
{
    // Walk: Seq (a sequence, chance 2) [Hit (3), Hit2]; Group (a plain node, chance 2) [Swing (3)].
    FInstancedStruct Group = LTNode("Group", std::nullopt, {ActionStep("Swing", TAG_OstraAI_Action_Attack, 3)});
    FOstraAILogicNodeDecorator_RandomChance Two;
    Two.Chance = 2;
    // Group carries no action tag and is never a result, yet its chance counts for the steps below
    // it.
    Group.GetMutable<FOstraAILogicNode>().Decorators.push_back(FInstancedStruct::Make(Two));
    FOstraAIService_LogicTree& Service =
        Start({LTNode("Root", std::nullopt,
                      {LTPhase("Idle", true,
                             {LTBehavior("Walk", true,
                                       {ActionStep("Seq", TAG_OstraAI_Action_Sequence, 2,
                                                   {ActionStep("Hit", TAG_OstraAI_Action_Attack, 3), ActionStep("Hit2", TAG_OstraAI_Action_Attack, 0)}),
                                        Group})})})});
    // Turns the node pointers into labels, so that a failed comparison prints names. This needs
    // labels that differ within the tree, as equal ones would share an entry.
    auto Found = [&](std::initializer_list<FGameplayTag> Tags) {
        FGameplayTagContainer Container;
        for (const FGameplayTag& Tag : Tags)
            Container.AddTag(Tag);
        std::map<const FOstraAILogicNode*, float> Nodes;
        Service.QueryNodes(Nodes, Service.CurrentBehaviorNode, Container);
        std::map<std::string, float> Out;
        for (const auto& [Node, Weight] : Nodes)
            Out[Node->GetLabel()] = Weight;
        return Out;
    };
    using FWeights = std::map<std::string, float>;
    // Seq counts with its own chance of 2. Swing has 3 and its group 2, which makes 3 * 2 = 6.
    EXPECT_EQ(Found({TAG_OstraAI_Action_Attack, TAG_OstraAI_Action_Sequence}), (FWeights{{"Seq", 2.0f}, {"Swing", 6.0f}}));
    // Without the sequence tag Seq drops out of the answer, but its two attacks still stay hidden.
    EXPECT_EQ(Found({TAG_OstraAI_Action_Attack}), (FWeights{{"Swing", 6.0f}}));
    EXPECT_EQ(Service.FindFirstNodeOfType(FLTActionStep::StaticStruct())->GetLabel(), "Seq");
    // The predicate is an extra condition on nodes of the right type, so Seq, Hit and Hit2 are
    // passed over.
    EXPECT_EQ(Service.FindFirstNodeOfType(FLTActionStep::StaticStruct(), [](const FOstraAILogicNode& Node) { return Node.GetLabel() == "Swing"; })->GetLabel(),
              "Swing");
    EXPECT_EQ(Service.FindFirstNodeOfType(FOstraAILogicNode_Alias::StaticStruct()), nullptr);

    // The proxy answers by handles.
    ASSERT_NE(Service.Proxy, nullptr);
    std::vector<FOstraAINodeHandle> Handles;
    FGameplayTagContainer Attack(TAG_OstraAI_Action_Attack);
    EXPECT_TRUE(Service.Proxy->BP_ConditionalFindNodesWithTypeTag(Service.CurrentBehaviorNode->Id, Attack, Handles));
    ASSERT_EQ(Handles.size(), 1u);
    EXPECT_EQ(Service.FindNodeByHandle(Handles[0])->GetLabel(), "Swing");
    // A handle that names no node gives the search no place to start, and the answer is false.
    EXPECT_FALSE(Service.Proxy->BP_ConditionalFindNodesWithTypeTag(FOstraAINodeHandle(), Attack, Handles));
    const FOstraAILogicTree_ExecutionContextHandle Main{1, FOstraAILogicTree_ProcessingInstance::MainCoroutineName()};
    EXPECT_EQ(Service.Proxy->BP_GetCoroutineScope(Main), EOstraAILogicTree_CoroutineScope::Service);
    // An empty coroutine handle is answered with Unset instead of a report.
    EXPECT_EQ(Service.Proxy->BP_GetCoroutineScope({}), EOstraAILogicTree_CoroutineScope::Unset);
    EXPECT_FALSE(Service.Proxy->BP_IsCoroutineFinished(Main, FOstraAILogicTree_ProcessingInstance::MainCoroutineName()));
    // A name that no coroutine has counts as finished, so a caller waiting for it does not wait
    // forever.
    EXPECT_TRUE(Service.Proxy->BP_IsCoroutineFinished(Main, "Nobody"));
    EXPECT_FALSE(Service.Proxy->BP_GetDefinitionNode("Nobody").RefersToNode());
}

// Two proxy calls are compared on the same nodes. The first copies a node's params of whatever
// struct they are, and the second reads tags from them if they are AI params.
TEST_F(LogicTreeServiceTest, TheProxyGivesANodesParamsForACoroutineAndTheTagsOfAIParamsOnly)
{
    FOstraAIParams_AdditionalTags Tagged;
    Tagged.Tags.AddTag(TAG_OstraAI_Action_Attack);
    FLTParamsStep Step;
    Step.Label = "Tagged";
    Step.RunningTicks = 1000;
    Step.Params = FInstancedStruct::Make(Tagged);
    // Copying Step keeps the long running time and changes just the label and the params.
    FLTParamsStep Plain = Step;
    Plain.Label = "Plain";
    // This struct stands in for params that are not AI params: the first call still hands them
    // out, while the second finds no tags in them.
    Plain.Params = FInstancedStruct::Make(FOstraAILogicTree_ExecutionContextHandle{7, "Other"});
    FLTParamsStep None = Step;
    None.Label = "None";
    None.Params = FInstancedStruct();
    FOstraAIService_LogicTree& Service = Start({LTNode("Root", std::nullopt,
                                                       {LTPhase("Idle", true,
                                                                {LTBehavior("Walk", true,
                                                                            {FInstancedStruct::Make(Step), FInstancedStruct::Make(Plain),
                                                                             FInstancedStruct::Make(None)})})})});
    auto Handle = [&](const char* Label) {
        const FOstraAILogicNode* Node = Service.FindFirstNodeOfType(FLTParamsStep::StaticStruct(), [&](const FOstraAILogicNode& N) { return N.GetLabel() == Label; });
        // For the label Nobody there is no node, and the default handle that results tests the
        // call with an unknown node.
        return Node ? Node->Id : FOstraAINodeHandle();
    };
    const FOstraAILogicTree_ExecutionContextHandle Main{1, FOstraAILogicTree_ProcessingInstance::MainCoroutineName()};
    // The output is filled with this before each call. A result that still holds the wait params
    // shows that the call left the output alone.
    const FInstancedStruct Kept = FInstancedStruct::Make(FOstraAIParams_Wait());
    struct FCase
    {
        const char* Node;
        FOstraAILogicTree_ExecutionContextHandle Context;
        const UScriptStruct* Params; // what the output holds afterwards
        bool bTagged;
    };
    for (const FCase& Case : {FCase{"Tagged", Main, FOstraAIParams_AdditionalTags::StaticStruct(), true},
                              FCase{"Tagged", {}, FOstraAIParams_Wait::StaticStruct(), false}, // no coroutine: the node gives none
                              FCase{"Plain", Main, FOstraAILogicTree_ExecutionContextHandle::StaticStruct(), false}, // not AI params
                              FCase{"None", Main, FOstraAIParams_Wait::StaticStruct(), false},
                              FCase{"Nobody", Main, FOstraAIParams_Wait::StaticStruct(), false}})
    {
        SCOPED_TRACE(Case.Node);
        FInstancedStruct Out = Kept;
        Service.Proxy->BP_GetNodeParams(Handle(Case.Node), Case.Context, Out);
        EXPECT_EQ(Out.GetScriptStruct(), Case.Params);
        EXPECT_EQ(Service.Proxy->BP_GetActionTagsFromNodeParams(Handle(Case.Node), Case.Context).HasTagExact(TAG_OstraAI_Action_Attack), Case.bTagged);
    }
}

// Test mode is switched on before Start, because the first steps are recorded while the agent
// registers. It is a console setting that outlives the test, so it is switched off again right
// after.
TEST_F(LogicTreeServiceTest, StartingATracedTreeRecordsItsSteps)
{
    FConsoleManager::Get().ProcessLine("ov.ai.LT.SetTestMode 1");
    UOstraAITestController* Test = AI()->GetTestController();
    // The controller may still hold recorded steps, and the text compared below has to begin with
    // this start.
    Test->ResetTest();
    Start({LTNode("Root", std::nullopt, {LTPhase("Idle", true, {LTBehavior("Walk", true, {Task("Hold", EStatus::Running)})})})});
    FConsoleManager::Get().ProcessLine("ov.ai.LT.SetTestMode 0");
    const FString Text = Test->GetResultText();
    EXPECT_THAT(Text, testing::StartsWith("LogicTree.Start ||  || -1 || -1 || \n\r"));
    EXPECT_THAT(Text, HasSubstr("ExecutionContext.PushExecutionStackFrame || - || 0 || 3 || Hold\n\r"));
    // A line copied from a log compares like a recorded one, case ignored.
    std::vector<FString> Errors;
    // The copied line has the log's prefix, other letter case and no empty second column, and
    // still has to match. The category list limits the comparison to LogicTree.Start, so the other
    // recorded steps do not count as differences.
    EXPECT_TRUE(Test->CompareResult({"LogicTree.Start"}, "LogOstraAILogicTreeAutoTest: logictree.start || -1 || -1\n", Errors))
        << (Errors.empty() ? "" : Errors[0]);
}

// A node may start a coroutine or be injected as a behaviour, not both: its push fails, reported and traced, and
// the behaviour goes on with its next step.
TEST_F(LogicTreeServiceTest, ANodeWithBothCoroutineAndBehaviorInjectDecoratorsIsRefusedAndTraced)
{
    FInstancedStruct Both = Task("Both", EStatus::Running);
    FOstraAILogicNodeDecorator_Coroutine Coroutine;
    Coroutine.Name = FName("Side");
    FOstraAILogicNodeDecorator_BehaviorInject Inject;
    Inject.Name = FName("Dodge");
    // Assigning the whole list replaces whatever decorators the node had, so it carries exactly
    // these two.
    Both.GetMutable<FOstraAILogicNode>().Decorators = {FInstancedStruct::Make(Coroutine), FInstancedStruct::Make(Inject)};
    FConsoleManager::Get().ProcessLine("ov.ai.LT.SetTestMode 1");
    UOstraAITestController* Test = AI()->GetTestController();
    Test->ResetTest();
    FOstraAIService_LogicTree& Service = Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {Both, Task("Next", EStatus::Running)})})})});
    FConsoleManager::Get().ProcessLine("ov.ai.LT.SetTestMode 0");
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("Node Both contains both decorators: Coroutine & Behavior Inject. This is not supported! Please put them on separate nodes.")));
    EXPECT_THAT(Test->GetResultText(), HasSubstr("ExecutionContext.Error.CoroutineAndBehaviorInjectOnSingleNode"));
    // The step itself never begins, so the refusal comes before the node's own code is run.
    EXPECT_EQ(std::count(LTLog().begin(), LTLog().end(), "begin Both"), 0);
    EXPECT_EQ(std::count(LTLog().begin(), LTLog().end(), "begin Next"), 1);
    // The refusal also comes before the coroutine decorator takes effect, so no coroutine Side is
    // left behind.
    EXPECT_FALSE(Service.Executor->FindCoroutine(FName("Side")));
}

// The definition here names no tree, and the one given to the test library before registration is
// run in its place. The fixture's Start is not used, since it would put its own tree into the
// definition.
TEST_F(LogicTreeServiceTest, ATestTreeRunsOnTheAgentInPlaceOfItsDefinitionsAndIsTraced)
{
    auto* TestTree = NewObject<UOstraGenericTree>(World());
    TestTree->RootNodes = {LTNode("Root", std::nullopt, {LTPhase("Test", true, {LTBehavior("Probe", true, {Task("Probe step", EStatus::Running)})})})};
    // Start normally numbers the nodes, so the test does it here before the service sees the tree.
    uint32 Next = 0;
    LTNumberNodes(TestTree->RootNodes[0].GetMutable<FOstraAILogicNode>(), Next);
    UOstraAITestController* Test = AI()->GetTestController();
    // A leftover entry shows that setting up a test empties the controller's record.
    Test->AddTestItem("Stale", "");
    Stub = MakeStub(7);
    // Has to come before RegisterStub, as the service picks its tree while the agent registers.
    UOstraAITestBlueprintFunctionLibrary::Test_SetupLogicTreeTest(Stub, TestTree);
    EXPECT_TRUE(Test->TestItems.empty());
    auto* Services = NewObject<UOstraAIServiceTree>(World());
    FOstraAIService_LogicTree& Definition_ = Services->Services.InitializeAs<FOstraAIService_LogicTree>();
    Definition_.bAutoStart = true;
    Definition->ServiceTree = Services;
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    auto* Service = Stub->ServiceTree().GetMutablePtr<FOstraAIService_LogicTree>();
    ASSERT_NE(Service, nullptr);
    EXPECT_EQ(Service->LogicTree, TestTree);
    // Tracing comes on with the test tree, without the console setting the other trace tests use.
    EXPECT_TRUE(Service->bTracing);
    EXPECT_EQ(Board()->CurrentBehaviorName, FName("Probe"));
    std::vector<FString> Errors;
    EXPECT_TRUE(Test->CompareResult({"LogicTree.Start", "ExecutionContext.BeginExecute"},
                                    "LogicTree.Start || -1 || -1\nExecutionContext.BeginExecute || - || 0 || -1 || (V)LTService", Errors))
        << (Errors.empty() ? Test->GetResultText() : Errors[0]);
    // Stopping empties the record as well, so the comparison has to be made before it.
    UOstraAITestBlueprintFunctionLibrary::Test_StopLogicTreeTest(Stub);
    EXPECT_TRUE(Test->TestItems.empty());
}

// Checks the trace comparison on plain text, without an agent. A line is compared by its category,
// path and the two numbers after it, case ignored, while the trailing label only appears in
// messages. The second case expects "ignored" where "one" was recorded and still passes.
TEST(LogicTreeTraceCompare, ComparisonFiltersStopsAtTheEndAndReportsTheFirstDifference)
{
    // Five steps stand before LogicTree.Stop and one after it. The late A has other numbers, so a
    // comparison that ran past the stop would show.
    const FString Recorded = "A || - || 0 || 1 || one\n\rB || - || 0 || 2 || two\n\rC || - || 0 || 3 || three\n\rD || - || 0 || 4 || four\n\r"
                             "E || - || 0 || 5 || five\n\rLogicTree.Stop ||  || -1 || -1 || \n\rA || - || 9 || 9 || late\n\r";
    const std::vector<FString> All = {"a", "b", "c", "d", "e"};
    struct FCase
    {
        std::vector<FString> Categories;
        FString Expected;
        bool bDesync;
        bool bResult;
        FString Error;
    };
    const FCase Cases[] = {
        {{}, "A || - || 7 || 7", false, true, ""},
        {All, "a || - || 0 || 1 || ignored", false, true, ""},
        {All, "A || - || 0 || 1\nB || - || 0 || 9 || x", false, false, "Expected: B - 0 9 (x) but found: B - 0 2 (two)"},
        {All, "A||x\nA || - || 0 || 1\nA || - || 0 || 1\nA || - || 0 || 1\nA || - || 0 || 1\nA || - || 0 || 1\nA || - || 0 || 1", false, false,
         "Testing sample too short. Increase test duration."},
        {All, "C || - || 0 || 3 || three", true, true, ""},
        {All, "D || - || 0 || 4 || four", true, false, "Could not find desynchronied task: D - 0 4 (four) in range of (2) from current index (0)"},
        {{"A"}, "A || - || 0 || 1\nLogicTree.Stop\nA || - || 5 || 5", false, true, ""},
    };
    for (const FCase& Case : Cases)
    {
        // The entry put in beforehand shows that the comparison appends to the list and does not
        // clear it.
        std::vector<FString> Errors = {"kept"};
        EXPECT_EQ(UOstraAITestController::CompareTestResults(Case.Expected, Recorded, Case.Categories, Errors, Case.bDesync, 2), Case.bResult) << Case.Expected;
        // Success adds nothing and failure adds one entry, as the comparison ends at the first
        // difference. ASSERT guards the reads of Errors[0] and Errors[1] below.
        ASSERT_EQ(Errors.size(), Case.bResult ? 1u : 2u) << Case.Expected;
        EXPECT_EQ(Errors[0], "kept");
        if (!Case.bResult)
        {
            EXPECT_EQ(Errors[1], Case.Error);
        }
    }
}
} // namespace
