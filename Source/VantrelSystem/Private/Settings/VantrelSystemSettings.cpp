#include "Settings/VantrelSystemSettings.h"
#include "ControlsLegend/VantrelControlsLegendPreset.h"
#include "Tutorial/TutorialConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FQuestTimeProgressionTypeDefinition, "VantrelSystem", [](auto& S) {
    S.Property("TimeSegments", &FQuestTimeProgressionTypeDefinition::TimeSegments);
    S.Property("TimeProgressionType", &FQuestTimeProgressionTypeDefinition::TimeProgressionType);
    S.Property("Hours", &FQuestTimeProgressionTypeDefinition::Hours);
    S.Property("Minutes", &FQuestTimeProgressionTypeDefinition::Minutes);
})

QS_IMPLEMENT_STRUCT(FDayTime, "VantrelSystem", [](auto& S) {
    S.Property("Hour", &FDayTime::Hour);
    S.Property("Minute", &FDayTime::Minute);
    S.Property("Second", &FDayTime::Second);
})
QS_IMPLEMENT_STRUCT(FDayTimeEx, "VantrelSystem", [](auto& S) {
    S.Property("Day", &FDayTimeEx::Day);
    S.Property("Hour", &FDayTimeEx::Hour);
    S.Property("Minute", &FDayTimeEx::Minute);
    S.Property("Second", &FDayTimeEx::Second);
})
QS_IMPLEMENT_STRUCT(FSegmentedDayTime, "VantrelSystem", [](auto& S) {
    S.Property("Value", &FSegmentedDayTime::Value);
    S.Property("bIsDay", &FSegmentedDayTime::bIsDay);
})

QS_IMPLEMENT_CLASS(UVantrelSystemSettings, "VantrelSystem", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("QuestTimeProgressionTypes", &UVantrelSystemSettings::QuestTimeProgressionTypes);
    C.ConfigProperty("DayTimeNamesByStartSegment", &UVantrelSystemSettings::DayTimeNamesByStartSegment);
    C.ConfigProperty("NightTimeNamesByStartSegment", &UVantrelSystemSettings::NightTimeNamesByStartSegment);
    C.ConfigProperty("ControlsLegendPreset", &UVantrelSystemSettings::ControlsLegendPreset);
    C.ConfigProperty("GlobalTimeInterpolationSpeed", &UVantrelSystemSettings::GlobalTimeInterpolationSpeed);
    C.ConfigProperty("TimeSegmentsPer12H", &UVantrelSystemSettings::TimeSegmentsPer12H);
    C.ConfigProperty("DaytimeStartHour", &UVantrelSystemSettings::DaytimeStartHour);
    C.ConfigProperty("bShouldGameStartAtDaytimeStart", &UVantrelSystemSettings::bShouldGameStartAtDaytimeStart);
    C.ConfigProperty("DefaultGameStartHour", &UVantrelSystemSettings::DefaultGameStartHour);
    C.ConfigProperty("bUseNewTransitions", &UVantrelSystemSettings::bUseNewTransitions);
    C.ConfigProperty("DayStartVideoName", &UVantrelSystemSettings::DayStartVideoName);
    C.ConfigProperty("NightStartVideoName", &UVantrelSystemSettings::NightStartVideoName);
    C.ConfigProperty("TutorialConfig", &UVantrelSystemSettings::TutorialConfig);
})

QS_IMPLEMENT_CLASS(UVantrelBalanceSettings, "VantrelSystem", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("LevelCap", &UVantrelBalanceSettings::LevelCap);
    C.ConfigProperty("NewGamePlusLevelCap", &UVantrelBalanceSettings::NewGamePlusLevelCap);
})

UVantrelSystemSettings::UVantrelSystemSettings()
{
    DayTimeNamesByStartSegment = {{0, FText::FromString("Day")}};
    NightTimeNamesByStartSegment = {{0, FText::FromString("Night")}};
}
