/*
 * Runs a group whose members hold slots in columns: it lays out the columns, spawns and despawns
 * pawns, and answers questions about combat and position. BuildColumns fills SlotPositions and
 * ColumnsData, and a member reaches its slot through its Type and PositionIndex.
 * RefreshMemberTransforms calls UpdateSpawning once the group has moved, then records where the
 * members are. UpdateSpawning spawns the group, replaces missing pawns or requests a delayed
 * Despawn. FormationPawnsData is the shared member list; its entries may be null, and
 * LastPawnPosition runs parallel to it.
 */
#include "OstraFormationGroup.h"
#include "Core/StringUtils.h"
#include "Framework/Character.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerViewQueries.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationConsoleVariables.h"
#include "OstraFormationDefinition.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraFormationGroup_PawnData.h"
#include "OstraFormationMoveLocation.h"
#include "OstraFormationPopulationSimpleSpawner.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraFormationGroup_PositionData, "OstraFormation", [](auto& S) {
    QS_PROPERTY(S, Column);
    QS_PROPERTY(S, Row);
    QS_PROPERTY(S, RowPosition);
})
QS_IMPLEMENT_STRUCT(FOstraFormationGroup_ColumnData, "OstraFormation", [](auto& S) {
    QS_PROPERTY(S, Position);
    QS_PROPERTY(S, Direction);
    QS_PROPERTY(S, PositionModifiers);
    QS_PROPERTY(S, ColumnPosition);
    QS_PROPERTY(S, RowPositions);
    QS_PROPERTY(S, Turns);
})
QS_IMPLEMENT_STRUCT(FOstraFormationGroup_FormationPositionData, "OstraFormation", [](auto& S) {
    QS_PROPERTY(S, SpawnPosition);
    QS_PROPERTY(S, LastDirection);
    QS_PROPERTY(S, LastPosition);
})
QS_IMPLEMENT_CLASS(UOstraFormationGroup, "OstraFormation", [](auto& C) {
    C.template Interface<IOstraRoadsMoveTargetCarriedInterface>();
    QS_PROPERTY(C, FormationDefinition);
    QS_PROPERTY(C, FormationPositionData);
    QS_PROPERTY(C, ColumnsData);
    QS_PROPERTY(C, FormationPawnsData);
    QS_PROPERTY(C, LastPawnPosition);
    QS_PROPERTY(C, Position);
    QS_PROPERTY(C, FormationState);
    QS_PROPERTY(C, GroupDefinition);
    QS_PROPERTY(C, FormationActor);
})

namespace
{
// Spacing of the layout: lateral units per slot X, distance between columns.
constexpr double FormationLateralSpacing = 60.0;
// Measured backwards along the direction of travel: column 2 starts 360 units behind column 0.
constexpr double FormationColumnSpacing = 180.0;
constexpr float FormationDespawnDelay = 0.05f;

// Returns null without a world, a first player controller or a possessed pawn, so a non-null
// result also proves that World was valid.
APawn* GetPlayerPawn(const UWorld* World)
{
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}
} // namespace

namespace
{
// Looks up the type first and then the index within it. Slot keys start at 0, so the -1 given to
// dead or disabled members finds nothing. The result points into the map and must not outlive its
// entry.
const FOstraFormationGroup_PositionData* FindSlot(const std::map<int32, std::map<int32, FOstraFormationGroup_PositionData>>& Slots,
                                                  const UOstraFormationGroup_PawnData& PawnData)
{
    const auto OfType = Slots.find(PawnData.Type);
    if (OfType == Slots.end())
    {
        return nullptr;
    }
    const auto Slot = OfType->second.find(PawnData.PositionIndex);
    return Slot != OfType->second.end() ? &Slot->second : nullptr;
}
} // namespace

void UOstraFormationGroup::BuildColumns(FVector Location, FVector Direction)
{
    // A zero vector means "not given", for the location as for the direction, and falls back to
    // the last recorded value.
    if (Location.IsZero())
    {
        Location = FormationPositionData.LastPosition;
    }
    if (Direction.IsZero())
    {
        Direction = FormationPositionData.LastDirection;
    }
    const UOstraFormationDefinition* Formation = FormationDefinition ? FormationDefinition->Formation : nullptr;
    if (!Formation)
    {
        return;
    }
    // Each column's X list, in slot order.
    FColumnSlots Columns;
    RegisterSlots(*Formation, Columns);
    // Only columns that don't exist yet are added. Those already in ColumnsData keep their
    // position and direction, so a repeated call doesn't pull a moving formation back.
    for (size_t ColumnIndex = ColumnsData.size(); ColumnIndex < Columns.size(); ++ColumnIndex)
    {
        FOstraFormationGroup_ColumnData& Column = ColumnsData.emplace_back();
        // The step is 180 units per column only if Direction has unit length.
        Column.Position = Location - Direction * (double(ColumnIndex) * FormationColumnSpacing);
        Column.Direction = Direction;
        Column.ColumnPosition = int8(ColumnIndex);
        Column.PositionModifiers = Columns[ColumnIndex];
    }
}

