/*
 * Turns a node's choice of outputs into the activation's result list, and registers the graph
 * structs with their properties. Outputs may be given by index or by name; names are resolved
 * through the node's pins first. In the list, -1 stands for staying active and follows the chosen
 * outputs.
 */
#include "NodeRuntimeTypes.h"
#include "Nodes/NodeBase.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

FName FQuestNodeActivation::GetInputName() const
{
    if (!Node || InputIndex < 0 || InputIndex >= int32(Node->Inputs.size()))
    {
        return NAME_None;
    }
    return Node->Inputs[size_t(InputIndex)].Name;
}

bool FQuestNodeActivation::IsInput(std::string_view InputName) const
{
    if (!Node || InputIndex < 0 || InputIndex >= int32(Node->Inputs.size()))
    {
        // Without a node or a valid pin index, only an empty name matches.
        return InputName.empty();
    }
    return Node->Inputs[size_t(InputIndex)].Name.IsEqual(InputName);
}

void FQuestNodeActivation::SetResultsFrom(std::span<const int32> OutputIndices, bool bStayActive)
{
    // Earlier results are replaced, not extended. Outputs 0 and 2 with bStayActive give 0, 2, -1;
    // an empty list with it gives just -1.
    Result.Reset();
    for (int32 Index : OutputIndices)
    {
        Result.Add(Index);
    }
    if (bStayActive)
    {
        Result.Add(-1);
    }
}

void FQuestNodeActivation::SetResults(const std::vector<int32>& OutputIndices, bool bStayActive)
{
    SetResultsFrom(std::span<const int32>(OutputIndices), bStayActive);
}

void FQuestNodeActivation::SetResults(std::initializer_list<int32> OutputIndices, bool bStayActive)
{
    SetResultsFrom(std::span<const int32>(OutputIndices.begin(), OutputIndices.size()), bStayActive);
}

void FQuestNodeActivation::TriggerOutputByName(FName OutputName, bool bStayActive)
{
    const int32 Index = Node ? Node->FindOutputIndex(OutputName) : -1;
    // An unknown name leaves the earlier result as it was, and bStayActive is then ignored.
    if (Index >= 0)
    {
        SetResult(Index, bStayActive);
    }
}

void FQuestNodeActivation::TriggerOutputs(const std::vector<FName>& OutputNames, bool bStayActive)
{
    // Nodes fire a handful of outputs at most: eight indices fit without allocating.
    TInlineArray<int32, 8> Indices;
    for (FName Name : OutputNames)
    {
        // Unknown names are skipped, but the result is still reset below. If no name resolves, the
        // list ends up empty, or holds only -1 when bStayActive is set.
        if (const int32 Index = Node ? Node->FindOutputIndex(Name) : -1; Index >= 0)
        {
            Indices.Add(Index);
        }
    }
    Result.Reset();
    for (int32 Index : Indices)
    {
        Result.Add(Index);
    }
    if (bStayActive)
    {
        Result.Add(-1);
    }
}

QS_IMPLEMENT_STRUCT(FNodePin, "NodeRuntime", [](auto& S) { QS_PROPERTY(S, Name); })
QS_IMPLEMENT_STRUCT(FNodePinIn, "NodeRuntime", [](auto& S) {
    QS_PROPERTY(S, NodeGUID);
    QS_PROPERTY(S, InputPinIdx);
})
QS_IMPLEMENT_STRUCT(FNodePinOut, "NodeRuntime", [](auto& S) {
    QS_PROPERTY(S, OutputPinIdx);
    QS_PROPERTY(S, Inputs);
})
QS_IMPLEMENT_STRUCT(FNodeOutLinks, "NodeRuntime", [](auto& S) {
    QS_PROPERTY(S, GUID);
    QS_PROPERTY(S, OutLinks);
})
QS_IMPLEMENT_STRUCT(FRuntimeGraphDescriptor, "NodeRuntime", [](auto& S) {
    // Nodes are keyed by their GUID, and Connections by the GUID of the node the links leave,
    // which FNodeOutLinks repeats in its own GUID.
    QS_PROPERTY(S, GraphGuid);
    QS_PROPERTY(S, Nodes);
    QS_PROPERTY(S, Connections);
})
