// Event triggers and their delivery: which kinds an event fires on which agent, the suspension policy, the
// postponement while a change is pending, the counted subscriptions, and the tag-changed trigger.
#include "AIAgentFixture.h"
#include "LogicTreeAgentTrees.h"
#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_UseTriggers.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/Triggers/OstraAILogicNode_Trigger_EventBased.h"
#include "LogicTree/Triggers/OstraAILogicNode_Trigger_TagChanged.h"
#include "LogicTreeTestNodes.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "OstraAIControllers.h"
#include "OstraAIPayloads.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAITags.h"
#include "OstraGenericTree.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "TestSupport/AllocationCounter.h"

#include <gmock/gmock.h>

// A trigger branch's step that registers another trigger under a tag while it runs.
struct FLTSubscribingStep : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FLTSubscribingStep, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // Null means that no instance data is kept for this step.
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("begin subscribe");
        // Runs while the service is still delivering the event that started this branch, so it
        // changes the list of triggers in the middle of a delivery. The context must have a
        // service.
        Context.GetService()->AddEventTrigger(Tag, Added);
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    FGameplayTag Tag;
    // Not owned. It must be set before the step runs and must outlive the service's use of it,
    // which is what KeptNodes is for.
    const FOstraAILogicNode_Trigger_EventBased* Added = nullptr;
};
QS_IMPLEMENT_STRUCT(FLTSubscribingStep, "OstraAITests")

// A step that subscribes to an event tag when it begins and logs what it hears; it runs its children, or holds.
struct FLTListeningStep : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FLTListeningStep, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        // The tag is given twice, which lets a test check that a step is subscribed only once per
        // tag.
        Context.SubscribeToEvents(this, {Tag, Tag});
        // Without children the step answers Running and its own frame stays on top. With children
        // the base loop pushes a child's frame above it, and this step no longer hears events.
        return Children.empty() ? EOstraAILogicTree_TaskRunStatus::Running : Execute(Context);
    }
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        // Never finishes by itself; a test ends it by stopping the coroutine.
        return EOstraAILogicTree_TaskRunStatus::Running;
    }
    void OnEvent(const FOstraAIEvent& Event, FOstraAILogicTree_ExecutionContext& Context) const override { LTLog().push_back("heard " + Event.EventTag.ToString()); }
    FGameplayTag Tag;
};
QS_IMPLEMENT_STRUCT(FLTListeningStep, "OstraAITests")

namespace
{
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using ETriggerStatus = EOstraAILogicTree_TaskRunStatus;

// A trigger whose branch is one step logged as "begin fire <Name>".
template <typename TTrigger>
FInstancedStruct Fires(const std::string& Name, TTrigger Trigger = TTrigger())
{
    // Replaces whatever children the trigger had. The step succeeds as it begins, so a fired
    // branch leaves exactly one log line, and FiredBranches recognises it by the "fire " prefix.
    Trigger.Children = {LTNode("fire " + Name, ETriggerStatus::Succeeded)};
    return FInstancedStruct::Make(Trigger);
}

FOstraAILogicNode_Trigger_Event EventTrigger(FGameplayTag Tag, bool bIgnoreSuspension = false)
{
    FOstraAILogicNode_Trigger_Event Trigger;
    Trigger.EventTag = Tag;
    Trigger.bIgnoreSuspension = bIgnoreSuspension;
    return Trigger;
}

FOstraAILogicNode_Trigger_TicketReceived TicketTrigger(FGameplayTag Type)
{
    FOstraAILogicNode_Trigger_TicketReceived Trigger;
    Trigger.TicketTypeTag = Type;
    return Trigger;
}

// The payload keeps the struct type it is passed as, and the triggers check that type as well as
// the tag. With no recipient the event is meant for everyone.
template <typename TPayload>
FOstraAIEvent MakeTriggerEvent(FGameplayTag Tag, const TPayload& Payload, UOstraAIStub* Recipient = nullptr)
{
    FOstraAIEvent Event;
    Event.EventTag = Tag;
    Event.Payload = FInstancedStruct::Make(Payload);
    Event.Recipient = Recipient;
    return Event;
}

// Leaves the payload empty, for triggers that need none and for checking that the others refuse
// such an event.
FOstraAIEvent AddressedEvent(FGameplayTag Tag, UOstraAIStub* Recipient)
{
    FOstraAIEvent Event;
    Event.EventTag = Tag;
    Event.Recipient = Recipient;
    return Event;
}

// The names of the branches the log shows fired, in order.
std::vector<std::string> FiredBranches()
{
    std::vector<std::string> Out;
    for (const std::string& Line : LTLog())
    {
        // Other log lines, such as "begin Hold" or "begin subscribe", are skipped.
        if (Line.starts_with("begin fire "))
        {
            // The prefix "begin fire " is 11 characters long, so "begin fire Late" gives "Late".
            Out.push_back(Line.substr(11));
        }
    }
    return Out;
}
} // namespace

// An agent whose behaviours Walk (default) and Rest both use the triggers of the alias "Triggers"; a second agent
// without a tree attacks it.
class LogicTreeTriggerTest : public AIAgentTest
{
protected:
    // The log and the module's reports are shared by all tests of the process, so what earlier
    // tests left is dropped here.
    void SetUp() override
    {
        AIAgentTest::SetUp();
        LTLog().clear();
        Module()->ClearReports();
    }
    void TearDown() override
    {
        // The console variable is global too. Resetting it here keeps later tests from running
        // suspended when a test ends early with it set.
        CVarOstraAILTSetSuspension.AsVariable()->Set("0");
        AIAgentTest::TearDown();
    }
    static FOstraAIModule* Module() { return static_cast<FOstraAIModule*>(FModuleManager::Get().LoadModule("OstraAI")); }
    static std::vector<FString> Reports() { return {Module()->GetReports().begin(), Module()->GetReports().end()}; }