void UOstraFormationGroup::RegisterSlots(const UOstraFormationDefinition& Formation, FColumnSlots& Columns)
{
    RegisterSlotsOfType(Formation.FormationSlots, 0, Columns);
}

// Y chooses the column and the order of the list chooses the row. Slots (-1,0), (1,0), (0,1) give
// column 0 the X list -1, 1 and column 1 the list 0; slot 1 ends up in column 0, row 1.
void UOstraFormationGroup::RegisterSlotsOfType(const std::vector<FOstraFormationFormationSlotDefinition>& Slots, int32 Type, FColumnSlots& Columns)
{
    std::map<int32, FOstraFormationGroup_PositionData>& TypeSlots = SlotPositions[Type];
    for (size_t SlotIndex = 0; SlotIndex < Slots.size(); ++SlotIndex)
    {
        const FOstraFormationPositionDefinition& Slot = Slots[SlotIndex].Position;
        // A negative Y is clamped to the front column, which also keeps the casts to size_t below
        // valid.
        const int32 ColumnIndex = std::max<int32>(Slot.Y, 0);
        if (Columns.size() <= size_t(ColumnIndex))
        {
            // Grows past gaps: a first slot with Y 3 creates columns 0 to 3, and the first three
            // stay empty until a slot names them.
            Columns.resize(size_t(ColumnIndex) + 1);
        }
        FOstraFormationGroup_PositionData& Data = TypeSlots[int32(SlotIndex)];
        Data.Column = ColumnIndex;
        // Read before the push_back below, so the size is the row this slot is about to take.
        // Swapping the two would shift every row by one.
        Data.Row = int32(Columns[size_t(ColumnIndex)].size());
        Data.RowPosition = Slot.X;
        Columns[size_t(ColumnIndex)].push_back(Slot.X);
    }
}

void UOstraFormationGroup::OnPawnSpawned(UOstraFormationGroup_PawnData* PawnData)
{
    if (!PawnData || !PawnData->PawnPtr)
    {
        return;
    }
    APawn* Pawn = PawnData->PawnPtr;
    // Recorded before the slot is checked, so FindPawnData can find the pawn even if it has no
    // place in the formation.
    PawnToData[TWeakObjectPtr<AActor>(Pawn)] = PawnData;
    FVector SlotPosition = GetSlotPosition(*PawnData);
    // Zero is GetSlotPosition's answer for "no slot". The pawn then stays where it spawned, and
    // its state isn't set to Active here.
    if (SlotPosition.IsZero())
    {
        return;
    }
    if (UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld()))
    {
        FNavLocation Projected;
        // If no navigable point lies within the search extent, the unprojected slot position is
        // used.
        if (Navigation->ProjectPointToNavigation(SlotPosition, Projected, FVector(200.0)))
        {
            SlotPosition = Projected.Location;
        }
    }
    if (const ACharacter* Character = Cast<ACharacter>(Pawn); Character && Character->GetCapsuleComponent())
    {
        // Raises the pawn above the ground point by part of its capsule: a scaled half height of
        // 90 adds 54.
        SlotPosition.Z += 0.6 * Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    }
    Pawn->SetActorLocationAndRotation(SlotPosition, GetSlotDirection(*PawnData).Rotation());
    PawnData->PawnState = EOstraFormationPawnState::Active;
}

void UOstraFormationGroup::PauseTransport(bool bForce)
{
    // A forced pause has a state of its own, so code reading FormationState can tell it from an
    // ordinary one. Either call replaces whatever state was set before.
    FormationState = bForce ? EOstraFormationState::ForcePaused : EOstraFormationState::Paused;
}

void UOstraFormationGroup::ResumeTransport(bool bForce)
{
    FormationState = bForce ? EOstraFormationState::ForceActive : EOstraFormationState::Active;
}

