#pragma once
// What the simple and the quadruped creature share about being petted: whether the player may pet one now, the
// prompt its interaction shows, and starting the petting.
#include "Core/Text.h"

class AQuillstoneCommonCharacterBase;
class AQuillstonePlayerCharacter;

namespace CreaturePetting
{
// Petting is switched on, the creature's type has pet data, no player controls it, its AI stub is neither hostile
// towards the player nor dead, and the player (when there is one) could start the pet ability now.
bool CanBePetted(const AQuillstoneCommonCharacterBase& Creature);
// "GiveInToTheHunger" for a pettable creature while the player's hunger is high, "PetInteractionPrompt" for another
// pettable one, "DefaultInteractionPrompt" otherwise; all from the interaction string table.
FText GetInteractionPrompt(const AQuillstoneCommonCharacterBase& Creature);
// The player character starts the pet ability with the creature as its target when the creature can be petted;
// answers whether it started.
bool StartPetting(AQuillstoneCommonCharacterBase& Creature);
// The first player controller's pawn when it is the player character.
AQuillstonePlayerCharacter* GetPlayerCharacter(const AQuillstoneCommonCharacterBase& Creature);
} // namespace CreaturePetting
