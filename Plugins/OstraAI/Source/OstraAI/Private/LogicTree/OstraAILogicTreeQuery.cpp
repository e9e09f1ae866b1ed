/*
 * Walks logic trees depth first with an explicit stack instead of recursion and collects the nodes
 * that a set of criteria accepts. Children are pushed last to first, so the top of the stack is
 * what follows in tree order; both the walk and the joining of filter conditions depend on that.
 * Each pending entry also carries the aliases it was reached through, which stops alias loops, and
 * its pusher's answer about the parent chain, which saves climbing it again. The criteria sit on
 * the context's stack while a query runs. Smaller helpers visit whole trees, test them, or read a
 * node's ancestors.
 */
#include "LogicTree/OstraAILogicTreeQuery.h"

#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "LogicTree/OstraAILogicNode.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "OstraAIService_LogicTree.h"
#include "Object/Class.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
using EMode = EOstraAITreeQueryMatchMode;

// Exact matching compares the node's own struct by pointer; derived matching asks IsA and so
// accepts subtypes too. An empty type list matches nothing.
bool IsOfType(const FOstraAILogicNode& Node, const std::vector<const UScriptStruct*>& Types, bool bDerived)
{
    const UScriptStruct* Struct = Node.GetScriptStruct();
    return std::any_of(Types.begin(), Types.end(), [&](const UScriptStruct* Type) { return bDerived ? Node.IsA(Type) : Struct == Type; });
}

// What the walk asks of the node it has taken, each answer worked out at most once: a node's tag and types are read
// by the stop rule, the accept rule, the pruning and the chain answer in turn.
class FNodeFacts
{
public:
    FNodeFacts(const FOstraAILogicNode& InNode, const FOstraAITreeQueryCriteria& Criteria) : Node(InNode), Types(Criteria.NodeTypes ? &*Criteria.NodeTypes : nullptr) {}

    const FOstraAILogicNode& Node;
    const FGameplayTag& TypeTag()
    {
        if (!Tag)
        {
            Tag = Node.GetTypeTag();
        }
        return *Tag;
    }
    // Of the criteria's types (false without them).
    bool IsOfTypes(bool bDerived)
    {
        // Slot 1 keeps the derived answer and slot 0 the exact one, so a stop rule and an accept
        // rule of different modes cannot read each other's result.
        std::optional<bool>& Known = bOfTypes[bDerived ? 1 : 0];
        if (!Known)
        {
            Known = Types && IsOfType(Node, *Types, bDerived);
        }
        return *Known;
    }

private:
    // Points into the criteria, which must therefore outlive this object; null when the criteria
    // name no types.
    const std::vector<const UScriptStruct*>* Types = nullptr;
    std::optional<FGameplayTag> Tag;
    std::optional<bool> bOfTypes[2];
};

// With bChainModes false the two InChain modes answer false. The stop rule is asked that way, so a
// chain mode there stops nothing, while the accept rule is asked with true.
bool ModeMatches(EMode Mode, FNodeFacts& Facts, const FOstraAITreeQueryCriteria& Criteria, bool bChainModes)
{
    switch (Mode)
    {
    case EMode::TypeExact:
    case EMode::TypeDerived:
        return Criteria.NodeTypes && Facts.IsOfTypes(Mode == EMode::TypeDerived);
    case EMode::TypeExactInChain:
    case EMode::TypeDerivedInChain:
    {
        if (!bChainModes || !Criteria.NodeTypes)
        {
            return false;
        }
        const bool bDerived = Mode == EMode::TypeDerivedInChain;
        if (Facts.IsOfTypes(bDerived))
        {
            return true;
        }
        // The ancestors are tested directly because Facts remembers answers for its own node only.
        for (const FOstraAILogicNode* Walk = Facts.Node.Parent; Walk; Walk = Walk->Parent)
        {
            if (IsOfType(*Walk, *Criteria.NodeTypes, bDerived))
            {
                return true;
            }
        }
        return false;
    }
    case EMode::HasTag:
    case EMode::HasTagExact:
    {
        if (!Criteria.MatchTags)
        {
            return false;
        }
        // The node's tag is looked up in the criteria's tags, not the other way round, and a node
        // without a valid tag matches neither mode.
        const FGameplayTag& Tag = Facts.TypeTag();
        return Tag.IsValid() && (Mode == EMode::HasTag ? Criteria.MatchTags->HasTag(Tag) : Criteria.MatchTags->HasTagExact(Tag));
    }
    case EMode::NotTypeDerived:
        // Without types this answers false, not true, so the negative mode matches nothing until
        // types are given.
        return Criteria.NodeTypes && !Facts.IsOfTypes(true);
    }
    return false;
}

