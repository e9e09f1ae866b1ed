/*
 * Decides how two agents stand to each other and keeps what changes that answer. An attitude query
 * tries the overrides stored for the pair of ids, then the overrides between their factions, then
 * the matrix asset, and ends at Neutral. Setters compare the effective attitude before and after,
 * and on a difference they update the boards' hostiles and send events. A temporary change towards
 * the player also leaves a reset record, which ExpireAggression later turns back into the earlier
 * attitude. Overrides, stored factions and reset records go through the save archive; the links
 * between agents do not.
 */
#include "OstraAIBoard.h"
#include "ActorIdCounters.h"
#include "ActorStubPS.h"
#include "OstraAIPayloads.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "PersistencySystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveVersion.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

TAutoConsoleVariable<int32> CVarOstraAIForgetAggroAfter("ov.ai.FactionController.ForgetAggroAfter", 1, "");

namespace
{
constexpr uint32 PlayerStubId = 1;

// Both overrides Friendly: Friendly; either Hostile: Hostile; else Neutral. One alone answers.
std::optional<EOstraAIAttitude> CombineOverrides(const std::unordered_map<uint64, EOstraAIAttitude>& Pairs, uint32 A, uint32 B)
{
    // Each direction has its own key, the first id in the high 32 bits and the second in the low
    // 32, so both have to be looked up.
    const auto AB = Pairs.find(UOstraAIFactionsController::PairKey(A, B));
    const auto BA = Pairs.find(UOstraAIFactionsController::PairKey(B, A));
    const bool bAB = AB != Pairs.end();
    const bool bBA = BA != Pairs.end();
    if (bAB && bBA)
    {
        // Friendship needs both sides, hostility just one. Friendly one way and Neutral the other
        // gives Neutral; Friendly and Hostile gives Hostile.
        if (AB->second == EOstraAIAttitude::Friendly && BA->second == EOstraAIAttitude::Friendly)
        {
            return EOstraAIAttitude::Friendly;
        }
        if (AB->second == EOstraAIAttitude::Hostile || BA->second == EOstraAIAttitude::Hostile)
        {
            return EOstraAIAttitude::Hostile;
        }
        return EOstraAIAttitude::Neutral;
    }
    if (bAB || bBA)
    {
        return bAB ? AB->second : BA->second;
    }
    // No value means that no override exists, which differs from a stored Neutral: GetAttitude
    // goes on to the factions only in this case.
    return std::nullopt;
}

// The clock of the aggression resets: whole world seconds.
std::optional<int32> FactionClockNow(const UObject& Controller)
{
    // The fraction is cut off, so 12.9 seconds counts as 12. Without a world there is no time, and
    // SetAttitudeCore then makes no reset record.
    const UWorld* World = Controller.GetWorld();
    return World ? std::optional<int32>(int32(World->GetTimeSeconds())) : std::nullopt;
}
} // namespace

UOstraAIStub* UOstraAIFactionsController::FindStub(uint32 Id) const
{
    // The controller lives inside the AI subsystem and reaches it through its outer. With another
    // outer, or an id that is not registered, the result is null, and callers have to cope with
    // that.
    const UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    return AI ? AI->FindStubById(Id) : nullptr;
}

void UOstraAIFactionsController::Initialize()
{
    const UOstraAISettings* Settings = UOstraAISettings::Get();
    // The matrix is loaded on the spot, so attitudes can be answered as soon as this returns.
    // Without settings or an asset it stays null and faction attitudes come from the overrides or
    // end at Neutral.
    FactionMatrix = Settings && !Settings->FactionMatrix.IsNull() ? Cast<UOstraAIFactionMatrixAsset>(Settings->FactionMatrix.LoadSynchronous()) : nullptr;
}

void UOstraAIFactionsController::OnStubInitialized(UOstraAIStub* Stub)
{
    // The first player stub is kept as long as it is alive; a later one is taken only after the
    // weak pointer has been reset or has expired.
    if (!PlayerStub.IsValid() && Stub && Stub->IsPlayer())
    {
        PlayerStub = Stub;
    }
}

