/*
 * Registers the formation data types and their properties with the object system, so that layouts
 * and group members can be described as data. A data definition refers to a formation, whose slots
 * each hold an X and Y position. A group definition lists its pawns, each with its class, faction,
 * alert and movement settings.
 */
#include "OstraFormationDefinition.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "OstraFormationGroupDefinition.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraFormationPositionDefinition, "OstraFormation", [](auto& S) {
    QS_PROPERTY(S, X);
    QS_PROPERTY(S, Y);
})
QS_IMPLEMENT_STRUCT(FOstraFormationFormationSlotDefinition, "OstraFormation", [](auto& S) { QS_PROPERTY(S, Position); })
QS_IMPLEMENT_CLASS(UOstraFormationDefinition, "OstraFormation", [](auto& C) {
    // Both slot lists are registered with the same MaxSlots limit, so raising that constant raises
    // it for both.
    QS_PROPERTY(C, FormationSlots).MaxElements(UOstraFormationDefinition::MaxSlots);
    QS_PROPERTY(C, TransportSlots).MaxElements(UOstraFormationDefinition::MaxSlots);
})
QS_IMPLEMENT_CLASS(UOstraFormationDataDefinition, "OstraFormation", [](auto& C) { QS_PROPERTY(C, Formation); })

QS_IMPLEMENT_STRUCT(FOstraFormationPawnDefinition_AlertSpawnInformation, "OstraFormation", [](auto& S) {
    // The lower and upper alert levels are two separate properties; nothing in this registration
    // keeps them in order.
    QS_PROPERTY(S, MinimalAlertLevelToSpawn);
    QS_PROPERTY(S, MaximalAlertLevelToSpawn);
})
QS_IMPLEMENT_STRUCT(FOstraFormationPawnDefinition, "OstraFormation", [](auto& S) {
    QS_PROPERTY(S, NPCDefinitionClass);
    QS_PROPERTY(S, AIDefinitionClass);
    QS_PROPERTY(S, QuestTag);
    QS_PROPERTY(S, OverrideIsEnemy);
    QS_PROPERTY(S, RespawnType);
    QS_PROPERTY(S, Sterring);
    QS_PROPERTY(S, AlertLevels);
    QS_PROPERTY(S, SpawnLevelSettings);
    QS_PROPERTY(S, MovementProfile);
    QS_PROPERTY(S, AIFaction);
    QS_PROPERTY(S, ReactionConfig);
    QS_PROPERTY(S, bAllowChangePositionInFormation);
})
QS_IMPLEMENT_CLASS(UOstraFormationGroupDefinition, "OstraFormation", [](auto& C) { QS_PROPERTY(C, Pawns).MaxElements(UOstraFormationGroupDefinition::MaxPawns); })
