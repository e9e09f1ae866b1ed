#pragma once
// Names a struct in authored data, with the parameter values handed to it: the payload type of an AI event that a
// state tree sends, for one.
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"

struct FOstraAIStructReference : FOstraAIParamContainerReference
{
    QS_DERIVED_STRUCT(FOstraAIStructReference, FOstraAIParamContainerReference)

    ~FOstraAIStructReference() override = default;
    // Linked exactly when a struct is set.
    virtual bool IsValid() const { return LinkedContainer != nullptr; }
    // "None" unlinked, else the struct's name as written (a name stored with number N prints "_N-1").
    virtual FString GetLabel() const;

    // The referenced struct; null for none.
    UObject* LinkedContainer = nullptr;
};
