/*
 * Carries progress from a chosen base save into a new playthrough, and works out which saves may
 * serve as a base. SetNewGamePlusSave reads the base save into Carried and raises the pending
 * flag, the next OnBeginPlay turns that flag into a counter step, and RestoreNewGamePlusProgress
 * copies the carried records into the live subsystems. Save and Load keep the counter and the
 * carried records with the playthrough, so both must use the same order. A separate pass adds the
 * base flag to the metadata of saves that lack it, opening one save after another, and the async
 * action at the end lets a caller wait for that pass.
 */
#include "NewGamePlus/QuillstoneNewGamePlusSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "NewGamePlus/AsyncAction_WaitForNewGamePlusSaveSanitation.h"
#include "NewGamePlus/NewGamePlusCarriedProgress.h"
#include "AttributeSaveSystem.h"
#include "InventorySubsystem.h"
#include "InventoryComponent.h"
#include "Framework/Actor.h"
#include "PersistencySystemInterface.h"
#include "VampireAttributeSet.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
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
#include "Core/StringUtils.h"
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

namespace NewGamePlusRecords
{
bool ReadPersistencyEntries(SaveArchiveBase& Archive, std::map<FGuid, int32>& Out);
FInventoryRecordLimits InventoryLimits();
} // namespace NewGamePlusRecords

namespace
{
// The facts a New Game+ carries, in the order it carries them.
const std::vector<FGameplayTag>& CarriedFactTags()
{
    // Built on the first call and not at program start, so it does not depend on the order in
    // which globals of different source files are initialised.
    static const std::vector<FGameplayTag> Tags{TAG_Fact_CharDev_AstralCommunionsFinished, TAG_Fact_CharDev_NecrospeaksFinished};
    return Tags;
}

// Both the check of a stored save and AddSaveMetadata take their tags from here, so the two judge
// by the same set.
const FGameplayTagContainer& AllowingTags() { return GetDefault<UVantrelQuestSettings>()->TagsAllowingForNewGamePlus; }

// Whether the facts of an open save (inside its root) let it be a New Game+ base; false without a readable section.
bool SaveFactsAllowNewGamePlus(SaveArchiveBase& Reader, bool& bOutReadable)
{
    FFactsSaveRecord Facts;
    // bOutReadable tells "no fact qualifies" from "the facts could not be read". Both return
    // false, but sanitation records the first and leaves a save with the second alone.
    bOutReadable = ReadFactsSection(Reader, Facts) && !Reader.IsError();
    return bOutReadable && Facts.AnyFactAboveZero(AllowingTags());
}
} // namespace

// Carried is never null after this: later code assigns through the pointer and does not replace
// it.
UQuillstoneNewGamePlusSubsystem::UQuillstoneNewGamePlusSubsystem() : Carried(std::make_unique<FNewGamePlusCarriedProgress>()) {}

// Defaulted here because unique_ptr needs the complete FNewGamePlusCarriedProgress to delete it,
// and this source file includes the definition.
UQuillstoneNewGamePlusSubsystem::~UQuillstoneNewGamePlusSubsystem() = default;

const UNewGamePlusConfig* UQuillstoneNewGamePlusSubsystem::GetConfig() const
{
    const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    // Null when there is no stats config; both level getters then use an offset of 0.
    return Stats ? Stats->NewGamePlusConfig : nullptr;
}

int32 UQuillstoneNewGamePlusSubsystem::GetRegionsLevel() const
{
    UGameInstance* GameInstance = GetGameInstance();
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    // Without the development subsystem the player counts as level 1. With player level 12 and an
    // offset of 3 the regions get level 15; with no config they get 12.
    const int32 PlayerLevel = Development ? uint8(Development->GetCurrentLevel()) : 1;
    const UNewGamePlusConfig* Config = GetConfig();
    return PlayerLevel + (Config ? Config->RegionsLevelOffset : 0);
}

int32 UQuillstoneNewGamePlusSubsystem::GetBossesLevelOffset() const
{
    const UNewGamePlusConfig* Config = GetConfig();
    return Config ? Config->BossesLevelOffset : 0;
}

// Looks only at the flag listed for each save and opens none, so it is the quick test. The visitor
// returns nothing and cannot stop the walk, hence the running "or".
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

