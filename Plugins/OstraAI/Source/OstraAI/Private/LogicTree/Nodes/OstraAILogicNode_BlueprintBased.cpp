/*
 * Lets a logic tree task or filter be carried out by an object whose class is picked in a
 * blueprint reference. When a node's instance data is set up, the object is created, counted with
 * the service, given its parameters and linked to its node and context; teardown marks it as ended
 * and drops the count. In between, the node forwards its calls to the object. A task object
 * reports back by FinishExecute, which writes the status in the instance data that the node's
 * hooks then return, whereas a filter object answers directly.
 */
#include "LogicTree/Nodes/OstraAILogicNode_BlueprintBased.h"

#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "OstraAIStub.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <utility>
#include <vector>

QS_IMPLEMENT_CLASS(UOstraAILogicNode_Task_BlueprintBase, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAILogicNode_Filter_BlueprintBase, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_BlueprintBased_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, BlueprintInstance); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_BlueprintBased, "OstraAI", [](auto& S) { QS_PROPERTY(S, BlueprintReference); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_BlueprintBased_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, BlueprintInstance); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_BlueprintBased, "OstraAI", [](auto& S) { QS_PROPERTY(S, BlueprintReference); })

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// Node and Context are stored as addresses, so the object may follow them only while both are
// alive. The context handle names the same context by processing instance id and name instead,
// with 0xFFFFFFFF as the id when there is no processing instance.
FOstraAILogicNodeBlueprintLinks LinksFor(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context)
{
    FOstraAILogicNodeBlueprintLinks Links;
    Links.Stub = Context.GetAIStub();
    FOstraAIService_LogicTree* Service = Context.GetService();
    Links.Service = Service ? Service->Proxy : nullptr;
    Links.Node = &Node;
    Links.Context = &Context;
    Links.ContextHandle.ProcessingInstanceId = Context.ProcessingInstance ? uint32(Context.ProcessingInstance->Id) : 0xFFFFFFFFu;
    Links.ContextHandle.ExecutionContextName = Context.Name;
    return Links;
}

// An object of the reference's class, with its parameter values, counted among the service's tracked objects; null
// (reported) when the class is missing or not of the base.
template <typename TBase>
TBase* MakeNodeBlueprint(const FOstraAIBlueprintReference& Reference, const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context,
                         const char* Function)
{
    // The class must derive from TBase, so a task reference that names a filter class is treated
    // like an empty one: it is reported with the node's struct name and id, and the node goes on
    // without an object.
    UClass* Class = Reference.GetClassOf<TBase>();
    if (!Class)
    {
        OstraAILogicTree::ReportMessagef("%s: [%s: %d] Blueprint Task class was not selected", Function, Node.GetScriptStruct()->GetName().c_str(), int32(Node.Id.Id));
        return nullptr;
    }
    UOstraAIStub* Stub = Context.GetAIStub();
    // The agent's stub is the outer of the new object; without a stub the transient package takes
    // that place, since the object needs some outer.
    auto* Instance = Cast<TBase>(NewObject<UObject>(Stub ? static_cast<UObject*>(Stub) : GetTransientPackage(), Class));
    if (!Instance)
    {
        return nullptr;
    }
    if (FOstraAIService_LogicTree* Service = Context.GetService())
    {
        // A first entry starts at zero and becomes 1 here. ReleaseNodeBlueprint takes that 1 away
        // again, so each object made here needs one release.
        ++Service->TempTrackedObjects[Instance];
    }
    // Parameters are written onto the object before its Links are filled in, so code that runs
    // during the write cannot rely on them.
    OstraAIActions::WriteParameters(Reference.Parameters, *Instance);
    Instance->Links = LinksFor(Node, Context);
    return Instance;
}

void ReleaseNodeBlueprint(UObject* Instance, FOstraAILogicTree_ExecutionContext& Context)
{
    FOstraAIService_LogicTree* Service = Context.GetService();
    if (!Service)
    {
        return;
    }
    const auto Found = Service->TempTrackedObjects.find(Instance);
    // Drops one count and removes the entry when none is left: 2 becomes 1 and stays, 1 becomes 0
    // and is erased. An object that is not in the map is ignored.
    if (Found != Service->TempTrackedObjects.end() && --Found->second <= 0)
    {
        Service->TempTrackedObjects.erase(Found);
    }
}

