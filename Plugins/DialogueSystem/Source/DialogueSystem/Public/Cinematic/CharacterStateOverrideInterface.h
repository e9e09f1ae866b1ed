#pragma once
// Implemented by the characters whose states a cinematic may override for its length.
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
    virtual bool CanOverrideCharacterState() const = 0;
};