// The thorough test for one save: it opens the save and judges by the stored facts and counter,
// where CanStartNewGamePlus relies on the listed flag.
bool UQuillstoneNewGamePlusSubsystem::IsSaveUltimatelySuitableForNewGamePlus(const FString& SaveName) const
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem)
    {
        return false;
    }
    // Declared before the reader because locals are destroyed in reverse order: the buffers handed
    // to the open call outlast this reference to the reader.
    auto Bytes = std::make_shared<std::vector<uint8>>();
    std::vector<uint8> Scratch;
    std::shared_ptr<FSaveReaderImpl> Reader = SaveSystem->OpenSaveForReading(SaveName, Bytes, Scratch);
    if (!Reader || Reader->IsError())
    {
        return false;
    }
    bool bReadable = false;
    const bool bFactsQualify = SaveFactsAllowNewGamePlus(*Reader, bReadable);
    // Reading the counter can put the reader into error after the facts were read cleanly, so the
    // return below tests the error state once more.
    const int32 Counter = ReadNewGamePlusCounter(*Reader);
    // A save made inside a New Game+ is never a base; a damaged one neither.
    return bFactsQualify && Counter <= 0 && !Reader->IsError();
}

void UQuillstoneNewGamePlusSubsystem::SanitizeSaves()
{
    // The queue is rebuilt from scratch and filled completely before the first save is opened, so
    // no metadata is written while ForEachSave is still walking the saves.
    SavesToSanitize.clear();
    if (const USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->ForEachSave(ESaveGameTypeFilter::All, [this](const FUISaveInfo& Info) {
            const std::shared_ptr<const FJson> Meta = ParseSaveMetadata(Info.MetadataText);
            // Only saves whose metadata is a JSON object without the key are queued. A save that
            // already has the key, be it true or false, is not opened again by a later pass.
            if (Meta && Meta->is_object() && !Meta->contains(GetSaveMetadataKeyName(ESaveMetadataKey::CanBeBaseForNewGamePlus)))
            {
                SavesToSanitize.push_back(Info);
            }
        });
    }
    // With an empty queue this finishes the pass and broadcasts before SanitizeSaves returns, so a
    // listener has to be bound before calling it.
    SanitizeNextSave();
}

// One step of an asynchronous loop: it takes a save off the back of the queue and opens it, and
// OnSaveOpenedForSanitation calls back here for the next one.
void UQuillstoneNewGamePlusSubsystem::SanitizeNextSave()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (SavesToSanitize.empty() || !SaveSystem)
    {
        SavesToSanitize.clear();
        // The flag goes up before the broadcast, so code run by a listener already finds the pass
        // finished. A missing save system also ends the pass this way, dropping what is queued.
        bSavesSanitized = true;
        SavesSanitizedDelegate.Broadcast();
        return;
    }
    FUISaveInfo Info = std::move(SavesToSanitize.back());
    SavesToSanitize.pop_back();
    // The name is copied out first because Info is moved into the callback within the same call.
    const FString Slot = Info.Name;
    SaveSystem->OpenSaveForReadingAsync(Slot, [Self = TWeakObjectPtr<UQuillstoneNewGamePlusSubsystem>(this), Info = std::move(Info)](
                                                  std::shared_ptr<FSaveReaderImpl> Reader) {
        // The open may complete after the subsystem is gone. The weak pointer then yields null and
        // the loop ends without a broadcast.
        if (UQuillstoneNewGamePlusSubsystem* Service = Self.Get())
        {
            Service->OnSaveOpenedForSanitation(Info, std::move(Reader));
        }
    });
}

// Handles one opened save. Whatever becomes of it, the last statement moves on to the next; a
// return before that would leave every waiting action without its callback.
void UQuillstoneNewGamePlusSubsystem::OnSaveOpenedForSanitation(const FUISaveInfo& Info, std::shared_ptr<FSaveReaderImpl> Reader)
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (Reader && !Reader->IsError() && SaveSystem)
    {
        bool bReadable = false;
        const bool bCanBeBase = SaveFactsAllowNewGamePlus(*Reader, bReadable);
        // The flag is written only from facts that could be read. Writing false for an unreadable
        // save would settle the matter for good, since SanitizeSaves passes over saves that have
        // the key.
        if (bReadable)
        {
            const std::shared_ptr<const FJson> Parsed = ParseSaveMetadata(Info.MetadataText);
            // Starts from a copy of the existing metadata, so its other keys are kept. Metadata of
            // {"A": 1} goes out as {"Meta": {"A": 1, key: flag}}.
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
        // SetNewGamePlusSave left the base save's own counter here, so a base with counter 0 gives
        // a playthrough with counter 1.
        ++NgpCounter;
        // Used up at once: a later begin of play without a new SetNewGamePlusSave takes the other
        // branch and counts as an ordinary start.
        bNewGamePlusPending = false;
        if (auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr)
        {
            // A New Game+ starts with tutorials off.
            Settings->SetSetting(EOstraSetting::Game_Interface_Tutorials, 0.0f, EOstraSettingChangeMode::Regular);
            Settings->ConfirmSettings(true);
        }
    }
    else
    {
        // An ordinary start drops whatever an earlier playthrough left in this object. When a save
        // is loaded, Load fills both again.
        NgpCounter = 0;
        *Carried = FNewGamePlusCarriedProgress();
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Registered last, when the counter and the carried progress are settled for this
        // playthrough.
        SaveSystem->RegisterSavable(this);
    }
}

