#pragma once
// The frame of quest nodes as far as the game's nodes use it: a node reports its failures as texts, and the
// controller that runs one activation of a node reaches its node.
#include "Core/Text.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class UQuestNode : public UObject
{
    QS_CLASS(UQuestNode, UObject)
public:
    // Logged as a warning with the node's name.
    virtual void ReportError(const FText& Text);
};

class UQuestNodeController : public UObject
{
    QS_CLASS(UQuestNodeController, UObject)
public:
    UQuestNode* GetNode() const { return Node.Get(); }
    // A failure of this activation, for the quest's designers: the node's report when there is a node, else
    // logged as a warning with the controller's name.
    virtual void ReportError(const FText& Text);
    TWeakObjectPtr<UQuestNode> Node;
};
