#pragma once
// Designers' tuning of the population (configuration file "Game"), read through the default object.
#include "Core/Color.h"
#include "Extensions/PopulationExtension.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "PopulationSpawnTypes.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UActorStub;
struct FPopulationAreaEntry;
class UPawnDefinitionBase;

// Post-processes the entries that a population area generates.
class UPopulationAreaEntryProcessor : public UObject
{
    QS_CLASS(UPopulationAreaEntryProcessor, UObject)
public:
    // Called on the settings' processor class's default object for every entry of an area at its begin play.
    virtual void ProcessEntry(FPopulationAreaEntry& Entry) const {}
};

// Seconds before a spawned NPC's level follows the player's, by day and by night.
struct FNpcLevelScalingDelayValues
{
    QS_STRUCT(FNpcLevelScalingDelayValues)
    float DayLevelScalingDelay = 0.0f;
    float NightLevelScalingDelay = 0.0f;
};

// Orders soft class references by their paths.
struct FSoftClassPathLess
{
    template <typename T>
    bool operator()(const TSoftClassPtr<T>& A, const TSoftClassPtr<T>& B) const
    {
        return A.ToSoftObjectPath() < B.ToSoftObjectPath();
    }
};

// The table of delays before a spawned NPC's level follows the player's, by the NPC's pawn definition.
class UNpcLevelScalingDelays : public UObject
{
    QS_CLASS(UNpcLevelScalingDelays, UObject)
public:
    std::map<TSoftClassPtr<UPawnDefinitionBase>, FNpcLevelScalingDelayValues, FSoftClassPathLess> LevelScalingDelays;
};

class UPopulationSettings : public UDeveloperSettings
{
    QS_CLASS(UPopulationSettings, UDeveloperSettings)
public:
    static std::vector<FName> GetBodyTypes() { return GetDefault<UPopulationSettings>()->AllowedBodyTypes; }
    static std::vector<FString> GetWorkCategories() { return GetDefault<UPopulationSettings>()->AllowedWorkCategories; }

    // Fills ExtensionCDOs with the default object of every concrete extension class, ordered by object name so
    // that every run creates the extensions in the same order.
    void CollectExtensionDefaults();
    // An engine has started (every module's classes are registered): builds the extension list unless it was built
    // already, so that it stays the same for the process.
    void OnEngineStartupComplete();

    // The classes of the NPCs' stubs and of the player character's stub (a class that is not a stub class makes
    // none), and the AI and pawn definitions the player's row carries (none when unset; the pawn definition only
    // when it is a player definition).
    TSoftClassPtr<UActorStub> DefaultStubClass{FSoftObjectPath("/Script/Population.ActorStub")};
    TSoftClassPtr<UActorStub> DefaultPlayerStubClass{FSoftObjectPath("/Script/Population.ActorStub")};
    TSoftClassPtr<UObject> DefaultPlayerAIDefinition;
    TSoftClassPtr<UObject> DefaultPlayerDefinition;

    float FakeFastOutPlaybackRate = 3.0f;
    // Stay on one action point, in seconds, and its multipliers for the infrequent and frequent change rates.
    int32 MinSecondsInSingleAP = 40;
    int32 MaxSecondsInSingleAP = 120;
    float InfrequentAPChangeTimeMultiplier = 3.0f;
    float FrequentAPChangeTimeMultiplier = 0.3f;
    // Arrival at an action point: the tolerance, the wider one right after spawning there, and the acceptance
    // radius where the point gives none.
    float APDistanceTolerance = 5.0f;
    float APDistanceToleranceAtSpawn = 150.0f;
    float APAcceptableRadius = 5.0f;
    // Below these (distance, degrees) the action montage starts without a step or a turn.
    float DistanceWithoutStepInMontage = 20.0f;
    float AngleWithoutLocomotionRotation = 20.0f;

    // What authors may choose for action points, montages and NPC definitions.
    std::vector<FString> AllowedWorkCategories{"Eating", "Reactions", "Sitting", "Sleeping", "Standing", "Working"};
    std::vector<FName> AllowedBodyTypes{FName("Man"), FName("Woman"), FName("Child"), FName("Ghoul")};
    TSoftClassPtr<UObject> PreviewNPCDef;
    FGameplayTagContainer BlockAbilitiesTagsWhenUsingThisAp;

    // Editor shapes of population areas and guard areas.
    FColor OuterTriggerColor{255, 0, 0, 255};
    float OuterTriggerLineThickness = 2.0f;
    FColor InnerTriggerColor{46, 204, 113, 255};
    float InnerTriggerLineThickness = 2.0f;
    FColor HardGuardAreaColor{255, 0, 0, 255};
    FColor SoftGuardAreaColor{255, 255, 0, 255};

    // Metres.
    float SpawnRangeFar = 150.0f;
    float SpawnRangeNear = 50.0f;

    // Levels that spawned NPCs stand above the player inside a region's level range (normal NPCs, bosses), and
    // above the player once the player has outgrown the region.
    int16 SpawnLevelOffsetNormal = 3;
    int16 SpawnLevelOffsetBosses = 5;
    int16 SpawnLevelOffsetNormalOutscaled = 0;
    int16 SpawnLevelOffsetBossesOutscaled = 3;
    std::map<ESpawnLevelModifier, int8> SpawnLevelDifficultyModifiers{{ESpawnLevelModifier::Easy, -1},
                                                                       {ESpawnLevelModifier::Normal, 0},
                                                                       {ESpawnLevelModifier::Hard, 2},
                                                                       {ESpawnLevelModifier::VeryHard, 3},
                                                                       {ESpawnLevelModifier::Overpowered, 4}};

    TSubclassOf<UPopulationAreaEntryProcessor> PopulationAreaEntryProcessorClass;
    std::vector<UPopulationExtension*> ExtensionCDOs;
    TSoftObjectPtr<UNpcLevelScalingDelays> NpcLevelScalingDelays;
    UNpcLevelScalingDelays* LoadedNpcLevelScalingDelays = nullptr;

    // The extension list was asked for by an engine start, and built (once for the process).
    bool bExtensionListBuilt = false;
    bool bExtensionListRequested = false;
};

// Per-user editor settings of the population ("EditorPerProjectUserSettings"); nothing of its own yet.
class UPopulationSystemUserSettings : public UDeveloperSettings
{
    QS_CLASS(UPopulationSystemUserSettings, UDeveloperSettings)
};
