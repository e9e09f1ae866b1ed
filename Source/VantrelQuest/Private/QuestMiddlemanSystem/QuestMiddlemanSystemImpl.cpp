/*
 * Carries trigger and interaction events from actors to the callbacks that quest nodes registered
 * for them. A registration is filed under a key made from its actor reference, and an event makes
 * the same keys from the live actor, copies out the matching callbacks and only then calls them.
 * Every entry has a serial number that stays in LiveSerials while it is registered, which lets
 * callbacks change the registrations during a dispatch. Trigger registrations also feed a notice
 * for the player, which is worked out again whenever they change or a player pawn enters or leaves
 * a trigger.
 */
#include "QuestMiddlemanSystem/QuestMiddlemanSystemImpl.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Actors/ActorReference.h"
#include "CommunityEntry.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "FactsDB.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "Object/SoftObjectPtr.h"
#include "OstraGameUserSettings.h"
#include "QuestComponent.h"
#include "QuestSystemInterface.h"
#include "VantrelWorldTags.h"

#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogQuestMiddleman);
QS_DEFINE_LOG_CATEGORY(LogQuestMiddleman, Log);

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestMiddlemanSystemInterface, "VantrelQuest")
QS_IMPLEMENT_CLASS(UQuestMiddlemanSystemImpl, "VantrelQuest")

std::string_view QuestMiddlemanPathKeyText(std::string_view SoftPath)
{
    // Cuts at the first dot, which drops the package: "/Game/Maps/Town.Town:PersistentLevel.Door"
    // becomes "Town:PersistentLevel.Door". A path without a dot stays whole. The result points
    // into SoftPath, so it must not outlive that text.
    const size_t Dot = SoftPath.find('.');
    return Dot == std::string_view::npos ? SoftPath : SoftPath.substr(Dot + 1);
}

// References and actors must both build their stub key here, or they would not meet in the map. A
// row Smith of a table Village gives "Village:Smith".
FString QuestMiddlemanStubKeyText(FName Community, FName Stub) { return Community.ToString() + ":" + Stub.ToString(); }

uint32 HashQuestMiddlemanKey(std::string_view KeyText) { return HashFactName(KeyText); }

