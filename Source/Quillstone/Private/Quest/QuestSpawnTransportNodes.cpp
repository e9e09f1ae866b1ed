/*
 * Quest nodes for communities and transports: one applies community activators and can wait until
 * their stubs have pawns, one reports what happens to a transport, and one applies a single action
 * to a transport. The first two leave a controller behind that wakes the node with a code, which
 * OnWakeUp turns into an output. The spawn controller's Start also leaves output names and a
 * pending flag for the node's Activate to collect. In the transport event node the node itself
 * receives the notifications, while its controller binds and unbinds them. The transport manager
 * acts at once and creates no controller.
 */
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "Activators/CommunityBaseActivator.h"
#include "CommunityDataSource.h"
#include "CommunityEntry.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationGroup_PawnData.h"
#include "Quest/QuestNodeSpawnManager.h"
#include "Quest/QuestNodeTransportEvent.h"
#include "Quest/QuestNodeTransportManager.h"
#include "QuestNodeServices.h"
#include "QuestSketch.h"
#include "QuestSystemInterface.h"
#include "QuillstoneNames.h"
#include "StubSpawnWatcher.h"
#include "_New/QuestGraphInstance.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestNodeSpawnManager, "Quillstone", [](auto& C) { QS_PROPERTY(C, Activators, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(UQuestNodeSpawnManager_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeTransportEvent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TransportReference);
    QS_PROPERTY(C, TransportGuid);
})
QS_IMPLEMENT_CLASS(UQuestNodeTransportEvent_Controller, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bBound);
    QS_PROPERTY(C, ObservedTransport);
})
QS_IMPLEMENT_CLASS(UQuestNodeTransportManager, "Quillstone", [](auto& C) { QS_PROPERTY(C, Action); })

namespace
{
using QuillstoneNames::PinIn;
using QuillstoneNames::PinOut;
const FName PinSuccess("Success");
const FName PinAllSpawned("All Spawned");
const FName PinStop("Stop");
const FName PinStopped("Stopped");
const FName PinNoTransportActor("NoTransportActor");
const FName SpawnManagerRequester("UQuestNodeSpawnManager");

// Passes a null world on as a null system, so callers need a single test.
UCommunitySystemInterface* CommunitiesOf(UWorld* World) { return World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr; }

UWorld* NodeOrOwnWorld(const UQuestNode& Node)
{
    UWorld* World = QuestNodeWorld(Node);
    return World ? World : Node.GetWorld();
}

// Callbacks from timers and delegates have no activation to fire outputs on; waking the node gives
// its OnWakeUp one. Without a quest system the event is dropped.
void WakeNode(UQuestNode& Node, int32 Code)
{
    if (UQuestSystemInterface* Quests = Node.GetQuestSystem())
    {
        Quests->WakeUpNodeAtInput(Node.GetNodeKey(), Code);
    }
}
} // namespace

// --- spawn manager ---

UQuestNodeSpawnManager::UQuestNodeSpawnManager()
{
    AddOutputPin(PinOut);
    AddOutputPin(PinSuccess);
    AddOutputPin(PinAllSpawned);
}

UQuestNodeSpawnManager::~UQuestNodeSpawnManager() = default;

UClass* UQuestNodeSpawnManager::GetControllerClass() const { return UQuestNodeSpawnManager_Controller::StaticClass(); }

