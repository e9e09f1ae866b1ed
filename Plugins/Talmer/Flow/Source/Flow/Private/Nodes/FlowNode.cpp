/*
 * Carries signals through a graph and keeps the life cycle that node kinds build on. ReceiveSignal
 * checks the input pin and the signal mode, activates the node and calls ExecuteInput;
 * TriggerOutput looks the output up in Connections and hands the signal to the owning asset,
 * addressed by node id and pin name. Finish puts the node in its final state, runs Cleanup and
 * then tells the asset. SaveInstance and LoadInstance move the node's state to and from a record,
 * and FindRefusedRecord tries a record out beforehand.
 */
#include "Nodes/FlowNode.h"
#include "Core/StringUtils.h"
#include "FlowAsset.h"
#include "FlowSaveGame.h"
#include "FlowSettings.h"
#include "FlowSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/ActorComponent.h"
#include "Nodes/FlowNode_Finish.h"
#include "Object/ClassRegistration.h"
#include "Object/SavedProperties.h"

#include <algorithm>

QS_DEFINE_LOG_CATEGORY(LogFlow, Log);

QS_IMPLEMENT_STRUCT(FFlowPin, "Flow", [](auto& S) {
    QS_PROPERTY(S, PinName);
    QS_PROPERTY(S, PinFriendlyName);
    QS_PROPERTY(S, PinToolTip);
})
QS_IMPLEMENT_STRUCT(FConnectedPin, "Flow", [](auto& S) {
    QS_PROPERTY(S, NodeGuid);
    QS_PROPERTY(S, PinName);
})
QS_IMPLEMENT_STRUCT(FFlowPinHandle, "Flow", [](auto& S) { QS_PROPERTY(S, PinName); })
QS_IMPLEMENT_STRUCT(FFlowInputPinHandle, "Flow")
QS_IMPLEMENT_STRUCT(FFlowOutputPinHandle, "Flow")

QS_IMPLEMENT_CLASS(UFlowNode, "Flow", [](auto& C) {
    QS_PROPERTY(C, NodeGuid);
    QS_PROPERTY(C, AllowedSignalModes);
    QS_PROPERTY(C, SignalMode);
    QS_PROPERTY(C, InputPins);
    QS_PROPERTY(C, OutputPins);
    QS_PROPERTY(C, Connections);
    // The one property of the base class flagged SaveGame; the others registered here describe the
    // graph and the node's place in it.
    QS_PROPERTY(C, ActivationState, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, ConnectedFinishNode);
    QS_PROPERTY(C, bAmbiguousConnectedFinishNode);
})

UFlowNode::UFlowNode() = default;

// The world is reached through asset and subsystem, so it is null when either is absent. Callers
// have to check, as the timer node does.
UWorld* UFlowNode::GetWorld() const
{
    const UFlowSubsystem* Subsystem = GetFlowSubsystem();
    return Subsystem ? Subsystem->GetWorld() : nullptr;
}

// The asset is the node's outer object, so a node created under any other outer has no graph,
// subsystem or world.
UFlowAsset* UFlowNode::GetFlowAsset() const { return Cast<UFlowAsset>(GetOuter()); }

UFlowSubsystem* UFlowNode::GetFlowSubsystem() const
{
    const UFlowAsset* Asset = GetFlowAsset();
    return Asset ? Asset->GetFlowSubsystem() : nullptr;
}

// The asset's owner may be an actor or a component of one. An actor or component already being
// destroyed gives null, so callers do not start work on something about to go away.
AActor* UFlowNode::TryGetRootFlowActorOwner() const
{
    const UFlowAsset* Asset = GetFlowAsset();
    UObject* Owner = Asset ? Asset->GetOwner() : nullptr;
    if (auto* Actor = Cast<AActor>(Owner))
    {
        return Actor->IsActorBeingDestroyed() ? nullptr : Actor;
    }
    if (auto* Component = Cast<UActorComponent>(Owner); Component && !Component->IsBeingDestroyed())
    {
        AActor* Actor = Component->GetOwner();
        return Actor && !Actor->IsActorBeingDestroyed() ? Actor : nullptr;
    }
    return nullptr;
}

