#pragma once
// The records of compiled node graphs (nodes by id, connections from output pins to input pins) and the frame a
// node is activated in: the run context and the activation record.
#include "Core/Guid.h"
#include "Core/InlineArray.h"
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

#include <initializer_list>
#include <map>
#include <span>
#include <vector>

class UGameInstance;
class UNodeBase;
class UWorld;

// The state of a node's graph as the node's state hook is told it: EQSS_Active while the graph runs on (the node
// itself stopped being active), EQSS_CleanDeactivated when the graph was torn down, EQSS_Done when it ended and
// EQSS_Reset when it started over; EQSS_Inactive before it ran.
QS_ENUM(ENodeGraphState, uint8, EQSS_Inactive = 0, EQSS_Active = 1, EQSS_CleanDeactivated = 2, EQSS_Done = 3, EQSS_Reset = 4)

struct FNodePin
{
    QS_STRUCT(FNodePin)
    FNodePin() = default;
    // Node kinds list their pins by name.
    FNodePin(FName InName) : Name(InName) {}
    FName Name;
    bool operator==(const FNodePin&) const = default;
};

// One target of an output: the node and the index into its Inputs.
struct FNodePinIn
{
    QS_STRUCT(FNodePinIn)
    int64 NodeGUID = 0;
    int32 InputPinIdx = 0;
    bool operator==(const FNodePinIn&) const = default;
};

// The targets of one output, in the order activations are passed on.
struct FNodePinOut
{
    QS_STRUCT(FNodePinOut)
    int32 OutputPinIdx = 0;
    std::vector<FNodePinIn> Inputs;
    bool operator==(const FNodePinOut&) const = default;
};

// The connected outputs of one source node, in the order activations are passed on.
struct FNodeOutLinks
{
    QS_STRUCT(FNodeOutLinks)
    int64 GUID = 0;
    std::vector<FNodePinOut> OutLinks;
    bool operator==(const FNodeOutLinks&) const = default;
};

using FRuntimeNodeMap = std::map<int64, UNodeBase*>;
using FRuntimeConnectionMap = std::map<int64, FNodeOutLinks>;

// One compiled graph: its template nodes by id and their connections. A connection may name a node the graph
// lacks; the run loop skips it.
struct FRuntimeGraphDescriptor
{
    QS_STRUCT(FRuntimeGraphDescriptor)
    FGuid GraphGuid;
    FRuntimeNodeMap Nodes;
    FRuntimeConnectionMap Connections;
};

// How an activation runs: normally, or re-creating waiting nodes after a load (they recreate their controllers
// but do not leave through outputs).
QS_ENUM(EQuestActivationMode, int32, Normal = 0, Restore = 1)

// What everything that activates nodes is given.
struct FQuestRunContext
{
    UWorld* World = nullptr;
    UGameInstance* GameInstance = nullptr;
    EQuestActivationMode Mode = EQuestActivationMode::Normal;
};

// The record a node receives when it is activated: the input it arrived at (-1 at an output or on a wake-up) and
// the output indices it leaves through, where -1 keeps it active and waiting. Starts as [-1].
struct FQuestNodeActivation
{
    using FResultList = TInlineArray<int32, 4>;

    FQuestNodeActivation() { Result.Add(-1); }
    FQuestNodeActivation(UNodeBase* InNode, int32 InInputIndex) : Node(InNode), InputIndex(InInputIndex) { Result.Add(-1); }

    // The input pin's name, or the empty name when the index is not valid.
    FName GetInputName() const;
    // The activation arrived at the input of that name; with no valid index, true only for the empty name.
    bool IsInput(std::string_view InputName) const;
    // Result becomes [OutputIndex], followed by -1 when the node stays active.
    void SetResult(int32 OutputIndex, bool bStayActive = false)
    {
        Result.Reset();
        Result.Add(OutputIndex);
        if (bStayActive)
        {
            Result.Add(-1);
        }
    }
    // Result becomes the indices, followed by -1 when the node stays active.
    void SetResults(const std::vector<int32>& OutputIndices, bool bStayActive = false);
    void SetResults(std::initializer_list<int32> OutputIndices, bool bStayActive = false);
    // SetResult with the index of the named output; a name the node lacks leaves Result as it is.
    void TriggerOutputByName(FName OutputName, bool bStayActive = false);
    void TriggerOutput(std::string_view OutputName, bool bStayActive = false) { TriggerOutputByName(FName(OutputName), bStayActive); }
    // Result becomes the indices of the known names, in order (unknown ones are skipped), followed by -1 when the
    // node stays active: with no known name and no -1 the node finishes without firing.
    void TriggerOutputs(const std::vector<FName>& OutputNames, bool bStayActive = false);
    // Whether an entry is negative: the node stays active.
    bool StaysActive() const
    {
        for (int32 Entry : Result)
        {
            if (Entry < 0)
            {
                return true;
            }
        }
        return false;
    }

    UNodeBase* Node = nullptr;
    int32 InputIndex = -1;
    FResultList Result;

private:
    void SetResultsFrom(std::span<const int32> OutputIndices, bool bStayActive);
};
