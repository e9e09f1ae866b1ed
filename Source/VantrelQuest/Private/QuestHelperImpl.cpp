/*
 * Keeps the state that quest nodes need to survive a save, and passes NPC escape and Blueprint
 * ping events on to registered listeners. Node records sit in plain lists inside one save record,
 * searched by key; saving writes that record and loading replaces it as a whole. Listeners are
 * kept apart from it and are not saved. Play begins by registering with the save system and ends
 * by unregistering and emptying the records.
 */
#include "QuestHelperImpl.h"
#include "PersistencySystemInterface.h"
#include "QuestNode.h"
#include "QuestSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "VantrelQuestSettings.h"
#include "Content/DataTable.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestHelperInterface, "VantrelQuest")
QS_IMPLEMENT_CLASS(UQuestHelperImpl, "VantrelQuest", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    QS_PROPERTY(C, SoftObjectPtrPersistencyCache);
})
QS_IMPLEMENT_STRUCT(FSoftObjectPtrPersistentCacheRow, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, ActorPtr);
    QS_PROPERTY(S, PersistentActorGuid);
})

UQuestHelperInterface* GetQuestHelper(const UQuestNode* Node)
{
    // Each step of the chain may be missing, and then the result is null, so callers check it.
    const UQuestSystemInterface* System = Node ? Node->GetQuestSystem() : nullptr;
    const UGameInstance* GameInstance = System ? System->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UQuestHelperInterface>() : nullptr;
}

namespace
{
// Both parts must match: the same node id under a different path hash is a different node.
bool SameNodeKey(const FQuestNodeKey& A, const FQuestNodeKey& B) { return A.PathHash == B.PathHash && A.NodeId == B.NodeId; }

// The record of the key in a list of keyed records, or null.
template <typename TRecord, typename TKey>
TRecord* FindKeyed(std::vector<TRecord>& Records, const TKey& Key)
{
    // A linear search. The returned pointer goes straight into the vector and is valid only until
    // a record is added or removed.
    const auto Found = std::find_if(Records.begin(), Records.end(), [&](const TRecord& Record) { return Record.Key == Key; });
    return Found == Records.end() ? nullptr : &*Found;
}

template <typename TRecord, typename TKey>
TRecord& FindOrAddKeyed(std::vector<TRecord>& Records, const TKey& Key)
{
    if (TRecord* Found = FindKeyed(Records, Key))
    {
        return *Found;
    }
    // Apart from the key the new record keeps its default values. Adding may move the vector's
    // storage, so the returned reference should be used at once and not stored.
    TRecord& Added = Records.emplace_back();
    Added.Key = Key;
    return Added;
}

// The last record takes the removed one's place.
template <typename TRecord, typename TKey>
void RemoveKeyedSwap(std::vector<TRecord>& Records, const TKey& Key)
{
    // Removing A from [A, B, C] leaves [C, B], so nothing may rely on the order of the records. If
    // the match is the last record it is assigned to itself and then popped; an unknown key
    // changes nothing.
    if (TRecord* Found = FindKeyed(Records, Key))
    {
        *Found = Records.back();
        Records.pop_back();
    }
}

bool HasKey(const std::vector<FQuestNodeKey>& Keys, const FQuestNodeKey& Key)
{
    return std::any_of(Keys.begin(), Keys.end(), [&](const FQuestNodeKey& Listed) { return SameNodeKey(Listed, Key); });
}
} // namespace

void UQuestHelperImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const UVantrelQuestSettings* Settings = GetDefault<UVantrelQuestSettings>();
    // Loaded synchronously so that the table is ready when OnBeginPlay walks it. Without a
    // configured table the pointer stays null and that step is skipped.
    SoftObjectPtrPersistencyCache = Settings->SoftObjectPtrPersistencyCache.IsNull() ? nullptr : Settings->SoftObjectPtrPersistencyCache.LoadSynchronous();
}

void UQuestHelperImpl::Deinitialize()
{
    NpcEscapeListeners.clear();
    BlueprintPingListeners.clear();
    SoftObjectPtrPersistencyCache = nullptr;
    Super::Deinitialize();
}

