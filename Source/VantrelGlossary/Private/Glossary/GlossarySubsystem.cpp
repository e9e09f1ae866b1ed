/*
 * Keeps the player's glossary progress: which entries and readables are unlocked or viewed, and
 * which readable is on screen. Entries are read from configured data tables once and grouped by
 * category, while progress lives apart in lists of names without duplicates. Unlocking an entry
 * broadcasts an event and sets a fact in the quest system; showing a readable goes through an
 * asynchronous texture load and a queue. Beginning play empties the progress and registers for
 * saving, a load merges the saved record in, and the page of readables is rebuilt afterwards from
 * the unlocked IDs.
 */
#include "Glossary/GlossarySubsystem.h"
#include "FactsDB.h"
#include "Glossary/GlossarySaveRecord.h"
#include "Glossary/ReadableDataAsset.h"
#include "Glossary/VantrelGlossarySettings.h"
#include "QuestSystemInterface.h"
#include "SaveSystemInterface.h"
#include "Content/AssetManager.h"
#include "Content/TextCollation.h"
#include "Content/Texture2D.h"
#include "Content/PaperSprite.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/CommonTextStyle.h"

#include <algorithm>

// The registrations below describe the types to the reflection system. Initialize depends on the
// one for FGlossaryEntry, since it compares a table's row struct with it.
QS_IMPLEMENT_STRUCT(FGlossaryCharacteristic, "VantrelGlossary", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FGlossaryUnlockableSection, "VantrelGlossary", [](auto& S) {
    QS_PROPERTY(S, Content);
    QS_PROPERTY(S, bRequiresUnlocking);
    QS_PROPERTY(S, UnlockTag);
    QS_PROPERTY(S, bRequiresInputType);
    QS_PROPERTY(S, RequiredInputType);
})
QS_IMPLEMENT_STRUCT(FGlossaryEntry, "VantrelGlossary", [](auto& S) {
    QS_PROPERTY(S, CategoryTag);
    QS_PROPERTY(S, EntryTag);
    QS_PROPERTY(S, bRequiresUnlocking);
    QS_PROPERTY(S, EntryName);
    QS_PROPERTY(S, ImageResource);
    QS_PROPERTY(S, Characteristics);
    QS_PROPERTY(S, Contents);
})
QS_IMPLEMENT_STRUCT(FGlossaryCategoryContainer, "VantrelGlossary", [](auto& S) { QS_PROPERTY(S, Entries); })
QS_IMPLEMENT_STRUCT(FGlossaryCategoryTypeRow, "VantrelGlossary", [](auto& S) {
    QS_PROPERTY(S, CategoryName);
    QS_PROPERTY(S, CategoryIconSprite);
    QS_PROPERTY(S, CategoryTag);
})
QS_IMPLEMENT_STRUCT(FGlossaryReadableEntry, "VantrelGlossary", [](auto& S) {
    QS_PROPERTY(S, EntryName);
    QS_PROPERTY(S, EntryCategory);
})
QS_IMPLEMENT_STRUCT(FReadableSection, "VantrelGlossary", [](auto& S) {
    QS_PROPERTY(S, SectionType);
    QS_PROPERTY(S, Text);
    QS_PROPERTY(S, Image);
    QS_PROPERTY(S, Scale);
    QS_PROPERTY(S, Alignment);
})
QS_IMPLEMENT_STRUCT(FReadableDecalSlotConfig, "VantrelGlossary", [](auto& S) {
    QS_PROPERTY(S, Scale);
    QS_PROPERTY(S, bDoScale);
    QS_PROPERTY(S, HorizontalAlignment);
    QS_PROPERTY(S, VerticalAlignment);
    QS_PROPERTY(S, Padding);
})
QS_IMPLEMENT_STRUCT(FReadableDecal, "VantrelGlossary", [](auto& S) {
    QS_PROPERTY(S, bCustomImage);
    QS_PROPERTY(S, Decal);
    QS_PROPERTY(S, Image);
    QS_PROPERTY(S, bOverrideSlotConfig);
    QS_PROPERTY(S, SlotConfigOverride);
})
QS_IMPLEMENT_STRUCT(FReadableBackgroundTypeRow, "VantrelGlossary", [](auto& S) { QS_PROPERTY(S, BackgroundTexture); })
QS_IMPLEMENT_STRUCT(FReadableDecalTypeRow, "VantrelGlossary", [](auto& S) {
    QS_PROPERTY(S, DecalTexture);
    QS_PROPERTY(S, SlotConfig);
})
QS_IMPLEMENT_STRUCT(FReadableSealTypeRow, "VantrelGlossary", [](auto& S) { QS_PROPERTY(S, SealTexture); })
QS_IMPLEMENT_STRUCT(FReadableFontTypeRow, "VantrelGlossary", [](auto& S) { QS_PROPERTY(S, TextStyle); })
QS_IMPLEMENT_CLASS(UReadableDataAsset, "VantrelGlossary", [](auto& C) {
    QS_PROPERTY(C, ReadableID);
    QS_PROPERTY(C, Name);
    QS_PROPERTY(C, AddToGlossaryWhenViewed);
    QS_PROPERTY(C, Category);
    QS_PROPERTY(C, Orientation);
    QS_PROPERTY(C, Background);
    QS_PROPERTY(C, bShowTitle);
    QS_PROPERTY(C, ReadableSections);
    QS_PROPERTY(C, Decals);
    QS_PROPERTY(C, Seal);
    QS_PROPERTY(C, SealAlignment);
    QS_PROPERTY(C, XpReward);
})
QS_IMPLEMENT_CLASS(UVantrelGlossarySettings, "VantrelGlossary", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, GlossaryTables);
    QS_CONFIG_PROPERTY(C, ReadableBackgrounds);
    QS_CONFIG_PROPERTY(C, ReadableDecals);
    QS_CONFIG_PROPERTY(C, ReadableSeals);
})
QS_IMPLEMENT_CLASS(UGlossarySubsystem, "VantrelGlossary", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

QS_DECLARE_LOG_CATEGORY(LogGlossary);
QS_DEFINE_LOG_CATEGORY(LogGlossary, Log);

namespace
{
// Linear search; the lists keep the order in which names were added, and are saved in that order.
bool GlossaryListHas(const std::vector<FName>& List, FName Name)
{
    return std::find(List.begin(), List.end(), Name) != List.end();
}

// Appends the name unless the list holds it; true when it was added.
bool GlossaryAddUnique(std::vector<FName>& List, FName Name)
{
    if (GlossaryListHas(List, Name))
    {
        return false;
    }
    List.push_back(Name);
    return true;
}

// A key without a configured row gives a default row instead of an error, so callers get a value
// in either case.
template <typename TRow, typename TKey>
TRow GlossaryLookRow(const std::map<TKey, TRow>& Rows, TKey Key)
{
    const auto Found = Rows.find(Key);
    return Found != Rows.end() ? Found->second : TRow();
}

const char* const GlossaryNewLine = "\r\n";
} // namespace

FPrimaryAssetId UReadableDataAsset::GetPrimaryAssetId() const
{
    // ReadableID is also the name kept in the save, and RestoreReadablesAfterLoad builds the asset
    // ID from it again. Changing the ID of an asset therefore cuts it off from existing saves.
    return FPrimaryAssetId(ReadableAssetType, ReadableID);
}

void UGlossarySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    for (const TSoftObjectPtr<UDataTable>& Reference : GetDefault<UVantrelGlossarySettings>()->GlossaryTables)
    {
        // The load blocks, so the entries are complete when Initialize returns.
        const UDataTable* Table = Reference.IsNull() ? nullptr : Reference.LoadSynchronous();
        // A table that is unset, does not load or has another row type is passed over, and the
        // rest still count. The type check must come before ForeachRow, which reads the rows as
        // FGlossaryEntry.
        if (!Table || !Table->GetRowStruct() || !Table->GetRowStruct()->IsChildOf(FGlossaryEntry::StaticStruct()))
        {
            continue;
        }
        Table->ForeachRow<FGlossaryEntry>("UGlossarySubsystem::Initialize", [this](FName, const FGlossaryEntry& Row) {
            auto Category = std::find_if(CategorizedGlossaryEntryMap.begin(), CategorizedGlossaryEntryMap.end(),
                                         [&Row](const auto& Entry) { return Entry.first == Row.CategoryTag; });
            if (Category == CategorizedGlossaryEntryMap.end())
            {
                // The first row of a category creates its container. insert returns the place of
                // the new pair, so Category is valid below on either path.
                Category = CategorizedGlossaryEntryMap.insert(Category, {Row.CategoryTag, FGlossaryCategoryContainer()});
            }
            // The row is copied, so the stored entry does not depend on the table afterwards.
            Category->second.Entries.push_back(Row);
            if (!Row.bRequiresUnlocking)
            {
                // Entries open from the start go into a list of their own, which OnBeginPlay does
                // not clear and Save does not write.
                DefaultUnlockedEntryTags.push_back(Row.EntryTag.GetTagName());
            }
        });
    }
    SortEntries();
}

