#pragma once
// What a run or a loaded save addressed that no longer exists (quest data changed since the save, say): the
// instances from the root down and the part of the path that did not resolve, kept for the designers.
#include "Core/CoreTypes.h"
#include "Object/Object.h"

#include <vector>

struct FQuestUnresolvedPath
{
    FString InstancePath;
    FString UnresolvedRest;
    bool operator==(const FQuestUnresolvedPath&) const = default;
};

class UQuestSavegameManager : public UObject
{
    QS_CLASS(UQuestSavegameManager, UObject)
public:
    void AddUnresolvedPath(const FString& InstancePath, const FString& UnresolvedRest);
    // Unless an entry with both texts equal (ASCII letter case aside) is listed already.
    void AddUnresolvedPathOnce(const FString& InstancePath, const FString& UnresolvedRest);

    std::vector<FQuestUnresolvedPath> UnresolvedPaths;
};