    // Builds the tree, attaches it to the agent's definition, then creates and registers the two
    // agents. It answers the service that runs on the agent, not the authored one it was set up
    // from. By the time it returns the tree has started and the triggers of Walk are registered.
    FOstraAIService_LogicTree& Start(std::vector<FInstancedStruct> Triggers, bool bWithAbilities = false)
    {
        FOstraAILogicNode_Alias Alias;
        Alias.Name = "Triggers";
        Alias.Children = std::move(Triggers);
        FOstraAILogicNode_Phase Idle;
        Idle.Name = "Idle";
        Idle.bDefault = true;
        // A node that answers Running at begin and for 100000 ticks after it, so neither behaviour
        // ends by itself during a test.
        auto Held = [](const char* Label) {
            FInstancedStruct Node = LTNode(Label, ETriggerStatus::Running);
            Node.GetMutable<FLTTestNode>().RunningTicks = 100000;
            return Node;
        };
        // Both behaviours use the same alias, so a change from Walk to Rest unregisters the
        // triggers and registers the same ones again.
        Idle.Children = {LTBehavior("Walk", true, {LTUseTriggers("Triggers"), Held("Hold")}),
                         LTBehavior("Rest", false, {LTUseTriggers("Triggers"), Held("Doze")})};
        Tree = NewObject<UOstraGenericTree>(World());
        Tree->RootNodes = {LTNode("Root", std::nullopt, {FInstancedStruct::Make(Alias), FInstancedStruct::Make(Idle)})};
        uint32 Next = 0;
        // Numbered only once the tree is complete, since a node added later would be missed.
        LTNumberNodes(Tree->RootNodes[0].GetMutable<FOstraAILogicNode>(), Next);
        auto* Services = NewObject<UOstraAIServiceTree>(World());
        FOstraAIService_LogicTree& Made = Services->Services.InitializeAs<FOstraAIService_LogicTree>();
        // Registering the agent is then enough to start the tree; no test starts it explicitly.
        Made.bAutoStart = true;
        Made.LogicTree = Tree;
        // The hit is the one event a test sends through the AI's own delivery. The other tests
        // call OnEvent on the service directly and need no subscription here.
        Made.SubscribedEvents.AddTag(TAG_OstraAI_Event_AttackHit);
        // Must come before the agent is made and registered below, because the agent gets its
        // services from this definition.
        Definition->ServiceTree = Services;

        // A definition with a board but no services: the second agent can have a target and take
        // part in payloads, yet runs no tree that could write to the log.
        auto* Plain = NewObject<UOstraAIDef>(World());
        Plain->AIBoardClass = UOstraAIBoard::StaticClass();
        Other = MakeStub(8, false);
        Other->UseDefinition(Plain);
        GivePawn(Other);
        AI()->RegisterStub(Other);

        Stub = MakeStub(7);
        APawn* Pawn = GivePawn(Stub);
        // The component has to exist before the agent is registered, because tag-changed triggers
        // bind to it as the tree starts.
        if (bWithAbilities)
        {
            Abilities = NewObject<UAbilitySystemComponent>(Pawn);
            Pawn->AddOwnedComponent(Abilities);
            Abilities->RegisterComponent();
            Abilities->InitAbilityActorInfo(Pawn, Pawn);
        }
        AI()->RegisterStub(Stub);
        // Read back from the agent after registration, as this is the instance whose state the
        // tests inspect and change.
        auto* Service = Stub->ServiceTree().GetMutablePtr<FOstraAIService_LogicTree>();
        EXPECT_NE(Service, nullptr);
        return *Service;
    }
    // Delivers the event to the agent's tree and answers the branches it fired.
    std::vector<std::string> Deliver(FOstraAIService_LogicTree& Service, const FOstraAIEvent& Event)
    {
        // Whatever start-up, ticks or earlier events logged is dropped, so the answer belongs to
        // this event alone. Branches that begin only in a later tick are not in it; for those a
        // test ticks the world and reads FiredBranches itself.
        LTLog().clear();
        Service.OnEvent(Event);
        return FiredBranches();
    }
    // Advances 0.1 s. Work that is put off to the tick, such as a pending behaviour change or
    // replayed events, happens here.
    void TickWorld() { World()->Tick(ELevelTick::LEVELTICK_All, 0.1f); }

    UOstraGenericTree* Tree = nullptr;
    UAgentTestStub* Stub = nullptr;
    UAgentTestStub* Other = nullptr;
    // Stays null unless Start is called with bWithAbilities.
    UAbilitySystemComponent* Abilities = nullptr;
    // Nodes the service may still reach at teardown.
    std::deque<FInstancedStruct> KeptNodes;
};

