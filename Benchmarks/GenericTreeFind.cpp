// Finding a node of a prepared generic tree and registering its nodes through the schema (its search answered with a
// reader of its own node types, as a concrete schema answers it; registration by its per-node step) and the recursive
// walks across includes, against a plain iterative depth-first walk over the same arrays doing the same GUID and
// identifier tests and the same parent and owner writes. The tree: 10,000 nodes in all, up to eight levels deep
// counting the includes, with includes two levels deep (the outer tree includes five copies of a middle tree, which
// includes an inner one). Release build (the README's build/bench): build/bench/Benchmarks/GenericTreeFind prints the
// ratios last.
#include "BenchmarkRatio.h"
#include "Object/ClassRegistration.h"
#include "OstraGenericTreePreparation.h"

#include <benchmark/benchmark.h>

#include <vector>

struct FBenchTreeNode
{
    QS_STRUCT(FBenchTreeNode)
    virtual ~FBenchTreeNode() = default;
    int32 Id = -1;
    FGuid Guid;
    std::vector<FInstancedStruct> Children;
    const FInstancedStruct* Parent = nullptr;
    UOstraGenericTree* Owner = nullptr;
};
struct FBenchTreeInclude : FBenchTreeNode
{
    QS_DERIVED_STRUCT(FBenchTreeInclude, FBenchTreeNode)
    UOstraGenericTree* Tree = nullptr;
    std::vector<FInstancedStruct> IncludedRootNodes;
};

// The logic-tree schema's shape: each query checks the node's type and reads its field.
class UBenchTreeSchema : public UOstraGenericTreeSchema
{
    QS_CLASS(UBenchTreeSchema, UOstraGenericTreeSchema)
public:
    const FOstraAI_HookData* GetHookData(const FInstancedStruct&) const override { return nullptr; }
    const std::vector<FOstraAI_HookData>* GetIncludedHookData(const FInstancedStruct&) const override { return nullptr; }
    std::vector<FOstraAI_HookData>* GetMutableIncludedHookData(FInstancedStruct&) const override { return nullptr; }
    const std::vector<FOstraAI_Include_Override>* GetIncludedOverrideData(const FInstancedStruct&) const override { return nullptr; }
    std::vector<FOstraAI_Include_Override>* GetMutableIncludedOverrideData(FInstancedStruct&) const override { return nullptr; }
    std::vector<FOstraGenericTreeBindingData>* GetMutableIncludedBindingData(FInstancedStruct&) const override { return nullptr; }
    bool IsNodeIncluded(const FInstancedStruct&) const override { return false; }
    bool IsNodeOverriden(const FInstancedStruct&) const override { return false; }
    bool IsNodeHooked(const FInstancedStruct&) const override { return false; }
    void SetIncludedNodeType(FInstancedStruct&, EOstraGenericTreeIncludeType) const override {}
    void SetNodeEnabled(FInstancedStruct&, bool) const override {}
    void SetParent(FInstancedStruct& Node, const FInstancedStruct* Parent) const override
    {
        if (FBenchTreeNode* Typed = Node.GetMutablePtr<FBenchTreeNode>())
            Typed->Parent = Parent;
    }
    int32 GetNodeId(const FInstancedStruct& Node) const override
    {
        const FBenchTreeNode* Typed = Node.GetPtr<FBenchTreeNode>();
        return Typed ? Typed->Id : -1;
    }
    FGuid GetNodeGuid(const FInstancedStruct& Node) const override
    {
        const FBenchTreeNode* Typed = Node.GetPtr<FBenchTreeNode>();
        return Typed ? Typed->Guid : FGuid();
    }
    std::vector<FInstancedStruct>* GetNodeChildren(FInstancedStruct& Node) const override
    {
        FBenchTreeNode* Typed = Node.GetMutablePtr<FBenchTreeNode>();
        return Typed ? &Typed->Children : nullptr;
    }
    bool IsIncludeNode(const FInstancedStruct& Node) const override { return Node.GetPtr<FBenchTreeInclude>() != nullptr; }
    UOstraGenericTree* GetIncludedTree(const FInstancedStruct& Node) const override
    {
        const FBenchTreeInclude* Include = Node.GetPtr<FBenchTreeInclude>();
        return Include ? Include->Tree : nullptr;
    }
    std::vector<FInstancedStruct>* GetIncludedRootNodes(FInstancedStruct& Node) const override
    {
        FBenchTreeInclude* Include = Node.GetMutablePtr<FBenchTreeInclude>();
        return Include ? &Include->IncludedRootNodes : nullptr;
    }
    void RegisterNode(FInstancedStruct& Node, UOstraGenericTree& Tree) const override
    {
        if (FBenchTreeNode* Typed = Node.GetMutablePtr<FBenchTreeNode>())
            Typed->Owner = &Tree;
    }
    // One look at the node, as a concrete schema answers the walks.
    static FOstraGenericTreeNodeLinks ReadLinks(FInstancedStruct& Node)
    {
        FOstraGenericTreeNodeLinks Links;
        FBenchTreeNode* Typed = Node.GetMutablePtr<FBenchTreeNode>();
        if (!Typed)
            return Links;
        Links.Id = Typed->Id;
        Links.Guid = Typed->Guid;
        FBenchTreeInclude* Include = Node.GetMutablePtr<FBenchTreeInclude>();
        Links.bInclude = Include != nullptr;
        Links.IncludedTree = Include ? Include->Tree : nullptr;
        Links.Content = Include ? &Include->IncludedRootNodes : &Typed->Children;
        return Links;
    }
    FOstraGenericTreeNodeLinks GetNodeLinks(FInstancedStruct& Node) const override { return ReadLinks(Node); }
    FInstancedStruct* FindNodeIn(std::vector<FInstancedStruct>& Nodes, int32 Id, const FGuid& Guid) const override
    {
        return OstraGenericTree::FindNodeWith(Nodes, Id, Guid, [](FInstancedStruct& Node) { return ReadLinks(Node); });
    }
    FOstraGenericTreeNodeLinks RegisterNodeWithParent(FInstancedStruct& Node, const FInstancedStruct* Parent, UOstraGenericTree& Tree) const override
    {
        FOstraGenericTreeNodeLinks Links;
        FBenchTreeNode* Typed = Node.GetMutablePtr<FBenchTreeNode>();
        if (!Typed)
            return Links;
        Typed->Parent = Parent;
        Typed->Owner = &Tree;
        Links.Id = Typed->Id;
        Links.Guid = Typed->Guid;
        FBenchTreeInclude* Include = Node.GetMutablePtr<FBenchTreeInclude>();
        Links.bInclude = Include != nullptr;
        Links.IncludedTree = Include ? Include->Tree : nullptr;
        Links.Content = Include ? &Include->IncludedRootNodes : &Typed->Children;
        return Links;
    }
    void LinkIncludedTree(FInstancedStruct& Node, int32& InOutNodeCount, UOstraGenericTree&) const override
    {
        FBenchTreeInclude* Include = Node.GetMutablePtr<FBenchTreeInclude>();
        if (Include && Include->Tree)
        {
            Include->IncludedRootNodes = Include->Tree->RootNodes;
            InOutNodeCount += int32(Include->IncludedRootNodes.size());
        }
    }
};