// --- entries ---

void UGlossarySubsystem::UnlockEntry(const FGameplayTag& Tag, bool bSilent)
{
    // A tag is announced at most once per play: a repeated call ends here, before any event or
    // fact. The tag is stored before the search below, so it counts as unlocked even if no entry
    // is found for it, and listeners already see it as unlocked.
    if (!GlossaryAddUnique(UnlockedEntryTags, Tag.GetTagName()))
    {
        return;
    }
    bool bIsUpdated = false;
    // The tag may name an entry or a section beneath one, so the walk climbs through the parents
    // until an entry matches. With an entry A.B and the tag A.B.C, the first step finds nothing,
    // bIsUpdated becomes true, and the second step reports A.B as updated.
    for (FGameplayTag Candidate = Tag; Candidate.IsValid(); Candidate = Candidate.RequestDirectParent(), bIsUpdated = true)
    {
        if (const FGlossaryEntry* Entry = GetGlossaryEntry(Candidate))
        {
            // The tag is copied out, so nothing after this point depends on the Entry pointer
            // while listeners run.
            const FGameplayTag EntryTag = Entry->EntryTag;
            QS_LOG(LogGlossary, Display, "Glossary: unlocked %s%s", EntryTag.ToString().c_str(), bIsUpdated ? " (a section)" : "");
            OnGlossaryEntryUnlocked.Broadcast(EntryTag, bIsUpdated, bSilent);
            // The fact goes under the entry's tag, also when the tag passed in was a section's.
            WriteEntryFact(EntryTag.GetTagName());
            return;
        }
    }
}

