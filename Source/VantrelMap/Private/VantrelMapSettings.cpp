/*
 * Registers the map's game and editor settings as config classes and adds console variables that
 * adjust the map at run time. The two switches are plain flags that other code reads. The
 * detection distance is instead copied into the settings object on each change and then broadcast,
 * so its readers need only the settings.
 */
#include "VantrelMapSettings.h"
#include "MappinFilter.h"
#include "VantrelMapsEditorSettings.h"
#include "Core/ConsoleManager.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelMapSettings, "VantrelMap", [](auto& C) {
    // Only members listed below are registered as config properties, so a new setting needs its
    // own line here.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, MappinTypesConfig);
    QS_CONFIG_PROPERTY(C, UnknownMappinIcon);
    QS_CONFIG_PROPERTY(C, ElevationTypeIcons);
    QS_CONFIG_PROPERTY(C, DayPhaseIcons);
    QS_CONFIG_PROPERTY(C, MissingMappinIcon);
    QS_CONFIG_PROPERTY(C, CompletedMappinIcon);
    QS_CONFIG_PROPERTY(C, QuestMappinCache);
    QS_CONFIG_PROPERTY(C, QuestStartMappinCache);
    QS_CONFIG_PROPERTY(C, OpenWorldMappinCache);
    QS_CONFIG_PROPERTY(C, FastTravelDestinationCache);
    QS_CONFIG_PROPERTY(C, CommunityObjectCache);
    QS_CONFIG_PROPERTY(C, MapLabels);
    QS_CONFIG_PROPERTY(C, FastTravelPointUnlockDistance);
    QS_CONFIG_PROPERTY(C, UnknownStateDetectionDistance);
    QS_CONFIG_PROPERTY(C, MappinVerticalOverlayDetectionDistance);
    QS_CONFIG_PROPERTY(C, bStartWithAllFastTravelPointsUnlocked);
    QS_CONFIG_PROPERTY(C, CityCompassDisplayDistanceMultiplier);
    QS_CONFIG_PROPERTY(C, QuestStartBPActorClass);
    QS_CONFIG_PROPERTY(C, UnknownMappinText);
    QS_CONFIG_PROPERTY(C, UnknownFastTravelMappinName);
    QS_CONFIG_PROPERTY(C, MappinsInvisibleByDefault);
    QS_CONFIG_PROPERTY(C, CompletedMappinMinZoom);
    QS_CONFIG_PROPERTY(C, UnknownMappinMinZoom);
    QS_CONFIG_PROPERTY(C, UnknownMappinMaxZoom);
    QS_CONFIG_PROPERTY(C, PlayerPositionMappinText);
    QS_CONFIG_PROPERTY(C, UserMarkerMappinText);
    QS_CONFIG_PROPERTY(C, QuestStartMappinText);
    QS_CONFIG_PROPERTY(C, QuestStartMappinTypesForDifficultyFilter);
    QS_CONFIG_PROPERTY(C, MerchantMappinTypesForDifficultyFilter);
    QS_CONFIG_PROPERTY(C, NanoPoiMappinTypesForDifficultyFilter);
    QS_CONFIG_PROPERTY(C, FlavourMappinTypesForDifficultyFilter);
    QS_CONFIG_PROPERTY(C, MappinFilters);
    QS_CONFIG_PROPERTY(C, MinZoom);
    QS_CONFIG_PROPERTY(C, MaxZoom);
    QS_CONFIG_PROPERTY(C, MinVirtualZoom);
    QS_CONFIG_PROPERTY(C, TrackedMappinCancellingDistance);
})
QS_IMPLEMENT_CLASS(UVantrelMapsEditorSettings, "VantrelMap", [](auto& C) {
    // A separate config category keeps these debugging choices apart from the game's settings.
    C.Config("Editor");
    QS_CONFIG_PROPERTY(C, DebugShowAllMappins);
    QS_CONFIG_PROPERTY(C, DrawPathToTrackedMappins);
})

namespace VantrelMapCVars
{
// The console variables below refer to these variables directly, so they must live as long as the
// program does.
bool bDisplayMappinDebugInfo = false;
bool bDrawPathToTrackedMappin = false;
// The 0 is not pushed into the settings at startup. The configured distance holds until the
// console variable is first changed.
float MappinDetectionDistance = 0.0f;
} // namespace VantrelMapCVars

namespace
{
// Objects in one source file are initialized from top to bottom, so the distance variable exists
// before the listener further down is attached to it.
FAutoConsoleVariableRef CVarDisplayMappinDebugInfo("Map.DisplayMappinDebugInfo", VantrelMapCVars::bDisplayMappinDebugInfo,
                                                   "Displays debug info on hovering mappin.");
FAutoConsoleVariableRef CVarDrawPathToTrackedMappin("Map.DrawPathToTrackedMappin", VantrelMapCVars::bDrawPathToTrackedMappin,
                                                    "Shows path to currently tracked quest mappin.");
// Centimetres, as the settings' detection distance it writes.
FAutoConsoleVariableRef CVarMappinDetectionDistance("Map.MappinDetectionDistance", VantrelMapCVars::MappinDetectionDistance,
                                                    FConsoleVariableRange{0.0, 10000000.0}, "Sets detection distance of mappins.");

// The settings take every accepted change of the detection distance and tell their listeners.
const FDelegateHandle MappinDetectionDistanceChanged = CVarMappinDetectionDistance->OnChanged().AddLambda([](IConsoleVariable* Variable) {
    UVantrelMapSettings* Settings = GetMutableDefault<UVantrelMapSettings>();
    // Stored before the broadcast, so a listener that reads the settings already sees the new
    // distance. Entering 5000 sets 50 metres; trigger actors with a CustomDetectionRadius keep
    // their own.
    Settings->UnknownStateDetectionDistance = Variable->GetFloat();
    Settings->OnMappinDetectionRangeChanged.Broadcast(Settings->UnknownStateDetectionDistance);
});
} // namespace

// Either switch is enough to draw the path. Setting the console variable to 0 does not hide it
// while the editor setting is on.
bool UVantrelMapsEditorSettings::ShouldDrawPathToTrackedMappins() const { return DrawPathToTrackedMappins || VantrelMapCVars::bDrawPathToTrackedMappin; }
