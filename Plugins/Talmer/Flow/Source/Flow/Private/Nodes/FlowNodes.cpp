/*
 * Registers the abstract observer's identity tags, match type and success counters, and gives it
 * Start and Stop inputs with Success, Completed and Stopped outputs.
 */
#include "Nodes/FlowNode_ComponentObserver.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UFlowNode_ComponentObserver, "Flow", [](auto& C) {
    QS_PROPERTY(C, IdentityTags);
    QS_PROPERTY(C, IdentityMatchType);
    QS_PROPERTY(C, SuccessLimit);
    QS_PROPERTY(C, SuccessCount);
})

UFlowNode_ComponentObserver::UFlowNode_ComponentObserver()
{
    InputPins = {FFlowPin("Start"), FFlowPin("Stop")};
    OutputPins = {FFlowPin("Success"), FFlowPin("Completed"), FFlowPin("Stopped")};
}