// Takes the agent out of the links on both sides. Its attitude overrides, stored faction and reset
// record stay, so they still apply when an agent with the same id returns; ForgetStub is what
// drops those.
void UOstraAIFactionsController::OnStubDeinitialized(UOstraAIStub* Stub)
{
    if (!Stub)
    {
        return;
    }
    if (PlayerStub.Get() == Stub)
    {
        PlayerStub.Reset();
    }
    const uint32 Id = Stub->GetStubId();
    if (const auto Own = LinkedStubs.find(Id); Own != LinkedStubs.end())
    {
        for (uint32 Other : Own->second)
        {
            // Looked up with find, not with the index operator, so that an id without links of its
            // own, such as the player's, does not gain an empty entry.
            if (const auto Theirs = LinkedStubs.find(Other); Theirs != LinkedStubs.end())
            {
                Theirs->second.erase(Id);
            }
        }
        LinkedStubs.erase(Own);
    }
}

EOstraAIAttitude UOstraAIFactionsController::GetAttitudeBetweenFactions(const FGameplayTag& FactionA, const FGameplayTag& FactionB) const
{
    // Overrides are stored under one canonical order of the two tags. Trying both orders finds the
    // entry whichever way round the caller names the factions.
    for (const FFactionPair& Pair : {FFactionPair{FactionA, FactionB}, FFactionPair{FactionB, FactionA}})
    {
        if (const auto Found = FactionPairAttitudes.find(Pair); Found != FactionPairAttitudes.end())
        {
            return Found->second;
        }
    }
    if (FactionMatrix)
    {
        const auto Found = FactionMatrix->AttitudeMatrix.find(FFactionPair{FactionA, FactionB});
        // NotSet in the matrix counts as no entry, so the pair falls through to Neutral and
        // callers do not receive NotSet from the asset.
        if (Found != FactionMatrix->AttitudeMatrix.end() && Found->second != EOstraAIAttitude::NotSet)
        {
            return Found->second;
        }
    }
    return EOstraAIAttitude::Neutral;
}

void UOstraAIFactionsController::SetAttitudeBetweenFactions(const FGameplayTag& FactionA, const FGameplayTag& FactionB, EOstraAIAttitude AttitudeToSet)
{
    // The canonical key makes (A, B) and (B, A) share one entry, so a second call with the
    // factions swapped replaces the first value. The subsystem is told after the write and can
    // already query the new attitude.
    FactionPairAttitudes[FFactionPair::Canonical(FactionA, FactionB)] = AttitudeToSet;
    if (UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter()))
    {
        AI->OnFactionAttitudeChanged(FactionA, FactionB);
    }
}

void UOstraAIFactionsController::ClearFactionAttitudeOverrides(const FGameplayTag& Faction)
{
    // Pairs are gathered and erased first and announced afterwards. Listeners then see the table
    // with all of them gone, and a listener that changes the table cannot upset the iteration.
    std::vector<FFactionPair> Removed;
    for (auto It = FactionPairAttitudes.begin(); It != FactionPairAttitudes.end();)
    {
        if (It->first.FactionA == Faction || It->first.FactionB == Faction)
        {
            Removed.push_back(It->first);
            It = FactionPairAttitudes.erase(It);
        }
        else
        {
            ++It;
        }
    }
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    for (const FFactionPair& Pair : Removed)
    {
        if (AI)
        {
            AI->OnFactionAttitudeChanged(Pair.FactionA, Pair.FactionB);
        }
    }
}

// The stored faction wins over everything the agent says about itself. Next comes the board of a
// ready agent, then the tag of an agent that has a pawn. An id with neither a stored faction nor a
// stub gets the empty tag.
FGameplayTag UOstraAIFactionsController::GetStubFaction(uint32 StubId, const UOstraAIStub* Stub) const
{
    if (const auto Stored = StubFactions.find(StubId); Stored != StubFactions.end())
    {
        return Stored->second;
    }
    Stub = Stub ? Stub : FindStub(StubId);
    if (!Stub)
    {
        return {};
    }
    if (Stub->IsReady() && Stub->GetAIBoard())
    {
        return Stub->GetAIBoard()->Faction;
    }
    return Stub->HasPawn() ? Stub->GetFactionTag() : FGameplayTag();
}

