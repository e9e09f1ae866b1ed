/*
 * Keeps the glossary's lists of unlocked and viewed items across saves and mirrors unlocked
 * entries into the quest facts. Save packs the four lists into one record; Load reads such a
 * record back, appends it to the live lists and then sets a fact for every unlocked entry whose
 * tag resolves.
 */
#include "UISystem/Glossary/GlossarySubsystem.h"
#include "FactsDB.h"
#include "QuestSystemInterface.h"
#include "UISystem/Glossary/GlossarySaveRecord.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

QS_IMPLEMENT_CLASS(UReadableDataAsset, "VantrelUI", [](auto& C) { QS_PROPERTY(C, XpReward); })
QS_IMPLEMENT_STRUCT(FGlossaryEntry, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, CategoryTag);
    QS_PROPERTY(S, EntryTag);
    QS_PROPERTY(S, bRequiresUnlocking);
    QS_PROPERTY(S, EntryName);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UGlossarySubsystem, "VantrelUI", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

void UGlossarySubsystem::WriteEntryFact(FName EntryTag)
{
    UGameplayTagsManager& Tags = UGameplayTagsManager::Get();
    // The redirect lookup comes first so that a name stored before its tag was renamed still finds
    // the tag. Passing false makes an unknown name give an invalid tag instead of an error.
    const FGameplayTag Tag = Tags.RequestGameplayTag(Tags.GetRedirectedTagName(EntryTag), false);
    if (!Tag.IsValid())
    {
        return;
    }
    UGameInstance* Game = GetGameInstance();
    UQuestSystemInterface* Quests = Game ? Game->GetSubsystem<UQuestSystemInterface>() : nullptr;
    if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
    {
        Facts->FactSetInt(Tag, 1);
    }
}

void UGlossarySubsystem::WriteEntryFacts(const std::vector<FName>& EntryTags)
{
    for (FName EntryTag : EntryTags)
    {
        WriteEntryFact(EntryTag);
    }
}

bool UGlossarySubsystem::Save(SaveArchiveBase& Archive)
{
    return FGlossarySaveRecord{UnlockedEntries, ViewedReadables, ViewedEntries, UnlockedReadables}.Write(Archive);
}

bool UGlossarySubsystem::Load(SaveArchiveBase& Archive)
{
    FGlossarySaveRecord Record;
    // A failed read leaves the live lists untouched, because they are merged from the local record
    // only after this check.
    if (!Record.Read(Archive))
    {
        return false;
    }
    const auto Append = [](std::vector<FName>& To, const std::vector<FName>& From) { To.insert(To.end(), From.begin(), From.end()); };
    Append(UnlockedEntries, Record.UnlockedEntries);
    Append(ViewedReadables, Record.ViewedReadables);
    Append(ViewedEntries, Record.ViewedEntries);
    Append(UnlockedReadables, Record.UnlockedReadables);
    WriteEntryFacts(UnlockedEntries);
    return true;
}
