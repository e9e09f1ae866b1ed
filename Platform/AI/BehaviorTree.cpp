#include "AI/BehaviorTree.h"
#include "AI/BTNode.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogBehaviorTreeAsset);
QS_DEFINE_LOG_CATEGORY(LogBehaviorTreeAsset, Log);

QS_IMPLEMENT_CLASS(UBehaviorTree, "AIModule", [](auto& C) {
    QS_PROPERTY(C, BlackboardAsset);
    QS_PROPERTY(C, RootNode, EPropertyFlags::Instanced);
})

void UBehaviorTree::PostLoad() { InitializeTree(); }

void UBehaviorTree::InitializeTree()
{
    AllNodes.clear();
    bInitialized = true;
    const auto Place = [this](UBTNode& Node, UBTCompositeNode* Parent, int32 ChildIndex) {
        if (std::find(AllNodes.begin(), AllNodes.end(), &Node) != AllNodes.end())
        {
            QS_LOG(LogBehaviorTreeAsset, Error, "UBehaviorTree::InitializeTree: %s: %s is placed twice", GetPathName().c_str(), Node.GetName().c_str());
            return false;
        }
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
                if (Child && std::find(AllNodes.begin(), AllNodes.end(), Child) == AllNodes.end())
                {
                    Kept.push_back(Child);
                    Self(Self, *Child, Composite, int32(Kept.size()) - 1);
                }
                else if (Child)
                {
                    QS_LOG(LogBehaviorTreeAsset, Error, "UBehaviorTree::InitializeTree: %s: %s is placed twice", GetPathName().c_str(), Child->GetName().c_str());
                }
            }
            Composite->Children = std::move(Kept);
        }
    };
    if (RootNode)
    {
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