// A repeated activation restarts the work: Stop clears the old watcher and timer, then Start
// applies the activators again and leaves its results in OutputNames and bSpawnPending.
void UQuestNodeSpawnManager::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Context.Mode == EQuestActivationMode::Restore)
    {
        // The community comes back with the save; without its id the node has nothing left to do. Activators hold
        // no registration of their own until the community system keeps them.
        UCommunitySystemInterface* Communities = CommunitiesOf(NodeOrOwnWorld(*this));
        if (!Communities || Communities->GetDataSourceId(*this) == 0)
        {
            Activation.SetResult(FinishWithoutOutput);
            return;
        }
    }
    auto* Controller = Cast<UQuestNodeSpawnManager_Controller>(FindWaitController(this));
    if (Controller)
    {
        // Start sets no new timer while the old handle is valid, so the earlier waits have to be
        // cleared first.
        Controller->Stop(Context);
    }
    else
    {
        Controller = Cast<UQuestNodeSpawnManager_Controller>(CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)));
    }
    if (!Controller)
    {
        return;
    }
    Controller->Start(Context);
    std::vector<FName> Outputs(Controller->OutputNames.begin(), Controller->OutputNames.end());
    // Take Normal mode with All Spawned connected. If two stubs still lack pawns, Out and Success
    // fire with true and All Spawned follows from OnWakeUp. If nothing is pending, All Spawned is
    // already in the list and the flag is false.
    Activation.TriggerOutputs(Outputs, Controller->bAllSpawnedConnected && Controller->bSpawnPending);
    // Start only appends names, so leftovers would fire again on the next activation.
    Controller->OutputNames.Reset();
    // Start can return early without touching this flag, so it must not carry over from one
    // activation to the next.
    Controller->bSpawnPending = false;
}

void UQuestNodeSpawnManager::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex != WakeAllSpawned)
    {
        return;
    }
    if (auto* Controller = Cast<UQuestNodeSpawnManager_Controller>(FindWaitController(this)))
    {
        Controller->StubSpawnWaiter.reset();
    }
    Activation.TriggerOutputByName(PinAllSpawned);
}

UQuestNodeSpawnManager_Controller::UQuestNodeSpawnManager_Controller() = default;
UQuestNodeSpawnManager_Controller::~UQuestNodeSpawnManager_Controller() = default;

void UQuestNodeSpawnManager_Controller::Start(FQuestRunContext& Context)
{
    auto* Node = Cast<UQuestNodeSpawnManager>(GetNode());
    if (!Node)
    {
        return;
    }
    bSuccessConnected = Node->IsOutputConnected(PinSuccess);
    // Decides whether spawns are tracked at all. Without a connection the activators still run,
    // but no watcher is made and no timer is set.
    bAllSpawnedConnected = Node->IsOutputConnected(PinAllSpawned);
    StubSpawnWaiter.reset();
    // Restoring applies the activators and waits again, but adds neither of these outputs.
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        OutputNames.Add(PinOut);
        OutputNames.Add(PinSuccess);
    }
    if (!Node->Definition)
    {
        Node->ReportError(FText::FromString("Community Definition not set"));
        return;
    }
    UWorld* World = QuestControllerWorld(*this);
    if (!World)
    {
        World = NodeOrOwnWorld(*Node);
    }
    UCommunitySystemInterface* Communities = CommunitiesOf(World);
    if (!Communities)
    {
        return;
    }
    if (!Node->CommunitySource)
    {
        // Made once and kept by the node: the community system is handed a reference to it, and
        // later activations register the same object.
        Node->CommunitySource = std::make_unique<FCommunityTableSource>(Node->Definition);
    }
    const uint32 CommunityId = Communities->RegisterDataSource(*Node->CommunitySource);
    // An id of 0 means there is no community to activate entries in, the same reading as in the
    // node's Activate.
    if (CommunityId == 0)
    {
        return;
    }
    for (UCommunityBaseActivator* Activator : Node->Activators)
    {
        if (!Activator)
        {
            continue;
        }
        // Fresh for each activator, so it describes this activation alone. Params points at this
        // local, so its ids have to be taken before the iteration ends.
        FCommunityActivationReport Report;
        FCommunityActivationParams Params;
        Params.CommunityId = CommunityId;
        Params.Activator = Activator;
        Params.Report = &Report;
        Params.Reason = SpawnManagerRequester;
        Communities->ApplyActivation(Params);
        if (!bAllSpawnedConnected)
        {
            continue;
        }
        // The stubs still without pawns; the entries of a later phase have no report until the community
        // system gives one.
        for (const std::vector<uint32>* Ids : {&Report.Created, &Report.KeptWithoutPawn})
        {
            // Skipping empty lists avoids creating a watcher with nothing to watch, since a
            // watcher that exists counts as pending.
            if (Ids->empty())
            {
                continue;
            }
            if (!StubSpawnWaiter)
            {
                // One watcher gathers the ids of all activators, so All Spawned waits for the
                // whole lot and not for each activator in turn.
                StubSpawnWaiter = std::make_unique<FStubSpawnWatcher>(World);
            }
            StubSpawnWaiter->AddWaitIds(*Ids);
        }
        // A teleporting activation holds All Spawned back until the next tick, even if no stub
        // lacks a pawn. One timer serves any number of such activators.
        if (Activator->Mode == ECommunityEntryOperation::ActivateWithTeleport && !NextTickTimer.IsValid())
        {
            NextTickTimer = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &ThisClass::OnNextTick));
        }
    }
    // A watcher without ids would still count as pending and hold All Spawned back, so it is
    // dropped before the wait begins.
    if (StubSpawnWaiter && StubSpawnWaiter->GetWaitingIds().empty())
    {
        StubSpawnWaiter.reset();
    }
    if (bAllSpawnedConnected && StubSpawnWaiter)
    {
        // The watcher's callback can come much later, so it holds the controller weakly and does
        // nothing once that is gone.
        TWeakObjectPtr<UQuestNodeSpawnManager_Controller> Self(this);
        // Started after the loop, when the ids of all activators have been added.
        StubSpawnWaiter->Wait(
            [Self](std::span<const uint32>) {
                if (UQuestNodeSpawnManager_Controller* Controller = Self.Get())
                {
                    // Cleared first, because WakeWhenDone returns as long as a watcher is set.
                    Controller->StubSpawnWaiter.reset();
                    Controller->WakeWhenDone();
                }
            },
            false);
    }
    // Two kinds of wait can be open at once, and either one is enough to delay All Spawned.
    bSpawnPending = StubSpawnWaiter != nullptr || NextTickTimer.IsValid();
    if (bAllSpawnedConnected && !bSpawnPending)
    {
        // With nothing to wait for, the output goes out with the activation itself instead of
        // through a wake-up.
        OutputNames.Add(PinAllSpawned);
    }
}