void UOstraFormationGroup::RefreshMemberTransforms()
{
    // Spawning is updated before positions are recorded, so pawns that appear or vanish in this
    // step are already accounted for below.
    if (bHasMoved)
    {
        UpdateSpawning();
    }
    // Keeps the list parallel to FormationPawnsData, so one index serves both.
    LastPawnPosition.resize(FormationPawnsData.size());
    for (size_t Index = 0; Index < FormationPawnsData.size(); ++Index)
    {
        const UOstraFormationGroup_PawnData* PawnData = FormationPawnsData[Index];
        if (!PawnData)
        {
            continue;
        }
        if (PawnData->PawnPtr)
        {
            LastPawnPosition[Index] = PawnData->PawnPtr->GetActorLocation();
        }
        else if (PawnData->PawnState != EOstraFormationPawnState::Dead)
        {
            LastPawnPosition[Index] = GetSlotPosition(*PawnData);
        }
    }
}

// Only type 0 members and hostile ones can count as fighters; any other member in the Fighting
// state does not.
bool UOstraFormationGroup::IsFighter(const UOstraFormationGroup_PawnData& PawnData)
{
    return (PawnData.Type == 0 || PawnData.bHostile) && PawnData.PawnState == EOstraFormationPawnState::Fighting;
}

bool UOstraFormationGroup::IsNotInCombat() const
{
    // True as soon as one member isn't a fighter, so this is not the opposite of IsInCombat. One
    // fighter and one other member make both true; an empty group makes both false.
    return std::any_of(FormationPawnsData.begin(), FormationPawnsData.end(), [](const auto* Data) { return Data && !IsFighter(*Data); });
}

bool UOstraFormationGroup::IsInCombat() const
{
    return std::any_of(FormationPawnsData.begin(), FormationPawnsData.end(), [](const auto* Data) { return Data && IsFighter(*Data); });
}

bool UOstraFormationGroup::IsGuardDefeated() const
{
    // Members of other types and null entries don't count against defeat, so a group without
    // guards is reported as defeated.
    return std::all_of(FormationPawnsData.begin(), FormationPawnsData.end(),
                       [](const auto* Data) { return !Data || Data->Type != 0 || Data->IsDeadOrDisabled(); });
}

bool UOstraFormationGroup::IsGuard(const APawn* Pawn) const
{
    const UOstraFormationGroup_PawnData* Data = FindPawnData(Pawn);
    return Data && Data->Type == 0;
}

void UOstraFormationGroup::AssignPositionIndices()
{
    std::map<int32, int32> Assigned;
    for (UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        if (!Data)
        {
            continue;
        }
        // Numbers run separately for each type and close up over losses: guards alive, dead, alive
        // get 0, -1, 1, so the third moves into the second slot. A type's counter starts at 0 on
        // first use.
        Data->PositionIndex = Data->IsDeadOrDisabled() ? -1 : Assigned[Data->Type]++;
    }
}

bool UOstraFormationGroup::IsFormationSpawned() const
{
    if (!bSpawned)
    {
        return false;
    }
    // Dead members and those outside their alert range aren't waited for. Everyone else must hold
    // a pawn, since bSpawned alone only says that spawning was started.
    return std::none_of(FormationPawnsData.begin(), FormationPawnsData.end(), [](const auto* Data) {
        return Data && Data->IsInAlertRange() && Data->PawnState != EOstraFormationPawnState::Dead && !Data->PawnPtr;
    });
}

// Tries the live pawn, then the last recorded position, then the group's own position. A recorded
// zero counts as unknown, and an index out of range also ends at the group's position.
FVector UOstraFormationGroup::GetMemberLocation(int32 Index) const
{
    if (Index >= 0 && size_t(Index) < FormationPawnsData.size() && FormationPawnsData[size_t(Index)] && FormationPawnsData[size_t(Index)]->PawnPtr)
    {
        return FormationPawnsData[size_t(Index)]->PawnPtr->GetActorLocation();
    }
    if (Index >= 0 && size_t(Index) < LastPawnPosition.size() && !LastPawnPosition[size_t(Index)].IsZero())
    {
        return LastPawnPosition[size_t(Index)];
    }
    return Position;
}

void UOstraFormationGroup::RequestDespawn()
{
    UWorld* World = GetWorld();
    // The flag stays set until Despawn runs, so repeated requests don't restart the timer and push
    // the despawn back.
    if (bDespawnRequested || !World)
    {
        return;
    }
    bDespawnRequested = true;
    World->GetTimerManager().SetTimer(DespawnTimerHandle, this, &UOstraFormationGroup::Despawn, FormationDespawnDelay, false);
}

