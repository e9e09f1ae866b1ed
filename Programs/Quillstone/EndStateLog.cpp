/*
 * Prints a snapshot of the player's lasting state when the command line asks for it, reading from
 * the game's services and changing nothing. Report checks the switch, writes the save lock and
 * level lines itself, then hands over to ReportAttributes and ReportFacts. The order of the
 * sections is fixed and the facts are sorted by name, so two runs can be compared line by line.
 */
#include "EndStateLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AttributeSet.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "FactsDB.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/Class.h"
#include "QuestSystemInterface.h"
#include "SaveSystemInterface.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Tags/GameplayTagsManager.h"

#include <map>
#include <unordered_map>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneEndState);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneEndState, Log);

namespace
{
void ReportAttributes(UEngine& Engine)
{
    UWorld* World = Engine.GetGameWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    // A missing world, controller or pawn carries through as null, so all of these cases end in
    // the single "no ability system" line.
    const auto* Owner = Cast<IAbilitySystemInterface>(Controller ? Controller->GetPawn() : nullptr);
    const UAbilitySystemComponent* Abilities = Owner ? Owner->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        QS_LOG(LogQuillstoneEndState, Display, "Attributes: the player has no ability system");
        return;
    }
    for (UAttributeSet* Set : Abilities->GetSpawnedAttributes())
    {
        for (const FProperty* Property : Set->GetClass()->GetAllProperties())
        {
            // All properties of the set's class are tried, and those that are not valid attributes
            // or hold no attribute data are left out.
            const FGameplayAttribute Attribute(Property, Set->GetClass());
            if (const FGameplayAttributeData* Data = Attribute.IsValid() ? Attribute.GetGameplayAttributeData(*Set) : nullptr)
            {
                QS_LOG(LogQuillstoneEndState, Display, "Attribute %s = %.3f (base %.3f)", Attribute.ToString().c_str(), Data->GetCurrentValue(),
                       Data->GetBaseValue());
            }
        }
    }
}

// Every fact by its tag's name where a declared tag hashes to its key, else by the key.
void ReportFacts(const UGameInstance& GameInstance)
{
    const auto* Quests = GameInstance.GetSubsystem<UQuestSystemInterface>();
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    if (!Facts)
    {
        QS_LOG(LogQuillstoneEndState, Display, "Facts: no facts database");
        return;
    }
    std::unordered_map<uint32, FString> Names;
    for (const FGameplayTagNode* Node : UGameplayTagsManager::Get().GetAllTagNodes())
    {
        // Facts are stored by hash, so names are recovered by hashing every declared tag. Should
        // two tags share a hash, emplace keeps the first.
        Names.emplace(HashFactTag(Node->GetCompleteTag()), Node->GetCompleteTagString());
    }
    // An ordered map, so the output does not depend on the order in which the database returns its
    // facts.
    std::map<FString, int32> Sorted;
    for (const auto& [Key, Value] : Facts->GetAllFacts())
    {
        const auto Name = Names.find(Key);
        // A key without a declared tag is printed as eight hex digits: 255 becomes "key
        // 0x000000FF".
        Sorted[Name != Names.end() ? Name->second : QS::Printf("key 0x%08X", Key)] = Value;
    }
    QS_LOG(LogQuillstoneEndState, Display, "Facts: %zu", Sorted.size());
    for (const auto& [Name, Value] : Sorted)
    {
        QS_LOG(LogQuillstoneEndState, Display, "Fact %s = %d", Name.c_str(), Value);
    }
}
} // namespace

void QuillstoneEndStateLog::Report(const FString& CommandLine, UEngine* Engine)
{
    UGameInstance* GameInstance = Engine ? Engine->GameInstance : nullptr;
    // Without the switch or a game instance nothing at all is printed.
    if (!FParse::Param(CommandLine, "endstate") || !GameInstance)
    {
        return;
    }
    if (const USaveSystemInterface* Saves = GetSaveSystem())
    {
        QS_LOG(LogQuillstoneEndState, Display, "Save lock: %s",
               StaticEnum<ESaveLockReason>()->GetNameStringByValue(int64(Saves->GetSaveLockReason())).c_str());
    }
    // A service that is absent only leaves out its own line; the sections after it still print.
    if (const auto* Development = GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>())
    {
        QS_LOG(LogQuillstoneEndState, Display, "Level %d, experience %d, trait points %d (%d spent)", Development->GetCurrentLevel(),
               Development->GetCurrentXP(), Development->GetTraitPointAmount(), Development->GetSpentTraitPointAmount());
    }
    ReportAttributes(*Engine);
    ReportFacts(*GameInstance);
}
