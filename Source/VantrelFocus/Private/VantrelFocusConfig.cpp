#include "VantrelFocusConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelFocusConfig, "VantrelFocus", [](auto& C) {
    QS_PROPERTY(C, FirstSequenceSlowMotionValue);
    QS_PROPERTY(C, FirstSequenceSlowMotionDuration);
    QS_PROPERTY(C, FirstSequenceSlowMotionSmoothOutDuration);
})