bool UOstraFormationGroup::NeedsRegroup() const
{
    const double Limit = double(CVarFormationRegroupDistance.GetValueOnGameThread());
    // A member without a slot has none to fall behind.
    return std::any_of(FormationPawnsData.begin(), FormationPawnsData.end(), [&](const UOstraFormationGroup_PawnData* Data) {
        // One straggler is enough. Distances are compared squared and on the ground plane, so a
        // height difference alone never triggers a regroup.
        return Data && Data->bWantsPawn && Data->PawnState != EOstraFormationPawnState::Dead && Data->PawnPtr && FindSlot(SlotPositions, *Data) &&
               FVector::DistSquared2D(GetSlotPosition(*Data), Data->PawnPtr->GetActorLocation()) > Limit * Limit;
    });
}

void UOstraFormationGroup::SpawnPawns()
{
    if (bSpawningBlocked)
    {
        return;
    }
    for (UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        if (Data && Data->IsInAlertRange() && !Data->IsDeadOrDisabled())
        {
            SpawnPawnData(Data);
        }
    }
    // Set even if no member qualified or a pawn has yet to arrive; from here on HasPawnsToRespawn
    // looks for the missing ones.
    bSpawned = true;
    AssignPositionIndices();
}

void UOstraFormationGroup::Despawn()
{
    // Pawns can be held while bSpawned is false, since SpawnPawn doesn't set that flag itself.
    // They have to be cleared as well.
    const bool bHoldsPawn = std::any_of(FormationPawnsData.begin(), FormationPawnsData.end(), [](const auto* Data) { return Data && Data->PawnPtr; });
    if (bSpawned || bHoldsPawn)
    {
        for (UOstraFormationGroup_PawnData* Data : FormationPawnsData)
        {
            // While spawning is blocked, dead members are skipped and keep their pawn.
            if (!Data || (bSpawningBlocked && Data->PawnState == EOstraFormationPawnState::Dead))
            {
                continue;
            }
            if (Data->Spawner && Data->PawnPtr)
            {
                // Called while PawnPtr is still set, so the handler can reach the pawn. The
                // pointer is cleared only after the spawner has despawned its stubs.
                OnPawnDespawned(Data);
                Data->bWantsPawn = false;
                Data->Spawner->DespawnStubs();
                Data->PawnPtr = nullptr;
                // Death outlasts the despawn; resetting it would let UpdateSpawning bring the
                // member back.
                if (Data->PawnState != EOstraFormationPawnState::Dead)
                {
                    Data->PawnState = EOstraFormationPawnState::NotExisting;
                }
            }
        }
        bSpawned = false;
        // Dead members skipped above lose their map entry too, but FindPawnData still finds them
        // by searching the list.
        PawnToData.clear();
    }
    // Cleared even if there was nothing to despawn; otherwise RequestDespawn would ignore every
    // later request.
    bDespawnRequested = false;
}

void UOstraFormationGroup::SpawnPawn(int32 Index)
{
    if (bSpawningBlocked || Index < 0 || size_t(Index) >= FormationPawnsData.size())
    {
        return;
    }
    UOstraFormationGroup_PawnData* Data = FormationPawnsData[size_t(Index)];
    // A member that already wants and has its pawn is left alone; one still waiting for its pawn
    // may be asked for again.
    if (Data && (!Data->bWantsPawn || Data->IsWaitingForPawn()) && Data->IsInAlertRange())
    {
        SpawnPawnData(Data);
    }
}

// Case is ignored and the first match wins; -1 means no member has that row name, and SpawnPawn
// accepts that value without effect.
int32 UOstraFormationGroup::FindPawnDataIndexByRowName(const FString& Name) const
{
    for (size_t Index = 0; Index < FormationPawnsData.size(); ++Index)
    {
        if (FormationPawnsData[Index] && QS::EqualsIgnoreCase(FormationPawnsData[Index]->RowName.ToString(), Name))
        {
            return int32(Index);
        }
    }
    return -1;
}

// At most one of the three actions happens per call, and replacing missing pawns takes priority
// over despawning.
void UOstraFormationGroup::UpdateSpawning()
{
    if (ShouldStartSpawning())
    {
        SpawnPawns();
    }
    else if (HasPawnsToRespawn())
    {
        for (UOstraFormationGroup_PawnData* Data : FormationPawnsData)
        {
            // The same condition as in HasPawnsToRespawn, applied to each member. Change both
            // together, or the branch may be taken with nobody to spawn.
            if (Data && Data->bWantsPawn && !Data->PawnPtr && Data->PawnState != EOstraFormationPawnState::Dead && Data->IsInAlertRange())
            {
                SpawnPawnData(Data);
            }
        }
    }
    else if (ShouldDespawn())
    {
        RequestDespawn();
    }
}

