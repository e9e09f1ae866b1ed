#pragma once
// A node of a flow graph. A node in a template asset is authored data; each running instance of the asset has its
// own copy, and all run-time state lives on that copy. A node never runs by itself: its instance delivers signals
// to its input pins (UFlowAsset::TriggerInput), and the node hands them on through its output pins.
//
// Signal on an input, by SignalMode:
//   Enabled      not yet active: OnActivate, then Active and ExecuteInput; already active: ExecuteInput only
//   Disabled     listed as active, nothing runs (a note in the node log)
//   PassThrough  every connected output fires in pin order, then the node finishes (OnPassThrough)
// Finish: Completed (Aborted while its graph is being finished with Abort), Cleanup, out of the active nodes.
#include "FlowTypes.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <set>
#include <vector>

class AActor;
class UFlowAsset;
class UFlowNode_Finish;
class UFlowSubsystem;
struct FFlowNodeSaveData;

// Which on-screen message a node's or component's error also becomes.
QS_ENUM(EFlowOnScreenMessageType, uint8, Temporary, Permanent)

class UFlowNode : public UObject
{
    QS_CLASS(UFlowNode, UObject)
public:
    UFlowNode();

    // Identity inside its asset: the key of the asset's nodes, of connections and of save records.
    FGuid NodeGuid;
    // The signal modes a designer may choose for this kind.
    std::vector<EFlowSignalMode> AllowedSignalModes{EFlowSignalMode::Enabled, EFlowSignalMode::Disabled, EFlowSignalMode::PassThrough};
    EFlowSignalMode SignalMode = EFlowSignalMode::Enabled;
    // In display order; output 0 is the first output.
    std::vector<FFlowPin> InputPins{FFlowPin(FlowPins::DefaultInput)};
    std::vector<FFlowPin> OutputPins{FFlowPin(FlowPins::DefaultOutput)};
    // Output pin name -> the input it leads to; at most one connection per output.
    std::map<FName, FConnectedPin> Connections;
    // Content preloaded; cleared by the asset before FlushContent.
    bool bPreloaded = false;
    // Saved with the graph.
    EFlowNodeState ActivationState = EFlowNodeState::NeverActivated;
    // Authored: the finish node this node leads to (dialogue nodes read it); ignored when ambiguous.
    TWeakObjectPtr<UFlowNode_Finish> ConnectedFinishNode;
    bool bAmbiguousConnectedFinishNode = false;

    // --- hooks of the node kinds ---
    // Pass-through: every connected output once, in pin order, then Finish.
    virtual void OnPassThrough();
    // After the node's saved properties were restored, and before they are written.
    virtual void OnLoad() {}
    virtual void OnSave() {}
    // Of the saved values a record gave this node (a copy of the node, read back before anything is restored), the
    // first that the node's content cannot hold, named with its value ("CurrentSum: 5 is not below the goal 3");
    // empty when every one can. Kinds with saved values of their own check them here.
    virtual FString FindSavedValueOutOfRange() const { return FString(); }
    // A finish node's finishing ends its graph.
    virtual bool CanFinishGraph() const { return false; }
    virtual void InitializeInstance() { K2_InitializeInstance(); }
    virtual void PreloadContent() { K2_PreloadContent(); }
    virtual void FlushContent() { K2_FlushContent(); }
    virtual void OnActivate() { K2_OnActivate(); }
    virtual void ExecuteInput(const FName& PinName) { K2_ExecuteInput(PinName); }
    virtual void Cleanup() { K2_Cleanup(); }
    virtual void DeinitializeInstance() { K2_DeinitializeInstance(); }
    virtual void ForceFinishNode() { K2_ForceFinishNode(); }

    // Designer events (node blueprints); empty here.
    virtual void K2_InitializeInstance() {}
    virtual void K2_PreloadContent() {}
    virtual void K2_FlushContent() {}
    virtual void K2_OnActivate() {}
    virtual void K2_ExecuteInput(const FName& PinName) {}
    virtual void K2_Cleanup() {}
    virtual void K2_DeinitializeInstance() {}
    virtual void K2_ForceFinishNode() {}

    // The world of the flow subsystem running this node's instance; none outside an instance.
    UWorld* GetWorld() const override;

    // --- queries ---
    // The asset instance this copy belongs to (its outer); none for a node outside any instance.
    UFlowAsset* GetFlowAsset() const;
    UFlowSubsystem* GetFlowSubsystem() const;
    // The instance's owner when it is an actor, or the owner component's actor; none when gone or being destroyed.
    AActor* TryGetRootFlowActorOwner() const;
    std::vector<FName> GetInputNames() const;
    std::vector<FName> GetOutputNames() const;
    // Some node of the same asset leads into this pin.
    bool IsInputConnected(const FName& PinName) const;
    bool IsOutputConnected(const FName& PinName) const;
    bool HasInputPin(const FName& PinName) const;
    bool HasOutputPin(const FName& PinName) const;
    // The asset's nodes at the far ends of this node's connections (each once).
    std::set<UFlowNode*> GetConnectedNodes() const;
    // The same in the order of Connections, for walks whose order matters.
    std::vector<UFlowNode*> GetConnectedNodesInOrder() const;

    // --- firing and finishing ---
    // The node's side of a delivery, once its asset listed it as active: the pin check and the signal mode.
    void ReceiveSignal(const FName& PinName);
    // With bFinish the node finishes first, before anything is looked up; then the connected node runs inside this
    // call. An output the node does not have, or an unconnected one, does nothing more.
    void TriggerOutput(const FName& PinName, bool bFinish = false, EFlowPinActivationType ActivationType = EFlowPinActivationType::Default);
    void TriggerOutputPin(const FFlowOutputPinHandle& Pin, bool bFinish = false, EFlowPinActivationType ActivationType = EFlowPinActivationType::Default);
    // Output 0; a node without outputs does nothing here, not even finish.
    void TriggerFirstOutput(bool bFinish);
    // Deactivate, then the asset's bookkeeping (a finish node ends its graph there).
    void Finish();
    // Completed, or Aborted while the asset finishes with Abort; then Cleanup.
    void Deactivate();

    // --- diagnostics (the node log: LogFlow) ---
    void LogError(const FString& Message, EFlowOnScreenMessageType OnScreenMessageType = EFlowOnScreenMessageType::Permanent) const;
    void LogWarning(const FString& Message) const;
    void LogNote(const FString& Message) const;

    // --- saving (see FlowSaveGame.h) ---
    void SaveInstance(FFlowNodeSaveData& NodeRecord);
    void LoadInstance(const FFlowNodeSaveData& NodeRecord);
    // Why the record cannot be restored into this node (its bytes do not read back whole, or a saved value is out of
    // its range), naming the field and the value; empty when it can. Nothing of this node changes.
    FString FindRefusedRecord(const FFlowNodeSaveData& NodeRecord) const;

    // --- texts for node descriptions ---
    static FString GetIdentityTagDescription(const FGameplayTag& Tag);
    static FString GetIdentityTagsDescription(const FGameplayTagContainer& Tags);
    static FString GetNotifyTagsDescription(const FGameplayTagContainer& Tags);
    static FString GetClassDescription(const UClass* Class);
    static FString GetProgressAsString(float Value);
    static const FString& GetNoActorsFoundText();
};
