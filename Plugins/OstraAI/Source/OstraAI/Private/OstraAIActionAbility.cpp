#include "OstraAIActionAbility.h"
#include "BTTaskDashToParameters.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAIActionAbility, "OstraAI")
QS_IMPLEMENT_CLASS(UBTTaskDashToParameters, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, AcceptableRadius);
    QS_PROPERTY(C, MaxDashNumbers);
    QS_PROPERTY(C, MinDashNumbers);
    QS_PROPERTY(C, MaxDashDistance);
    QS_PROPERTY(C, MinDashDistance);
    QS_PROPERTY(C, MaxDistortionLeftRight);
    QS_PROPERTY(C, MinDistortionLeftRight);
    QS_PROPERTY(C, MaxDistortionForward);
    QS_PROPERTY(C, MaxDistortionBackward);
    QS_PROPERTY(C, bAlwaysTryToChangeDashSides);
    QS_PROPERTY(C, bShowDebug);
})