// One agent carries every trigger at once, and each case lists the complete set of branches it
// expects. A trigger that fires too often therefore fails the case just as a missing one does.
TEST_F(LogicTreeTriggerTest, EachEventKindFiresOnlyForItsExactTagPayloadTypeAndAgent)
{
    FOstraAIService_LogicTree& Service =
        Start({Fires<FOstraAILogicNode_Trigger_EnemyAttackStarted>("EnemyAttackStarted"), Fires<FOstraAILogicNode_Trigger_MyAttackStarted>("MyAttackStarted"),
               Fires<FOstraAILogicNode_Trigger_EnemyHitMe>("EnemyHitMe"), Fires<FOstraAILogicNode_Trigger_IHitAnEnemy>("IHitAnEnemy"),
               Fires<FOstraAILogicNode_Trigger_IDodgedAnAttack>("IDodgedAnAttack"), Fires<FOstraAINode_Trigger_IFinishedAnAttack>("IFinishedAnAttack"),
               Fires<FOstraAILogicNode_Trigger_WeaponEquipped>("WeaponEquipped"), Fires<FOstraAILogicNode_Trigger_Pain>("Pain"),
               Fires<FOstraAILogicNode_Trigger_PrepareForAA>("PrepareForAA"), Fires<FOstraAILogicNode_Trigger_StartedVats>("StartedVats"),
               Fires("OnEvent", EventTrigger(TAG_OstraAI_Event_NoRoomToDodge)), Fires("OnEmpty", EventTrigger(FGameplayTag())),
               Fires("TicketStandard", TicketTrigger(TAG_OstraAI_Ticket_Standard))});
    ASSERT_NE(Stub->GetAIBoard(), nullptr);
    ASSERT_NE(Other->GetAIBoard(), nullptr);
    EXPECT_FALSE(Service.TriggersByEvent.Contains(FGameplayTag())) << "an empty tag never subscribes";
    // Makes the second agent an enemy by its target alone; the agent itself has no target until
    // the end of the test.
    Other->GetAIBoard()->Target = Stub;

    // The payload builders fill in only the fields a case is about. Each answers its own struct
    // type, and passing the wrong one is how the refused payload cases are made.
    auto Attack = [](UOstraAIStub* Attacker) {
        FOstraAI_Attack_Payload Payload;
        Payload.Attacker = Attacker;
        return Payload;
    };
    // Both hit triggers listen to the same tag and are told apart by the roles: Other hitting the
    // agent fires EnemyHitMe, and the swapped pair fires IHitAnEnemy.
    auto Hit = [](UOstraAIStub* Attacker, UOstraAIStub* Target) {
        FOstraAI_AttackHit_Payload Payload;
        Payload.Attacker = Attacker;
        Payload.Target = Target;
        return Payload;
    };
    auto Action = [](UOstraAIStub* Actor, FGameplayTag Tag) {
        FOstraAI_Action_Payload Payload;
        Payload.Stub = Actor;
        Payload.ActionTag = Tag;
        return Payload;
    };
    auto Equipped = [](UOstraAIStub* Actor) {
        FOstraAI_WeaponEquipped_Payload Payload;
        Payload.Stub = Actor;
        return Payload;
    };
    // Serves the pain event, and also stands in as the wrong struct for an attack event.
    auto WithStub = [](UOstraAIStub* Actor) {
        FOstraAI_WithStub_Payload Payload;
        Payload.Stub = Actor;
        return Payload;
    };
    auto Ticket = [](FGameplayTag Type) {
        FOstraAI_TicketChanged_Payload Payload;
        Payload.TicketTypeTag = Type;
        return Payload;
    };
    // Fired is compared in order and in full; an empty list means that nothing may fire.
    struct FCase
    {
        const char* What;
        FOstraAIEvent Event;
        std::vector<std::string> Fired;
    };
    // The cases run on the same service in this order. In the dodge cases the tag is compared
    // exactly: Dodge fires, while AwayFromAttacker, which lies below it, does not.
    const FCase Cases[] = {
        {"an attack by one that targets the agent", MakeTriggerEvent(TAG_OstraAI_Event_AttackStarted, Attack(Other)), {"EnemyAttackStarted"}},
        {"the agent's own attack", MakeTriggerEvent(TAG_OstraAI_Event_AttackStarted, Attack(Stub)), {"MyAttackStarted"}},
        {"an attack payload of another struct", MakeTriggerEvent(TAG_OstraAI_Event_AttackStarted, WithStub(Other)), {}},
        {"a hit on the agent by a neutral one", MakeTriggerEvent(TAG_OstraAI_Event_AttackHit, Hit(Other, Stub)), {"EnemyHitMe"}},
        {"the agent's hit on another", MakeTriggerEvent(TAG_OstraAI_Event_AttackHit, Hit(Stub, Other)), {"IHitAnEnemy"}},
        {"the agent's dodge finished", MakeTriggerEvent(TAG_OstraAI_Event_ActionFinished, Action(Stub, TAG_OstraAI_Action_Defense_Dodge)), {"IDodgedAnAttack"}},
        {"a dodge below the tag is not a dodge",
         MakeTriggerEvent(TAG_OstraAI_Event_ActionFinished, Action(Stub, TAG_OstraAI_Action_Defense_Dodge_AwayFromAttacker)),
         {}},
        {"another's dodge", MakeTriggerEvent(TAG_OstraAI_Event_ActionFinished, Action(Other, TAG_OstraAI_Action_Defense_Dodge)), {}},
        {"the agent's attack action finished", MakeTriggerEvent(TAG_OstraAI_Event_ActionFinished, Action(Stub, TAG_OstraAI_Action_Attack)), {"IFinishedAnAttack"}},
        {"another equipped a weapon", MakeTriggerEvent(TAG_OstraAI_Event_WeaponEquipped, Equipped(Other)), {"WeaponEquipped"}},
        {"the agent equipped its own", MakeTriggerEvent(TAG_OstraAI_Event_WeaponEquipped, Equipped(Stub)), {}},
        {"a weapon event without its payload", AddressedEvent(TAG_OstraAI_Event_WeaponEquipped, nullptr), {}},
        {"the agent's pain", MakeTriggerEvent(TAG_OstraAI_Event_Pain, WithStub(Stub)), {"Pain"}},
        {"pain read from an action payload", MakeTriggerEvent(TAG_OstraAI_Event_Pain, Action(Stub, TAG_OstraAI_Action_Attack)), {}},
        {"preparing for the targeting mode", AddressedEvent(TAG_OstraAI_Event_PrepareForVats, nullptr), {"PrepareForAA"}},
        {"the targeting mode on another agent", AddressedEvent(TAG_OstraAI_Event_StartedVatsForOther, nullptr), {"StartedVats"}},
        {"an event for everyone", AddressedEvent(TAG_OstraAI_Event_NoRoomToDodge, nullptr), {"OnEvent"}},
        {"an event for the agent", AddressedEvent(TAG_OstraAI_Event_NoRoomToDodge, Stub), {"OnEvent"}},
        {"an event for another agent", AddressedEvent(TAG_OstraAI_Event_NoRoomToDodge, Other), {}},
        {"a ticket of the type", MakeTriggerEvent(TAG_OstraAI_Event_TicketReceived, Ticket(TAG_OstraAI_Ticket_Standard)), {"TicketStandard"}},
        {"a ticket of another type", MakeTriggerEvent(TAG_OstraAI_Event_TicketReceived, Ticket(TAG_OstraAI_Ticket_Helper)), {}},
        // Last: it suspends the service, which blocks most triggers.
        {"the targeting mode on the agent itself", AddressedEvent(TAG_OstraAI_Event_StartedVats, nullptr), {}},
    };
    for (const FCase& Case : Cases)
    {
        // The case's description is printed on failure, since the loop gives no other hint of
        // which event it was.
        EXPECT_THAT(Deliver(Service, Case.Event), ElementsAreArray(Case.Fired)) << Case.What;
    }

    // A damage reaction running as the dodge finishes hides the dodge.
    Service.bTargetingModeActive = false;
    // The same event fired IDodgedAnAttack in the table above. The only difference now is an
    // active action whose tags contain the damage reaction.
    auto* Damaged = NewObject<UOstraAIActionExecutionContext>(Stub);
    Damaged->ActionDesc.Tags.AddTag(TAG_OstraAI_Action_Reaction_Damaged);
    Stub->GetAIBoard()->ActiveActions.push_back(Damaged);
    EXPECT_THAT(Deliver(Service, MakeTriggerEvent(TAG_OstraAI_Event_ActionFinished, Action(Stub, TAG_OstraAI_Action_Defense_Dodge))), ElementsAre());
    // Removed again so that the running reaction cannot influence the attack checks that follow.
    Stub->GetAIBoard()->ActiveActions.clear();

    // The attacker's target elsewhere: the agent's own target still makes it an enemy's attack.
    Other->GetAIBoard()->Target = nullptr;
    // With neither side targeting the other, the attack is not an enemy's and nothing fires.
    // Setting the agent's target alone then brings the trigger back, so either direction is
    // enough.
    EXPECT_THAT(Deliver(Service, MakeTriggerEvent(TAG_OstraAI_Event_AttackStarted, Attack(Other))), ElementsAre());
    Stub->GetAIBoard()->Target = Other;
    EXPECT_THAT(Deliver(Service, MakeTriggerEvent(TAG_OstraAI_Event_AttackStarted, Attack(Other))), ElementsAre("EnemyAttackStarted"));
}

