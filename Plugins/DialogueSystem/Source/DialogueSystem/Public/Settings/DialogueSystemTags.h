#pragma once
// The dialogue system's native tags: directions of automatic look-at, the parent of custom look-at targets and the
// dialogue idle.
#include "Tags/NativeGameplayTags.h"

QS_DECLARE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_Bottom);
QS_DECLARE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_BottomLeft);
QS_DECLARE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_BottomRight);
QS_DECLARE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_Left);
QS_DECLARE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_Right);
QS_DECLARE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_Top);
QS_DECLARE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_TopLeft);
QS_DECLARE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_TopRight);
QS_DECLARE_NATIVE_TAG(TAG_Dialogue_LookAtTarget);
QS_DECLARE_NATIVE_TAG(TAG_Dialogue_Idle);
