#pragma once
// A task and a filter whose logic is a blueprint-made class. Each frame's instance data holds one object of the class,
// made with the reference's parameter values and kept alive by the service's tracked objects while the data lives.
// The object's events and overridables answer for the node; the class's default object answers where no frame is
// at hand (type tag, alias).
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "OstraAIBlueprintReference.h"
#include "OstraAIEvent.h"
#include "OstraAILogicNode_Filter.h"
#include "OstraAIService_LogicTree.h"
#include "Object/InstancedStruct.h"

class UOstraAIStub;
struct FOstraAILogicNode_Task_BlueprintBased_InstanceData;

// What a blueprint object of a node knows of where it runs; set when it is made.
struct FOstraAILogicNodeBlueprintLinks
{
    UOstraAIStub* Stub = nullptr;
    UOstraAILogicTree_ServiceProxy* Service = nullptr;
    const FOstraAILogicNode* Node = nullptr;
    FOstraAILogicTree_ExecutionContext* Context = nullptr;
    FOstraAILogicTree_ExecutionContextHandle ContextHandle;
};

// The base of blueprint task classes: events the task calls by their names' meaning, and FinishExecute to end it.
class UOstraAILogicNode_Task_BlueprintBase : public UObject
{
    QS_CLASS(UOstraAILogicNode_Task_BlueprintBase, UObject)
public:
    virtual void OnBeginExecute() {}
    virtual void OnTick(float DeltaTime) {}
    virtual void OnEndExecute() {}
    virtual void OnEvent(const FOstraAIEvent& Event) {}
    virtual void SubscribeToEvents() {}
    virtual FString GetLabel() const { return {}; }
    virtual FName GetIconName() const { return NAME_None; }
    virtual FColor GetBackgroundColor() const { return FColor{0, 0, 0, 0}; }
    // Answered only by classes that override it (OverridesGetParams).
    virtual FInstancedStruct GetParams() const { return {}; }
    virtual bool OverridesGetParams() const { return false; }
    virtual FGameplayTag GetTypeTag() const { return {}; }
    virtual FName GetAliasName() const { return NAME_None; }
    virtual bool CanEnterAliasedBranch() const { return false; }

    // Ends the task with the status at its next step (or at once, from an event).
    void FinishExecute(EOstraAILogicTree_TaskRunStatus Status);
    FOstraAILogicTree_ExecutionContextHandle GetExecutionContextHandle() const { return Links.ContextHandle; }
    FOstraAINodeHandle GetNodeHandle() const;

    FOstraAILogicNodeBlueprintLinks Links;
    // Set when the frame's data is let go: the object takes no more events.
    bool bFinishing = false;
    // The data that holds this object; null once it is let go.
    FOstraAILogicNode_Task_BlueprintBased_InstanceData* InstanceData = nullptr;
};

struct FOstraAILogicNode_Task_BlueprintBased_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_BlueprintBased_InstanceData, FOstraAILogicNode_InstanceData)
    UOstraAILogicNode_Task_BlueprintBase* BlueprintInstance = nullptr;
    // Not reflected.
    EOstraAILogicTree_TaskRunStatus Status = EOstraAILogicTree_TaskRunStatus::Unset;
};

struct FOstraAILogicNode_Task_BlueprintBased : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_BlueprintBased, FOstraAILogicNode_Task)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "BP: None"; }
    // The object's label when it has one.
    FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup = false, bool bRunTimeDetail = false) const override;
    FGameplayTag GetTypeTag() const override;
    FName GetAliasName() const override;
    bool ListsOwnChildren() const override { return false; }
    bool CanEnterAliasedBranch(const FOstraAILogicTree_ExecutionContext* Context) const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Task_BlueprintBased_InstanceData::StaticStruct(); }
    // Without the class the frame has no object: begin, tick and end answer the stored status.
    void OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const override;
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    // The object hears the event unless it is finishing; the frame then takes the object's status.
    void OnEvent(const FOstraAIEvent& Event, FOstraAILogicTree_ExecutionContext& Context) const override;
    // The object's params when its class answers them, else the reference's "Params" parameter, else none.
    FInstancedStruct GetParams(const FOstraAILogicTree_ExecutionContext* Context) const override;

    FOstraAIBlueprintReference BlueprintReference;
};

// The base of blueprint filter classes: MeetsCriteria decides.
class UOstraAILogicNode_Filter_BlueprintBase : public UObject
{
    QS_CLASS(UOstraAILogicNode_Filter_BlueprintBase, UObject)
public:
    virtual bool MeetsCriteria() { return false; }
    virtual FString GetLabel() const { return {}; }
    virtual FName GetIconName() const { return NAME_None; }
    FOstraAILogicTree_ExecutionContextHandle GetExecutionContextHandle() const { return Links.ContextHandle; }
    FOstraAINodeHandle GetNodeHandle() const;
    bool IsOwnerValidAndInitialized() const;

    FOstraAILogicNodeBlueprintLinks Links;
    bool bDeinitialized = false;
};

struct FOstraAILogicNode_Filter_BlueprintBased_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_BlueprintBased_InstanceData, FOstraAILogicNode_InstanceData)
    UOstraAILogicNode_Filter_BlueprintBase* BlueprintInstance = nullptr;
};

struct FOstraAILogicNode_Filter_BlueprintBased : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_BlueprintBased, FOstraAILogicNode_Filter)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "BP: None"; }
    FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup = false, bool bRunTimeDetail = false) const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Filter_BlueprintBased_InstanceData::StaticStruct(); }
    void OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const override;
    // bNot without an object.
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
    void FixUpForVersion(int32 AssetVersion) override { RenameParameters(); }
    // Moves stored parameters to their current names ("Chance " is now "Chance") when the class has a property of
    // the new name; true when one was moved.
    bool RenameParameters();

    FOstraAIBlueprintReference BlueprintReference;
};
