#pragma once
// The node of a logic tree and its protocol. Nodes are authored values held in instanced structures and shared by
// every agent that runs the tree: the runtime never changes them while it runs, and whatever a node remembers lives
// in its instance data, kept by the execution frames (OstraAILogicTreeExecutionContext.h). A node with children
// must use instance data derived from FOstraAILogicNode_InstanceData, where the child loop keeps its place.
//
// The base answers: no children run past a disabled node; the child loop (Execute) is what OnBeginExecute and
// OnTick do; the end answers the frame's own status. Game thread only.
#include "Core/Color.h"
#include "Core/Text.h"
#include "LogicTree/OstraAILogicTreeTypes.h"
#include "Object/TypeHooks.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class FInstancedPropertyBag;
class UOstraGenericTree;
struct FOstraAIEvent;
struct FOstraAI_Include_Override;
struct FOstraAI_Include_OverriddenData;
struct FOstraAILogicNode;
struct FOstraAILogicTree_ExecutionContext;

namespace OstraAILogicTree
{
// The class that declares a member (unevaluated: for decltype).
template <typename C, typename R>
C MemberClassOf(R C::*);
} // namespace OstraAILogicTree

// Where a node that iterates its children is: the Index and LastSubNodeIndex of the step it pushed last. 0xFFFE in
// both restarts the iteration at the first child.
struct FOstraAILogicNode_InstanceData
{
    QS_STRUCT(FOstraAILogicNode_InstanceData)
    static constexpr uint16 BeforeFirst = 0xFFFE;

    virtual ~FOstraAILogicNode_InstanceData() = default;
    uint16 CurrentChildIndex = BeforeFirst;
    uint16 LastSubNodeIndex = BeforeFirst;
};

// One step of a parent: a child together with the siblings chained to it by logical operators, as the runtime
// pushes it. Index values 0xFFFF mean none and 0xFFFE before the first child.
struct FOstraAILogicComplexNode
{
    static constexpr uint16 None = 0xFFFF;
    static constexpr uint16 Started = 0xFFFE;

    uint16 Index = None;
    uint16 LastSubNodeIndex = None;
    const FOstraAILogicNode* Node = nullptr;
    std::vector<const FOstraAILogicNode*> SubNodes;
    bool bValid = false;
    // Recorded by a step table for a step of one node: no data, decorators, filter or registrar (the context's plain
    // step), and, when bQuiet, an end that is its status and no behaviour or phase, so that its pop asks nobody.
    bool bPlain = false;
    bool bQuiet = false;

    // Valid, with a node, and not a chain whose last member is its own head.
    bool IsUsable() const { return bValid && Node && !(LastSubNodeIndex == Index && !SubNodes.empty()); }
    // Has nothing further to run.
    bool IsEnd() const { return LastSubNodeIndex == None; }
    // Becomes a copy of Other in its own sub-node room: a reused frame's step allocates only for its first chain, and
    // a step without sub-nodes copies four fields.
    void AssignFrom(const FOstraAILogicComplexNode& Other)
    {
        Index = Other.Index;
        LastSubNodeIndex = Other.LastSubNodeIndex;
        Node = Other.Node;
        bValid = Other.bValid;
        bPlain = Other.bPlain;
        bQuiet = Other.bQuiet;
        if (Other.SubNodes.empty())
        {
            SubNodes.clear();
        }
        else
        {
            SubNodes.assign(Other.SubNodes.begin(), Other.SubNodes.end());
        }
    }

    // A valid step of one node at Index (Index and LastSubNodeIndex alike), without sub-nodes.
    static FOstraAILogicComplexNode Step(uint16 Index, const FOstraAILogicNode* Node) { return {Index, Index, Node, {}, true}; }
    // The marker of "no further step".
    static FOstraAILogicComplexNode End() { return Step(None, nullptr); }
    // Shared steps, for what is started from them (a coroutine, a behaviour or phase change) and is told by the step
    // it was started with.
    static std::shared_ptr<FOstraAILogicComplexNode> MakeStep(uint16 Index, const FOstraAILogicNode* Node);
    static std::shared_ptr<FOstraAILogicComplexNode> MakeStarted(const FOstraAILogicNode* Node) { return MakeStep(Started, Node); }