// bAbsentAnswer decides what a missing rule means: the walk passes false for the stop rule, so
// nothing stops, and true for the accept rule, so each candidate is accepted.
bool RuleMatches(const std::optional<FOstraAITreeQueryRule>& Rule, bool bAbsentAnswer, FNodeFacts& Facts, const FOstraAILogicNode* Start,
                 const FOstraAITreeQueryCriteria& Criteria, bool bChainModes)
{
    if (!Rule)
    {
        return bAbsentAnswer;
    }
    // Start is recognised by address, so another node of the same type or tag is still matched.
    if (Rule->bNotAtStart && &Facts.Node == Start)
    {
        return false;
    }
    return ModeMatches(Rule->Mode, Facts, Criteria, bChainModes);
}

// Appends one result. Node-only queries get a path of one entry and skip the climb; otherwise the
// path runs from the outermost ancestor down to the node, leaving out PathRoot. With PathRoot as
// the root of root, branch, leaf, the path is branch, leaf.
void Record(const FOstraAILogicNode& Node, const FOstraAITreeQueryCriteria& Criteria, std::vector<FOstraAITreeQueryResult>& OutResults)
{
    FOstraAITreeQueryResult& Result = OutResults.emplace_back();
    if (Criteria.bNodeOnly.value_or(false))
    {
        Result.Path.push_back(&Node);
        Result.Node = &Node;
        return;
    }
    // The climb follows Parent, not the route of the walk, so a node reached through an alias link
    // shows its own ancestors and not the link. If PathRoot is not among them, the climb ends at
    // the top.
    for (const FOstraAILogicNode* Walk = &Node; Walk && Walk != Criteria.PathRoot; Walk = Walk->Parent)
    {
        Result.Path.push_back(Walk);
    }
    std::reverse(Result.Path.begin(), Result.Path.end());
}

// The aliases entered on the way to a pending node: an entry names its alias and the entry it was entered from.
struct FAliasChain
{
    const FOstraAILogicNode* Alias = nullptr;
    // Index of the enclosing entry in the same vector; -1 ends the chain.
    int32 Outer = -1;
};

// Follows the Outer links, so it sees the aliases on this one route only. With entries 0 {X, -1},
// 1 {Y, 0} and 2 {Z, -1}, a search from index 1 finds Y and X but not Z, so an alias entered in a
// sibling branch may be entered again.
bool ChainHolds(const std::vector<FAliasChain>& Chains, int32 Index, const FOstraAILogicNode* Alias)
{
    for (; Index >= 0; Index = Chains[Index].Outer)
    {
        if (Chains[Index].Alias == Alias)
        {
            return true;
        }
    }
    return false;
}

bool IsChainMode(EMode Mode) { return Mode == EMode::TypeExactInChain || Mode == EMode::TypeDerivedInChain; }

// What the walk knows of the node that pushed a pending node: whether it or one of its ancestors is of the chain
// rule's types. It answers for the pending node's parent when the pusher is that parent.
struct FPusherChain
{
    // Null means nothing is known, and IsInChain then climbs the parents itself.
    const FOstraAILogicNode* Pusher = nullptr;
    bool bInChain = false;
};

// The chain modes' answer (Node or an ancestor is of the types), from what the pusher knows when it is the parent.
bool IsInChain(FNodeFacts& Facts, const FPusherChain& Known, const std::vector<const UScriptStruct*>& Types, bool bDerived)
{
    const FOstraAILogicNode& Node = Facts.Node;
    if (Facts.IsOfTypes(bDerived))
    {
        return true;
    }
    // The pusher's answer counts only if the pusher really is the parent. A node pushed by an
    // include may have another parent, and then the ancestors are climbed.
    if (Known.Pusher && Known.Pusher == Node.Parent)
    {
        return Known.bInChain;
    }
    for (const FOstraAILogicNode* Walk = Node.Parent; Walk; Walk = Walk->Parent)
    {
        if (IsOfType(*Walk, Types, bDerived))
        {
            return true;
        }
    }
    return false;
}