FOstraAINodeHandle HandleOf(const FOstraAILogicNodeBlueprintLinks& Links)
{
    // Goes from the proxy stored in the links back to the service that owns the node handles. If
    // either is missing the caller gets a default handle, so it has to cope with one that names no
    // node.
    FOstraAIService_LogicTree* Service = Links.Service ? Links.Service->Service : nullptr;
    return Service ? Service->GetNodeHandle(Links.Node) : FOstraAINodeHandle();
}

template <typename TData>
TData* DataOf(const FOstraAILogicNode& Node, const FOstraAILogicTree_ExecutionContext* Context)
{
    // Labels and params are read while the tree runs; reading the data changes nothing.
    auto* Mutable = const_cast<FOstraAILogicTree_ExecutionContext*>(Context);
    // A null context is allowed, as labels and params can be asked for with no run at hand.
    // Callers then fall back to what the node itself knows.
    return Mutable ? Mutable->GetNodeInstanceData<TData>(Node) : nullptr;
}

const UOstraAILogicNode_Task_BlueprintBase* TaskDefaults(const FOstraAIBlueprintReference& Reference)
{
    // Answers from the class default object, so the type tag, the alias and the branch check work
    // before any task object exists. Values set only on a running object do not show up here.
    const UClass* Class = Reference.GetClassOf<UOstraAILogicNode_Task_BlueprintBase>();
    return Class ? Cast<UOstraAILogicNode_Task_BlueprintBase>(Class->GetDefaultObject()) : nullptr;
}
} // namespace

// --- task ---------------------------------------------------------------------------------------------------------

void UOstraAILogicNode_Task_BlueprintBase::FinishExecute(EOstraAILogicTree_TaskRunStatus Status)
{
    // The pointer is set at initialization and cleared at teardown, so a late call, say from a
    // delayed callback, changes nothing. The call itself ends nothing either: the new status takes
    // effect when a node hook returns it or OnEvent copies it to the frame.
    if (InstanceData)
    {
        InstanceData->Status = Status;
    }
}

FOstraAINodeHandle UOstraAILogicNode_Task_BlueprintBase::GetNodeHandle() const { return HandleOf(Links); }

FString FOstraAILogicNode_Task_BlueprintBased::GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const
{
    const auto* Data = DataOf<FOstraAILogicNode_Task_BlueprintBased_InstanceData>(*this, Context);
    const FString Label = Data && Data->BlueprintInstance ? Data->BlueprintInstance->GetLabel() : FString();
    // An empty label from the object counts as no label, so the node's own is shown in that case
    // too.
    return Label.empty() ? GetLabel() : Label;
}

FGameplayTag FOstraAILogicNode_Task_BlueprintBased::GetTypeTag() const
{
    const UOstraAILogicNode_Task_BlueprintBase* Defaults = TaskDefaults(BlueprintReference);
    return Defaults ? Defaults->GetTypeTag() : FGameplayTag();
}

FName FOstraAILogicNode_Task_BlueprintBased::GetAliasName() const
{
    const UOstraAILogicNode_Task_BlueprintBase* Defaults = TaskDefaults(BlueprintReference);
    return Defaults ? Defaults->GetAliasName() : NAME_None;
}

bool FOstraAILogicNode_Task_BlueprintBased::CanEnterAliasedBranch(const FOstraAILogicTree_ExecutionContext* Context) const
{
    // Tree walks ask tasks that have not started yet, whose frame is not on the stack: the class answers for them.
    auto* Mutable = const_cast<FOstraAILogicTree_ExecutionContext*>(Context);
    FOstraAILogicTree_ExecutionFrame* Storage = Mutable ? Mutable->GetDataStorageExecutionFramePtr(*this, Mutable->GetTopFrame(), false) : nullptr;
    FOstraAILogicTree_InstanceDataEntry* Entry = Storage ? Storage->InstanceData.Find(this) : nullptr;
    const auto* Data = Entry ? Entry->Data.GetPtr<FOstraAILogicNode_Task_BlueprintBased_InstanceData>() : nullptr;
    // The live object is asked first because its answer can depend on the run. With neither an
    // object nor a usable class the branch cannot be entered.
    const UOstraAILogicNode_Task_BlueprintBase* Answering = Data && Data->BlueprintInstance ? Data->BlueprintInstance : TaskDefaults(BlueprintReference);
    return Answering && Answering->CanEnterAliasedBranch();
}