QS_IMPLEMENT_STRUCT(FBenchTreeNode, "GenericTreeFind", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, Guid);
    QS_PROPERTY(S, Children);
})
QS_IMPLEMENT_STRUCT(FBenchTreeInclude, "GenericTreeFind", [](auto& S) {
    QS_PROPERTY(S, Tree);
    QS_PROPERTY(S, IncludedRootNodes);
})
QS_IMPLEMENT_CLASS(UBenchTreeSchema, "GenericTreeFind")

namespace
{
int32 GNextId = 0;

// A tree of Count nodes, each with up to Fanout children in heap order, the last IncludeCount (leaves of the deepest
// level) being include nodes of Included.
std::vector<FInstancedStruct> MakeNodes(int32 Count, int32 Fanout, int32 IncludeCount, UOstraGenericTree* Included)
{
    auto Make = [&](auto&& Self, int32 Index) -> FInstancedStruct {
        FInstancedStruct Node;
        FBenchTreeNode* Typed;
        if (Index >= Count - IncludeCount)
        {
            FBenchTreeInclude& Include = Node.InitializeAs<FBenchTreeInclude>();
            Include.Tree = Included;
            Typed = &Include;
        }
        else
            Typed = &Node.InitializeAs<FBenchTreeNode>();
        Typed->Id = GNextId++;
        // Every third node without a GUID, found by its identifier.
        if (Typed->Id % 3 != 0)
            Typed->Guid = FGuid(0x1000u + uint32(Typed->Id), 2, 3, 4);
        for (int32 Child = Fanout * Index + 1; Child <= Fanout * Index + Fanout && Child < Count; ++Child)
            Typed->Children.push_back(Self(Self, Child));
        return Node;
    };
    std::vector<FInstancedStruct> Roots;
    Roots.push_back(Make(Make, 0));
    return Roots;
}

UOstraGenericTree* MakeTree(std::vector<FInstancedStruct> Roots)
{
    UOstraGenericTree* Tree = NewObject<UOstraGenericTree>();
    Tree->AddToRoot();
    Tree->AssetVersion = 3;
    Tree->RootNodes = std::move(Roots);
    Tree->SchemaClass = UBenchTreeSchema::StaticClass();
    OstraGenericTree::ResolveIncludes(*Tree);
    return Tree;
}

// Outer 5,250 nodes of its own in four levels, five of its deepest being includes of the middle tree (725 in two
// levels, one include of the inner tree among them), the inner 225 in two levels: 10,000 nodes, eight levels.
UOstraGenericTree& Outer()
{
    static UOstraGenericTree* Tree = [] {
        UOstraGenericTree* Inner = MakeTree(MakeNodes(225, 224, 0, nullptr));
        UOstraGenericTree* Middle = MakeTree(MakeNodes(725, 724, 1, Inner));
        return MakeTree(MakeNodes(5250, 18, 5, Middle));
    }();
    return *Tree;
}

// The plain walk: last sibling first, a node's content before the sibling before it, as FindNode visits.
FInstancedStruct* PlainFind(std::vector<FInstancedStruct>& Roots, int32 Id, const FGuid& Guid)
{
    std::vector<std::vector<FInstancedStruct>*> Arrays{&Roots};
    std::vector<size_t> Next{Roots.size()};
    while (!Arrays.empty())
    {
        if (Next.back() == 0)
        {
            Arrays.pop_back();
            Next.pop_back();
            continue;
        }
        FInstancedStruct& Node = (*Arrays.back())[--Next.back()];
        FBenchTreeNode* Typed = Node.GetMutablePtr<FBenchTreeNode>();
        if (!Typed)
            continue;
        if (Typed->Guid.IsValid() ? (Guid.IsValid() && Typed->Guid == Guid) : Typed->Id == Id)
            return &Node;
        FBenchTreeInclude* Include = Node.GetMutablePtr<FBenchTreeInclude>();
        std::vector<FInstancedStruct>& Content = Include ? Include->IncludedRootNodes : Typed->Children;
        Arrays.push_back(&Content);
        Next.push_back(Content.size());
    }
    return nullptr;
}

void PlainRegister(std::vector<FInstancedStruct>& Roots, UOstraGenericTree& Tree)
{
    struct FItem
    {
        FInstancedStruct* Node;
        const FInstancedStruct* Parent;
        UOstraGenericTree* Owner;
    };
    std::vector<FItem> Stack;
    for (auto It = Roots.rbegin(); It != Roots.rend(); ++It)
        Stack.push_back({&*It, nullptr, &Tree});
    while (!Stack.empty())
    {
        const FItem Item = Stack.back();
        Stack.pop_back();
        FBenchTreeNode* Typed = Item.Node->GetMutablePtr<FBenchTreeNode>();
        if (!Typed)
            continue;
        Typed->Parent = Item.Parent;
        Typed->Owner = Item.Owner;
        FBenchTreeInclude* Include = Item.Node->GetMutablePtr<FBenchTreeInclude>();
        std::vector<FInstancedStruct>& Content = Include ? Include->IncludedRootNodes : Typed->Children;
        UOstraGenericTree* Owner = Include ? Include->Tree : Item.Owner;
        for (auto It = Content.rbegin(); It != Content.rend(); ++It)
            Stack.push_back({&*It, Item.Node, Owner});
    }
}

// Searches that walk the whole tree (a GUID and an identifier no node carries) and one that ends deep in the
// innermost include visited last.
struct FSearch
{
    int32 Id;
    FGuid Guid;
};
const FSearch Searches[] = {{-5, FGuid(9, 9, 9, 9)}, {-6, FGuid()}, {-7, FGuid(0x1000u + 1, 2, 3, 4)}};

void BM_FindNode(benchmark::State& State)
{
    UOstraGenericTree& Tree = Outer();
    for (auto _ : State)
        for (const FSearch& Search : Searches)
            benchmark::DoNotOptimize(OstraGenericTree::FindNode(Tree, Search.Id, Search.Guid));
}
BENCHMARK(BM_FindNode);

void BM_FindNodePlainWalk(benchmark::State& State)
{
    UOstraGenericTree& Tree = Outer();
    for (auto _ : State)
        for (const FSearch& Search : Searches)
            benchmark::DoNotOptimize(PlainFind(Tree.RootNodes, Search.Id, Search.Guid));
}
BENCHMARK(BM_FindNodePlainWalk);

void BM_RegisterNodes(benchmark::State& State)
{
    UOstraGenericTree& Tree = Outer();
    const UOstraGenericTreeSchema& Schema = *Tree.GetSchema();
    for (auto _ : State)
    {
        for (FInstancedStruct& Root : Tree.RootNodes)
            OstraGenericTree::RegisterNodes(Schema, Root, nullptr, Tree);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RegisterNodes);

void BM_RegisterNodesPlainWalk(benchmark::State& State)
{
    UOstraGenericTree& Tree = Outer();
    for (auto _ : State)
    {
        PlainRegister(Tree.RootNodes, Tree);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RegisterNodesPlainWalk);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"FindNode vs a plain depth-first walk", "BM_FindNode", "BM_FindNodePlainWalk", 1.2},
                                       {"RegisterNodes vs a plain depth-first walk", "BM_RegisterNodes", "BM_RegisterNodesPlainWalk", 1.2}});
}
