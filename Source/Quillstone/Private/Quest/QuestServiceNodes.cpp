/*
 * Quest nodes that hand work to other game services: scheduling autosaves, blocking saves, showing
 * tutorials and restoring New Game+ progress. Activate fires outputs and, where the node has to
 * wait, creates a controller. The tutorial controller shows the full path: it checks for a block,
 * listens to the tutorial subsystem and wakes its node with a code, which OnWakeUp turns into an
 * output or a retry. Subsystems are looked up at each use, and a missing one is skipped.
 */
#include "Conditions/QuestConditionType.h"
#include "NewGamePlus/QuillstoneNewGamePlusSubsystem.h"
#include "Quest/QuestNodeAutosave.h"
#include "Quest/QuestNodeBlockSaving.h"
#include "Quest/QuestNodeShowTutorial.h"
#include "Quest/QuestRestoreNewGamePlusProgress.h"
#include "QuestBlockSystemInterface.h"
#include "QuestSystemInterface.h"
#include "Tutorial/TutorialSchema.h"
#include "Tutorial/TutorialSubsystem.h"
#include "_New/QuestGraphInstance.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestNodeAutosave, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Source);
    QS_PROPERTY(C, bIgnoreSaveLock);
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, bIsFinal);
    QS_PROPERTY(C, bIsDebug);
})
QS_IMPLEMENT_CLASS(UQuestNodeAutosave_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeBlockSaving, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeShowTutorial, "Quillstone", [](auto& C) { QS_PROPERTY(C, TutorialSchema, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(UQuestNodeShowTutorial_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestRestoreNewGamePlusProgress, "Quillstone")

namespace
{
// Accepts null. A missing node or quest system gives null, so callers test one result instead of
// each link.
UGameInstance* QuestGameInstance(const UQuestNode* Node)
{
    const UQuestSystemInterface* System = Node ? Node->GetQuestSystem() : nullptr;
    return System ? System->GetGameInstance() : nullptr;
}

// Waiting nodes that need nothing but the runtime's waiting make their controller once.
void StartWaitController(UQuestNodeWaitingBase& Node, FQuestRunContext& Context, UNodeBase::FGraphInstance* GraphInstance)
{
    // Nothing here looks for an existing controller. The callers test HasWaitController first;
    // without that test a repeated activation would ask for a second one.
    if (UQuestNodeController* Controller = Node.CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
    {
        Controller->Start(Context);
    }
}
} // namespace

// --- autosave ---

UQuestNodeAutosave::UQuestNodeAutosave()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

// Folds the two flags into Type, which is what Activate reads. With both set, bIsFinal wins
// because it is tested first; with neither, Type keeps its value.
void UQuestNodeAutosave::PostLoad()
{
    Super::PostLoad();
    if (bIsFinal)
    {
        Type = EQuestAutosaveType::Final;
    }
    else if (bIsDebug)
    {
        Type = EQuestAutosaveType::Debug;
    }
    // Cleared so that the flags cannot override Type if this runs again on the same object.
    bIsFinal = false;
    bIsDebug = false;
}

UClass* UQuestNodeAutosave::GetControllerClass() const { return UQuestNodeAutosave_Controller::StaticClass(); }

// Fires no output itself: Out comes from OnWakeUp, once the node is woken with -1.
void UQuestNodeAutosave::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation&)
{
    // A node that is already waiting schedules no second save.
    if (HasWaitController(Context))
    {
        return;
    }
    StartWaitController(*this, Context, GraphInstance);
    UQuestSystemInterface* System = GetQuestSystem();
    // Restoring brings the controller back without requesting a new save, so the mode is tested
    // after the controller has started. A Debug node waits in the same way with nothing scheduled.
    if (System && Context.Mode == EQuestActivationMode::Normal && Type != EQuestAutosaveType::Debug)
    {
        System->ScheduleAutosave(Source, GetReadableNodePath(), bIgnoreSaveLock, Type);
    }
}

void UQuestNodeAutosave::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == -1)
    {
        Activation.TriggerOutput("Out");
    }
}

// --- save blocking ---

UQuestNodeBlockSaving::UQuestNodeBlockSaving()
{
    AddInputPin(FName("Start"));
    AddInputPin(FName("Stop"));
    AddOutputPin(FName("Started"));
    AddOutputPin(FName("Stopped"));
}

UClass* UQuestNodeBlockSaving::GetControllerClass() const { return UQuestNodeController_Null::StaticClass(); }

void UQuestNodeBlockSaving::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Activation.IsInput("Start"))
    {
        // Start on a node that already waits makes no second controller, yet Started still fires.
        if (!HasWaitController(Context))
        {
            StartWaitController(*this, Context, GraphInstance);
        }
        // Fired with true because the wait goes on after it. Stopped leaves the flag out, as
        // nothing is waited for any more.
        Activation.TriggerOutput("Started", true);
    }
    else if (Activation.IsInput("Stop"))
    {
        Activation.TriggerOutput("Stopped");
    }
}