bool UOstraFormationGroup::ShouldSpawn() const
{
    const UWorld* World = GetWorld();
    const APawn* Player = GetPlayerPawn(World);
    const double AlwaysVisible = double(CVarFormationAlwaysVisible.GetValueOnGameThread());
    const double MaxSpawnDistance = double(CVarFormationMaxSpawnDistance.GetValueOnGameThread());
    // Test 3's projection is the group's, the same for every member.
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    FVector2D Screen;
    // Only the success of the projection matters; the screen coordinates are not used.
    const bool bOnScreen = Controller && Controller->ProjectWorldLocationToScreen(Position, Screen);
    // One member passing one test settles the answer, so an empty group gives false. The limits
    // are squared to match the squared distances: a limit of 100 is compared as 10000.
    for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        if (!Data)
        {
            continue;
        }
        const FVector PawnLocation = Data->PawnPtr ? Data->PawnPtr->GetActorLocation() : FVector();
        if (Player && FVector::DistSquared(PawnLocation, Player->GetActorLocation()) < AlwaysVisible * AlwaysVisible)
        {
            return true;
        }
        if (Data->PawnPtr && IsActorInFirstLocalPlayerView(Data->PawnPtr))
        {
            return true;
        }
        if (bOnScreen && Player && FVector::DistSquared2D(GetSlotPosition(*Data), Player->GetActorLocation()) < MaxSpawnDistance * MaxSpawnDistance)
        {
            return true;
        }
    }
    return false;
}

bool UOstraFormationGroup::HasPawnsToRespawn() const
{
    return bSpawned && std::any_of(FormationPawnsData.begin(), FormationPawnsData.end(), [](const auto* Data) {
               return Data && Data->bWantsPawn && !Data->PawnPtr && Data->PawnState != EOstraFormationPawnState::Dead && Data->IsInAlertRange();
           });
}

bool UOstraFormationGroup::ShouldDespawn() const
{
    // A spawned group goes once no member passes ShouldSpawn. An unspawned one goes if a member
    // that wants a pawn still holds one.
    if (bSpawned)
    {
        return !ShouldSpawn();
    }
    return std::any_of(FormationPawnsData.begin(), FormationPawnsData.end(), [](const auto* Data) { return Data && Data->bWantsPawn && Data->PawnPtr; });
}

std::vector<APawn*> UOstraFormationGroup::GetSpawnedGuards() const
{
    std::vector<APawn*> Guards;
    for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        // Holding a pawn is the only test besides type, so a dead guard whose pawn remains is
        // included.
        if (Data && Data->Type == 0 && Data->PawnPtr)
        {
            Guards.push_back(Data->PawnPtr);
        }
    }
    return Guards;
}

// The map answers first, and the list search covers pawns that were never entered or were dropped
// when Despawn cleared the map. Null gives null.
UOstraFormationGroup_PawnData* UOstraFormationGroup::FindPawnData(const APawn* Pawn) const
{
    if (!Pawn)
    {
        return nullptr;
    }
    if (const auto Found = PawnToData.find(TWeakObjectPtr<AActor>(Pawn)); Found != PawnToData.end())
    {
        return Found->second;
    }
    const auto Found = std::find_if(FormationPawnsData.begin(), FormationPawnsData.end(), [&](const auto* Data) { return Data && Data->PawnPtr == Pawn; });
    return Found != FormationPawnsData.end() ? *Found : nullptr;
}


// Returns zero if the slot, its column or its row position doesn't exist, and callers test for
// that with IsZero. BuildColumns doesn't fill RowPositions, so a freshly added column yields zero
// until they are set.
FVector UOstraFormationGroup::GetSlotPosition(const UOstraFormationGroup_PawnData& PawnData) const
{
    const FOstraFormationGroup_PositionData* Slot = FindSlot(SlotPositions, PawnData);
    if (!Slot || Slot->Column < 0 || size_t(Slot->Column) >= ColumnsData.size())
    {
        return FVector();
    }
    const FOstraFormationGroup_ColumnData& Column = ColumnsData[size_t(Slot->Column)];
    return Slot->Row >= 0 && size_t(Slot->Row) < Column.RowPositions.size() ? Column.RowPositions[size_t(Slot->Row)] : FVector();
}

