#pragma once
// A node that reuses another logic tree. Finalisation (once per including asset, on the game thread) copies the
// included asset's roots into RootNodes with fresh ids that continue the including tree's numbering, depth first
// through nested includes, inserts the hooked nodes and carries over the asset's instance-data templates and
// bindings with their ids remapped. Nothing of the included asset is changed. At run time the include's children
// are its finalised roots.
#include "LogicTree/OstraAILogicNode.h"

#include <map>

class UOstraGenericTree;

// One value an including tree gives a property of an included node.
struct FOstraAI_Include_OverriddenData
{
    QS_STRUCT(FOstraAI_Include_OverriddenData)

    // The value in the engine's text form.
    FString Data;
    bool bUseContainer = false;
    bool bInPropertyBag = false;
    bool bPropertyBagData = false;
    bool bHasPriority = false;
};

// The overrides of one included node.
struct FOstraAI_Include_OverrideData
{
    QS_STRUCT(FOstraAI_Include_OverrideData)

    // The older form: property path to value text.
    std::map<FString, FString> Overridden;
    std::map<FString, FOstraAI_Include_OverriddenData> OverriddenList;
    FOstraGenericTreeBindingData BindingOverrideData;
};

// The overrides of the nodes of one (possibly nested) include, found by the include path.
struct FOstraAI_Include_Override
{
    QS_STRUCT(FOstraAI_Include_Override)

    // The nested include nodes, outermost first, from this include to the node's include; empty for its own copy.
    std::vector<FGuid> IncludesPath;
    std::map<FGuid, FOstraAI_Include_OverrideData> MapToOverrides;
    bool bLegacyMoved = false;
};

struct FOstraAILogicNode_Include_Data
{
    QS_STRUCT(FOstraAILogicNode_Include_Data)

    // --- authored ---
    UOstraGenericTree* Tree = nullptr;
    // Shown by the label and the schema; finalisation does not read it.
    bool bDoNotFinalize = false;
    std::vector<FOstraGenericTreeBindingData> IncludeTreeBindingData;
    // --- built by finalisation ---
    std::vector<FInstancedStruct> RootNodes;
    std::vector<FInstancedStruct> InstanceDataTemplates;
    // Runtime node id to index into InstanceDataTemplates.
    std::map<uint32, uint16> InstanceDataIndices;
    std::vector<FOstraGenericTreeBindingData> BindingData;
    // --- authored ---
    std::vector<FOstraAI_HookData> HookedNodes;
    std::vector<FOstraAI_Include_Override> OveriddenParams;
};

struct FOstraAILogicNode_Include : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Include, FOstraAILogicNode)
    FColor GetBackgroundColor() const override { return FColor{0xF0, 0x4F, 0x05, 255}; }

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Task"); }
    // "Include Tree: NAME" (or "None"), then " [DO NOT FINALIZE]" when set.
    FString GetLabel() const override;
    // The finalised roots; an include without them reports it and has none.
    bool ListsOwnChildren() const override { return false; }
    int32 GetNumChildren(const FOstraAILogicTree_ExecutionContext* Context) const override;
    const std::vector<FInstancedStruct>* GetChildren(const FOstraAILogicTree_ExecutionContext* Context) const override { return &IncludeTree.RootNodes; }
    // The base checks, then on a finalised scratch copy: hooks that repeat a GUID, carry no node or find no anchor,
    // and every node of the copy's own validation. Empty for an include that is itself included.
    FString ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const override;
    bool IsInclude() const override { return true; }
    bool ShouldNotFinalize() const override { return IncludeTree.bDoNotFinalize; }
    UOstraGenericTree* GetIncludedTree() const override { return IncludeTree.Tree; }
    std::vector<FInstancedStruct>* GetIncludedRootNodes() override { return &IncludeTree.RootNodes; }
    std::vector<FOstraAI_HookData>* GetIncludedHookData() override { return &IncludeTree.HookedNodes; }
    std::vector<FOstraAI_Include_Override>* GetIncludedOverrideData() override { return &IncludeTree.OveriddenParams; }
    std::vector<FOstraGenericTreeBindingData>* GetIncludedBindingData() override { return &IncludeTree.IncludeTreeBindingData; }
    void FinalizeInclude(uint32& InOutCounter, const UOstraGenericTree* OwningTree, bool bSilent) override;
    // While the including asset is upgraded from AssetVersion: below 3 the hooked nodes are fixed up as nodes of the
    // included tree; the included tree's own include nodes are fixed up in turn (an include on the way down is not
    // entered again); an included tree below 3 is upgraded. Nothing for an include without a tree or schema. The
    // override records keep their paths as text, resolved when they are applied, so none is rebound here.
    void FixUpForVersion(int32 AssetVersion) override;
    // With bSearchSource: among the included asset's roots and the hooks' nodes, else among the finalised roots; the
    // include itself unless bSkipSelf. A zero GUID finds nothing.
    const FOstraAILogicNode* FindNodeByGuid(const FGuid& Guid) const override { return FindIncludedNode(Guid, false, false); }
    const FOstraAILogicNode* FindIncludedNode(const FGuid& Guid, bool bSearchSource, bool bSkipSelf) const;

    FOstraAILogicNode_Include_Data IncludeTree;
    // During finalisation: an included asset's node id to the id of its copy (not reflected).
    std::map<uint32, uint32> IdRemap;
    bool bOverridesPrepared = false;
    // What the last finalisation found damaged here or in a nested or hooked include, the first of it: an include
    // cycle, or a hook whose anchor or node is missing. Empty when sound (not reflected). The schema refuses the
    // including tree for it.
    FString FinalizeProblem;

    // Turns the older override form (path to text) into OverriddenList entries, once per include.
    void PrepareOverrides();
    // Applies the overrides of the not-hooked (pass 0) or hooked (pass 1) nodes.
    void ApplyOverridePass(int32 Pass, uint32& InOutCounter, bool bSilent);
    // The overrides addressed to one node of the include reached by Path: priority values first (an include whose
    // settings changed is finalised again), then the others, then the node's override bindings.
    void ApplyNodeOverrides(const std::vector<FGuid>& Path, FOstraAILogicNode& Node, uint32& InOutCounter, FInstancedStruct* Template, bool bSilent);

private:
    void KeepFirstProblemOf(const FOstraAILogicNode& Nested);
    // The node a hook inserts next to (or into), following its include path; null when there is none.
    FOstraAILogicNode* FindHookAnchor(const FOstraAI_HookData& Hook);
    void FinalizeIncludedNode(FInstancedStruct& Entry, uint32& InOutCounter, const FOstraAILogicNode* NewParent);
    void InsertHook(const FOstraAI_HookData& Hook, uint32& InOutCounter);
};

// An include that only names an asset: its own children are its children.
struct FOstraAILogicNode_FinalizedInclude : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_FinalizedInclude, FOstraAILogicNode)
    FColor GetBackgroundColor() const override { return FColor{0xF0, 0x4F, 0x05, 255}; }

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Task"); }
    FString GetLabel() const override;
    UOstraGenericTree* GetIncludedTree() const override { return Tree; }

    UOstraGenericTree* Tree = nullptr;
};