namespace
{
std::vector<FName> FlowPinNames(const std::vector<FFlowPin>& Pins)
{
    std::vector<FName> Names;
    for (const FFlowPin& Pin : Pins)
    {
        if (!Pin.PinName.IsNone())
        {
            Names.push_back(Pin.PinName);
        }
    }
    return Names;
}

bool FlowPinsHave(const std::vector<FFlowPin>& Pins, const FName& PinName)
{
    return std::ranges::any_of(Pins, [&](const FFlowPin& Pin) { return Pin.PinName == PinName; });
}
} // namespace

std::vector<FName> UFlowNode::GetInputNames() const { return FlowPinNames(InputPins); }
std::vector<FName> UFlowNode::GetOutputNames() const { return FlowPinNames(OutputPins); }
bool UFlowNode::HasInputPin(const FName& PinName) const { return FlowPinsHave(InputPins, PinName); }
bool UFlowNode::HasOutputPin(const FName& PinName) const { return FlowPinsHave(OutputPins, PinName); }

// Connections are stored on the output side only, so finding what leads into a pin means searching
// the connections of the whole graph. IsOutputConnected needs just one lookup.
bool UFlowNode::IsInputConnected(const FName& PinName) const
{
    const UFlowAsset* Asset = GetFlowAsset();
    if (!Asset)
    {
        return false;
    }
    for (const auto& [Guid, Other] : Asset->Nodes)
    {
        if (Other && std::ranges::any_of(Other->Connections, [&](const auto& Entry) {
                return Entry.second.NodeGuid == NodeGuid && Entry.second.PinName == PinName;
            }))
        {
            return true;
        }
    }
    return false;
}

bool UFlowNode::IsOutputConnected(const FName& PinName) const { return HasOutputPin(PinName) && Connections.contains(PinName); }

// Lists a target once even if several outputs lead to it, in the order Connections is walked, and
// leaves out ids the asset does not resolve.
std::vector<UFlowNode*> UFlowNode::GetConnectedNodesInOrder() const
{
    std::vector<UFlowNode*> Found;
    const UFlowAsset* Asset = GetFlowAsset();
    if (!Asset)
    {
        return Found;
    }
    for (const auto& [PinName, Connection] : Connections)
    {
        UFlowNode* Other = Asset->GetNode(Connection.NodeGuid);
        if (Other && std::ranges::find(Found, Other) == Found.end())
        {
            Found.push_back(Other);
        }
    }
    return Found;
}

// The set is ordered by pointer, so its order can differ from run to run. Use
// GetConnectedNodesInOrder where order matters.
std::set<UFlowNode*> UFlowNode::GetConnectedNodes() const
{
    const std::vector<UFlowNode*> InOrder = GetConnectedNodesInOrder();
    return {InOrder.begin(), InOrder.end()};
}

// Forwards the signal without ExecuteInput. The outputs fire with finishing turned off and the
// node finishes once after the loop; finishing per output would run Cleanup and notify the asset
// repeatedly.
void UFlowNode::OnPassThrough()
{
    // Over a copy of the pins: a node downstream may not change them, but a kind's hook might.
    const std::vector<FFlowPin> Pins = OutputPins;
    for (const FFlowPin& Pin : Pins)
    {
        if (Connections.contains(Pin.PinName))
        {
            TriggerOutput(Pin.PinName, false, EFlowPinActivationType::PassThrough);
        }
    }
    Finish();
}

