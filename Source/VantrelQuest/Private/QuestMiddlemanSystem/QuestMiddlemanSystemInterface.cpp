/*
 * Registers the two condition record classes and the abstract middleman interface with reflection;
 * only bReached is exposed as a property.
 */
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestConditionRecord, "VantrelQuest")
QS_IMPLEMENT_CLASS(UQuestConditionReachedRecord, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, bReached); })
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestMiddlemanSystemInterface, "VantrelQuest")