// Reads the sections of the base save one by one into a local record and commits at the end. On
// any failure Carried, the counter and the pending flag all stay as they were.
void UQuillstoneNewGamePlusSubsystem::SetNewGamePlusSave(const FString& Save)
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    auto Bytes = std::make_shared<std::vector<uint8>>();
    std::vector<uint8> Scratch;
    std::shared_ptr<FSaveReaderImpl> Reader = SaveSystem ? SaveSystem->OpenSaveForReading(Save, Bytes, Scratch) : nullptr;
    if (!Reader || Reader->IsError())
    {
        QS_LOG(LogNewGamePlus, Warning, "UQuillstoneNewGamePlusSubsystem::SetNewGamePlusSave: %s cannot be opened; nothing is carried", Save.c_str());
        return;
    }
    SaveArchiveBase& Archive = *Reader;
    const uint16 Version = uint16(Archive.GetSaveVersion());
    // Everything is read afresh and taken only when the whole save read cleanly: a second base save keeps nothing
    // of the first, and a damaged one changes nothing.
    FNewGamePlusCarriedProgress Fresh;
    // Stays empty when the save has no section of this subsystem, which differs from a stored 0:
    // NgpCounter is then left alone.
    std::optional<int32> Counter;
    bool bClean = true;
    // Opens a section by name and runs the reader while it is open. An absent section is no
    // failure and leaves its part of Fresh at the defaults; after the first failure the remaining
    // sections are skipped.
    auto ReadSection = [&](FName Name, auto&& ReadRecord) {
        if (!bClean)
        {
            return;
        }
        SaveSection Section(Archive, Name);
        if (Section)
        {
            bClean = ReadRecord() && !Archive.IsError();
        }
    };
    // Takes just the counter, which Save writes first. The progress that the base save itself
    // carried follows it and is not read.
    ReadSection(GetClass()->GetFName(), [&] {
        int32 Value = 0;
        Archive << Value;
        Counter = Value;
        return true;
    });
    const UWorld* World = GetWorld();
    if (const auto* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr)
    {
        // The section bears the name of the concrete class behind the interface, so it is asked of
        // the live object; the sections below use StaticClass.
        ReadSection(Persistency->GetClass()->GetFName(), [&] {
            // Read only to get past it to the entries; the value is not used.
            int32 NextId = 0;
            Archive << NextId;
            return NewGamePlusRecords::ReadPersistencyEntries(Archive, Fresh.PersistencyEntries);
        });
    }
    ReadSection(UCharacterDevelopmentSubsystem::StaticClass()->GetFName(), [&] {
        // This read gives no result to test, so the lambda returns true and ReadSection finds a
        // failure through the archive's error state.
        Fresh.CharacterDevelopment.Read(Archive, Version);
        return true;
    });
    ReadSection(UInventorySubsystem::StaticClass()->GetFName(),
                [&] { return ReadInventoryRecord(Archive, Version, Fresh.Inventory, NewGamePlusRecords::InventoryLimits()); });
    ReadSection(UCraftingSubsystem::StaticClass()->GetFName(), [&] {
        ReadCraftingRecord(Archive, Version, Fresh.CraftingRecipes);
        return true;
    });
    ReadSection(UAttributeSaveSystem::StaticClass()->GetFName(), [&] { return Fresh.Attributes.Read(Archive); });
    ReadSection(FFactsSaveRecord::SectionName(), [&] {
        // The facts database's own read: facts of another layout are not carried.
        FFactsSaveRecord Facts;
        const EFactsRecordRead Read = Facts.ReadRecord(Archive);
        if (Read != EFactsRecordRead::Read)
        {
            // Facts of another layout are left out while the save still counts as clean; any other
            // failed read makes the whole save damaged.
            return Read == EFactsRecordRead::OtherVersion;
        }
        for (const FGameplayTag& Tag : CarriedFactTags())
        {
            // The save keys facts by hash, so each tag is hashed for the lookup and then kept by
            // name. A fact the save lacks is not added, and so is not restored as 0.
            if (auto Found = Facts.Facts.find(HashFactTag(Tag)); Found != Facts.Facts.end())
            {
                Fresh.Facts.emplace_back(Tag.GetTagName(), Found->second);
            }
        }
        return true;
    });
    if (!bClean || Reader->IsError())
    {
        QS_LOG(LogNewGamePlus, Warning, "UQuillstoneNewGamePlusSubsystem::SetNewGamePlusSave: %s is damaged; nothing is carried", Save.c_str());
        return;
    }
    *Carried = std::move(Fresh);
    if (Counter)
    {
        NgpCounter = *Counter;
    }
    // Raised only after everything is committed. OnBeginPlay does the counting up, so until then
    // NgpCounter holds the base save's value.
    bNewGamePlusPending = true;
}

