#pragma once
// Each input fires one numbered output at random, by default never the one it chose last time (kept by the flow
// subsystem, not saved). The node stays active.
#include "Nodes/FlowNode.h"

class UFlowNode_RandomPath : public UFlowNode
{
    QS_CLASS(UFlowNode_RandomPath, UFlowNode)
public:
    UFlowNode_RandomPath();

    bool bNoRepetition = true;

    void ExecuteInput(const FName& PinName) override;

    // 0 to Count - 1 from the shared 15-bit generator, scaled as the original game did.
    static int32 RandomIndex(int32 Count);

protected:
    // Numbered outputs "0" up to and including LastIndex.
    explicit UFlowNode_RandomPath(int32 LastIndex);
};
