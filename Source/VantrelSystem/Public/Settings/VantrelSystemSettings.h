#pragma once
// Designers' tuning of the system services (configuration file "Game"), read through the default object.
#include "TimeSystem/TimeSystemTypes.h"
#include "Core/Text.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>

class UTutorialConfig;
class UVantrelControlsLegendPreset;

class UVantrelSystemSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelSystemSettings, UDeveloperSettings)
public:
    UVantrelSystemSettings();

    // How many segments each type of quest time progression moves the clock; a type without a row moves nothing.
    std::map<EQuestTimeProgressionType, FQuestTimeProgressionTypeDefinition> QuestTimeProgressionTypes;
    // Display names of the day and night segments, by the segment they start at.
    std::map<uint8, FText> DayTimeNamesByStartSegment;
    std::map<uint8, FText> NightTimeNamesByStartSegment;
    TSoftObjectPtr<UVantrelControlsLegendPreset> ControlsLegendPreset;
    // Speed at which the displayed time catches up with the clock after a jump.
    float GlobalTimeInterpolationSpeed = 50.0f;
    // Segments in each half of the day (day phase and night phase).
    uint8 TimeSegmentsPer12H = 8;
    // Hour of the day at which the day phase starts (0..23).
    uint8 DaytimeStartHour = 8;
    bool bShouldGameStartAtDaytimeStart = true;
    uint8 DefaultGameStartHour = 0;
    bool bUseNewTransitions = false;
    FString DayStartVideoName;
    FString NightStartVideoName;
    TSoftObjectPtr<UTutorialConfig> TutorialConfig;
};

class UVantrelBalanceSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelBalanceSettings, UDeveloperSettings)
public:
    // Highest player level, and the same in New Game+.
    uint8 LevelCap = 50;
    uint8 NewGamePlusLevelCap = 100;
};
