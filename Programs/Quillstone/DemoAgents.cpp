/*
 * Logs what the AI agents do by polling: on each tick the subsystem compares the agents' boards,
 * controllers and logic trees with what it stored earlier, prints the differences and stores the
 * new state. A change that comes and goes between two ticks therefore leaves no line. Tickets are
 * the exception, since an event handler queues their lines and the next tick prints them ahead of
 * the polled changes. The stored entries refer to agents, actions and coroutines weakly, so
 * watching keeps none of them alive. Two free functions print the controllers and the debug lines
 * on request.
 */
#include "DemoAgents.h"
#include "OstraAIActionFragments.h"
#include "OstraAIBoard.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "OstraAIStub.h"
#include "OstraAIService.h"
#include "OstraAIService_LogicTree.h"
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "OstraAISubsystem.h"
#include "VantrelAIController.h"
#include "AI/PathFollowingComponent.h"
#include "DemoMapList.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDemoAgentsSubsystem, "QuillstoneGame")

QS_DECLARE_LOG_CATEGORY(LogQuillstoneAI);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneAI, Log);

namespace
{
constexpr const char* Section = "/Script/QuillstoneGame.DemoAgentsSubsystem";

// Gives the name of the agent's pawn, not of the stub. A null agent or one without a pawn yields
// "none", so callers can pass the result of a weak pointer's Get() unchecked.
FString NameOf(const UOstraAIStub* Agent)
{
    const APawn* Pawn = Agent ? Agent->GetPawn() : nullptr;
    return Pawn ? Pawn->GetName() : FString("none");
}

// Logs the difference of two sets in two passes, additions before removals. With Before = {A, B}
// and Now = {B, C} it prints the Added line for C, then the Removed line for A. Entries whose
// agent no longer exists are skipped in both passes, so a destroyed agent gives no removal line.
void PrintChanges(const UOstraAIStub& Agent, const std::vector<TWeakObjectPtr<UOstraAIStub>>& Before, const std::vector<TWeakObjectPtr<UOstraAIStub>>& Now,
                  const char* Added, const char* Removed)
{
    const auto Contains = [](const auto& Set, const TWeakObjectPtr<UOstraAIStub>& Entry) { return std::find(Set.begin(), Set.end(), Entry) != Set.end(); };
    for (const auto& Entry : Now)
    {
        if (Entry.IsValid() && !Contains(Before, Entry))
        {
            QS_LOG(LogQuillstoneAI, Display, "AI: %s %s %s", NameOf(&Agent).c_str(), Added, NameOf(Entry.Get()).c_str());
        }
    }
    for (const auto& Entry : Before)
    {
        if (Entry.IsValid() && !Contains(Now, Entry))
        {
            QS_LOG(LogQuillstoneAI, Display, "AI: %s %s %s", NameOf(&Agent).c_str(), Removed, NameOf(Entry.Get()).c_str());
        }
    }
}
} // namespace

bool UDemoAgentsSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const UWorld* World = Cast<UWorld>(Outer);
    return World && Super::ShouldCreateSubsystem(Outer) && IsListedDemoMap(*World, Section);
}

void UDemoAgentsSubsystem::Tick(float DeltaTime)
{
    Super::Tick(DeltaTime);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!AI)
    {
        return;
    }
    // The subscription is made on the first tick that finds the AI service. The valid handle then
    // keeps later ticks from adding a second handler, which would queue the ticket lines twice.
    if (!TicketEventsHandle.IsValid())
    {
        TicketEventsHandle = AI->OnEventReported.AddWeakLambda(this, [this](const FOstraAIEvent& Event) {
            const auto* Ticket = Event.Payload.GetPtr<FOstraAI_TicketChanged_Payload>();
            if (!Ticket || !Ticket->Holder.IsValid())
            {
                return;
            }
            if (Event.EventTag == TAG_OstraAI_Event_TicketReceived)
            {
                // The text is built at once, while holder and provider can still be resolved; by
                // the next tick either may have been destroyed.
                TicketLines.push_back(QS::Printf("AI ticket: %s receives %s from %s", NameOf(Ticket->Holder.Get()).c_str(), Ticket->TicketTypeTag.ToString().c_str(),
                                                 Ticket->Provider.IsValid() ? NameOf(Ticket->Provider.Get()).c_str() : "nobody"));
            }
            else if (Event.EventTag == TAG_OstraAI_Event_TicketLost)
            {
                TicketLines.push_back(QS::Printf("AI ticket: %s loses %s", NameOf(Ticket->Holder.Get()).c_str(), Ticket->TicketTypeTag.ToString().c_str()));
            }
        });
    }
    // The queue is swapped for an empty one before the loop, so a line queued while logging lands
    // in the new vector and does not disturb the iteration.
    for (const FString& Line : std::exchange(TicketLines, {}))
    {
        QS_LOG(LogQuillstoneAI, Display, "%s", Line.c_str());
    }
    PrintSetChanges();
    PrintActionChanges();
    PrintTriggerStarts();
    PrintFollowerChanges();
    PrintGuardChanges();
}