void UFlowNode::ReceiveSignal(const FName& PinName)
{
    if (!HasInputPin(PinName))
    {
        return;
    }
    EFlowSignalMode Mode = SignalMode;
    if (Mode == EFlowSignalMode::Enabled)
    {
        // OnActivate runs only on the step into the active state, so later signals to a running
        // node go straight to ExecuteInput.
        if (ActivationState != EFlowNodeState::Active)
        {
            OnActivate();
            // Read again because OnActivate may have changed the mode; the signal then follows the
            // new one.
            Mode = SignalMode;
        }
        // Must come before ExecuteInput, which may finish the node. Set afterwards, it would turn
        // a completed node active again.
        ActivationState = EFlowNodeState::Active;
        if (Mode == EFlowSignalMode::Enabled)
        {
            ExecuteInput(PinName);
            return;
        }
    }
    if (Mode == EFlowSignalMode::Disabled)
    {
        if (GetDefault<UFlowSettings>()->bLogOnSignalDisabled)
        {
            LogNote(QS::Printf("Node disabled while triggering input %s", PinName.ToString().c_str()));
        }
        // A disabled node drops the signal: no output fires and the node is not finished.
        return;
    }
    if (GetDefault<UFlowSettings>()->bLogOnSignalPassthrough)
    {
        LogNote(QS::Printf("Signal pass-through on triggering input %s", PinName.ToString().c_str()));
    }
    OnPassThrough();
}

// The node finishes before the signal is handed on, so its state is already reset if the graph
// leads back to it. With bFinish the node finishes even when the pin is unknown or unconnected.
void UFlowNode::TriggerOutput(const FName& PinName, bool bFinish, EFlowPinActivationType ActivationType)
{
    // Taken before finishing: a finish node's finish may tear the instance down, but its objects live to frame end.
    UFlowAsset* Asset = GetFlowAsset();
    if (bFinish)
    {
        Finish();
    }
    if (!HasOutputPin(PinName))
    {
        return;
    }
    const auto Connection = Connections.find(PinName);
    if (Connection == Connections.end() || !Asset)
    {
        return;
    }
    // Taken by value, so the id and pin name stay valid even if Connections changes while the
    // signal is being handled.
    const FConnectedPin Target = Connection->second;
    Asset->TriggerInput(Target.NodeGuid, Target.PinName);
}

void UFlowNode::TriggerOutputPin(const FFlowOutputPinHandle& Pin, bool bFinish, EFlowPinActivationType ActivationType)
{
    TriggerOutput(Pin.PinName, bFinish, ActivationType);
}

void UFlowNode::TriggerFirstOutput(bool bFinish)
{
    if (!OutputPins.empty())
    {
        TriggerOutput(OutputPins.front().PinName, bFinish);
    }
}

// The asset is told last, so it meets a node that already has its final state and has been cleaned
// up.
void UFlowNode::Finish()
{
    Deactivate();
    if (UFlowAsset* Asset = GetFlowAsset())
    {
        Asset->FinishNode(this);
    }
}

// Ends the node without telling the asset. The asset's finish policy decides between Aborted and
// Completed; without an asset the result is Completed.
void UFlowNode::Deactivate()
{
    const UFlowAsset* Asset = GetFlowAsset();
    ActivationState = Asset && Asset->FinishPolicy == EFlowFinishPolicy::Abort ? EFlowNodeState::Aborted : EFlowNodeState::Completed;
    Cleanup();
}

void UFlowNode::LogError(const FString& Message, EFlowOnScreenMessageType OnScreenMessageType) const
{
    QS_LOG(LogFlow, Error, "%s: %s", GetPathName().c_str(), Message.c_str());
}

void UFlowNode::LogWarning(const FString& Message) const { QS_LOG(LogFlow, Warning, "%s: %s", GetPathName().c_str(), Message.c_str()); }

void UFlowNode::LogNote(const FString& Message) const { QS_LOG(LogFlow, Log, "%s: %s", GetPathName().c_str(), Message.c_str()); }

