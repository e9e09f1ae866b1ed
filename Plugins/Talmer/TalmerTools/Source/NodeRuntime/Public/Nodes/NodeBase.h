#pragma once
// The base of every graph node: its id within its graph, its pins, and the operations the runtime calls. The
// graph instance a node runs in is the quest runtime's; this layer only passes it on.
#include "NodeRuntimeTypes.h"
#include "Object/Object.h"

#include "Object/TypeHooks.h"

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
    // The node's state hook: it stopped being active (its activation finished, or its sketch closed it while it
    // waited: EQSS_Active, its graph runs on) or its graph changed state (EQSS_CleanDeactivated: torn down).
    virtual void Deactivate(FQuestRunContext& Context, ENodeGraphState State) { bIsActive = false; }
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
    // What makes the node, as its document set it, unusable (a reference to content that does not exist); empty
    // when nothing does. A graph document holding such a node is refused at load.
    virtual FString FindLoadProblem() const { return FString(); }
    virtual bool HasGraphInstance() const { return false; }
    virtual void ResumeAtInput(FName InputName) {}
    virtual void ResumeAtOutput(FName OutputName) {}

    // The hooks a node class overrides (the base's do nothing but clear the active flag): a run calls only those.
    // Recorded for each registered class; a class without a record has its nearest registered base's (a content
    // class runs the code of the native class it derives from), and one with none counts as overriding all.
    enum EHooks : uint8
    {
        OverridesOnFinished = 1,
        OverridesDeactivate = 2,
        OverridesRecordsInputs = 4,
        OverridesLocksSaving = 8,
        OverridesAll = 15,
    };
    static uint8 GetOverriddenHooks(const UClass* Class);
    template <typename T>
    static void RecordDerivedClass(const UClass* Class)
    {
        constexpr bool bKeepsOnFinished = QS_KEEPS_BASE_HOOK(T, UNodeBase, OnFinished);
        constexpr bool bKeepsDeactivate = QS_KEEPS_BASE_HOOK(T, UNodeBase, Deactivate);
        constexpr bool bKeepsRecordsInputs = QS_KEEPS_BASE_HOOK(T, UNodeBase, RecordsInputs);
        constexpr bool bKeepsLocksSaving = QS_KEEPS_BASE_HOOK(T, UNodeBase, LocksSaving);
        RecordOverriddenHooks(Class, uint8((bKeepsOnFinished ? 0 : OverridesOnFinished) | (bKeepsDeactivate ? 0 : OverridesDeactivate) |
                                           (bKeepsRecordsInputs ? 0 : OverridesRecordsInputs) | (bKeepsLocksSaving ? 0 : OverridesLocksSaving)));
    }

    // The pin's index, or -1.
    int32 FindInputIndex(FName Name) const;
    int32 FindOutputIndex(FName Name) const;

    // What every activation reads and writes sits together, beside the object's header.
    int64 GUID = 0;
    // The node stays active after its last activation.
    bool bIsActive = false;
    std::vector<FNodePin> Inputs;
    std::vector<FNodePin> Outputs;

private:
    static void RecordOverriddenHooks(const UClass* Class, uint8 Hooks);
};
