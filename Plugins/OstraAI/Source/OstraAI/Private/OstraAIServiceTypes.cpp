#include "OstraAICombatPayloads.h"
#include "OstraAIFocusPayloads.h"
#include "OstraAIItemPayloads.h"
#include "OstraAILogicNode_Filter.h"
#include "OstraAIReactionCondition.h"
#include "OstraAIReactionParams.h"
#include "OstraAIService.h"
#include "OstraAIService_CombatPose.h"
#include "VantrelAIConfig.h"
#include "VantrelAIService_Combat.h"
#include "VantrelAIService_RootMotionScaling.h"
#include "Framework/CapsuleComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAIService, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, TickInterval);
    QS_PROPERTY(S, SubscribedEvents);
    QS_PROPERTY(S, ChildServices);
    QS_PROPERTY(S, bIsEnabled);
    QS_PROPERTY(S, bAutoStart);
})
QS_IMPLEMENT_STRUCT(FOstraAIService_Combat, "OstraAI")
QS_IMPLEMENT_STRUCT(FVantrelAIService_Combat, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIService_CombatPose, "OstraAI")
QS_IMPLEMENT_CLASS(UVantrelAIConfig, "OstraAI", [](auto& C) { QS_PROPERTY(C, bEnableGuardAnimationDuringMovement); })
QS_IMPLEMENT_STRUCT(FVantrelAIService_RootMotionScaling, "OstraAI", [](auto& S) { QS_PROPERTY(S, CapsuleComp); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bNot);
    QS_PROPERTY(S, bAlwaysPass);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_EngageInCombat, "OstraAI")

// The montage is handed over in memory only; nothing addresses it by name.
QS_IMPLEMENT_STRUCT(FOstraAI_ItemStolen_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bAllowExtraPoliceSpawning);
    QS_PROPERTY(S, bAtRiskOfPunishment);
})
QS_IMPLEMENT_STRUCT(FOstraAI_ExitedVats_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, StartTimeOffset);
    QS_PROPERTY(S, bBlendInstant);
})
QS_IMPLEMENT_STRUCT(OstraAI_HitFromWorldDirection_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, Tags); })
QS_IMPLEMENT_STRUCT(OstraAI_CombatMode_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, CombatMode); })
QS_IMPLEMENT_STRUCT(OstraAI_WeaponEquipped_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, WeaponTag); })
QS_IMPLEMENT_STRUCT(FOstraAI_AttackHit_Payload, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAI_AttackDefended_Payload, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAI_WithStub_Payload, "OstraAI")
