/*
 * Runs another sketch as a child of the current quest graph. An input makes the node's controller
 * obtain the child: an asset sketch is loaded asynchronously first, an embedded one is created
 * from a queued game-thread task. CreateChild then wakes the node, and OnWakeUp takes the inputs
 * recorded meanwhile and enters the child at the matching nodes. "Stop" instead removes the child
 * and drops the recorded inputs. LoadHandle, CreateTask and bChildReady tell the controller how
 * far it has come, so repeated inputs do not start the work twice.
 */
#include "Nodes/QuestNodeSubSketch.h"
#include "Nodes/QuestNodeStart.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "QuestSketch.h"
#include "QuestSketchType.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/StringUtils.h"
#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestSketchType, "Quest")
QS_IMPLEMENT_CLASS(UAssetSketchType, "Quest", [](auto& C) { QS_PROPERTY(C, SketchClass); })
QS_IMPLEMENT_CLASS(UEmbeddedSketchType, "Quest", [](auto& C) { QS_PROPERTY(C, GraphGuid); })
QS_IMPLEMENT_CLASS(UQuestNodeSubSketch, "Quest", [](auto& C) {
    C.template Interface<IGraphContainerNodeInterface>();
    C.Property("SketchType", &UQuestNodeSubSketch::SketchType, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UQuestNodeSubSketch_Controller, "Quest", [](auto& C) { QS_PROPERTY(C, RuntimeInstance); })
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeSubSketchPin, "Quest", [](auto& C) { QS_PROPERTY(C, PinName); })
QS_IMPLEMENT_CLASS(UQuestNodeSubSketchInput, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeSubSketchOutput, "Quest", [](auto& C) { QS_PROPERTY(C, bTerminatesSketch); })

namespace
{
// The child's node an entry of the parent arrives at: the start node for "In", else the input pin of that name.
UQuestNode* FindEntryNode(const UQuestGraphInstance& Child, FName InputName)
{
    if (InputName == FName("In"))
    {
        return Child.GetStartNode();
    }
    // Without a sketch object there are no runtime nodes to search.
    if (!Child.Test_QuestSketch)
    {
        return nullptr;
    }
    for (const auto& [Id, Node] : Child.Test_QuestSketch->RuntimeNodes)
    {
        auto* Entry = Cast<UQuestNodeSubSketchInput>(Node);
        // The first match ends the search, so pin names should be unique within a sketch; with
        // duplicates the order of RuntimeNodes decides.
        if (Entry && Entry->PinName == InputName)
        {
            return Entry;
        }
    }
    return nullptr;
}
} // namespace

// --- the node ---

UQuestNodeSubSketch::UQuestNodeSubSketch()
{
    AddInputPin(FName("In"));
    AddInputPin(FName("Stop"));
    AddOutputPin(FName("Done"));
    AddOutputPin(FName("Stopped"));
    AddOutputPin(FName("Out"));
}

UClass* UQuestNodeSubSketch::GetControllerClass() const { return UQuestNodeSubSketch_Controller::StaticClass(); }
bool UQuestNodeSubSketch::IsGraphEmbedded() const { return SketchType && SketchType->IsEmbeddedSketch(); }
FGuid UQuestNodeSubSketch::GetGraphGuid() const { return SketchType ? SketchType->GetGraphGuid() : FGuid(); }

// Gives the path exactly one added "_C", whether or not it had one: "Quest_A" and "Quest_A_C" both
// come out as "Quest_A_C". An empty path is returned as it is, so that it does not turn into a
// bare "_C".
FString UQuestNodeSubSketch::GetSketchDisplayName() const
{
    FString Path = SketchType ? SketchType->GetSketchClass().ToString() : FString();
    if (Path.empty())
    {
        return Path;
    }
    if (Path.size() >= 2 && std::string_view(Path).substr(Path.size() - 2) == "_C")
    {
        Path.resize(Path.size() - 2);
    }
    return Path + "_C";
}

void UQuestNodeSubSketch::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    auto* Instance = Cast<UQuestGraphInstance>(GraphInstance);
    if (Activation.IsInput("Stop"))
    {
        if (Instance)
        {
            // The child is stored under this node's GUID, which is why no other handle to it is
            // needed.
            Instance->RemoveChildInstance(GUID);
        }
        // Entries recorded while the child loaded belong to this run; a later "In" must not replay them.
        if (UQuestSystemInterface* System = GetQuestSystem())
        {
            System->ForEachInputForWaitingNode(GetNodeKey(), [](int32) {});
        }
        Activation.TriggerOutput("Stopped");
        return;
    }
    // A second input may arrive while the child is still being prepared, so an existing controller
    // is reused along with its pending load or task.
    auto* Controller = Cast<UQuestNodeSubSketch_Controller>(FindWaitController(this));
    if (!Controller)
    {
        Controller = Cast<UQuestNodeSubSketch_Controller>(CreateWaitController(Context, Instance));
    }
    if (Controller)
    {
        Controller->Start(Context);
    }
    // Out does not wait for the child to end. It is limited to normal mode so that a node restored
    // from a save does not send it a second time.
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        Activation.TriggerOutput("Out", true);
    }
}

