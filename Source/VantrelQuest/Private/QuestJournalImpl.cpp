/*
 * Loads every quest asset the registry lists into a map by quest id at start-up and answers
 * lookups from it. The Blueprint library's functions either ask that catalogue for an asset or go
 * through the quest system to its journal to learn whether a quest is active or finished. A
 * missing subsystem, journal or asset gives null or false.
 */
#include "QuestJournalImpl.h"
#include "Framework/WorldContextSubsystem.h"
#include "Content/AssetRegistry.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Journal.h"
#include "Object/ClassRegistration.h"
#include "Quest.h"
#include "QuestJournalBlueprintLibrary.h"
#include "QuestSystemInterface.h"
#include "SaveSystemInterface.h"
#include "VantrelQuestSettings.h"

QS_IMPLEMENT_CLASS(UQuestJournalImpl, "VantrelQuest", [](auto& C) { C.template Interface<ISaveGameInterface>(); })
QS_IMPLEMENT_CLASS(UQuestJournalBlueprintLibrary, "VantrelQuest")

namespace
{
// An icon left unset in the settings gives null without a load; a set one blocks until it is
// loaded.
UPaperSprite* LoadIcon(const TSoftObjectPtr<UPaperSprite>& Icon) { return Icon.IsNull() ? nullptr : Icon.LoadSynchronous(); }

const UJournal* JournalOf(const UObject* WorldContextObject)
{
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(WorldContextObject);
    return Quests ? Quests->GetJournal() : nullptr;
}
} // namespace

void UQuestJournalImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    for (const FAssetData& Asset : FAssetRegistry::Get().GetAssetsByClass(UQuest::StaticClass(), true))
    {
        if (auto* Quest = Cast<UQuest>(Asset.GetAsset()))
        {
            // If two assets share an id, the one listed later replaces the earlier.
            LoadedAssets[Quest->Id] = Quest;
        }
    }
    const UVantrelQuestSettings* Settings = GetDefault<UVantrelQuestSettings>();
    QuestIcon = LoadIcon(Settings->QuestIcon);
    TrackedQuestIcon = LoadIcon(Settings->TrackedQuestIcon);
    MainQuestIcon = LoadIcon(Settings->MainQuestIcon);
}

void UQuestJournalImpl::Deinitialize()
{
    LoadedAssets.clear();
    Super::Deinitialize();
}

void UQuestJournalImpl::OnBeginPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void UQuestJournalImpl::OnEndPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
}

UQuest* UQuestJournalImpl::GetQuestByGuid(const FGuid& QuestGuid) const
{
    // Uses find, because operator[] would add a null entry for an unknown id.
    const auto It = LoadedAssets.find(QuestGuid);
    return It != LoadedAssets.end() ? It->second : nullptr;
}

UQuest* UQuestJournalBlueprintLibrary::GetQuestByID(const UQuestJournalInterface* QuestJournalInterface, const FGuid& InGuid)
{
    return QuestJournalInterface ? QuestJournalInterface->GetQuestByGuid(InGuid) : nullptr;
}

bool UQuestJournalBlueprintLibrary::IsQuestActive(const UObject* InWorldContextObject, const UQuest* InQuestAsset)
{
    const UJournal* Journal = JournalOf(InWorldContextObject);
    return Journal && InQuestAsset && Journal->FindQuestInstanceUsingAsset(InQuestAsset);
}

bool UQuestJournalBlueprintLibrary::IsQuestFinished(const UObject* InWorldContextObject, const UQuest* InQuestAsset, bool bSuccessfulOnly)
{
    const UJournal* Journal = JournalOf(InWorldContextObject);
    if (!Journal || !InQuestAsset)
    {
        return false;
    }
    // Quests are matched by id, not by pointer, so another object with the same id counts too. A
    // quest that finished without success gives true normally, but false with bSuccessfulOnly.
    bool bFinished = false;
    Journal->ForEachFinishedQuest([&](UQuest* Quest) {
        // The visit has no early exit, so the first match is kept through the remaining quests.
        bFinished = bFinished || (Quest->Id == InQuestAsset->Id && (!bSuccessfulOnly || Quest->State == EQuestState::EQS_Success));
    });
    return bFinished;
}
