/*
 * Keeps the player's quests as instances copied from quest assets, in one map of opened and one of
 * finished quests, both keyed by asset name and id. AddQuest makes an instance, FinishQuest moves
 * it to the finished map and ReactivateQuest moves it back, while delegates tell listeners of
 * changes. Two tracking slots, one for main goals and one for other quests, hold a weak quest
 * reference and an objective id, which ValidateTrackedQuests repairs when called regularly. Saving
 * flattens this into a record. Loading builds new instances from it, and PostLoadGame then
 * announces what is tracked.
 */
#include "Journal.h"
#include "MappinSource.h"
#include "JournalSaveRecord.h"
#include "SaveArchiveBase.h"
#include "SaveSystemTypes.h"
#include "Content/AssetRegistry.h"
#include "Object/SoftObjectPtr.h"
#include "Mappin.h"
#include "Quest.h"
#include "QuestObjective.h"

#include <algorithm>
#include "QuestSettings.h"
#include "Content/StringTable.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>

namespace
{
QS_DEFINE_LOG_CATEGORY(LogJournal, Log);
}

QS_IMPLEMENT_CLASS(UJournal, "Quest", [](auto& C) { C.template Interface<ISaveGameInterface>(); })
QS_IMPLEMENT_STRUCT(FQuestAssetExtension, "Quest")
QS_IMPLEMENT_STRUCT(FQuestEndingDescription, "Quest", [](auto& S) {
    QS_PROPERTY(S, Description);
    QS_PROPERTY(S, EndingID);
})
QS_IMPLEMENT_CLASS(UQuest, "Quest", [](auto& C) {
    QS_PROPERTY(C, Title);
    QS_PROPERTY(C, InitialQuestDescription);
    QS_PROPERTY(C, EndingDescriptions);
    QS_PROPERTY(C, NewType);
    QS_PROPERTY(C, StartSpotMappin);
    C.Property("StartSpotMappinReference", &UQuest::StartSpotMappinReference, EPropertyFlags::Instanced);
    QS_PROPERTY(C, DayPhase);
    QS_PROPERTY(C, Objectives);
    QS_PROPERTY(C, Extensions);
    QS_PROPERTY(C, State);
    QS_PROPERTY(C, ChosenQuestEnding);
    QS_PROPERTY(C, Id);
    QS_PROPERTY(C, InstanceId);
    QS_PROPERTY(C, QuestAssetPtr);
})
QS_IMPLEMENT_STRUCT(FMappin, "Quest", [](auto& S) {
    QS_PROPERTY(S, FriendlyName);
    QS_PROPERTY(S, bInitiallyEnabled);
    QS_PROPERTY(S, bDisableGuidance);
    S.Property("MappinSource", &FMappin::MappinSource, EPropertyFlags::Instanced);
    S.Property("MappinArea", &FMappin::MappinArea, EPropertyFlags::Instanced);
    QS_PROPERTY(S, Id);
})

FMappin::FMappin() : Id(FGuid::NewGuid()) {}

// A new objective gets its own id at once. Tracking finds objectives by this id and saves match
// them by its hash, not by their position.
FObjective::FObjective() : Id(FGuid::NewGuid()) {}

// --- quests ---

UQuest::UQuest() : Id(FGuid::NewGuid()) {}

void UQuest::PostDuplicate(bool bDuplicateForPIE)
{
    Super::PostDuplicate(bDuplicateForPIE);
    // A copy made for play in the editor keeps its ids, since it stands for the same quest.
    if (bDuplicateForPIE)
    {
        return;
    }
    // An editor copy is another quest: saves and the journal must never take it for the original. The start spot
    // keeps its pin, which the map knows by the quest's place.
    Id = FGuid::NewGuid();
    for (FObjective& Objective : Objectives)
    {
        // Objectives and their mappins would otherwise share ids with the original quest's.
        Objective.Id = FGuid::NewGuid();
        for (FMappin& Mappin : Objective.Mappins)
        {
            Mappin.Id = FGuid::NewGuid();
        }
    }
}

bool UQuest::IsObjectiveExisting(const FGuid& ObjectiveId) const
{
    return std::any_of(Objectives.begin(), Objectives.end(), [&](const FObjective& Each) { return Each.Id == ObjectiveId; });
}

