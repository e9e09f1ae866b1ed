#pragma once
// The game's character movement: the locomotion movement with the stacks the characters push on, the navigation
// lock, the budgeted tick and the axis values of movement input. Declared with what the characters use; the
// traversal additions come with traversal.
#include "Character/OstraCharacterMovementProfile.h"
#include "OstraCharacterMovement.h"

#include <vector>

class UQuillstoneCharacterMovement : public UOstraCharacterMovement
{
    QS_CLASS(UQuillstoneCharacterMovement, UOstraCharacterMovement)
public:
    // Pushes the profile and answers its handle (-1 for none). The highest priority, newest first, is current.
    int32 PushMovementProfile(UOstraCharacterMovementProfile* Profile);
    bool PopMovementProfile(int32 Handle);
    UOstraCharacterMovementProfile* GetCurrentMovementProfile() const;
    // Pushes the rotation mode; the highest priority, newest first, is current (None with an empty stack).
    int32 PushRotationMode(EOstraRotationMode Mode, uint8 Priority);
    bool PopRotationMode(int32 Handle);
    EOstraRotationMode GetCurrentRotationMode() const;

    // Keeps the character on the navigation mesh while walking.
    bool bLockToNavMesh = false;

    // The share of frames the population grants the movement, 0..1 (clamped); the tick interval becomes
    // (1 - budget) x MaxTickInterval seconds.
    void SetMovementBudget(float Budget, float MaxTickInterval);
    float GetMovementBudget() const { return MovementBudget; }
    float GetBudgetedTickInterval() const { return BudgetedTickInterval; }

    // The axis values of the last forward and right movement input.
    float ForwardAxisValue = 0.0f;
    float RightAxisValue = 0.0f;

    // A cinematic released the character: it takes up its movement again.
    virtual void OnCinematicStopped() { ++CinematicStopCount; }
    int32 CinematicStopCount = 0;

private:
    struct FProfileEntry
    {
        int32 Handle = -1;
        UOstraCharacterMovementProfile* Profile = nullptr;
    };
    struct FRotationEntry
    {
        int32 Handle = -1;
        EOstraRotationMode Mode = EOstraRotationMode::None;
        uint8 Priority = 0;
    };
    std::vector<FProfileEntry> Profiles;
    std::vector<FRotationEntry> RotationModes;
    int32 NextHandle = 0;
    float MovementBudget = 1.0f;
    float BudgetedTickInterval = 0.0f;
};
