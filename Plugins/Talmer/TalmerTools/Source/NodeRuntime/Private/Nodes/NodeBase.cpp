/*
 * Provides the base node's pin lookup and its per-class record of overridden hooks, along with two
 * simple nodes that leave through their single output as soon as they are activated. Activations
 * resolve output names through the lookup here.
 */
#include "Nodes/NodeBase.h"
#include "GraphContainerNodeInterface.h"
#include "Nodes/CoreNode_PrintString.h"
#include "Nodes/CoreNode_Reroute.h"
#include "Object/ClassRegistration.h"


namespace
{
TTypeHookRecord<UClass>& NodeHookRecord()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static TTypeHookRecord<UClass> Record;
    return Record;
}

// Gives the position of the first pin with that name, or -1, which callers test before using it as
// an index.
int32 FindNodePin(const std::vector<FNodePin>& Pins, FName Name)
{
    for (size_t I = 0; I < Pins.size(); ++I)
    {
        if (Pins[I].Name == Name)
        {
            return int32(I);
        }
    }
    return -1;
}
} // namespace

void UNodeBase::RecordOverriddenHooks(const UClass* Class, uint8 Hooks) { NodeHookRecord().Record(Class, Hooks); }

uint8 UNodeBase::GetOverriddenHooks(const UClass* Class)
{
    // A content class runs the code of the native class it derives from.
    return NodeHookRecord().FindNearest(Class, OverridesAll, [](const UClass* C) { return C->GetSuperClass(); });
}

int32 UNodeBase::FindInputIndex(FName Name) const { return FindNodePin(Inputs, Name); }
int32 UNodeBase::FindOutputIndex(FName Name) const { return FindNodePin(Outputs, Name); }

UCoreNode_PrintString::UCoreNode_PrintString()
{
    Inputs = {{FName("In")}};
    Outputs = {{FName("Out")}};
}

void UCoreNode_PrintString::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(FName("Out"));
}

UCoreNode_Reroute::UCoreNode_Reroute()
{
    // Links store pin positions, so reordering or inserting pins changes what existing links point
    // to.
    Inputs = {{FName("In")}};
    Outputs = {{FName("Out")}};
}

// Index 0 is the "Out" pin set in the constructor, so it must stay first; the print node looks its
// output up by name instead.
void UCoreNode_Reroute::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.SetResult(0); }

QS_IMPLEMENT_ABSTRACT_CLASS(UNodeBase, "NodeRuntime", [](auto& C) {
    QS_PROPERTY(C, GUID);
    QS_PROPERTY(C, Inputs);
    QS_PROPERTY(C, Outputs);
})
QS_IMPLEMENT_CLASS(UCoreNode_PrintString, "NodeRuntime", [](auto& C) {
    QS_PROPERTY(C, MessageStr);
    QS_PROPERTY(C, Duration);
    QS_PROPERTY(C, Color);
})
QS_IMPLEMENT_CLASS(UCoreNode_Reroute, "NodeRuntime")
QS_IMPLEMENT_CLASS(UGraphContainerNodeInterface, "NodeRuntime")
