/*
 * Lists the members of the time structs and of the two settings classes for the reflection system,
 * and gives the day and night names their first values. Both settings classes name the "Game"
 * config as the place their values belong to. The structs come with plain properties, the classes
 * with config ones.
 */
#include "Settings/VantrelSystemSettings.h"
#include "ControlsLegend/VantrelControlsLegendPreset.h"
#include "Tutorial/TutorialConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FQuestTimeProgressionTypeDefinition, "VantrelSystem", [](auto& S) {
    // The macro takes the member's own identifier, so renaming a member means changing its entry
    // here too.
    QS_PROPERTY(S, TimeSegments);
    QS_PROPERTY(S, TimeProgressionType);
    QS_PROPERTY(S, Hours);
    QS_PROPERTY(S, Minutes);
})

QS_IMPLEMENT_STRUCT(FDayTime, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, Hour);
    QS_PROPERTY(S, Minute);
    QS_PROPERTY(S, Second);
})
QS_IMPLEMENT_STRUCT(FDayTimeEx, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, Day);
    QS_PROPERTY(S, Hour);
    QS_PROPERTY(S, Minute);
    QS_PROPERTY(S, Second);
})
QS_IMPLEMENT_STRUCT(FSegmentedDayTime, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, bIsDay);
})

QS_IMPLEMENT_CLASS(UVantrelSystemSettings, "VantrelSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, QuestTimeProgressionTypes);
    QS_CONFIG_PROPERTY(C, DayTimeNamesByStartSegment);
    QS_CONFIG_PROPERTY(C, NightTimeNamesByStartSegment);
    QS_CONFIG_PROPERTY(C, ControlsLegendPreset);
    QS_CONFIG_PROPERTY(C, GlobalTimeInterpolationSpeed);
    QS_CONFIG_PROPERTY(C, TimeSegmentsPer12H);
    QS_CONFIG_PROPERTY(C, DaytimeStartHour);
    QS_CONFIG_PROPERTY(C, bShouldGameStartAtDaytimeStart);
    QS_CONFIG_PROPERTY(C, DefaultGameStartHour);
    QS_CONFIG_PROPERTY(C, bUseNewTransitions);
    QS_CONFIG_PROPERTY(C, DayStartVideoName);
    QS_CONFIG_PROPERTY(C, NightStartVideoName);
    QS_CONFIG_PROPERTY(C, TutorialConfig);
})

QS_IMPLEMENT_CLASS(UVantrelBalanceSettings, "VantrelSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, LevelCap);
    QS_CONFIG_PROPERTY(C, NewGamePlusLevelCap);
})

UVantrelSystemSettings::UVantrelSystemSettings()
{
    // Each of the two name maps starts with one entry under key 0, so neither is empty when the
    // config supplies no names.
    DayTimeNamesByStartSegment = {{0, FText::FromString("Day")}};
    NightTimeNamesByStartSegment = {{0, FText::FromString("Night")}};
}
