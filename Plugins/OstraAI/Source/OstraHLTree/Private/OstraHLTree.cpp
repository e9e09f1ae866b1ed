/*
 * Registers the reflected records of a compiled tree and makes a loaded tree ready to run.
 * PostLoad hands each node its instance data and then calls Link, which lets the nodes ask for
 * external data through a FOstraHLTreeLinker, checks the instance data and every bound path, and
 * sets bLinked only when all of that succeeds. The handle checks look up parameter bags and node
 * instance data through the same Find methods that path resolution and PostLoad use. Shared
 * instance data is cached separately behind a lock, and every relink empties that cache.
 */
#include "OstraHLTree.h"

#include "Core/CustomVersion.h"
#include "Object/ClassRegistration.h"
#include "OstraHLTreeSchema.h"

#include <algorithm>
#include <mutex>

QS_IMPLEMENT_STRUCT(FOstraHLTreeRandomTimeDuration, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Duration);
    QS_PROPERTY(S, RandomVariance);
})
QS_IMPLEMENT_STRUCT(FCompactOstraHLTreeParameters, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, Parameters); })
QS_IMPLEMENT_STRUCT(FCompactOstraHLTreeState, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, LinkedState);
    QS_PROPERTY(S, LinkedAsset);
    QS_PROPERTY(S, Parent);
    QS_PROPERTY(S, ChildrenBegin);
    QS_PROPERTY(S, ChildrenEnd);
    QS_PROPERTY(S, EnterConditionsBegin);
    QS_PROPERTY(S, TransitionsBegin);
    QS_PROPERTY(S, TasksBegin);
    QS_PROPERTY(S, ParameterTemplateIndex);
    QS_PROPERTY(S, ParameterDataHandle);
    QS_PROPERTY(S, ParameterBindingsBatch);
    QS_PROPERTY(S, EnterConditionsNum);
    QS_PROPERTY(S, TransitionsNum);
    QS_PROPERTY(S, TasksNum);
    QS_PROPERTY(S, InstanceDataNum);
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, SelectionBehavior);
    QS_PROPERTY(S, bHasTransitionTasks);
    QS_PROPERTY(S, bEnabled);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompactStateTransition, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, EventTag);
    QS_PROPERTY(S, ConditionsBegin);
    QS_PROPERTY(S, State);
    QS_PROPERTY(S, Delay);
    QS_PROPERTY(S, Trigger);
    QS_PROPERTY(S, Priority);
    QS_PROPERTY(S, Fallback);
    QS_PROPERTY(S, ConditionsNum);
    QS_PROPERTY(S, bTransitionEnabled);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeReference, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, OstraHLTree);
    QS_PROPERTY(S, Parameters);
    QS_PROPERTY(S, PropertyOverrides);
    // Runs after a reference has been read in, so that data stored before overrides were listed
    // gets its PropertyOverrides filled.
    S.template AfterImport<&FOstraHLTreeReference::PostLoadOfDocument>();
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeStateIdToHandle, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, Handle);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeNodeIdToIndex, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, Index);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeTransitionIdToIndex, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, Index);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeActiveStates, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, States);
    QS_PROPERTY(S, NumStates);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeExecutionFrame, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, OstraHLTree);
    QS_PROPERTY(S, RootState);
    QS_PROPERTY(S, ActiveStates);
    QS_PROPERTY(S, ExternalDataBaseIndex);
    QS_PROPERTY(S, GlobalInstanceIndexBase);
    QS_PROPERTY(S, ActiveInstanceIndexBase);
    QS_PROPERTY(S, StateParameterDataHandle);
    QS_PROPERTY(S, GlobalParameterDataHandle);
    QS_PROPERTY(S, bIsGlobalFrame);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeTransitionDelayedState, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, OstraHLTree);
    QS_PROPERTY(S, TransitionIndex);
    QS_PROPERTY(S, TimeLeft);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeTransitionResult, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, NextActiveFrames);
    QS_PROPERTY(S, CurrentRunStatus);
    QS_PROPERTY(S, SourceState);
    QS_PROPERTY(S, TargetState);
    QS_PROPERTY(S, CurrentState);
    QS_PROPERTY(S, ChangeType);
    QS_PROPERTY(S, Priority);
    QS_PROPERTY(S, SourceOstraHLTree);
    QS_PROPERTY(S, SourceRootState);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeExecutionState, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, ActiveFrames);
    QS_PROPERTY(S, DelayedTransitions);
    QS_PROPERTY(S, EnterStateFailedFrameIndex);
    QS_PROPERTY(S, EnterStateFailedTaskIndex);
    QS_PROPERTY(S, LastTickStatus);
    QS_PROPERTY(S, TreeRunStatus);
    QS_PROPERTY(S, RequestedStop);
    QS_PROPERTY(S, CurrentPhase);
    QS_PROPERTY(S, CompletedFrameIndex);
    QS_PROPERTY(S, CompletedStateHandle);
    QS_PROPERTY(S, StateChangeCount);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeInstanceObjectWrapper, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, InstanceObject); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeTemporaryInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, OstraHLTree);
    QS_PROPERTY(S, RootState);
    QS_PROPERTY(S, DataHandle);
    QS_PROPERTY(S, OwnerNodeIndex);
    QS_PROPERTY(S, Instance);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeInstanceStorage, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, ExecutionState);
    QS_PROPERTY(S, InstanceStructs);
    QS_PROPERTY(S, TemporaryInstances);
    QS_PROPERTY(S, EventQueue);
    QS_PROPERTY(S, TransitionRequests);
    QS_PROPERTY(S, GlobalParameters);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeInstanceData, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, Storage); })