bool UGlossarySubsystem::IsEntryTagUnlocked(const FGameplayTag& Tag) const
{
    return GlossaryListHas(DefaultUnlockedEntryTags, Tag.GetTagName()) || GlossaryListHas(UnlockedEntryTags, Tag.GetTagName());
}

// Matches the exact tag, not its parents, and the first hit wins. The pointer leads into the
// stored containers, whose entries SortEntries moves about, so it should not be kept across a
// sort.
const FGlossaryEntry* UGlossarySubsystem::GetGlossaryEntry(const FGameplayTag& Tag) const
{
    // Without this check an invalid tag would match an entry whose own tag is unset.
    if (!Tag.IsValid())
    {
        return nullptr;
    }
    for (const auto& [Category, Container] : CategorizedGlossaryEntryMap)
    {
        for (const FGlossaryEntry& Entry : Container.Entries)
        {
            if (Entry.EntryTag == Tag)
            {
                return &Entry;
            }
        }
    }
    return nullptr;
}

// Returns a copy that the caller may change freely; an unknown category gives an empty list.
std::vector<FGlossaryEntry> UGlossarySubsystem::GetEntriesForCategory(const FGameplayTag& CategoryTag) const
{
    for (const auto& [Category, Container] : CategorizedGlossaryEntryMap)
    {
        if (Category == CategoryTag)
        {
            return Container.Entries;
        }
    }
    return {};
}