void UQuestHelperImpl::OnBeginPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Paired with UnregisterSavable in OnEndPlay.
        SaveSystem->RegisterSavable(this);
    }
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
    // Hands each row's GUID to the persistency system, tying a soft actor reference to a fixed
    // identity; this needs both the table and a world.
    if (SoftObjectPtrPersistencyCache && Persistency)
    {
        SoftObjectPtrPersistencyCache->ForeachRow<FSoftObjectPtrPersistentCacheRow>(
            "UQuestHelperImpl::OnBeginPlay", [&](FName, const FSoftObjectPtrPersistentCacheRow& Row) { Persistency->SetGuidForSoftActor(Row.ActorPtr, Row.PersistentActorGuid); });
    }
}

void UQuestHelperImpl::OnEndPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    // Cleared after unregistering, so records of one play session do not show up in the next.
    Records = FQuestHelperSaveRecord();
}

// Reading adds a default record when the key is unknown, and the caller gets a copy. Changes reach
// the stored record only through SetAndNodeSaveData.
FAndNodeSaveData UQuestHelperImpl::GetAndNodeSaveData(const FQuestNodeKey& Key) { return FindOrAddKeyed(Records.AndNodes, Key); }

// Updates an existing record and ignores unknown keys. A node therefore reads its record first,
// and a write that arrives after RemoveAndNodeSaveData does not bring the record back.
void UQuestHelperImpl::SetAndNodeSaveData(const FAndNodeSaveData& Record)
{
    if (FAndNodeSaveData* Found = FindKeyed(Records.AndNodes, Record.Key))
    {
        *Found = Record;
    }
}

void UQuestHelperImpl::RemoveAndNodeSaveData(const FQuestNodeKey& Key) { RemoveKeyedSwap(Records.AndNodes, Key); }

// Follows the AND node pattern: the read creates the record and the setter below only updates it.
FOrNodeSaveData UQuestHelperImpl::GetOrNodeSaveData(const FQuestNodeKey& Key) { return FindOrAddKeyed(Records.OrNodes, Key); }

void UQuestHelperImpl::SetOrNodeSaveData(const FOrNodeSaveData& Record)
{
    if (FOrNodeSaveData* Found = FindKeyed(Records.OrNodes, Record.Key))
    {
        *Found = Record;
    }
}

std::optional<FCinematicDialogueNodeSaveData> UQuestHelperImpl::GetCinematicDialogueNodeSaveData(const FQuestNodeKey& Key) const
{
    // The cast only lets the non-const search helper be used; nothing is changed. Unlike the
    // getters above, this one adds no record, and an unknown key gives an empty optional.
    auto& Dialogues = const_cast<std::vector<FCinematicDialogueNodeSaveData>&>(Records.CinematicDialogues);
    const FCinematicDialogueNodeSaveData* Found = FindKeyed(Dialogues, Key);
    return Found ? std::optional(*Found) : std::nullopt;
}

// Adds the record if it is missing, since the getter does not create one.
void UQuestHelperImpl::SetCinematicDialogueNodeSaveData(const FCinematicDialogueNodeSaveData& Record) { FindOrAddKeyed(Records.CinematicDialogues, Record.Key) = Record; }

void UQuestHelperImpl::RemoveCinematicDialogueNodeSaveData(const FQuestNodeKey& Key) { RemoveKeyedSwap(Records.CinematicDialogues, Key); }

// Creates on read like the AND and OR records, but is keyed by the runtime id instead of the node
// key.
FLogicalConditionSaveData UQuestHelperImpl::GetLogicalConditionSaveData(const FQuestNodeRuntimeId& Key) { return FindOrAddKeyed(Records.LogicalConditions, Key); }

void UQuestHelperImpl::SetLogicalConditionSaveData(const FLogicalConditionSaveData& Record)
{
    if (FLogicalConditionSaveData* Found = FindKeyed(Records.LogicalConditions, Record.Key))
    {
        *Found = Record;
    }
}

void UQuestHelperImpl::RemoveLogicalConditionSaveData(const FQuestNodeRuntimeId& Key) { RemoveKeyedSwap(Records.LogicalConditions, Key); }

void UQuestHelperImpl::AddClosedGateNodeId(const FQuestNodeKey& Key)
{
    // Keeps the list free of duplicates, so closing the same gate twice still stores one entry.
    if (!HasKey(Records.ClosedGates, Key))
    {
        Records.ClosedGates.push_back(Key);
    }
}

void UQuestHelperImpl::RemoveClosedGateNodeId(const FQuestNodeKey& Key)
{
    std::erase_if(Records.ClosedGates, [&](const FQuestNodeKey& Listed) { return SameNodeKey(Listed, Key); });
}

bool UQuestHelperImpl::DoesClosedGateNodeIdExist(const FQuestNodeKey& Key) const { return HasKey(Records.ClosedGates, Key); }

