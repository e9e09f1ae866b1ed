/*
 * Registers the flow settings and the types through which a graph calls functions on its owner.
 * The settings are read from config, with UFlowComponent as the owner class a graph expects by
 * default. UFlowOwnerFunctionParams lists the pin names of its source node and works out which
 * object, the graph's owner or the actor behind it, can take the call.
 */
#include "FlowSettings.h"
#include "FlowAsset.h"
#include "FlowComponent.h"
#include "FlowNodeBlueprint.h"
#include "FlowOwnerFunctionParams.h"
#include "FlowOwnerInterface.h"
#include "Framework/Actor.h"
#include "LocalFlowSettings.h"
#include "Nodes/FlowNode.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FNodeColorDefinition, "Flow", [](auto& S) {
    QS_PROPERTY(S, Regular);
    QS_PROPERTY(S, Colorblind);
})
QS_IMPLEMENT_CLASS(UFlowSettings, "Flow", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, bCreateFlowSubsystemOnClients);
    QS_CONFIG_PROPERTY(C, bWarnAboutMissingIdentityTags);
    QS_CONFIG_PROPERTY(C, bLogOnSignalDisabled);
    QS_CONFIG_PROPERTY(C, bLogOnSignalPassthrough);
    QS_CONFIG_PROPERTY(C, bUseAdaptiveNodeTitles);
    QS_CONFIG_PROPERTY(C, NodeColors);
    QS_CONFIG_PROPERTY(C, DefaultExpectedOwnerClass);
})
QS_IMPLEMENT_CLASS(ULocalFlowSettings, "Flow", [](auto& C) {
    // Kept in the per-user editor config, so one user's choice of colours does not change the
    // project's Game config.
    C.Config("EditorPerProjectUserSettings");
    QS_CONFIG_PROPERTY(C, bUseColorblindNodeColors);
})
QS_IMPLEMENT_CLASS(UFlowOwnerInterface, "Flow")
QS_IMPLEMENT_CLASS(UFlowOwnerFunctionParams, "Flow")
QS_IMPLEMENT_STRUCT(FFlowOwnerFunctionRef, "Flow", [](auto& S) { QS_PROPERTY(S, FunctionName); })
QS_IMPLEMENT_CLASS(UFlowNodeBlueprint, "Flow")

UFlowSettings::UFlowSettings() : DefaultExpectedOwnerClass(UFlowComponent::StaticClass()) {}

std::vector<FName> UFlowOwnerFunctionParams::BP_GetInputNames() const
{
    // The node is held weakly; once it is gone the list of names is empty.
    const UFlowNode* Node = SourceNode.Get();
    return Node ? Node->GetInputNames() : std::vector<FName>();
}

std::vector<FName> UFlowOwnerFunctionParams::BP_GetOutputNames() const
{
    const UFlowNode* Node = SourceNode.Get();
    return Node ? Node->GetOutputNames() : std::vector<FName>();
}

// Tries the graph's owner first and, if that is a component, its actor. Returns null without a
// node, an asset or an expected class.
UObject* UFlowOwnerFunctionParams::ResolveFlowOwner(const UFlowNode* Node)
{
    const UFlowAsset* Asset = Node ? Node->GetFlowAsset() : nullptr;
    const UClass* Expected = Asset ? Asset->ExpectedOwnerClass.Get() : nullptr;
    if (!Expected)
    {
        return nullptr;
    }
    // A candidate must pass both tests: being of the expected class is not enough without the
    // owner interface.
    const auto Offers = [&](UObject* Candidate) {
        return Candidate && Candidate->IsA(Expected) && Candidate->Implements(UFlowOwnerInterface::StaticClass());
    };
    UObject* Owner = Asset->GetOwner();
    if (Offers(Owner))
    {
        return Owner;
    }
    if (auto* Component = Cast<UActorComponent>(Owner))
    {
        UObject* Actor = Component->GetOwner();
        return Offers(Actor) ? Actor : nullptr;
    }
    return nullptr;
}
