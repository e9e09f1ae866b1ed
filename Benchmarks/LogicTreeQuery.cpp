// The typed subtree search and the first-node-of-type search over a generated finalised tree of 10,000 nodes with
// alias links and compound filter chains, in the service's query coroutine. The baseline is a plain recursive
// depth-first walk of the same nodes applying the same rules (enabled nodes, filter chains, alias links, pruned
// sequences, exact tag matches, chance products), in the same binary.
#include "BenchLogicTree.h"
#include "BenchmarkRatio.h"
#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_FilterBase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeQuery.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAITags.h"
#include "OstraGenericTree.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <map>
#include <memory>

namespace
{
// A budget rather than an exact count: Fill finishes the group it has begun and so can overshoot,
// and the root, its direct children and the marker are not charged to it.
constexpr int32 TreeNodes = 10000;

struct FBenchQueryStep : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FBenchQueryStep, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    FGameplayTag GetTypeTag() const override { return Tag; }
    FGameplayTag Tag;
};

struct FBenchQueryFilter : FOstraAILogicNode_FilterBase
{
    QS_DERIVED_STRUCT(FBenchQueryFilter, FOstraAILogicNode_FilterBase)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext&) const override { return bPasses; }
    bool bPasses = true;
};

// A type of its own, used once in the tree. GetScriptStruct has to return its own struct, because
// the plain walk finds the marker by that exact type.
struct FBenchMarker : FBenchQueryStep
{
    QS_DERIVED_STRUCT(FBenchMarker, FBenchQueryStep)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
};
} // namespace

QS_IMPLEMENT_STRUCT(FBenchQueryStep, "LogicTreeQuery")
QS_IMPLEMENT_STRUCT(FBenchQueryFilter, "LogicTreeQuery")
QS_IMPLEMENT_STRUCT(FBenchMarker, "LogicTreeQuery")

namespace
{
FInstancedStruct Step(FGameplayTag Tag, int32 Chance)
{
    FBenchQueryStep Node;
    Node.Tag = Tag;
    // A chance of 0 means no decorator at all, not a step that is never chosen.
    if (Chance)
    {
        FOstraAILogicNodeDecorator_RandomChance Decorator;
        Decorator.Chance = Chance;
        Node.Decorators.push_back(FInstancedStruct::Make(Decorator));
    }
    return FInstancedStruct::Make(Node);
}

FInstancedStruct Filter(bool bPasses, const UScriptStruct* Operator)
{
    FBenchQueryFilter Node;
    Node.bPasses = bPasses;
    if (Operator)
    {
        Node.Decorators.push_back(FInstancedStruct(Operator));
    }
    return FInstancedStruct::Make(Node);
}

// Each group: a chain (leaf filter, And filter holding a branch), a tagged step, a sequence holding steps, and every
// tenth group a link to the shared alias. Branches go three deep.
void Fill(FOstraAILogicNode& Parent, int32 Depth, int32& Budget, int32& Group)
{
    // A group adds four children, or five with a link, so a parent gets two groups unless the
    // budget ends first. Without links, a full parent's contents cost 14 at depth 3, 40 at depth
    // 2, 92 at depth 1 and 196 at depth 0. Budget and Group are references, shared by the whole
    // recursion.
    while (Budget > 0 && Parent.Children.size() < 8)
    {
        ++Group;
        Parent.Children.push_back(Filter(true, nullptr));
        // The leaf filter passes, so under And the chain's result is this filter's own bPasses: in
        // group 3, true and false give false, and the branch is pruned.
        FInstancedStruct Branch = Filter(Group % 3 != 0, FOstraAILogicNodeDecorator_And::StaticStruct());
        Budget -= 2;
        if (Depth < 3)
        {
            // If the budget is used up by now, the call adds nothing and the branch filter stays
            // without children.
            Fill(Branch.GetMutable<FOstraAILogicNode>(), Depth + 1, Budget, Group);
        }
        else
        {
            Branch.GetMutable<FOstraAILogicNode>().Children.push_back(Step(TAG_OstraAI_Action_Attack, 2));
            --Budget;
        }
        Parent.Children.push_back(std::move(Branch));
        // Group is read after the recursion, so it is the number of the latest nested group, not
        // the one used for the branch above. At the start, depths 0 to 3 open groups 1 to 4, the
        // deepest adds group 5, and depth 2 then sees 5 and makes an Attack step.
        Parent.Children.push_back(Step(Group % 2 ? TAG_OstraAI_Action_Attack : TAG_OstraAI_Action_Defense, 3));
        FInstancedStruct Sequence = Step(TAG_OstraAI_Action_Sequence, 0);
        // These two carry the searched tag but lie below a sequence, which the search does not
        // enter, so they must not show up in the result.
        Sequence.GetMutable<FOstraAILogicNode>().Children = {Step(TAG_OstraAI_Action_Attack, 0), Step(TAG_OstraAI_Action_Attack, 0)};
        Parent.Children.push_back(std::move(Sequence));
        Budget -= 4;
        if (Group % 10 == 0)
        {
            FOstraAILogicNode_Subtree Link;
            Link.NodeReference.LinkedAlias = "Shared";
            Parent.Children.push_back(FInstancedStruct::Make(Link));
            --Budget;
        }
    }
}

struct FBenchTree
{
    UOstraGenericTree* Asset = NewObject<UOstraGenericTree>();
    FInstancedStruct Alias;
    FOstraAIService_LogicTree Service;