namespace
{
// Where a reference or an actor files its registrations.
struct FMiddlemanKey
{
    // Finds the bucket in a map; Text then tells apart keys that share a hash.
    uint32 Hash = 0;
    FString Text;
};

std::optional<FMiddlemanKey> MakeKey(FString Text)
{
    // An empty text gives no key, so that unrelated references without a name do not end up in one
    // bucket.
    if (Text.empty())
    {
        return std::nullopt;
    }
    const uint32 Hash = HashQuestMiddlemanKey(Text);
    return FMiddlemanKey{Hash, std::move(Text)};
}

std::optional<FMiddlemanKey> PathKeyOf(const FSoftObjectPath& Path)
{
    // The key text is a view into the temporary that ToString returns, so it is copied into an
    // FString within the same expression.
    return Path.IsNull() ? std::nullopt : MakeKey(FString(QuestMiddlemanPathKeyText(Path.ToString())));
}

// Only a static actor reference has a path. Another kind, or null, gives no key, and the callers
// go on to the next kind of key.
std::optional<FMiddlemanKey> PathKeyOf(const UActorReferenceType* Reference)
{
    const auto* Static = Cast<UStaticActorReference>(Reference);
    return Static ? PathKeyOf(FSoftObjectPath(Static->Actor.ToString())) : std::nullopt;
}

// The empty tag stands for a reference that is not a tagged one; callers test it with IsValid.
FGameplayTag TagOf(const UActorReferenceType* Reference)
{
    const auto* Tagged = Cast<UTaggedActorReference>(Reference);
    return Tagged ? Tagged->ActorRequest.Tag : FGameplayTag();
}

// Both the table and the row are needed for a key, as a row name alone could occur in several
// tables.
std::optional<FMiddlemanKey> StubKeyOf(const UActorReferenceType* Reference)
{
    const auto* Stub = Cast<UCommunityStubReferenceType>(Reference);
    if (!Stub || !Stub->CommunityStubDefinition.DataTable || Stub->CommunityStubDefinition.RowName.IsNone())
    {
        return std::nullopt;
    }
    return MakeKey(QuestMiddlemanStubKeyText(Stub->CommunityStubDefinition.DataTable->GetFName(), Stub->CommunityStubDefinition.RowName));
}

// Goes from the actor's stub component to the stub and its community entry. A gap anywhere on that
// way means that the actor has no stub key, which is normal for actors outside a community.
std::optional<FMiddlemanKey> StubKeyOf(const AActor& Actor)
{
    const auto* Component = Actor.FindComponentByClass<UActorStubComponent>();
    const UActorStub* Stub = Component ? Component->GetStub() : nullptr;
    const FCommunityEntry* Entry = Stub ? Stub->EntryRecord : nullptr;
    if (!Entry || !Entry->Table || Entry->RowName.IsNone())
    {
        return std::nullopt;
    }
    return MakeKey(QuestMiddlemanStubKeyText(Entry->Table->GetFName(), Entry->RowName));
}

const FGameplayTagContainer* QuestTagsOf(const AActor& Actor)
{
    const auto* Component = Actor.FindComponentByClass<UQuestComponent>();
    // Points into the component, so it is good only while the component lives and its tags are
    // unchanged.
    return Component ? &Component->IDTags : nullptr;
}

// The entries under Key whose key text is the one asked for (the hash folds case, so the text compares without it).
template <typename TEntry>
const std::vector<TEntry>* EntriesUnder(const std::map<uint32, std::vector<TEntry>>& Map, const FMiddlemanKey& Key)
{
    // Returns the whole bucket of the hash, which can hold entries of other key texts. Callers
    // must put each entry through IsEntryOfKey.
    const auto Found = Map.find(Key.Hash);
    return Found != Map.end() ? &Found->second : nullptr;
}

template <typename TEntry>
bool IsEntryOfKey(const TEntry& Entry, const FMiddlemanKey& Key)
{
    return QS::EqualsIgnoreCase(Entry.KeyText, Key.Text);
}

// Removes the entries of (Id, Code) under one key; answers how many went. Serial numbers of removed entries are
// handed to Forget so that a running dispatch skips them.
template <typename TEntry, typename TMatch, typename TForget>
int32 RemoveEntries(std::vector<TEntry>& Entries, const TMatch& Match, const TForget& Forget)
{
    int32 Removed = 0;
    // The test runs exactly once for each entry, which is why it can also count and forget.
    std::erase_if(Entries, [&](const TEntry& Entry) {
        if (!Match(Entry))
        {
            return false;
        }
        Forget(Entry.Serial);
        ++Removed;
        return true;
    });
    return Removed;
}

// Visits the entries filed under the actor's keys: its path, then each of its quest tags in order, then its community
// stub when a stub map is given; each lookup only when its map holds something.
template <typename TEntry, typename F>
void ForEachEntryOfActor(const AActor& Actor, const std::map<uint32, std::vector<TEntry>>& ByPath, const std::map<FGameplayTag, std::vector<TEntry>>& ByTag,
                         const std::map<uint32, std::vector<TEntry>>* ByStub, F&& Visit)
{
    // Visit runs while the maps are being walked, so it must not register or unregister anything.
    // The dispatchers only copy entries out in it.
    const auto VisitKey = [&](const std::map<uint32, std::vector<TEntry>>& Map, const std::optional<FMiddlemanKey>& Key) {
        if (const auto* Entries = Key ? EntriesUnder(Map, *Key) : nullptr)
        {
            for (const TEntry& Entry : *Entries)
            {
                if (IsEntryOfKey(Entry, *Key))
                {
                    Visit(Entry);
                }
            }
        }
    };
    if (!ByPath.empty())
    {
        VisitKey(ByPath, PathKeyOf(FSoftObjectPath(&Actor)));
    }
    // With no tag registrations the component search is skipped altogether.
    if (const FGameplayTagContainer* Tags = ByTag.empty() ? nullptr : QuestTagsOf(Actor))
    {
        for (const FGameplayTag& Tag : *Tags)
        {
            // The lookup takes the tag exactly as it is: an entry filed under a parent tag is not
            // found through a child tag. An actor with two registered tags gets the entries of
            // both.
            if (const auto Found = ByTag.find(Tag); Found != ByTag.end())
            {
                for (const TEntry& Entry : Found->second)
                {
                    Visit(Entry);
                }
            }
        }
    }
    // Trigger dispatch passes null here, because triggers are not filed by stub.
    if (ByStub && !ByStub->empty())
    {
        VisitKey(*ByStub, StubKeyOf(Actor));
    }
}

// Calls each gathered callback whose entry is still registered when its turn comes.
template <typename TFunc, typename TLive, typename... TArgs>
int32 CallGathered(const std::vector<std::pair<uint64, TFunc>>& Gathered, const TLive& IsLive, const TArgs&... Args)
{
    // Works on copies, so a callback may change the registrations freely. If the first of three
    // callbacks unregisters the second, the second is skipped and the result is 2; one registered
    // meanwhile waits for the next event.
    int32 Called = 0;
    for (const auto& [Serial, Func] : Gathered)
    {
        if (IsLive(Serial) && Func.IsBound())
        {
            // Args are functions, called afresh for each callback, so an object destroyed by an
            // earlier callback reaches the later ones as null.
            Func.Execute(Args()...);
            ++Called;
        }
    }
    return Called;
}

// A pawn without a player state, or one steered by AI, does not count, and neither does null.
bool IsPlayerPawn(const UObject* Object)
{
    const auto* Pawn = Cast<APawn>(Object);
    return Pawn && Pawn->GetPlayerState() && Pawn->IsPlayerControlled();
}

FString CodeName(ECombinedTriggerConditionType Code) { return StaticEnum<ECombinedTriggerConditionType>()->GetNameStringByValue(int64(Code)); }
FString CodeName(EInteractionConditionType Code) { return StaticEnum<EInteractionConditionType>()->GetNameStringByValue(int64(Code)); }
FString CodeName(EQuestTimeProgressionType Code) { return StaticEnum<EQuestTimeProgressionType>()->GetNameStringByValue(int64(Code)); }
} // namespace

