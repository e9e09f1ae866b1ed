#pragma once
// Implemented by characters that may veto parts of what a cinematic gives back when it restores their states.
#include "Object/Object.h"

class UCharacterStateOverrideInterface : public UInterface
{
    QS_CLASS(UCharacterStateOverrideInterface, UInterface)
};

class ICharacterStateOverrideInterface
{
    QS_INTERFACE(UCharacterStateOverrideInterface)
public:
    virtual ~ICharacterStateOverrideInterface() = default;
    // Whether the movement mode stored before the cinematic is put back when its states are restored.
    virtual bool CanApplyMovementModeState() const = 0;
};
