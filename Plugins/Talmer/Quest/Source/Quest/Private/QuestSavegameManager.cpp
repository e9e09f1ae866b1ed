/*
 * Keeps a list of quest paths that could not be matched to a node or sketch and logs a warning for
 * each entry as it is added.
 */
#include "QuestSavegameManager.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestSavegameManager, "Quest")

namespace
{
QS_DEFINE_LOG_CATEGORY(LogQuestSavegame, Log);
}

void UQuestSavegameManager::AddUnresolvedPath(const FString& InstancePath, const FString& UnresolvedRest)
{
    QS_LOG(LogQuestSavegame, Warning, "Quest path not resolved: %s%s", InstancePath.c_str(), UnresolvedRest.c_str());
    UnresolvedPaths.push_back({InstancePath, UnresolvedRest});
}

// Compares both parts without regard to case, so a repeat is neither stored nor logged again.
// AddUnresolvedPath makes no such check.
void UQuestSavegameManager::AddUnresolvedPathOnce(const FString& InstancePath, const FString& UnresolvedRest)
{
    const bool bListed = std::any_of(UnresolvedPaths.begin(), UnresolvedPaths.end(), [&](const FQuestUnresolvedPath& Entry) {
        return QS::EqualsIgnoreCase(Entry.InstancePath, InstancePath) && QS::EqualsIgnoreCase(Entry.UnresolvedRest, UnresolvedRest);
    });
    if (!bListed)
    {
        AddUnresolvedPath(InstancePath, UnresolvedRest);
    }
}
