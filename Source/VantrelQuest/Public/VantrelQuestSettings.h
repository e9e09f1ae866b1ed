#pragma once
// Settings of the quest package (configuration file "Game"). Declared with what the game's framework reads.
#include "Object/DeveloperSettings.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

class UGameplayEffect;

class UVantrelQuestSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelQuestSettings, UDeveloperSettings)
public:
    // The effect that keeps a character from dying while it is in force; none by default.
    TSubclassOf<UGameplayEffect> ImmortalityEffectClass;
    // The effect that keeps a character from taking damage while it is in force; none by default.
    TSubclassOf<UGameplayEffect> InvulnerabilityEffectClass;
    // Facts of which any above 0 mark a finished playthrough: a save holding one can be the base of a New Game+.
    FGameplayTagContainer TagsAllowingForNewGamePlus;
};