// Serials only go up and are not given out again, so a number held by a running dispatch cannot
// come to mean a newer registration.
uint64 UQuestMiddlemanSystemImpl::NextSerial()
{
    LiveSerials.insert(++LastSerial);
    return LastSerial;
}

void UQuestMiddlemanSystemImpl::ClearRegistrations()
{
    TriggerFuncsByPath.clear();
    TriggerFuncsByTag.clear();
    InteractionFuncsByPath.clear();
    InteractionFuncsByTag.clear();
    InteractionFuncsByStub.clear();
    // Makes a dispatch that is still running skip the rest of its callbacks. LastSerial is kept,
    // so that later registrations do not repeat old numbers.
    LiveSerials.clear();
}

void UQuestMiddlemanSystemImpl::Deinitialize()
{
    ClearRegistrations();
    Super::Deinitialize();
}

void UQuestMiddlemanSystemImpl::OnEndPlay() { ClearRegistrations(); }

// A path key is tried first, then a tag; a reference that gives neither is ignored. Registering
// the same node and action twice files two entries, and both are called.
void UQuestMiddlemanSystemImpl::RegisterTriggerActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, ECombinedTriggerConditionType Action,
                                                         EQuestTimeProgressionType TimeProgressionType, FQuestTriggerFunc Func)
{
    FQuestTriggerActorFunc Entry{Id, Action, TimeProgressionType, std::move(Func)};
    if (const std::optional<FMiddlemanKey> Key = PathKeyOf(ActorReference))
    {
        TriggerFuncsByPath[Key->Hash].push_back({Key->Text, NextSerial(), std::move(Entry)});
    }
    else if (const FGameplayTag Tag = TagOf(ActorReference); Tag.IsValid())
    {
        // The map key is the tag itself, so there is no hash to tell apart and the key text stays
        // empty.
        TriggerFuncsByTag[Tag].push_back({FString(), NextSerial(), std::move(Entry)});
    }
    else
    {
        return;
    }
    // The player may already be standing in the trigger, so the notice cannot wait for the next
    // entry.
    UpdateTriggerNotice();
}

