#pragma once
// The frame of quest nodes. A node is activated at an input with an activation record whose result lists the
// outputs it leaves through (-1 keeps it active and waiting); a waiting node is woken up or resumed on a later
// tick. A node lives in a sketch instance, whose outer is the graph instance it runs in.
#include "Nodes/NodeBase.h"
#include "_New/QuestRuntimeTypes.h"
#include "Core/Text.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UFactsDB;
class UQuestGraphInstance;
class UQuestNodeController;
class UQuestSystemInterface;
class UQuestSketch;

class UQuestNode : public UNodeBase
{
    QS_CLASS(UQuestNode, UNodeBase)
public:
    // "<instance path>:<GUID>".
    FString GetDebugName(const FGraphInstance* GraphInstance) const override;
    // "<message> --- node: <name>, GUID: <id>, asset: <package>/<asset>".
    void AppendDebugInfo(FString& Message) const override;
    // The failure report's one log line: the message through AppendDebugInfo, logged as a warning.
    void LogError(FString Message) const override;
    bool HasGraphInstance() const override { return GetGraphInstance() != nullptr; }
    // Asks the quest system to resume this node at that pin on the next tick; nothing for a template node.
    void ResumeAtInput(FName InputName) override;
    void ResumeAtOutput(FName OutputName) override;

    // The game nodes' failure report: the text through LogError. Texts naming the node's path begin
    // "QuestNodePath: <GetDebugName> | ". A report never changes which output fires.
    virtual void ReportError(const FText& Text);

    void AddInputPin(FName Name) { Inputs.push_back({Name}); }
    void AddOutputPin(FName Name) { Outputs.push_back({Name}); }
    // Reached through the world of the node's sketch, or the game instance of the quest system it runs under.
    UQuestSystemInterface* GetQuestSystem() const;
    UFactsDB* GetFactsDB() const;
    // The node's outer's outer, when it is a graph instance.
    UQuestGraphInstance* GetGraphInstance() const;
    UQuestSketch* GetSketch() const;
    // The path hash of the first outer that is a graph instance; 0 for none.
    uint64 GetPathHash() const;
    FQuestNodeKey GetNodeKey() const { return {GetPathHash(), GUID}; }
    // Whether the output of that name leads to another node in the node's sketch; false outside a sketch.
    bool IsOutputConnected(FName OutputName) const;
    // Where an autosave comes from, for the save's metadata: the ids of the graph instance's path each followed by
    // "-", the node's id, then " [" the sketch class's asset name without "_C" "]"; ids in full 64-bit decimal.
    FString GetReadableNodePath() const;
};

// Nodes that finish within their activation: pins "In" and "Out".
class UQuestNodeActionBase : public UQuestNode
{
    QS_CLASS(UQuestNodeActionBase, UQuestNode)
public:
    UQuestNodeActionBase();
};

class UQuestNodeWaitingBase_TEMP : public UQuestNode
{
    QS_CLASS(UQuestNodeWaitingBase_TEMP, UQuestNode)
public:
    // Activated with input -1 through a wake-up at an input.
    virtual void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) {}
};

// Implemented by what waits: the node as an object, its runtime id and the class of controller it watches with.
class UQuestWaitableInterface : public UInterface
{
    QS_CLASS(UQuestWaitableInterface, UInterface)
};

class IQuestWaitableInterface
{
    QS_INTERFACE(UQuestWaitableInterface)
public:
    virtual ~IQuestWaitableInterface() = default;
    virtual UObject* GetWaitableObject() const = 0;
    virtual FQuestNodeRuntimeId GetRuntimeId() const = 0;
    virtual UClass* GetControllerClass() const { return nullptr; }
};

class UQuestNodeWaitingBase : public UQuestNodeWaitingBase_TEMP, public IQuestWaitableInterface
{
    QS_CLASS(UQuestNodeWaitingBase, UQuestNodeWaitingBase_TEMP)
public:
    UObject* GetWaitableObject() const override { return const_cast<UQuestNodeWaitingBase*>(this); }
    // The graph instance's path hash, the node's id, condition -1.
    FQuestNodeRuntimeId GetRuntimeId() const override;
    // Destroys the wait controller when there is one.
    void OnFinished(FQuestRunContext& Context, FGraphInstance* GraphInstance) override;

    // The quest system's controller for this node, made now; null when one exists already.
    UQuestNodeController* CreateWaitController(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance);
    // Stops and forgets the controller; whether one was removed.
    bool DestroyWaitController(FQuestRunContext& Context);
    UQuestNodeController* FindWaitController(const UObject* WorldContext) const;
    bool HasWaitController(FQuestRunContext& Context) const;
};

// The per-activation watcher of a waiting node.
class UQuestNodeController : public UObject
{
    QS_CLASS(UQuestNodeController, UObject)
public:
    virtual void Start(FQuestRunContext& Context) {}
    virtual void Stop(FQuestRunContext& Context) {}

    // The quest node this activation belongs to: the waiting node, or the node that owns the waiting condition.
    UQuestNode* GetNode() const { return Node.Get(); }
    // The waitable that made the controller: a waiting node or a condition.
    UObject* GetOwner() const { return Owner.Get(); }
    // A failure of this activation, for the quest's designers: the node's report when there is a node, else
    // logged as a warning with the controller's name.
    virtual void ReportError(const FText& Text);

    FQuestNodeRuntimeId RuntimeId;
    TWeakObjectPtr<UQuestGraphInstance> GraphInstance;
    TWeakObjectPtr<UQuestNode> Node;
    TWeakObjectPtr<UObject> Owner;
};

class UQuestNodeController_Null : public UQuestNodeController
{
    QS_CLASS(UQuestNodeController_Null, UQuestNodeController)
};