// Carries a change of the effective attitude to the two agents. SetAttitudeCore and ResetAttitude
// call it after the tables are written, so whatever reacts here reads the new state. Either stub
// may be null, for example when an agent is not registered; then boards and events are skipped and
// only the aggression is marked dirty.
void UOstraAIFactionsController::OnAttitudeChanged(UOstraAIStub* A, UOstraAIStub* B, EOstraAIAttitude Old, EOstraAIAttitude New)
{
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    if (A && B)
    {
        UOstraAIBoard* BoardA = A->GetAIBoard();
        UOstraAIBoard* BoardB = B->GetAIBoard();
        if (New == EOstraAIAttitude::Hostile)
        {
            // An agent becomes hostile on a board only if that board has sensed it. The other
            // direction has no such condition: any attitude but Hostile removes the entry.
            if (BoardA && BoardA->HasSensedObject(B))
            {
                BoardA->BP_AddHostile(B);
            }
            if (BoardB && BoardB->HasSensedObject(A))
            {
                BoardB->BP_AddHostile(A);
            }
        }
        else
        {
            if (BoardA)
            {
                BoardA->RemoveHostile(B);
            }
            if (BoardB)
            {
                BoardB->RemoveHostile(A);
            }
        }
        if (AI)
        {
            // Each side gets its own event in which Stub is the receiver and OtherStub the
            // opposite agent, so a handler need not work out which of the two it is.
            for (auto [Receiver, Other] : {std::pair{A, B}, std::pair{B, A}})
            {
                FInstancedStruct Payload;
                FOstraAI_AttitudeChanged_Payload& Changed = Payload.InitializeAs<FOstraAI_AttitudeChanged_Payload>();
                Changed.Stub = Receiver;
                Changed.OtherStub = Other;
                Changed.PreviousAttitude = Old;
                Changed.NewAttitude = New;
                AI->SendEvent(Receiver, TAG_OstraAI_Event_AttitudeChanged, Payload);
            }
        }
    }
    if (AI)
    {
        AI->MarkAggressionDirty();
    }
}

// With bKeep false the change is temporary only if StubB is the player, because SetAttitudeCore
// starts a reset record just for a change towards the player's id. The order of the arguments
// therefore matters.
void UOstraAIFactionsController::BP_SetAttitude(UOstraAIStub* StubA, UOstraAIStub* StubB, EOstraAIAttitude InAttitude, bool bKeep)
{
    if (StubA && StubB)
    {
        SetAttitudeCore(StubA->GetStubId(), StubB->GetStubId(), InAttitude, StubA, StubB, bKeep);
    }
}

EOstraAIAttitude UOstraAIFactionsController::GetAttitude(uint32 A, uint32 B, const UOstraAIStub* StubA, const UOstraAIStub* StubB) const
{
    // A pair override is final: factions are not consulted once either direction has one.
    if (const std::optional<EOstraAIAttitude> Override = CombineOverrides(StubPairAttitudes, A, B))
    {
        return *Override;
    }
    StubA = StubA ? StubA : FindStub(A);
    StubB = StubB ? StubB : FindStub(B);
    return GetAttitudeBetweenFactions(GetStubFaction(A, StubA), GetStubFaction(B, StubB));
}

EOstraAIAttitude UOstraAIFactionsController::GetAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const
{
    return A && B ? GetAttitude(A->GetStubId(), B->GetStubId(), A, B) : EOstraAIAttitude::Neutral;
}

EOstraAIAttitude UOstraAIFactionsController::GetStubAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const { return GetAttitude(A, B); }

// The reset record is handled before the comparison of attitudes, so a repeated attack on the
// player restarts the clock even though the attitude is Hostile already and nothing else changes.
// The stubs are optional and are looked up by id when null.
void UOstraAIFactionsController::SetAttitudeCore(uint32 A, uint32 B, EOstraAIAttitude Attitude, UOstraAIStub* StubA, UOstraAIStub* StubB, bool bPermanent)
{
    if (A == B)
    {
        return;
    }
    StubA = StubA ? StubA : FindStub(A);
    StubB = StubB ? StubB : FindStub(B);
    // A reset record restores the attitude towards the player; a temporary override between two agents is kept as
    // a permanent one and leaves A's record against the player as it is.
    const std::optional<int32> Now = FactionClockNow(*this);
    if (bPermanent)
    {
        // A permanent change cancels a pending reset; otherwise the expiry would later overwrite
        // the attitude set here.
        AggressionResetData.erase(A);
    }
    else if (B == PlayerStubId && Now)
    {
        // Has to be asked before the index operator below, which creates the record and would make
        // every record look old.
        const bool bNew = !AggressionResetData.contains(A);
        FOstraAIFactionController_AggressionResetData& Record = AggressionResetData[A];
        Record.StartTime = *Now;
        // At least one second, even when the console variable is 0 or negative.
        // ReadPersistentState refuses a record with less, so a smaller value would make the save
        // unreadable.
        Record.ForgetAfter = std::max(1, CVarOstraAIForgetAggroAfter.GetValueOnGameThread());
        // The earlier override is remembered only when the record is new. On a second attack the
        // table already holds the Hostile of the first, and saving that would make the agent
        // hostile again at expiry. Without an override PreviousAttitude keeps its default.
        if (const auto Previous = StubPairAttitudes.find(PairKey(A, B)); bNew && Previous != StubPairAttitudes.end())
        {
            Record.PreviousAttitude = Previous->second;
        }
    }
    const EOstraAIAttitude Old = GetAttitude(A, B, StubA, StubB);
    // An attitude that already follows from the factions is not stored as an override, so the pair
    // keeps following later faction changes.
    if (Old == Attitude)
    {
        return;
    }
    // Both directions are written together. RemoveStubOverrides and GetStubsRecordedAgainst rely
    // on this, as they match only the high half of the key.
    StubPairAttitudes[PairKey(A, B)] = Attitude;
    StubPairAttitudes[PairKey(B, A)] = Attitude;
    OnAttitudeChanged(StubA, StubB, Old, Attitude);
}

