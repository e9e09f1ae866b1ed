#pragma once
// Finding nodes of a finalised logic tree without running them: a depth-first walk from a start node on behalf of an
// execution context, with the enabling and filter rules of execution, following alias links and include copies. The
// criteria say what is a candidate (not entered), what is recorded and what is pruned. An alias is entered at most
// once along one path of a walk, so a subtree whose alias leads back into it cannot make the walk endless.
// Stateless beyond one call; game thread only.
#include "LogicTree/OstraAILogicTreeTypes.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <optional>
#include <vector>

struct FOstraAILogicNode;
struct FOstraAILogicTree_ExecutionContext;

QS_ENUM(EOstraAITreeQueryMatchMode, uint8, TypeExact = 0, TypeDerived = 1, TypeExactInChain = 2, TypeDerivedInChain = 3, HasTag = 4, HasTagExact = 5,
        NotTypeDerived = 6)

struct FOstraAITreeQueryRule
{
    EOstraAITreeQueryMatchMode Mode = EOstraAITreeQueryMatchMode::TypeExact;
    // The start node never matches.
    bool bNotAtStart = false;
};

struct FOstraAITreeQueryCriteria
{
    using FPredicate = std::function<bool(const FOstraAILogicNode&)>;

    // Read by the tag filters while a query runs; the walk itself never does.
    std::optional<FGameplayTagContainer> FilterTags;
    std::optional<FGameplayTagContainer> MatchTags;
    // A node whose tag is exactly one of these is not entered.
    std::optional<FGameplayTagContainer> PruneTags;
    std::optional<std::vector<const UScriptStruct*>> NodeTypes;
    std::optional<FOstraAITreeQueryRule> StopRule;
    FPredicate StopPredicate;
    std::optional<FOstraAITreeQueryRule> AcceptRule;
    FPredicate AcceptPredicate;
    // Path recording stops below this node.
    const FOstraAILogicNode* PathRoot = nullptr;
    std::optional<bool> bNodeOnly;
    std::optional<bool> bIgnoreFilters;
    std::optional<bool> bFollowAliasLinks;
};

struct FOstraAITreeQueryResult
{
    // Filled by the tag filters on the recorded path, not by the walk.
    FGameplayTagContainer Tags;
    // Outermost recorded ancestor first, the found node last.
    std::vector<const FOstraAILogicNode*> Path;
    // The found node when only the node is recorded.
    const FOstraAILogicNode* Node = nullptr;
};

namespace OstraAILogicTreeQuery
{
// Appends what the criteria find below Start (Start included) to OutResults.
void QueryTree(const FOstraAILogicNode* Start, FOstraAILogicTree_ExecutionContext& Context, const FOstraAITreeQueryCriteria& Criteria,
               std::vector<FOstraAITreeQueryResult>& OutResults);
// QueryTree from every root in order.
void QueryTrees(const std::vector<FInstancedStruct>& Roots, FOstraAILogicTree_ExecutionContext& Context, const FOstraAITreeQueryCriteria& Criteria,
                std::vector<FOstraAITreeQueryResult>& OutResults);
// The filter check of the walk; a leaf filter consumes the compound chain of siblings that follows it from Pending
// (whose top is the next sibling) and leaves InOutNode at the last member taken.
bool CanProcessNode(const FOstraAILogicNode*& InOutNode, std::vector<const FOstraAILogicNode*>& Pending, FOstraAILogicTree_ExecutionContext& Context);
// Pre-order, in authored order, through include copies.
void ForEachNode(const FOstraAILogicNode* Start, const std::function<void(const FOstraAILogicNode&)>& Visit);
// The predicate holds for the node and every node below it through Children.
bool AllNodesMatch(const FOstraAILogicNode& Node, const std::function<bool(const FOstraAILogicNode&)>& Predicate);
// The first node of the result's path whose struct is or derives from the type.
const FOstraAILogicNode* FindFirstInPathOfType(const FOstraAITreeQueryResult& Result, const UScriptStruct* NodeType);
// The registrable nodes below Start, through alias links, without entering nested trigger registrars.
std::vector<FOstraAITreeQueryResult> FindNestedRegistrars(const FOstraAILogicNode* Start, FOstraAILogicTree_ExecutionContext& Context);
// The product of the first random-chance decorator's Chance of the node and of each ancestor (1 for none).
float GetChanceWeight(const FOstraAILogicNode& Node);
} // namespace OstraAILogicTreeQuery
