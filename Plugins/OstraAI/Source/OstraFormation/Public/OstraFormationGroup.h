#pragma once
// One formation at run time: its columns laid out from the formation definition, one pawn data per pawn, its state
// and the decisions when to spawn and despawn its pawns. Its owner (the game's transport) feeds it a marching point
// every update (SetMoveLocation) and moves its members (UpdateMembers, RefreshMemberTransforms). Game thread only.
//
//   not spawned ──SpawnPawns──▶ spawned ──RequestDespawn──(0.05 s)──Despawn──▶ not spawned
//
// Every per-member step skips a pawn data without a pawn or Dead.
#include "Core/Math.h"
#include "GraphFollowing/OstraRoadsMoveTarget.h"
#include "Framework/TimerManager.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "OstraFormationTypes.h"

#include <map>
#include <unordered_map>
#include <vector>

class AActor;
class APawn;
class AOstraFormationMoveLocation;
class FGameplayTag;
class UDataTable;
class UOstraFormationDataDefinition;
class UOstraFormationDefinition;
class UOstraFormationGroupDefinition;
class UOstraFormationGroup_PawnData;

class UOstraFormationGroup : public UObject, public IOstraRoadsMoveTargetCarriedInterface
{
    QS_CLASS(UOstraFormationGroup, UObject)
public:
    // Reflected, in order.
    UOstraFormationDataDefinition* FormationDefinition = nullptr;
    FOstraFormationGroup_FormationPositionData FormationPositionData;
    std::vector<FOstraFormationGroup_ColumnData> ColumnsData;
    // Owned by the group.
    std::vector<UOstraFormationGroup_PawnData*> FormationPawnsData;
    std::unordered_map<TWeakObjectPtr<AActor>, UOstraFormationGroup_PawnData*> PawnToData;
    // One entry per pawn data: where its pawn stood at the last refresh.
    std::vector<FVector> LastPawnPosition;
    // The group's current marching point.
    FVector Position;
    EOstraFormationState FormationState = EOstraFormationState::Active;
    UOstraFormationGroupDefinition* GroupDefinition = nullptr;
    AOstraFormationMoveLocation* FormationActor = nullptr;
    UDataTable* GroupDataTable = nullptr;

    // Pawn type → position index → where that slot sits.
    std::map<int32, std::map<int32, FOstraFormationGroup_PositionData>> SlotPositions;
    bool bSpawned = false;
    bool bHasMoved = false;
    bool bDespawnRequested = false;
    FTimerHandle DespawnTimerHandle;
    bool bSpawningBlocked = false;
    // The columns' mean speed factor of the last move (1: straight on; lower in turns).
    float SpeedFactor = 1.0f;