// --- tutorial ---

UQuestNodeShowTutorial::UQuestNodeShowTutorial()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
    AddOutputPin(FName("Confirmed"));
    AddOutputPin(FName("Stopped"));
}

UClass* UQuestNodeShowTutorial::GetControllerClass() const { return UQuestNodeShowTutorial_Controller::StaticClass(); }

void UQuestNodeShowTutorial::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // Leaves before any request, controller or output, so restoring does not ask for the tutorial
    // a second time.
    if (Context.Mode == EQuestActivationMode::Restore)
    {
        return;
    }
    // A schema that gives no value for IsImmediate counts as not immediate. An immediate tutorial
    // is requested right here, with no controller and no block check.
    if (TutorialSchema && TutorialSchema->CallBoolFunctionByName(FName("IsImmediate")).value_or(false))
    {
        UGameInstance* GameInstance = QuestGameInstance(this);
        if (UTutorialSubsystem* Tutorials = GameInstance ? GameInstance->GetSubsystem<UTutorialSubsystem>() : nullptr)
        {
            Tutorials->NotifyTutorial(TutorialSchema, GUID);
        }
        // Reached with or without the subsystem, so a missing one cannot hold up the quest.
        Activation.TriggerOutput("Out");
        return;
    }
    // Out does not wait for the tutorial to appear; Confirmed and Stopped may follow later through
    // OnWakeUp.
    Activation.TriggerOutput("Out", true);
    if (Activation.IsInput("In") && !HasWaitController(Context))
    {
        StartWaitController(*this, Context, GraphInstance);
    }
}

void UQuestNodeShowTutorial::OnWakeUp(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    switch (Activation.InputIndex)
    {
    case WakeUnblocked:
        // TryShow repeats the block check, since something else may be blocking by the time the
        // node wakes.
        if (auto* Controller = Cast<UQuestNodeShowTutorial_Controller>(FindWaitController(this)))
        {
            Controller->TryShow();
        }
        break;
    case WakeConfirmed:
        // Fired with true because the close event can still follow a confirmation.
        Activation.TriggerOutput("Confirmed", true);
        break;
    case WakeClosed:
        Activation.TriggerOutput("Stopped");
        break;
    default:
        break;
    }
}

UTutorialSubsystem* UQuestNodeShowTutorial_Controller::FindTutorials() const
{
    UGameInstance* GameInstance = QuestGameInstance(GetNode());
    return GameInstance ? GameInstance->GetSubsystem<UTutorialSubsystem>() : nullptr;
}

void UQuestNodeShowTutorial_Controller::Start(FQuestRunContext&) { TryShow(); }