// The two event triggers listen to the same tag and differ only in bIgnoreSuspension, so a single
// event shows both outcomes.
TEST_F(LogicTreeTriggerTest, WhileTheServiceIsSuspendedOnlyTheAlwaysKindsAndIgnoringEventTriggersFire)
{
    FOstraAIService_LogicTree& Service = Start({Fires<FOstraAILogicNode_Trigger_EnemyHitMe>("EnemyHitMe"), Fires<FOstraAILogicNode_Trigger_StaminaChanged>("Stamina"),
                                                Fires("Ignoring", EventTrigger(TAG_OstraAI_Event_NoRoomToDodge, true)),
                                                Fires("Plain", EventTrigger(TAG_OstraAI_Event_NoRoomToDodge))});
    FOstraAI_AttackHit_Payload Hit;
    Hit.Attacker = Other;
    Hit.Target = Stub;
    // Firing starts the branch's coroutine; its steps wait while the service is suspended.
    auto FiresCoroutine = [&](const FOstraAIEvent& Event) {
        // Counts the coroutines the event added. The numbers are unsigned, so a shrinking list
        // would wrap to a huge value and fail the check instead of passing as zero.
        const size_t Before = Service.Executor->GetCoroutines().size();
        Service.OnEvent(Event);
        return Service.Executor->GetCoroutines().size() - Before;
    };
    CVarOstraAILTSetSuspension.AsVariable()->Set("1");
    LTLog().clear();
    EXPECT_EQ(FiresCoroutine(MakeTriggerEvent(TAG_OstraAI_Event_AttackHit, Hit)), 0u);
    EXPECT_EQ(FiresCoroutine(AddressedEvent(TAG_OstraAI_Event_StaminaChanged, nullptr)), 1u);
    EXPECT_EQ(FiresCoroutine(AddressedEvent(TAG_OstraAI_Event_NoRoomToDodge, nullptr)), 1u) << "only the trigger that ignores suspension";
    // Two coroutines now exist, but neither has begun its step, which is why the log cannot be
    // used to count them.
    EXPECT_THAT(FiredBranches(), ElementsAre());
    CVarOstraAILTSetSuspension.AsVariable()->Set("0");
    // One tick after the suspension is lifted both waiting branches run, in the order they were
    // started. The hit is missing from the list: a trigger blocked by the suspension is dropped
    // and not kept for later.
    TickWorld();
    EXPECT_THAT(FiredBranches(), ElementsAre("Stamina", "Ignoring"));

    // Through the AI's own delivery: a hit reported to the agent fires its trigger in the next update.
    LTLog().clear();
    // Sending only hands the event to the AI; the agent's tree hears it when Frame runs the
    // update.
    AI()->SendEvent(Stub, TAG_OstraAI_Event_AttackHit, FInstancedStruct::Make(Hit));
    Frame();
    EXPECT_THAT(FiredBranches(), ElementsAre("EnemyHitMe"));
}

TEST_F(LogicTreeTriggerTest, EventsAcceptedDuringAPendingChangeReplayLastQueuedFirstAfterIt)
{
    // A and B share a tag, so one event concerns both and the order in which they are replayed
    // becomes visible.
    FOstraAIService_LogicTree& Service = Start({Fires("A", EventTrigger(TAG_OstraAI_Event_NoRoomToDodge)), Fires("B", EventTrigger(TAG_OstraAI_Event_NoRoomToDodge)),
                                                Fires<FOstraAILogicNode_Trigger_HealthChanged>("Health")});
    // Registered at the start: the health trigger fires once at the end of the first tick, without an event.
    LTLog().clear();
    TickWorld();
    EXPECT_THAT(FiredBranches(), ElementsAre("Health"));
    LTLog().clear();
    // A second tick without an event shows that the firing at registration happens once per
    // registration and not on each tick.
    TickWorld();
    EXPECT_THAT(FiredBranches(), ElementsAre());

    // The request only marks the change as pending; the behaviour is still Walk until the next
    // tick.
    ASSERT_TRUE(Service.RequestBehaviorChange("Rest"));
    EXPECT_THAT(Deliver(Service, AddressedEvent(TAG_OstraAI_Event_NoRoomToDodge, nullptr)), ElementsAre());
    // One event made two entries, one for each trigger that accepted it. Health listens to another
    // tag and adds none.
    ASSERT_EQ(Service.QueuedEvents.size(), 2u);
    LTLog().clear();
    TickWorld();
    EXPECT_EQ(Service.GetCurrentBehaviorName(), FName("Rest"));
    // Rest registered the same triggers again, so both pairs fire, the last queued first; the health trigger,
    // registered anew, fires at the end of the tick.
    EXPECT_THAT(FiredBranches(), ElementsAre("B", "A", "Health"));
    // Replayed entries leave the queue, so the next tick does not fire them again.
    EXPECT_TRUE(Service.QueuedEvents.empty());

    // Without a current behaviour the coroutine cannot start.
    Module()->ClearReports();
    // Kept so that it can be put back below, leaving the service as teardown expects it.
    const FOstraAILogicNode_Behavior* Current = Service.CurrentBehaviorNode;
    Service.CurrentBehaviorNode = nullptr;
    EXPECT_THAT(Deliver(Service, AddressedEvent(TAG_OstraAI_Event_NoRoomToDodge, nullptr)), ElementsAre());
    // One report for each of A and B, as each tries to start a coroutine of its own.
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("] Starting coroutine with no owner."), HasSubstr("] Starting coroutine with no owner.")));
    Service.CurrentBehaviorNode = Current;
}