void UQuestNodeSubSketch::OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation&)
{
    auto* Instance = Cast<UQuestGraphInstance>(GraphInstance);
    UQuestSystemInterface* System = GetQuestSystem();
    // Leaves before the recorded inputs are read, because without a child there is nowhere to
    // deliver them.
    if (!Instance || !System || !Instance->FindChild(GUID))
    {
        return;
    }
    // Inputs are gathered first and run afterwards, so no child node is activated while the system
    // is still walking its records.
    std::vector<int32> Entries;
    System->ForEachInputForWaitingNode(GetNodeKey(), [&Entries](int32 Input) { Entries.push_back(Input); });
    for (const int32 Input : Entries)
    {
        // A terminating exit of an earlier entry removed the child: the rest find nothing to enter.
        UQuestGraphInstance* Child = Instance->FindChild(GUID);
        // The recorded number is an index into Inputs: 0 is "In" and leads to the start node,
        // while a later pin is matched by its name. Values such as -1 or an index past the end
        // give no entry and are skipped.
        UQuestNode* Entry = Child && Input >= 0 && Input < int32(Inputs.size()) ? FindEntryNode(*Child, Inputs[size_t(Input)].Name) : nullptr;
        if (!Entry)
        {
            continue;
        }
        FQuestFullPath Path;
        // The path starts at the child, so the entry node's GUID alone is enough.
        Path.Add(Entry->GUID);
        if (Child->ActivateNodeAtPath(Context, Path, 0, false, 0, 0))
        {
            Instance->RemoveChildInstance(GUID);
        }
    }
}

// --- the controller ---

void UQuestNodeSubSketch_Controller::Start(FQuestRunContext&)
{
    const auto* SubSketch = Cast<UQuestNodeSubSketch>(GetNode());
    const UQuestSketchType* Type = SubSketch ? SubSketch->SketchType : nullptr;
    // Start can be called again for a further input; the checks on bChildReady, LoadHandle and
    // CreateTask below decide whether there is anything new to begin.
    if (!Type)
    {
        return;
    }
    if (Type->IsAssetSketch())
    {
        const TSoftClassPtr<UQuestSketch> SoftClass = Type->GetSketchClass();
        // Kept in a member because OnLoadCompleted resolves the loaded class from it.
        SketchPath = SoftClass.ToSoftObjectPath();
        // The class is already loaded, so no new request is needed. CreateChild reuses a living
        // child or makes a new one if the last was removed, and wakes the node either way.
        if (bChildReady)
        {
            CreateChild(GeneratedClassObject, SoftClass, UQuestSketch::GetFirstGraphGuid(GeneratedClassObject));
            return;
        }
        if (!LoadHandle)
        {
            // The load can outlast the controller, so the callback holds a weak pointer and does
            // nothing once the controller is gone.
            TWeakObjectPtr<UQuestNodeSubSketch_Controller> WeakThis(this);
            LoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(SketchPath, [WeakThis] {
                if (UQuestNodeSubSketch_Controller* Controller = WeakThis.Get())
                {
                    Controller->OnLoadCompleted();
                }
            });
        }
        return;
    }
    // An embedded graph lives in the parent's own class and needs no load, yet its creation is
    // still queued rather than done inside Activate.
    if (Type->IsEmbeddedSketch() && !CreateTask)
    {
        CreateTask = std::make_shared<FQuestSubSketchCreateTask>();
        TWeakObjectPtr<UQuestNodeSubSketch_Controller> WeakThis(this);
        const FGuid GraphGuid = Type->GetGraphGuid();
        // The lambda keeps its own reference to the task, so the cancel flag stays readable after
        // Stop has reset CreateTask.
        FGameThreadQueue::Enqueue([WeakThis, Task = CreateTask, GraphGuid] {
            UQuestNodeSubSketch_Controller* Controller = WeakThis.Get();
            // Both checks are needed: Stop may have cancelled the task while the controller object
            // itself is still alive.
            if (Task->bCanceled || !Controller)
            {
                return;
            }
            // Cleared before the child is created, so that a later Start can queue a new task.
            Controller->CreateTask.reset();
            if (const UQuestGraphInstance* Parent = Controller->GraphInstance.Get())
            {
                // Same class as the parent; the graph GUID is what selects the embedded graph.
                Controller->CreateChild(Parent->QuestSketchClassObject, Parent->QuestSketchClass, GraphGuid);
            }
        });
    }
}

