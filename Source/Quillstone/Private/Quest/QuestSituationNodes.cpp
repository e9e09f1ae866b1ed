/*
 * Connects quest graphs with AI reactions in both directions. One node resolves an instigator and
 * a list of AI stubs and signals a situation to each of them in a single pass. The other leaves a
 * controller listening to the AI subsystem's reaction event; the controller filters by situation
 * tag and stub id, then wakes the node, which fires OnSituation. Outside Normal mode the named
 * outputs are held back, while signalling and listening still happen.
 */
#include "ActorStub.h"
#include "Actors/ActorReference.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Quest/QuestNodeForceSituation.h"
#include "Quest/QuestNodeOnSituation.h"
#include "QuestNPCNodeSupport.h"
#include "QuestNodeServices.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_CLASS(UQuestNodeForceSituation, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, NPCReference);
    QS_PROPERTY(C, Distance);
    QS_PROPERTY(C, NPCsList);
    QS_PROPERTY(C, ExecuteSituation);
    QS_PROPERTY(C, bPlayerIsInstigator);
    QS_PROPERTY(C, InstigatorNPC);
    QS_PROPERTY(C, bIgnoreReactionConditions);
    QS_PROPERTY(C, bOverrideReaction);
    QS_PROPERTY(C, OverridenReactionData);
})
QS_IMPLEMENT_CLASS(UQuestNodeOnSituation, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, NPCReference);
    QS_PROPERTY(C, WaitForSituations);
})
QS_IMPLEMENT_CLASS(UQuestNodeOnSituation_Controller, "Quillstone")

namespace
{
const FName SituationOutPin("Out");

// Tries the context's world first, then QuestNodeWorld, then the node's own. The result can still
// be null, and Activate tests for that.
UWorld* SituationWorld(const UQuestNode& Node, const FQuestRunContext& Context)
{
    if (Context.World)
    {
        return Context.World;
    }
    UWorld* World = QuestNodeWorld(Node);
    return World ? World : Node.GetWorld();
}

UOstraAIStub* FirstAIStub(UWorld* World, const FActorReference& Reference)
{
    UOstraAIStub* Found = nullptr;
    FActorReferenceResolveContext(World, Reference).ResolveStubs([&Found](UActorStub* Stub) -> uint8 {
        // Each call overwrites Found, so the result relies on the resolver stopping at 1. With an
        // unrelated stub followed by an AI stub, the calls return 0 and then 1, and the second
        // stub is the result.
        Found = Cast<UOstraAIStub>(Stub);
        return Found ? 1 : 0;
    });
    return Found;
}
} // namespace

// --- force situation ---

void UQuestNodeForceSituation::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Fired before the lookups, so the quest goes on even if a missing world, subsystem or
    // instigator ends the call below.
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        Activation.TriggerOutputByName(SituationOutPin);
    }
    UWorld* World = SituationWorld(*this, Context);
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr;
    if (!Reactions)
    {
        return;
    }
    UOstraAIStub* Instigator = bPlayerIsInstigator ? AI->FindPlayerStub() : FirstAIStub(World, InstigatorNPC);
    // The instigator is passed along with each signal, so without one nothing is signalled.
    if (!Instigator)
    {
        return;
    }
    std::vector<UOstraAIStub*> NPCs;
    if (Type == EQuestNodeForceSituationType::DistanceFromTarget)
    {
        // Here NPCReference is the centre of the range and NPCsList is not read. Without a target
        // actor the list stays empty and the loop below sends nothing.
        if (const AActor* Target = FActorReferenceResolveContext(World, NPCReference).GetFirstActor())
        {
            AI->GetStubsInRange(Target->GetActorLocation(), Distance, NPCs);
        }
    }
    else
    {
        for (const FActorReference& Reference : NPCsList)
        {
            QuestNPCNodes::AppendAIStubs(World, Reference, NPCs);
        }
    }
    // Data left in OverridenReactionData is ignored unless the override is switched on; an empty
    // struct is sent instead.
    const FInstancedStruct Override = bOverrideReaction ? OverridenReactionData : FInstancedStruct();
    for (UOstraAIStub* NPC : NPCs)
    {
        Reactions->SignalSituationToStub(NPC, ExecuteSituation, Instigator, false, false, ExecuteSituation, Override, bIgnoreReactionConditions);
    }
}

