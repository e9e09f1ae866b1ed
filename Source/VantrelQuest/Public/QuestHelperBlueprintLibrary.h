#pragma once
// What designer scripts ask of the quest helper and of quest assets: a named ping to the quest nodes that listen for
// it, the icon a quest shows, and the court entry a quest belongs to.
#include "Object/BlueprintFunctionLibrary.h"
#include "Tags/GameplayTagContainer.h"

class UPaperSprite;
class UQuest;
class UQuestHelperInterface;

class UQuestHelperBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UQuestHelperBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    // Tells the helper's ping listeners the name; nothing without a helper.
    static void QuestPing(UQuestHelperInterface* QuestHelper, FName Name);
    // The icon of the court entry the quest's court-tag extension names, when the court has one; otherwise the
    // journal's main-quest icon for a main goal, its tracked-quest icon when IsTracked, its quest icon else (none
    // without the journal service).
    static UPaperSprite* GetQuestIcon(const UObject* WorldContextObject, const UQuest* Quest, bool IsTracked);
    // The tag of the quest's court-tag extension; the empty tag without one.
    static FGameplayTag GetQuestCourtTag(const UQuest* Quest);
};
