#pragma once
// The two world services that make sounds from the animations of the characters nearest to the player: one plays
// the audio notifies of their montages, the other fakes sounds from a simplified pose. Declared with the reference
// character they measure distances from, which the player character sets before its components initialise and
// clears at its end play; the selection of characters and the sound work come with the game's audio.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

class AActor;

class UAudioAnimationNotifyProcessingSubsystem : public UWorldSubsystem
{
    QS_CLASS(UAudioAnimationNotifyProcessingSubsystem, UWorldSubsystem)
public:
    AActor* GetReferenceCharacter() const { return ReferenceCharacter.Get(); }
    void SetReferenceCharacter(AActor* Character) { ReferenceCharacter = Character; }
    // Clears the reference only while it is Character, so a later player's registration stays.
    void ClearReferenceCharacter(const AActor* Character);

private:
    TWeakObjectPtr<AActor> ReferenceCharacter;
};

class UAudioAnimPoseMockupSubsystem : public UWorldSubsystem
{
    QS_CLASS(UAudioAnimPoseMockupSubsystem, UWorldSubsystem)
public:
    AActor* GetMainCharacter() const { return MainCharacter.Get(); }
    void SetMainCharacter(AActor* Character) { MainCharacter = Character; }
    // Forgets Character when it is the main character; another one stays.
    void ForgetMainCharacter(const AActor* Character);

private:
    TWeakObjectPtr<AActor> MainCharacter;
};