void FOstraAILogicNode_Task_BlueprintBased::OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = InstanceData.GetMutablePtr<FOstraAILogicNode_Task_BlueprintBased_InstanceData>();
    if (!Data)
    {
        return;
    }
    Data->BlueprintInstance = MakeNodeBlueprint<UOstraAILogicNode_Task_BlueprintBase>(BlueprintReference, *this, Context,
                                                                                        "FOstraAILogicNode_Task_BlueprintBased::OnInitializeInstanceData");
    if (Data->BlueprintInstance)
    {
        // This points straight into the tree's storage for the node, so that storage has to stay
        // where it is for as long as the object may call FinishExecute.
        Data->BlueprintInstance->InstanceData = Data;
    }
}

void FOstraAILogicNode_Task_BlueprintBased::OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const
{
    auto* Data = InstanceData.GetMutablePtr<FOstraAILogicNode_Task_BlueprintBased_InstanceData>();
    if (!Data || !Data->BlueprintInstance)
    {
        return;
    }
    // The object is cut off before it is released: bFinishing stops further events and the null
    // pointer stops status writes. Clearing BlueprintInstance last makes a second teardown return
    // at the check above, so the count is not lowered twice.
    Data->BlueprintInstance->bFinishing = true;
    Data->BlueprintInstance->InstanceData = nullptr;
    ReleaseNodeBlueprint(Data->BlueprintInstance, Context);
    Data->BlueprintInstance = nullptr;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_BlueprintBased::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_BlueprintBased_InstanceData>(*this);
    if (!Data)
    {
        return EStatus::Failed;
    }
    if (Data->BlueprintInstance)
    {
        // Running has to be set before the call, because the object may finish inside it. The
        // engage-in-combat task does so: it writes Succeeded during OnBeginExecute and that is
        // what is returned below. Setting Running afterwards would lose the result and keep the
        // task going.
        Data->Status = EStatus::Running;
        Data->BlueprintInstance->OnBeginExecute();
    }
    return Data->Status;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_BlueprintBased::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_BlueprintBased_InstanceData>(*this);
    if (!Data)
    {
        return EStatus::Failed;
    }
    if (Data->BlueprintInstance)
    {
        Data->BlueprintInstance->OnTick(DeltaSeconds);
    }
    // The status is read after the object's tick, so a FinishExecute made in that tick ends the
    // task at once. Without one the task stays Running.
    return Data->Status;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_BlueprintBased::OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_BlueprintBased_InstanceData>(*this);
    if (!Data)
    {
        // With no data there is no status to report, so the base task decides the result.
        // Otherwise the object can still change the final status from its own OnEndExecute.
        return FOstraAILogicNode_Task::OnEndExecute(Context);
    }
    if (Data->BlueprintInstance)
    {
        Data->BlueprintInstance->OnEndExecute();
    }
    return Data->Status;
}

void FOstraAILogicNode_Task_BlueprintBased::OnEvent(const FOstraAIEvent& Event, FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_BlueprintBased_InstanceData>(*this);
    if (!Data)
    {
        return;
    }
    if (Data->BlueprintInstance && !Data->BlueprintInstance->bFinishing)
    {
        // The object gets its own copy of the event, so whatever its handler does to it cannot
        // reach the event the tree is still passing around.
        Data->BlueprintInstance->OnEvent(FOstraAIEvent(Event));
    }
    // This hook returns nothing, so a FinishExecute made while handling the event is carried over
    // by hand. It writes to the frame on top, which therefore has to be this task's own frame
    // while its events are delivered.
    if (const auto& Top = Context.GetTopFrame())
    {
        Top->Status = Data->Status;
    }
}

FInstancedStruct FOstraAILogicNode_Task_BlueprintBased::GetParams(const FOstraAILogicTree_ExecutionContext* Context) const
{
    const auto* Data = DataOf<FOstraAILogicNode_Task_BlueprintBased_InstanceData>(*this, Context);
    // An object that overrides GetParams has the first say. Otherwise the reference's property
    // named "Params" is copied out if it is a struct, and an empty result means there was neither.
    if (Data && Data->BlueprintInstance && Data->BlueprintInstance->OverridesGetParams())
    {
        return Data->BlueprintInstance->GetParams();
    }
    const auto Params = BlueprintReference.Parameters.GetValueStruct(FName("Params"), nullptr);
    const FPropertyBagPropertyDesc* Desc = BlueprintReference.Parameters.FindPropertyDescByName(FName("Params"));
    if (Params.GetValue() && Desc && Desc->ValueStruct)
    {
        FInstancedStruct Copy;
        Copy.InitializeAs(Desc->ValueStruct, static_cast<const uint8*>(Params.GetValue()));
        return Copy;
    }
    return {};
}