    FBenchTree()
    {
        FOstraAILogicNode_Alias Shared;
        Shared.Name = "Shared";
        Shared.Children = {Step(TAG_OstraAI_Action_Attack, 5), Step(TAG_OstraAI_Action_Defense, 0)};
        Alias = FInstancedStruct::Make(Shared);
        Asset->RootNodes.push_back(FInstancedStruct::Make(FOstraAILogicNode{}));
        FInstancedStruct& Root = Asset->RootNodes[0];
        int32 Budget = TreeNodes;
        int32 Group = 0;
        while (Budget > 0)
        {
            FInstancedStruct Top = FInstancedStruct::Make(FOstraAILogicNode{});
            Fill(Top.GetMutable<FOstraAILogicNode>(), 0, Budget, Group);
            Root.GetMutable<FOstraAILogicNode>().Children.push_back(std::move(Top));
        }
        // The marker is the last node: the first-node search walks the whole tree to reach it.
        FBenchMarker Marker;
        Root.GetMutable<FOstraAILogicNode>().Children.push_back(FInstancedStruct::Make(Marker));
        // Linking waits until the last node is added, so that the marker is covered too. One
        // counter serves both calls, which lets the alias's ids go on after the tree's.
        uint32 NextId = 0;
        QSBenchmark::LinkLogicNodes(Root.GetMutable<FOstraAILogicNode>(), NextId);
        QSBenchmark::LinkLogicNodes(Alias.GetMutable<FOstraAILogicNode>(), NextId);
        // The service keeps a pointer into Alias, and the 0 in AliasIndex is its position in this
        // list, so Alias must not be replaced while the service is in use.
        Service.Aliases = {Alias.GetPtr<FOstraAILogicNode>()};
        Service.AliasIndex = {{FName("Shared"), 0}};
        Service.LogicTree = Asset;
        Service.QueryInstance = std::make_shared<FOstraAILogicTree_ProcessingInstance>();
        Service.QueryInstance->Mode = EOstraAILogicTree_Processing_Mode::Query;
        Service.QueryInstance->Service = &Service;
        Service.QueryInstance->CreateMainCoroutine();
    }
    // A destructor's body runs before the members go, so the instance is torn down while the
    // service and the alias still exist.
    ~FBenchTree() { Service.QueryInstance->Teardown(); }
    const FOstraAILogicNode* Root() const { return Asset->RootNodes[0].GetPtr<FOstraAILogicNode>(); }
};

FBenchTree& Tree()
{
    static FBenchTree Instance;
    return Instance;
}

void BM_LogicTreeQuery(benchmark::State& State)
{
    FBenchTree& Bench = Tree();
    const FGameplayTagContainer Tags(TAG_OstraAI_Action_Attack);
    std::map<const FOstraAILogicNode*, float> Found;
    for (auto _ : State)
    {
        // Clearing inside the timed loop leaves just the last iteration's results for the counter;
        // the baseline does the same, so the cost falls on both sides.
        Found.clear();
        Bench.Service.QueryNodes(Found, Bench.Root(), Tags);
        benchmark::DoNotOptimize(Bench.Service.FindFirstNodeOfType(FBenchMarker::StaticStruct()));
    }
    State.counters["found"] = double(Found.size());
    State.counters["marker"] = Bench.Service.FindFirstNodeOfType(FBenchMarker::StaticStruct()) ? 1.0 : 0.0;
}

// The same rules as a recursive walk.
struct FPlainQuery
{
    const FGameplayTagContainer& Tags;
    const FOstraAIService_LogicTree& Service;
    std::map<const FOstraAILogicNode*, float>& Found;
    const FOstraAILogicNode* Marker = nullptr;

