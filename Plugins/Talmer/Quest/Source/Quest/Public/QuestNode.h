#pragma once
// The frame of quest nodes as far as the game's nodes use it: a node is told which of its inputs fired, passes
// control on through its outputs by name and reports its failures as texts, and the controller that runs one
// activation of a node reaches its node.
#include "Core/Name.h"
#include "Core/Text.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UQuestNode;

// One activation of a node: the output it triggers is the activation's result.
struct FQuestNodeActivation
{
    explicit FQuestNodeActivation(const UQuestNode& InNode) : Node(&InNode) {}
    // Records the index of the node's output of that name; false (and nothing recorded) for a name it has not.
    bool TriggerOutputByName(FName OutputName);
    // The triggered output's index; -1 while none is.
    int32 Result = -1;

private:
    const UQuestNode* Node;
};

class UQuestNode : public UObject
{
    QS_CLASS(UQuestNode, UObject)
public:
    // The input pin of that name fired.
    virtual void OnInputActivated(FName InputName, FQuestNodeActivation& Activation) {}
    // The node's error channel: logged as a warning with the node's name.
    virtual void ReportError(const FText& Text);
    // The node's input and output pins, in order.
    std::vector<FName> Inputs;
    std::vector<FName> Outputs;
};

class UQuestNodeController : public UObject
{
    QS_CLASS(UQuestNodeController, UObject)
public:
    UQuestNode* GetNode() const { return Node.Get(); }
    // A failure of this activation, for the quest's designers: the node's report when there is a node, else
    // logged as a warning with the controller's name.
    virtual void ReportError(const FText& Text);
    // Something this activation waits for happened: the quest runtime evaluates the node again. Nothing
    // happens here; the runtime that drives the activation wakes its node.
    virtual void WakeUpNode() {}
    TWeakObjectPtr<UQuestNode> Node;
};
