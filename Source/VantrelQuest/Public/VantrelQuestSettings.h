#pragma once
// Settings of the quest package (configuration file "Game"): the effects quest nodes apply, the tables and icons
// the quest helper and the journal load. Every property is empty by default.
#include "Content/DataTable.h"
#include "Content/PaperSprite.h"
#include "Content/StringTable.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

class UGameplayEffect;

class UVantrelQuestSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelQuestSettings, UDeveloperSettings)
public:
    // The effect that keeps a character from dying while it is in force.
    TSubclassOf<UGameplayEffect> ImmortalityEffectClass;
    // The effect that keeps a character from taking damage while it is in force.
    TSubclassOf<UGameplayEffect> InvulnerabilityEffectClass;
    // Authored for quest damage; nothing in the quest package applies it.
    TSubclassOf<UGameplayEffect> DamageEffectClass;
    // Applied by the blood-drinking service to heal the player fully.
    TSubclassOf<UGameplayEffect> FullHealEffectClass;
    // Applied by the blood-drinking service to restore the player's stamina fully.
    TSubclassOf<UGameplayEffect> FullFatigueEffectClass;
    // Lets an NPC skip its weapon-draw animation once (the set-attitude-towards node).
    TSubclassOf<UGameplayEffect> SkipNextWeaponDrawAnimEffectClass;
    // Rows of (soft actor, persistent id) the quest helper registers with the persistency system at begin play;
    // loaded once when the helper starts.
    TSoftObjectPtr<UDataTable> SoftObjectPtrPersistencyCache;
    // Authored with the tutorials; nothing in the quest package reads it.
    TSoftObjectPtr<UStringTable> TutorialsStringTable;
    // The journal's icons of a quest, a tracked quest and a main goal.
    TSoftObjectPtr<UPaperSprite> QuestIcon;
    TSoftObjectPtr<UPaperSprite> TrackedQuestIcon;
    TSoftObjectPtr<UPaperSprite> MainQuestIcon;
    // Facts of which any above 0 mark a finished playthrough: a save holding one can be the base of a New Game+.
    FGameplayTagContainer TagsAllowingForNewGamePlus;
};