// Each target subsystem is looked up on its own, and a missing one costs only its own part of the
// progress.
void UQuillstoneNewGamePlusSubsystem::RestoreNewGamePlusProgress()
{
    if (!IsNewGamePlus())
    {
        return;
    }
    UGameInstance* GameInstance = GetGameInstance();
    auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    if (Development)
    {
        // Works on a copy, so Carried keeps the original XP for Save to write. A character carried
        // at level 20 with 4500 XP starts at level 20 with 0 XP.
        FCharDevPersistentData Data = Carried->CharacterDevelopment;
        Data.StartingLevel = Data.CurrentLevel;
        Data.CurrentXP = 0;
        Development->SetPersistentData(Data);
        // The carried traits themselves, not a snapshot taken before the copy.
        Development->ApplyLevelStats();
        Development->ReapplyOwnedTraits();
        // Sent after the stats and traits are in place, so listeners read the finished state.
        Development->OnExperienceChanged.Broadcast();
    }
    UWorld* World = GetWorld();
    if (auto* Crafting = World ? World->GetSubsystem<UCraftingSubsystem>() : nullptr)
    {
        Crafting->PersistentData = Carried->CraftingRecipes;
    }
    if (UInventorySubsystem* Inventories = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr)
    {
        // The player's inventory is storage 1 in both playthroughs; the player's storage chest is found by its GUID.
        Inventories->RestoreStorageFromRecord(Carried->Inventory, 1, 1);
        const UInventoryComponent* Chest = Inventories->GetSpecialStorageComponent(ESpecialInventoryType::PlayerStorage);
        const AActor* ChestOwner = Chest ? Chest->GetOwner() : nullptr;
        // The GUID links the chest across playthroughs, as its id may differ. If the base save
        // knew it as 9 and it is now storage 14, record 9 is restored into 14. An unknown GUID or
        // a missing owner leaves the chest untouched.
        if (const auto Found = ChestOwner ? Carried->PersistencyEntries.find(ChestOwner->PersistentActorGuid) : Carried->PersistencyEntries.end();
            Found != Carried->PersistencyEntries.end())
        {
            Inventories->RestoreStorageFromRecord(Carried->Inventory, Found->second, int32(Chest->GetStorageId()));
        }
    }
    if (UAbilitySystemComponent* Player = Development ? Development->GetPlayerASC() : nullptr)
    {
        // The player's saved attributes are kept under its stub id.
        constexpr int32 PlayerOwnerId = 1;
        // Types and Values run in parallel, and the loop stops at the shorter one. With types {3,
        // 7} and values {1.0, 2.5}, asking for type 7 gives 2.5. Records of other owners end at
        // the first loop test, and a type not found gives 0, which is then set as the base value.
        auto SavedPlayerValue = [this](ESavedAttributeType Type) {
            for (const FSavedAttributes& Record : Carried->Attributes.Records)
            {
                for (size_t I = 0; Record.OwnerId == PlayerOwnerId && I < Record.Types.size() && I < Record.Values.size(); ++I)
                {
                    if (Record.Types[I] == int32(Type))
                    {
                        return Record.Values[I];
                    }
                }
            }
            return 0.0f;
        };
        Player->SetNumericAttributeBase(UVampireAttributeSet::GetMutationLevelAttribute(), SavedPlayerValue(ESavedAttributeType::MutationLevel));
        Player->SetNumericAttributeBase(UVampireAttributeSet::GetMutationChargedAttribute(), SavedPlayerValue(ESavedAttributeType::MutationCharged));
    }
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
    {
        // Only the facts picked by CarriedFactTags are written; the others stay as the new
        // playthrough has them.
        for (const auto& [Name, Value] : Carried->Facts)
        {
            Facts->FactSetInt(FGameplayTag::RequestGameplayTag(Name, false), Value);
        }
    }
}

