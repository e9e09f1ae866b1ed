/*
 * Connects quest nodes to the NPCs named by their reference. StartWatching gives the node a
 * watcher that turns spawns and despawns into OnNPCFound and OnNPCLost, and ApplyWhenReady turns a
 * found character into an ApplyToNPC call, now or once its AI stub is initialised. The remaining
 * helpers are steps a node's order can be built from: tag listeners, events to one stub,
 * blackboard flags, follower movement and brain restarts. They keep no state of their own: the
 * watcher belongs to the node and listener handles belong to the caller. Missing worlds,
 * subsystems or components make a helper do nothing or answer null or an empty handle.
 */
#include "Quest/QuestNPCNodeSupport.h"
#include "Actors/ActorReference.h"
#include "AI/BlackboardComponent.h"
#include "AI/BrainComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Character/OstraTraversalComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Conditions/QuestStubSetObserver.h"
#include "Framework/World.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "PopulationSystemInterface.h"
#include "QuestNodeServices.h"
#include "QuestSystemInterface.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelVisAnimTickTarget.h"

#include <algorithm>

namespace
{
// SetFollowerMovement both requests and resets the animation tick under this one name, so the
// reset reaches the request made earlier.
const FName FollowerRequester("Follower");

UOstraAISubsystem* AIOf(const UQuestNodeNPCBase& Node)
{
    UWorld* World = QuestNPCNodes::NodeWorld(Node);
    return World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
}

// Tests the pointer before asking the reference itself, so an unset reference and an invalid one
// are treated alike by the callers.
bool HasNPCReference(const UQuestNodeNPCBase& Node) { return Node.NPCReference && Node.NPCReference->IsValid(); }
} // namespace