// Answers a copy, so changes to it don't reach the quest. An unknown id gives the first objective,
// and a quest without objectives gives a fresh one with a new id. Callers that must tell a miss
// apart use IsObjectiveExisting or FindObjective.
FObjective UQuest::GetObjectiveBy(const FGuid& ObjectiveId) const
{
    for (const FObjective& Each : Objectives)
    {
        if (Each.Id == ObjectiveId)
        {
            return Each;
        }
    }
    return Objectives.empty() ? FObjective() : Objectives.front();
}

// The pointer leads into the Objectives vector and goes stale when that vector is resized or
// replaced.
FObjective* UQuest::FindObjective(const FGuid& ObjectiveId)
{
    for (FObjective& Each : Objectives)
    {
        if (Each.Id == ObjectiveId)
        {
            return &Each;
        }
    }
    return nullptr;
}

// Sorts a copy, so the quest keeps its own order. Active objectives come first, and within both
// groups the latest revealed leads: active at 10, done at 30 and active at 20 become active 20,
// active 10, done 30. Ties have no fixed order.
std::vector<FObjective> UQuest::SortObjectivesByTimeRevealed() const
{
    std::vector<FObjective> Sorted = Objectives;
    std::sort(Sorted.begin(), Sorted.end(), [](const FObjective& A, const FObjective& B) {
        const bool bActiveA = A.State == EObjectiveState::EOS_Active;
        const bool bActiveB = B.State == EObjectiveState::EOS_Active;
        if (bActiveA != bActiveB)
        {
            return bActiveA;
        }
        return B.TimeRevealed < A.TimeRevealed;
    });
    return Sorted;
}

bool UQuest::GetChosenQuestEndingDescription(FText& OutText) const
{
    // Zero means no ending was chosen. OutText is left untouched whenever the answer is false.
    if (ChosenQuestEnding == 0)
    {
        return false;
    }
    // 255 is reserved for the general failure text and is tested before the quest's own endings,
    // so an ending with that id would not be reached. If the table can't be loaded, the text is
    // empty but the answer is still true.
    if (ChosenQuestEnding == 255)
    {
        const UStringTable* Table = GetDefault<UQuestSettings>()->JournalCommonStringTable.LoadSynchronous();
        OutText = Table ? FText::FromStringTable(Table->GetStringTableId(), "Journal_Generic_Failed_Ending_Description") : FText();
        return true;
    }
    for (const FQuestEndingDescription& Ending : EndingDescriptions)
    {
        if (Ending.EndingID == ChosenQuestEnding)
        {
            OutText = Ending.Description;
            return true;
        }
    }
    return false;
}

void UQuest::DebugLogQuestIds() const
{
    QS_LOG(LogJournal, Display, "Quest %s: Id %s", GetName().c_str(), Id.ToString().c_str());
    for (const FObjective& Each : Objectives)
    {
        QS_LOG(LogJournal, Display, "  objective %s: Id %s", Each.Text.ToString().c_str(), Each.Id.ToString().c_str());
    }
}

// --- the maps ---

UQuest* FQuestMap::Find(const FString& Key) const
{
    // A walk over the entries in the order they were added; keys match without regard to case.
    for (const auto& [Each, Quest] : Entries)
    {
        if (QS::EqualsIgnoreCase(Each, Key))
        {
            return Quest;
        }
    }
    return nullptr;
}

void FQuestMap::Add(const FString& Key, UQuest* Quest)
{
    for (auto& [Each, Held] : Entries)
    {
        if (QS::EqualsIgnoreCase(Each, Key))
        {
            // An existing key keeps its place and its spelling and just gets the new quest.
            Held = Quest;
            return;
        }
    }
    Entries.emplace_back(Key, Quest);
}

void FQuestMap::Remove(const FString& Key)
{
    std::erase_if(Entries, [&](const auto& Entry) { return QS::EqualsIgnoreCase(Entry.first, Key); });
}

// --- the journal ---

FString UJournal::MakeQuestKey(const UQuest* Asset) { return Asset ? Asset->GetName() + Asset->Id.ToString() : FString(); }