    // The step as the call-stack overlay shows it: the main node's badges and decorators, its label (the run-time
    // label while a frame of the context runs it), then each sub-node's decorators and label. The context may be
    // null; bColorMarkup writes badges and decorators as colour tags, else in brackets.
    FString GetDebugDescription(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const;
};

struct FOstraAILogicNode
{
    QS_STRUCT(FOstraAILogicNode)

    FOstraAILogicNode() = default;
    FOstraAILogicNode(const FOstraAILogicNode&) = default;
    FOstraAILogicNode& operator=(const FOstraAILogicNode&) = default;
    virtual ~FOstraAILogicNode() = default;

    // --- description ---
    // Runs ValidateNode when node validation is on; the text is dropped.
    virtual void PostLoad(const UOstraGenericTree* Tree);
    // The node's problems as one text (empty when valid, and always while validation is off); reported when bLog.
    virtual FString ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const;
    // Upgrades data authored before the asset version given.
    virtual void FixUpForVersion(int32 AssetVersion) {}
    virtual FName GetNodeName() const { return NAME_None; }
    // Cyan by default.
    virtual FColor GetBackgroundColor() const { return FColor{0, 255, 255, 255}; }
    // "OstraGenericTree.Icon.<word>", or empty for none.
    virtual FName GetIconName() const { return NAME_None; }
    virtual FString GetLabel() const { return "Unimplemented!"; }
    // The label as the running tree shows it; the runtime's messages ask with both switches off.
    virtual FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup = false, bool bRunTimeDetail = false) const
    {
        return GetLabel();
    }
    // Black on light backgrounds (luminance of at least 150), white on dark ones.
    virtual FColor GetTextColor() const;
    virtual const UScriptStruct* GetScriptStruct() const { return StaticStruct(); }
    // The node's action tag; empty for the base.
    virtual FGameplayTag GetTypeTag() const { return FGameplayTag(); }
    virtual const std::vector<FInstancedStruct>& GetChildrenArray() const { return Children; }
    virtual std::vector<FInstancedStruct>& GetChildrenArray() { return Children; }
    // A copy of the parameter struct the node acts with in the context (which may be null); empty by default.
    virtual FInstancedStruct GetParams(const FOstraAILogicTree_ExecutionContext* Context) const { return {}; }
    // The node's parameters (alias nodes); null by default.
    virtual const FInstancedPropertyBag* GetParameterBag() const { return nullptr; }
    // Badges shown before the label ("ALWAYS", "NOT"); none by default.
    virtual std::vector<std::pair<FString, FColor>> GetBadges() const { return {}; }

    // --- filters and suspension ---
    virtual bool PassesFilter(FOstraAILogicTree_ExecutionContext& Context) const { return true; }
    // Set: the node's step may run while the tree is suspended exactly when the value is true.
    virtual std::optional<bool> GetSuspensionOverride() const { return std::nullopt; }
    // The name of the alias a subtree node links to; none for other nodes.
    virtual FName GetAliasName() const { return NAME_None; }
    // True: the child queries read the children of the alias named by GetAliasName.
    virtual bool CanEnterAliasedBranch(const FOstraAILogicTree_ExecutionContext* Context) const { return false; }
    virtual bool IsTriggerRegistrar(const FOstraAILogicTree_ExecutionContext& Context) const { return false; }
    virtual void OnRegistrarPushed(FOstraAILogicTree_ExecutionContext& Context) const {}
    virtual void OnRegistrarPopped(FOstraAILogicTree_ExecutionContext& Context) const {}