// OnSave has to come before the write, since kinds such as the timer use it to put live values
// into their saved properties.
void UFlowNode::SaveInstance(FFlowNodeSaveData& NodeRecord)
{
    NodeRecord.NodeGuid = NodeGuid;
    OnSave();
    FSavedProperties::Write(*this, NodeRecord.NodeData);
}

// Tries a record out without applying it and returns the first problem, or an empty string if the
// record fits. The kind's own range check runs on the loaded copy, so it can judge saved values
// against the node's settings and graph.
FString UFlowNode::FindRefusedRecord(const FFlowNodeSaveData& NodeRecord) const
{
    // Read into a copy under the same asset, so the node's own state is untouched and the copy still finds its graph;
    // named after the node, so that it takes no name the asset's other objects would be given.
    UObject* Outer = GetOuter();
    UFlowNode* Copy = DuplicateObject(this, Outer, MakeUniqueObjectName(Outer, GetClass(), FName(GetName() + "_SavedRecord")));
    FString Problem = FSavedProperties::ReadWhole(*Copy, NodeRecord.NodeData);
    if (Problem.empty())
    {
        Problem = Copy->FindSavedValueOutOfRange();
    }
    // Reached on success and failure alike, so the trial copy is released either way.
    Copy->MarkAsGarbage();
    return Problem;
}

// Values come first, then the asset is told, and only then does the node resume. OnLoad may fire
// outputs at once, as the checkpoint does, so by then the state must be restored and known to the
// asset. Records are not range-checked here.
void UFlowNode::LoadInstance(const FFlowNodeSaveData& NodeRecord)
{
    FSavedProperties::Read(*this, NodeRecord.NodeData);
    if (UFlowAsset* Asset = GetFlowAsset())
    {
        Asset->OnActivationStateLoaded(this);
    }
    switch (SignalMode)
    {
    case EFlowSignalMode::Enabled:
        OnLoad();
        break;
    case EFlowSignalMode::Disabled:
        LogNote("Signal disabled while loading Flow Node from SaveGame");
        // A node disabled since the save is finished, so it does not stay active with nothing left
        // to end it.
        Finish();
        break;
    case EFlowSignalMode::PassThrough:
        LogNote("Signal pass-through on loading Flow Node from SaveGame");
        OnPassThrough();
        break;
    }
}

namespace
{
// Puts one tag on each line with no trailing break: tags A and B give "A\r\nB". An empty container
// gives the fallback text.
FString JoinFlowTagNames(const FGameplayTagContainer& Tags, const char* WhenEmpty)
{
    if (Tags.IsEmpty())
    {
        return WhenEmpty;
    }
    FString Joined;
    for (const FGameplayTag& Tag : Tags)
    {
        Joined += (Joined.empty() ? "" : "\r\n") + Tag.GetTagName().ToString();
    }
    return Joined;
}
} // namespace

FString UFlowNode::GetIdentityTagDescription(const FGameplayTag& Tag)
{
    return Tag.IsValid() ? Tag.GetTagName().ToString() : FString("Missing Identity Tag");
}

FString UFlowNode::GetIdentityTagsDescription(const FGameplayTagContainer& Tags) { return JoinFlowTagNames(Tags, "Missing Identity Tag"); }

FString UFlowNode::GetNotifyTagsDescription(const FGameplayTagContainer& Tags) { return JoinFlowTagNames(Tags, "Missing Notify Tag"); }

FString UFlowNode::GetClassDescription(const UClass* Class) { return Class ? Class->GetName() : FString("Missing class"); }

// Two decimals whatever the value: 7 becomes "7.00" and 0.5 becomes "0.50".
FString UFlowNode::GetProgressAsString(float Value) { return QS::Printf("%.*f", 2, Value); }

const FString& UFlowNode::GetNoActorsFoundText()
{
    // Static because the function returns a reference, which has to stay valid after the call.
    static const FString Text = "No actors found";
    return Text;
}
