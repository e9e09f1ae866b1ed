#pragma once
// A developer's own quest settings (configuration file "EditorPerProjectUserSettings"): the sketch that the
// editor runs in place of the map's. The game reads nothing of it.
#include "QuestSketch.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UQuestEditorUserSettings : public UDeveloperSettings
{
    QS_CLASS(UQuestEditorUserSettings, UDeveloperSettings)
public:
    TSoftClassPtr<UQuestSketch> EditorQuestSketchOverride;
};