FText UGlossarySubsystem::GetUnlockedContentText(const FGlossaryEntry& Entry) const
{
    const UGameInstance* Game = GetGameInstance();
    // The first local player decides the input device. If the game, the player or the input
    // subsystem is missing, mouse and keyboard is assumed.
    const ULocalPlayer* Player = Game && !Game->GetLocalPlayers().empty() ? Game->GetLocalPlayers().front() : nullptr;
    const UCommonInputSubsystem* Input = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    const ECommonInputType InputType = Input ? Input->GetCurrentInputType() : ECommonInputType::MouseAndKeyboard;
    FString Joined;
    bool bFirst = true;
    for (const FGlossaryUnlockableSection& Section : Entry.Contents)
    {
        // A section appears when both conditions hold, and a condition the section does not ask
        // for counts as met. An unlocked section meant for another input type is thus still left
        // out.
        const bool bUnlocked = !Section.bRequiresUnlocking || IsEntryTagUnlocked(Section.UnlockTag);
        const bool bDevice = !Section.bRequiresInputType || Section.RequiredInputType == InputType;
        if (bUnlocked && bDevice)
        {
            // bFirst, not the length of Joined, decides on the separator, so an empty first
            // section is still followed by a line break.
            Joined += (bFirst ? "" : GlossaryNewLine) + Section.Content.ToString();
            bFirst = false;
        }
    }
    return FText::FromString(Joined);
}

void UGlossarySubsystem::RegisterEntryAsViewed(const FGameplayTag& Tag)
{
    // Entry tags and section tags share this list, so one lookup serves both.
    GlossaryAddUnique(ViewedEntryTags, Tag.GetTagName());
}

void UGlossarySubsystem::RegisterEntryAndUnlockedSectionsAsViewed(const FGlossaryEntry& Entry)
{
    RegisterEntryAsViewed(Entry.EntryTag);
    for (const FGlossaryUnlockableSection& Section : Entry.Contents)
    {
        // Sections still locked are not marked. When one is unlocked later,
        // HasEntryAndUnlockedSectionsBeenViewed turns false until the entry is registered again.
        if (Section.bRequiresUnlocking && GlossaryListHas(UnlockedEntryTags, Section.UnlockTag.GetTagName()))
        {
            RegisterEntryAsViewed(Section.UnlockTag);
        }
    }
}

bool UGlossarySubsystem::HasEntryBeenViewed(const FGameplayTag& Tag) const
{
    return GlossaryListHas(ViewedEntryTags, Tag.GetTagName());
}

bool UGlossarySubsystem::HasEntryAndUnlockedSectionsBeenViewed(const FGlossaryEntry& Entry) const
{
    if (!HasEntryBeenViewed(Entry.EntryTag))
    {
        return false;
    }
    // Looks for an unlocked section that has not been viewed. The test for "unlocked" must stay
    // the same as in RegisterEntryAndUnlockedSectionsAsViewed; if this one accepted more sections,
    // an entry could stay unviewed however often it is opened.
    return std::none_of(Entry.Contents.begin(), Entry.Contents.end(), [this](const FGlossaryUnlockableSection& Section) {
        return Section.bRequiresUnlocking && GlossaryListHas(UnlockedEntryTags, Section.UnlockTag.GetTagName()) && !HasEntryBeenViewed(Section.UnlockTag);
    });
}

void UGlossarySubsystem::SortEntries()
{
    for (auto& [Category, Container] : CategorizedGlossaryEntryMap)
    {
        // The order follows the entry's name text rather than its tag, so it has to be renewed
        // when those texts change. Entries with equal names may come out in either order, as
        // std::sort is not stable.
        std::sort(Container.Entries.begin(), Container.Entries.end(),
                  [](const FGlossaryEntry& A, const FGlossaryEntry& B) { return QS::TextSortsBefore(A.EntryName, B.EntryName); });
    }
    SortReadables();
}

void UGlossarySubsystem::SortReadables()
{
    std::sort(GlossaryReadables.begin(), GlossaryReadables.end(),
              [](const auto& A, const auto& B) { return QS::TextSortsBefore(A.second.EntryName, B.second.EntryName); });
}

// --- readables ---

