#pragma once
// The fragments that shape an action's run: delays and waits that hold their children back, moves, includes of
// other trees and mock-ups of fragments to come.
#include "Actions/OstraAIActionFragment.h"
#include "OstraAIBlueprintReference.h"
#include "Object/PropertyBag.h"
#include "Object/SubclassOf.h"

class UOstraGenericTree;

struct FOstraAIActionFragmentInstanceData_Delay : FOstraAIActionFragmentInstanceData
{
    QS_DERIVED_STRUCT(FOstraAIActionFragmentInstanceData_Delay, FOstraAIActionFragmentInstanceData)
    // Seconds.
    float RemainingTime = 0.0f;
};

struct FOstraAIActionFragmentInstanceData_MoveTo : FOstraAIActionFragmentInstanceData
{
    QS_DERIVED_STRUCT(FOstraAIActionFragmentInstanceData_MoveTo, FOstraAIActionFragmentInstanceData)
    static constexpr uint32 NoRequest = 0xFFFFFFFFu;
    uint32 MoveRequestId = NoRequest;
};

// Starts its children once Delay seconds have passed (the Duration of exactly-Wait params instead).
struct FOstraAIActionFragment_Delay : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Delay, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    void InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    void Tick(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData, float DeltaSeconds) const override;
    FString GetNodeLabel() const override;
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Wait"); }
    // Seconds.
    float Delay = 0.0f;
};

// Starts its children when the AI event EventTag reaches the action (on every match with
// bAllowExecutingMultipleTimes). It does not hold the action open.
struct FOstraAIActionFragment_WaitForEvent : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_WaitForEvent, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    bool OnEvent(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData, const FGameplayTag& EventTag) const override;
    FString GetNodeLabel() const override;
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Check"); }
    FGameplayTag EventTag;
    bool bAllowExecutingMultipleTimes = false;
};

// Moves the character by the action's move params; finishes when the controller reports the end of its request.
struct FOstraAIActionFragment_MoveTo : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_MoveTo, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    void InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    void End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override { return "Move"; }
};

struct FOstraAIActionFragment_Include_Data
{
    QS_STRUCT(FOstraAIActionFragment_Include_Data)
    UOstraGenericTree* Tree = nullptr;
    bool bDoNotFinalize = false;
    std::vector<FInstancedStruct> RootNodes;
    std::vector<FOstraAI_HookData> HookedNodes;
};

// The walk goes into the included tree's roots (its finalised copy once made, else the tree's own).
struct FOstraAIActionFragment_Include : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Include, FOstraAIActionFragment)
    const std::vector<FInstancedStruct>* GetIncludedRootNodes() const override;
    FString GetNodeLabel() const override;
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Task"); }
    FColor GetNodeColor() const override { return FColor{0xf0, 0x4f, 0x05, 255}; }
    FOstraAIActionFragment_Include_Data IncludeTree;
};

struct FOstraAIActionFragment_FinalizedInclude : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_FinalizedInclude, FOstraAIActionFragment)
    const std::vector<FInstancedStruct>* GetIncludedRootNodes() const override;
    FString GetNodeLabel() const override;
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Task"); }
    FColor GetNodeColor() const override { return FColor{0xf0, 0x4f, 0x05, 255}; }
    UOstraGenericTree* Tree = nullptr;
};

// A placeholder of a fragment still to be made; does nothing.
struct FOstraAIActionFragment_Mockup : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Mockup, FOstraAIActionFragment)
    FString GetNodeLabel() const override { return Name; }
    FString GetNodeTooltip() const override { return Description; }
    FColor GetNodeColor() const override { return Color; }
    FName GetNodeIcon() const override { return IconName; }
    bool IsMockup() const override { return true; }
    FString Name;
    FString Description;
    FColor Color{0, 0, 0, 255};
    FName IconName{"OstraGenericTree.Icon.AI"};
};

class UOstraAIStub;

namespace OstraAIActions
{
// Writes each value of the bag into the object's property of its name when their types agree; the rest stay.
void WriteParameters(const FInstancedPropertyBag& Values, UObject& Target);
} // namespace OstraAIActions

// The logic of a blueprint-made fragment: Process decides at the walk, Execute runs it, Release ends it; Finish
// marks the fragment that made the object Finished.
class UOstraAIActionFragment_BlueprintBase : public UObject
{
    QS_CLASS(UOstraAIActionFragment_BlueprintBase, UObject)
public:
    virtual bool Process(UOstraAIStub* Stub, UOstraAIActionExecutionContext* Context) { return true; }
    virtual void Execute(UOstraAIStub* Stub, UOstraAIActionExecutionContext* Context) {}
    virtual void Release(UOstraAIStub* Stub, UOstraAIActionExecutionContext* Context) {}
    virtual FString GetLabel() const { return {}; }
    // Whether the class implements Execute: only then is the fragment collected.
    virtual bool ImplementsExecute() const { return false; }
    void Finish();

    float SelectionWeight = 0.0f;
    bool bStopCollectingOtherAssets = false;
    // The record of the fragment that made this object (not reflected).
    FOstraAIActionFragmentInstanceData* InstanceData = nullptr;
};

struct FOstraAIActionFragmentInstanceData_Blueprint : FOstraAIActionFragmentInstanceData
{
    QS_DERIVED_STRUCT(FOstraAIActionFragmentInstanceData_Blueprint, FOstraAIActionFragmentInstanceData)
    UOstraAIActionFragment_BlueprintBase* BlueprintInstance = nullptr;
};

struct FOstraAIActionFragment_BlueprintBased : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_BlueprintBased, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    void InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    void End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    float GetSelectionWeight() const override;
    FString GetNodeLabel() const override;
    FColor GetNodeColor() const override { return FColor{0x5C, 0x2A, 0x79, 255}; }
    FOstraAIBlueprintReference BlueprintReference;
    // Made at the walk from the class with the reference's values; transient.
    mutable UOstraAIActionFragment_BlueprintBase* SharedBlueprintInstance = nullptr;
};