QS_IMPLEMENT_CLASS(UOstraHLTree, "OstraHLTree", [](auto& C) {
    QS_PROPERTY(C, LastCompiledEditorDataHash);
    // Registered by hand rather than with QS_PROPERTY because it carries the Instanced flag.
    C.Property("Schema", &UOstraHLTree::Schema, EPropertyFlags::Instanced);
    QS_PROPERTY(C, States);
    QS_PROPERTY(C, Transitions);
    QS_PROPERTY(C, Nodes);
    QS_PROPERTY(C, DefaultInstanceData);
    QS_PROPERTY(C, SharedInstanceData);
    QS_PROPERTY(C, ContextDataDescs);
    QS_PROPERTY(C, PropertyBindings);
    QS_PROPERTY(C, IDToStateMappings);
    QS_PROPERTY(C, IDToNodeMappings);
    QS_PROPERTY(C, IDToTransitionMappings);
    QS_PROPERTY(C, Parameters);
    QS_PROPERTY(C, NumContextData);
    QS_PROPERTY(C, NumGlobalInstanceData);
    QS_PROPERTY(C, EvaluatorsBegin);
    QS_PROPERTY(C, EvaluatorsNum);
    QS_PROPERTY(C, GlobalTasksBegin);
    QS_PROPERTY(C, GlobalTasksNum);
    QS_PROPERTY(C, bHasGlobalTransitionTasks);
})

void FOstraHLTreeInstanceStorage::Reset()
{
    ExecutionState = {};
    InstanceStructs.clear();
    TemporaryInstances.clear();
    EventQueue.Events.clear();
    TransitionRequests.clear();
}

bool FOstraHLTreeInstanceStorage::IsValid() const
{
    // An empty list is valid, so a tree without instance data still links. Otherwise each slot
    // must hold a structure, and a slot that holds an object wrapper must have an object in it.
    return std::all_of(InstanceStructs.begin(), InstanceStructs.end(), [](const FInstancedStruct& Instance) {
        if (!Instance.IsValid())
        {
            return false;
        }
        const FOstraHLTreeInstanceObjectWrapper* Wrapper = Instance.GetPtr<FOstraHLTreeInstanceObjectWrapper>();
        return !Wrapper || Wrapper->InstanceObject;
    });
}

