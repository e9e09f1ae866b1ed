#pragma once
// The quest plug-in's world settings: the map's quest sketch.
#include "QuestSketch.h"
#include "Framework/WorldSettings.h"
#include "Object/SubclassOf.h"

class AQuestWorldSettings : public AWorldSettings
{
    QS_CLASS(AQuestWorldSettings, AWorldSettings)
public:
    // The quest sketch that runs while the map plays.
    TSubclassOf<UQuestSketch> Quest;
    bool bAllowRunningQuestSketchOverride = true;
};