// Gives null for a null asset, for a quest that is already open and when no instance could be
// made. Finished quests aren't looked at, so a finished quest can be opened anew with a fresh
// instance.
UQuest* UJournal::AddQuest(UQuest* Asset, bool bSilent)
{
    if (!Asset)
    {
        return nullptr;
    }
    const FString Key = MakeQuestKey(Asset);
    if (OpenedQuests.Contains(Key))
    {
        return nullptr;
    }
    UQuest* Instance = MakeInstance(Asset, Key);
    if (!Instance)
    {
        return nullptr;
    }
    // The state and the map entry are set before the broadcasts, so listeners already find the
    // quest as active.
    Instance->State = EQuestState::EQS_Active;
    OpenedQuests.Add(Key, Instance);
    OnQuestAdded.Broadcast(Instance, bSilent);
    OnJournalChanged.Broadcast(false);
    // Looked up again because a listener may have finished the quest in the meantime, in which
    // case the answer is null.
    return OpenedQuests.Find(Key);
}

// The asset serves as template, so the instance starts with its values, including the objective
// ids that RestoreQuest matches against. The journal is the outer object.
UQuest* UJournal::MakeInstance(UQuest* Asset, const FString& Key)
{
    FObjectCreateParams Params;
    Params.Outer = this;
    Params.Class = Asset->GetClass();
    Params.Template = Asset;
    auto* Instance = static_cast<UQuest*>(StaticConstructObject(Params));
    if (Instance)
    {
        Instance->Id = Asset->Id;
        // The key is kept on the instance, so that later lookups work from the instance without
        // going through its asset.
        Instance->InstanceId = Key;
        Instance->QuestAssetPtr = Asset;
    }
    return Instance;
}

UQuest* UJournal::FindQuestInstanceUsingAsset(const UQuest* Asset) const { return Asset ? OpenedQuests.Find(MakeQuestKey(Asset)) : nullptr; }

UQuest* UJournal::FindFinishedQuestInstanceUsingAsset(const UQuest* Asset) const { return Asset ? FinishedQuests.Find(MakeQuestKey(Asset)) : nullptr; }

// Brings back the same instance, so objective states and the chosen ending stay as they were when
// it finished. Nothing is broadcast, and a quest that isn't in the finished map gives null.
UQuest* UJournal::ReactivateQuest(const UQuest* Asset)
{
    UQuest* Instance = FindFinishedQuestInstanceUsingAsset(Asset);
    if (!Instance)
    {
        return nullptr;
    }
    const FString Key = MakeQuestKey(Asset);
    OpenedQuests.Add(Key, Instance);
    FinishedQuests.Remove(Key);
    Instance->State = EQuestState::EQS_Active;
    return Instance;
}

// Applies to open quests only; a null, finished or unknown quest is ignored. Objectives are closed
// first, then the quest, and the move between the maps comes after the broadcasts.
void UJournal::FinishQuest(UQuest* Quest, EQuestState State, bool bFinishActiveObjectives, uint8 ChosenEnding, bool bSilent)
{
    if (!Quest || !OpenedQuests.Contains(Quest->InstanceId))
    {
        return;
    }
    if (bFinishActiveObjectives)
    {
        // Only a failed quest fails its open objectives; with another end state they count as
        // successes.
        const EObjectiveState Final = State == EQuestState::EQS_Failure ? EObjectiveState::EOS_Failure : EObjectiveState::EOS_Success;
        // Walks by index and asks for the size each time, because the notification below runs
        // listeners that may change the list.
        for (size_t I = 0; I < Quest->Objectives.size(); ++I)
        {
            if (Quest->Objectives[I].State == EObjectiveState::EOS_Active)
            {
                Quest->Objectives[I].State = Final;
                NotifyObjectiveUpdated(Quest, Quest->Objectives[I], bSilent);
            }
        }
    }
    Quest->State = State;
    Quest->ChosenQuestEnding = ChosenEnding;
    // The quest is still in the opened map during these broadcasts but already has its final state
    // and ending, so listeners can look it up and read the result.
    OnQuestUpdated.Broadcast(Quest, bSilent);
    OnJournalChanged.Broadcast(false);
    OnQuestEnded.Broadcast(Quest, bSilent);
    // A listener may have moved it already.
    if (OpenedQuests.Contains(Quest->InstanceId))
    {
        // The key is copied first, so that both map changes use the same text.
        const FString Key = Quest->InstanceId;
        FinishedQuests.Add(Key, Quest);
        OpenedQuests.Remove(Key);
    }
}

