#pragma once
// The world settings of the game's maps. Beside the map's quest overrides, court sketch and world borders,
// they start the game's services in a fixed order when the map begins play, before any actor's BeginPlay,
// and stop them in another fixed order when the persistent level's settings end play. A service that does
// not exist is skipped.
#include "Actors/ActorReference.h"
#include "GameSystem/VantrelSystemWorldSettings.h"

QS_ENUM(EWorldBorderAction, uint8, TeleportBack = 0, TeleportToActor = 1)

// What happens at one kind of world border.
struct FWorldBorderDef
{
    QS_STRUCT(FWorldBorderDef)
    FName Name;
    // Seconds outside the border before the player is taken back.
    float TeleportTimeout = 0.0f;
    FText TextToShowWhenEntered;
    FText TextToShowWhenTeleported;
    EWorldBorderAction Action = EWorldBorderAction::TeleportBack;
    FActorReference TeleportTargetActorRef;
};

class AQuillstoneWorldSettings : public AVantrelSystemWorldSettings
{
    QS_CLASS(AQuillstoneWorldSettings, AVantrelSystemWorldSettings)
public:
    // Restarts the quest system with NewQuest (also when it is the running one); the map's Quest stays.
    void SetQuest(TSubclassOf<UQuestSketch> NewQuest);
    void SetQuestOverride(TSubclassOf<UQuestSketch> InOverride) { OverrideQuestClass = InOverride; }
    // The map's overridden bounds: none in this game.
    static bool GetOverridenMapBounds(const UObject*, FVector2D&, FVector2D&) { return false; }
    // The first world-border definition of that name, or null.
    const FWorldBorderDef* FindWorldBorderDefinition(FName DefinitionName) const;

    void NotifyBeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    TSubclassOf<UQuestSketch> CourtSketchClass;
    std::vector<FWorldBorderDef> WorldBorderDefinitions;
    bool bOverrideWorldMapBounds = false;
    FVector2D MapOverrideTopLeft = FVector2D(-1000.0, 1000.0);
    FVector2D MapOverrideBottomRight = FVector2D(1000.0, -1000.0);

private:
    void StartServices();
    void StopServices();
};