void UQuestHelperImpl::SetInspectionCancellable(const FQuestNodeKey& Key)
{
    // Setting the mark again has no further effect.
    if (!HasKey(Records.InspectionCancellable, Key))
    {
        Records.InspectionCancellable.push_back(Key);
    }
}

bool UQuestHelperImpl::IsInspectionCancellable(const FQuestNodeKey& Key) const { return HasKey(Records.InspectionCancellable, Key); }

void UQuestHelperImpl::RegisterNpcEscape(AActor* Npc, FNpcEscapeListener Listener)
{
    if (!Npc)
    {
        return;
    }
    // One listener per actor: registering again replaces the earlier listener. Entries of
    // destroyed actors resolve to null and cannot match, because Npc is not null here.
    for (auto& [Actor, Existing] : NpcEscapeListeners)
    {
        if (Actor.Get() == Npc)
        {
            Existing = std::move(Listener);
            return;
        }
    }
    NpcEscapeListeners.emplace_back(Npc, std::move(Listener));
}

void UQuestHelperImpl::UnregisterNpcEscape(AActor* Npc)
{
    if (Npc)
    {
        // Entries of actors that are gone go too.
        std::erase_if(NpcEscapeListeners, [&](const auto& Entry) { return !Entry.first.IsValid() || Entry.first.Get() == Npc; });
    }
}

void UQuestHelperImpl::OnNpcEscapeEnded(AActor* Npc)
{
    if (!Npc)
    {
        return;
    }
    for (const auto& [Actor, Listener] : NpcEscapeListeners)
    {
        if (Actor.Get() == Npc)
        {
            // A copy: the listener may unregister itself.
            const FNpcEscapeListener Call = Listener;
            Call.ExecuteIfBound(Npc);
            // Must leave the loop right after the call: the listener may have changed
            // NpcEscapeListeners, which would make the iterators of this loop invalid.
            return;
        }
    }
}

void UQuestHelperImpl::RegisterBlueprintPingListener(const FQuestNodeRuntimeId& Key, FBlueprintPingListener Listener)
{
    // No check for duplicates, unlike the NPC listeners: a key registered twice is called twice
    // for each ping, and unregistering removes both entries.
    BlueprintPingListeners.emplace_back(Key, std::move(Listener));
}

void UQuestHelperImpl::UnregisterBlueprintPingListener(const FQuestNodeRuntimeId& Key)
{
    // Runs backwards so that an erase shifts only entries already visited. With matches at 1 and 2
    // of three entries, 2 is erased first and index 1 still points at the other match. The test
    // comes before the decrement, so index 0 is visited and the unsigned counter never wraps
    // inside the body.
    for (size_t I = BlueprintPingListeners.size(); I-- > 0;)
    {
        if (BlueprintPingListeners[I].first == Key)
        {
            BlueprintPingListeners.erase(BlueprintPingListeners.begin() + std::ptrdiff_t(I));
        }
    }
}

void UQuestHelperImpl::OnBlueprintPingFired(FName Ping)
{
    // Over a copy: a listener may unregister while the ping runs.
    const auto Listeners = BlueprintPingListeners;
    // The copy fixes who is called: a listener removed during this ping still receives it, and one
    // added during it waits for the next.
    for (const auto& [Key, Listener] : Listeners)
    {
        Listener.ExecuteIfBound(Ping);
    }
}

FString UQuestHelperImpl::DescribeRecords() const
{
    return QS::Printf("Quest helper: AND %zu, OR %zu, closed gates %zu, inspection %zu, logical %zu, dialogue %zu", Records.AndNodes.size(), Records.OrNodes.size(),
                      Records.ClosedGates.size(), Records.InspectionCancellable.size(), Records.LogicalConditions.size(), Records.CinematicDialogues.size());
}

bool UQuestHelperImpl::Save(SaveArchiveBase& Archive) { return Records.Write(Archive); }

bool UQuestHelperImpl::Load(SaveArchiveBase& Archive)
{
    // Read into a local record, so a failed read leaves the current records untouched.
    FQuestHelperSaveRecord Loaded;
    if (!Loaded.Read(Archive))
    {
        return false;
    }
    UGameInstance* GameInstance = GetGameInstance();
    // Done on the local copy before it replaces Records, so key lookups never meet records that
    // have not been through this step. The quest system passed in may be null.
    Loaded.KeyOldRecords(GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr);
    Records = std::move(Loaded);
    return true;
}
