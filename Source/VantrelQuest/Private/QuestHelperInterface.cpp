/*
 * Registers the abstract quest helper interface class under its module name.
 */
#include "QuestHelperInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestHelperInterface, "VantrelQuest")
