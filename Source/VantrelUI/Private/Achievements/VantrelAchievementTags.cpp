/*
 * Defines ten native gameplay tags under System.Achievement. Each symbol mirrors its tag string,
 * with underscores in place of dots, so C++ code can refer to the tag by symbol. The two are
 * separate arguments, so renaming one does not rename the other.
 */
#include "Achievements/VantrelAchievementTags.h"

QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_AllForMe, "System.Achievement.AllForMe");
QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_BalancedDiet, "System.Achievement.BalancedDiet");
QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_Devourer, "System.Achievement.Devourer");
QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_ForbiddenKnowledge, "System.Achievement.ForbiddenKnowledge");
QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_MasterOfDefence, "System.Achievement.MasterOfDefence");
QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_Miser, "System.Achievement.Miser");
QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_Smuggler, "System.Achievement.Smuggler");
QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_ToTheGills, "System.Achievement.ToTheGills");
QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_Untouchable, "System.Achievement.Untouchable");
QS_DEFINE_NATIVE_TAG(TAG_System_Achievement_WayOfTheBlade, "System.Achievement.WayOfTheBlade");
