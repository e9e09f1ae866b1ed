#pragma once
// The game's formation group: the group of a transport, with its guards (type 0) and its transport members (type 1),
// each type on its own slots of one column layout. Its owner is the transport actor, which activates it while the
// transport is spawned and calls its per-update step (UpdateTransportState) from its tick.
//
// Around the group lie the alert, guard and hard-guard areas (sizes from the transport definition, by the court's
// alert stage where it says so); each update sends the members the areas' entered and left events, the state events,
// and pauses the route while a member has fallen behind (Active ⇄ Paused with bPausedForRegroup, unless bHoldState).
// Any combat start sets InCombat; StopCombat and the members' combat ends return to Active.
//
// The group's saved record (FQuillstoneTransportGroupPS) is found through its transport's persistent id:
// SyncPersistentState fills it (save) or takes it (load); a member's saved place and health are put back when its
// pawn spawns. Game thread only.
#include "Core/ConsoleManager.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "OstraAITagListenerHandle.h"
#include "OstraFormationGroup.h"

#include <map>
#include <vector>

class AQuillstoneTransportActor;
class UCinematicDialogue;
class UOstraAIStub;
class UOstraAISubsystem;
class UOstraFormationGroupDefinition;
class UQuillstoneTransportDefinition;
struct FQuillstoneTransportGroupPS;

// Compared with a member's distance before it is told to stop changing position (world units).
extern TAutoConsoleVariable<float> CVarFormationChangePositionDistance;

class UQuillstoneFormationGroup : public UOstraFormationGroup
{
    QS_CLASS(UQuillstoneFormationGroup, UOstraFormationGroup)
public:
    // What is inside one area, as the last enter and leave checks found it.
    struct FAreaPresence
    {
        bool bPlayerInside = false;
        bool bHostileInside = false;
    };

    // The transport members' definition (type 1).
    UOstraFormationGroupDefinition* TransportDefinition = nullptr;
    // The group is in the world for its transport (between the transport's spawn and despawn).
    bool bGroupActive = false;
    // The next despawn removes the pawns for good (a defeat); cleared when the transport spawns again.
    bool bRemovePawnsMarked = false;
    // Dead members stay dead when the transport spawns again.
    bool bRespawnBlocked = false;

    // The listeners registered for each member's agent; emptied once unregistered.
    std::map<UOstraFormationGroup_PawnData*, std::vector<FOstraAITagListenerHandle>> MemberListenerHandles;
    // The record in the transport's saved state; found on first use and kept.
    FQuillstoneTransportGroupPS* PersistentRecord = nullptr;
    // The group paused itself because a member fell behind its slot.
    bool bPausedForRegroup = false;
    // Keeps the group's state through the regroup rule: a paused group then only clears bPausedForRegroup, an active
    // one does not pause. Nothing in the game sets it yet.
    bool bHoldState = false;
    bool bInCombatWithHostiles = false;
    bool bInCombatWithPlayer = false;
    std::map<EOstraFormationAreaType, FAreaPresence> AreaPresence;
    FTimerHandle CinematicHideTimer;
    // The bindings of BindEvents.
    FDelegateHandle CharacterDiedHandle;
    FDelegateHandle DialogueStartedHandle;
    FDelegateHandle DialogueFinishedHandle;
    // Set by LoadPersistentState while the transport is active and enabled: spawning members take their saved place.
    bool bRestoringMembers = false;
    // The last SetSpeedScale.
    float SpeedScale = 1.0f;
    // The members the last load took from the record (those whose Type matched).
    int32 RestoredMembers = 0;
    // Each area event as the per-update step sends it to the members, for the listeners that show them.
    TMulticastDelegate<void(const FGameplayTag&)> OnAreaEvent;

