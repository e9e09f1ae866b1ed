#pragma once
// The high-level tree: a hierarchical state machine stored as a compiled asset, made usable by linking (its nodes
// link, its node list is complete, its property bindings resolve). An asset stored before version 16 stays unlinked.
// Loaded and linked on the game thread; the shared instance-data cache may be read from other threads (under the
// shared side of the asset's lock) while ResetLinked clears it (under the exclusive side).
#include "Content/DataAsset.h"
#include "Object/InstancedStruct.h"
#include "Object/PropertyBag.h"
#include "OstraHLTreeInstanceData.h"
#include "OstraHLTreeNodeBase.h"
#include "OstraHLTreePropertyBindings.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>

class UOstraHLTreeSchema;

// The asset's layout as this build writes it; the instance storage's.
inline constexpr FGuid OstraHLTreeAssetVersionGuid{0x3863CF31u, 0x89D74D8Du, 0xA618A40Eu, 0x69D97497u};
inline constexpr FGuid OstraHLTreeInstanceDataVersionGuid{0xA275078Fu, 0xF87B4D1Au, 0x9229189Bu, 0x07EE1E0Bu};
// Assets stored below this version are left unlinked.
inline constexpr int32 OstraHLTreeFirstLinkedVersion = 16;

QS_ENUM(EOstraHLTreeStateType, uint8, State = 0, Group = 1, Linked = 2, LinkedAsset = 3, Subtree = 4)
QS_ENUM(EOstraHLTreeStateSelectionBehavior, uint8, None = 0, TryEnterState = 1, TrySelectChildrenInOrder = 2, TryFollowTransitions = 3)
QS_ENUM(EOstraHLTreeTransitionTrigger, uint8, None = 0, OnStateSucceeded = 1, OnStateFailed = 2, OnStateCompleted = 3, OnTick = 4,
        OnEvent = 8, MAX = 9)
QS_ENUM(EOstraHLTreeSelectionFallback, uint8, None = 0, NextSelectableSibling = 1)

struct FOstraHLTreeRandomTimeDuration
{
    QS_STRUCT(FOstraHLTreeRandomTimeDuration)
    uint16 Duration = 0;
    uint16 RandomVariance = 0;
};

class UOstraHLTree;

// A state's parameter block: the template its ParameterTemplateIndex names among the tree's default instance data.
struct FCompactOstraHLTreeParameters
{
    QS_STRUCT(FCompactOstraHLTreeParameters)
    FInstancedPropertyBag Parameters;
};

struct FCompactOstraHLTreeState
{
    QS_STRUCT(FCompactOstraHLTreeState)
    FName Name;
    FOstraHLTreeStateHandle LinkedState;
    UOstraHLTree* LinkedAsset = nullptr;
    FOstraHLTreeStateHandle Parent;
    uint16 ChildrenBegin = 0;
    uint16 ChildrenEnd = 0;
    uint16 EnterConditionsBegin = 0;
    uint16 TransitionsBegin = 0;
    uint16 TasksBegin = 0;
    FOstraHLTreeIndex16 ParameterTemplateIndex;
    FOstraHLTreeDataHandle ParameterDataHandle;
    FOstraHLTreeIndex16 ParameterBindingsBatch;
    // At most 255 of each per state.
    uint8 EnterConditionsNum = 0;
    uint8 TransitionsNum = 0;
    uint8 TasksNum = 0;
    uint8 InstanceDataNum = 0;
    EOstraHLTreeStateType Type = EOstraHLTreeStateType::State;
    EOstraHLTreeStateSelectionBehavior SelectionBehavior = EOstraHLTreeStateSelectionBehavior::TrySelectChildrenInOrder;
    bool bHasTransitionTasks = false;
    bool bEnabled = true;
};

struct FOstraHLTreeCompactStateTransition
{
    QS_STRUCT(FOstraHLTreeCompactStateTransition)
    FGameplayTag EventTag;
    uint16 ConditionsBegin = 0;
    FOstraHLTreeStateHandle State;
    FOstraHLTreeRandomTimeDuration Delay;
    EOstraHLTreeTransitionTrigger Trigger = EOstraHLTreeTransitionTrigger::None;
    EOstraHLTreeTransitionPriority Priority = EOstraHLTreeTransitionPriority::Normal;
    EOstraHLTreeSelectionFallback Fallback = EOstraHLTreeSelectionFallback::None;
    uint8 ConditionsNum = 0;
    bool bTransitionEnabled = true;
};

struct FOstraHLTreeStateIdToHandle
{
    QS_STRUCT(FOstraHLTreeStateIdToHandle)
    FGuid Id;
    FOstraHLTreeStateHandle Handle;
};