// Finds the key in the same order as registration. All entries with this node and action go at
// once; the time progression type plays no part.
void UQuestMiddlemanSystemImpl::UnregisterTriggerActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, ECombinedTriggerConditionType Action)
{
    const auto Forget = [this](uint64 Serial) { UnregisterEntry(Serial); };
    int32 Removed = 0;
    if (const std::optional<FMiddlemanKey> Key = PathKeyOf(ActorReference))
    {
        if (const auto Found = TriggerFuncsByPath.find(Key->Hash); Found != TriggerFuncsByPath.end())
        {
            Removed = RemoveEntries(
                Found->second, [&](const FTriggerEntry& E) { return IsEntryOfKey(E, *Key) && E.Func.Id == Id && E.Func.Action == Action; }, Forget);
            // An emptied bucket is erased, so that empty() on the map shows whether any
            // registration is left. The dispatch relies on this to skip needless key building.
            if (Found->second.empty())
            {
                TriggerFuncsByPath.erase(Found);
            }
        }
    }
    else if (const FGameplayTag Tag = TagOf(ActorReference); Tag.IsValid())
    {
        if (const auto Found = TriggerFuncsByTag.find(Tag); Found != TriggerFuncsByTag.end())
        {
            Removed = RemoveEntries(Found->second, [&](const FTriggerEntry& E) { return E.Func.Id == Id && E.Func.Action == Action; }, Forget);
            if (Found->second.empty())
            {
                TriggerFuncsByTag.erase(Found);
            }
        }
    }
    // Nothing removed means that nothing changed for the notice.
    if (Removed > 0)
    {
        UpdateTriggerNotice();
    }
}

void UQuestMiddlemanSystemImpl::ExecuteTriggerAction(AActor* TriggerActor, UObject* Other, ECombinedTriggerConditionType Action)
{
    if (!TriggerActor)
    {
        return;
    }
    // Gathering comes first because a callback may register or unregister, which would invalidate
    // the vectors being walked.
    std::vector<std::pair<uint64, FQuestTriggerFunc>> Gathered;
    // The null pointer needs its full type, since TEntry cannot be deduced from a plain nullptr.
    ForEachEntryOfActor(*TriggerActor, TriggerFuncsByPath, TriggerFuncsByTag, static_cast<const std::map<uint32, std::vector<FTriggerEntry>>*>(nullptr), [&](const FTriggerEntry& Entry) {
        if (Entry.Func.Action == Action)
        {
            Gathered.emplace_back(Entry.Serial, Entry.Func.Func);
        }
    });
    // Callbacks can destroy either object. Other is therefore held weakly, and both names are
    // taken now for the log line after the calls.
    const TWeakObjectPtr<UObject> WeakOther(Other);
    const FString TriggerName = TriggerActor->GetName();
    const FString OtherName = ::IsValid(Other) ? Other->GetName() : FString("none");
    // Other is looked up again before each callback and passed as null if it is gone or being
    // destroyed, so callbacks must accept null.
    const int32 Called = CallGathered(Gathered, [this](uint64 Serial) { return IsLive(Serial); }, [&WeakOther] {
        UObject* Live = WeakOther.Get();
        return ::IsValid(Live) ? Live : nullptr;
    });
    QS_LOG(LogQuestMiddleman, Display, "Quest trigger: %s %s by %s, %d callback%s", TriggerName.c_str(), CodeName(Action).c_str(), OtherName.c_str(), Called,
           Called == 1 ? "" : "s");
}