// Each call appends a new description, even for a structure already asked for, and the handle's
// index is its position in the list: the first request gets 0, the second 1. The list must
// therefore keep its order for as long as the handles are in use.
FOstraHLTreeExternalDataHandle FOstraHLTreeLinker::AddExternalData(const UStruct* Struct, FName Name, bool bOptional)
{
    FOstraHLTreeExternalDataDesc& Desc = ExternalDataDescs.emplace_back();
    Desc.Struct = Struct;
    Desc.Name = Name;
    Desc.Requirement = bOptional ? EOstraHLTreeExternalDataRequirement::Optional : EOstraHLTreeExternalDataRequirement::Required;
    // The description is already in the list, so its own index is the size less one.
    Desc.Handle.DataHandle = {EOstraHLTreeDataSourceType::ExternalData, uint16(ExternalDataDescs.size() - 1), {}};
    return Desc.Handle;
}

void UOstraHLTree::ResetLinked()
{
    // Cleared first, so whichever way Link leaves early, the tree counts as not linked.
    bLinked = false;
    ExternalDataDescs.clear();
    // Exclusive, because ForEachSharedInstanceData may be reading the cache on another thread.
    std::unique_lock Lock(SharedInstanceDataLock);
    SharedInstanceDataCache.clear();
}

// Can be called again at any time, since it starts from a reset. OutErrors may be null; it
// receives the messages of paths that do not resolve, while the other failures only return false.
bool UOstraHLTree::Link(std::vector<FString>* OutErrors)
{
    ResetLinked();
    FOstraHLTreeLinker Linker(Schema);
    for (FInstancedStruct& Node : Nodes)
    {
        // An entry that is not a node of this base is passed over here; whether empty entries are
        // acceptable is decided below.
        FOstraHLTreeNodeBase* Base = Node.GetMutablePtr<FOstraHLTreeNodeBase>();
        // A node can refuse in two ways: by returning false, or by marking the linker as failed
        // while returning true.
        if (Base && (!Base->Link(Linker) || Linker.GetStatus() == EOstraHLTreeLinkerStatus::Failed))
        {
            return false;
        }
    }
    // Must come before LinkDataHandles, which needs these descriptions to find the structure
    // behind an external data handle.
    ExternalDataDescs = Linker.GetExternalDataDescs();
    // Empty node entries are tolerated only in a tree without states.
    if (!States.empty())
    {
        for (const FInstancedStruct& Node : Nodes)
        {
            if (!Node.IsValid())
            {
                return false;
            }
        }
    }
    if (!DefaultInstanceData.IsValid() || !SharedInstanceData.IsValid())
    {
        return false;
    }
    // The handle check runs first and writes the InstanceStruct of each path segment; ResolvePaths
    // is not reached when it fails. The lambda gives the resolution access to the parameter bags
    // by handle.
    if (!LinkDataHandles(OutErrors) || !PropertyBindings.ResolvePaths(OutErrors, [this](const FOstraHLTreeDataHandle& Handle) { return FindParameters(Handle); }))
    {
        return false;
    }
    bLinked = true;
    return true;
}

namespace
{
// The data a handle leads to: a structure or an object and its value, or a parameter bag, whose paths are walked
// through the bag's own properties. A state without a parameter block of its own is checked against the bindings'
// description of its parameters (no value at hand), and left to the bindings' resolution without one.
struct FDataView
{
    const UStruct* Struct = nullptr;
    void* Memory = nullptr;
    bool bParameterBag = false;
    const FInstancedPropertyBag* Bag = nullptr;
};

// For these three sources the instance slot holds a wrapper around an object, so the data lies in
// the object and not in the slot.
bool IsObjectSource(EOstraHLTreeDataSourceType Source)
{
    return Source == EOstraHLTreeDataSourceType::GlobalInstanceDataObject || Source == EOstraHLTreeDataSourceType::ActiveInstanceDataObject ||
           Source == EOstraHLTreeDataSourceType::SharedInstanceDataObject;
}

// Every access other than a plain offset or an array index passes into another value, so it adds a
// step that has no path segment of its own.
bool IsStepInto(EOstraHLTreePropertyAccessType Type)
{
    return Type != EOstraHLTreePropertyAccessType::Offset && Type != EOstraHLTreePropertyAccessType::IndexArray;
}
} // namespace

