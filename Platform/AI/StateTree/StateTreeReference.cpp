/*
 * Keeps a holder's parameter values matched to the tree it has chosen.
 */
#include "AI/StateTree/StateTreeReference.h"
#include "AI/StateTree/StateTree.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FStateTreeReference, "StateTreeModule", [](auto& S) {
    QS_PROPERTY(S, StateTree);
    QS_PROPERTY(S, Parameters);
})

void FStateTreeReference::SetStateTree(UStateTree* InStateTree)
{
    StateTree = InStateTree;
    SyncParameters();
}

void FStateTreeReference::SyncParameters()
{
    if (!StateTree)
    {
        Parameters.Reset();
        return;
    }
    // Starts from a copy of the asset's bag, so the asset decides which parameters exist and the
    // holder's old values only fill matching ids.
    FInstancedPropertyBag InStep = StateTree->Parameters;
    InStep.CopyMatchingValuesByID(Parameters);
    Parameters = std::move(InStep);
}