void UGlossarySubsystem::AddReadableToPage(const UReadableDataAsset& Readable)
{
    // Unlocking, viewing and restoring after a load all lead here, so the ID check is what keeps a
    // readable from being listed twice.
    const bool bListed = std::any_of(GlossaryReadables.begin(), GlossaryReadables.end(),
                                     [&Readable](const auto& Entry) { return Entry.first == Readable.ReadableID; });
    if (Readable.AddToGlossaryWhenViewed && !bListed)
    {
        // Name and category are copied from the asset, so the page can be drawn without it.
        // Sorting after each addition keeps the page in order.
        GlossaryReadables.push_back({Readable.ReadableID, FGlossaryReadableEntry{Readable.Name, Readable.Category}});
        SortReadables();
    }
}

void UGlossarySubsystem::RegisterReadableAsUnlocked(const UReadableDataAsset* ReadableAsset)
{
    if (!ReadableAsset)
    {
        return;
    }
    GlossaryAddUnique(UnlockedReadableIDs, ReadableAsset->ReadableID);
    AddReadableToPage(*ReadableAsset);
    // Sent on every call, even if the ID was already known, so listeners must cope with repeats.
    OnUnlockedReadablesUpdated.Broadcast();
}

void UGlossarySubsystem::RegisterReadableAsViewed(const UReadableDataAsset* ReadableAsset)
{
    if (!ReadableAsset)
    {
        return;
    }
    // Viewing includes unlocking, and that comes first, so listeners of the viewed events find the
    // readable already unlocked.
    RegisterReadableAsUnlocked(ReadableAsset);
    // Asked before the ID is registered; afterwards the answer would always be true and
    // OnReadableFirstViewed would never be sent.
    const bool bViewedBefore = HasReadableBeenViewed(ReadableAsset->ReadableID);
    RegisterReadableIDAsViewed(ReadableAsset->ReadableID);
    if (!bViewedBefore)
    {
        OnReadableFirstViewed.Broadcast(ReadableAsset);
    }
}

// Works on the ID alone: it neither unlocks the readable, nor adds it to the page, nor reports a
// first viewing. RegisterReadableAsViewed does all of these.
void UGlossarySubsystem::RegisterReadableIDAsViewed(FName ReadableID)
{
    GlossaryAddUnique(ViewedReadableIDs, ReadableID);
    OnViewedReadablesUpdated.Broadcast();
}

bool UGlossarySubsystem::HasReadableBeenUnlocked(FName ReadableID) const
{
    return GlossaryListHas(UnlockedReadableIDs, ReadableID);
}

bool UGlossarySubsystem::HasReadableBeenViewed(FName ReadableID) const
{
    return GlossaryListHas(ViewedReadableIDs, ReadableID);
}

// Shows one readable at a time. While one is on screen, or its textures are still loading, a
// request for another waits in the queue until OnCloseReadable, and a request for the same one is
// ignored.
void UGlossarySubsystem::ShowReadable(UReadableDataAsset* ReadableAsset)
{
    if (!ReadableAsset)
    {
        return;
    }
    if (const UReadableDataAsset* OnScreen = ShowedReadable.Get())
    {
        if (OnScreen != ReadableAsset)
        {
            // The queue keeps the order of the requests and may hold the same readable more than
            // once.
            ShowReadableQueue.push_back(ReadableAsset);
        }
        return;
    }
    // The place is taken before the load starts, so a second request made during the load is
    // queued, and the callback can tell whether its readable is still wanted.
    ShowedReadable = ReadableAsset;
    std::vector<FSoftObjectPath> Textures{GetBackground(ReadableAsset->Background).BackgroundTexture.ToSoftObjectPath()};
    for (const FReadableDecal& Decal : ReadableAsset->Decals)
    {
        // A decal with a custom image brings its own texture; for the others the texture is looked
        // up in the settings by decal type.
        Textures.push_back(Decal.bCustomImage ? Decal.Image.ToSoftObjectPath() : GetDecal(Decal.Decal).DecalTexture.ToSoftObjectPath());
    }
    for (const FReadableSection& Section : ReadableAsset->ReadableSections)
    {
        Textures.push_back(Section.Image.ToSoftObjectPath());
    }
    // Weak pointers, because the subsystem or the asset may be gone by the time the load
    // completes.
    TWeakObjectPtr<UGlossarySubsystem> WeakThis(this);
    TWeakObjectPtr<UReadableDataAsset> WeakReadable(ReadableAsset);
    UAssetManager::GetStreamableManager().RequestAsyncLoad(std::move(Textures), std::function<void()>([WeakThis, WeakReadable] {
        UGlossarySubsystem* Glossary = WeakThis.Get();
        UReadableDataAsset* Readable = WeakReadable.Get();
        // A readable closed, or dropped by the end of play, before its textures arrived is not shown.
        if (Glossary && Readable && Glossary->ShowedReadable.Get() == Readable)
        {
            Glossary->OnShowReadable.Broadcast(Readable);
        }
    }));
}

