#include "NewGamePlus/QuillstoneNewGamePlusSubsystem.h"
#include "NewGamePlus/AsyncAction_WaitForNewGamePlusSaveSanitation.h"
#include "NewGamePlus/NewGamePlusSaveRecords.h"
#include "FactsDB.h"
#include "NewGamePlusConfig.h"
#include "OstraGameUserSettings.h"
#include "QuestSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveMetadata.h"
#include "SaveReaderImpl.h"
#include "SaveSystemInterface.h"
#include "StatsConfig.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "VantrelQuestSettings.h"
#include "VantrelStatsSettings.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <nlohmann/json.hpp>

QS_DECLARE_LOG_CATEGORY(LogNewGamePlus);
QS_DEFINE_LOG_CATEGORY(LogNewGamePlus, Log);

QS_IMPLEMENT_CLASS(UQuillstoneNewGamePlusSubsystem, "Quillstone", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    QS_PROPERTY(C, bNewGamePlusPending);
})
QS_IMPLEMENT_CLASS(UAsyncAction_WaitForNewGamePlusSaveSanitation, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, WaitType);
    QS_PROPERTY(C, WorldContextObject);
})

namespace
{
const FGameplayTagContainer& AllowingTags() { return GetDefault<UVantrelQuestSettings>()->TagsAllowingForNewGamePlus; }

// Whether the facts of an open save (inside its root) let it be a New Game+ base; false without a readable section.
bool SaveFactsAllowNewGamePlus(SaveArchiveBase& Reader, bool& bOutReadable)
{
    FFactsSaveRecord Facts;
    bOutReadable = ReadFactsSection(Reader, Facts) && !Reader.IsError();
    return bOutReadable && Facts.AnyFactAboveZero(AllowingTags());
}
} // namespace

const UNewGamePlusConfig* UQuillstoneNewGamePlusSubsystem::GetConfig() const
{
    const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    return Stats ? Stats->NewGamePlusConfig : nullptr;
}

int32 UQuillstoneNewGamePlusSubsystem::GetRegionsLevel() const
{
    UGameInstance* GameInstance = GetGameInstance();
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    const int32 PlayerLevel = Development ? uint8(Development->GetCurrentLevel()) : 1;
    const UNewGamePlusConfig* Config = GetConfig();
    return PlayerLevel + (Config ? Config->RegionsLevelOffset : 0);
}

int32 UQuillstoneNewGamePlusSubsystem::GetBossesLevelOffset() const
{
    const UNewGamePlusConfig* Config = GetConfig();
    return Config ? Config->BossesLevelOffset : 0;
}

bool UQuillstoneNewGamePlusSubsystem::CanStartNewGamePlus() const
{
    const USaveSystemInterface* SaveSystem = GetSaveSystem();
    bool bAny = false;
    if (SaveSystem)
    {
        SaveSystem->ForEachSave(ESaveGameTypeFilter::All, [&bAny](const FUISaveInfo& Info) { bAny = bAny || Info.bCanBeBaseForNewGamePlus; });
    }
    return bAny;
}

bool UQuillstoneNewGamePlusSubsystem::IsSaveUltimatelySuitableForNewGamePlus(const FString& SaveName) const
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem)
    {
        return false;
    }
    auto Bytes = std::make_shared<std::vector<uint8>>();
    std::vector<uint8> Scratch;
    std::shared_ptr<FSaveReaderImpl> Reader = SaveSystem->OpenSaveForReading(SaveName, Bytes, Scratch);
    if (!Reader || Reader->IsError())
    {
        return false;
    }
    bool bReadable = false;
    const bool bFactsQualify = SaveFactsAllowNewGamePlus(*Reader, bReadable);
    const int32 Counter = ReadNewGamePlusCounter(*Reader);
    // A save made inside a New Game+ is never a base; a damaged one neither.
    return bFactsQualify && Counter <= 0 && !Reader->IsError();
}

void UQuillstoneNewGamePlusSubsystem::SanitizeSaves()
{
    SavesToSanitize.clear();
    if (const USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->ForEachSave(ESaveGameTypeFilter::All, [this](const FUISaveInfo& Info) {
            const std::shared_ptr<const FJson> Meta = ParseSaveMetadata(Info.MetadataText);
            if (Meta && Meta->is_object() && !Meta->contains(GetSaveMetadataKeyName(ESaveMetadataKey::CanBeBaseForNewGamePlus)))
            {
                SavesToSanitize.push_back(Info);
            }
        });
    }
    SanitizeNextSave();
}

void UQuillstoneNewGamePlusSubsystem::SanitizeNextSave()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (SavesToSanitize.empty() || !SaveSystem)
    {
        SavesToSanitize.clear();
        bSavesSanitized = true;
        SavesSanitizedDelegate.Broadcast();
        return;
    }
    FUISaveInfo Info = std::move(SavesToSanitize.back());
    SavesToSanitize.pop_back();
    const FString Slot = Info.Name;
    SaveSystem->OpenSaveForReadingAsync(Slot, [Self = TWeakObjectPtr<UQuillstoneNewGamePlusSubsystem>(this), Info = std::move(Info)](
                                                  std::shared_ptr<FSaveReaderImpl> Reader) {
        if (UQuillstoneNewGamePlusSubsystem* Service = Self.Get())
        {
            Service->OnSaveOpenedForSanitation(Info, std::move(Reader));
        }
    });
}