void UJournal::NotifyObjectiveUpdated(UQuest* Quest, const FObjective& Objective, bool bSilent)
{
    if (!Quest || !OpenedQuests.Contains(Quest->InstanceId))
    {
        return;
    }
    // Objective usually points into the quest's own list. The copy keeps the listeners' argument
    // valid if one of them changes that list.
    const FObjective Copy = Objective;
    OnQuestObjectiveUpdated.Broadcast(Quest, Copy, bSilent);
    OnJournalChanged.Broadcast(bSilent);
}

void UJournal::GetOpenedQuests(std::vector<UQuest*>& OutQuests) const
{
    OutQuests.clear();
    ForEachOpenedQuest([&](UQuest* Quest) { OutQuests.push_back(Quest); });
}

void UJournal::GetOpenedQuestsOfNewType(ENewQuestType Type, std::vector<UQuest*>& OutQuests) const
{
    OutQuests.clear();
    ForEachOpenedQuest([&](UQuest* Quest) {
        if (Quest->NewType == Type)
        {
            OutQuests.push_back(Quest);
        }
    });
}

void UJournal::GetQuests(EQuestState State, std::vector<UQuest*>& OutQuests) const
{
    OutQuests.clear();
    // Membership in the opened map decides here; the State of those quests isn't compared.
    if (State == EQuestState::EQS_Active)
    {
        GetOpenedQuests(OutQuests);
    }
    else if (State == EQuestState::EQS_Success || State == EQuestState::EQS_Failure)
    {
        // The finished map holds successes and failures together, so these are told apart by
        // State. Other states leave the output empty.
        ForEachFinishedQuest([&](UQuest* Quest) {
            if (Quest->State == State)
            {
                OutQuests.push_back(Quest);
            }
        });
    }
}

void UJournal::ForEachOpenedQuest(const std::function<void(UQuest*)>& Callback) const
{
    // Walks a copy of the entries, so the callback may add, finish or remove quests. A quest
    // removed on the way is still visited.
    const auto Entries = OpenedQuests.GetEntries();
    for (const auto& [Key, Quest] : Entries)
    {
        if (Quest)
        {
            Callback(Quest);
        }
    }
}

void UJournal::ForEachFinishedQuest(const std::function<void(UQuest*)>& Callback) const
{
    // A copy for the same reason: the callback may reactivate a quest, which takes it out of this
    // map.
    const auto Entries = FinishedQuests.GetEntries();
    for (const auto& [Key, Quest] : Entries)
    {
        if (Quest)
        {
            Callback(Quest);
        }
    }
}

FObjective* UJournal::FindObjective(UQuest* Quest, const FGuid& ObjectiveId) { return Quest ? Quest->FindObjective(ObjectiveId) : nullptr; }

// --- tracking ---

namespace
{
// The first active objective's id, or none: tracking asks this every tick, so it walks in place.
FGuid FirstTrackableObjectiveGuid(const UQuest* Quest)
{
    // A null quest and a quest without active objectives both give the empty id.
    if (Quest)
    {
        for (const FObjective& Each : Quest->Objectives)
        {
            if (Each.State == EObjectiveState::EOS_Active)
            {
                return Each.Id;
            }
        }
    }
    return FGuid();
}
} // namespace

int32 UJournal::GetTrackableObjectiveCount(const UQuest* Quest) const
{
    return Quest ? int32(std::count_if(Quest->Objectives.begin(), Quest->Objectives.end(),
                                       [](const FObjective& Each) { return Each.State == EObjectiveState::EOS_Active; }))
                 : 0;
}

std::vector<FGuid> UJournal::GetTrackableObjectiveGuids(const UQuest* Quest) const
{
    std::vector<FGuid> Guids;
    if (Quest)
    {
        for (const FObjective& Each : Quest->Objectives)
        {
            if (Each.State == EObjectiveState::EOS_Active)
            {
                Guids.push_back(Each.Id);
            }
        }
    }
    return Guids;
}