// None means that the node has no instance slot: it is not a node, has no template index, or its
// index lies past the end. A view with null members means that the slot exists but its wrapper or
// object is missing. The view points into the tree's own data and lasts only until those arrays
// change.
std::optional<FOstraHLTreeDataView> UOstraHLTree::FindInstanceData(const FInstancedStruct& Node)
{
    const FOstraHLTreeNodeBase* Base = Node.GetPtr<FOstraHLTreeNodeBase>();
    if (!Base || !Base->InstanceTemplateIndex.IsValid())
    {
        return std::nullopt;
    }
    // Conditions keep their instance data in the shared set, all other nodes in the default set;
    // the same index means different slots in the two.
    FOstraHLTreeInstanceData& Data = Node.GetPtr<FOstraHLTreeConditionBase>() ? SharedInstanceData : DefaultInstanceData;
    if (Base->InstanceTemplateIndex.Value >= Data.Storage.InstanceStructs.size())
    {
        return std::nullopt;
    }
    FInstancedStruct& Instance = Data.Storage.InstanceStructs[Base->InstanceTemplateIndex.Value];
    if (IsObjectSource(Base->InstanceDataHandle.Source))
    {
        const FOstraHLTreeInstanceObjectWrapper* Wrapper = Instance.GetPtr<FOstraHLTreeInstanceObjectWrapper>();
        UObject* Object = Wrapper ? Wrapper->InstanceObject : nullptr;
        return FOstraHLTreeDataView{Object ? Object->GetClass() : nullptr, Object};
    }
    return FOstraHLTreeDataView{Instance.GetScriptStruct(), Instance.GetMutableMemory()};
}

// Null when the template index lies past the end or its slot holds something other than a
// parameter block. The pointer leads into DefaultInstanceData and must not outlive a change to it.
const FInstancedPropertyBag* UOstraHLTree::FindStateParameters(const FCompactOstraHLTreeState& State) const
{
    const std::vector<FInstancedStruct>& Templates = DefaultInstanceData.Storage.InstanceStructs;
    const uint16 Template = State.ParameterTemplateIndex.Value;
    const auto* Block = Template < Templates.size() ? Templates[Template].GetPtr<FCompactOstraHLTreeParameters>() : nullptr;
    return Block ? &Block->Parameters : nullptr;
}

const FInstancedPropertyBag* UOstraHLTree::FindParameters(const FOstraHLTreeDataHandle& Handle) const
{
    // Global parameters are recognised by their source alone; the rest of the handle is not looked
    // at.
    if (Handle.Source == EOstraHLTreeDataSourceType::GlobalParameterData)
    {
        return &Parameters;
    }
    for (const FCompactOstraHLTreeState& State : States)
    {
        // The validity test keeps an unset handle from matching a state whose own parameter handle
        // is unset.
        if (Handle.IsValid() && State.ParameterDataHandle == Handle)
        {
            return FindStateParameters(State);
        }
    }
    return nullptr;
}