// --- on situation ---

UQuestNodeOnSituation::UQuestNodeOnSituation()
{
    AddInputPin(FName("In"));
    AddInputPin(FName("Stop"));
    AddOutputPin(SituationOutPin);
    AddOutputPin(FName("Stopped"));
    AddOutputPin(FName("OnSituation"));
}

UClass* UQuestNodeOnSituation::GetControllerClass() const { return UQuestNodeOnSituation_Controller::StaticClass(); }

void UQuestNodeOnSituation::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    const bool bNormal = Context.Mode == EQuestActivationMode::Normal;
    if (Activation.IsInput("Stop"))
    {
        if (bNormal)
        {
            Activation.TriggerOutputByName(FName("Stopped"));
        }
        else
        {
            // Finishes without an output.
            Activation.SetResult(std::numeric_limits<int32>::max());
        }
        return;
    }
    UQuestNodeController* Controller = FindWaitController(this);
    if (!Controller)
    {
        Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance));
    }
    // A started controller keeps its listener.
    if (Controller)
    {
        // Also called on an existing controller: if its first Start found no AI subsystem, this is
        // another try.
        Controller->Start(Context);
    }
    if (bNormal)
    {
        // Passes true because listening goes on. OnWakeUp does the same, so one node can report
        // several situations.
        Activation.TriggerOutputByName(SituationOutPin, true);
    }
}

void UQuestNodeOnSituation::OnWakeUp(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeSituation && Context.Mode == EQuestActivationMode::Normal)
    {
        Activation.TriggerOutputByName(FName("OnSituation"), true);
    }
}

void UQuestNodeOnSituation_Controller::Start(FQuestRunContext& Context)
{
    const auto* Node = Cast<UQuestNodeOnSituation>(GetNode());
    UWorld* World = Context.World ? Context.World : QuestControllerWorld(*this);
    auto* Subsystem = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    // A valid handle means the controller is already listening; going on would bind a second
    // listener and lose the first handle.
    if (!Node || !Subsystem || ListenerHandle.IsValid())
    {
        return;
    }
    // Tags and stub ids are taken once, when listening starts. An NPC whose stub does not resolve
    // at this moment is not watched until the controller is stopped and started again.
    WaitForSituations = Node->WaitForSituations;
    WatchedStubIds.clear();
    std::vector<UOstraAIStub*> Stubs;
    QuestNPCNodes::AppendAIStubs(World, Node->NPCReference, Stubs);
    for (const UOstraAIStub* Stub : Stubs)
    {
        WatchedStubIds.push_back(Stub->GetStubId());
    }
    // Remembered so that Stop unbinds from the same subsystem that gave the handle, without
    // looking up a world.
    AI = Subsystem;
    // Bound weakly to this controller, so the captured pointer is not used once the controller is
    // gone.
    ListenerHandle = Subsystem->OnReactionStarted.AddWeakLambda(this, [this](const FGameplayTag& Situation, UOstraAIStub* Stub) { OnSituation(Situation, Stub); });
}

void UQuestNodeOnSituation_Controller::Stop(FQuestRunContext&)
{
    if (auto* Subsystem = Cast<UOstraAISubsystem>(AI.Get()); Subsystem && ListenerHandle.IsValid())
    {
        Subsystem->OnReactionStarted.Remove(ListenerHandle);
    }
    // Reset even if the subsystem is gone; otherwise the next Start would take the controller for
    // a listening one and return.
    ListenerHandle.Reset();
}

void UQuestNodeOnSituation_Controller::OnSituation(const FGameplayTag& Situation, UOstraAIStub* Stub)
{
    // The event is not limited to this node's NPCs. With watched ids 4 and 9, a reaction of stub 7
    // is dropped even if its tag matches.
    if (!Stub || !Situation.MatchesAny(WaitForSituations) || std::ranges::find(WatchedStubIds, Stub->GetStubId()) == WatchedStubIds.end())
    {
        return;
    }
    const UQuestNode* Node = GetNode();
    if (UQuestSystemInterface* Quests = Node ? Node->GetQuestSystem() : nullptr)
    {
        Quests->WakeUpNodeAtInput(Node->GetNodeKey(), UQuestNodeOnSituation::WakeSituation);
    }
}