bool UJournal::IsObjectiveTimeTracked(const FGuid& ObjectiveId) const { return ObjectiveId == GetDefault<UQuestSettings>()->TimeTrackedObjective.Guid; }

bool UJournal::IsQuestTrackable(ETrackedQuestType Slot, const UQuest* Quest) const
{
    // A quest without an active objective can't be tracked even while it is active itself, as
    // there would be nothing to point the player to.
    if (!Quest || Quest->State != EQuestState::EQS_Active || GetTrackableObjectiveCount(Quest) == 0)
    {
        return false;
    }
    const bool bMainGoal = Quest->NewType == ENewQuestType::MainGoal;
    // The slots exclude each other: a main goal fits Main alone, other types fit User alone, and a
    // slot value beyond these two fits nothing.
    return Slot == ETrackedQuestType::Main ? bMainGoal : Slot == ETrackedQuestType::User && !bMainGoal;
}

// Works on the User slot, so a main goal is refused here. False also comes back when the quest is
// already tracked with its first active objective, since nothing changes.
bool UJournal::TrackQuest(UQuest* QuestToTrack)
{
    if (!IsQuestTrackable(ETrackedQuestType::User, QuestToTrack))
    {
        return false;
    }
    return TrackQuestObjective(ETrackedQuestType::User, QuestToTrack, FirstTrackableObjectiveGuid(QuestToTrack));
}

bool UJournal::TrackQuestObjective(ETrackedQuestType Slot, UQuest* QuestToTrack, const FGuid& ObjectiveToTrack)
{
    // The slot value is used as an index into the two-element arrays below, so other values must
    // be turned away first.
    if (Slot != ETrackedQuestType::Main && Slot != ETrackedQuestType::User)
    {
        return false;
    }
    const size_t Index = size_t(Slot);
    UQuest* const PreviousQuest = TrackedQuests[Index].Get();
    const FGuid PreviousGuid = TrackedObjectiveGuids[Index];
    // An asset is replaced by its open instance, so callers may pass either. An asset that isn't
    // open becomes null and fails the next check.
    UQuest* Quest = QuestToTrack && !QuestToTrack->IsInstance() ? FindQuestInstanceUsingAsset(QuestToTrack) : QuestToTrack;
    // A quest that can't be tracked leaves the slot as it was. The objective id isn't checked
    // here; if it names no active objective, the next validation picks another one.
    if (IsQuestTrackable(Slot, Quest))
    {
        TrackedQuests[Index] = Quest;
        TrackedObjectiveGuids[Index] = ObjectiveToTrack;
    }
    // Setting what is already tracked makes no broadcast and answers false.
    if (TrackedQuests[Index].Get() == PreviousQuest && TrackedObjectiveGuids[Index] == PreviousGuid)
    {
        return false;
    }
    BroadcastTracked(Slot);
    return true;
}

void UJournal::ValidateTrackedQuests()
{
    // The delay counts calls, not seconds: with 2, the first two calls count down and the third
    // one validates.
    if (TrackingValidationDelay > 0)
    {
        --TrackingValidationDelay;
        return;
    }
    for (const ETrackedQuestType Slot : {ETrackedQuestType::Main, ETrackedQuestType::User})
    {
        const size_t Index = size_t(Slot);
        UQuest* const PreviousQuest = TrackedQuests[Index].Get();
        const FGuid PreviousGuid = TrackedObjectiveGuids[Index];
        const FObjective* Objective = PreviousQuest ? PreviousQuest->FindObjective(PreviousGuid) : nullptr;
        // The tracked objective must still be active, not just the quest. If it succeeded while
        // another is open, AutoTrackQuest stays with the quest and moves on to its first active
        // objective.
        const bool bValid = IsQuestTrackable(Slot, PreviousQuest) && Objective && Objective->State == EObjectiveState::EOS_Active;
        if (bValid)
        {
            continue;
        }
        AutoTrackQuest(Slot);
        // A slot whose quest is gone counts as changed once: its weak reference is cleared by the replacement.
        if (TrackedQuests[Index].Get() != PreviousQuest || TrackedObjectiveGuids[Index] != PreviousGuid)
        {
            BroadcastTracked(Slot);
        }
    }
}

