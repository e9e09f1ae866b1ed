#pragma once
// Keep the player's loadouts aside and put them back: the player's inventory caches or restores them, then the node
// leaves through "Out".
#include "QuestNode.h"

class UQuestNodeCachePlayerLoadouts : public UQuestNode
{
    QS_CLASS(UQuestNodeCachePlayerLoadouts, UQuestNode)
public:
    UQuestNodeCachePlayerLoadouts();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};

class UQuestNodeRestorePlayerLoadoutsFromCache : public UQuestNode
{
    QS_CLASS(UQuestNodeRestorePlayerLoadoutsFromCache, UQuestNode)
public:
    UQuestNodeRestorePlayerLoadoutsFromCache();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