void UQuillstoneNewGamePlusSubsystem::OnSaveOpenedForSanitation(const FUISaveInfo& Info, std::shared_ptr<FSaveReaderImpl> Reader)
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (Reader && !Reader->IsError() && SaveSystem)
    {
        bool bReadable = false;
        const bool bCanBeBase = SaveFactsAllowNewGamePlus(*Reader, bReadable);
        if (bReadable)
        {
            const std::shared_ptr<const FJson> Parsed = ParseSaveMetadata(Info.MetadataText);
            FJson Meta = Parsed && Parsed->is_object() ? *Parsed : FJson::object();
            Meta[GetSaveMetadataKeyName(ESaveMetadataKey::CanBeBaseForNewGamePlus)] = bCanBeBase;
            FJson Document = FJson::object();
            Document["Meta"] = std::move(Meta);
            SaveSystem->WriteSaveMetadata(Info.Name, Document.dump(1, '\t'));
        }
        else
        {
            QS_LOG(LogNewGamePlus, Warning, "UQuillstoneNewGamePlusSubsystem::SanitizeSaves: %s has no readable facts; left unchanged", Info.Name.c_str());
        }
    }
    SanitizeNextSave();
}

void UQuillstoneNewGamePlusSubsystem::OnBeginPlay()
{
    if (bNewGamePlusPending)
    {
        ++NgpCounter;
        bNewGamePlusPending = false;
        if (auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr)
        {
            // A New Game+ starts with tutorials off.
            Settings->SetSettingValue(EOstraSetting::Game_Interface_Tutorials, 0.0f, EOstraSettingChangeMode::Regular);
            Settings->ConfirmSettings(true);
        }
    }
    else
    {
        NgpCounter = 0;
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void UQuillstoneNewGamePlusSubsystem::OnEndPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
}

bool UQuillstoneNewGamePlusSubsystem::Save(SaveArchiveBase& Archive)
{
    if (Archive.GetSaveVersion() >= ESaveVersion::NewGamePlus)
    {
        Archive << NgpCounter;
    }
    return !Archive.IsError();
}

bool UQuillstoneNewGamePlusSubsystem::Load(SaveArchiveBase& Archive)
{
    // A save from before New Game+ leaves the counter as the begin of play set it.
    if (Archive.GetSaveVersion() >= ESaveVersion::NewGamePlus)
    {
        int32 Counter = 0;
        Archive << Counter;
        if (Archive.IsError())
        {
            return false;
        }
        NgpCounter = Counter;
    }
    return true;
}

void UQuillstoneNewGamePlusSubsystem::AddSaveMetadata(FSaveMetadataMap& Metadata)
{
    Metadata.Add(ESaveMetadataKey::NewGamePlusCounter, NgpCounter);
    bool bCanBeBase = false;
    UGameInstance* GameInstance = GetGameInstance();
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    if (const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
    {
        for (const FGameplayTag& Tag : AllowingTags().GetGameplayTagArray())
        {
            bCanBeBase = bCanBeBase || Facts->FactGetInt(Tag) != 0;
        }
    }
    Metadata.Add(ESaveMetadataKey::CanBeBaseForNewGamePlus, bCanBeBase);
}

UAsyncAction_WaitForNewGamePlusSaveSanitation* UAsyncAction_WaitForNewGamePlusSaveSanitation::WaitForNewGamePlusSaveSanitation(
    UObject* InWorldContextObject, ENewGamePlusSaveSanitationWaitType WaitType)
{
    auto* Action = NewObject<UAsyncAction_WaitForNewGamePlusSaveSanitation>(GetTransientPackage());
    Action->WorldContextObject = InWorldContextObject;
    Action->WaitType = WaitType;
    Action->RegisterWithGameInstance(InWorldContextObject);
    return Action;
}

void UAsyncAction_WaitForNewGamePlusSaveSanitation::Activate()
{
    const UObject* Context = WorldContextObject.Get();
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    auto* Service = GameInstance ? GameInstance->GetSubsystem<UQuillstoneNewGamePlusSubsystem>() : nullptr;
    if (!Service)
    {
        QS_LOG(LogNewGamePlus, Warning, "UAsyncAction_WaitForNewGamePlusSaveSanitation::Activate: no New Game+ service; the action waits for nothing");
        SetReadyToDestroy();
        return;
    }
    const bool bAlreadySanitized = Service->AreSavesSanitized();
    Service->SavesSanitizedDelegate.AddUnique(
        TScriptDelegate<void()>::Create(this, FName("OnSavesSanitizedCallback"), &UAsyncAction_WaitForNewGamePlusSaveSanitation::OnSavesSanitizedCallback));
    if (bAlreadySanitized)
    {
        OnSavesSanitizedCallback();
    }
    else if (WaitType == ENewGamePlusSaveSanitationWaitType::UpdateAndWait)
    {
        Service->SanitizeSaves();
    }
}

void UAsyncAction_WaitForNewGamePlusSaveSanitation::OnSavesSanitizedCallback()
{
    const UObject* Context = WorldContextObject.Get();
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (auto* Service = GameInstance ? GameInstance->GetSubsystem<UQuillstoneNewGamePlusSubsystem>() : nullptr)
    {
        Service->SavesSanitizedDelegate.Remove(this, FName("OnSavesSanitizedCallback"));
    }
    OnSavesSanitized.Broadcast();
    SetReadyToDestroy();
}