void UDemoAgentsSubsystem::PrintGuardChanges()
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    for (UOstraAIStub* Agent : AI ? AI->GetRegisteredStubs() : std::vector<UOstraAIStub*>())
    {
        const UOstraAIBoard* Board = Agent->GetAIBoard();
        if (!Board || Agent->IsPlayer())
        {
            continue;
        }
        auto Known = std::find_if(Guards.begin(), Guards.end(), [Agent](const auto& Entry) { return Entry.first.Get() == Agent; });
        if (Known == Guards.end())
        {
            Known = Guards.insert(Guards.end(), {Agent, FGameplayTag()});
        }
        const FGameplayTag& Direction = Board->Combat.BlockingDirection;
        if (Known->second != Direction)
        {
            // The new direction is stored even when it is empty, though just a valid one is
            // printed. Left, then empty, then Left again gives two lines for Left.
            Known->second = Direction;
            if (Direction.IsValid())
            {
                QS_LOG(LogQuillstoneAI, Display, "AI guard: %s %s", NameOf(Agent).c_str(), Direction.ToString().c_str());
            }
        }
    }
}

void UDemoAgentsSubsystem::PrintFollowerChanges()
{
    // Followers belong to controllers rather than stubs, hence the walk over the world's actors. A
    // controller without a pawn or an active component is passed over and its entry kept, so
    // getting the same component back prints nothing.
    for (AActor* Actor : GetWorld()->GetActors())
    {
        auto* Controller = Cast<AVantrelAIController>(Actor);
        const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
        UPathFollowingComponent* Active = Controller ? Controller->ActivePathFollowingComponent.Get() : nullptr;
        if (!Pawn || !Active)
        {
            continue;
        }
        auto Known = std::find_if(Followers.begin(), Followers.end(), [Controller](const auto& Entry) { return Entry.first.Get() == Controller; });
        if (Known == Followers.end())
        {
            Known = Followers.insert(Followers.end(), {Controller, nullptr});
        }
        if (Known->second.Get() != Active)
        {
            Known->second = Active;
            QS_LOG(LogQuillstoneAI, Display, "AI follower: %s %s", Pawn->GetName().c_str(), Active->GetName().c_str());
        }
    }
}

void UDemoAgentsSubsystem::PrintActionChanges()
{
    // Ended first, then started, each in the order of the boards.
    std::erase_if(SeenActions, [](const FSeenAction& Entry) {
        // The predicate also writes the log line, which works because erase_if applies it exactly
        // once to an entry. An action counts as finished when its context is gone, its agent or
        // board is gone, or the board no longer lists it.
        const UOstraAIActionExecutionContext* Action = Entry.Action.Get();
        const UOstraAIBoard* Board = Entry.Agent.IsValid() ? Entry.Agent->GetAIBoard() : nullptr;
        const bool bRunning = Action && Board && std::find(Board->ActiveActions.begin(), Board->ActiveActions.end(), Action) != Board->ActiveActions.end();
        if (!bRunning)
        {
            // The tag comes from the entry because the action may no longer exist; if the agent is
            // gone too, its name prints as "none".
            QS_LOG(LogQuillstoneAI, Display, "AI action: %s %s finished", NameOf(Entry.Agent.Get()).c_str(), Entry.Tag.ToString().c_str());
        }
        return !bRunning;
    });
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    for (UOstraAIStub* Agent : AI ? AI->GetRegisteredStubs() : std::vector<UOstraAIStub*>())
    {
        const UOstraAIBoard* Board = Agent->GetAIBoard();
        for (UOstraAIActionExecutionContext* Action : Board ? Board->ActiveActions : std::vector<UOstraAIActionExecutionContext*>())
        {
            const bool bSeen = std::any_of(SeenActions.begin(), SeenActions.end(), [Action](const FSeenAction& Entry) { return Entry.Action.Get() == Action; });
            if (Action && !bSeen)
            {
                SeenActions.push_back({Action, Agent, Action->GetActionTag()});
                QS_LOG(LogQuillstoneAI, Display, "AI action: %s %s started", NameOf(Agent).c_str(), Action->GetActionTag().ToString().c_str());
            }
        }
    }
}