// Drops the pair's overrides so that the factions decide again. The attitude is taken before and
// after the erase, and listeners hear of it only if it differs: a Hostile override between two
// factions that are hostile anyway goes silently.
void UOstraAIFactionsController::ResetAttitude(uint32 A, uint32 B, UOstraAIStub* StubA, UOstraAIStub* StubB)
{
    StubA = StubA ? StubA : FindStub(A);
    StubB = StubB ? StubB : FindStub(B);
    const EOstraAIAttitude Old = GetAttitude(A, B, StubA, StubB);
    StubPairAttitudes.erase(PairKey(A, B));
    StubPairAttitudes.erase(PairKey(B, A));
    const EOstraAIAttitude New = GetAttitude(A, B, StubA, StubB);
    if (Old != New)
    {
        OnAttitudeChanged(StubA, StubB, Old, New);
    }
}

void UOstraAIFactionsController::SetAttitudeTowardsPlayer(UOstraAIStub* Stub, EOstraAIAttitude Attitude)
{
    if (Stub)
    {
        // Stored as permanent, which also ends a pending reset. The player need not be registered:
        // the override is written by id and takes effect without the stub.
        SetAttitudeCore(Stub->GetStubId(), PlayerStubId, Attitude, Stub, FindStub(PlayerStubId), true);
    }
}

// The pointer leads into the table and holds only until the record is erased or a save is loaded;
// null means that no reset is pending.
const FOstraAIFactionController_AggressionResetData* UOstraAIFactionsController::FindAggressionReset(uint32 StubId) const
{
    const auto Found = AggressionResetData.find(StubId);
    return Found == AggressionResetData.end() ? nullptr : &Found->second;
}

// Ends the agent's aggression towards the player at once. It does not look at the clock, so the
// caller has to decide that the time is up. Without a registered player nothing happens and the
// record stays for a later call.
void UOstraAIFactionsController::ExpireAggression(UOstraAIStub* Stub)
{
    UOstraAIStub* Player = FindStub(PlayerStubId);
    const auto Found = Stub ? AggressionResetData.find(Stub->GetStubId()) : AggressionResetData.end();
    if (!Player || Found == AggressionResetData.end())
    {
        return;
    }
    const uint32 Id = Stub->GetStubId();
    // Copied out, because SetAttitudeCore with a permanent attitude erases this very record and
    // leaves the iterator dangling.
    const EOstraAIAttitude Previous = Found->second.PreviousAttitude;
    if (Previous != EOstraAIAttitude::NotSet)
    {
        SetAttitudeCore(Id, PlayerStubId, Previous, Stub, Player, true);
    }
    else
    {
        ResetAttitude(Id, PlayerStubId, Stub, Player);
    }
    // Needed for the ResetAttitude branch, which leaves the record alone; after SetAttitudeCore it
    // finds nothing and does no harm.
    AggressionResetData.erase(Id);
}

void UOstraAIFactionsController::RemoveStubOverrides(uint32 StubId)
{
    // ResetAttitude erases from the table being walked, so the other ids are collected first.
    // Sorting them gives the events a fixed order, which the hash table does not.
    std::vector<uint32> Others;
    for (const auto& [Key, Attitude] : StubPairAttitudes)
    {
        if (uint32(Key >> 32) == StubId)
        {
            Others.push_back(uint32(Key & 0xFFFFFFFFu));
        }
    }
    std::sort(Others.begin(), Others.end());
    for (uint32 Other : Others)
    {
        ResetAttitude(StubId, Other, nullptr, nullptr);
    }
    AggressionResetData.erase(StubId);
}

