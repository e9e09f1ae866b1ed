#pragma once
// The game's use of action points by community NPCs: the community task's sequence, with the game's readiness
// check, the action-point tag while the montage plays and the pawn moved onto its slot as the montage blends in.
// Entering animations, turns on the spot, torches and the quick exit give the base answers until the game AI
// exists (no entering animation, no turn, no torch, never a quick exit).
#include "BehaviorTree/BTTask_BaseUseActionPoint.h"

class UBTTask_UseActionPoint : public UBTTask_BaseUseActionPoint
{
    QS_CLASS(UBTTask_UseActionPoint, UBTTask_BaseUseActionPoint)
public:
    // Not while the pawn plays its spawn montage.
    bool CanUseActionPoint(ACharacter& Character) override;
    bool PlayEnterAnimation(ACharacter& Character, float TargetYaw, const FVector& StandLocation, float DeltaYaw, bool bPlayEvenWhenNotVisible,
                            FBTUseActionPointMemory& Memory) override;
    void RotateTowardsActionPoint(FBTUseActionPointMemory& Memory, float TargetYaw) override;
    // The pawn carries "Character.State.ActionPoint" until it leaves; without a blend it stands on its slot at once.
    void OnActionPointMontageStarted(ACharacter& Character, FActionPointAlignment& Alignment, bool bPlayEvenWhenNotVisible) override;
    // Moves the pawn along the alignment over its duration (the height only when the alignment includes it).
    void UpdateAlignment(ACharacter& Character, FActionPointAlignment& Alignment, float DeltaSeconds) override;
    void OnLeaveActionPoint(ACharacter& Character, FBTUseActionPointMemory& Memory) override;
    void SetUseTorch(ACharacter& Character, bool bUseTorch) override;
    void RestoreTorch(ACharacter& Character) override;
    bool ShouldLeaveQuickly(FBTUseActionPointMemory& Memory) override;
};