// Collects what every known handle leads to, then checks each binding's source and target path
// against it. Paths are only resolved here, no value is copied; the lasting effect is the
// InstanceStruct written into the path segments.
bool UOstraHLTree::LinkDataHandles(std::vector<FString>* OutErrors)
{
    std::vector<std::pair<FOstraHLTreeDataHandle, FDataView>> Views;
    for (const std::vector<FOstraHLTreeExternalDataDesc>* Descs : {&ContextDataDescs, &ExternalDataDescs})
    {
        for (const FOstraHLTreeExternalDataDesc& Desc : *Descs)
        {
            // Only the type is known at link time, so these paths are checked without a value to
            // look into.
            Views.emplace_back(Desc.Handle.DataHandle, FDataView{Desc.Struct});
        }
    }
    for (const FCompactOstraHLTreeState& State : States)
    {
        // A state without a parameter block is entered all the same, with a null bag, so that its
        // handle is found and Check can fall back to the bindings' description.
        Views.emplace_back(State.ParameterDataHandle, FDataView{nullptr, nullptr, true, FindStateParameters(State)});
    }
    for (const FInstancedStruct& Node : Nodes)
    {
        const FOstraHLTreeNodeBase* Base = Node.GetPtr<FOstraHLTreeNodeBase>();
        if (Base && Base->InstanceDataHandle.IsValid())
        {
            if (const std::optional<FOstraHLTreeDataView> View = FindInstanceData(Node))
            {
                Views.emplace_back(Base->InstanceDataHandle, FDataView{View->Struct, View->Memory});
            }
        }
    }
    const FDataView GlobalParameters{nullptr, nullptr, true, &Parameters};
    // The first entry with an equal handle wins. The pointer returned leads into Views, which is
    // complete by now and must not grow while the checks run.
    auto Find = [&](const FOstraHLTreeDataHandle& Handle) -> const FDataView* {
        if (Handle.Source == EOstraHLTreeDataSourceType::GlobalParameterData)
        {
            return &GlobalParameters;
        }
        for (const auto& [Key, View] : Views)
        {
            if (Handle.IsValid() && Key == Handle)
            {
                return &View;
            }
        }
        return nullptr;
    };
    std::vector<FOstraHLTreePropertyIndirection> Steps;
    auto Check = [&](const FDataView& View, const FOstraHLTreeDataHandle& Handle, FOstraHLTreePropertyPath& Path) {
        // An empty path means the whole value, so there is nothing to resolve.
        if (Path.Segments.empty())
        {
            return true;
        }
        const UStruct* Struct = View.Struct;
        if (View.bParameterBag && !View.Bag)
        {
            const FOstraHLTreeBindableStructDesc* Desc = PropertyBindings.FindSourceStruct(Handle);
            if (!Desc || !Desc->Struct)
            {
                // Neither a bag nor a description is at hand, so the path is accepted unchecked
                // and its segments stay as they are.
                return true;
            }
            Struct = Desc->Struct;
        }
        // The buffer is shared by all paths; emptying it keeps the step indices below within the
        // current path.
        Steps.clear();
        FString Error;
        const std::optional<FOstraHLTreeResolvedPath> Resolved =
            View.Bag ? ResolveIndirections(Path, *View.Bag, Steps, Error) : ResolveIndirections(Path, Struct, View.Memory, Steps, Error);
        if (!Resolved)
        {
            if (OutErrors)
            {
                OutErrors->push_back(std::move(Error));
            }
            return false;
        }
        // Each segment made one step, followed by a step into the instanced value when it passes through one.
        uint16 Step = Resolved->FirstIndirection.Value;
        for (FOstraHLTreePropertyPathSegment& Segment : Path.Segments)
        {
            // Reset even when no step is left for this segment, so that a relink does not keep a
            // type from an earlier one.
            Segment.InstanceStruct = nullptr;
            if (Step >= Steps.size())
            {
                continue;
            }
            uint16 Next = Steps[Step].NextIndex.Value;
            // For a path A.B with an instanced structure in A, and steps 0 (offset of A), 1 (into
            // the instance) and 2 (offset of B): A starts at step 0, sees step 1 and takes its
            // InstanceStruct, then moves on to 2. B starts at step 2, finds nothing after it and
            // keeps null.
            if (Next < Steps.size() && IsStepInto(Steps[Next].Type))
            {
                Segment.InstanceStruct = Steps[Next].InstanceStruct;
                Next = Steps[Next].NextIndex.Value;
            }
            Step = Next;
        }
        return true;
    };
    for (const FOstraHLTreePropertyCopyBatch& Batch : PropertyBindings.CopyBatches)
    {
        const FDataView* Target = Find(Batch.TargetStruct.DataHandle);
        // A batch whose target is unknown fails the link even if it has no bindings.
        if (!Target)
        {
            return false;
        }
        // The end is exclusive and is also cut at the array's size: a batch from 2 to 5 over four
        // bindings checks 2 and 3.
        for (uint16 Index = Batch.BindingsBegin; Index < Batch.BindingsEnd && Index < PropertyBindings.PropertyPathBindings.size(); ++Index)
        {
            FOstraHLTreePropertyPathBinding& Binding = PropertyBindings.PropertyPathBindings[Index];
            const FDataView* Source = Find(Binding.SourceDataHandle);
            // The source is checked before the target, so when both are wrong only the source's
            // error is reported.
            if (!Source || !Check(*Source, Binding.SourceDataHandle, Binding.SourcePropertyPath) ||
                !Check(*Target, Batch.TargetStruct.DataHandle, Binding.TargetPropertyPath))
            {
                return false;
            }
        }
    }
    return true;
}

