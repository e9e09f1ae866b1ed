/*
 * Registers the service base, two combat services, the filter node and the reaction condition with
 * reflection.
 */
#include "OstraAILogicNode_Filter.h"
#include "OstraAIReactionCondition.h"
#include "OstraAIReactionParams.h"
#include "OstraAIService.h"
#include "OstraAIService_CombatPose.h"
#include "Framework/CapsuleComponent.h"
#include "Object/ClassRegistration.h"

// Run-time state such as Parent and bRunning is not listed; BuildAIServiceTree, Start and Stop set
// it.
QS_IMPLEMENT_STRUCT(FOstraAIService, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, TickInterval);
    QS_PROPERTY(S, SubscribedEvents);
    QS_PROPERTY(S, ChildServices);
    QS_PROPERTY(S, bIsEnabled);
    QS_PROPERTY(S, bAutoStart);
})
QS_IMPLEMENT_STRUCT(FOstraAIService_Combat, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIService_CombatPose, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bNot);
    QS_PROPERTY(S, bAlwaysPass);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition, "OstraAI")