void UDemoAgentsSubsystem::PrintTriggerStarts()
{
    // Expired coroutines are dropped first, so that ended ones do not pile up in the list.
    std::erase_if(SeenTriggerCoroutines, [](const auto& Entry) { return Entry.expired(); });
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    for (UOstraAIStub* Agent : AI ? AI->GetRegisteredStubs() : std::vector<UOstraAIStub*>())
    {
        const auto* Service = dynamic_cast<const FOstraAIService_LogicTree*>(Agent->GetCurrentAIService());
        if (!Service || !Service->Executor)
        {
            continue;
        }
        for (const auto& Coroutine : Service->Executor->GetCoroutines())
        {
            const FOstraAILogicNode* Start = Coroutine->StartNode ? Coroutine->StartNode->Node : nullptr;
            const bool bSeen = std::any_of(SeenTriggerCoroutines.begin(), SeenTriggerCoroutines.end(),
                                           [&Coroutine](const auto& Entry) { return Entry.lock() == Coroutine; });
            if (bSeen || !Start || !Start->IsA<FOstraAILogicNode_Trigger>())
            {
                continue;
            }
            SeenTriggerCoroutines.push_back(Coroutine);
            // Shortens the node's type name to what follows the trigger prefix, with or without
            // the leading F: OstraAILogicNode_Trigger_X becomes X. A name with neither prefix is
            // printed whole.
            FString Kind = Start->GetScriptStruct()->GetName();
            for (const std::string_view Prefix : {"FOstraAILogicNode_Trigger_", "OstraAILogicNode_Trigger_"})
            {
                if (Kind.starts_with(Prefix))
                {
                    Kind.erase(0, Prefix.size());
                }
            }
            QS_LOG(LogQuillstoneAI, Display, "Trigger: %s %s -> %s", NameOf(Agent).c_str(), Kind.c_str(), Coroutine->Name.ToString().c_str());
        }
    }
}

void UDemoAgentsSubsystem::PrintSetChanges()
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    for (UOstraAIStub* Agent : AI ? AI->GetRegisteredStubs() : std::vector<UOstraAIStub*>())
    {
        const UOstraAIBoard* Board = Agent->GetAIBoard();
        if (!Board)
        {
            continue;
        }
        auto Found = std::find_if(Seen.begin(), Seen.end(), [Agent](const FSeen& Entry) { return Entry.Agent.Get() == Agent; });
        if (Found == Seen.end())
        {
            // Empty starting sets make PrintChanges report whatever the agent senses or is hostile
            // to at first sight as newly gained. Found stays valid for the rest of the iteration
            // because Seen is not changed again before the next agent.
            Found = Seen.insert(Seen.end(), FSeen{Agent, {}, {}});
        }
        PrintChanges(*Agent, Found->Sensed, Board->Sensed, "senses", "no longer senses");
        PrintChanges(*Agent, Found->Hostiles, Board->Hostiles, "hostile to", "no longer hostile to");
        // The snapshots are replaced after both comparisons; done earlier, the old and new sets
        // would be equal and no change would show.
        Found->Sensed = Board->Sensed;
        Found->Hostiles = Board->Hostiles;
        const UOstraAIStub* Player = AI->FindPlayerStub();
        // From the faction rule's Neutral on, each change of the agent's attitude towards the player.
        if (const EOstraAIAttitude Attitude = AI->GetAttitude(Agent, Player); Player && !Agent->IsPlayer() && Found->Attitude.value_or(EOstraAIAttitude::Neutral) != Attitude)
        {
            QS_LOG(LogQuillstoneAI, Display, "AI attitude: %s -> %s %s", NameOf(Agent).c_str(), NameOf(Player).c_str(),
                   StaticEnum<EOstraAIAttitude>()->GetNameStringByValue(int64(Attitude)).c_str());
            // Stored just when it differs, with an unset attitude counting as Neutral. An agent
            // first met with another attitude is printed at once, one that stays Neutral is not,
            // and a later return to Neutral is printed.
            Found->Attitude = Attitude;
        }
        // Each target an NPC chooses.
        if (UOstraAIStub* Target = Board->GetTarget(); !Agent->IsPlayer() && Target != Found->Target.Get())
        {
            // Losing the target is stored without a line, so an agent that drops a target and
            // later picks the same one again is printed twice.
            Found->Target = Target;
            if (Target)
            {
                QS_LOG(LogQuillstoneAI, Display, "AI target: %s -> %s", NameOf(Agent).c_str(), NameOf(Target).c_str());
            }
        }
        // Phase and behaviour share one line, printed when either changes. Both start as None, so
        // an agent whose board names neither stays silent.
        if (!Agent->IsPlayer() && (Board->CurrentPhaseName != Found->Phase || Board->CurrentBehaviorName != Found->Behavior))
        {
            Found->Phase = Board->CurrentPhaseName;
            Found->Behavior = Board->CurrentBehaviorName;
            QS_LOG(LogQuillstoneAI, Display, "Logic tree: %s phase %s, behaviour %s", NameOf(Agent).c_str(), Found->Phase.ToString().c_str(),
                   Found->Behavior.ToString().c_str());
        }
        // Each state a state tree run by a logic-tree task enters (the community members' own trees print elsewhere).
        if (const auto* Service = dynamic_cast<const FOstraAIService_LogicTree*>(Agent->GetCurrentAIService()))
        {
            // Slots are matched to executors by index. The vector grows with the executors and
            // does not shrink, so Index below stays in range, and new slots start as None.
            Found->TaskTreeStates.resize(std::max(Found->TaskTreeStates.size(), Service->TaskExecutors.size()));
            for (size_t Index = 0; Index < Service->TaskExecutors.size(); ++Index)
            {
                const FName State = Service->TaskExecutors[Index]->GetActiveStateName();
                if (!State.IsNone() && State != Found->TaskTreeStates[Index])
                {
                    QS_LOG(LogQuillstoneAI, Display, "State tree: %s enters %s", NameOf(Agent).c_str(), State.ToString().c_str());
                }
                Found->TaskTreeStates[Index] = State;
            }
        }
    }
}