void UQuestNodeSpawnManager_Controller::Stop(FQuestRunContext&)
{
    StubSpawnWaiter.reset();
    if (UWorld* World = QuestControllerWorld(*this))
    {
        World->GetTimerManager().ClearTimer(NextTickTimer);
    }
    // Done even when no world is found: a handle left valid would keep Start from setting a new
    // timer and WakeWhenDone from waking the node.
    NextTickTimer.Invalidate();
}

void UQuestNodeSpawnManager_Controller::OnNextTick()
{
    // The timer has fired, but WakeWhenDone would still count a valid handle as an open wait.
    NextTickTimer.Invalidate();
    WakeWhenDone();
}

void UQuestNodeSpawnManager_Controller::WakeWhenDone()
{
    // Called when either wait ends, and the one that ends last gets through. If the stubs finish
    // while the timer is pending, this returns and OnNextTick wakes the node later.
    if (StubSpawnWaiter || NextTickTimer.IsValid())
    {
        return;
    }
    if (UQuestNode* Node = GetNode())
    {
        WakeNode(*Node, UQuestNodeSpawnManager::WakeAllSpawned);
    }
}

// --- transport event ---

namespace
{
using FTransportEventOf = FOnTransportEvent& (*)(AQuillstoneTransportActor&);

// The transport's notifications and the node's handlers of the same meaning, in binding order; the pawn-killed
// notification carries its pawn and is bound on its own.
const struct
{
    // Gives the delegate itself by reference, so one loop can bind or unbind every row on
    // whichever transport it is given.
    FTransportEventOf Event;
    // Observe binds under this name and ForgetTransport removes by it, which is why both loop over
    // the same table.
    const char* Handler;
    void (UQuestNodeTransportEvent::*Method)();
} TransportBindings[] = {
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportDefeated; }, "OnTransportDefeated", &UQuestNodeTransportEvent::OnTransportDefeated},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportPlayerEnterGuardArea; }, "OnPlayerEnteredGuardArea",
     &UQuestNodeTransportEvent::OnPlayerEnteredGuardArea},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportPlayerLeftGuardArea; }, "OnPlayerLeftGuardArea",
     &UQuestNodeTransportEvent::OnPlayerLeftGuardArea},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportStopped; }, "OnTransportStopped", &UQuestNodeTransportEvent::OnTransportStopped},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportResumed; }, "OnTransportResumed", &UQuestNodeTransportEvent::OnTransportResumed},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportCombatStarted; }, "OnCombatStarted", &UQuestNodeTransportEvent::OnCombatStarted},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportCombatStopped; }, "OnCombatStopped", &UQuestNodeTransportEvent::OnCombatStopped},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportActivated; }, "OnTransportActivated", &UQuestNodeTransportEvent::OnTransportActivated},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportDeactivated; }, "OnTransportDeativated",
     &UQuestNodeTransportEvent::OnTransportDeativated},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportSpawned; }, "OnTransportSpawned", &UQuestNodeTransportEvent::OnTransportSpawned},
    {[](AQuillstoneTransportActor& T) -> FOnTransportEvent& { return T.OnTransportDespawned; }, "OnTransportDespawned", &UQuestNodeTransportEvent::OnTransportDespawned},
};
// Used for binding and for removal alike, since removal goes by object and name.
const FName PawnKilledHandler("OnPawnKilled");