void UOstraAIFactionsController::RegisterMutualPair(uint32 A, uint32 B)
{
    // The player gets no set of its own. For ids 7 and 1 the link is kept as 7 to 1 only, while
    // for 7 and 9 both sides are stored.
    if (A != PlayerStubId)
    {
        LinkedStubs[A].insert(B);
    }
    if (B != PlayerStubId)
    {
        LinkedStubs[B].insert(A);
    }
}

std::vector<std::pair<uint32, uint8>> UOstraAIFactionsController::GetAttitudeList(uint32 StubId) const
{
    std::vector<std::pair<uint32, uint8>> Out;
    if (const auto Found = LinkedStubs.find(StubId); Found != LinkedStubs.end())
    {
        for (uint32 Other : Found->second)
        {
            // The second value is the constant 1 for each link and is not read from the attitude
            // tables.
            Out.emplace_back(Other, uint8(1));
        }
    }
    return Out;
}

std::vector<uint32> UOstraAIFactionsController::GetStubsRecordedAgainst(uint32 StubId) const
{
    // The pair overrides outlive the agent's pawn (its links go with it): they are what a returning agent fights.
    std::vector<uint32> Out;
    for (const auto& [Key, Attitude] : StubPairAttitudes)
    {
        // The cast to 32 bits keeps the low half of the key, the other agent. Friendly and Neutral
        // overrides are passed over, so HasEntriesFor is false for an agent that has nothing else.
        if (uint32(Key >> 32) == StubId && Attitude == EOstraAIAttitude::Hostile && uint32(Key) != StubId)
        {
            Out.push_back(uint32(Key));
        }
    }
    std::sort(Out.begin(), Out.end());
    return Out;
}

bool UOstraAIFactionsController::HasEntriesFor(uint32 StubId) const { return !GetStubsRecordedAgainst(StubId).empty(); }

// Removes everything kept under the id. Pair overrides go first, through ResetAttitude, so
// affected boards and listeners are told while the stored faction still counts.
void UOstraAIFactionsController::ForgetStub(uint32 StubId)
{
    RemoveStubOverrides(StubId);
    LinkedStubs.erase(StubId);
    for (auto& [Id, Linked] : LinkedStubs)
    {
        Linked.erase(StubId);
    }
    const auto Stored = StubFactions.find(StubId);
    if (Stored == StubFactions.end())
    {
        return;
    }
    // A registered agent whose effective faction changes with the stored one gone sorts its sensed agents again.
    UOstraAIStub* Stub = FindStub(StubId);
    // The faction has to be read before the erase, since an agent can fall back to the tag on its
    // board or pawn, which may well be the same one.
    const FGameplayTag Before = Stub ? Stub->GetFaction() : Stored->second;
    StubFactions.erase(Stored);
    if (Stub && Stub->GetFaction() != Before)
    {
        ReevaluateHostility(Stub);
    }
}

void UOstraAIFactionsController::SetFaction(uint32 StubId, const FGameplayTag& Faction, UOstraAIStub* Stub)
{
    // Compared with the stored tag, not with the effective one: storing the tag an agent already
    // has on its board still writes an entry and sorts the hostiles again.
    const auto Stored = StubFactions.find(StubId);
    if (Stored != StubFactions.end() && Stored->second == Faction)
    {
        return;
    }
    StubFactions[StubId] = Faction;
    ReevaluateHostility(Stub ? Stub : FindStub(StubId));
}

void UOstraAIFactionsController::ReevaluateHostility(UOstraAIStub* Stub)
{
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    if (AI && Stub && Stub->IsInitializedAndHasPawn())
    {
        // Every agent that senses this one, and this one, sorts its sensed agents into hostiles again.
        std::vector<UOstraAIStub*> Evaluating;
        for (UOstraAIStub* Other : AI->GetRegisteredStubs())
        {
            const UOstraAIBoard* Board = Other ? Other->GetAIBoard() : nullptr;
            // The agent itself is left out here and appended once after the loop, so it is not
            // sorted twice. The list is complete before any board is changed.
            if (Other != Stub && Other && Other->IsInitializedAndHasPawn() && Board && Board->HasSensedObject(Stub))
            {
                Evaluating.push_back(Other);
            }
        }
        Evaluating.push_back(Stub);
        for (UOstraAIStub* Agent : Evaluating)
        {
            UOstraAIBoard* Board = Agent->GetAIBoard();
            if (Board && !Board->Sensed.empty())
            {
                SortSensedIntoHostiles(Agent);
                Board->ForcedTarget.Reset();
            }
        }
    }
    if (AI)
    {
        AI->MarkAggressionDirty();
    }
}

