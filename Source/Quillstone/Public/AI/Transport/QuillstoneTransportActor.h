#pragma once
// A transport: a level-placed travelling group (a cart's crew and its guards) that moves along the roads as one
// formation, leg by leg around its closed route. The actor owns the group, the route and the saved state; the
// world's transport service drives the movement.
//
//   enabled ∧ active ∧ ¬defeated ──SpawnTransport──▶ spawned (group active, movement started)
//   spawned ──leaving that combination──DespawnTransport──▶ not spawned (movement stopped, leg position kept)
//   defeat (all members down, or SetDefeated) ──▶ reset at once or after ResetAfterTime on the AI clock, or off
//
// It ticks once a second while enabled: a begin play that found the roads not ready starts it on the next tick,
// and the tick watches for defeat and the reset time. Game thread only.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Actor.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <optional>
#include <vector>

class APawn;
class AQuillstoneTransportRoute;
class UDataTable;
class UPersistencyComponent;
class UQuillstoneFormationGroup;
class UQuillstoneTransportDefinition;
class UQuillstoneTransportSubsystem;
class USceneComponent;
struct FQuillstoneTransportActorPS;

using FOnTransportEvent = TScriptMulticastDelegate<void()>;
using FOnTransportPawnKilled = TScriptMulticastDelegate<void(APawn*)>;

class AQuillstoneTransportActor : public AActor
{
    QS_CLASS(AQuillstoneTransportActor, AActor)
public:
    AQuillstoneTransportActor();

    // --- reflected, in order ---
    TSoftObjectPtr<AQuillstoneTransportRoute> Route;
    UQuillstoneTransportDefinition* Definition = nullptr;
    FGameplayTagContainer TransportTags;
    // The key of the transport everywhere (the service's maps, the saved record).
    FGuid TransportGuid;
    UPersistencyComponent* PersistencyComponent = nullptr;
    FOnTransportEvent OnTransportDefeated;
    FOnTransportPawnKilled OnTransportPawnKilled;
    FOnTransportEvent OnTransportPlayerEnterGuardArea;
    FOnTransportEvent OnTransportPlayerLeftGuardArea;
    FOnTransportEvent OnTransportStopped;
    FOnTransportEvent OnTransportResumed;
    FOnTransportEvent OnTransportCombatStarted;
    FOnTransportEvent OnTransportCombatStopped;
    FOnTransportEvent OnTransportActivated;
    FOnTransportEvent OnTransportDeactivated;
    FOnTransportEvent OnTransportSpawned;
    FOnTransportEvent OnTransportDespawned;
    // Created on first use (GetFormationGroup).
    UQuillstoneFormationGroup* GroupFormation = nullptr;
    // The generated community row of each group member, in member order.
    std::vector<FName> DataTableNames;
    UQuillstoneTransportSubsystem* TransportSubsystem = nullptr;

    // --- state (saved in the record: the flags, the two indices and the defeat time) ---
    bool bEnabled = false;
    bool bActive = false;
    bool bDefeated = false;
    bool bHasBegunPlay = false;
    // Enabled and active at begin play while the roads were not ready: the next tick spawns it.
    bool bActivationPending = false;
    // The route point at which the current leg began; -1 never started.
    int8 WaypointIndex = -1;
    // Where inside the current leg's road path a restored transport resumes; -1 none.
    int32 LegStartIndex = -1;
    // The AI clock (whole seconds) at the defeat.
    int32 DefeatTime = 0;
    FQuillstoneTransportActorPS* PersistentState = nullptr;
    // The group is in the world and the movement runs.
    bool bSpawned = false;
    FTimerHandle RemovePawnsTimerHandle;
    // A SetActive that came while a cinematic played, applied when it ends.
    std::optional<bool> PendingActiveRequest;
    FDelegateHandle CinematicEndHandle;
    // The generated community rows (row structure CommunityRow), owned by the actor.
    UDataTable* CommunityDataTable = nullptr;

    // --- own virtual operations, in slot order ---
    // Stores the flag and spawns or despawns; ticking follows the flag.
    virtual void SetEnabled(bool bInEnabled);
    // Kept until the end of a cinematic that plays now.
    virtual void SetActive(bool bInActive);
    virtual void SetDefeated(bool bInDefeated);
    virtual bool IsDefeated() const { return bDefeated; }
    // Its own switch: the transport's guard area is in force while it is enabled.
    bool IsEnabled() const { return bEnabled; }
    virtual bool IsActive() const { return bActive; }
    // Nothing while the transport has no group.
    virtual void ForcePauseGroup();
    virtual void ForceResumeGroup();
    virtual void ResumeGroup();
    virtual void HandleTransportDefeated();
    // Retried every 0.05 s while a cinematic plays.
    virtual void RemovePawns();
    virtual void SpawnTransport();
    virtual void DespawnTransport();

    // Raised by native code; the designer's blueprint answers them.
    virtual void OnTransportDefeatedEvent() {}
    virtual bool IsPointInActivationArea(const FVector& Point) { return false; }

    // The world's transport service (cached; stored in the record).
    UQuillstoneTransportSubsystem* GetTransportSubsystem();
    UQuillstoneFormationGroup* GetFormationGroup();
    // The record of the persistent id (made when missing); null while the actor has no id. With bRestore the
    // actor takes the record's state.
    FQuillstoneTransportActorPS* GetPersistentState(bool bRestore = false);
    // One community row per member, guards then crew (only with a definition).
    void GenerateCommunityDataTable();
    // The reset after a delay is due: the defeat time plus the definition's ResetAfterTime lies before the AI clock.
    bool IsResetTimeReached() const;
    // Writes the route position into the record.
    void SetWaypointIndex(int8 Index);
    void SetLegStartIndex(int32 Index);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // The getters of the events.
    FOnTransportEvent& GetOnTransportDefeated() { return OnTransportDefeated; }
    FOnTransportPawnKilled& GetOnTransportPawnKilled() { return OnTransportPawnKilled; }
    FOnTransportEvent& GetOnTransportPlayerEnterGuardArea() { return OnTransportPlayerEnterGuardArea; }
    FOnTransportEvent& GetOnTransportPlayerLeftGuardArea() { return OnTransportPlayerLeftGuardArea; }
    FOnTransportEvent& GetOnTransportStopped() { return OnTransportStopped; }
    FOnTransportEvent& GetOnTransportResumed() { return OnTransportResumed; }
    FOnTransportEvent& GetOnTransportCombatStarted() { return OnTransportCombatStarted; }
    FOnTransportEvent& GetOnTransportCombatStopped() { return OnTransportCombatStopped; }
    FOnTransportEvent& GetOnTransportActivated() { return OnTransportActivated; }
    FOnTransportEvent& GetOnTransportDeactivated() { return OnTransportDeactivated; }
    FOnTransportEvent& GetOnTransportSpawned() { return OnTransportSpawned; }
    FOnTransportEvent& GetOnTransportDespawned() { return OnTransportDespawned; }

private:
    bool IsCinematicPlaying() const;
    void ApplyPendingActive();
    // Writes one field into the record; the others keep what they hold (a restore from it may be still to come).
    template <typename FWrite>
    void WriteRecord(FWrite&& Write)
    {
        if (FQuillstoneTransportActorPS* Record = GetPersistentState())
        {
            Write(*Record);
        }
    }
};

// Enters "QuillstoneTransportActorPS" into the persistent-state types (module start-up; later calls keep the first
// registration): its save writes the current leg position, its load reads what the save's version holds.
void RegisterTransportPersistentState();
