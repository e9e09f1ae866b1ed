#pragma once
// An input modifier that silences an input while the player carries "Player.Input.BlockTraversal" or
// "Player.Input.Disabled": the value becomes a zero 3-D value.
#include "Input/InputModifiers.h"

class UUQSBlockTraversalInputModifier : public UInputModifier
{
    QS_CLASS(UUQSBlockTraversalInputModifier, UInputModifier)
public:
    FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime) override;
};