void UOstraAIFactionsController::SortSensedIntoHostiles(UOstraAIStub* Agent) const
{
    UOstraAIBoard* Board = Agent ? Agent->GetAIBoard() : nullptr;
    if (!Board)
    {
        return;
    }
    // A copy, so that a change to the board's sensed list during the calls below cannot invalidate
    // the loop. Entries whose stub is gone are skipped.
    const std::vector<TWeakObjectPtr<UOstraAIStub>> Sensed = Board->Sensed;
    for (const TWeakObjectPtr<UOstraAIStub>& Entry : Sensed)
    {
        if (UOstraAIStub* Other = Entry.Get(); Other && GetAttitude(Agent, Other) == EOstraAIAttitude::Hostile)
        {
            Board->BP_AddHostile(Other);
        }
        else if (Other)
        {
            Board->RemoveHostile(Other);
        }
    }
}

// Answers from the stored factions alone, without the fallback to board and pawn that
// GetStubFaction has.
FGameplayTag UOstraAIFactionsController::GetFaction(uint32 StubId) const
{
    const auto Found = StubFactions.find(StubId);
    return Found != StubFactions.end() ? Found->second : FGameplayTag();
}

bool UOstraAITicketsController::CanGetTicketWithoutPath(const UOstraAIStub* Stub)
{
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    return Config && Config->bCanGetTicketWithoutPath;
}

bool UOstraAIFactionsController::IsPersistentStubId(uint32 StubId) const { return IsPersistentStubIdIn(GetWorld(), StubId); }

bool UOstraAIFactionsController::IsPersistentStubIdIn(const UWorld* World, uint32 StubId)
{
    // Even ids are never saved. An odd id is, unless its record carries the Transient flag: 4 is
    // refused at once, 7 is looked up, and with no record or no world it counts as persistent.
    if ((StubId & 1u) == 0)
    {
        return false;
    }
    UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
    const FActorStubPS* Record = Persistency ? Persistency->GetPersistentData<FActorStubPS>(int32(StubId), false) : nullptr;
    return !Record || !Record->Flags.Has(EActorStubRecordFlag::Transient);
}

namespace
{
// The smallest record of each section in the archive (a name takes at least two bytes): a count that cannot fit in
// what is left of the save is refused before anything is sized from it.
constexpr int64 FactionPairRecordBytes = 2 + 2 + 1;
constexpr int64 StubFactionRecordBytes = 4 + 2;
constexpr int64 StubPairRecordBytes = 4 + 4 + 1;
constexpr int64 ResetRecordBytes = 4 + 4 + 4 + 1;

void WriteTag(SaveArchiveBase& Archive, const FGameplayTag& Tag)
{
    // The archive's operator works on a variable in both directions, hence the local copy. Tags
    // are saved by name, and ReadTag turns None back into the empty tag.
    FName Name = Tag.GetTagName();
    Archive << Name;
}

FGameplayTag ReadTag(SaveArchiveBase& Archive)
{
    FName Name;
    Archive << Name;
    return Name.IsNone() ? FGameplayTag() : FGameplayTag::RequestGameplayTag(Name, false);
}

void WriteAttitude(SaveArchiveBase& Archive, EOstraAIAttitude Attitude)
{
    uint8 Byte = uint8(Attitude);
    Archive << Byte;
}

// False (and the archive in error) for a byte that names no attitude.
bool ReadAttitude(SaveArchiveBase& Archive, EOstraAIAttitude& OutAttitude)
{
    uint8 Byte = 0;
    Archive << Byte;
    // Checked before the cast, so no value outside the enum gets into the tables. A failed read
    // leaves 0, which passes here and is caught by the error check at the end.
    if (Byte > uint8(EOstraAIAttitude::Hostile))
    {
        Archive.SetError(QS::Printf("AI factions block: attitude %u is out of range", uint32(Byte)));
        return false;
    }
    OutAttitude = EOstraAIAttitude(Byte);
    return !Archive.IsError();
}

// A stub the block keeps state for is the player's or one the id service handed out; another id refuses the load.
bool IsSavedFactionStubId(SaveArchiveBase& Archive, int32 Id, const char* What)
{
    // An archive already in error is not given a second message, so the first cause is the one
    // reported.
    if (Archive.IsError() || uint32(Id) == ActorStubIds::Player || ActorStubIds::IsHandedOut(uint32(Id)))
    {
        return !Archive.IsError();
    }
    Archive.SetError(QS::Printf("AI factions block: %s of stub %d, not a stub id (the player's %u, or %s)", What, Id, ActorStubIds::Player,
                                ActorStubIds::DescribeHandedOut().c_str()));
    return false;
}

bool ReadCount(SaveArchiveBase& Archive, int64 RecordBytes, uint16& OutCount)
{
    Archive << OutCount;
    if (Archive.IsError())
    {
        return false;
    }
    if (!Archive.IsCountPlausible(OutCount, RecordBytes))
    {
        Archive.SetError(QS::Printf("AI factions block: %u records do not fit in the save", uint32(OutCount)));
        return false;
    }
    return true;
}

// The count, then the records: a section holds at most 65535 of them (its count is 16 bits); more would make the
// count disagree with the records and the whole block unreadable, so the rest are left out.
template <typename TEntry, typename TWrite>
void WriteSection(SaveArchiveBase& Archive, const std::vector<TEntry>& Entries, TWrite&& WriteOne)
{
    // The minimum is taken before the cast to 16 bits; without it 65536 entries would be written
    // as a count of 0.
    uint16 Count = uint16(std::min<size_t>(Entries.size(), std::numeric_limits<uint16>::max()));
    Archive << Count;
    for (uint16 I = 0; I < Count; ++I)
    {
        WriteOne(Entries[I]);
    }
}
} // namespace