FVector UOstraFormationGroup::GetSlotDirection(const UOstraFormationGroup_PawnData& PawnData) const
{
    const FOstraFormationGroup_PositionData* Slot = FindSlot(SlotPositions, PawnData);
    return Slot && Slot->Column >= 0 && size_t(Slot->Column) < ColumnsData.size() ? ColumnsData[size_t(Slot->Column)].Direction : FVector();
}

// The actor is created at the group's current position on first demand and reused afterwards. The
// result can be null if bCreate is false or there is no world.
AOstraFormationMoveLocation* UOstraFormationGroup::GetOrCreateMoveLocation(bool bCreate)
{
    if (!FormationActor && bCreate)
    {
        if (UWorld* World = GetWorld())
        {
            FormationActor = World->SpawnActor<AOstraFormationMoveLocation>(nullptr, FTransform(FRotator(), Position));
        }
    }
    return FormationActor;
}

bool UOstraFormationGroup::ShouldTeleport(const UOstraFormationGroup_PawnData& PawnData) const
{
    const APawn* Pawn = PawnData.PawnPtr;
    // Fighters and pawns the player can see are ruled out first, so nobody vanishes in plain view
    // or in the middle of a fight.
    if (!Pawn || IsFighter(PawnData) || IsActorInFirstLocalPlayerView(Pawn))
    {
        return false;
    }
    const UWorld* World = GetWorld();
    if (const APawn* Player = GetPlayerPawn(World))
    {
        const double TooClose = double(CVarFormationTooCloseToTeleportDistance.GetValueOnGameThread());
        // Measured in three dimensions from the pawn itself, while the later check measures from
        // its slot, ignoring height.
        if (FVector::DistSquared(Pawn->GetActorLocation(), Player->GetActorLocation()) < TooClose * TooClose)
        {
            return false;
        }
        const double MaxSpawnDistance = double(CVarFormationMaxSpawnDistance.GetValueOnGameThread());
        FVector2D Screen;
        // World needs no check of its own here, because GetPlayerPawn returns a pawn only for a
        // valid world.
        const APlayerController* Controller = World->GetFirstPlayerController();
        if (Controller && Controller->ProjectWorldLocationToScreen(Position, Screen) &&
            FVector::DistSquared2D(GetSlotPosition(PawnData), Player->GetActorLocation()) < MaxSpawnDistance * MaxSpawnDistance)
        {
            return false;
        }
    }
    // This looks at the whole group, so one straggler keeps every member from teleporting.
    return !NeedsRegroup();
}

FString UOstraFormationGroup::BuildDebugLabel(const UOstraFormationGroup_PawnData& PawnData) const
{
    FString TypeText = PawnData.Type == 0 ? "Guard" : "Payload";
    if (PawnData.bHostile)
    {
        TypeText += " (Hostile)";
    }
    const double AutoPath = double(CVarFormationAutoPathDistance.GetValueOnGameThread());
    // Close means within the auto path distance of the moving helper, limit included; without a
    // pawn or a helper it reads false.
    const bool bClose = PawnData.PawnPtr && PawnData.MovingHelper &&
                        FVector::DistSquared(PawnData.PawnPtr->GetActorLocation(), PawnData.MovingHelper->GetActorLocation()) <= AutoPath * AutoPath;
    // The arguments must follow the order and types of the format string: both the animation speed
    // and the steering values are printed with %f.
    return QS::Printf("Position: %d\nState: %s\nType: %s\nClose movement: %s\nAnimspeed overriden: %s\nnAnimspeed: %f\nSteering enabled: %s\nActual steering: (%f, %f)",
                            PawnData.PositionIndex, StaticEnum<EOstraFormationPawnState>()->GetNameStringByValue(int64(PawnData.PawnState)).c_str(), TypeText.c_str(), bClose ? "true" : "false",
                            PawnData.bAnimSpeedOverridden ? "true" : "false", double(PawnData.AnimSpeed), PawnData.bActive ? "true" : "false",
                            PawnData.ActualSteering.X, PawnData.ActualSteering.Y);
}

void UOstraFormationGroup::BeginDestroy()
{
    // Clears the pending timer so that the delayed Despawn can't be called on a group being
    // destroyed. Without a world there is no timer manager to ask.
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(DespawnTimerHandle);
    }
    Super::BeginDestroy();
}