void UQuillstoneNewGamePlusSubsystem::OnEndPlay()
{
    // The counter, the carried progress and the pending flag are not cleared here, so a New Game+
    // chosen before play ends is still pending at the next OnBeginPlay.
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
}

bool UQuillstoneNewGamePlusSubsystem::Save(SaveArchiveBase& Archive)
{
    // The counter has to come first: Load reads it before the carried progress, and
    // SetNewGamePlusSave reads it alone.
    Archive << NgpCounter;
    return Carried->Write(Archive) && !Archive.IsError();
}

bool UQuillstoneNewGamePlusSubsystem::Load(SaveArchiveBase& Archive)
{
    // A save from before New Game+ leaves the counter as the begin of play set it; a damaged record changes nothing.
    int32 Counter = NgpCounter;
    if (Archive.GetSaveVersion() >= ESaveVersion::NewGamePlus)
    {
        Archive << Counter;
    }
    // A stored -1, for example, sets an error with this reason, and the test below then refuses
    // the record.
    if (!Archive.IsError() && Counter < 0)
    {
        // The counter only counts up from 0.
        Archive.SetError(QS::Printf("New Game+ record: counter %d is below 0", Counter));
    }
    FNewGamePlusCarriedProgress Read;
    // The first test keeps Read away from an archive that has already failed; the last catches an
    // error that Read left in the archive while returning true.
    if (Archive.IsError() || !Read.Read(Archive) || Archive.IsError())
    {
        // The save system reports the refusal, with the archive's reason, in one line naming the section.
        Archive.RefuseRecord("New Game+ record: damaged");
        return false;
    }
    NgpCounter = Counter;
    *Carried = std::move(Read);
    return true;
}

// Judges by the live facts, where sanitation uses stored ones; one allowing fact that is not 0 is
// enough. The key is written even when the answer is false or there is no facts database, so
// SanitizeSaves need not open such a save.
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
    // Only stores the parameters; the waiting begins in Activate. Registering with the game
    // instance keeps the action alive until SetReadyToDestroy.
    auto* Action = NewObject<UAsyncAction_WaitForNewGamePlusSaveSanitation>(GetTransientPackage());
    Action->WorldContextObject = InWorldContextObject;
    Action->WaitType = WaitType;
    Action->RegisterWithGameInstance(InWorldContextObject);
    return Action;
}

void UAsyncAction_WaitForNewGamePlusSaveSanitation::Activate()
{
    const UObject* Context = WorldContextObject.Get();
    auto* Service = GetSubsystem<UQuillstoneNewGamePlusSubsystem>(Context);
    if (!Service)
    {
        QS_LOG(LogNewGamePlus, Warning, "UAsyncAction_WaitForNewGamePlusSaveSanitation::Activate: no New Game+ service; the action waits for nothing");
        SetReadyToDestroy();
        return;
    }
    const bool bAlreadySanitized = Service->AreSavesSanitized();
    // Bound before SanitizeSaves is called below, because a pass with nothing to do broadcasts
    // immediately.
    Service->SavesSanitizedDelegate.AddUnique(
        TScriptDelegate<void()>::Create(this, FName("OnSavesSanitizedCallback"), &UAsyncAction_WaitForNewGamePlusSaveSanitation::OnSavesSanitizedCallback));
    // The broadcast of a finished pass will not come again, so the callback is called directly.
    // UpdateAndWait starts no second pass in that case, and any other wait type merely listens for
    // a pass started elsewhere.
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
    if (auto* Service = GetSubsystem<UQuillstoneNewGamePlusSubsystem>(Context))
    {
        // Unbound before its own broadcast, so a further pass, even one started by a listener,
        // does not complete this action twice.
        Service->SavesSanitizedDelegate.Remove(this, FName("OnSavesSanitizedCallback"));
    }
    OnSavesSanitized.Broadcast();
    SetReadyToDestroy();
}