// Keeps the list of triggers that a player pawn is inside; it calls no quest callbacks.
void UQuestMiddlemanSystemImpl::TriggerNotifyFunc(AActor* TriggerActor, UObject* Other, ECombinedTriggerConditionType Action)
{
    if (!TriggerActor || !IsPlayerPawn(Other))
    {
        return;
    }
    // The actor is taken out first whatever the action, so it is listed at most once: two enters
    // in a row leave one entry, and any other action leaves none.
    std::erase_if(ActorsWithActiveTriggerNotice, [TriggerActor](const TWeakObjectPtr<AActor>& Actor) { return Actor.Get() == TriggerActor; });
    if (Action == ECombinedTriggerConditionType::IsInsideOrEnter)
    {
        ActorsWithActiveTriggerNotice.emplace_back(TriggerActor);
    }
    UpdateTriggerNotice();
}

bool UQuestMiddlemanSystemImpl::FindNoticeOf(const AActor& Actor, EQuestTimeProgressionType& OutType) const
{
    // A node without a time progression type has nothing to announce, so its entry raises no
    // notice.
    const auto Qualifies = [](const FTriggerEntry& Entry) {
        return Entry.Func.Action == ECombinedTriggerConditionType::IsInsideOrEnter && Entry.Func.TimeProgressionType != EQuestTimeProgressionType::None;
    };
    if (!TriggerFuncsByPath.empty())
    {
        if (const std::optional<FMiddlemanKey> Key = PathKeyOf(FSoftObjectPath(&Actor)))
        {
            if (const auto* Entries = EntriesUnder(TriggerFuncsByPath, *Key))
            {
                for (const FTriggerEntry& Entry : *Entries)
                {
                    if (IsEntryOfKey(Entry, *Key) && Qualifies(Entry))
                    {
                        // The first qualifying entry in registration order sets the type.
                        OutType = Entry.Func.TimeProgressionType;
                        return true;
                    }
                }
            }
        }
        return false;
    }
    bool bActive = false;
    if (const FGameplayTagContainer* Tags = TriggerFuncsByTag.empty() ? nullptr : QuestTagsOf(Actor))
    {
        for (const FGameplayTag& Tag : *Tags)
        {
            const auto Found = TriggerFuncsByTag.find(Tag);
            if (Found == TriggerFuncsByTag.end())
            {
                continue;
            }
            for (const FTriggerEntry& Entry : Found->second)
            {
                if (Qualifies(Entry))
                {
                    // A later tag of the same actor decides the type again.
                    OutType = Entry.Func.TimeProgressionType;
                    bActive = true;
                    // Leaves only the loop over this tag's entries; the actor's remaining tags are
                    // still looked at.
                    break;
                }
            }
        }
    }
    return bActive;
}

// Three sources are asked in order: the user's setting can switch the notice off, then a fact can
// force it on, and only then do the listed triggers count.
void UQuestMiddlemanSystemImpl::UpdateTriggerNotice()
{
    const auto Publish = [this](bool bActive, EQuestTimeProgressionType Type, bool bManual) {
        // Broadcasts only when the notice goes on or off, so listeners get the type and the manual
        // flag as they are at that moment.
        if (bActive == bTriggerNoticeActive)
        {
            return;
        }
        // Stored before the broadcast, so a listener that causes another update sees the new state
        // and does not set off the same broadcast again.
        bTriggerNoticeActive = bActive;
        OnTriggerNoticeStateUpdated.Broadcast(bActive, Type, bManual);
    };
    // Without an engine or settings of this class the check is left out and the notice works as if
    // switched on.
    if (const auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr)
    {
        bool bIndicatorOn = false;
        // A setting that cannot be read counts as off.
        if (!Settings->GetSettingAsBool(EOstraSetting::Game_Interface_TimeCostProximityIndicator, bIndicatorOn) || !bIndicatorOn)
        {
            Publish(false, EQuestTimeProgressionType::None, false);
            return;
        }
    }
    const UGameInstance* GameInstance = GetGameInstance();
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    // Only the low byte of the fact is used, as the time progression type: 258 gives 2, while 256
    // gives 0 and so no manual notice. Without a facts database it is 0 as well.
    if (const uint8 Manual = Facts ? uint8(Facts->FactGetInt(TAG_System_ManualTriggerNotice) & 0xFF) : 0; Manual != 0)
    {
        Publish(true, EQuestTimeProgressionType(Manual), true);
        return;
    }
    EQuestTimeProgressionType Type = EQuestTimeProgressionType::None;
    bool bActive = false;
    for (const TWeakObjectPtr<AActor>& Weak : ActorsWithActiveTriggerNotice)
    {
        // Actors that no longer exist are passed over. The list is in order of entry, so the
        // trigger entered earliest that has a notice sets the type.
        if (const AActor* Actor = Weak.Get(); Actor && FindNoticeOf(*Actor, Type))
        {
            bActive = true;
            break;
        }
    }
    Publish(bActive, bActive ? Type : EQuestTimeProgressionType::None, false);
}