// Changes the slot without telling anyone; ValidateTrackedQuests compares before and after and
// broadcasts the difference.
void UJournal::AutoTrackQuest(ETrackedQuestType Slot)
{
    const size_t Index = size_t(Slot);
    UQuest* Current = TrackedQuests[Index].Get();
    // The current quest is kept as long as it has something active, even if a quest of a lower
    // type value is open.
    if (Current && Current->State == EQuestState::EQS_Active && GetTrackableObjectiveCount(Current) > 0)
    {
        TrackedObjectiveGuids[Index] = FirstTrackableObjectiveGuid(Current);
        return;
    }
    TrackedQuests[Index].Reset();
    TrackedObjectiveGuids[Index] = FGuid();
    // Runs every tick while a slot is empty: walked in place, so that an idle tick allocates nothing.
    UQuest* Best = nullptr;
    for (const auto& [Key, Quest] : OpenedQuests.GetEntries())
    {
        // The lowest type value wins, and the strict comparison keeps the earlier entry on a tie:
        // types 3, 1, 1 choose the second quest. Among main goals the types are equal, so the
        // first entry wins.
        if (IsQuestTrackable(Slot, Quest) && (!Best || uint8(Quest->NewType) < uint8(Best->NewType)))
        {
            Best = Quest;
        }
    }
    if (Best)
    {
        TrackedQuests[Index] = Best;
        TrackedObjectiveGuids[Index] = FirstTrackableObjectiveGuid(Best);
    }
}

void UJournal::BroadcastTracked(ETrackedQuestType Slot)
{
    // Both values are read before the first broadcast, so the two delegates report the same pair
    // even if a listener tracks something else. A null quest with an empty id says that the slot
    // was emptied.
    UQuest* Quest = TrackedQuests[size_t(Slot)].Get();
    const FGuid Guid = TrackedObjectiveGuids[size_t(Slot)];
    OnTrackedObjectiveChanged.Broadcast(Quest, Guid);
    OnQuestTracked.Broadcast(Quest, Guid, true);
}

// --- saves ---

namespace
{
// The quest asset a saved path names, loaded only when it is one: a loaded object of another class, or a document
// the registry lists under another class, gives null.
UQuest* LoadQuestAsset(FName AssetName)
{
    if (AssetName.IsNone())
    {
        return nullptr;
    }
    const FSoftObjectPath Path(AssetName.ToString());
    // An object that is already in memory is judged by its real class, without asking the
    // registry.
    if (UObject* Loaded = Path.ResolveObject())
    {
        return Cast<UQuest>(Loaded);
    }
    // The class is checked in the registry before loading, so a saved path that names some other
    // asset doesn't pull it into memory.
    const UClass* Class = FAssetRegistry::Get().GetAssetByObjectPath(Path).GetClass();
    if (!Class || !Class->IsChildOf(UQuest::StaticClass()))
    {
        return nullptr;
    }
    return Cast<UQuest>(Path.TryLoad());
}

// Saved counters are whole numbers; a counter beyond int32 saves as its bound.
int32 CounterToSave(float Count)
{
    // NaN is the one value unequal to itself. It saves as zero, because converting it to an
    // integer is undefined.
    if (!(Count == Count))
    {
        return 0;
    }
    // As a float this bound rounds up to 2147483648, so the comparison catches the first value
    // that no longer fits.
    if (Count >= 2147483647.0f)
    {
        return std::numeric_limits<int32>::max();
    }
    if (Count <= -2147483648.0f)
    {
        return std::numeric_limits<int32>::min();
    }
    // The fraction is cut off toward zero: 2.9 saves as 2 and -2.9 as -2.
    return int32(Count);
}

FJournalQuestRecord MakeQuestRecord(const UQuest& Quest)
{
    FJournalQuestRecord Record;
    Record.State = uint8(Quest.State);
    Record.bHasObjectiveIds = true;
    // The four lists run in parallel, and RestoreQuest reads them by the same index, so each pass
    // must add one entry to all of them.
    for (const FObjective& Objective : Quest.Objectives)
    {
        // The save holds a hash of the id, which the load compares with the hashes of the asset's
        // current objectives.
        Record.ObjectiveIds.push_back(HashObjectiveId(Objective.Id));
        Record.TimesRevealed.push_back(Objective.TimeRevealed.GetTicks());
        Record.Counters.push_back(CounterToSave(Objective.CurrentCount));
        Record.ObjectiveStates.push_back(uint8(Objective.State));
    }
    // The quest is saved as the path of its asset. Without an asset the name is none, and the load
    // drops such a record.
    Record.Asset = Quest.QuestAssetPtr ? FName(Quest.QuestAssetPtr->GetPathName()) : FName();
    Record.ChosenEnding = Quest.ChosenQuestEnding;
    return Record;
}
} // namespace

