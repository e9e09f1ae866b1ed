#include "Characters/LookAt/QuillstoneLookAtConfigs.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneLookAtTurnConfig, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstoneLookAtTargetTransientTrackingConfig, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstoneRandomLookAtConfig, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstonePasserbyLookAtConfig, "Quillstone")