    // --- children and the next step ---
    // True: the child queries below answer from Children itself. A family that overrides GetNumChildren,
    // GetChildren, GetChild, GetChildrenArray or CanEnterAliasedBranch answers false, for the walks read Children
    // directly when the recorded fact says so.
    virtual bool ListsOwnChildren() const { return true; }
    virtual int32 GetNumChildren(const FOstraAILogicTree_ExecutionContext* Context) const;
    virtual const std::vector<FInstancedStruct>* GetChildren(const FOstraAILogicTree_ExecutionContext* Context) const;
    // Null when the index is out of range or the entry holds no node.
    virtual const FOstraAILogicNode* GetChild(int32 Index, const FOstraAILogicTree_ExecutionContext* Context) const;
    // 0xFFFF for no further sibling; 0 when Last is 0xFFFE (before the first).
    virtual uint16 GetNextSiblingIndex(uint16 Current, uint16 Last, const FOstraAILogicTree_ExecutionContext* Context) const;
    virtual uint16 GetNextChildIndex(FOstraAILogicTree_ExecutionContext& Context) const;
    // False: Execute answers Sleep.
    virtual bool CanContinue(FOstraAILogicTree_ExecutionContext& Context) const { return true; }
    // The next step: a child with the siblings chained to it by logical operators; the end marker when there is none
    // or the chain is malformed (reported). A value: the frame that runs it keeps its own copy.
    virtual FOstraAILogicComplexNode GetNextChild(FOstraAILogicTree_ExecutionContext& Context) const;
    virtual EOstraAILogicTree_ChildAction OnPreExecuteChild(EOstraAILogicTree_TaskRunStatus& OutStatus, EOstraAILogicTree_TaskRunStatus LastChildStatus,
                                                            FOstraAILogicTree_ExecutionContext& Context, bool bInLoop) const;
    virtual EOstraAILogicTree_ChildAction OnChildExecuted(EOstraAILogicTree_TaskRunStatus& OutStatus, EOstraAILogicTree_TaskRunStatus ChildStatus,
                                                          FOstraAILogicTree_ExecutionContext& Context, bool bInLoop) const;

    // --- execution ---
    virtual EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const { return Execute(Context); }
    virtual EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const { return Execute(Context); }
    // The status stored in the context's top frame.
    virtual EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const;
    // An AI event the node subscribed to while its frame is on top.
    virtual void OnEvent(const FOstraAIEvent& Event, FOstraAILogicTree_ExecutionContext& Context) const {}

    // --- includes (the include node answers them; neutral for every other node) ---
    virtual bool IsInclude() const { return false; }
    virtual bool ShouldNotFinalize() const { return false; }
    virtual UOstraGenericTree* GetIncludedTree() const { return nullptr; }
    virtual std::vector<FInstancedStruct>* GetIncludedRootNodes() { return nullptr; }
    virtual std::vector<FOstraAI_HookData>* GetIncludedHookData() { return nullptr; }
    virtual std::vector<FOstraAI_Include_Override>* GetIncludedOverrideData() { return nullptr; }
    // The binding records an include carries for the tree it includes; none for other nodes.
    virtual std::vector<FOstraGenericTreeBindingData>* GetIncludedBindingData() { return nullptr; }
    // Writes the override's value into the property at the path inside the target (the node itself, or an
    // instance-data template of it); a path that does not resolve writes nothing. A write that is not silent marks
    // the node Overridden. True when a value was written.
    virtual bool AssignPropertyOverride(const FOstraAI_Include_OverriddenData& Override, std::string_view PropertyPath, uint32 Flags,
                                        const UScriptStruct* TargetStruct, void* Target, bool bSilent);
    // Builds the include's copy of its tree; InOutCounter is the next free node id. Nothing for other nodes.
    virtual void FinalizeInclude(uint32& InOutCounter, const UOstraGenericTree* OwningTree, bool bSilent) {}

