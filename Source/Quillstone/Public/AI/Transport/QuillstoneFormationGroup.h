#pragma once
// The game's formation group: the group of a transport, with its payload pawns (the crew). Its owner is the
// transport actor, which activates it while the transport is spawned and reads its defeat and reset answers. Combat,
// area queries and the reactions to deaths and cinematics come with the game's group combat; until then the group
// marches and spawns as the formation group does.
#include "Core/ConsoleManager.h"
#include "OstraFormationGroup.h"

class AQuillstoneTransportActor;
class UOstraFormationGroupDefinition;
class UQuillstoneTransportDefinition;

// Compared with a member's distance before it is told to stop changing position (world units).
extern TAutoConsoleVariable<float> CVarFormationChangePositionDistance;

class UQuillstoneFormationGroup : public UOstraFormationGroup
{
    QS_CLASS(UQuillstoneFormationGroup, UOstraFormationGroup)
public:
    // The payload pawns (type 1).
    UOstraFormationGroupDefinition* TransportDefinition = nullptr;
    // The group is in the world for its transport (between the transport's spawn and despawn).
    bool bGroupActive = false;
    // The next despawn removes the pawns for good (a defeat); cleared when the transport spawns again.
    bool bRemovePawnsMarked = false;
    // Dead members stay dead when the transport spawns again.
    bool bRespawnBlocked = false;

    // Takes a transport definition's guards and crew: one pawn data per pawn, guards (type 0) first, each named
    // after its definition's index. A group that has its pawn data keeps it.
    void SetFormationDefinition(UOstraFormationDataDefinition* Definition) override;
    // Handlers that the game binds; no behaviour until the group's combat exists.
    void OnCharacterDied() {}
    void OnCinematicStarted() {}
    void OnCinematicFinished() {}

    void ActivateGroup() { bGroupActive = true; }
    void DeactivateGroup() { bGroupActive = false; }
    // Paused or resumed (ForcePaused / ForceActive when forced), with the transport's move target.
    void PauseTransport(bool bForce) override;
    void ResumeTransport(bool bForce) override;
    // Unless a despawn is already under way: tells the transport (which switches itself off when defeated), and
    // the pawns go 0.05 s later.
    void RequestDespawn() override;

    // Every member is dead or disabled; false for a group without members.
    bool AreAllMembersDefeated() const;
    // A member has a pawn and is not dead.
    bool HasLiveSpawnedMember() const;
    // The transport's definition resets it after a defeat; after a delay (a non-zero ResetAfterTime).
    bool ResetsAfterDefeat() const;
    bool ResetsAfterDelay() const;

    // Centimetres around the group in which its members fight (the definition's TransportActiveCombatAreaSize); -1
    // without a transport definition.
    float GetActiveCombatAreaSize() const override;

    AQuillstoneTransportActor* GetTransport() const;
    const UQuillstoneTransportDefinition* GetTransportDefinition() const;
};
