/*
 * Turns a graph of nodes into the flat, indexed form that a run works on. InitializeTree walks
 * depth first from RootNode, gives each node its position in AllNodes as execution index and drops
 * repeated children, and only then lets the composites prepare their next children.
 * UBehaviorTreeComponent looks instances up by that index, so the list and the indices must stay
 * in step. The importer registered here refuses a document with too many decorators and services.
 */
#include "AI/BehaviorTree.h"
#include "AI/BTNode.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <unordered_set>

QS_DECLARE_LOG_CATEGORY(LogBehaviorTreeAsset);
QS_DEFINE_LOG_CATEGORY(LogBehaviorTreeAsset, Log);

QS_IMPLEMENT_CLASS(UBehaviorTree, "AIModule", [](auto& C) {
    QS_PROPERTY(C, BlackboardAsset);
    QS_PROPERTY(C, RootNode, EPropertyFlags::Instanced);
})

void UBehaviorTree::PostLoad() { InitializeTree(); }

int32 UBehaviorTree::CountAuxiliaryNodes() const
{
    // Walks the graph itself, as AllNodes is still empty before InitializeTree.
    int32 Count = 0;
    std::unordered_set<const UBTNode*> Seen;
    std::vector<const UBTNode*> Pending;
    if (RootNode)
    {
        Pending.push_back(RootNode);
    }
    while (!Pending.empty())
    {
        const UBTNode* Node = Pending.back();
        Pending.pop_back();
        // A node reached by two paths is expanded once; without this a cycle would keep the loop
        // running forever.
        if (!Seen.insert(Node).second)
        {
            continue;
        }
        Count += int32(std::count_if(Node->Decorators.begin(), Node->Decorators.end(), [](const UBTDecorator* D) { return D != nullptr; }));
        Count += int32(std::count_if(Node->Services.begin(), Node->Services.end(), [](const UBTService* S) { return S != nullptr; }));
        if (const auto* Composite = Cast<UBTCompositeNode>(Node))
        {
            for (const UBTNode* Child : Composite->Children)
            {
                if (Child)
                {
                    Pending.push_back(Child);
                }
            }
        }
    }
    return Count;
}

namespace
{
bool ImportBehaviorTreeDocument(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    if (!FContentLoader::ImportDocumentProperties(Asset, Document, Context))
    {
        return false;
    }
    const int32 Auxiliary = static_cast<const UBehaviorTree*>(Asset)->CountAuxiliaryNodes();
    if (Auxiliary > UBehaviorTree::MaxAuxiliaryNodes)
    {
        Context.Error = "BehaviorTree.RootNode: " + QS::FormatGrouped(Auxiliary) + " decorators and services, beyond the limit of " +
                        QS::FormatGrouped(UBehaviorTree::MaxAuxiliaryNodes) + " a tree holds";
        return false;
    }
    return true;
}

[[maybe_unused]] const bool GBehaviorTreeDocuments =
    (FContentLoader::RegisterDocumentImporter(UBehaviorTree::StaticClass(), &ImportBehaviorTreeDocument), true);
} // namespace

void UBehaviorTree::InitializeTree()
{
    AllNodes.clear();
    // Set for a tree without a root too, so StartTree does not initialize it again at every start.
    bInitialized = true;
    std::unordered_set<const UBTNode*> Placed;
    const auto Place = [this, &Placed](UBTNode& Node, UBTCompositeNode* Parent, int32 ChildIndex) {
        if (!Placed.insert(&Node).second)
        {
            QS_LOG(LogBehaviorTreeAsset, Error, "UBehaviorTree::InitializeTree: %s: %s is placed twice", GetPathName().c_str(), Node.GetName().c_str());
            return false;
        }
        // Taken before the push, so AllNodes[ExecutionIndex] is the node itself: a root, its first
        // child and that child's decorator get 0, 1 and 2.
        Node.ExecutionIndex = int32(AllNodes.size());
        Node.ChildIndex = ChildIndex;
        AllNodes.push_back(&Node);
        Node.InitializeNode(*this, Parent);
        return true;
    };
    const auto Visit = [&](auto& Self, UBTNode& Node, UBTCompositeNode* Parent, int32 ChildIndex) -> void {
        if (!Place(Node, Parent, ChildIndex))
        {
            return;
        }
        // A node's guards and services sit in its parent's branch and are placed with the node.
        for (UBTDecorator* Decorator : Node.Decorators)
        {
            if (Decorator)
            {
                Place(*Decorator, Parent, ChildIndex);
            }
        }
        for (UBTService* Service : Node.Services)
        {
            if (Service)
            {
                Place(*Service, Parent, ChildIndex);
            }
        }
        if (auto* Composite = Cast<UBTCompositeNode>(&Node))
        {
            // Children found twice are dropped from the composite, so that a run never meets them.
            std::vector<UBTNode*> Kept;
            for (UBTNode* Child : Composite->Children)
            {
                // Null children are dropped as well, since the component's search dereferences
                // children without a test. A child that is its own ancestor is already placed,
                // which ends the recursion.
                if (Child && !Placed.contains(Child))
                {
                    Kept.push_back(Child);
                    // The index counts kept children: of A, null, B, the last gets 1, its place in
                    // the list stored below.
                    Self(Self, *Child, Composite, int32(Kept.size()) - 1);
                }
                else if (Child)
                {
                    QS_LOG(LogBehaviorTreeAsset, Error, "UBehaviorTree::InitializeTree: %s: %s is placed twice", GetPathName().c_str(), Child->GetName().c_str());
                }
            }
            // Replaced only after the loop, which still iterates the old list.
            Composite->Children = std::move(Kept);
        }
    };
    if (RootNode)
    {
        // Without a parent or child index, the root's decorators cannot abort a branch:
        // HandleAbortRequest ignores them.
        Visit(Visit, *RootNode, nullptr, INDEX_NONE);
    }
    // With every child list final.
    for (UBTNode* Node : AllNodes)
    {
        if (auto* Composite = Cast<UBTCompositeNode>(Node))
        {
            Composite->PrepareNextChildren();
        }
    }
}