// Wake code and output of each handler.
const struct
{
    // The node's handlers repeat these numbers, so a code changed in one place alone fires the
    // wrong output or none. The last two, -13 and -14, are sent by the registry handlers and not
    // by a transport's own notifications.
    int32 Code;
    const char* Output;
} TransportOutputs[] = {
    {-1, "FormationDefeated"},   {-2, "PlayerEnteredGuardArea"}, {-3, "PlayerLeftGuardArea"}, {-4, "TransportStopped"},
    {-5, "TransportResumed"},    {-6, "CombatStarted"},          {-7, "CombatStopped"},       {-8, "PawnInFormationKilled"},
    {-9, "TransportActivated"},  {-10, "TransportDeactivated"},  {-11, "TransportSpawned"},   {-12, "TransportDespawned"},
    {-13, "TransportRegistered"}, {-14, "TransportUnregistered"},
};
// Must equal the code of the TransportDeactivated row above, as OnWakeUp compares both with the
// same input index.
constexpr int32 WakeTransportDeactivated = -10;
} // namespace

UQuestNodeTransportEvent::UQuestNodeTransportEvent()
{
    AddInputPin(PinIn);
    AddInputPin(PinStop);
    // OnWakeUp fires outputs by the names in TransportOutputs, so each name in that table needs
    // its pin here. Out and Stopped are the two that Activate fires.
    for (const char* Pin : {"Out", "Stopped", "TransportActivated", "TransportDeactivated", "FormationDefeated", "CombatStarted", "CombatStopped",
                            "PawnInFormationKilled", "PlayerEnteredGuardArea", "PlayerLeftGuardArea", "TransportStopped", "TransportResumed",
                            "TransportSpawned", "TransportDespawned", "TransportRegistered", "TransportUnregistered"})
    {
        AddOutputPin(FName(Pin));
    }
}

UClass* UQuestNodeTransportEvent::GetControllerClass() const { return UQuestNodeTransportEvent_Controller::StaticClass(); }

void UQuestNodeTransportEvent::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    const bool bNormal = Context.Mode == EQuestActivationMode::Normal;
    if (Activation.IsInput("Stop"))
    {
        if (bNormal)
        {
            Activation.TriggerOutputByName(PinStopped);
        }
        return;
    }
    // A second In leaves an existing controller as it is, with its bindings untouched, and just
    // fires Out again.
    if (!FindWaitController(this))
    {
        if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
        {
            Controller->Start(Context);
        }
    }
    if (bNormal)
    {
        Activation.TriggerOutputByName(PinOut, true);
    }
}

