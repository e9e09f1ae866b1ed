#include "VantrelFocusConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelFocusConfig, "VantrelFocus", [](auto& C) {
    C.Property("FirstSequenceSlowMotionValue", &UVantrelFocusConfig::FirstSequenceSlowMotionValue);
    C.Property("FirstSequenceSlowMotionDuration", &UVantrelFocusConfig::FirstSequenceSlowMotionDuration);
    C.Property("FirstSequenceSlowMotionSmoothOutDuration", &UVantrelFocusConfig::FirstSequenceSlowMotionSmoothOutDuration);
})