struct FOstraHLTreeNodeIdToIndex
{
    QS_STRUCT(FOstraHLTreeNodeIdToIndex)
    FGuid Id;
    FOstraHLTreeIndex16 Index;
};

struct FOstraHLTreeTransitionIdToIndex
{
    QS_STRUCT(FOstraHLTreeTransitionIdToIndex)
    FGuid Id;
    FOstraHLTreeIndex16 Index;
};

class UOstraHLTree : public UDataAsset
{
    QS_CLASS(UOstraHLTree, UDataAsset)
public:
    uint32 LastCompiledEditorDataHash = 0;
    UOstraHLTreeSchema* Schema = nullptr;
    std::vector<FCompactOstraHLTreeState> States;
    std::vector<FOstraHLTreeCompactStateTransition> Transitions;
    // Every node (evaluators, global tasks, enter conditions, tasks, transition conditions) in one list.
    std::vector<FInstancedStruct> Nodes;
    // Templates of the instance data of tasks, evaluators and global tasks.
    FOstraHLTreeInstanceData DefaultInstanceData;
    // The instance data of conditions, shared by all instances.
    FOstraHLTreeInstanceData SharedInstanceData;
    std::vector<FOstraHLTreeExternalDataDesc> ContextDataDescs;
    FOstraHLTreePropertyBindings PropertyBindings;
    std::vector<FOstraHLTreeStateIdToHandle> IDToStateMappings;
    std::vector<FOstraHLTreeNodeIdToIndex> IDToNodeMappings;
    std::vector<FOstraHLTreeTransitionIdToIndex> IDToTransitionMappings;
    FInstancedPropertyBag Parameters;
    uint16 NumContextData = 0;
    uint16 NumGlobalInstanceData = 0;
    uint16 EvaluatorsBegin = 0;
    uint16 EvaluatorsNum = 0;
    uint16 GlobalTasksBegin = 0;
    uint16 GlobalTasksNum = 0;
    bool bHasGlobalTransitionTasks = false;
    // What the nodes asked for when linked (not stored).
    std::vector<FOstraHLTreeExternalDataDesc> ExternalDataDescs;

    // Links the compiled tree; whether it is usable. Path problems go to OutErrors when given.
    bool Link(std::vector<FString>* OutErrors = nullptr);
    // Unlinked again: the flag and the external data cleared, the shared instance-data cache emptied.
    void ResetLinked();
    bool IsReadyToRun() const { return bLinked; }
    // Instance data stored before the storage's first version starts fresh; each node then sees its instance data,
    // and the tree links unless the document was stored below the first linked version.
    void PostLoad() override;

    // The shared instance data kept for the threads that ran the tree. Any thread.
    void AddSharedInstanceData(std::shared_ptr<FOstraHLTreeInstanceData> Storage);
    // Visits every cached entry under the shared lock (as a reference collector does). Any thread.
    void ForEachSharedInstanceData(const std::function<void(const FOstraHLTreeInstanceData&)>& Visit) const;

private:
    // Every copy batch's target and every binding's paths are found through their data handles in the data this
    // tree holds; each path's instanced-structure types are refreshed from what was met.
    bool LinkDataHandles(std::vector<FString>* OutErrors);
    // The tree's parameters for the global handle, a state's own parameter block for its handle; else none.
    const FInstancedPropertyBag* FindParameters(const FOstraHLTreeDataHandle& Handle) const;
    const FInstancedPropertyBag* FindStateParameters(const FCompactOstraHLTreeState& State) const;
    // The node's instance-data template (shared for conditions), or the object its wrapper holds.
    std::optional<FOstraHLTreeDataView> FindInstanceData(const FInstancedStruct& Node);

    bool bLinked = false;
    mutable std::shared_mutex SharedInstanceDataLock;
    std::vector<std::shared_ptr<FOstraHLTreeInstanceData>> SharedInstanceDataCache;
};

// A use of a tree with its own values for some of the tree's parameters.
struct FOstraHLTreeReference
{
    QS_STRUCT(FOstraHLTreeReference)
    // References saved before this asset version kept every value of their bag: all of them count as overridden.
    static constexpr int32 FirstVersionWithOverrides = 14;

    UOstraHLTree* OstraHLTree = nullptr;
    FInstancedPropertyBag Parameters;
    // The parameters (by id) whose values here replace the tree's.
    std::vector<FGuid> PropertyOverrides;

    // After loading data of the stored asset version: below 14, every own parameter is marked overridden.
    void PostLoad(int32 StoredVersion);
    // The same with the version of the content document being read: every reference read from content, whatever
    // holds it, runs it as it is read.
    void PostLoadOfDocument();
    bool IsPropertyOverridden(const FGuid& ID) const;
};
