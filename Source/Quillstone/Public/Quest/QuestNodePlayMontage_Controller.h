#pragma once
// Plays a quest node's montage on the characters the node names. Declared with the character callback; the node's
// montage loading, its character watcher and the montage step come with the game's quest nodes.
#include "Object/Object.h"

#include <vector>

class AQuillstoneCommonCharacterBase;

class UQuestNodePlayMontage_Controller : public UObject
{
    QS_CLASS(UQuestNodePlayMontage_Controller, UObject)
public:
    // The watcher's callback: the first identifier that names a character gives it (1 is the player's character
    // and ends the search; others are looked up among the population's spawned actors). A character whose mesh has
    // no anim instance yet gets the montage as soon as it has one.
    void OnCharacterFound(const std::vector<uint32>& Identifiers);
    // Plays the node's montage on the character.
    virtual void PlayMontageOnCharacter(AQuillstoneCommonCharacterBase& Character) = 0;
};
