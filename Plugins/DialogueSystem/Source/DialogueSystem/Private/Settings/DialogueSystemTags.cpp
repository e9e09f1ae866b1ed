/*
 * Ties C++ symbols to the dotted names of the gameplay tags under the Dialogue root, with each
 * symbol spelling its tag's path with underscores for dots.
 */
#include "Settings/DialogueSystemTags.h"

QS_DEFINE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_Bottom, "Dialogue.AutoLookAt.Bottom");
QS_DEFINE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_BottomLeft, "Dialogue.AutoLookAt.BottomLeft");
QS_DEFINE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_BottomRight, "Dialogue.AutoLookAt.BottomRight");
QS_DEFINE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_Left, "Dialogue.AutoLookAt.Left");
QS_DEFINE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_Right, "Dialogue.AutoLookAt.Right");
QS_DEFINE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_Top, "Dialogue.AutoLookAt.Top");
QS_DEFINE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_TopLeft, "Dialogue.AutoLookAt.TopLeft");
QS_DEFINE_NATIVE_TAG(TAG_Dialogue_AutoLookAt_TopRight, "Dialogue.AutoLookAt.TopRight");
QS_DEFINE_NATIVE_TAG(TAG_Dialogue_LookAtTarget, "Dialogue.LookAtTarget");
QS_DEFINE_NATIVE_TAG(TAG_Dialogue_Idle, "Dialogue.Idle");
