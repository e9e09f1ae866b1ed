#pragma once
// The achievement tags: each names the threshold (and, for some, the progress) that the achievements service keeps
// for one achievement.
#include "Tags/NativeGameplayTags.h"

QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_AllForMe);
QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_BalancedDiet);
QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_Devourer);
QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_ForbiddenKnowledge);
QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_MasterOfDefence);
QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_Miser);
QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_Smuggler);
QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_ToTheGills);
QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_Untouchable);
QS_DECLARE_NATIVE_TAG(TAG_System_Achievement_WayOfTheBlade);