// Writes four sections: faction pairs, stub factions, stub pairs, reset records.
// ReadPersistentState reads them in this order and with the same field widths, so a change here
// needs the same change there and in the record sizes above.
void UOstraAIFactionsController::WritePersistentState(SaveArchiveBase& Archive)
{
    WriteSection(Archive, std::vector(FactionPairAttitudes.begin(), FactionPairAttitudes.end()), [&](const auto& Entry) {
        WriteTag(Archive, Entry.first.FactionA);
        WriteTag(Archive, Entry.first.FactionB);
        WriteAttitude(Archive, Entry.second);
    });

    std::vector<std::pair<uint32, FGameplayTag>> Factions;
    std::copy_if(StubFactions.begin(), StubFactions.end(), std::back_inserter(Factions), [this](const auto& Entry) { return IsPersistentStubId(Entry.first); });
    WriteSection(Archive, Factions, [&](const auto& Entry) {
        int32 Id = int32(Entry.first);
        Archive << Id;
        WriteTag(Archive, Entry.second);
    });

    // Sorted, so that one state always writes the same bytes.
    std::vector<std::pair<uint64, EOstraAIAttitude>> Pairs;
    // Both ends have to be persistent; a pair with one agent that is not saved would name an id
    // that means nothing after loading.
    std::copy_if(StubPairAttitudes.begin(), StubPairAttitudes.end(), std::back_inserter(Pairs), [this](const auto& Entry) {
        return IsPersistentStubId(uint32(Entry.first >> 32)) && IsPersistentStubId(uint32(Entry.first & 0xFFFFFFFFu));
    });
    std::sort(Pairs.begin(), Pairs.end());
    WriteSection(Archive, Pairs, [&](const auto& Entry) {
        int32 A = int32(Entry.first >> 32);
        int32 B = int32(Entry.first & 0xFFFFFFFFu);
        Archive << A << B;
        WriteAttitude(Archive, Entry.second);
    });

    std::vector<std::pair<uint32, FOstraAIFactionController_AggressionResetData>> Resets;
    std::copy_if(AggressionResetData.begin(), AggressionResetData.end(), std::back_inserter(Resets),
                 [this](const auto& Entry) { return IsPersistentStubId(Entry.first); });
    WriteSection(Archive, Resets, [&](const auto& Entry) {
        int32 Id = int32(Entry.first);
        int32 StartTime = Entry.second.StartTime;
        int32 ForgetAfter = Entry.second.ForgetAfter;
        Archive << Id << StartTime << ForgetAfter;
        WriteAttitude(Archive, Entry.second.PreviousAttitude);
    });
}

