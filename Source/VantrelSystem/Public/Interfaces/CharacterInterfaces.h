#pragma once
// Interfaces that game characters implement; callers ask an actor for one (Cast) and fall back when it is
// missing. Game thread only.
#include "Interfaces/CharacterStateProvider.h"
#include "Core/Delegate.h"
#include "Core/Name.h"

// Implemented by the game's character base.
class UCharacterAbilitiesInterface : public UInterface
{
    QS_CLASS(UCharacterAbilitiesInterface, UInterface)
};

class ICharacterAbilitiesInterface
{
    QS_INTERFACE(UCharacterAbilitiesInterface)
public:
    virtual ~ICharacterAbilitiesInterface() = default;
    // Adds (true) or removes (false) one count of the character's first jump-blocking tag; blocking again while the
    // tag is present does nothing. Nothing without an ability system or jump-blocking tags.
    virtual void SetJumpBlocked(bool bBlocked) = 0;
};

// Implemented by the player character: its short reaction dialogues.
class UCharacterReactionDialoguePlayer : public UInterface
{
    QS_CLASS(UCharacterReactionDialoguePlayer, UInterface)
};

class ICharacterReactionDialoguePlayer
{
    QS_INTERFACE(UCharacterReactionDialoguePlayer)
public:
    virtual ~ICharacterReactionDialoguePlayer() = default;
    // Plays the reaction for the input name, stopping a running one first; without bForce it is refused while the
    // character is in a dialogue or otherwise blocked. OnFinished (may be unbound) runs when it ends. True when
    // a dialogue started.
    virtual bool PlayReactionDialogue(FName InputName, TDelegate<void()> OnFinished, bool bForce) = 0;
};

// Implemented by the player character: its vampire state.
class UCharacterVampireStateProvider : public UInterface
{
    QS_CLASS(UCharacterVampireStateProvider, UInterface)
};

class ICharacterVampireStateProvider
{
    QS_INTERFACE(UCharacterVampireStateProvider)
public:
    virtual ~ICharacterVampireStateProvider() = default;
    virtual bool IsVampire() const = 0;
    // The vampire hunger is High (false without the hunger service).
    virtual bool IsHungerHigh() const = 0;
    // The blood attribute over the blood bar's length; 0 without the attribute set.
    virtual float GetBloodFraction() const = 0;
    virtual float GetBloodSegmentsAtNightStart() const = 0;
    virtual void ResetBloodSegmentsOnNightStart() = 0;
    // 0 without a blood bar.
    virtual float GetBloodBarLength() const = 0;
};
