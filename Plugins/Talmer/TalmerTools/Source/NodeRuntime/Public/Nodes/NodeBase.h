#pragma once
// The base of every graph node: its id within its graph, its pins, and the operations the runtime calls. The
// graph instance a node runs in is the quest runtime's; this layer only passes it on.
#include "NodeRuntimeTypes.h"
#include "Object/Object.h"

class UObject;

class UNodeBase : public UObject
{
    QS_CLASS(UNodeBase, UObject)
public:
    // The graph instance a node is handed is the object its sketch runs as.
    using FGraphInstance = UObject;

    virtual FString GetDebugName(const FGraphInstance* GraphInstance) const { return FString(); }
    virtual void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) {}
    virtual void OnFinished(FQuestRunContext& Context, FGraphInstance* GraphInstance) {}
    // Reason 1: finished after an activation; 2: its sketch is torn down.
    virtual void Deactivate(FQuestRunContext& Context, int32 Reason) { bIsActive = false; }
    virtual bool RecordsInputs() const { return false; }
    virtual void LogError(FString Message) const {}
    virtual void AppendDebugInfo(FString& Message) const {}
    // The runtime's second yes/no question to a node; only the quest dialogue node answers yes (nothing in the
    // runtime reads it yet).
    virtual bool AnswersRuntimeSecondQuery() const { return false; }
    virtual bool LocksSaving() const { return false; }
    // Called on every node right after its graph is instanced.
    virtual void OnInstanced(const FRuntimeNodeMap& InstanceNodes) {}
    virtual void OnReleased() {}
    // Once on every node of a new graph instance, after all its nodes exist: a node may start loading what it will
    // need before it is activated. ReleasePreloadedAssets lets that go when the instance is torn down.
    virtual void PreloadAssets() {}
    virtual void ReleasePreloadedAssets() {}
    virtual FString GetDisplayText(FString Fallback) const { return Fallback; }
    virtual bool HasGraphInstance() const { return false; }
    virtual void ResumeAtInput(FName InputName) {}
    virtual void ResumeAtOutput(FName OutputName) {}

    // The pin's index, or -1.
    int32 FindInputIndex(FName Name) const;
    int32 FindOutputIndex(FName Name) const;

    // What every activation reads and writes sits together, beside the object's header.
    int64 GUID = 0;
    // The node stays active after its last activation.
    bool bIsActive = false;
    std::vector<FNodePin> Inputs;
    std::vector<FNodePin> Outputs;
};