// Everything is read into local tables and moved over only when the whole block is good. After a
// failure the controller is empty, never half loaded. Loading sends no attitude events and does
// not touch the boards.
bool UOstraAIFactionsController::ReadPersistentState(SaveArchiveBase& Archive)
{
    // What the game held before the load is not part of the loaded game.
    StubPairAttitudes.clear();
    StubFactions.clear();
    FactionPairAttitudes.clear();
    AggressionResetData.clear();
    const uint16 Version = uint16(Archive.GetSaveVersion());
    // A save from before this block has nothing to read; the tables stay empty and the load goes
    // on.
    if (Version < uint16(ESaveVersion::SavingAIFactionsAttitudes))
    {
        return !Archive.IsError();
    }

    std::map<FFactionPair, EOstraAIAttitude> FactionPairs;
    std::map<uint32, FGameplayTag> Factions;
    std::unordered_map<uint64, EOstraAIAttitude> Pairs;
    std::map<uint32, FOstraAIFactionController_AggressionResetData> Resets;
    const auto Read = [&]() -> bool {
        uint16 Count = 0;
        if (!ReadCount(Archive, FactionPairRecordBytes, Count))
        {
            return false;
        }
        for (uint16 I = 0; I < Count; ++I)
        {
            const FGameplayTag A = ReadTag(Archive);
            const FGameplayTag B = ReadTag(Archive);
            EOstraAIAttitude Attitude{};
            if (!ReadAttitude(Archive, Attitude))
            {
                return false;
            }
            // The key is made canonical again, so two records for the same factions end as one
            // entry and the later one wins.
            FactionPairs[FFactionPair::Canonical(A, B)] = Attitude;
        }
        if (!ReadCount(Archive, StubFactionRecordBytes, Count))
        {
            return false;
        }
        for (uint16 I = 0; I < Count; ++I)
        {
            int32 Id = 0;
            Archive << Id;
            if (!IsSavedFactionStubId(Archive, Id, "a stub faction"))
            {
                return false;
            }
            Factions[uint32(Id)] = ReadTag(Archive);
        }
        if (!ReadCount(Archive, StubPairRecordBytes, Count))
        {
            return false;
        }
        for (uint16 I = 0; I < Count; ++I)
        {
            int32 A = 0;
            int32 B = 0;
            Archive << A << B;
            if (!IsSavedFactionStubId(Archive, A, "a stub attitude") || !IsSavedFactionStubId(Archive, B, "a stub attitude"))
            {
                return false;
            }
            EOstraAIAttitude Attitude{};
            if (!ReadAttitude(Archive, Attitude))
            {
                return false;
            }
            Pairs[PairKey(uint32(A), uint32(B))] = Attitude;
        }
        // Saves between the two versions end after the stub pairs; reading a fourth count would
        // consume bytes of whatever follows.
        if (Version < uint16(ESaveVersion::SavingResetAggro))
        {
            return !Archive.IsError();
        }
        if (!ReadCount(Archive, ResetRecordBytes, Count))
        {
            return false;
        }
        for (uint16 I = 0; I < Count; ++I)
        {
            int32 Id = 0;
            FOstraAIFactionController_AggressionResetData Record;
            Archive << Id << Record.StartTime << Record.ForgetAfter;
            if (!IsSavedFactionStubId(Archive, Id, "an aggression reset"))
            {
                return false;
            }
            // Seconds of the world clock from 0, forgotten at least a second later, the end still a time the clock
            // can tell (the expiry adds the two).
            if (!Archive.IsError() && (Record.StartTime < 0 || Record.ForgetAfter < 1 || Record.StartTime > std::numeric_limits<int32>::max() - Record.ForgetAfter))
            {
                // The limit is tested by subtraction because the sum itself could overflow. A
                // start of 2147483640 with 10 seconds is refused, as 2147483647 - 10 = 2147483637
                // is smaller.
                Archive.SetError(QS::Printf("AI factions block: the aggression reset of stub %d starts at %d and is forgotten after %d seconds, not a "
                                            "time of the world clock",
                                            Id, Record.StartTime, Record.ForgetAfter));
                return false;
            }
            if (!ReadAttitude(Archive, Record.PreviousAttitude))
            {
                return false;
            }
            Resets[uint32(Id)] = Record;
        }
        return !Archive.IsError();
    };
    if (!Read())
    {
        // The specific message set during reading is kept; this general one only fills in when
        // none was given.
        if (!Archive.IsError())
        {
            Archive.SetError("AI factions block is damaged");
        }
        return false;
    }
    FactionPairAttitudes = std::move(FactionPairs);
    StubFactions = std::move(Factions);
    StubPairAttitudes = std::move(Pairs);
    AggressionResetData = std::move(Resets);
    return true;
}
