/*
 * Runs a script class as a quest node: the node stays active until the script calls Finish, then
 * fires "Out". Activate creates a controller, which loads the class asynchronously, makes the
 * script object, hands it its world and target actor, and calls its Execute event. Finish travels
 * back through a callback to the controller, which wakes the node, and OnWakeUp triggers the
 * output. A class that cannot be used also ends in a wake-up, so the quest goes on rather than
 * hanging on a script that never ran.
 */
#include "Quest/QuestNodeBlueprint.h"
#include "Conditions/QuestConditionType.h"
#include "_New/QuestGraphInstance.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/Actor.h"
#include "Core/StringUtils.h"
#include "Core/Text.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

// The registered name "Execute" is the one OnClassLoaded calls the event by, so the two strings
// have to stay the same.
QS_IMPLEMENT_CLASS(UQuestBlueprintBase, "Quillstone", [](auto& C) {
    C.template ScriptEvent<&UQuestBlueprintBase::Execute>("Execute");
    C.template Function<&UQuestBlueprintBase::Finish>("Finish");
    QS_PROPERTY(C, TargetActor);
})
QS_IMPLEMENT_CLASS(UQuestNodeBlueprint, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Class);
    QS_PROPERTY(C, ActorRef);
})
QS_IMPLEMENT_CLASS(UQuestNodeBlueprint_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Object); })

void UQuestBlueprintBase::Finish()
{
    // Moved out first: the callback lets go of this object.
    std::function<void()> Callback = std::move(FinishCallback);
    // A moved-from std::function has no guaranteed content, so it is emptied explicitly. A second
    // Finish then finds no callback and does nothing, which keeps the node from being woken twice.
    FinishCallback = nullptr;
    if (Callback)
    {
        Callback();
    }
}

void UQuestBlueprintBase::SetWorldContext(const UObject* WorldContextObject)
{
    // A null context, or one without a world, leaves the world set earlier in place instead of
    // clearing it.
    if (UWorld* ContextWorld = WorldContextObject ? WorldContextObject->GetWorld() : nullptr)
    {
        World = ContextWorld;
    }
}

UQuestNodeBlueprint::UQuestNodeBlueprint()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

UClass* UQuestNodeBlueprint::GetControllerClass() const { return UQuestNodeBlueprint_Controller::StaticClass(); }

void UQuestNodeBlueprint::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // With no class there is nothing to wait for, so the node passes straight through without
    // creating a controller.
    if (Class.IsNull())
    {
        Activation.TriggerOutput("Out");
        return;
    }
    // A controller that already exists means a script is loading or running; a further "In" is
    // ignored rather than starting a second one.
    if (Activation.IsInput("In") && !HasWaitController(Context))
    {
        if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
        {
            Controller->Start(Context);
        }
    }
}

void UQuestNodeBlueprint::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.TriggerOutput("Out"); }

void UQuestNodeBlueprint_Controller::Start(FQuestRunContext&)
{
    const auto* Node = Cast<UQuestNodeBlueprint>(GetNode());
    if (!Node)
    {
        return;
    }
    // The load may complete after the controller is gone, so the callback holds it weakly and then
    // does nothing.
    TWeakObjectPtr<UQuestNodeBlueprint_Controller> WeakThis(this);
    LoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(Node->Class.ToSoftObjectPath(), std::function<void()>([WeakThis] {
        if (UQuestNodeBlueprint_Controller* This = WeakThis.Get())
        {
            This->OnClassLoaded();
        }
    }));
}

void UQuestNodeBlueprint_Controller::OnClassLoaded()
{
    auto* Node = Cast<UQuestNodeBlueprint>(GetNode());
    if (!Node)
    {
        return;
    }
    // Resolved as a plain object class so that the check below decides whether it is a quest
    // script. A failed load and a class of the wrong kind take the same error path.
    UClass* Loaded = TSoftClassPtr<UObject>(Node->Class.ToSoftObjectPath()).Get();
    if (!Loaded || !Loaded->IsChildOf(UQuestBlueprintBase::StaticClass()))
    {
        // The script cannot run: waiting for its Finish would wait for ever.
        Node->ReportError(FText::FromString(QS::Printf("QuestNodePath: %s | Class %s is not a quest script", Node->GetDebugName(GraphInstance.Get()).c_str(),
                                                       Node->Class.ToString().c_str())));
        ReleaseLoad();
        WakeNode();
        return;
    }
    UWorld* World = GetWorld() ? GetWorld() : Node->GetWorld();
    Object = Cast<UQuestBlueprintBase>(NewObject<UObject>(this, Loaded));
    if (!Object)
    {
        ReleaseLoad();
        WakeNode();
        return;
    }
    // World, target and callback are set before Execute because the script may use them at once.
    // TargetActor is the first actor the reference resolves to.
    Object->World = World;
    Object->TargetActor = FActorReferenceResolveContext(World, Node->ActorRef).GetFirstActor();
    TWeakObjectPtr<UQuestNodeBlueprint_Controller> WeakThis(this);
    Object->FinishCallback = [WeakThis] {
        if (UQuestNodeBlueprint_Controller* This = WeakThis.Get())
        {
            This->OnScriptFinished();
        }
    };
    // Must stay the last step: a script may call Finish inside Execute, which runs
    // OnScriptFinished and clears Object before this call returns.
    Object->CallScriptEventByName(FName("Execute"));
}

void UQuestNodeBlueprint_Controller::OnScriptFinished()
{
    // Lets go of the script while its Finish is still on the stack; that is why Finish moves the
    // callback to a local first.
    Object = nullptr;
    WakeNode();
    ReleaseLoad();
}

void UQuestNodeBlueprint_Controller::Stop(FQuestRunContext&) { ReleaseLoad(); }

void UQuestNodeBlueprint_Controller::ReleaseLoad()
{
    // Clearing the handle makes repeated calls harmless, as when Stop follows a script that has
    // already finished. Cancelling covers a load still under way, so its callback does not start
    // the script after a stop.
    if (LoadHandle)
    {
        LoadHandle->CancelHandle();
        LoadHandle->ReleaseHandle();
        LoadHandle.reset();
    }
}

void UQuestNodeBlueprint_Controller::WakeNode() { WakeUpQuestNode(GetNode(), -1); }
