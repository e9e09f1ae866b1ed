#pragma once
// What the logic-tree benchmarks do to the trees they build, as the tree's loading does.
#include "LogicTree/OstraAILogicNode.h"

namespace QSBenchmark
{
// Gives every node its dense id (pre-order) and its parent link.
inline void LinkLogicNodes(FOstraAILogicNode& Node, uint32& NextId)
{
    Node.Id.Id = NextId++;
    for (FInstancedStruct& Child : Node.Children)
    {
        FOstraAILogicNode& ChildNode = Child.GetMutable<FOstraAILogicNode>();
        ChildNode.Parent = &Node;
        LinkLogicNodes(ChildNode, NextId);
    }
}
} // namespace QSBenchmark
