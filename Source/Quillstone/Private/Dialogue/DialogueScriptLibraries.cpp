/*
 * Static helpers for dialogue scripts: two find the player's controller or character, the others
 * write and branch on facts in the quest system's database. Bool facts are stored as integers, so
 * SetBoolFact and BoolFactBranch must agree on the encoding. A missing world, player or database
 * gives null, a dropped write or the false branch, with no error logged.
 */
#include "Characters/QuillstonePlayerCharacter.h"
#include "Dialogue/DialogObjectLibrary.h"
#include "Dialogue/DialogueUtils.h"
#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemInterface.h"

QS_IMPLEMENT_CLASS(UDialogueUtils, "Quillstone")
QS_IMPLEMENT_CLASS(UDialogObjectLibrary, "Quillstone")

namespace
{
UFactsDB* FactsOf(const UObject* WorldContextObject)
{
    const UQuestSystemInterface* Quests = GetSubsystem<UQuestSystemInterface>(WorldContextObject);
    return Quests ? Quests->GetFactsDB() : nullptr;
}
} // namespace

AQuillstonePlayerControllerBase* UDialogueUtils::K2_GetQuillstonePlayerController(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (!World)
    {
        return nullptr;
    }
    // Entries are weak and may be stale, and controllers of other classes or in destruction are
    // skipped, so the result is the first usable one and not necessarily the one at index 0.
    for (const TWeakObjectPtr<APlayerController>& Controller : World->GetPlayerControllers())
    {
        auto* Game = Cast<AQuillstonePlayerControllerBase>(Controller.Get());
        if (Game && !Game->IsActorBeingDestroyed())
        {
            return Game;
        }
    }
    return nullptr;
}

AQuillstonePlayerCharacter* UDialogueUtils::K2_GetPlayer(const UObject* WorldContextObject, int32 PlayerIndex)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    // The negative test must come before the index is cast to size_t, where -1 would become a huge
    // value. With one controller, index 0 passes and index 1 returns null.
    if (!World || PlayerIndex < 0 || PlayerIndex >= int32(World->GetPlayerControllers().size()))
    {
        return nullptr;
    }
    const APlayerController* Controller = World->GetPlayerControllers()[size_t(PlayerIndex)].Get();
    return Controller ? Cast<AQuillstonePlayerCharacter>(Controller->GetPawn()) : nullptr;
}

void UDialogObjectLibrary::SetIntFact(const UObject* WorldContextObject, const FGameplayTag& Tag, int32 NewValue)
{
    if (UFactsDB* Facts = FactsOf(WorldContextObject))
    {
        Facts->FactSetInt(Tag, NewValue);
    }
}

void UDialogObjectLibrary::SetBoolFact(const UObject* WorldContextObject, const FGameplayTag& Tag, bool bNewValue)
{
    SetIntFact(WorldContextObject, Tag, bNewValue ? 1 : 0);
}

EDialogFunctionReturnValue UDialogObjectLibrary::BoolFactBranch(const UObject* WorldContextObject, const FGameplayTag& Tag)
{
    const UFactsDB* Facts = FactsOf(WorldContextObject);
    // Only exactly 1 counts as true: a fact set to 2 through SetIntFact takes OutFalse, as does a
    // missing database.
    return Facts && Facts->FactGetInt(Tag) == 1 ? EDialogFunctionReturnValue::OutTrue : EDialogFunctionReturnValue::OutFalse;
}
