#pragma once
// The game's character movement: the locomotion movement with the budgeted tick and the axis values of movement
// input. Declared with what the characters use; the traversal additions come with traversal.
#include "Character/OstraCharacterMovementProfile.h"
#include "OstraCharacterMovement.h"

#include <vector>

class UQuillstoneCharacterMovement : public UOstraCharacterMovement
{
    QS_CLASS(UQuillstoneCharacterMovement, UOstraCharacterMovement)
public:
    // The share of frames the population grants the movement, 0..1 (clamped); the tick interval becomes
    // (1 - budget) x MaxTickInterval seconds.
    void SetMovementBudget(float Budget, float MaxTickInterval);
    float GetMovementBudget() const { return MovementBudget; }
    float GetBudgetedTickInterval() const { return BudgetedTickInterval; }

    // The axis values of the last forward and right movement input.
    float ForwardAxisValue = 0.0f;
    float RightAxisValue = 0.0f;
    // Off while the character speaks a response of a gameplay dialogue that holds its movement.
    bool bMovementDuringResponseEnabled = true;

    // The record step also waits while the character's motion warping is active.
    bool IsAsyncMovementEnabled() const override;

    // A cinematic released the character: it takes up its movement again.
    virtual void OnCinematicStopped() { ++CinematicStopCount; }
    int32 CinematicStopCount = 0;

protected:
    // No motion-warping component on the character, or it is not warping.
    bool IsMotionWarpingIdle() const;

private:
    float MovementBudget = 1.0f;
    float BudgetedTickInterval = 0.0f;
};