TEST_F(LogicTreeTriggerTest, SubscriptionsAreCountedAndChangesMadeWhileFiringConcernTheNextEvent)
{
    // This trigger is not part of the tree; it reaches the service only through the subscribing
    // step.
    FOstraAILogicNode_Trigger_Event LateNode = EventTrigger(TAG_OstraAI_Event_NoRoomToDodge);
    LateNode.Children = {LTNode("fire Late", ETriggerStatus::Succeeded)};
    // The service is given the address of this stored copy and not of LateNode. A deque does not
    // move its elements when more are added at the end, so the address stays valid.
    const auto& Late = KeptNodes.emplace_back(FInstancedStruct::Make(LateNode)).Get<FOstraAILogicNode_Trigger_Event>();
    FLTSubscribingStep Subscribe;
    Subscribe.Tag = TAG_OstraAI_Event_NoRoomToDodge;
    Subscribe.Added = &Late;
    // The only trigger registered by the behaviour. Its branch does not log a "fire" line, so
    // FiredBranches leaves it out and the first delivery has to be checked in the raw log.
    FOstraAILogicNode_Trigger_Event First = EventTrigger(TAG_OstraAI_Event_NoRoomToDodge);
    First.Children = {FInstancedStruct::Make(Subscribe)};
    FOstraAIService_LogicTree& Service = Start({FInstancedStruct::Make(First)});
    // Asks the table anew on each call, because the list changes between the checks.
    auto Listed = [&Service] { return Service.TriggersByEvent.GetValues(TAG_OstraAI_Event_NoRoomToDodge); };
    ASSERT_EQ(Listed().size(), 1u);

    // The first event runs the subscribing branch only; the second hears the trigger it added (and adds it again).
    Deliver(Service, AddressedEvent(TAG_OstraAI_Event_NoRoomToDodge, nullptr));
    // Late was added under the very tag being delivered and still did not fire, so a delivery
    // works on the triggers that were listed when it began.
    EXPECT_THAT(LTLog(), ElementsAre("begin subscribe"));
    // This delivery runs the subscribing branch as well, which raises the count of Late from 1 to
    // 2.
    EXPECT_THAT(Deliver(Service, AddressedEvent(TAG_OstraAI_Event_NoRoomToDodge, nullptr)), ElementsAre("Late"));

    // Added twice: listed once, gone at the second removal, and a further removal changes nothing.
    EXPECT_EQ(std::ranges::count(Listed(), &Late), 1);
    // Takes the count from 2 to 1, and a trigger with a count above 0 stays listed.
    Service.RemoveEventTrigger(TAG_OstraAI_Event_NoRoomToDodge, &Late);
    EXPECT_EQ(std::ranges::count(Listed(), &Late), 1);
    EXPECT_EQ(Service.EventTriggerCounts.at(TAG_OstraAI_Event_NoRoomToDodge).at(&Late), 1);
    // Takes the count from 1 to 0, and only now does Late leave the list.
    Service.RemoveEventTrigger(TAG_OstraAI_Event_NoRoomToDodge, &Late);
    EXPECT_EQ(std::ranges::count(Listed(), &Late), 0);
    Service.RemoveEventTrigger(TAG_OstraAI_Event_NoRoomToDodge, &Late);
    // Here Late was never added under this tag, as opposed to being removed once too often on the
    // line before. Neither may disturb the trigger that is still listed.
    Service.RemoveEventTrigger(TAG_OstraAI_Event_HealthChanged, &Late);
    EXPECT_EQ(Listed().size(), 1u);

    // The last removal takes the tag out of both maps.
    Service.RemoveEventTrigger(TAG_OstraAI_Event_NoRoomToDodge, Listed().front());
    // No empty entry may stay behind, neither in the table of lists nor in the map of counts.
    EXPECT_FALSE(Service.TriggersByEvent.Contains(TAG_OstraAI_Event_NoRoomToDodge));
    EXPECT_FALSE(Service.EventTriggerCounts.contains(TAG_OstraAI_Event_NoRoomToDodge));
}

// Three triggers watch one tag with different settings, so each change of the count shows which
// settings react to it.
TEST_F(LogicTreeTriggerTest, ATagChangedTriggerFiresAtRegistrationAndAsTheTagComesAndGoes)
{
    const FGameplayTag Watched = TAG_OstraAI_Action_Attack;
    // Left at its defaults, it reacts only when the tag is added.
    FOstraAILogicNode_Trigger_TagChanged Defaults;
    Defaults.Tag = Watched;
    FOstraAILogicNode_Trigger_TagChanged Counting;
    Counting.Tag = Watched;
    Counting.bTriggerOnAnyCountChange = true;
    // Both bounds are inclusive and equal, so 2 is the only count in range.
    Counting.CountToTrigger = {FInt32RangeBound::Inclusive(2), FInt32RangeBound::Inclusive(2)};
    FOstraAILogicNode_Trigger_TagChanged Removed;
    Removed.Tag = Watched;
    // Switching the default off leaves a trigger that reacts only when the last count goes.
    Removed.bTriggerWhenTagAdded = false;
    Removed.bTriggerWhenTagRemoved = true;

    // The second argument gives the pawn an ability component, without which there would be no tag
    // count to watch.
    FOstraAIService_LogicTree* Service = &Start({Fires("Defaults", Defaults), Fires("Counting", Counting), Fires("Removed", Removed)}, true);
    ASSERT_NE(Abilities, nullptr);
    ASSERT_EQ(Stub->GetAbilitySystemComponent(), Abilities);
    // Reads the data of the Defaults trigger, the first child of the only alias. It is looked up
    // in the main context, where a registered trigger keeps its delegate handles.
    const auto* Data = [&] {
        const FOstraAILogicNode* Node = Service->Aliases[0]->Children[0].GetPtr<FOstraAILogicNode>();
        return Service->Executor->GetMainContext()->GetNodeInstanceData<FOstraAILogicNodeTrigger_TagChanged_InstanceData>(*Node);
    }();
    ASSERT_NE(Data, nullptr);
    EXPECT_TRUE(Data->AddedOrRemovedHandle.IsValid());
    EXPECT_FALSE(Data->AnyCountChangeHandle.IsValid()) << "only with bTriggerOnAnyCountChange";

    struct FStep
    {
        // The count to set, not a change to add to it.
        int32 Count;
        std::vector<std::string> Fired;
    };
    // 0 -> 1: added (the counting trigger fires on being added too); 1 -> 2: the count in range; 2 -> 0: removed.
    const FStep Steps[] = {{1, {"Defaults", "Counting"}}, {2, {"Counting"}}, {0, {"Removed"}}, {1, {"Defaults", "Counting"}}};
    for (const FStep& Step : Steps)
    {
        LTLog().clear();
        // No tick is needed before the check: the change of the tag reaches the bound triggers
        // within this call.
        Abilities->SetLooseGameplayTagCount(Watched, Step.Count);
        // Compared without order, since each trigger has a binding of its own and their order is
        // not part of what is tested.
        EXPECT_THAT(FiredBranches(), testing::UnorderedElementsAreArray(Step.Fired)) << "count " << Step.Count;
    }

    // Registered anew while the tag is present, the kinds that fire when it is added fire at once.
    LTLog().clear();
    // The last step left the count at 1, so the tag is present when Rest registers the triggers
    // again.
    Service->RequestBehaviorChange("Rest");
    TickWorld();
    // Counting fires although 1 is outside its range, because it also fires on the tag being
    // added. Removed stays silent, as nothing was taken away.
    EXPECT_THAT(FiredBranches(), testing::UnorderedElementsAre("Defaults", "Counting"));
    // Unregistered, nothing is bound any more.
    LTLog().clear();
    Service->StopLogicTree();
    // Going from 1 to 0 would have fired Removed if its binding were still in place.
    Abilities->SetLooseGameplayTagCount(Watched, 0);
    EXPECT_THAT(FiredBranches(), ElementsAre());
}

