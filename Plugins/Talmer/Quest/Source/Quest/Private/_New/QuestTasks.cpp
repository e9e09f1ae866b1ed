/*
 * Registers the quest task and memory profiler classes, and implements two tasks whose Execute
 * returns true only while waiting time is left.
 */
#include "_New/QuestTasks.h"
#include "_New/Tools/Profiler/QuestMemoryProfiler.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestTaskBase, "Quest")
QS_IMPLEMENT_CLASS(UQuestTask_Wait, "Quest")
QS_IMPLEMENT_CLASS(UQuestTask_CallFunc, "Quest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestMemoryBaseProfiler, "Quest")
QS_IMPLEMENT_CLASS(UQuestMemoryDummyProfiler, "Quest")

bool UQuestTask_Wait::Execute(float DeltaTime)
{
    RemainingTime -= DeltaTime;
    // A step that lands exactly on zero already returns false.
    return RemainingTime > 0.0f;
}

bool UQuestTask_CallFunc::Execute(float)
{
    if (Function)
    {
        Function();
    }
    return false;
}
