#pragma once
// The small types every part of the flow-graph runtime shares: pins and connections, signal modes, node states,
// finish policies, net modes and the runtime's log category.
#include "Core/Guid.h"
#include "Core/Log.h"
#include "Core/Name.h"
#include "Core/Text.h"
#include "Object/ObjectMacros.h"

// The node log and the runtime's own errors; nothing depends on what it shows.
QS_DECLARE_LOG_CATEGORY(LogFlow);

// How a node reacts to a signal on one of its inputs: it runs, ignores it, or hands it straight on.
QS_ENUM(EFlowSignalMode, uint8, Enabled, Disabled, PassThrough)
// Run-time state of a node copy; the only state every node saves.
QS_ENUM(EFlowNodeState, uint8, NeverActivated, Active, Completed, Aborted)
// Why an output fired; carried for diagnostics, it changes nothing.
QS_ENUM(EFlowPinActivationType, uint8, Default, Forced, PassThrough)
// How a graph is finished: its nodes end Completed (Keep) or Aborted (Abort).
QS_ENUM(EFlowFinishPolicy, uint8, Keep, Abort)
// Where an operation of a flow component may run.
QS_ENUM(EFlowNetMode, uint8, Any, Authority, ClientOnly, ServerOnly, SinglePlayerOnly)
// A node kind's look in authoring tools; the run time reads nothing of it.
QS_ENUM(EFlowNodeStyle, uint8, Default, Custom, StartEnd, Choice, Response, Fact, Branch, AndRandSeq, Misc, Debug)

// A named entry or exit of a node. Pins match by name alone (ignoring case); the friendly name and the tooltip
// are shown by tools only.
struct FFlowPin
{
    QS_STRUCT(FFlowPin)
    FFlowPin() = default;
    FFlowPin(FName InPinName) : PinName(InPinName) {}
    FFlowPin(const char* InPinName) : PinName(InPinName) {}

    FName PinName;
    // Shown instead of the name when not empty.
    FText PinFriendlyName;
    FString PinToolTip;

    bool operator==(const FFlowPin& Other) const { return PinName == Other.PinName; }
};

// The input pin at the far end of an output's connection.
struct FConnectedPin
{
    QS_STRUCT(FConnectedPin)
    FGuid NodeGuid;
    FName PinName;

    bool operator==(const FConnectedPin&) const = default;
};

// A pin of a node named for a caller; the two kinds say which side it is on.
struct FFlowPinHandle
{
    QS_STRUCT(FFlowPinHandle)
    FName PinName;
};
struct FFlowInputPinHandle : FFlowPinHandle
{
    QS_DERIVED_STRUCT(FFlowInputPinHandle, FFlowPinHandle)
};
struct FFlowOutputPinHandle : FFlowPinHandle
{
    QS_DERIVED_STRUCT(FFlowOutputPinHandle, FFlowPinHandle)
};

namespace FlowPins
{
// The default pins every node starts with.
inline const FName DefaultInput{"In"};
inline const FName DefaultOutput{"Out"};
} // namespace FlowPins