// Tells the nodes already registered for this actor that it is there, whatever interaction type
// they wait for. The actor is not remembered, so a node that registers afterwards hears of it only
// when this is called again.
void UQuestMiddlemanSystemImpl::RegisterInteractionActor(AActor* Actor)
{
    if (!Actor)
    {
        return;
    }
    std::vector<std::pair<uint64, FQuestInteractionRegisteredFunc>> Gathered;
    ForEachEntryOfActor(*Actor, InteractionFuncsByPath, InteractionFuncsByTag, &InteractionFuncsByStub,
                        [&](const FInteractionEntry& Entry) { Gathered.emplace_back(Entry.Serial, Entry.Func.OnRegisteredFunc); });
    const TWeakObjectPtr<AActor> WeakActor(Actor);
    // The actor is held weakly, as one of the callbacks may destroy it; the later ones then get
    // null.
    CallGathered(Gathered, [this](uint64 Serial) { return IsLive(Serial); }, [&WeakActor] { return WeakActor.Get(); });
}

// Files by path, then tag, then community stub, the first that applies. Each entry carries two
// callbacks: OnRegisteredFunc for when the actor is announced, and ActionFunc for when the
// interaction takes place.
void UQuestMiddlemanSystemImpl::RegisterInteractionActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, EInteractionConditionType Type,
                                                             FQuestInteractionActionFunc ActionFunc, FQuestInteractionRegisteredFunc OnRegisteredFunc)
{
    FQuestInteractionActorFunc Entry{Id, Type, std::move(ActionFunc), std::move(OnRegisteredFunc)};
    if (const std::optional<FMiddlemanKey> Key = PathKeyOf(ActorReference))
    {
        InteractionFuncsByPath[Key->Hash].push_back({Key->Text, NextSerial(), std::move(Entry)});
    }
    else if (const FGameplayTag Tag = TagOf(ActorReference); Tag.IsValid())
    {
        InteractionFuncsByTag[Tag].push_back({FString(), NextSerial(), std::move(Entry)});
    }
    else if (const std::optional<FMiddlemanKey> StubKey = StubKeyOf(ActorReference))
    {
        InteractionFuncsByStub[StubKey->Hash].push_back({StubKey->Text, NextSerial(), std::move(Entry)});
    }
}

void UQuestMiddlemanSystemImpl::UnregisterInteractionActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, EInteractionConditionType Type)
{
    const auto Forget = [this](uint64 Serial) { UnregisterEntry(Serial); };
    // Serves all three maps. Key is null for the tag map, where the bucket already belongs to one
    // tag; the hashed maps need it so that entries which merely share the hash stay.
    const auto RemoveUnder = [&](auto& Map, const auto& MapKey, const FMiddlemanKey* Key) {
        if (const auto Found = Map.find(MapKey); Found != Map.end())
        {
            RemoveEntries(
                Found->second, [&](const FInteractionEntry& E) { return (!Key || IsEntryOfKey(E, *Key)) && E.Func.Id == Id && E.Func.Type == Type; },
                Forget);
            if (Found->second.empty())
            {
                Map.erase(Found);
            }
        }
    };
    // Must try the keys in the same order as RegisterInteractionActorFunc, or it would search a
    // map in which the entry was never filed.
    if (const std::optional<FMiddlemanKey> Key = PathKeyOf(ActorReference))
    {
        RemoveUnder(InteractionFuncsByPath, Key->Hash, &*Key);
    }
    else if (const FGameplayTag Tag = TagOf(ActorReference); Tag.IsValid())
    {
        RemoveUnder(InteractionFuncsByTag, Tag, nullptr);
    }
    else if (const std::optional<FMiddlemanKey> StubKey = StubKeyOf(ActorReference))
    {
        RemoveUnder(InteractionFuncsByStub, StubKey->Hash, &*StubKey);
    }
}