TEST_F(LogicTreeTest, ASubscribedStepHearsItsEventsOnlyWhileItsFrameIsOnTop)
{
    FOstraAIEvent Started;
    Started.EventTag = TAG_OstraAI_Event_Combat_Started;
    // The first round keeps the listener on top of the stack, and the second puts a child's frame
    // above it.
    for (const bool bWithChild : {false, true})
    {
        LTLog().clear();
        FLTListeningStep Listener;
        Listener.Tag = TAG_OstraAI_Event_Combat_Started;
        if (bWithChild)
        {
            // The child answers Running, so its frame stays above the listener for the whole
            // round.
            Listener.Children = {LTNode("child", EOstraAILogicTree_TaskRunStatus::Running)};
        }
        StartMain(Keep(FInstancedStruct::Make(Listener)));
        EXPECT_EQ(Main->EventSubscriptions.at(TAG_OstraAI_Event_Combat_Started).size(), 1u) << "once per tag";
        FOstraAIEvent Other;
        Other.EventTag = TAG_OstraAI_Event_Combat_Stopped;
        // Nobody is subscribed to this tag. The dispatch is done once before counting, so that
        // anything allocated on first use is already there.
        Instance.DispatchEventToCoroutines(Other);
        {
            // Counts allocations from here to the end of the block, which must therefore contain
            // nothing but the dispatch and its check.
            const QSAllocationCounter::FScope Scope;
            Instance.DispatchEventToCoroutines(Other);
            EXPECT_EQ(Scope.ThisThread(), 0u) << "a warm dispatch over subscribed coroutines allocates nothing";
        }
        Instance.DispatchEventToCoroutines(Started);
        if (bWithChild)
        {
            EXPECT_THAT(LTLog(), ElementsAre("begin child")) << "a child frame above it";
        }
        else
        {
            EXPECT_THAT(LTLog(), ElementsAre("heard OstraAI.Event.Combat.Started"));
        }
        // Main is used again by the next round, so its frames and its subscriptions have to go
        // first; a leftover subscription would spoil the check for exactly one.
        Main->Stop();
        Main->EventSubscriptions.clear();
    }
}

// Follows a flag that spares the service from asking its coroutines about each event. A
// subscription sets it, and an event that finds no subscriptions left clears it.
TEST_F(LogicTreeTest, TheServiceAsksItsCoroutinesFromTheFirstSubscriptionUntilAnEventFindsNone)
{
    // The tree stays empty; the listening step is started directly in Main.
    UOstraGenericTree* Tree = NewObject<UOstraGenericTree>();
    Service.LogicTree = Tree;
    // The fixture's instance, held by nothing else.
    Service.Executor = std::shared_ptr<FOstraAILogicTree_ProcessingInstance>(std::shared_ptr<void>(), &Instance);
    FOstraAIEvent Dodge;
    Dodge.EventTag = TAG_OstraAI_Event_NoRoomToDodge;
    EXPECT_FALSE(Service.bCoroutinesMaySubscribe);
    // The second round shows that the flag, once cleared, is set again by a later subscription.
    for (int32 Round = 0; Round < 2; ++Round)
    {
        SCOPED_TRACE(Round);
        LTLog().clear();
        FLTListeningStep Listener;
        Listener.Tag = Dodge.EventTag;
        StartMain(Keep(FInstancedStruct::Make(Listener)));
        EXPECT_TRUE(Service.bCoroutinesMaySubscribe) << "a subscription, the first or a later one";
        // Sent through the service and not straight to the instance, because the flag is checked
        // on this path.
        Service.OnEvent(Dodge);
        EXPECT_THAT(LTLog(), ElementsAre("heard OstraAI.Event.NoRoomToDodge"));
        // The subscriptions go, as a removed coroutine's do: the next event finds none and stops asking.
        Main->Stop();
        Main->EventSubscriptions.clear();
        Service.OnEvent(Dodge);
        EXPECT_FALSE(Service.bCoroutinesMaySubscribe);
        // Still the single line from the first event: the second one reached nobody.
        EXPECT_THAT(LTLog(), ElementsAre("heard OstraAI.Event.NoRoomToDodge"));
    }
    // The pointer does not own the fixture's instance, so this destroys nothing. Instance is
    // declared after Service and thus destroyed before it, so the service must not keep pointing
    // to it.
    Service.Executor.reset();
    // Detached before the tree is marked as garbage, so that the service does not hold on to an
    // object that may be collected.
    Service.LogicTree = nullptr;
    Tree->MarkAsGarbage();
}

