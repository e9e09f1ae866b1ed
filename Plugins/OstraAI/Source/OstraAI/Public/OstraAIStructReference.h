#pragma once
// Names a struct in authored data, with the parameter values handed to it: the payload type of an AI event that a
// state tree sends, for one.
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "Object/InstancedStruct.h"

struct FOstraAIStructReference : FOstraAIParamContainerReference
{
    QS_DERIVED_STRUCT(FOstraAIStructReference, FOstraAIParamContainerReference)

    ~FOstraAIStructReference() override = default;
    // Linked exactly when a struct is set.
    virtual bool IsValid() const { return LinkedContainer != nullptr; }
    // "None" unlinked, else the struct's name as written (a name stored with number N prints "_N-1").
    virtual FString GetLabel() const;

    // Each parameter, in the bag's order, written into the instance's property of the same name and type; the
    // instance is of the linked struct. Nothing for a null instance or an unlinked reference.
    void ApplyParametersTo(void* Instance) const;
    // A new instance of the linked struct with the parameters applied; empty when unlinked.
    FInstancedStruct MakeInstance() const;

    // The referenced struct; null for none.
    const UScriptStruct* LinkedContainer = nullptr;
};