void UQuestNodeTransportEvent::OnWakeUp(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Context.Mode != EQuestActivationMode::Normal)
    {
        // Outside Normal mode no output fires. Deactivation still has an effect: it ends the
        // observation entirely, registry listeners included. Other codes are ignored.
        if (Activation.InputIndex == WakeTransportDeactivated)
        {
            if (auto* Controller = Cast<UQuestNodeTransportEvent_Controller>(FindWaitController(this)))
            {
                Controller->StopObserving();
            }
        }
        return;
    }
    // Code -4 finds the row for TransportStopped, for example. A code without a row fires nothing.
    const auto* Found = std::find_if(std::begin(TransportOutputs), std::end(TransportOutputs), [&](const auto& Entry) { return Entry.Code == Activation.InputIndex; });
    if (Found != std::end(TransportOutputs))
    {
        // Fired with true because more notifications can follow, so one node may report many
        // events.
        Activation.TriggerOutputByName(FName(Found->Output), true);
    }
}

void UQuestNodeTransportEvent::WakeAt(int32 Code) { WakeNode(*this, Code); }
// Each handler below passes the code of its own row in TransportOutputs, such as -7 for
// CombatStopped.
void UQuestNodeTransportEvent::OnTransportDefeated() { WakeAt(-1); }
void UQuestNodeTransportEvent::OnPlayerEnteredGuardArea() { WakeAt(-2); }
void UQuestNodeTransportEvent::OnPlayerLeftGuardArea() { WakeAt(-3); }
void UQuestNodeTransportEvent::OnTransportStopped() { WakeAt(-4); }
void UQuestNodeTransportEvent::OnTransportResumed() { WakeAt(-5); }
void UQuestNodeTransportEvent::OnCombatStarted() { WakeAt(-6); }
void UQuestNodeTransportEvent::OnCombatStopped() { WakeAt(-7); }
// The pawn is not passed on; the output tells that a member was killed, not which one.
void UQuestNodeTransportEvent::OnPawnKilled(APawn*) { WakeAt(-8); }
void UQuestNodeTransportEvent::OnTransportActivated() { WakeAt(-9); }
void UQuestNodeTransportEvent::OnTransportDeativated() { WakeAt(-10); }
void UQuestNodeTransportEvent::OnTransportSpawned() { WakeAt(-11); }
void UQuestNodeTransportEvent::OnTransportDespawned() { WakeAt(-12); }

void UQuestNodeTransportEvent::OnTransportRegistered(const FGuid& Guid, AQuillstoneTransportActor* Transport)
{
    // The registry can announce other transports too, so they are filtered out here. The validity
    // test keeps a node without a guid from matching an event whose guid is unset as well.
    if (!TransportGuid.IsValid() || Guid != TransportGuid)
    {
        return;
    }
    WakeAt(-13);
    auto* Controller = Cast<UQuestNodeTransportEvent_Controller>(FindWaitController(this));
    if (Controller && Controller->bBound)
    {
        Controller->Observe(Transport);
    }
}

void UQuestNodeTransportEvent::OnTransportUnregistered(const FGuid& Guid)
{
    if (!TransportGuid.IsValid() || Guid != TransportGuid)
    {
        return;
    }
    WakeAt(-14);
    if (auto* Controller = Cast<UQuestNodeTransportEvent_Controller>(FindWaitController(this)))
    {
        // Drops the transport's own notifications but keeps the registry listeners, so a later
        // registration under the same guid still wakes the node.
        Controller->ForgetTransport();
    }
}

void UQuestNodeTransportEvent_Controller::Start(FQuestRunContext&)
{
    auto* Node = Cast<UQuestNodeTransportEvent>(GetNode());
    UWorld* World = QuestControllerWorld(*this);
    if (!Node || !World)
    {
        return;
    }
    // The reference and the guid are handled independently: if no actor resolves yet, a valid guid
    // still gets the registry listeners.
    if (auto* Transport = Cast<AQuillstoneTransportActor>(FActorReferenceResolveContext(World, Node->TransportReference).GetFirstActor()))
    {
        Observe(Transport);
    }
    if (Node->TransportGuid.IsValid())
    {
        BindRegistry();
    }
}

