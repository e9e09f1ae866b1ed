#pragma once
// The class the failed-node log is declared as. Failures found while running or restoring quests are kept by the
// quest save manager (QuestSavegameManager.h), so the logger holds nothing and does nothing itself.
#include "Object/Object.h"

class UFailedNodesLogger : public UObject
{
    QS_CLASS(UFailedNodesLogger, UObject)
};
