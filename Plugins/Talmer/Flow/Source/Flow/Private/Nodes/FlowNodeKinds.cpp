/*
 * Registers the nodes through which signals enter, leave and nest graphs, and defines what each
 * does when it runs. Start and custom input nodes have no input pins and pass the signal to their
 * first output; finish and custom output nodes have no output pins and end in Finish or in the
 * asset's custom output. A sub-graph node asks the flow subsystem to create, restore or remove a
 * child flow. CanBeAssetInstanced gates both creation and removal, while SavedAssetInstanceName
 * leads OnLoad back to a saved child.
 */
#include "Core/StringUtils.h"
#include "FlowAsset.h"
#include "FlowSubsystem.h"
#include "Nodes/FlowNode_CustomInput.h"
#include "Nodes/FlowNode_CustomOutput.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Nodes/FlowNode_SubGraph.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FTransitionOverride, "Flow", [](auto& S) {
    QS_PROPERTY(S, bOverrideFreezeFrame);
    QS_PROPERTY(S, bFreezeFrame);
    QS_PROPERTY(S, bOverrideFadeOut);
    QS_PROPERTY(S, bPerformFadeOut);
    QS_PROPERTY(S, FadeOutTime);
    QS_PROPERTY(S, bOverrideFadeIn);
    QS_PROPERTY(S, bPerformFadeIn);
    QS_PROPERTY(S, FadeInTime);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UFlowNode_CustomPin, "Flow", [](auto& C) {
    QS_PROPERTY(C, EndTransitionOverride);
    QS_PROPERTY(C, CustomPinName);
})
QS_IMPLEMENT_CLASS(UFlowNode_Start, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_Finish, "Flow")
QS_IMPLEMENT_ABSTRACT_CLASS(UFlowNode_CustomEventBase, "Flow", [](auto& C) { QS_PROPERTY(C, EventName); })
QS_IMPLEMENT_CLASS(UFlowNode_CustomInput, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_CustomOutput, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_SubGraph, "Flow", [](auto& C) {
    QS_PROPERTY(C, Asset);
    QS_PROPERTY(C, bCanInstanceIdenticalAsset);
    // Flagged for saving because OnLoad needs this name to restore the child flow.
    QS_PROPERTY(C, SavedAssetInstanceName, EPropertyFlags::SaveGame);
})

namespace
{
const std::vector<EFlowSignalMode> FlowModesWithoutPassThrough{EFlowSignalMode::Enabled, EFlowSignalMode::Disabled};
}

UFlowNode_Start::UFlowNode_Start()
{
    InputPins.clear();
    DefaultPinName = FName("In");
    AllowedSignalModes = FlowModesWithoutPassThrough;
}

void UFlowNode_Start::ExecuteInput(const FName& PinName) { TriggerFirstOutput(true); }

UFlowNode_Finish::UFlowNode_Finish()
{
    OutputPins.clear();
    DefaultPinName = FName("Completed");
    AllowedSignalModes = FlowModesWithoutPassThrough;
}

void UFlowNode_Finish::ExecuteInput(const FName& PinName) { Finish(); }

UFlowNode_CustomEventBase::UFlowNode_CustomEventBase() { AllowedSignalModes = FlowModesWithoutPassThrough; }

UFlowNode_CustomInput::UFlowNode_CustomInput() { InputPins.clear(); }

void UFlowNode_CustomInput::ExecuteInput(const FName& PinName) { TriggerFirstOutput(true); }

UFlowNode_CustomOutput::UFlowNode_CustomOutput() { OutputPins.clear(); }

// The event is passed on only if it is named and listed in the asset's CustomOutputs; otherwise an
// error is logged. Without an asset, a named event ends in the last error, with an empty path and
// list.
void UFlowNode_CustomOutput::ExecuteInput(const FName& PinName)
{
    UFlowAsset* Asset = GetFlowAsset();
    const FString AssetPath = Asset ? Asset->GetPathName() : FString();
    if (EventName.IsNone())
    {
        LogError(QS::Printf("Attempted to trigger a CustomOutput (Node %s, Asset %s), with no EventName", GetName().c_str(), AssetPath.c_str()));
        return;
    }
    if (Asset && std::ranges::find(Asset->CustomOutputs, EventName) != Asset->CustomOutputs.end())
    {
        Asset->TriggerCustomOutput(EventName);
        return;
    }
    FString Listed;
    // Both branches yield a temporary vector, a copy of the list or an empty one, which the
    // range-for keeps alive. Outputs Won and Lost are joined as "Won, Lost".
    for (const FName& Output : Asset ? Asset->CustomOutputs : std::vector<FName>())
    {
        Listed += (Listed.empty() ? "" : ", ") + Output.ToString();
    }
    LogError(QS::Printf("Attempted to trigger a CustomOutput (Node %s, Asset %s), with EventName %s, which is not a listed CustomOutput { %s }",
                        GetName().c_str(), AssetPath.c_str(), EventName.ToString().c_str(), Listed.c_str()));
}