    // --- virtual operations, in slot order; slots without behaviour are named by the game's transport ---
    virtual void SetFormationDefinition(UOstraFormationDataDefinition* Definition) { FormationDefinition = Definition; }
    // Lays out the definition's slots into columns; zero arguments stand for the last position and direction.
    virtual void BuildColumns(FVector Location, FVector Direction);
    virtual void RequestDespawnForward() { RequestDespawn(); }
    // The owner's marching point and direction for this update; the interpolation speeds are per second, 0 snaps.
    void SetMoveLocation(const FVector& Location, const FVector& Direction, float DeltaTime, float PositionInterpSpeed,
                         float DirectionInterpSpeed) override;
    // The move target that carries the group starts where the group stands.
    FVector GetCarriedLocation() const override { return GetFormationPosition(); }
    virtual void UpdateMembers(float DeltaTime);
    virtual void OnPawnSpawned(UOstraFormationGroup_PawnData* PawnData);
    // The member's pawn is going (despawned or dead); the game drops what it registered for it.
    virtual void OnPawnDespawned(UOstraFormationGroup_PawnData* PawnData) {}
    virtual void PauseTransport(bool bForce);
    virtual void ResumeTransport(bool bForce);
    virtual bool CanStartCombatBehaviour() { return false; }
    virtual void StartCombatBehaviour() {}
    virtual void StopCombatBehaviour() {}
    virtual void RefreshMemberTransforms();
    virtual bool IsNotInCombat() const;
    virtual bool IsInCombat() const;
    virtual bool IsGuardDefeated() const;
    virtual bool IsGuard(const APawn* Pawn) const;
    virtual void SetSpeedFactor(float Value) { SpeedFactor = Value; }
    virtual void AssignPositionIndices();
    // Takes the group's saved state, when the game keeps one.
    virtual void LoadPersistentState() {}
    // The game's alert level of the group; −1: none (every pawn may spawn).
    virtual int32 GetAlertLevel() const { return -1; }
    virtual bool IsFormationSpawned() const;
    // The areas the game keeps around its groups; a plain group has none.
    virtual bool CheckIsInArea(EOstraFormationAreaType Area, bool bPlayerOnlyCheck) const { return false; }
    virtual bool CheckEnteredArea(EOstraFormationAreaType Area, bool bPlayerOnlyCheck) { return false; }
    virtual bool CheckLeftArea(EOstraFormationAreaType Area, bool bPlayerOnlyCheck) { return false; }
    virtual float GetAreaSize(EOstraFormationAreaType Area) const { return 0.0f; }
    virtual bool IsPointInArea(const FVector& Point, EOstraFormationAreaType Area) const { return false; }
    // The game keeps a pawn out of formation moves while it is busy.
    virtual bool IsPawnBusy(const APawn* Pawn) const { return false; }
    // The radius (cm) around Position within which the group's members fight; -1 for a group whose kind sets none.
    virtual float GetActiveCombatAreaSize() const { return -1.0f; }
    // Where member Index is: its pawn, else its last known position, else the group's marching point.
    virtual FVector GetMemberLocation(int32 Index) const;
    // A member died (the game's combat reports it).
    virtual void OnMemberDied(UOstraFormationGroup_PawnData* PawnData) {}
    // Despawns 0.05 s later; a second request meanwhile does nothing.
    virtual void RequestDespawn();
    // The game's event bindings of the group, from its activation to its end.
    virtual void BindEvents() {}
    virtual void UnbindEvents() {}
    virtual bool NeedsRegroup() const;
    virtual bool ShouldResetAfterDefeat() const { return false; }
    virtual bool GroupSlot37() { return false; }
    virtual void SpawnPawns();
    virtual void Despawn();
    virtual void SpawnPawn(int32 Index);
    // Queues the AI event for the members' agents (only those that fight with bHostileOnly).
    virtual void SendEventToMembers(const FGameplayTag& EventTag, bool bHostileOnly) {}
    // The first pawn data whose RowName equals Name ignoring case; −1.
    virtual int32 FindPawnDataIndexByRowName(const FString& Name) const;
    virtual void UpdateSpawning();
    virtual bool ShouldSpawn() const;
    virtual bool HasPawnsToRespawn() const;
    virtual bool ShouldStartSpawning() const { return !bSpawned && ShouldSpawn(); }
    virtual bool ShouldDespawn() const;

    EOstraFormationState GetFormationState() const { return FormationState; }
    FVector GetFormationPosition() const { return Position; }
    // The spawned guards' pawns.
    std::vector<APawn*> GetSpawnedGuards() const;

    // A guard, or a hostile payload pawn, that fights.
    static bool IsFighter(const UOstraFormationGroup_PawnData& PawnData);
    UOstraFormationGroup_PawnData* FindPawnData(const APawn* Pawn) const;
    // The slot's current world position and facing; zero for a pawn data without a slot.
    FVector GetSlotPosition(const UOstraFormationGroup_PawnData& PawnData) const;
    FVector GetSlotDirection(const UOstraFormationGroup_PawnData& PawnData) const;
    AOstraFormationMoveLocation* GetOrCreateMoveLocation(bool bCreate);
    // Asks the pawn data's spawner for its pawn (one request at a time).
    void SpawnPawnData(UOstraFormationGroup_PawnData* PawnData);
    // The spawner's answers.
    void HandlePawnSpawned(UOstraFormationGroup_PawnData* PawnData, APawn* Pawn);
    void HandlePawnSpawnFailed(UOstraFormationGroup_PawnData* PawnData);
    // The teleport rule of the member updates: nobody sees the pawn, nor is it near the player.
    bool ShouldTeleport(const UOstraFormationGroup_PawnData& PawnData) const;
    // The text a member update gives a pawn as its debug label.
    FString BuildDebugLabel(const UOstraFormationGroup_PawnData& PawnData) const;

protected:
    // The column X lists of the slots that BuildColumns lays out, by column index; the base registers the formation's
    // own slots under type 0.
    using FColumnSlots = std::vector<std::vector<int8>>;
    virtual void RegisterSlots(const UOstraFormationDefinition& Formation, FColumnSlots& Columns);
    // Registers one list of slots under the type: X joins the list of column Y (grown to the largest Y).
    void RegisterSlotsOfType(const std::vector<struct FOstraFormationFormationSlotDefinition>& Slots, int32 Type, FColumnSlots& Columns);

    void BeginDestroy() override;
    // The column step of SetMoveLocation; answers the column's speed factor.
    float UpdateColumn(FOstraFormationGroup_ColumnData& Column, const FVector& TargetPoint, FVector TargetDirection, float DeltaTime,
                       float PositionInterpSpeed, float DirectionInterpSpeed, double MovedDistance);
};
