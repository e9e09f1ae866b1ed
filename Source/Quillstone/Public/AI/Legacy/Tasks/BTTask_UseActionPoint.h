#pragma once
// The game's use of action points by community NPCs, on the community task's sequence: an NPC busy with a montage
// waits; it enters with the montage of its movement's set for its angle to the point, warped onto the end point, or
// turns on the spot; it carries "Character.State.ActionPoint" and "Animation.DisableAdditiveHands" and holds its
// rotation while it settles onto the exact point; it takes up or puts away its torch for the point and leaves with
// the torch it had; combat sends it out through "FastOut". Each tick copies the use's state onto its AI board.
#include "BehaviorTree/BTTask_BaseUseActionPoint.h"

class AQuillstoneCommonCharacterBase;
class UQuillstoneCharacterMovement;

class UBTTask_UseActionPoint : public UBTTask_BaseUseActionPoint
{
    QS_CLASS(UBTTask_UseActionPoint, UBTTask_BaseUseActionPoint)
public:
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;

    // Not while the pawn plays its spawn montage or any montage.
    bool CanUseActionPoint(ACharacter& Character) override;
    bool PlayEnterAnimation(ACharacter& Character, float TargetYaw, const FVector& StandLocation, float DeltaYaw, bool bPlayEvenWhenNotVisible,
                            FBTUseActionPointMemory& Memory) override;
    void RotateTowardsActionPoint(FBTUseActionPointMemory& Memory, float TargetYaw) override;
    void OnActionPointMontageStarted(ACharacter& Character, FActionPointAlignment& Alignment, bool bPlayEvenWhenNotVisible) override;
    // Moves the pawn along the alignment over its duration; a pawn more than 150 cm from the end stays where it is.
    void UpdateAlignment(ACharacter& Character, FActionPointAlignment& Alignment, float DeltaSeconds) override;
    void OnLeaveActionPoint(ACharacter& Character, FBTUseActionPointMemory& Memory) override;
    void SetUseTorch(ACharacter& Character, bool bUseTorch) override;
    void RestoreTorch(ACharacter& Character) override;
    // While the NPC's AI board says it is in combat.
    bool ShouldLeaveQuickly(FBTUseActionPointMemory& Memory) override;

    // The first entry montage of the movement's action-point set whose conditions hold at that yaw difference
    // (degrees, any sign); null when none does or the movement's owner is no game character.
    static UAnimMontage* SelectEnterMontage(const UQuillstoneCharacterMovement& Movement, float DeltaYaw);
};