void UOstraHLTree::PostLoad()
{
    Super::PostLoad();
    // Dropped before the nodes are visited, so that no node is handed a view of data in the older
    // layout.
    if (GetCustomVersion(OstraHLTreeInstanceDataVersionGuid) < 1)
    {
        DefaultInstanceData = {};
        SharedInstanceData = {};
    }
    for (FInstancedStruct& Node : Nodes)
    {
        if (FOstraHLTreeNodeBase* Base = Node.GetMutablePtr<FOstraHLTreeNodeBase>())
        {
            // A node without instance data still gets its call, with an empty view, so an override
            // has to allow for null members.
            Base->PostLoad(FindInstanceData(Node).value_or(FOstraHLTreeDataView()));
        }
    }
    // Older trees stop here and stay unlinked, though their nodes have had their PostLoad.
    if (GetCustomVersion(OstraHLTreeAssetVersionGuid) < OstraHLTreeFirstLinkedVersion)
    {
        return;
    }
    Link();
}

// Storage must not be null, because ForEachSharedInstanceData dereferences each entry. The cache
// shares ownership of it until the next ResetLinked.
void UOstraHLTree::AddSharedInstanceData(std::shared_ptr<FOstraHLTreeInstanceData> Storage)
{
    std::unique_lock Lock(SharedInstanceDataLock);
    SharedInstanceDataCache.push_back(std::move(Storage));
}

// Visit runs while the lock is held. It must not add shared data to this tree or relink it, since
// both take the same lock exclusively and the thread would wait for itself.
void UOstraHLTree::ForEachSharedInstanceData(const std::function<void(const FOstraHLTreeInstanceData&)>& Visit) const
{
    std::shared_lock Lock(SharedInstanceDataLock);
    for (const std::shared_ptr<FOstraHLTreeInstanceData>& Storage : SharedInstanceDataCache)
    {
        Visit(*Storage);
    }
}

// Data older than the override list cannot say which parameters were set, so every parameter in
// the bag is taken as overridden. Newer data is left alone, where an empty list really means no
// overrides.
void FOstraHLTreeReference::PostLoad(int32 StoredVersion)
{
    if (StoredVersion >= FirstVersionWithOverrides)
    {
        return;
    }
    for (const FPropertyBagPropertyDesc& Desc : Parameters.GetPropertyDescs())
    {
        // Keeps identifiers already listed from being added twice, so a second call changes
        // nothing.
        if (!IsPropertyOverridden(Desc.ID))
        {
            PropertyOverrides.push_back(Desc.ID);
        }
    }
}

// The import hook takes no arguments, so the stored version is looked up here and passed on;
// PostLoad itself can then be called with any version.
void FOstraHLTreeReference::PostLoadOfDocument() { PostLoad(GetCustomVersion(OstraHLTreeAssetVersionGuid)); }

bool FOstraHLTreeReference::IsPropertyOverridden(const FGuid& ID) const
{
    return std::find(PropertyOverrides.begin(), PropertyOverrides.end(), ID) != PropertyOverrides.end();
}
