#pragma once
// The quest plug-in's world settings (configuration file "Game"): the map's quest sketch, and the override that
// test starts and scripts set for the time the map plays. The game's world settings derive from it.
#include "QuestSketch.h"
#include "Framework/WorldSettings.h"
#include "Object/SubclassOf.h"

class AQuestWorldSettings : public AWorldSettings
{
    QS_CLASS(AQuestWorldSettings, AWorldSettings)
public:
    // The sketch the world start-up hands to the quest system: the override when it is a quest sketch class,
    // else the map's Quest.
    TSubclassOf<UQuestSketch> GetQuestSketch() const;

    // The quest sketch that runs while the map plays; none by default.
    TSubclassOf<UQuestSketch> Quest;
    bool bAllowRunningQuestSketchOverride = true;
    // Not saved or authored: set while the map plays, cleared when it ends.
    TSubclassOf<UQuestSketch> OverrideQuestClass;
};