    // --- identity ---
    // This node or the first node below it whose GUID is Guid; a zero GUID finds nothing.
    virtual const FOstraAILogicNode* FindNodeByGuid(const FGuid& Guid) const;

    // --- instance data ---
    // Null: the node keeps no instance data.
    virtual const UScriptStruct* GetInstanceDataType() const { return FOstraAILogicNode_InstanceData::StaticStruct(); }
    virtual bool HasInstanceData() const { return GetInstanceDataType() != nullptr; }
    virtual EOstraAILogicTree_InstanceDataScope GetInstanceDataScope() const { return InstanceDataScope; }
    virtual void OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const {}
    virtual void OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const {}

    // The base child loop, run on the node whose frame is the context's top frame.
    EOstraAILogicTree_TaskRunStatus Execute(FOstraAILogicTree_ExecutionContext& Context) const;
    // The step's text in structure messages: the badges, then the label.
    FString GetDisplayText() const;
    // Whether a decorator of the node is (or derives from) the given decorator struct.
    bool HasDecoratorOfType(const UScriptStruct* DecoratorStruct) const;
    bool HasLogicalOperator() const;
    bool IsA(const UScriptStruct* Struct) const;

    // What tree walks and the execution context ask of every node they visit or push, read from the facts the
    // tree's preparation recorded; a node that was never prepared answers them itself. CanEnterAliasedBranch is asked
    // only of a node that may link.
    enum EWalkFact : uint16
    {
        WalkFactsKnown = 1 << 0,
        WalkHasData = 1 << 1,
        WalkFilter = 1 << 2,
        WalkInclude = 1 << 3,
        // The alias name is set.
        WalkAliasLink = 1 << 4,
        // The first logical operator among the decorators, and whether it is an And or an Or.
        WalkOperator = 1 << 5,
        WalkOperatorAnd = 1 << 6,
        WalkOperatorOr = 1 << 7,
        // The node carries decorators: a push or pop of a node without runs none of their hooks.
        WalkDecorated = 1 << 8,
        // The node's family, as the push and pop test it.
        WalkBehavior = 1 << 9,
        WalkPhase = 1 << 10,
        WalkTask = 1 << 11,
        // ListsOwnChildren, without an alias link.
        WalkOwnChildren = 1 << 12,
        // The instance data derives from FOstraAILogicNode_InstanceData, where the child loop keeps its place.
        WalkChildLoopData = 1 << 13,
        // The node has instance data and keeps it on its own frame (scope StackFrame).
        WalkOwnFrameData = 1 << 14,
    };
    // Records the facts, the hooks the node's type overrides and the step table; the preparation calls it for every
    // node, after anything that changes the node's data or its children.
    void RecordWalkFacts();
    bool HasWalkFact(EWalkFact Fact) const { return ((WalkFacts & WalkFactsKnown) ? WalkFacts : WorkOutWalkFacts()) & Fact; }
    uint16 WorkOutWalkFacts() const;
    // GetNumChildren and GetChild, read from Children when the node lists its own.
    int32 CountChildren(const FOstraAILogicTree_ExecutionContext* Context) const
    {
        return HasWalkFact(WalkOwnChildren) ? int32(Children.size()) : GetNumChildren(Context);
    }
    const FOstraAILogicNode* ChildAt(int32 Index, const FOstraAILogicTree_ExecutionContext* Context) const
    {
        if (!HasWalkFact(WalkOwnChildren))
        {
            return GetChild(Index, Context);
        }
        return Index >= 0 && size_t(Index) < Children.size() ? Children[size_t(Index)].GetPtr<FOstraAILogicNode>() : nullptr;
    }
    // The hooks of the protocol a node type overrides, recorded as the type registers: the runtime calls only those
    // (the base's answer is known without the call). A node that was never prepared counts as overriding all.
    enum EHook : uint16
    {
        HookNextChild = 1 << 0,
        HookNextChildIndex = 1 << 1,
        HookNextSiblingIndex = 1 << 2,
        HookCanContinue = 1 << 3,
        HookPreExecuteChild = 1 << 4,
        HookChildExecuted = 1 << 5,
        HookEndExecute = 1 << 6,
        HookFilter = 1 << 7,
        HookTriggerRegistrar = 1 << 8,
        HookDeinitializeData = 1 << 9,
        HookInitializeData = 1 << 10,
        AllHooks = (1 << 11) - 1,
    };
    bool OverridesHook(EHook Hook) const { return OverriddenHooks & Hook; }
    // GetInstanceDataType, as the preparation recorded it.
    const UScriptStruct* GetRecordedInstanceDataType() const { return (WalkFacts & WalkFactsKnown) ? RecordedDataType : GetInstanceDataType(); }
    // The record of the structure (exactly); AllHooks for one never recorded.
    static uint16 GetOverriddenHooks(const UScriptStruct* Struct);
    template <typename T>
    static void RecordDerivedStruct(const UScriptStruct* Struct)
    {
        const uint16 Hooks = uint16((QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, GetNextChild) ? 0 : HookNextChild) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, GetNextChildIndex) ? 0 : HookNextChildIndex) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, GetNextSiblingIndex) ? 0 : HookNextSiblingIndex) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, CanContinue) ? 0 : HookCanContinue) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, OnPreExecuteChild) ? 0 : HookPreExecuteChild) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, OnChildExecuted) ? 0 : HookChildExecuted) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, OnEndExecute) ? 0 : HookEndExecute) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, PassesFilter) ? 0 : HookFilter) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, IsTriggerRegistrar) ? 0 : HookTriggerRegistrar) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, OnDeinitializeInstanceData) ? 0 : HookDeinitializeData) |
                                    (QS_KEEPS_BASE_HOOK(T, FOstraAILogicNode, OnInitializeInstanceData) ? 0 : HookInitializeData));
        // The node's answers are looked up by the structure its GetScriptStruct reports: a type that keeps an
        // ancestor's adds its hooks to that ancestor's record.
        using FReported = decltype(OstraAILogicTree::MemberClassOf(&T::GetScriptStruct));
        RecordOverriddenHooks(std::is_same_v<FReported, T> ? Struct : FReported::StaticStruct(), Hooks);
    }

    // The step table's step that begins at child First (a step whose LastSubNodeIndex is None for none or past the
    // last child); null when the table has no answer and GetNextChild's own work must be asked (MakeStepFrom).
    // Only for a node whose HasStepTable holds.
    const FOstraAILogicComplexNode* FindTableStep(uint16 First) const
    {
        static const FOstraAILogicComplexNode EndStep = FOstraAILogicComplexNode::End();
        if (First == FOstraAILogicComplexNode::None || size_t(First) >= ChildSteps.size())
        {
            return &EndStep;
        }
        const FOstraAILogicComplexNode& Step = ChildSteps[First];
        // A child replaced in place since the table was made is asked again.
        return Step.Node && Step.Node == Children[First].GetPtr<FOstraAILogicNode>() ? &Step : nullptr;
    }
    // The table was made for this node and its children as they are. Their ends tell what their counts would, without
    // the division a count takes.
    bool HasStepTable() const
    {
        return ChildStepsOwner == this && ChildStepsOf == Children.data() && ChildStepsOfEnd == std::to_address(Children.cend());
    }
    // The table's number of steps, one for each child; only while HasStepTable holds.
    size_t NumTableSteps() const { return size_t(ChildStepsOfEnd - ChildStepsOf); }
    // The base GetNextChild's step from child First on; reports a malformed chain.
    FOstraAILogicComplexNode MakeStepFrom(uint16 First, FOstraAILogicTree_ExecutionContext& Context) const;
    // The base GetNextSiblingIndex without the call.
    static uint16 NextSiblingIndex(uint16 Last, size_t Count)
    {
        if (Count == 0 || Last == FOstraAILogicComplexNode::None || size_t(Last) + 1 == Count)
        {
            return FOstraAILogicComplexNode::None;
        }
        return Last == FOstraAILogicComplexNode::Started ? 0 : uint16(Last + 1);
    }

    template <typename T>
    bool IsA() const
    {
        return IsA(T::StaticStruct());
    }
    template <typename T>
    bool IsExactly() const
    {
        return GetScriptStruct() == T::StaticStruct();
    }

    std::vector<FInstancedStruct> Children;
    // Each holds an FOstraAILogicNodeDecorator-derived struct.
    std::vector<FInstancedStruct> Decorators;
    FOstraAI_HookData Hook;
    FOstraAINodeHandle Id;
    bool bEnabled = true;
    // Editor display only.
    bool bExpanded = true;
    // Set during finalisation; not reflected.
    EOstraGenericTreeIncludedNodeType IncludedNodeType = EOstraGenericTreeIncludedNodeType::NotIncluded;
    // Not reflected; node families that need another scope override GetInstanceDataScope.
    EOstraAILogicTree_InstanceDataScope InstanceDataScope = EOstraAILogicTree_InstanceDataScope::StackFrame;
    // EWalkFact bits; zero until the tree is prepared. Not reflected.
    uint16 WalkFacts = 0;
    // EHook bits; every hook until the tree is prepared. Not reflected.
    uint16 OverriddenHooks = AllHooks;
    // GetInstanceDataType when the facts were recorded. Not reflected.
    const UScriptStruct* RecordedDataType = nullptr;
    // The node's parent in the finalised tree (not reflected); anchor of the ParentScope instance data.
    const FOstraAILogicNode* Parent = nullptr;
    // The step that begins at each child, made as the tree is prepared for a node whose type leaves the child
    // protocol as the base's: the child loop's next step is an index and a read. An entry without a node (an empty
    // child, a malformed chain, which reports) is worked out by MakeStepFrom. A copy of the node, or a change to its
    // children, leaves the table unused until the node is prepared again. Not reflected.
    std::vector<FOstraAILogicComplexNode> ChildSteps;
    const FOstraAILogicNode* ChildStepsOwner = nullptr;
    // The children the table was made for: the first, and the end past the last.
    const FInstancedStruct* ChildStepsOf = nullptr;
    const FInstancedStruct* ChildStepsOfEnd = nullptr;