const FName UFlowNode_SubGraph::StartPin{"Start"};
const FName UFlowNode_SubGraph::FinishPin{"Finish"};

UFlowNode_SubGraph::UFlowNode_SubGraph()
{
    InputPins = {FFlowPin(StartPin)};
    // FinishPin has to stay first, since ForceFinishNode fires the first output.
    OutputPins = {FFlowPin(FinishPin)};
}

// Refuses a missing asset and, unless bCanInstanceIdenticalAsset is set, the very asset this
// node's graph was made from, which would otherwise start itself again.
bool UFlowNode_SubGraph::CanBeAssetInstanced() const
{
    if (Asset.IsNull())
    {
        return false;
    }
    if (bCanInstanceIdenticalAsset)
    {
        return true;
    }
    const UFlowAsset* Graph = GetFlowAsset();
    const UFlowAsset* OwnTemplate = Graph ? Graph->TemplateAsset : nullptr;
    if (!OwnTemplate)
    {
        return true;
    }
    // This may block while the asset loads. If loading fails, the soft pointer's own path is
    // compared instead; paths differing only in case count as the same asset.
    const UFlowAsset* Target = Asset.LoadSynchronous();
    const FString TargetPath = Target ? Target->GetPathName() : Asset.ToString();
    return !QS::EqualsIgnoreCase(TargetPath, OwnTemplate->GetPathName());
}

void UFlowNode_SubGraph::ExecuteInput(const FName& PinName)
{
    if (!CanBeAssetInstanced())
    {
        if (Asset.IsNull())
        {
            LogError("Missing Flow Asset");
        }
        else
        {
            LogError(QS::Printf("Asset %s cannot be instance, probably is the same as the asset owning this SubGraph node.", Asset.ToString().c_str()));
        }
        // Finishing here keeps a refused node from staying active with no child to wait for.
        Finish();
        return;
    }
    if (PinName == StartPin)
    {
        if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
        {
            Subsystem->CreateSubFlow(this);
        }
    }
    else if (!PinName.IsNone())
    {
        // Any named pin other than Start is taken as a custom input event for the child flow.
        if (const UFlowAsset* Graph = GetFlowAsset())
        {
            Graph->TriggerCustomInputFromSubGraph(this, PinName);
        }
    }
}

void UFlowNode_SubGraph::Cleanup()
{
    UFlowSubsystem* Subsystem = GetFlowSubsystem();
    if (Subsystem && CanBeAssetInstanced())
    {
        // Keep is the policy for an ordinary end; FlushContent uses Abort on the same child.
        Subsystem->RemoveSubFlow(this, EFlowFinishPolicy::Keep);
    }
}

void UFlowNode_SubGraph::PreloadContent()
{
    UFlowSubsystem* Subsystem = GetFlowSubsystem();
    if (Subsystem && CanBeAssetInstanced())
    {
        Subsystem->CreateSubFlow(this, FString(), true);
    }
}

void UFlowNode_SubGraph::FlushContent()
{
    UFlowSubsystem* Subsystem = GetFlowSubsystem();
    if (Subsystem && CanBeAssetInstanced())
    {
        Subsystem->RemoveSubFlow(this, EFlowFinishPolicy::Abort);
    }
}

void UFlowNode_SubGraph::OnLoad()
{
    // An empty name means no child was recorded, so there is nothing to restore.
    if (SavedAssetInstanceName.empty() || Asset.IsNull())
    {
        return;
    }
    if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
    {
        Subsystem->LoadSubFlow(this, SavedAssetInstanceName);
    }
    // Cleared after use, so a later OnLoad does not restore the same child again.
    SavedAssetInstanceName.clear();
}

void UFlowNode_SubGraph::ForceFinishNode() { TriggerFirstOutput(true); }