    // --- the base's operations ---
    // Builds one member record per guard and transport member of a transport definition (reused when set again,
    // the list cut to the new count).
    void SetFormationDefinition(UOstraFormationDataDefinition* Definition) override;
    // Clears both combat flags, then the deferred despawn.
    void RequestDespawnForward() override;
    // The base's move, then the record is filled from the group.
    void SetMoveLocation(const FVector& Location, const FVector& Direction, float DeltaTime, float PositionInterpSpeed,
                         float DirectionInterpSpeed) override;
    void OnPawnSpawned(UOstraFormationGroup_PawnData* PawnData) override;
    void OnPawnDespawned(UOstraFormationGroup_PawnData* PawnData) override;
    // Paused or resumed (ForcePaused / ForceActive when forced) with the transport's route movement.
    void PauseTransport(bool bForce) override;
    void ResumeTransport(bool bForce) override;
    // The base's refresh and then the group's own step (UpdateTransportState).
    void RefreshMemberTransforms() override;
    void LoadPersistentState() override;
    // The court's alert stage; −1 without the court.
    int32 GetAlertLevel() const override;
    bool CheckIsInArea(EOstraFormationAreaType Area, bool bPlayerOnlyCheck) const override;
    bool CheckEnteredArea(EOstraFormationAreaType Area, bool bPlayerOnlyCheck) override;
    bool CheckLeftArea(EOstraFormationAreaType Area, bool bPlayerOnlyCheck) override;
    // World units; 0 without a transport definition, for another area, or an unknown stage where the sizes go by it.
    float GetAreaSize(EOstraFormationAreaType Area) const override;
    bool IsPointInArea(const FVector& Point, EOstraFormationAreaType Area) const override;
    // The pawn's initialised agent runs a reaction.
    bool IsPawnBusy(const APawn* Pawn) const override;
    // Centimetres around the group in which its members fight (the definition's TransportActiveCombatAreaSize); -1
    // without a transport definition.
    float GetActiveCombatAreaSize() const override;
    // Unless a despawn is already under way: tells the transport (which switches itself off when defeated), and
    // the pawns go 0.05 s later.
    void RequestDespawn() override;
    // The definition's bResetTransportAfterDefeat.
    bool ShouldResetAfterDefeat() const override;
    // Marks the record spawned, then spawns.
    void SpawnPawns() override;
    // Waits (retrying every second) while a dialogue plays; resumes a paused group and marks the record despawned.
    void Despawn() override;
    void SendEventToMembers(const FGameplayTag& EventTag, bool bHostileOnly) override;
    // Never while the transport is defeated.
    bool ShouldSpawn() const override;

    // --- the group's own ---
    // The nearest transport in the chain of outers.
    AQuillstoneTransportActor* GetTransportActor() const;
    const UQuillstoneTransportDefinition* GetTransportDefinition() const;
    // Finds the record (kept from then on) and takes it (bLoad) or fills it (bSave); null when the transport keeps none.
    FQuillstoneTransportGroupPS* SyncPersistentState(bool bLoad, bool bSave);
    // The transport's road speed: the scale times "ov.ai.OstraFormation.Speed"; the scale is kept in every case.
    void SetSpeedScale(float Scale);
    // The member's root-component location; zero without pawn or root.
    static FVector GetFormationMemberLocation(const UOstraFormationGroup_PawnData& PawnData);
    // The per-update step: slots, area and state events, the regroup pause.
    void UpdateTransportState();
    // Members far from their slots take a free nearer slot of their type.
    void UpdateSlotAssignment();
    // Resets after a defeat only after a delay (bResetTransportAfterDefeat and a ResetAfterTime).
    bool ShouldResetAfterDelay() const;

    // Every member is dead or disabled; false for a group without members.
    bool AreAllMembersDefeated() const;
    // A member has a pawn and is not dead.
    bool HasLiveSpawnedMember() const;

    // A guard, or a transport member whose bHostile is set.
    static bool CountsAsHostile(const UOstraFormationGroup_PawnData& PawnData);
    // A spawn in flight, or a pawn held or wanted.
    static bool IsSpawnRequested(const UOstraFormationGroup_PawnData& PawnData);