// Runs on Start and again after an unblock wake-up, so each step has to cope with having been done
// before. The order is block check, event binding, then the request.
void UQuestNodeShowTutorial_Controller::TryShow()
{
    auto* Node = Cast<UQuestNodeShowTutorial>(GetNode());
    UGameInstance* GameInstance = QuestGameInstance(Node);
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    if (!Node || !World)
    {
        return;
    }
    UQuestBlockSystemInterface* Blocks = World->GetSubsystem<UQuestBlockSystemInterface>();
    // Stop builds its key from the same node and graph instance, which is how it finds this
    // registration.
    const uint64 Key = MakeQuestBlockKey(*Node, GraphInstance.Get());
    constexpr FQuestBlockCheckKind TutorialKind = 1;
    if (Blocks && !Blocks->CanProceed(TutorialKind))
    {
        // A retry that is still blocked returns without registering again.
        if (!bWaitingForUnblock)
        {
            // The block system may hold the callback longer than this controller lives, hence the
            // weak pointer.
            TWeakObjectPtr<UQuestNodeShowTutorial_Controller> WeakThis(this);
            Blocks->RegisterWaiter(Key, TutorialKind, TDelegate<void()>::CreateLambda([WeakThis] {
                if (const UQuestNodeShowTutorial_Controller* This = WeakThis.Get())
                {
                    This->WakeNode(UQuestNodeShowTutorial::WakeUnblocked);
                }
            }));
            bWaitingForUnblock = true;
        }
        return;
    }
    if (Blocks && bWaitingForUnblock)
    {
        Blocks->UnregisterWaiter(Key);
    }
    bWaitingForUnblock = false;
    UTutorialSubsystem* Tutorials = FindTutorials();
    if (!Tutorials)
    {
        return;
    }
    // Bound before the request, so that an answer raised during NotifyTutorial is not missed. The
    // handle test keeps a retry from binding twice, which would wake the node twice for one event.
    if (!ConfirmedHandle.IsValid())
    {
        ConfirmedHandle = Tutorials->OnTutorialConfirmed.AddUObject(this, &UQuestNodeShowTutorial_Controller::OnTutorialConfirmed);
    }
    if (!ClosedHandle.IsValid())
    {
        ClosedHandle = Tutorials->OnTutorialClosed.AddUObject(this, &UQuestNodeShowTutorial_Controller::OnTutorialClosed);
    }
    Tutorials->NotifyTutorial(Node->TutorialSchema, Node->GUID);
}

void UQuestNodeShowTutorial_Controller::OnTutorialConfirmed(int64 RequestId)
{
    const UQuestNode* Node = GetNode();
    // Other tutorials raise the same event, so an answer is matched by the GUID sent with the
    // request. A node with GUID 12 ignores an answer for 15.
    if (Node && RequestId == Node->GUID)
    {
        WakeNode(UQuestNodeShowTutorial::WakeConfirmed);
    }
}

void UQuestNodeShowTutorial_Controller::OnTutorialClosed(int64 RequestId)
{
    const UQuestNode* Node = GetNode();
    if (Node && RequestId == Node->GUID)
    {
        WakeNode(UQuestNodeShowTutorial::WakeClosed);
    }
}

void UQuestNodeShowTutorial_Controller::WakeNode(int32 Input) const { WakeUpQuestNode(GetNode(), Input); }

void UQuestNodeShowTutorial_Controller::Stop(FQuestRunContext&)
{
    const UQuestNode* Node = GetNode();
    UGameInstance* GameInstance = QuestGameInstance(Node);
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    if (UQuestBlockSystemInterface* Blocks = World && Node ? World->GetSubsystem<UQuestBlockSystemInterface>() : nullptr)
    {
        Blocks->UnregisterWaiter(MakeQuestBlockKey(*Node, GraphInstance.Get()));
    }
    bWaitingForUnblock = false;
    if (UTutorialSubsystem* Tutorials = FindTutorials())
    {
        Tutorials->OnTutorialConfirmed.Remove(ConfirmedHandle);
        Tutorials->OnTutorialClosed.Remove(ClosedHandle);
    }
    // TryShow skips binding while a handle is valid, so both must be reset for a later Start to
    // listen again.
    ConfirmedHandle.Reset();
    ClosedHandle.Reset();
}

// --- New Game+ ---

void UQuestRestoreNewGamePlusProgress::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Set before the lookup, so the quest goes on even when there is no New Game+ subsystem.
    Activation.TriggerOutput("Out");
    UGameInstance* GameInstance = QuestGameInstance(this);
    if (UQuillstoneNewGamePlusSubsystem* NewGamePlus = GameInstance ? GameInstance->GetSubsystem<UQuillstoneNewGamePlusSubsystem>() : nullptr)
    {
        NewGamePlus->RestoreNewGamePlusProgress();
    }
}