void UGlossarySubsystem::ShowReadable_SoftReference(const TSoftObjectPtr<UReadableDataAsset>& Readable)
{
    // An asset already in memory is shown within this call, without a trip through the loader.
    if (UReadableDataAsset* Loaded = Readable.Get())
    {
        ShowReadable(Loaded);
        return;
    }
    // Get gives null both for an unset reference and for an asset not loaded yet; this tells the
    // two apart, so only the second is requested.
    if (Readable.IsNull())
    {
        return;
    }
    TWeakObjectPtr<UGlossarySubsystem> WeakThis(this);
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Readable.ToSoftObjectPath(), std::function<void()>([WeakThis, Readable] {
        UGlossarySubsystem* Glossary = WeakThis.Get();
        // Readable is resolved anew after the load and is still null if the asset could not be
        // loaded, in which case nothing is shown.
        if (UReadableDataAsset* Loaded = Glossary ? Readable.Get() : nullptr)
        {
            Glossary->ShowReadable(Loaded);
        }
    }));
}

// Reports the closing, frees the screen, then shows the next in line. ShowedReadable is still set
// during the broadcast, so another readable requested by a listener joins the queue and is handled
// below.
void UGlossarySubsystem::OnCloseReadable(const UReadableDataAsset* ReadableAsset)
{
    OnReadableClosed.Broadcast(ReadableAsset ? ReadableAsset->GetPrimaryAssetId() : FPrimaryAssetId());
    ShowedReadable.Reset();
    if (!ShowReadableQueue.empty())
    {
        UReadableDataAsset* Next = ShowReadableQueue.front().Get();
        ShowReadableQueue.erase(ShowReadableQueue.begin());
        // Works only because ShowedReadable was reset above; otherwise ShowReadable would put Next
        // back into the queue.
        ShowReadable(Next);
    }
}

FReadableBackgroundTypeRow UGlossarySubsystem::GetBackground(EReadableBackgroundType Background) const
{
    return GlossaryLookRow(GetDefault<UVantrelGlossarySettings>()->ReadableBackgrounds, Background);
}

FReadableDecalTypeRow UGlossarySubsystem::GetDecal(EReadableDecalType Decal) const
{
    return GlossaryLookRow(GetDefault<UVantrelGlossarySettings>()->ReadableDecals, Decal);
}

FReadableSealTypeRow UGlossarySubsystem::GetSeal(EReadableSealType Seal) const
{
    return GlossaryLookRow(GetDefault<UVantrelGlossarySettings>()->ReadableSeals, Seal);
}

// --- play ---

void UGlossarySubsystem::OnBeginPlay()
{
    // Progress starts empty on each play. DefaultUnlockedEntryTags is left alone, as it comes from
    // the tables and not from the player.
    UnlockedReadableIDs.clear();
    ViewedReadableIDs.clear();
    GlossaryReadables.clear();
    UnlockedEntryTags.clear();
    ViewedEntryTags.clear();
    // A restore still loading from an earlier play now holds an outdated number, so its callback
    // adds nothing to the new page.
    ++RestoreGeneration;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
    // Initialize only lists the entries that are open from the start; their facts are set here.
    WriteEntryFacts(DefaultUnlockedEntryTags);
}

void UGlossarySubsystem::OnEndPlay()
{
    ShowedReadable.Reset();
    ShowReadableQueue.clear();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
}

