#pragma once
// Project settings of the flow-graph runtime: [/Script/Flow.FlowSettings] of the Game configuration. Read when
// needed, never cached by the run time.
#include "Core/Color.h"
#include "FlowTypes.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>

// A node style's colours in authoring tools.
struct FNodeColorDefinition
{
    QS_STRUCT(FNodeColorDefinition)
    FLinearColor Regular;
    FLinearColor Colorblind;
};

class UFlowSettings : public UDeveloperSettings
{
    QS_CLASS(UFlowSettings, UDeveloperSettings)
public:
    UFlowSettings();

    // Whether network clients get a flow subsystem (and ClientOnly components act there).
    bool bCreateFlowSubsystemOnClients = true;
    // A flow component without identity tags that starts or loads a root flow shows a permanent error.
    bool bWarnAboutMissingIdentityTags = true;
    // Node-log notes for signals reaching disabled and pass-through nodes.
    bool bLogOnSignalDisabled = true;
    bool bLogOnSignalPassthrough = true;
    // Authoring tools only.
    bool bUseAdaptiveNodeTitles = false;
    std::map<EFlowNodeStyle, FNodeColorDefinition> NodeColors;
    // The initial ExpectedOwnerClass of every flow asset made afterwards.
    TSoftClassPtr<UObject> DefaultExpectedOwnerClass;
};