// --- filter -------------------------------------------------------------------------------------------------------

FOstraAINodeHandle UOstraAILogicNode_Filter_BlueprintBase::GetNodeHandle() const { return HandleOf(Links); }

// True only with a stub that also reports itself ready, so a filter can test this before it reads
// from its owner.
bool UOstraAILogicNode_Filter_BlueprintBase::IsOwnerValidAndInitialized() const { return Links.Stub && Links.Stub->IsReady(); }

FString FOstraAILogicNode_Filter_BlueprintBased::GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const
{
    const auto* Data = DataOf<FOstraAILogicNode_Filter_BlueprintBased_InstanceData>(*this, Context);
    const FString Label = Data && Data->BlueprintInstance ? Data->BlueprintInstance->GetLabel() : FString();
    return Label.empty() ? GetLabel() : Label;
}

void FOstraAILogicNode_Filter_BlueprintBased::OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = InstanceData.GetMutablePtr<FOstraAILogicNode_Filter_BlueprintBased_InstanceData>())
    {
        // There is no pointer back to the data as there is for tasks, since a filter has no status
        // to write and returns its verdict from MeetsCriteria.
        Data->BlueprintInstance = MakeNodeBlueprint<UOstraAILogicNode_Filter_BlueprintBase>(BlueprintReference, *this, Context,
                                                                                              "FOstraAILogicNode_Filter_BlueprintBased::OnInitializeInstanceData");
    }
}

void FOstraAILogicNode_Filter_BlueprintBased::OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const
{
    auto* Data = InstanceData.GetMutablePtr<FOstraAILogicNode_Filter_BlueprintBased_InstanceData>();
    if (!Data || !Data->BlueprintInstance)
    {
        return;
    }
    // Marks the object before the release, so anything still holding it can tell that its node is
    // gone.
    Data->BlueprintInstance->bDeinitialized = true;
    ReleaseNodeBlueprint(Data->BlueprintInstance, Context);
    Data->BlueprintInstance = nullptr;
}

bool FOstraAILogicNode_Filter_BlueprintBased::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Filter_BlueprintBased_InstanceData>(*this);
    if (!Data || !Data->BlueprintInstance)
    {
        // A filter without an object counts as not met, with the negation still applied: false
        // normally, true when bNot is set. It is the same result as an object answering false.
        return bNot;
    }
    // The inequality flips the answer when bNot is set: true stays true with bNot off and becomes
    // false with it on.
    return Data->BlueprintInstance->MeetsCriteria() != bNot;
}

bool FOstraAILogicNode_Filter_BlueprintBased::RenameParameters()
{
    // The old name ends in a space, so the two are different names and a lookup of one does not
    // find the other.
    static const std::vector<std::pair<FName, FName>> Renames{{FName("Chance "), FName("Chance")}};
    FInstancedPropertyBag& Bag = BlueprintReference.Parameters;
    const UClass* Class = BlueprintReference.GetClassOf<UOstraAILogicNode_Filter_BlueprintBase>();
    std::vector<FName> Moved;
    for (const auto& [Old, New] : Renames)
    {
        const FPropertyBagPropertyDesc* OldDesc = Bag.FindPropertyDescByName(Old);
        // The class must really have a property of the new name. A bag that belongs to some other
        // class keeps its old parameter.
        const FProperty* Target = Class ? Class->FindPropertyByName(New) : nullptr;
        if (!OldDesc || !Target || !OldDesc->Type)
        {
            continue;
        }
        FString Value;
        // The value travels as text, so it can land in a property of a different type than the old
        // one, as long as that type can read it.
        OldDesc->Type->ExportText(Value, Bag.GetValueAddress(*OldDesc));
        if (Value.empty() || !Bag.AddPropertyLike(New, *Target) || Bag.SetValueFromText(New, Value) != EPropertyBagResult::Success)
        {
            continue;
        }
        // Only parameters whose value arrived under the new name are listed for removal, so a
        // failed step keeps the old value. A second run finds no old name and returns false, which
        // tells the caller that nothing changed.
        Moved.push_back(Old);
    }
    Bag.RemovePropertiesByName(Moved);
    return !Moved.empty();
}