void UQuestNodeSubSketch_Controller::OnLoadCompleted()
{
    // Moving the handle out empties LoadHandle, so a later Start may request the load again, for
    // example after a failure. The local copy holds the handle until it is released at the end.
    const std::shared_ptr<FStreamableHandle> Handle = std::move(LoadHandle);
    UClass* Loaded = TSoftClassPtr<UQuestSketch>(SketchPath).Get();
    auto* Generated = Loaded ? Cast<UParameterBlueprintGeneratedClass>(Loaded) : nullptr;
    // A path that resolves to nothing and a class of another kind both end in the same error.
    if (Generated)
    {
        GeneratedClassObject = Generated;
        CreateChild(Generated, TSoftClassPtr<UQuestSketch>(SketchPath), Generated->GetFirstGraphGuid());
    }
    else
    {
        ReportError(FText::FromString(QS::Printf("Cannot load asset: %s", SketchPath.ToString().c_str())));
    }
    if (Handle)
    {
        Handle->ReleaseHandle();
    }
}

void UQuestNodeSubSketch_Controller::CreateChild(UClass* SketchClass, const TSoftClassPtr<UQuestSketch>& SoftClass, const FGuid& GraphGuid)
{
    UQuestGraphInstance* Parent = GraphInstance.Get();
    UQuestNode* Owner = GetNode();
    if (!Parent || !Owner)
    {
        return;
    }
    UQuestGraphInstance* Child = Parent->FindChild(Owner->GUID);
    // One child per node GUID: a child that already exists is kept, and the wake-up below just
    // delivers the new inputs to it.
    if (!Child)
    {
        Child = Parent->CreateChildInstance(Owner->GUID, FString(), SoftClass, SketchClass, GraphGuid, false, true);
    }
    RuntimeInstance = Child->Test_QuestSketch;
    if (UQuestSystemInterface* System = Owner->GetQuestSystem())
    {
        // The index -1 names no input pin. OnWakeUp reads the real indices from the system's
        // records.
        System->WakeUpNodeAtInput(Owner->GetNodeKey(), -1);
    }
    bChildReady = true;
}

// Ends pending work and returns the controller to its initial state, so the next Start on an asset
// sketch loads it again. The queued task stays in the queue, which is why it is flagged as
// cancelled instead of just being dropped.
void UQuestNodeSubSketch_Controller::Stop(FQuestRunContext&)
{
    if (LoadHandle)
    {
        LoadHandle->CancelHandle();
        LoadHandle->ReleaseHandle();
        LoadHandle.reset();
    }
    if (CreateTask)
    {
        CreateTask->bCanceled = true;
        CreateTask.reset();
    }
    GeneratedClassObject = nullptr;
    bChildReady = false;
}

// --- the pins ---

UQuestNodeSubSketchInput::UQuestNodeSubSketchInput() { AddOutputPin(FName("Out")); }
// Reached through FindEntryNode when the parent's pin name equals PinName; it passes control
// straight on into the child graph.
void UQuestNodeSubSketchInput::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.TriggerOutput("Out"); }

UQuestNodeSubSketchOutput::UQuestNodeSubSketchOutput() { AddInputPin(FName("Out")); }
// Fires no output: the branch ends here, with a result set on the activation.
void UQuestNodeSubSketchOutput::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.SetResult(0); }