FJournalSaveRecord UJournal::MakeSaveRecord() const
{
    FJournalSaveRecord Record;
    ForEachOpenedQuest([&](UQuest* Quest) { Record.OpenedQuests.push_back(MakeQuestRecord(*Quest)); });
    ForEachFinishedQuest([&](UQuest* Quest) { Record.FinishedQuests.push_back(MakeQuestRecord(*Quest)); });
    for (size_t Slot = 0; Slot < 2; ++Slot)
    {
        const UQuest* Tracked = TrackedQuests[Slot].Get();
        // The slot is saved under the quest's map key, so the load can find the new instance that
        // takes its place.
        Record.TrackedQuests[Slot] = Tracked ? Tracked->InstanceId : FString();
        Record.TrackedObjectives[Slot] = TrackedObjectiveGuids[Slot];
    }
    return Record;
}

bool UJournal::Save(SaveArchiveBase& Archive) { return MakeSaveRecord().Write(Archive); }

void UJournal::AddSaveMetadata(FSaveMetadataMap& Metadata)
{
    const UQuest* Tracked = GetTrackedQuest();
    Metadata.Add(ESaveMetadataKey::Quest, Tracked ? Tracked->Id.ToString() : FString());
}

bool UJournal::Load(SaveArchiveBase& Archive)
{
    // Saves from before this version are left unread here, which counts as success and keeps the
    // journal as it is.
    if (Archive.GetSaveVersion() < ESaveVersion::SavingObjectives)
    {
        return true;
    }
    // The whole section is read into a record before the journal is touched, so a failed read
    // can't leave it half loaded.
    FJournalSaveRecord Record;
    if (!Record.Read(Archive))
    {
        // The journal stays as it was. An archive error is reported by whoever drives the load, once.
        if (!Archive.IsError())
        {
            QS_LOG(LogJournal, Error, "UJournal::Load: the section is damaged; the journal stays as it was");
        }
        return false;
    }
    ApplySaveRecord(Record);
    return true;
}

// Gives null when the asset is missing or no quest, when Into already holds the quest or when no
// instance can be made. The caller adds the result to the map.
UQuest* UJournal::RestoreQuest(const FJournalQuestRecord& Record, const FQuestMap& Into)
{
    UQuest* Asset = LoadQuestAsset(Record.Asset);
    if (!Asset)
    {
        QS_LOG(LogJournal, Warning, "UJournal::Load: %s is no quest asset; its saved quest is dropped", Record.Asset.ToString().c_str());
        return nullptr;
    }
    const FString Key = MakeQuestKey(Asset);
    // A quest listed twice in the same list keeps its first record. The opened and finished lists
    // are checked separately.
    if (Into.Contains(Key))
    {
        return nullptr;
    }
    UQuest* Instance = MakeInstance(Asset, Key);
    if (!Instance)
    {
        return nullptr;
    }
    Instance->State = EQuestState(Record.State);
    Instance->ChosenQuestEnding = Record.ChosenEnding;
    std::vector<int32> Ids = Record.ObjectiveIds;
    if (!Record.bHasObjectiveIds)
    {
        // Older saves list the objectives in the asset's order.
        Ids.clear();
        // Pairs by position and stops at the shorter list: five objectives and three saved states
        // restore the first three.
        for (size_t K = 0; K < Asset->Objectives.size() && K < Record.ObjectiveStates.size(); ++K)
        {
            Ids.push_back(HashObjectiveId(Asset->Objectives[K].Id));
        }
    }
    // Bounds the index for both lists, in case their lengths differ.
    const size_t Entries = std::min(Ids.size(), Record.ObjectiveStates.size());
    // Matching by hash lets the asset reorder, add or drop objectives. With saved hashes {h1, h2}
    // and an asset that now has h2 and h3, h2 takes entry 1, h3 keeps the asset's values and h1 is
    // ignored.
    for (FObjective& Objective : Instance->Objectives)
    {
        const int32 Hash = HashObjectiveId(Objective.Id);
        for (size_t K = 0; K < Entries; ++K)
        {
            if (Ids[K] != Hash)
            {
                continue;
            }
            Objective.State = EObjectiveState(Record.ObjectiveStates[K]);
            // Counters and times may be shorter than the states; an objective without an entry
            // keeps the value it has from the asset.
            if (K < Record.Counters.size())
            {
                Objective.CurrentCount = float(Record.Counters[K]);
            }
            if (K < Record.TimesRevealed.size())
            {
                Objective.TimeRevealed = FDateTime(Record.TimesRevealed[K]);
            }
        }
    }
    return Instance;
}