// A pending node of a walk, with the alias chain it was reached through and its pusher's chain answer.
struct FPendingEntry
{
    const FOstraAILogicNode* Node = nullptr;
    // Index into FWalkStorage::Chains of the innermost alias entered on the way here, or -1
    // outside any alias.
    int32 Chain = -1;
    FPusherChain Pusher;
};

// What a walk keeps while it runs: the pending nodes, the last taken next, and the aliases entered.
struct FWalkStorage
{
    std::vector<FPendingEntry> Pending;
    // Entries are only added during a walk, since pending nodes and later entries refer to them by
    // index.
    std::vector<FAliasChain> Chains;

    // Pushes the entries from the last to the first, so the first is taken next.
    void PushChildren(const std::vector<FInstancedStruct>& Children, int32 Chain, const FPusherChain& Pusher)
    {
        // The index is tested before it is decremented, so the unsigned countdown ends after
        // element 0 without wrapping, and an empty list pushes nothing.
        for (size_t I = Children.size(); I-- > 0;)
        {
            // An entry that holds no logic node is pushed as null; the walk skips it when it is
            // taken.
            Pending.push_back({Children[I].GetPtr<FOstraAILogicNode>(), Chain, Pusher});
        }
    }
};

// The two overloads let CanProcessNodeIn read a plain pointer list and the walk's richer entries
// with the same code.
const FOstraAILogicNode* PendingNode(const FOstraAILogicNode* Node) { return Node; }
const FOstraAILogicNode* PendingNode(const FPendingEntry& Entry) { return Entry.Node; }

// CanProcessNode over either form of the pending list.
template <typename TEntry>
bool CanProcessNodeIn(const FOstraAILogicNode*& InOutNode, std::vector<TEntry>& Pending, FOstraAILogicTree_ExecutionContext& Context)
{
    static constexpr const char* Function = "UOstraAILogicTreeSchema::CanProcessNode";
    using ENode = FOstraAILogicNode;
    const FOstraAILogicNode* Current = InOutNode;
    // Only a filter without children starts a run of joined conditions. Any other node answers for
    // itself and leaves Pending untouched.
    if (!Current->HasWalkFact(ENode::WalkFilter) || !Current->GetChildrenArray().empty())
    {
        return Current->PassesFilter(Context);
    }
    // The first condition has nothing before it to join with, so an operator on it is reported and
    // the run fails.
    if (Current->HasWalkFact(ENode::WalkOperator))
    {
        OstraAILogicTree::ReportMessagef("%s: First compound condition node shouldn't have logical operators", Function);
        return false;
    }
    bool bResult = Current->PassesFilter(Context);
    while (!Pending.empty())
    {
        const FOstraAILogicNode* Next = PendingNode(Pending.back());
        // An empty entry or a node that is not a filter ends the run and stays pending for the
        // walk.
        if (!Next || !Next->HasWalkFact(ENode::WalkFilter))
        {
            break;
        }
        const bool bAnd = Next->HasWalkFact(ENode::WalkOperatorAnd);
        const bool bOr = Next->HasWalkFact(ENode::WalkOperatorOr);
        // A following filter without And or Or would leave the previous condition guarding
        // nothing, so the run is reported and fails. That filter is not popped.
        if (!bAnd && !bOr)
        {
            OstraAILogicTree::ReportMessagef("[%s] %s Non compound filter without children [%d | %s]", Function, Context.DescribeForMessages().c_str(),
                                             int32(Current->Id.Id), Current->GetDebugLabel(&Context).c_str());
            return false;
        }
        // The walk prepares instance data only for the node it takes itself; members taken here
        // need it before their filter runs.
        if (Next->HasWalkFact(ENode::WalkHasData))
        {
            Context.EnsureNodeInstanceData(*Next);
        }
        // Conditions join strictly left to right and short-circuit, without precedence for And.
        // For true Or second And third, second is skipped and third decides; for false And second
        // Or third, second is skipped and third decides as well.
        if (bAnd ? bResult : !bResult)
        {
            bResult = Next->PassesFilter(Context);
        }
        // Popped even if its filter was skipped; otherwise the walk would later take this
        // condition as a node of its own.
        Pending.pop_back();
        Current = Next;
        // The caller carries on from the last member taken, whose children are the ones the run
        // guards.
        InOutNode = Current;
        // A member with children closes the run, because its children are the guarded branch.
        if (!Current->GetChildrenArray().empty())
        {
            return bResult;
        }
    }
    return bResult;
}
} // namespace

