#pragma once
// A holder's choice of state tree with its own values for the tree's parameters, kept in step with the asset's
// Parameters by id: a parameter the asset renamed keeps the holder's value, one it removed goes, one it added comes
// with its default. Content writes {"StateTree": "/Game/AI/ST_Guard", "Parameters": [ … ]}.
#include "Object/PropertyBag.h"

class UStateTree;

struct FStateTreeReference
{
    QS_STRUCT(FStateTreeReference)

    const UStateTree* GetStateTree() const { return StateTree; }
    void SetStateTree(UStateTree* InStateTree);
    // Brings the parameters in step with the asset's (a holder calls it after loading, or after the asset changed).
    void SyncParameters();
    // The values to start a run with.
    const FInstancedPropertyBag& GetParameters() const { return Parameters; }
    FInstancedPropertyBag& GetMutableParameters() { return Parameters; }

    UStateTree* StateTree = nullptr;
    FInstancedPropertyBag Parameters;
};
