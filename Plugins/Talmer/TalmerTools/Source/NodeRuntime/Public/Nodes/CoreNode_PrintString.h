#pragma once
// Leaves through "Out" and finishes; the runtime shows nothing.
#include "Core/Color.h"
#include "Nodes/NodeBase.h"

class UCoreNode_PrintString : public UNodeBase
{
    QS_CLASS(UCoreNode_PrintString, UNodeBase)
public:
    UCoreNode_PrintString();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FString MessageStr;
    float Duration = 15.0f;
    FColor Color{255, 255, 0, 255};
};