void UQuestNodeTransportEvent_Controller::Stop(FQuestRunContext&)
{
    const auto* Node = Cast<UQuestNodeTransportEvent>(GetNode());
    UWorld* World = QuestControllerWorld(*this);
    if (Node && World)
    {
        if (auto* Transport = Cast<AQuillstoneTransportActor>(FActorReferenceResolveContext(World, Node->TransportReference).GetFirstActor()))
        {
            ObservedTransport = Transport;
        }
    }
    StopObserving();
}

// Binds the node to one transport at a time; bBound and ObservedTransport together record which
// one.
void UQuestNodeTransportEvent_Controller::Observe(AQuillstoneTransportActor* Transport)
{
    auto* Node = Cast<UQuestNodeTransportEvent>(GetNode());
    if (!Transport || !Node)
    {
        return;
    }
    // When bound to A and given B, ForgetTransport unbinds A and clears bBound, so the code below
    // goes on to bind B. Given A again, nothing is unbound and the next test returns.
    if (bBound && ObservedTransport != Transport)
    {
        ForgetTransport();
    }
    ObservedTransport = Transport;
    if (bBound)
    {
        return;
    }
    for (const auto& Binding : TransportBindings)
    {
        // The target is the node and not this controller, so removal has to name the node as well.
        // AddUnique does not add a pair of object and name that is already bound.
        Binding.Event(*Transport).AddUnique(TScriptDelegate<void()>::Create(Node, FName(Binding.Handler), Binding.Method));
    }
    Transport->OnTransportPawnKilled.AddUnique(TScriptDelegate<void(APawn*)>::Create(Node, PawnKilledHandler, &UQuestNodeTransportEvent::OnPawnKilled));
    bBound = true;
}

void UQuestNodeTransportEvent_Controller::ForgetTransport()
{
    const UObject* Node = GetNode();
    // The transport may have been destroyed in the meantime. There is then nothing to unbind, but
    // the state below is still cleared so that another one can be observed.
    if (bBound && IsValid(ObservedTransport) && Node)
    {
        for (const auto& Binding : TransportBindings)
        {
            Binding.Event(*ObservedTransport).Remove(Node, FName(Binding.Handler));
        }
        ObservedTransport->OnTransportPawnKilled.Remove(Node, PawnKilledHandler);
    }
    bBound = false;
    ObservedTransport = nullptr;
}

// Goes further than ForgetTransport: the registry listeners are removed too, so the node no longer
// hears of registrations.
void UQuestNodeTransportEvent_Controller::StopObserving()
{
    ForgetTransport();
    // Uses the subsystem remembered by BindRegistry, because the two handles belong to it.
    if (auto* Service = Cast<UQuillstoneTransportSubsystem>(Registry.Get()))
    {
        Service->GetOnTransportRegistered().Remove(RegisteredHandle);
        Service->GetOnTransportUnregistered().Remove(UnregisteredHandle);
    }
    // BindRegistry returns while this is set, so it is cleared along with the handles to allow a
    // new start.
    Registry.Reset();
    RegisteredHandle.Reset();
    UnregisteredHandle.Reset();
}

void UQuestNodeTransportEvent_Controller::BindRegistry()
{
    auto* Node = Cast<UQuestNodeTransportEvent>(GetNode());
    UWorld* World = QuestControllerWorld(*this);
    auto* Service = World ? World->GetSubsystem<UQuillstoneTransportSubsystem>() : nullptr;
    // A valid Registry means the listeners are in place. Binding again would overwrite the
    // handles, and the first pair could no longer be removed.
    if (!Node || !Service || Registry.IsValid())
    {
        return;
    }
    Registry = Service;
    // The listener is the node, while the controller keeps the handles that StopObserving needs.
    RegisteredHandle = Service->GetOnTransportRegistered().AddUObject(Node, &UQuestNodeTransportEvent::OnTransportRegistered);
    UnregisteredHandle = Service->GetOnTransportUnregistered().AddUObject(Node, &UQuestNodeTransportEvent::OnTransportUnregistered);
}

