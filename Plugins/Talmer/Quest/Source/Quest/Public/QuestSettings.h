#pragma once
// Designers' settings of the quest runtime (configuration file "Game", section [/Script/Quest.QuestSettings]);
// every property is read from the file.
#include "Nodes/QuestNodeObjectiveBase.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UDataTable;
class UStringTable;

class UQuestSettings : public UDeveloperSettings
{
    QS_CLASS(UQuestSettings, UDeveloperSettings)
public:
    // Editor sprites of quest spots and quest triggers; nothing draws them in the game.
    FSoftObjectPath QuestSpotSprite;
    FSoftObjectPath QuestTriggerSprite;
    // Centimetres the game's quest trigger volumes add to their notice collision.
    float TriggerNoticeCollisionOffset = 300.0f;
    // The objective whose time the journal tracks.
    FSingleObjectiveRow TimeTrackedObjective;
    // Days the main goal lies ahead of its offset, read by the game's day-counting quest code.
    int32 DaysToPass = 30;
    // Data tables of the debug view.
    std::vector<TSoftObjectPtr<UDataTable>> DebugCookQuestNodeCache;
    // Source of the journal's generic failed-ending description.
    TSoftObjectPtr<UStringTable> JournalCommonStringTable;
};