void UGlossarySubsystem::WriteEntryFact(FName EntryTag)
{
    UGameplayTagsManager& Tags = UGameplayTagsManager::Get();
    // A name from a save may have been renamed since, so redirects are applied first. Passing
    // false lets an unknown name come back as an invalid tag without an error, and it is then
    // skipped.
    const FGameplayTag Tag = Tags.RequestGameplayTag(Tags.GetRedirectedTagName(EntryTag), false);
    if (!Tag.IsValid())
    {
        return;
    }
    UGameInstance* Game = GetGameInstance();
    // Without a game instance, quest system or facts database the fact is dropped silently, while
    // the unlock itself stands.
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

// --- saving ---

bool UGlossarySubsystem::Save(SaveArchiveBase& Archive)
{
    // The four lists have the same type, so the compiler would not notice a swap; their order here
    // must match the order of the record's fields.
    return FGlossarySaveRecord{UnlockedEntryTags, ViewedReadableIDs, ViewedEntryTags, UnlockedReadableIDs}.Write(Archive);
}

bool UGlossarySubsystem::Load(SaveArchiveBase& Archive)
{
    // Reading goes into a local record, so a failed read leaves the subsystem's lists untouched.
    FGlossarySaveRecord Record;
    if (!Record.Read(Archive))
    {
        return false;
    }
    // Merges instead of replacing: with A in memory and A, B in the save, the list becomes A, B.
    const auto Append = [](std::vector<FName>& To, const std::vector<FName>& From) {
        for (FName Name : From)
        {
            GlossaryAddUnique(To, Name);
        }
    };
    Append(UnlockedEntryTags, Record.UnlockedEntries);
    Append(ViewedReadableIDs, Record.ViewedReadables);
    Append(ViewedEntryTags, Record.ViewedEntries);
    Append(UnlockedReadableIDs, Record.UnlockedReadables);
    // Sets the facts but sends no unlock events, so loading a save does not announce old entries
    // as new.
    WriteEntryFacts(UnlockedEntryTags);
    return true;
}

bool UGlossarySubsystem::PostLoadGame()
{
    RestoreReadablesAfterLoad();
    return true;
}

// The page is not part of the save: names and categories come from the assets, so these are loaded
// first. UnlockedReadableIDs must be filled by then, which Load has done before PostLoadGame runs.
void UGlossarySubsystem::RestoreReadablesAfterLoad()
{
    GlossaryReadables.clear();
    std::vector<FPrimaryAssetId> Ids;
    for (FName ReadableID : UnlockedReadableIDs)
    {
        Ids.push_back(FPrimaryAssetId(UReadableDataAsset::ReadableAssetType, ReadableID));
    }
    TWeakObjectPtr<UGlossarySubsystem> WeakThis(this);
    // Each restore takes a new number, and its callback acts only while that number is the latest.
    // If one restore gets 5 and the next 6, the callback of the first finds 6 and does nothing.
    const uint32 Generation = ++RestoreGeneration;
    UAssetManager::Get().LoadPrimaryAssets(Ids, {}, FStreamableDelegate::CreateLambda([WeakThis, Generation, Ids] {
        UGlossarySubsystem* Glossary = WeakThis.Get();
        if (Glossary && Glossary->RestoreGeneration == Generation)
        {
            Glossary->OnReadablesRestored(Ids);
        }
    }));
}

// An ID whose asset is not available is skipped here but stays in UnlockedReadableIDs, so it is
// saved again. Readables added to the page while the load was running are not doubled, since
// AddReadableToPage checks the ID.
void UGlossarySubsystem::OnReadablesRestored(std::vector<FPrimaryAssetId> Ids)
{
    UAssetManager& Assets = UAssetManager::Get();
    for (const FPrimaryAssetId& Id : Ids)
    {
        // The same rule as unlocking in play: a readable kept off the page stays off it after a load.
        if (const UReadableDataAsset* Readable = Assets.GetPrimaryAssetObject<UReadableDataAsset>(Id))
        {
            AddReadableToPage(*Readable);
        }
    }
}
