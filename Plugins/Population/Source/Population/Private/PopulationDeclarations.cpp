/*
 * Registers the population's classes and structs with the object system, names the properties of
 * its settings, and builds the settings' list of extension defaults. The list is made from all
 * loaded classes when engine start-up completes. The population system later creates one extension
 * instance from each entry, so the list has to be filled before that system initializes.
 */
#include "AIReactionsConfig.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "ActorStubSystemInterface.h"
#include "CommunitySystemInterface.h"
#include "NPCLevelServiceInterface.h"
#include "Definitions/PawnDefinitionBase.h"
#include "PopulationSettings.h"
#include "PopulationSpawnTypes.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UActorStubComponent, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UCommunitySystemInterface, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UNPCLevelServiceInterface, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UAIReactionsConfig, "Population")

QS_IMPLEMENT_CLASS(UPopulationAreaEntryProcessor, "Population")
QS_IMPLEMENT_STRUCT(FNpcLevelScalingDelayValues, "Population", [](auto& S) {
    QS_PROPERTY(S, DayLevelScalingDelay);
    QS_PROPERTY(S, NightLevelScalingDelay);
})
QS_IMPLEMENT_CLASS(UNpcLevelScalingDelays, "Population", [](auto& C) { QS_PROPERTY(C, LevelScalingDelays); })

QS_IMPLEMENT_CLASS(UPopulationSettings, "Population", [](auto& C) {
    // The config properties below are read from the "Game" configuration.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, DefaultStubClass);
    QS_CONFIG_PROPERTY(C, DefaultPlayerStubClass);
    QS_CONFIG_PROPERTY(C, DefaultPlayerAIDefinition);
    QS_CONFIG_PROPERTY(C, DefaultPlayerDefinition);
    QS_CONFIG_PROPERTY(C, FakeFastOutPlaybackRate);
    QS_CONFIG_PROPERTY(C, MinSecondsInSingleAP);
    QS_CONFIG_PROPERTY(C, MaxSecondsInSingleAP);
    QS_CONFIG_PROPERTY(C, InfrequentAPChangeTimeMultiplier);
    QS_CONFIG_PROPERTY(C, FrequentAPChangeTimeMultiplier);
    QS_CONFIG_PROPERTY(C, APDistanceTolerance);
    QS_CONFIG_PROPERTY(C, APDistanceToleranceAtSpawn);
    QS_CONFIG_PROPERTY(C, APAcceptableRadius);
    QS_CONFIG_PROPERTY(C, DistanceWithoutStepInMontage);
    QS_CONFIG_PROPERTY(C, AngleWithoutLocomotionRotation);
    QS_CONFIG_PROPERTY(C, AllowedWorkCategories);
    QS_CONFIG_PROPERTY(C, AllowedBodyTypes);
    QS_CONFIG_PROPERTY(C, PreviewNPCDef);
    QS_CONFIG_PROPERTY(C, BlockAbilitiesTagsWhenUsingThisAp);
    QS_CONFIG_PROPERTY(C, OuterTriggerColor);
    QS_CONFIG_PROPERTY(C, OuterTriggerLineThickness);
    QS_CONFIG_PROPERTY(C, InnerTriggerColor);
    QS_CONFIG_PROPERTY(C, InnerTriggerLineThickness);
    QS_CONFIG_PROPERTY(C, HardGuardAreaColor);
    QS_CONFIG_PROPERTY(C, SoftGuardAreaColor);
    QS_CONFIG_PROPERTY(C, SpawnRangeFar);
    QS_CONFIG_PROPERTY(C, SpawnRangeNear);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetNormal);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetBosses);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetNormalOutscaled);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetBossesOutscaled);
    QS_CONFIG_PROPERTY(C, SpawnLevelDifficultyModifiers);
    QS_CONFIG_PROPERTY(C, PopulationAreaEntryProcessorClass);
    // Transient, because the list is collected from the classes at run time.
    QS_PROPERTY(C, ExtensionCDOs, EPropertyFlags::Transient);
    QS_CONFIG_PROPERTY(C, NpcLevelScalingDelays);
    QS_PROPERTY(C, LoadedNpcLevelScalingDelays, EPropertyFlags::Transient);
})
QS_IMPLEMENT_CLASS(UPopulationSystemUserSettings, "Population", [](auto& C) { C.Config("EditorPerProjectUserSettings"); })

void UPopulationSettings::CollectExtensionDefaults()
{
    // Emptied first, so that a repeated call does not list an extension twice.
    ExtensionCDOs.clear();
    const std::vector<UClass*> Classes = UClass::GetAllClasses();
    for (auto It = Classes.rbegin(); It != Classes.rend(); ++It)
    {
        UClass* Class = *It;
        // Abstract classes are left out, since the population system makes an instance of each
        // entry.
        if (Class->IsChildOf<UPopulationExtension>() && !Class->HasAnyClassFlags(EClassFlags::Abstract))
        {
            if (auto* Default = static_cast<UPopulationExtension*>(Class->GetDefaultObject()))
            {
                ExtensionCDOs.push_back(Default);
            }
        }
    }
    // Class order depends on how the classes were registered. Sorting by name gives the extensions
    // a stable order, in which the population system also creates and initializes them.
    std::sort(ExtensionCDOs.begin(), ExtensionCDOs.end(), [](const UObject* A, const UObject* B) { return A->GetName() < B->GetName(); });
}

void UPopulationSettings::OnEngineStartupComplete()
{
    bExtensionListRequested = true;
    // Only the first call builds the list. Classes registered after it are not picked up by
    // calling again.
    if (!bExtensionListBuilt)
    {
        CollectExtensionDefaults();
        bExtensionListBuilt = true;
    }
}

QS_IMPLEMENT_STRUCT(FSpawnLevelSettings, "Population", [](auto& S) {
    QS_PROPERTY(S, LevelModifier);
    QS_PROPERTY(S, MinLevel);
    QS_PROPERTY(S, MaxLevel);
})
