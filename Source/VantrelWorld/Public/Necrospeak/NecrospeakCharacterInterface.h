#pragma once
// Implemented by the characters the player can speak with after their death.
#include "Core/Delegate.h"
#include "Object/Object.h"

class USkeletalMeshComponent;

class UNecrospeakCharacterInterface : public UInterface
{
    QS_CLASS(UNecrospeakCharacterInterface, UInterface)
};

class INecrospeakCharacterInterface
{
    QS_INTERFACE(UNecrospeakCharacterInterface)
public:
    virtual ~INecrospeakCharacterInterface() = default;
    // The character may be spoken with (Enable) or no longer (Disable).
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // The mesh the speaking's presentation attaches to; may be null.
    virtual USkeletalMeshComponent* GetNecrospeakMesh() const = 0;
    // The character is enabled and the player may use the speaking now.
    virtual bool IsNecrospeakAvailable() const = 0;

    // The player started speaking with this character (the speaking ability tells it).
    TMulticastDelegate<void()> OnNecrospeakStarted;
    // The character left play; those waiting on it let it go.
    TMulticastDelegate<void()> OnNecrospeakCharacterRemoved;
};