    static bool IsFilter(const FOstraAILogicNode& Node) { return Node.IsA<FOstraAILogicNode_FilterBase>(); }
    // The cast holds only because the generated tree has no filter type other than
    // FBenchQueryFilter; another one would need its own test here.
    static bool Passes(const FOstraAILogicNode& Node) { return static_cast<const FBenchQueryFilter&>(Node).bPasses; }

    void WalkChildren(const std::vector<FInstancedStruct>& Children)
    {
        for (size_t I = 0; I < Children.size(); ++I)
        {
            const FOstraAILogicNode* Node = Children[I].GetPtr<FOstraAILogicNode>();
            if (!Node || !Node->bEnabled)
            {
                continue;
            }
            if (IsFilter(*Node) && Node->Children.empty())
            {
                // The chain: the following filters joined by And or Or, up to one that has children.
                bool bResult = Passes(*Node);
                while (I + 1 < Children.size())
                {
                    const FOstraAILogicNode* Next = Children[I + 1].GetPtr<FOstraAILogicNode>();
                    if (!Next || !IsFilter(*Next))
                    {
                        break;
                    }
                    // Operators apply strictly left to right, without And binding tighter than Or:
                    // A Or B And C is (A or B) and C.
                    const bool bAnd = Next->HasDecoratorOfType(FOstraAILogicNodeDecorator_And::StaticStruct());
                    bResult = bAnd ? (bResult && Passes(*Next)) : (bResult || Passes(*Next));
                    ++I;
                    if (!Next->Children.empty())
                    {
                        Node = Next;
                        break;
                    }
                }
                // A failed chain, or one that ended without a filter holding children, skips just
                // itself; the siblings after it are still walked.
                if (!bResult || Node->Children.empty())
                {
                    continue;
                }
            }
            Visit(*Node);
        }
    }
    void Visit(const FOstraAILogicNode& Node)
    {
        if (Node.GetScriptStruct() == FBenchMarker::StaticStruct() && !Marker)
        {
            Marker = &Node;
        }
        const FGameplayTag Tag = Node.GetTypeTag();
        if (Tag.IsValid() && Tags.HasTagExact(Tag))
        {
            // A match ends the descent, so matching nodes below it are not reported. The map is
            // keyed by node: the Attack step in the shared alias can be reached through many links
            // but makes one entry.
            Found[&Node] = OstraAILogicTreeQuery::GetChanceWeight(Node);
            return;
        }
        if (const FName AliasName = Node.GetAliasName(); !AliasName.IsNone())
        {
            if (const FOstraAILogicNode* Alias = Service.FindAlias(AliasName))
            {
                // The alias's children are walked, not the alias node itself. The recursion relies
                // on aliases not linking back to themselves, which holds for the shared one with
                // its two steps.
                WalkChildren(Alias->Children);
            }
            return;
        }
        // Tested after the tag match, so a search for the sequence tag itself would still report
        // the sequence.
        if (Tag == TAG_OstraAI_Action_Sequence)
        {
            return;
        }
        WalkChildren(Node.Children);
    }
};

void BM_PlainRecursiveBaseline(benchmark::State& State)
{
    FBenchTree& Bench = Tree();
    const FGameplayTagContainer Tags(TAG_OstraAI_Action_Attack);
    std::map<const FOstraAILogicNode*, float> Found;
    for (auto _ : State)
    {
        Found.clear();
        FPlainQuery Query{Tags, Bench.Service, Found};
        Query.Visit(*Bench.Root());
        benchmark::DoNotOptimize(Query.Marker);
        // The first-node search is a second walk, as the service makes it.
        FPlainQuery Second{Tags, Bench.Service, Found};
        // This walk writes the same keys into Found again, so the count stays that of one walk.
        Second.Visit(*Bench.Root());
        benchmark::DoNotOptimize(Second.Marker);
    }
    // Both benchmarks report this count, so a difference between them shows that the two searches
    // no longer follow the same rules.
    State.counters["found"] = double(Found.size());
}
} // namespace

BENCHMARK(BM_LogicTreeQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRecursiveBaseline)->Unit(benchmark::kMillisecond);

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"logic-tree query vs a plain recursive walk", "BM_LogicTreeQuery", "BM_PlainRecursiveBaseline", 1.5}});
}