void UQuestMiddlemanSystemImpl::ExecuteInteractionAction(AActor* Actor, EInteractionConditionType Type)
{
    if (!Actor)
    {
        return;
    }
    std::vector<std::pair<uint64, FQuestInteractionActionFunc>> Gathered;
    // An actor can be reached through its path, its tags and its stub at once, and the matching
    // callbacks are called in that order.
    ForEachEntryOfActor(*Actor, InteractionFuncsByPath, InteractionFuncsByTag, &InteractionFuncsByStub, [&](const FInteractionEntry& Entry) {
        if (Entry.Func.Type == Type)
        {
            Gathered.emplace_back(Entry.Serial, Entry.Func.ActionFunc);
        }
    });
    // ActionFunc takes no arguments, so there is no object to look up again between calls.
    CallGathered(Gathered, [this](uint64 Serial) { return IsLive(Serial); });
}

// Gives one line for each registration. Path and stub entries come in order of their hash rather
// than by name; within one key they keep the order of registration.
std::vector<FString> UQuestMiddlemanSystemImpl::DescribeRegistrations() const
{
    std::vector<FString> Lines;
    // The casts match the format whatever the integer types are on the platform. A path hash of
    // 0x1F and node id 7 give "node 000000000000001f/7".
    const auto Node = [](const FQuestNodeKey& Id) { return QS::Printf("node %016llx/%lld", (unsigned long long)Id.PathHash, (long long)Id.NodeId); };
    for (const auto& [Hash, Entries] : TriggerFuncsByPath)
    {
        for (const FTriggerEntry& E : Entries)
        {
            Lines.push_back(QS::Printf("trigger path 0x%08X %s %s %s %s", Hash, E.KeyText.c_str(), CodeName(E.Func.Action).c_str(),
                                       CodeName(E.Func.TimeProgressionType).c_str(), Node(E.Func.Id).c_str()));
        }
    }
    for (const auto& [Tag, Entries] : TriggerFuncsByTag)
    {
        for (const FTriggerEntry& E : Entries)
        {
            Lines.push_back(QS::Printf("trigger tag %s %s %s %s", Tag.ToString().c_str(), CodeName(E.Func.Action).c_str(),
                                       CodeName(E.Func.TimeProgressionType).c_str(), Node(E.Func.Id).c_str()));
        }
    }
    // Serves the two maps whose entries carry a key text. Tag entries have an empty one, so they
    // are printed separately from the map key.
    const auto Interactions = [&](const char* Kind, const auto& Map) {
        for (const auto& [Key, Entries] : Map)
        {
            for (const FInteractionEntry& E : Entries)
            {
                Lines.push_back(QS::Printf("interaction %s %s %s %s", Kind, E.KeyText.c_str(), CodeName(E.Func.Type).c_str(), Node(E.Func.Id).c_str()));
            }
        }
    };
    Interactions("path", InteractionFuncsByPath);
    for (const auto& [Tag, Entries] : InteractionFuncsByTag)
    {
        for (const FInteractionEntry& E : Entries)
        {
            Lines.push_back(QS::Printf("interaction tag %s %s %s", Tag.ToString().c_str(), CodeName(E.Func.Type).c_str(), Node(E.Func.Id).c_str()));
        }
    }
    Interactions("stub", InteractionFuncsByStub);
    return Lines;
}