void QuillstoneDemoAgents::PrintControllers(UWorld* World)
{
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (!AI)
    {
        return;
    }
    FString Names;
    for (const UOstraAIControllerBase* Controller : AI->GetControllers())
    {
        // "OstraAIAggressionController" and the game's "QuillstoneAIReactionsController" alike: the kind between.
        FString Kind = Controller->GetClass()->GetName();
        // Cuts through the first "AI", matched case-sensitively: in "OstraAIAggressionController"
        // it is at 5, so 7 characters go and "AggressionController" remains. The suffix test then
        // drops the last 10, leaving "Aggression".
        if (const size_t At = Kind.find("AI"); At != FString::npos)
        {
            Kind.erase(0, At + 2);
        }
        if (Kind.ends_with("Controller"))
        {
            Kind.erase(Kind.size() - std::string_view("Controller").size());
        }
        Names += (Names.empty() ? "" : ", ") + Kind;
    }
    QS_LOG(LogQuillstoneAI, Display, "AI controllers: %s", Names.c_str());
}

void QuillstoneDemoAgents::PrintDebugInfo(UWorld* World)
{
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (!AI || !UOstraAISubsystem::IsEnabled())
    {
        return;
    }
    for (const FString& Line : AI->GetDebugInfoLines())
    {
        QS_LOG(LogQuillstoneAI, Display, "%s", Line.c_str());
    }
    // A traced run compares the logic trees' recorded steps with the bundled expected trace.
    FString Expected;
    // The conditions are ordered so that the file is read just in test mode 1 with a test
    // controller. If it cannot be loaded, no comparison is made and nothing is printed about it.
    if (GOstraAILTSetTestMode == 1 && AI->GetTestController() &&
        FFileHelper::LoadFileToString(Expected, FPaths::ProjectContentDir() + "/AI/LT_DemoNPC.expected.trace"))
    {
        std::vector<FString> Errors;
        const std::vector<FString> Steps = {"LogicTree.Start", "ExecutionContext.Start", "ExecutionContext.PushExecutionStackFrame",
                                            "ExecutionContext.BeginExecute", "ExecutionContext.EndExecute", "ExecutionContext.PopExecutionStackFrame"};
        if (AI->GetTestController()->CompareResult(Steps, Expected, Errors))
        {
            QS_LOG(LogQuillstoneAI, Display, "Logic tree trace: as expected");
        }
        else
        {
            QS_LOG(LogQuillstoneAI, Display, "Logic tree trace: %s", Errors.empty() ? "differs" : Errors.back().c_str());
        }
    }
}