// --- transport manager ---

UQuestNodeTransportManager::UQuestNodeTransportManager()
{
    AddInputPin(PinIn);
    AddOutputPin(PinOut);
    AddOutputPin(PinNoTransportActor);
}

// Works on a transport that is already resolved and knows nothing of modes or outputs, which are
// left to Activate. A value without a case changes nothing.
void UQuestNodeTransportManager::ApplyAction(AQuillstoneTransportActor& Transport, EQuestNodeTransportState Action)
{
    using enum EQuestNodeTransportState;
    switch (Action)
    {
    case MovementFormationControlled: Transport.ResumeGroup(); break;
    case MovementForceActive: Transport.ForceResumeGroup(); break;
    case MovementForcePaused: Transport.ForcePauseGroup(); break;
    case EnabledOn: Transport.SetEnabled(true); break;
    case EnabledOff: Transport.SetEnabled(false); break;
    case ActivateOn: Transport.SetActive(true); break;
    case ActivateOff: Transport.SetActive(false); break;
    // Resetting and forcing a defeat are the two directions of one setter.
    case ResetDefeated: Transport.SetDefeated(false); break;
    case ForceDefeat: Transport.SetDefeated(true); break;
    case RespawnPawns:
        // A dead member of the third kind is spawned again.
        if (UQuillstoneFormationGroup* Group = Transport.GetFormationGroup())
        {
            for (UOstraFormationGroup_PawnData* Member : Group->FormationPawnsData)
            {
                // Kinds count from zero, so the third is 2. A dead member with Type 2 becomes
                // NotExisting, while one with Type 1 stays Dead; null entries are skipped.
                if (Member && Member->PawnState == EOstraFormationPawnState::Dead && Member->Type == 2)
                {
                    // Changes the recorded state alone; no pawn is spawned by this call.
                    Member->PawnState = EOstraFormationPawnState::NotExisting;
                }
            }
        }
        break;
    case DespawnAlive: Transport.RemovePawns(); break;
    }
}

// Tries the actor first, then the guid, and reports NoTransportActor if neither path applies. The
// mode affects the outputs and not whether the action is carried out.
void UQuestNodeTransportManager::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const bool bNormal = Context.Mode == EQuestActivationMode::Normal;
    UWorld* World = NodeOrOwnWorld(*this);
    if (auto* Transport = Cast<AQuillstoneTransportActor>(FActorReferenceResolveContext(World, TransportReference).GetFirstActor()))
    {
        ApplyAction(*Transport, Action);
        // Outside Normal mode the result list is empty: the action has been applied, but no output
        // follows.
        Activation.SetResults(bNormal ? std::vector<int32>{FindOutputIndex(PinOut)} : std::vector<int32>{});
        return;
    }
    // Serves both as a test and as the value passed on. For EnabledOff it is false, the second
    // half of the condition lets the action in, and SetTransportEnabled receives false.
    const bool bEnable = Action == EQuestNodeTransportState::EnabledOn;
    // Without an actor, the guid is used for switching the enabled state alone. An action such as
    // ForceDefeat needs the actor itself and ends at NoTransportActor even when the guid is valid.
    if (TransportGuid.IsValid() && (bEnable || Action == EQuestNodeTransportState::EnabledOff))
    {
        if (auto* Transports = World ? World->GetSubsystem<UQuillstoneTransportSubsystem>() : nullptr)
        {
            Transports->SetTransportEnabled(TransportGuid, bEnable);
        }
        Activation.SetResults(bNormal ? std::vector<int32>{FindOutputIndex(PinOut)} : std::vector<int32>{});
        return;
    }
    Activation.SetResults(bNormal ? std::vector<int32>{FindOutputIndex(PinNoTransportActor)} : std::vector<int32>{});
}