namespace QuestNPCNodes
{
UWorld* NodeWorld(const UQuestNodeNPCBase& Node)
{
    if (UWorld* World = QuestNodeWorld(Node))
    {
        return World;
    }
    return Node.GetWorld();
}

void StartWatching(UQuestNodeNPCBase& Node)
{
    // The watcher pointer doubles as the "already watching" mark, so a second call changes nothing
    // and cannot bind the callbacks twice.
    UWorld* World = NodeWorld(Node);
    if (!World || !HasNPCReference(Node) || Node.NPCWatcher)
    {
        return;
    }
    Node.NPCWatcher = std::make_unique<FQuestStubSetObserver>(World);
    // Entries go in before the callbacks are bound, so NPCs that are already there cannot be
    // reported through them; the sweep at the end picks those up.
    Node.NPCWatcher->AddEntries(FActorReference{Node.NPCReference});
    // The watcher is the node's own: it cannot outlive the node its callbacks name.
    UQuestNodeNPCBase* Self = &Node;
    // Only a pawn of the game's character class counts as found, but a loss is passed on by id
    // whatever the pawn was. OnNPCLost must therefore cope with an id that never reached
    // OnNPCFound.
    Node.NPCWatcher->Bind(
        [Self](uint32 StubId, APawn* Pawn) {
            if (auto* Character = Cast<AQuillstoneCharacterBase>(Pawn))
            {
                Self->OnNPCFound(int32(StubId), Character);
            }
        },
        [Self](uint32 StubId, APawn*) { Self->OnNPCLost(int32(StubId)); });
    // Has to come after NPCWatcher is set, because the sweep reads its spawned ids from there.
    FindPresentNPCs(Node);
}

void FindPresentNPCs(UQuestNodeNPCBase& Node)
{
    // Keeps no record of what was reported before: calling it again reports each NPC that is still
    // present once more, so OnNPCFound must accept repeats.
    UWorld* World = NodeWorld(Node);
    const auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    if (!Node.NPCWatcher || !Population)
    {
        return;
    }
    // A found NPC may change the list (a stub that despawns at once): walk a copy.
    const std::vector<uint32> Spawned = Node.NPCWatcher->GetSpawnedIds();
    for (uint32 StubId : Spawned)
    {
        if (auto* Character = Cast<AQuillstoneCharacterBase>(Population->GetStubPawn(StubId)))
        {
            Node.OnNPCFound(int32(StubId), Character);
        }
    }
}

// Runs ApplyToNPC inside this call for a ready stub, so a node can receive its first orders before
// StartWatching has returned. Otherwise the order waits with the AI subsystem under the stub id.
void ApplyWhenReady(UQuestNodeNPCBase& Node, int32 StubId, AQuillstoneCharacterBase* Character)
{
    if (!NodeWorld(Node) || !HasNPCReference(Node) || !Character)
    {
        return;
    }
    UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(Character);
    if (!Stub)
    {
        return;
    }
    if (Stub->IsReady())
    {
        Node.ApplyToNPC(StubId, Stub);
        return;
    }
    if (UOstraAISubsystem* AI = AIOf(Node))
    {
        // The wait can outlast the node, so only a weak pointer is captured. The watcher is
        // checked as well: a node that has dropped it in the meantime no longer wants the order,
        // even though the object still exists.
        TWeakObjectPtr<UQuestNodeNPCBase> Self(&Node);
        // Stub ids are unsigned in the population and AI systems but signed in the node's
        // interface. The casts undo each other: 4294967295 is handed to the node as -1 and becomes
        // 4294967295 again here.
        AI->CallWhenStubInitialized(uint32(StubId), [Self, StubId](UOstraAIStub* ReadyStub) {
            if (UQuestNodeNPCBase* Waiting = Self.Get(); Waiting && Waiting->NPCWatcher)
            {
                Waiting->ApplyToNPC(StubId, ReadyStub);
            }
        });
    }
}

void Wake(UQuestNodeNPCBase& Node, int32 Code)
{
    if (UQuestSystemInterface* Quests = Node.GetQuestSystem())
    {
        Quests->WakeUpNodeAtInput(Node.KeepNodeKey(), Code);
    }
}

FOstraAITagListenerHandle Listen(UQuestNodeNPCBase& Node, const FGameplayTagContainer& Tags, std::function<void(const FOstraAIEvent&)> Handler)
{
    UOstraAISubsystem* AI = AIOf(Node);
    // The empty handle returned without an AI can be passed to StopListening like any other, which
    // returns at once for it.
    return AI ? AI->RegisterTagListener(&Node, Tags, std::move(Handler)) : FOstraAITagListenerHandle{};
}

void StopListening(const UQuestNodeNPCBase& Node, FOstraAITagListenerHandle& Handle)
{
    if (!Handle.IsValid())
    {
        return;
    }
    if (UOstraAISubsystem* AI = AIOf(Node))
    {
        AI->UnregisterTagListener(Handle);
    }
    // Cleared even when the AI subsystem is already gone, so the caller never keeps a handle that
    // looks registered and a second StopListening does nothing.
    Handle.Reset();
}

void ReportEventToStub(UOstraAIStub* Stub, const FGameplayTag& EventTag)
{
    // The world comes from the stub rather than from a node, so this works without knowing which
    // node sends the event. Only the tag is filled in; the event's other fields keep their
    // defaults.
    UWorld* World = Stub ? Stub->GetWorld() : nullptr;
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (!AI)
    {
        return;
    }
    FOstraAIEvent Event;
    Event.EventTag = EventTag;
    AI->ReportEventToStub(Stub, Event);
}

AQuillstoneCharacterBase* CharacterOf(const UOstraAIStub* Stub) { return Stub ? Cast<AQuillstoneCharacterBase>(Stub->GetActor()) : nullptr; }

AQuillstoneAIControllerBase* ControllerOf(const AQuillstoneCharacterBase* Character)
{
    return Character ? Cast<AQuillstoneAIControllerBase>(Character->GetController()) : nullptr;
}

UOstraAIStub* FindStub(const UQuestNodeNPCBase& Node, int32 StubId)
{
    UWorld* World = NodeWorld(Node);
    const auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    // Turns the node's signed id back into the population's unsigned one. A stub of another kind
    // fails the cast and is answered as null, just like an id that is not found.
    return Population ? Cast<UOstraAIStub>(Population->FindStub(uint32(StubId))) : nullptr;
}

void SetBlackboardFlag(AQuillstoneAIControllerBase& Controller, FName Key, bool bValue)
{
    if (UBlackboardComponent* Blackboard = Controller.GetBlackboardComponent())
    {
        Blackboard->SetValueAsBool(Key, bValue);
    }
}

void SetFollowerMovement(AQuillstoneCharacterBase& Character, bool bEnable)
{
    // The two halves are independent: a character without the traversal component still gets its
    // animation tick request, and the reverse.
    if (auto* Traversal = Character.FindComponentByClass<UOstraTraversalComponent>())
    {
        Traversal->SetComponentTickEnabled(bEnable);
    }
    if (auto* Target = Cast<IVantrelVisAnimTickTarget>(&Character))
    {
        if (bEnable)
        {
            // Keeps the pose and bones updating while the character follows, even when it is not
            // rendered.
            Target->RequestVisAnimTick(FollowerRequester, EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones);
        }
        else
        {
            Target->ResetVisAnimTick(FollowerRequester);
        }
    }
}

void RestartLogic(AQuillstoneAIControllerBase& Controller)
{
    if (UBrainComponent* Brain = Controller.GetBrainComponent())
    {
        Brain->RestartLogic();
    }
}
} // namespace QuestNPCNodes

void QuestNPCNodes::AppendAIStubs(UWorld* World, const FActorReference& Reference, std::vector<UOstraAIStub*>& Stubs)
{
    FActorReferenceResolveContext(World, Reference).ResolveStubs([&Stubs](UActorStub* Stub) -> uint8 {
        auto* Agent = Cast<UOstraAIStub>(Stub);
        // Compares with the whole list, including what the caller put in beforehand, so several
        // references can be gathered into one list. With Stubs holding A and a reference resolving
        // to A, B, B, the result is A, B. Stubs that are not AI stubs fail the cast and are
        // skipped.
        if (Agent && std::ranges::find(Stubs, Agent) == Stubs.end())
        {
            Stubs.push_back(Agent);
        }
        return 0;
    });
}