namespace OstraAILogicTreeQuery
{
void QueryTree(const FOstraAILogicNode* Start, FOstraAILogicTree_ExecutionContext& Context, const FOstraAITreeQueryCriteria& Criteria,
               std::vector<FOstraAITreeQueryResult>& OutResults)
{
    // Returns before the criteria are pushed, so the context's criteria stack stays balanced.
    if (!Start)
    {
        return;
    }
    Context.QueryCriteriaStack.Add(Criteria);
    const bool bIgnoreFilters = Criteria.bIgnoreFilters.value_or(false);
    const bool bFollowLinks = Criteria.bFollowAliasLinks.value_or(false);
    // An accept rule that looks up the parent chain learns each parent's answer once, as the walk goes down.
    const bool bChainAccept = Criteria.AcceptRule && IsChainMode(Criteria.AcceptRule->Mode) && Criteria.NodeTypes;
    const bool bChainDerived = bChainAccept && Criteria.AcceptRule->Mode == EMode::TypeDerivedInChain;
    const FOstraAIService_LogicTree* Service = Context.GetService();
    FWalkStorage Walk;
    std::vector<FPendingEntry>& Pending = Walk.Pending;
    std::vector<FAliasChain>& Chains = Walk.Chains;
    Pending.push_back({Start, -1, {}});
    while (!Pending.empty())
    {
        // Copied, not referenced: the entry is popped on the next line, and later pushes may
        // reallocate the vector.
        const FPendingEntry Taken = Pending.back();
        Pending.pop_back();
        const FOstraAILogicNode* Node = Taken.Node;
        const int32 Chain = Taken.Chain;
        const FPusherChain& Pusher = Taken.Pusher;
        if (!Node)
        {
            continue;
        }
        if (Node->HasWalkFact(FOstraAILogicNode::WalkHasData))
        {
            Context.EnsureNodeInstanceData(*Node);
        }
        // A disabled node drops its whole subtree, as its children are never pushed.
        if (!Node->bEnabled)
        {
            continue;
        }
        // The chain members taken share the head's alias chain and parent.
        const bool bPasses = CanProcessNodeIn(Node, Pending, Context);
        // The filters run even when their result is ignored, because CanProcessNodeIn also takes
        // the joined conditions off the stack and moves Node to the last of them.
        if (!bPasses && !bIgnoreFilters)
        {
            continue;
        }
        const std::vector<FInstancedStruct>& Children = Node->GetChildrenArray();
        // A link that is not followed, may not be entered or names no alias is treated like an
        // ordinary node, so without children it becomes a leaf candidate.
        const bool bLinked = bFollowLinks && Node->HasWalkFact(FOstraAILogicNode::WalkAliasLink) && Node->CanEnterAliasedBranch(&Context) &&
                             !Node->GetAliasName().IsNone();
        const bool bInclude = Node->HasWalkFact(FOstraAILogicNode::WalkInclude);
        FNodeFacts Facts(*Node, Criteria);
        // Candidates are leaves and nodes picked by the stop rule or stop predicate. Links being
        // followed and includes have no children of their own to show, so they are kept from
        // passing as leaves.
        const bool bCandidate = (!bLinked && Children.empty() && !bInclude) || RuleMatches(Criteria.StopRule, false, Facts, Start, Criteria, false) ||
                                (Criteria.StopPredicate && Criteria.StopPredicate(*Node));
        if (bCandidate)
        {
            // Both forms honour bNotAtStart; the chain form reuses the pusher's answer instead of
            // climbing the parents for each candidate.
            const bool bAccepted = bChainAccept ? !(Criteria.AcceptRule->bNotAtStart && Node == Start) &&
                                                      IsInChain(Facts, Pusher, *Criteria.NodeTypes, bChainDerived)
                                                : RuleMatches(Criteria.AcceptRule, true, Facts, Start, Criteria, true);
            if (bAccepted && (!Criteria.AcceptPredicate || Criteria.AcceptPredicate(*Node)))
            {
                Record(*Node, Criteria, OutResults);
            }
            // A candidate ends its branch whether or not it was accepted, so nothing below it is
            // visited.
            continue;
        }
        // Checked after the candidate test, so a node with a pruned tag can still be recorded; the
        // tag only keeps the walk from going below it.
        if (Criteria.PruneTags)
        {
            const FGameplayTag& Tag = Facts.TypeTag();
            if (Tag.IsValid() && Criteria.PruneTags->HasTagExact(Tag))
            {
                continue;
            }
        }
        // Left empty for a followed link, because the nodes pushed next belong to the alias and
        // not to the link.
        const FPusherChain Below =
            bChainAccept && !bLinked ? FPusherChain{Node, IsInChain(Facts, Pusher, *Criteria.NodeTypes, bChainDerived)} : FPusherChain{};
        if (bLinked)
        {
            // Without a service, or for an unknown alias name, the link leads nowhere and records
            // nothing.
            const FOstraAILogicNode* Alias = Service ? Service->FindAlias(Node->GetAliasName()) : nullptr;
            if (!Alias)
            {
                continue;
            }
            // Without this check, an alias whose branch links back to it would keep the walk
            // running forever.
            if (ChainHolds(Chains, Chain, Alias))
            {
                OstraAILogicTree::ReportMessagef("[%s] %s Alias %s leads back into itself through %s; its branch is entered once.",
                                                 "UOstraAILogicTreeSchema::QueryTree", Context.DescribeForMessages().c_str(),
                                                 Node->GetAliasName().ToString().c_str(), Node->GetLabel().c_str());
                continue;
            }
            // The first alias entered becomes entry 0 with Outer -1; a link inside its branch adds
            // entry 1 with Outer 0. The children pushed below carry the index of the entry just
            // added.
            Chains.push_back({Alias, Chain});
            // The alias's children have the alias as their parent.
            FNodeFacts AliasFacts(*Alias, Criteria);
            const FPusherChain AliasChain = bChainAccept ? FPusherChain{Alias, IsInChain(AliasFacts, {}, *Criteria.NodeTypes, bChainDerived)} : FPusherChain{};
            Walk.PushChildren(Alias->GetChildrenArray(), int32(Chains.size()) - 1, AliasChain);
        }
        else if (bInclude)
        {
            // The getter is not const, hence the cast. A null result means there are no roots to
            // enter, and the include then adds nothing.
            if (std::vector<FInstancedStruct>* Roots = const_cast<FOstraAILogicNode*>(Node)->GetIncludedRootNodes())
            {
                Walk.PushChildren(*Roots, Chain, Below);
            }
        }
        else
        {
            Walk.PushChildren(Children, Chain, Below);
        }
    }
    if (!Context.QueryCriteriaStack.IsEmpty())
    {
        Context.QueryCriteriaStack.Pop();
    }
}

// Runs one query per root and appends to the same results in root order. Each root is its own
// Start, so bNotAtStart applies to each of them.
void QueryTrees(const std::vector<FInstancedStruct>& Roots, FOstraAILogicTree_ExecutionContext& Context, const FOstraAITreeQueryCriteria& Criteria,
                std::vector<FOstraAITreeQueryResult>& OutResults)
{
    for (const FInstancedStruct& Root : Roots)
    {
        QueryTree(Root.GetPtr<FOstraAILogicNode>(), Context, Criteria, OutResults);
    }
}

// For callers that keep their own stack of plain pointers. InOutNode must not be null, and Pending
// must have the next sibling on top, as the joining of conditions reads it from there.
bool CanProcessNode(const FOstraAILogicNode*& InOutNode, std::vector<const FOstraAILogicNode*>& Pending, FOstraAILogicTree_ExecutionContext& Context)
{
    return CanProcessNodeIn(InOutNode, Pending, Context);
}

// Visits each node before its children, in tree order, without evaluating filters, checking
// bEnabled or following alias links. An include continues with its included roots in place of its
// own children.
void ForEachNode(const FOstraAILogicNode* Start, const std::function<void(const FOstraAILogicNode&)>& Visit)
{
    std::vector<const FOstraAILogicNode*> Pending{Start};
    while (!Pending.empty())
    {
        const FOstraAILogicNode* Node = Pending.back();
        Pending.pop_back();
        if (!Node)
        {
            continue;
        }
        Visit(*Node);
        const std::vector<FInstancedStruct>* Children = &Node->GetChildrenArray();
        if (Node->HasWalkFact(FOstraAILogicNode::WalkInclude))
        {
            Children = const_cast<FOstraAILogicNode*>(Node)->GetIncludedRootNodes();
        }
        if (Children)
        {
            for (size_t I = Children->size(); I-- > 0;)
            {
                Pending.push_back((*Children)[I].GetPtr<FOstraAILogicNode>());
            }
        }
    }
}

// Children are tested before their parent, and the first failure ends the search. Only the
// Children member is read, so included trees are not entered, and a child slot without a logic
// node counts as a match.
bool AllNodesMatch(const FOstraAILogicNode& Node, const std::function<bool(const FOstraAILogicNode&)>& Predicate)
{
    for (const FInstancedStruct& Child : Node.Children)
    {
        const FOstraAILogicNode* ChildNode = Child.GetPtr<FOstraAILogicNode>();
        if (ChildNode && !AllNodesMatch(*ChildNode, Predicate))
        {
            return false;
        }
    }
    return Predicate(Node);
}

// A full path starts at the outermost ancestor, so the match nearest the root wins; null if none
// matches.
const FOstraAILogicNode* FindFirstInPathOfType(const FOstraAITreeQueryResult& Result, const UScriptStruct* NodeType)
{
    for (const FOstraAILogicNode* Node : Result.Path)
    {
        if (Node && Node->IsA(NodeType))
        {
            return Node;
        }
    }
    return nullptr;
}

// Finds the registrable nodes below Start, alias branches included. The walk ends at each
// registrable node and at each trigger registrar, so what lies deeper is left to them; leaves and
// registrars of other types are dropped by the accept rule.
std::vector<FOstraAITreeQueryResult> FindNestedRegistrars(const FOstraAILogicNode* Start, FOstraAILogicTree_ExecutionContext& Context)
{
    FOstraAITreeQueryCriteria Criteria;
    Criteria.NodeTypes = std::vector<const UScriptStruct*>{FOstraAILogicNode_Registrable::StaticStruct()};
    Criteria.StopRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::TypeDerived};
    Criteria.AcceptRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::TypeDerived};
    // Start is exempt, or a registrar asking what is nested in it would be stopped by this
    // predicate at once.
    Criteria.StopPredicate = [Start, &Context](const FOstraAILogicNode& Node) { return &Node != Start && Node.IsTriggerRegistrar(Context); };
    Criteria.bNodeOnly = true;
    Criteria.bFollowAliasLinks = true;
    std::vector<FOstraAITreeQueryResult> Results;
    QueryTree(Start, Context, Criteria, Results);
    return Results;
}

// Multiplies the chances from the node up to its root: 0.5 on the node and 0.5 on its parent give
// 0.25. Without chance decorators the weight is 1.
float GetChanceWeight(const FOstraAILogicNode& Node)
{
    float Weight = 1.0f;
    for (const FOstraAILogicNode* Walk = &Node; Walk; Walk = Walk->Parent)
    {
        for (const FInstancedStruct& Entry : Walk->Decorators)
        {
            if (const auto* Chance = Entry.GetPtr<FOstraAILogicNodeDecorator_RandomChance>())
            {
                Weight *= float(Chance->Chance);
                // Only the first chance decorator of a node counts.
                break;
            }
        }
    }
    return Weight;
}
} // namespace OstraAILogicTreeQuery