private:
    static void RecordOverriddenHooks(const UScriptStruct* Struct, uint16 Hooks);
    void RecordStepTable();
};

namespace OstraAILogicTree
{
// Black (A 255) when 0.2126 R + 0.7152 G + 0.0722 B is at least 150, else white.
FColor TextColorFor(const FColor& Background);
// The category colour of a tag: ".Group", ".Move", ..., tried in a fixed order, ignoring case; opaque white when
// none is found.
FColor GetDebugColorForTag(const FGameplayTag& Tag);
// The once-per-frame wrap of a repeating node: true unless the node's last step was its last child and it already
// wrapped on this engine frame; a wrap allowed now is recorded in LastWrapFrame.
bool AllowWrapThisFrame(int32& LastWrapFrame, uint16 LastSubNodeIndex, int32 NumChildren, int32 EngineFrame);
// "{R=%d G=%d B=%d}[%s]{}": a bracketed word in the colour, the line's colour after it.
FString FormatDebugTag(uint8 R, uint8 G, uint8 B, const FString& Text);
// "[%d] %s" with the node's id and label; "[-1] None" without a node.
FString GetNodeCaption(const FOstraAILogicNode* Node);
// The engine-wide node validation switch: on once start-up is complete; tests may set it.
bool IsNodeValidationActive();
void SetNodeValidationActive(bool bActive);
} // namespace OstraAILogicTree
