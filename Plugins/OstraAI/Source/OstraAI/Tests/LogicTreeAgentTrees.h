#pragma once
// Builders of the small trees the agent-level logic-tree tests run: behaviours, phases, use-triggers nodes, and the
// numbering and parent links that finalisation gives a tree.
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_UseTriggers.h"

#include <vector>

inline FInstancedStruct LTBehavior(const char* Name, bool bDefault, std::vector<FInstancedStruct> Children)
{
    FOstraAILogicNode_Behavior Node;
    Node.Name = Name;
    Node.bDefault = bDefault;
    Node.Children = std::move(Children);
    return FInstancedStruct::Make(Node);
}

inline FInstancedStruct LTPhase(const char* Name, bool bDefault, std::vector<FInstancedStruct> Children)
{
    FOstraAILogicNode_Phase Node;
    Node.Name = Name;
    Node.bDefault = bDefault;
    Node.Children = std::move(Children);
    return FInstancedStruct::Make(Node);
}

inline FInstancedStruct LTUseTriggers(const char* Alias,
                                      EOstraAILogicNode_Trigger_RegistrationMode Mode = EOstraAILogicNode_Trigger_RegistrationMode::ByParentBehavior)
{
    FOstraAILogicNode_UseTriggers Node;
    FOstraAINodeReference Reference;
    Reference.LinkedAlias = Alias;
    Node.Triggers = {Reference};
    Node.RegistrationMode = Mode;
    return FInstancedStruct::Make(Node);
}

// Gives every node its dense id (pre-order) and its parent link, as finalisation does.
inline void LTNumberNodes(FOstraAILogicNode& Node, uint32& Next)
{
    Node.Id.Id = Next++;
    for (FInstancedStruct& Child : Node.Children)
    {
        if (FOstraAILogicNode* ChildNode = Child.GetMutablePtr<FOstraAILogicNode>())
        {
            ChildNode->Parent = &Node;
            LTNumberNodes(*ChildNode, Next);
        }
    }
}
