#pragma once
// What the logic-tree benchmarks do to the trees they build, as the tree's loading does.
#include "LogicTree/OstraAILogicNode.h"

namespace QSBenchmark
{
// Gives every node its dense id (pre-order), its parent link and its recorded walk facts.
inline void LinkLogicNodes(FOstraAILogicNode& Node, uint32& NextId)
{
    Node.Id.Id = NextId++;
    Node.RecordWalkFacts();
    for (FInstancedStruct& Child : Node.Children)
    {
        FOstraAILogicNode& ChildNode = Child.GetMutable<FOstraAILogicNode>();
        ChildNode.Parent = &Node;
        LinkLogicNodes(ChildNode, NextId);
    }
}
} // namespace QSBenchmark
