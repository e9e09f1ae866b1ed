#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationGroupDefinition.h"

TAutoConsoleVariable<float> CVarFormationChangePositionDistance("ov.ai.OstraFormation.ChangePositionDistance", 500.0f, "");

QS_IMPLEMENT_CLASS(UQuillstoneFormationGroup, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TransportDefinition);
    C.template Function<&UQuillstoneFormationGroup::OnCharacterDied>("OnCharacterDied");
    C.template Function<&UQuillstoneFormationGroup::OnCinematicStarted>("OnCinematicStarted");
    C.template Function<&UQuillstoneFormationGroup::OnCinematicFinished>("OnCinematicFinished");
})

QS_IMPLEMENT_CLASS(UQuillstoneTransportDefinition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TransportAIFaction);
    QS_PROPERTY(C, GroupDefinition);
    QS_PROPERTY(C, TransportDefinition);
    QS_PROPERTY(C, ReactionConfig);
    QS_PROPERTY(C, bBasedOnAlertLevel);
    QS_PROPERTY(C, TransportGuardAreaSize);
    QS_PROPERTY(C, TransportAggressionAreaSize);
    QS_PROPERTY(C, TransportCombatArea);
    QS_PROPERTY(C, TransportGuardAreaSizePerAlertLevel);
    QS_PROPERTY(C, TransportAggressionAreaSizePerAlertLevel);
    QS_PROPERTY(C, TransportCombatAreaPerAlertLevel);
    QS_PROPERTY(C, bRemovePawnsOnDefeat);
    QS_PROPERTY(C, bResetTransportAfterDefeat);
    QS_PROPERTY(C, ResetAfterTime);
    QS_PROPERTY(C, TransportActiveCombatAreaSize);
})