    // --- combat (game thread) ---
    // False only while the group fights both the player and hostile agents.
    bool CanStartCombatBehaviour() override;
    // Fights what is inside the hard-guard area: the player first, else the hostile agents.
    void StartCombatBehaviour() override;
    // Unless the player is inside the hard-guard area: StopCombat (false).
    void StopCombatBehaviour() override;
    // Every fighting member that exists in the current alert stage is an unconscious humanoid NPC (dead ones do not
    // count); false as soon as one has no pawn or stands.
    bool IsGuardDefeated() const override;
    // Tells the transport, drops the member's listeners and marks it dead; then ends a won fight or starts one with
    // what is inside the hard-guard area. Nothing for a member already dead.
    void OnMemberDied(UOstraFormationGroup_PawnData* PawnData) override;
    // Binds the death and cinematic handlers once each; UnbindEvents removes them.
    void BindEvents() override;
    void UnbindEvents() override;
    // The living, not deinitialised agents hostile to a fighting member within the guard-area size of it, in order of
    // discovery; the player's only with bIncludePlayer. Empty without the AI.
    std::vector<UOstraAIStub*> GetHostileStubs(bool bIncludePlayer) const;
    // The fighting members and the player turn hostile to each other and start; invincibility ends; the transport
    // stops. In a running fight with the player only the idle fighters engage.
    void StartCombatWithPlayer();
    // Ends the fight with the player (with bForce also the fight with hostile agents); nothing unless the group fights
    // the player or bForce.
    void StopCombat(bool bForce);
    // The fighting members turn hostile to the agents and start, invincible while they fight agents only.
    void StartCombatWithHostiles(const std::vector<UOstraAIStub*>& Hostiles);
    // The member takes on its nearest hostile agent (the player included); nothing for a neutral transport member.
    void EngageNearestHostile(UOstraFormationGroup_PawnData* PawnData);

    // The bound handlers: a combatant's death, and a dialogue's start and end (members hidden 2.5 s after the start
    // until the end).
    void OnCharacterDied(UOstraAIStub* Victim, UOstraAIStub* Killer);
    void OnCinematicStarted();
    void OnCinematicFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState);

    // The group is in the world for its transport: its events are bound while it is.
    void ActivateGroup();
    void DeactivateGroup();

protected:
    // The guards' slots and the transport slots under type 1, in one column layout.
    void RegisterSlots(const UOstraFormationDefinition& Formation, FColumnSlots& Columns) override;
    void BeginDestroy() override;

private:
    UOstraAISubsystem* GetAI() const;
    // The player's pawn, when there is one.
    APawn* GetPlayerPawn() const;
    // Some spawned, living member has the player (and, unless bPlayerOnlyCheck, a hostile agent) within Size.
    void FindInArea(float Size, bool bPlayerOnlyCheck, bool& bPlayer, bool& bHostile) const;
    void RestoreMember(UOstraFormationGroup_PawnData& PawnData);
    void RegisterMemberListeners(UOstraFormationGroup_PawnData& PawnData, UOstraAIStub& Stub);
    void UnregisterMemberListeners(UOstraFormationGroup_PawnData& PawnData);
    // The listeners of a member's "OstraAI.Event.Combat.Started" and "….Stopped".
    void OnMemberCombatStarted(UOstraFormationGroup_PawnData* PawnData);
    void OnMemberCombatStopped(UOstraFormationGroup_PawnData* PawnData);
    // Has a pawn with an initialised agent whose board is not marked dead, and is not dead.
    bool IsUsable(const UOstraFormationGroup_PawnData& PawnData) const;
    // The member's agent hears "OstraAI.Event.Transport.CombatStarted" unless it is in combat already.
    void StartMember(UOstraAIStub& Stub) const;
    void HideMembers();
    // EngageNearestHostile for every living fighting member that does not fight yet.
    void EngageIdleFighters();
    void UpdateSlotAssignmentOfType(int32 Type);
};
