#pragma once
// The nodes of an NPC's asset tree: fragments of what it does in an action (a montage, a delay, an effect, a filter
// deciding whether a branch applies). Fragments are authored values shared by every agent; whatever one action
// remembers of a fragment lives in the fragment's instance data, kept by that action's context.
//
// The protocol, in the order the context calls it: Collect during the walk (say whether to descend; collect,
// become a parent, complete the branch), InitInstanceData when the action starts, Start (true: running, the action
// waits for its Finished bit), Tick for the instances in the tick list, OnEvent for the waiting ones, End when the
// action ends. Game thread only.
#include "Core/Color.h"
#include "LogicTree/OstraAILogicTreeTypes.h"
#include "Object/InstancedStruct.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UOstraAIActionExecutionContext;
class UOstraGenericTree;
class UObject;
struct FOstraAIActionFragment;

// One fragment's record in one action.
struct FOstraAIActionFragmentInstanceData
{
    QS_STRUCT(FOstraAIActionFragmentInstanceData)
    static constexpr uint8 FinishedBit = 1 << 0;

    virtual ~FOstraAIActionFragmentInstanceData() = default;
    bool IsFinished() const { return (Flags & FinishedBit) != 0; }
    void MarkFinished() { Flags |= FinishedBit; }

    const FOstraAIActionFragment* Fragment = nullptr;
    uint8 Flags = 0;
    // Kept by some kinds (the gameplay-effect kind: the receiver's ability-system component).
    TWeakObjectPtr<UObject> Object;
};

struct FOstraAIActionFragment
{
    QS_STRUCT(FOstraAIActionFragment)
    virtual ~FOstraAIActionFragment() = default;

    // --- description ---
    virtual FString GetNodeLabel() const;
    virtual FName GetNodeIcon() const { return NAME_None; }
    virtual FString GetNodeTooltip() const { return {}; }
    virtual const std::vector<FInstancedStruct>& GetChildren() const { return Children; }
    virtual std::vector<FInstancedStruct>& GetChildren() { return Children; }
    // Cyan by default.
    virtual FColor GetNodeColor() const { return FColor{0, 255, 255, 255}; }
    FLinearColor GetNodeLinearColor() const;
    // Black on light colours (luminance of at least 150), white on dark ones.
    FColor GetTextColor() const;
    virtual const UScriptStruct* GetScriptStruct() const { return StaticStruct(); }
    virtual void OnNodeLoaded() {}

    // --- the walk and the run ---
    // Whether the walk descends; may collect the fragment, make it the parent of the fragments below, or complete the
    // branch (through the context). The base collects nothing and descends.
    virtual bool Collect(UOstraAIActionExecutionContext& Context) const { return true; }
    // The fragment's record for one run; the base leaves it empty (the context then keeps a plain record).
    virtual void InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const {}
    virtual bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const { return false; }
    virtual void End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const {}
    virtual void Tick(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData, float DeltaSeconds) const {}
    // True: the fragment stops listening.
    virtual bool OnEvent(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData, const FGameplayTag& EventTag) const
    {
        return true;
    }
    // The roots of an included tree that replace the children in the walk; null for every kind but includes.
    virtual const std::vector<FInstancedStruct>* GetIncludedRootNodes() const { return nullptr; }

    // --- validation and editing ---
    FString ValidateNode(const UOstraGenericTree* Tree, const FString& Errors) const;
    virtual bool IsMockup() const { return false; }
    virtual float GetSelectionWeight() const { return 0.0f; }
    // A value was written into the fragment by property path.
    void OnPropertyAssigned() { IncludedNodeType = EOstraGenericTreeIncludedNodeType::Overridden; }
    // This fragment or the first below it (depth first) with the GUID; a zero GUID finds this one.
    const FOstraAIActionFragment* FindNodeByGuid(const FGuid& Guid) const;

    bool IsA(const UScriptStruct* Struct) const { return GetScriptStruct()->IsChildOf(Struct); }

    std::vector<FInstancedStruct> Children;
    FOstraAI_HookData Hook;
    FOstraAINodeHandle Id;
    // Set by the walk as it descends (not reflected).
    const FOstraAIActionFragment* Parent = nullptr;
    // A disabled fragment is skipped with its subtree.
    bool bEnabled = true;
    bool bExpanded = true;
    EOstraGenericTreeIncludedNodeType IncludedNodeType = EOstraGenericTreeIncludedNodeType::NotIncluded;
};

// The kinds' own struct report.
#define OSTRA_AI_FRAGMENT_KIND(Type, Parent)                                                                           \
    QS_DERIVED_STRUCT(Type, Parent)                                                                                    \
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
