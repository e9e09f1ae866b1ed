/*
 * Holds one member's state within its formation: the pawn's state, an alert-level filter and a
 * timer for changing position. The owning group is found through the outer object, so data created
 * outside a group has a null group and passes the alert filter.
 */
#include "OstraFormationGroup_PawnData.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationConsoleVariables.h"
#include "OstraFormationGroup.h"
#include "OstraFormationPopulationSimpleSpawner.h"

QS_IMPLEMENT_CLASS(UOstraFormationGroup_PawnData, "OstraFormation", [](auto& C) {
    QS_PROPERTY(C, PawnPtr);
    QS_PROPERTY(C, PositionIndex);
    QS_PROPERTY(C, PawnSpawnData);
    QS_PROPERTY(C, MovingHelper);
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, PawnState);
    QS_PROPERTY(C, ActualSteering);
    QS_PROPERTY(C, TargetSteering);
    QS_PROPERTY(C, RowName);
    QS_PROPERTY(C, OverridenReactionProfile);
    QS_PROPERTY(C, Spawner);
    QS_PROPERTY(C, MovementProfile);
})

UOstraFormationGroup* UOstraFormationGroup_PawnData::GetGroup() const { return Cast<UOstraFormationGroup>(GetOuter()); }

void UOstraFormationGroup_PawnData::SetFighting()
{
    // Ending the speed override gives back the movement speed and profile that marching had
    // changed, so they don't carry over into the fight.
    PawnState = EOstraFormationPawnState::Fighting;
    EndAnimSpeed();
}

void UOstraFormationGroup_PawnData::SetActive()
{
    // Death is kept: activating a group's members does not revive a dead one.
    if (PawnState != EOstraFormationPawnState::Dead)
    {
        PawnState = EOstraFormationPawnState::Active;
    }
}

void UOstraFormationGroup_PawnData::SetDead() { PawnState = EOstraFormationPawnState::Dead; }

bool UOstraFormationGroup_PawnData::IsInAlertRange() const
{
    const UOstraFormationGroup* Group = GetGroup();
    const int32 Level = Group ? Group->GetAlertLevel() : -1;
    // A level of -1 means no restriction. Otherwise both bounds are inclusive: with limits 1 and
    // 3, level 3 passes and 4 fails.
    return Level == -1 ||
           (Level >= int32(PawnSpawnData.AlertLevels.MinimalAlertLevelToSpawn) && Level <= int32(PawnSpawnData.AlertLevels.MaximalAlertLevelToSpawn));
}

bool UOstraFormationGroup_PawnData::IsChangingPosition() const
{
    const UWorld* World = GetWorld();
    // The change expires by itself: started at 20 s with the default limit of 15 s, it reads as
    // running until 35 s.
    return ChangePositionStartTime >= 0.0f && World &&
           World->GetTimeSeconds() < double(ChangePositionStartTime) + double(CVarFormationChangePositionMaxTime.GetValueOnGameThread());
}

void UOstraFormationGroup_PawnData::StartChangingPosition(bool bStart)
{
    const UWorld* World = GetWorld();
    ChangePositionStartTime = bStart && World ? float(World->GetTimeSeconds()) : -1.0f;
}