TEST(LogicTreeTriggersByEvent, EachTagKeepsItsTriggersOnceInSubscriptionOrder)
{
    // More triggers than the table keeps inline: the spilled ones behave alike.
    FOstraAILogicNode_Trigger_Event Nodes[20];
    const FGameplayTag Dodge = TAG_OstraAI_Event_NoRoomToDodge;
    const FGameplayTag Health = TAG_OstraAI_Event_HealthChanged;
    FOstraAITriggersByEvent Table;
    std::vector<FOstraAITriggersByEvent::FValue> Expected;
    for (FOstraAILogicNode_Trigger_Event& Node : Nodes)
    {
        // The same trigger is offered under Health in each of the 20 rounds and may be listed only
        // once. Adding it between the others also checks that the two tags' lists do not mix.
        Table.Add(Health, &Nodes[0]);
        Table.Add(Dodge, &Node);
        // The repeated add must neither lengthen the list nor move the trigger.
        Table.Add(Dodge, &Node);
        Expected.push_back(&Node);
    }
    EXPECT_THAT(Table.GetValues(Dodge), ElementsAreArray(Expected)) << "once each, in order";
    FOstraAITriggersByEvent::FSnapshot Walked;
    // Find fills a snapshot for walking, which must hold the same triggers in the same order as
    // GetValues.
    Table.Find(Dodge, Walked);
    EXPECT_THAT(std::vector<FOstraAITriggersByEvent::FValue>(Walked.begin(), Walked.end()), ElementsAreArray(Expected));

    FOstraAITriggersByEvent Copy = Table;
    Table.Remove(Dodge, &Nodes[3]);
    // The second removal finds nothing and must not take another trigger in its place.
    Table.Remove(Dodge, &Nodes[3]);
    Expected.erase(Expected.begin() + 3);
    EXPECT_THAT(Table.GetValues(Dodge), ElementsAreArray(Expected)) << "the others keep their order";
    // The copy was made before the removal, so it still has all 20, and it keeps its Health entry
    // below as well.
    EXPECT_EQ(Copy.GetValues(Dodge).size(), 20u) << "a copy has its own lists";
    Table.Remove(Health, &Nodes[0]);
    EXPECT_FALSE(Table.Contains(Health)) << "the tag leaves with its last trigger";
    EXPECT_TRUE(Copy.IsListed(Health, &Nodes[0]));
    // 20 triggers under Dodge and 1 under Health made 21 entries; one removal from each leaves 19.
    EXPECT_EQ(Table.Num(), 19);
}

// Applies the same adds and removals to the table and to a simple model, then compares all tags
// after each phase.
TEST(LogicTreeTriggersByEvent, EveryTagFindsExactlyItsOwnTriggersAmongTagsThatShareAHashBit)
{
    // Each tag's list must start and end right after adds and removals interleaved over all tags: a dozen tags, most
    // of one trigger (the front's lines), then of two (the runs), then some back to one; and more tags than the
    // runs' 64 hash bits and more entries than their byte-wide start index, which overflow every front line.
    struct FCase
    {
        int32 NumTags;
        int32 Rounds;
        // Reached after the adds.
        int32 MinEntries;
    };
    // Each round adds one entry per tag. 12 tags over 2 rounds give 24 entries, and 80 tags over 4
    // rounds give 320, beyond the 257 that a byte-wide start index cannot cover.
    for (const FCase Case : {FCase{12, 2, 24}, FCase{80, 4, 257}})
    {
        SCOPED_TRACE(Case.NumTags);
        std::vector<FGameplayTag> Tags;
        for (int32 Index = 0; Index < Case.NumTags; ++Index)
        {
            // The tags are registered with the global manager, and the second case asks for the
            // first 12 names again.
            Tags.push_back(UGameplayTagsManager::Get().AddTag(QS::Printf("Tests.TriggersByEvent.Tag%d", Index), "", EGameplayTagSourceType::Native, FName("LogicTreeTriggerTests")));
        }
        // Sized once and never grown, since the table and the model both hold pointers to its
        // elements.
        std::vector<FOstraAILogicNode_Trigger_Event> Nodes(7);
        FOstraAITriggersByEvent Table;
        // One flat list in the order of adding. Slow to search, but simple enough to serve as the
        // reference for the table.
        std::vector<std::pair<FGameplayTag, FOstraAITriggersByEvent::FValue>> Model;
        // Picks out the entries of one tag and keeps their order, which is the order the table has
        // to answer in.
        auto Expected = [&Model](const FGameplayTag& Tag) {
            std::vector<FOstraAITriggersByEvent::FValue> Out;
            for (const auto& [Listed, Trigger] : Model)
            {
                if (Listed == Tag)
                {
                    Out.push_back(Trigger);
                }
            }
            return Out;
        };
        // Checks all tags and not only those just changed, because an add or removal shifts the
        // entries of its neighbours. A fatal failure in here leaves only the lambda; the test goes
        // on after it.
        auto CheckAll = [&](const char* Step) {
            for (const FGameplayTag& Tag : Tags)
            {
                ASSERT_THAT(Table.GetValues(Tag), ElementsAreArray(Expected(Tag))) << Step << " " << Tag.ToString();
            }
            ASSERT_EQ(Table.Num(), int32(Model.size())) << Step;
        };
        for (int32 Round = 0; Round < Case.Rounds; ++Round)
        {
            for (int32 Index = 0; Index < Case.NumTags; ++Index)
            {
                // 37 shares no factor with 12 or 80, so each round visits every tag exactly once
                // in a scattered order. With 12 tags, round 1 begins at tag 11 and goes on to tag
                // 0.
                const FGameplayTag& Tag = Tags[size_t((Index * 37 + Round * 11) % Case.NumTags)];
                // The round shifts the choice, so a tag gets a different trigger each time. Tag 0
                // of 12 gets node 0 in round 0, and in round 1 it comes up at index 1 and gets
                // node 2.
                FOstraAITriggersByEvent::FValue Trigger = &Nodes[size_t((Index + Round) % Nodes.size())];
                Table.Add(Tag, Trigger);
                // The model drops repeated pairs itself, as the table is expected to.
                if (std::find(Model.begin(), Model.end(), std::make_pair(Tag, Trigger)) == Model.end())
                {
                    Model.emplace_back(Tag, Trigger);
                }
            }
            CheckAll("after adds");
        }
        ASSERT_GE(Table.Num(), Case.MinEntries);
        // Every third tag loses at most one trigger, so shortened and untouched lists lie side by
        // side. With 12 tags this brings tags 0, 3, 6 and 9 from two triggers back to one.
        for (int32 Index = 0; Index < Case.NumTags; Index += 3)
        {
            const FGameplayTag& Tag = Tags[size_t(Index)];
            FOstraAITriggersByEvent::FValue Trigger = &Nodes[size_t(Index % Nodes.size())];
            // Some pairs were never listed: among 80 tags, tag 3 holds nodes 4, 1, 5 and 6, so
            // removing node 3 must change nothing. The model ignores it in the same way.
            Table.Remove(Tag, Trigger);
            std::erase(Model, std::make_pair(Tag, Trigger));
        }
        CheckAll("after removals");
        // A valid tag that was never added must not be found, however many others fill the table.
        EXPECT_FALSE(Table.Contains(UGameplayTagsManager::Get().AddTag("Tests.TriggersByEvent.Unlisted", "", EGameplayTagSourceType::Native, FName("LogicTreeTriggerTests"))));
    }
}

