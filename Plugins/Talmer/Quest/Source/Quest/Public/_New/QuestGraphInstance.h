#pragma once
// The tree of running graphs: the quest system's root instance, one child per started sketch, and below them one
// child per running sub-sketch. An activation enters by path and spreads breadth-first along the connections of
// its sketch within one call.
#include "NodeRuntimeTypes.h"
#include "_New/QuestRuntimeTypes.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <span>

class UParameterBlueprintGeneratedClass;
class UQuestNode;
class UQuestSketch;
class UQuestSystemImpl;

// What the run reached at an exit node: its output name and whether it ends the sketch.
struct FQuestSketchResult
{
    FName OutputName;
    bool bTerminatesSketch = false;
};

class UQuestGraphInstance : public UObject
{
    QS_CLASS(UQuestGraphInstance, UObject)
public:
    // Creates, registers (path, profiler) and appends a child.
    UQuestGraphInstance* CreateChildInstance(int64 Id, const FString& Name, const TSoftClassPtr<UQuestSketch>& SoftClass, UClass* Class,
                                             const FGuid& GraphGuid, bool bRestoring, bool bNotifyProfiler);
    // Descends the path from Depth and runs the node at its end; true when the sketch it ran in terminated.
    bool ActivateNodeAtPath(FQuestRunContext& Context, const FQuestFullPath& Path, int32 Depth, bool bAtOutput, int32 PinIndex, uint8 Flag);
    // The same for a node path given as the path of its instance below this one and the node's id.
    bool ActivateNodeAtPath(FQuestRunContext& Context, std::span<const int64> InstancePath, int64 NodeId, bool bAtOutput, int32 PinIndex, uint8 Flag);
    // The path's last step, for a caller that resolved the node to its place in this instance's graph index.
    bool ActivateIndexedNode(FQuestRunContext& Context, int32 NodeIndex, bool bAtOutput, int32 PinIndex, uint8 Flag);
    // A child whose sketch terminated leaves: torn down and removed, and a top-level one's sketch name with it.
    void RemoveTerminatedChild(int64 Id);
    // After a load: makes the sub-sketch children along a node's full path again from the sub-sketch nodes that own
    // them, from Depth on (the last element is the node itself). A level whose node is gone is listed once with
    // the save manager.
    void RestorePath(const FQuestFullPath& Path, int32 Depth);
    // Tears the child of that id down and removes it, keeping the others' order.
    void RemoveChildInstance(int64 Id);
    void Teardown();
    UQuestGraphInstance* FindChild(int64 Id) const;
    // The first start node of the sketch instance, or null.
    UQuestNode* GetStartNode() const;
    UQuestNode* FindNode(int64 NodeId) const;
    // One activation of a node of this instance: runs it, updates its active flag, the save-locking set and the
    // waiting list, finishes it when it left, and answers the outputs it leaves through that have connections.
    FQuestNodeActivation::FResultList ProcessNodeActivation(FQuestRunContext& Context, UQuestNode* Node, bool bAtOutput, int32 PinIndex, uint8 Flag);

    // Starts reading what a run in this instance reads of it first.
    void FetchAhead() const
    {
        __builtin_prefetch(&Test_QuestSketch);
        __builtin_prefetch(&CachedKey);
        __builtin_prefetch(&bSystemCached);
    }
    // The ids from the root's top-level child down to this instance (empty for the root).
    FQuestFullPath CollectQuestNodePath() const;
    // The key of the instance itself (node id -1); computed once, the path never changes.
    const FQuestNodeKey& GetKey() const;
    bool IsRoot() const;
    // This instance's parent is the root.
    bool IsTopLevel() const;
    UQuestGraphInstance* GetParentInstance() const;
    UQuestSystemImpl* GetQuestSystem() const { return bSystemCached ? CachedSystem : FindQuestSystem(); }
    // "[ROOT] [Name][Id] ...", the instances from the root down, for failure entries.
    FString GetDescription() const;

    int64 InstanceId = -1;
    FGuid GraphGuid;
    std::vector<UQuestGraphInstance*> ChildInstances;
    TSoftClassPtr<UQuestSketch> QuestSketchClass;
    UClass* QuestSketchClassObject = nullptr;
    UQuestSketch* Test_QuestSketch = nullptr;
    FString InstanceName;
    // What started a top-level sketch handed along with it (an encounter, say); not saved, so a sketch that runs on
    // from a save has none.
    TWeakObjectPtr<UObject> OwnerInfo;
    // Its nodes passed on to each other at once until the activation limit: it runs no activation again.
    bool bStoppedForRunaway = false;

private:
    // The outers never change and the system owns every instance: found once.
    UQuestSystemImpl* FindQuestSystem() const;
    // Hands a path that did not resolve to the quest system's save manager (once, or every time).
    void ReportUnresolved(const FString& Rest, bool bOnce) const;
    // One activation call ran into its limit: logs the sketch with the nodes of the last activations (the cycle) and
    // stops the instance, which runs no activation again.
    void ReportRunaway(std::span<const int32> LastNodes);
    static constexpr int32 RunawayWindow = 32;
    // Runs the node of that index in the sketch instance's graph index and spreads its activations.
    void RunActivations(FQuestRunContext& Context, int32 First, bool bAtOutput, int32 PinIndex, uint8 Flag, std::vector<FQuestSketchResult>& OutResults);

    mutable FQuestNodeKey CachedKey;
    mutable bool bKeyCached = false;
    mutable UQuestSystemImpl* CachedSystem = nullptr;
    mutable bool bSystemCached = false;
};
