#pragma once
// A designer's note on the way: any input passes to "Out". Its message and display settings are authoring data;
// the game shows nothing.
#include "Core/Color.h"
#include "Nodes/FlowNode.h"

QS_ENUM(EFlowLogVerbosity, uint8, Error, Warning, Display, Log, Verbose, VeryVerbose)

class UFlowNode_Log : public UFlowNode
{
    QS_CLASS(UFlowNode_Log, UFlowNode)
public:
    FString Message = "Log!";
    EFlowLogVerbosity Verbosity = EFlowLogVerbosity::Warning;
    bool bPrintToScreen = true;
    // Seconds on screen.
    float Duration = 5.0f;
    FColor TextColor{255, 255, 0, 255};

    void ExecuteInput(const FName& PinName) override;
};
