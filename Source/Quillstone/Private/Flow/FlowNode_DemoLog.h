#pragma once
// A demo node: it writes its message to the game's log ("Flow: <Message>") and goes on through "Out", finished.
#include "Nodes/FlowNode.h"

class UFlowNode_DemoLog : public UFlowNode
{
    QS_CLASS(UFlowNode_DemoLog, UFlowNode)
public:
    FString Message;

    void ExecuteInput(const FName& PinName) override;
};