void UJournal::ApplySaveRecord(const FJournalSaveRecord& Record)
{
    // Both maps are built aside while the current ones still stand, and replace them once the
    // restoring is done.
    FQuestMap Opened;
    FQuestMap Finished;
    for (const auto& [Records, Into] : {std::pair{&Record.OpenedQuests, &Opened}, std::pair{&Record.FinishedQuests, &Finished}})
    {
        for (const FJournalQuestRecord& Quest : *Records)
        {
            if (UQuest* Instance = RestoreQuest(Quest, *Into))
            {
                Into->Add(Instance->InstanceId, Instance);
            }
        }
    }
    // The journal owns its instances: the ones the load replaces go.
    for (const FQuestMap* Old : {&OpenedQuests, &FinishedQuests})
    {
        for (const auto& [Key, Quest] : Old->GetEntries())
        {
            if (Quest)
            {
                Quest->MarkAsGarbage();
            }
        }
    }
    OpenedQuests = std::move(Opened);
    FinishedQuests = std::move(Finished);
    // Has to follow the exchange of the maps, because the keys must find the new instances.
    for (size_t Slot = 0; Slot < 2; ++Slot)
    {
        const FString& Key = Record.TrackedQuests[Slot];
        // Only an open quest can be tracked again. If it was dropped, the slot and its objective
        // id are emptied, and a later validation may fill it.
        UQuest* Tracked = Key.empty() ? nullptr : OpenedQuests.Find(Key);
        TrackedQuests[Slot] = Tracked;
        TrackedObjectiveGuids[Slot] = Tracked ? Record.TrackedObjectives[Slot] : FGuid();
    }
}

// Runs after Load, which sets the slots without broadcasting. Filled slots are announced here,
// empty ones are passed over.
bool UJournal::PostLoadGame()
{
    for (const ETrackedQuestType Slot : {ETrackedQuestType::Main, ETrackedQuestType::User})
    {
        const size_t Index = size_t(Slot);
        const UQuest* Quest = TrackedQuests[Index].Get();
        if (!Quest)
        {
            continue;
        }
        if (!TrackedObjectiveGuids[Index].IsValid())
        {
            // A tracked quest saved without an objective id takes its last active objective,
            // unlike AutoTrackQuest, which takes the first.
            for (auto It = Quest->Objectives.rbegin(); It != Quest->Objectives.rend(); ++It)
            {
                if (It->State == EObjectiveState::EOS_Active)
                {
                    TrackedObjectiveGuids[Index] = It->Id;
                    break;
                }
            }
        }
        BroadcastTracked(Slot);
    }
    return true;
}

void ForEachPendingMappinPathRequest(const UJournal& Journal, const std::function<void(UQuest& Quest, const FObjective& Objective)>& Request)
{
    UQuest* Quest = Journal.GetTrackedQuest();
    // A tracked quest may have ended since it was tracked, as the slot is corrected by the next
    // validation.
    if (!Quest || Quest->State == EQuestState::EQS_Success || Quest->State == EQuestState::EQS_Failure)
    {
        return;
    }
    // Walks the quest's own list, so Request must not add or remove objectives while it runs.
    for (const FObjective& Objective : Quest->Objectives)
    {
        if (Objective.State == EObjectiveState::EOS_Active)
        {
            Request(*Quest, Objective);
        }
    }
}