TEST(LogicTreeTriggerLabels, EveryKindNamesItselfAsTheRunningTreeShowsIt)
{
    FOstraAILogicNode_Trigger_TagChanged Tag;
    Tag.Tag = TAG_OstraAI_Action_Attack;
    // Sets all three flags on each call, so no label depends on the one before it.
    auto TagLabel = [&](bool bAdded, bool bRemoved, bool bAny) {
        Tag.bTriggerWhenTagAdded = bAdded;
        Tag.bTriggerWhenTagRemoved = bRemoved;
        Tag.bTriggerOnAnyCountChange = bAny;
        return Tag.GetLabel();
    };
    struct FCase
    {
        FString Label;
        FString Expected;
    };
    // An event trigger shows only the last part of its tag, while ticket and tag triggers show the
    // whole name and an empty ticket type reads None. For the tag trigger the count flag decides
    // first: with added and count both set, the label is the one for the count.
    const FCase Cases[] = {
        {FOstraAILogicNode_Trigger().GetLabel(), "Logic Trigger"},
        {FOstraAILogicNode_Trigger_EventBased().GetLabel(), "Logic Trigger"},
        {EventTrigger(TAG_OstraAI_Event_NoRoomToDodge).GetLabel(), "OnEvent: NoRoomToDodge"},
        {FOstraAILogicNode_Trigger_EnemyAttackStarted().GetLabel(), "Opponent Started Attack"},
        {FOstraAILogicNode_Trigger_MyAttackStarted().GetLabel(), "I Started Attack"},
        {FOstraAILogicNode_Trigger_EnemyHitMe().GetLabel(), "Opponent Hit Me"},
        {FOstraAILogicNode_Trigger_IHitAnEnemy().GetLabel(), "I Hit An Enemy"},
        {FOstraAILogicNode_Trigger_MyAttackWasDefended().GetLabel(), "My Attack Was Defended"},
        {FOstraAILogicNode_Trigger_IDodgedAnAttack().GetLabel(), "I Dodged An Attack"},
        {FOstraAILogicNode_Trigger_IParriedAnAttack().GetLabel(), "I Parried An Attack"},
        {FOstraAINode_Trigger_IFinishedAnAttack().GetLabel(), "I Finished An Attack"},
        {FOstraAILogicNode_Trigger_Finisher().GetLabel(), "Opponent Started Finisher"},
        {FOstraAILogicNode_Trigger_Pain().GetLabel(), "I Feel Pain"},
        {FOstraAILogicNode_Trigger_HostileDetected().GetLabel(), "Hostile Detected"},
        {TicketTrigger(TAG_OstraAI_Ticket_Standard).GetLabel(), "Ticket Received: OstraAI.Ticket.Standard"},
        {FOstraAILogicNode_Trigger_TicketLost().GetLabel(), "Ticket Lost: None"},
        {FOstraAILogicNode_Trigger_TicketRestored().GetLabel(), "Ticket Restored: None"},
        {FOstraAILogicNode_Trigger_WeaponEquipped().GetLabel(), "Someone Equipped Weapon"},
        {FOstraAILogicNode_Trigger_HealthChanged().GetLabel(), "Health Changed"},
        {FOstraAILogicNode_Trigger_StaminaChanged().GetLabel(), "Stamina Changed"},
        {FOstraAILogicNode_Trigger_NoRoomToDodge().GetLabel(), "No Room To Dodge"},
        {FOstraAILogicNode_Trigger_MoveLocationUnreachable().GetLabel(), "Move Target Unreachable"},
        {FOstraAILogicNode_Trigger_PrepareForAA().GetLabel(), "Prepare for AA"},
        {FOstraAILogicNode_Trigger_StartedVats().GetLabel(), "Started VATS on other NPC"},
        {FOstraAILogicNode_Trigger_ExitedVats().GetLabel(), "(TEMP) Exited VATS"},
        {TagLabel(true, false, true), "Tag Count Changed: OstraAI.Action.Attack"},
        {TagLabel(true, true, false), "Tag Added Or Removed: OstraAI.Action.Attack"},
        {TagLabel(true, false, false), "Tag Added: OstraAI.Action.Attack"},
        {TagLabel(false, true, false), "Tag Removed: OstraAI.Action.Attack"},
        {TagLabel(false, false, false), "[DISABLED] Tag Changed: OstraAI.Action.Attack"},
        {FOstraAILogicNode_Trigger_EnemyHitMe().GetDebugLabel(nullptr), "\xE2\x9A\xA1 Trigger: Opponent Hit Me"},
        {FOstraAILogicNode_Test_Trigger_Memory().GetDebugLabel(nullptr), "\xE2\x9A\xA1 [Test] Hostile Detected (With Memory) |  | "},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Case.Label, Case.Expected);
    }
    // The defaults as authored.
    const FOstraAILogicNode_Trigger_TagChanged Defaults;
    EXPECT_TRUE(Defaults.bTriggerWhenTagAdded && Defaults.bCanTriggerOnRegistration);
    EXPECT_FALSE(Defaults.bTriggerWhenTagRemoved || Defaults.bTriggerOnAnyCountChange);
    // The default range holds 0 as well as 1000, so within these counts it limits nothing until a
    // test or an author narrows it.
    EXPECT_TRUE(Defaults.CountToTrigger.Contains(0) && Defaults.CountToTrigger.Contains(1000));
    EXPECT_EQ(FOstraAILogicNode_Trigger().GetBackgroundColor(), (FColor{0x10, 0x80, 0x23, 255}));
    // The data belongs to the behaviour and not to a stack frame, so a trigger can keep its state
    // between the events it waits for.
    EXPECT_EQ(FOstraAILogicNode_Trigger().GetInstanceDataScope(), EOstraAILogicTree_InstanceDataScope::Behavior);
    EXPECT_FALSE(FOstraAILogicNode_Trigger().IsRegisteredByBehavior());
    // It listens to the event about another agent. That is why the agent's own StartedVats event
    // fires no branch in the table of event kinds.
    EXPECT_EQ(FOstraAILogicNode_Trigger_StartedVats().GetEventTag(), TAG_OstraAI_Event_StartedVatsForOther);
}
