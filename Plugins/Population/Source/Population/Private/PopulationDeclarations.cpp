#include "ActorStubComponent.h"
#include "ActorStubSystemInterface.h"
#include "CommunitySystemInterface.h"
#include "PopulationSettings.h"
#include "PopulationSpawnTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UActorStubComponent, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UCommunitySystemInterface, "Population")
QS_IMPLEMENT_CLASS(UCommunitySingleEntryPhaseActivator, "Population")

QS_IMPLEMENT_CLASS(UPopulationSettings, "Population", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetNormal);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetBosses);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetNormalOutscaled);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetBossesOutscaled);
    QS_CONFIG_PROPERTY(C, DefaultPlayerStubClass);
    QS_CONFIG_PROPERTY(C, DefaultPlayerAIDefinition);
    QS_CONFIG_PROPERTY(C, DefaultPlayerDefinition);
})

QS_IMPLEMENT_STRUCT(FSpawnLevelSettings, "Population", [](auto& S) { QS_PROPERTY(S, LevelModifier); })
