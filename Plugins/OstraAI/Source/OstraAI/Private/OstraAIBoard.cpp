/*
 * Keeps one AI agent's working memory and answers questions about it. Setters store a new state,
 * then raise a changed flag, send an event or notify the AI subsystem, which is looked up on each
 * use and may be absent. Other agents are mostly held through weak pointers, so list entries can
 * outlive their agent and readers filter out the dead ones. Sensing is two-sided: an entry here is
 * mirrored in the other agent's observer list. Combat area tests share an origin, a guard area and
 * a formation, and the formation takes precedence where a test looks at it.
 */
#include "OstraAIBoard.h"
#include "OstraFormationGroup.h"

#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "OstraAIActionFragments.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAISettings.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "Core/Random.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraAIConsoleVariables.h"
#include "GuardAreaInterface.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraAIBoard, "OstraAI")

namespace
{
// A null Stub is answered with false before the search. Without that, null would compare equal to
// an entry whose agent is gone.
bool Contains(const std::vector<TWeakObjectPtr<UOstraAIStub>>& Set, const UOstraAIStub* Stub)
{
    return Stub && std::find(Set.begin(), Set.end(), Stub) != Set.end();
}

// Entries of destroyed agents stay in the list until something erases them, so the result can be
// smaller than the vector's size.
int32 NumLive(const std::vector<TWeakObjectPtr<UOstraAIStub>>& Set)
{
    return int32(std::count_if(Set.begin(), Set.end(), [](const auto& Entry) { return Entry.IsValid(); }));
}
} // namespace

UOstraAIStub* UOstraAIBoard::GetAIStub() const
{
    // An explicitly assigned stub wins; otherwise the board is taken to be owned by its stub. The
    // result is null if the outer is of another class, so callers check it.
    if (UOstraAIStub* Stub = AIStub.Get())
    {
        return Stub;
    }
    return Cast<UOstraAIStub>(GetOuter());
}

// Tries the cheap answers first: no target is false, and the flag on either side skips path
// testing altogether. Other AI agents are answered by the aggression data, while players use a
// timed result stored in Combat.
bool UOstraAIBoard::CheckCombatPathToStub(UOstraAIStub* Target)
{
    UOstraAIStub* Own = GetAIStub();
    if (!Target)
    {
        return false;
    }
    if (HasTag(TAG_OstraAI_Flag_AllowCombatWithoutPath) || Target->HasTag(TAG_OstraAI_Flag_AllowCombatWithoutPath))
    {
        return true;
    }
    if (!Target->IsPlayer())
    {
        return Aggression.PathExistToStub(Own, Target);
    }
    const double Time = Now();
    // Until the next check is due, the stored answer is returned as it is, so it can lag behind a
    // path that has just opened or closed.
    if (Time <= Combat.NextPathCheckTime)
    {
        return Combat.bHasCombatPathForBram;
    }
    // The delay is one second plus a random part, which keeps agents that started together from
    // testing paths in the same frame. A draw of 0 gives 1.0 s, 16384 about 1.5 s and 32767 gives
    // 2.0 s.
    Combat.NextPathCheckTime = Time + 1.0 + double(FMath::Rand()) * (1.0 / 32767.0);
    Combat.LastPathCheckTime = Time;
    // The length limit from the settings applies only while the agent is not yet in combat; during
    // combat 0 is passed in its place.
    const float MaxLength = Combat.bInCombat ? 0.0f : float(GetDefault<UOstraAISettings>()->Aggression.MaxPathLengthToOpponent);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // Without a subsystem the answer is false, and that false is kept until the next check like a
    // real result.
    Combat.bHasCombatPathForBram = AI && AI->TestCombatPathBetweenActors(Own, Target, MaxLength, true, FName("UOstraAIBoard::CheckCombatPathToStub"));
    return Combat.bHasCombatPathForBram;
}

// Matches either the action's own tag or one in its descriptor. Whether the action has ended is
// not looked at here, unlike in GetActiveAction.
bool UOstraAIBoard::HasActiveActionWithTag(const FGameplayTag& Tag) const
{
    return std::any_of(ActiveActions.begin(), ActiveActions.end(), [&Tag](const UOstraAIActionExecutionContext* Action) {
        return Action && (Action->MatchesActionTag(Tag) || Action->ActionDesc.Tags.HasTag(Tag));
    });
}

// Returns the whole descriptor tag set of the first matching action in list order, not just the
// tags that matched. Tags from several matching actions are not merged.
FGameplayTagContainer UOstraAIBoard::GetActiveActionTags(const FGameplayTag& Tag) const
{
    for (const UOstraAIActionExecutionContext* Action : ActiveActions)
    {
        if (Action && (Action->MatchesActionTag(Tag) || Action->ActionDesc.Tags.HasTag(Tag)))
        {
            return Action->ActionDesc.Tags;
        }
    }
    return {};
}

int32 UOstraAIBoard::GetNumLiveHostileStubs() const
{
    return int32(std::count_if(Hostiles.begin(), Hostiles.end(), [](const auto& Entry) { return Entry.IsValid(); }));
}

// Records names only; ApplyTraits adds those that depend on the definition.
void UOstraAIBoard::RegisterFragments()
{
    for (const char* Fragment : {"Combat", "Follower", "Leader", "Positioning", "Cooldowns", "Counters", "Indicator"})
    {
        RegisteredTraits.emplace_back(Fragment);
    }
}

// Appends without looking for existing entries, so each call adds another set of rows. The ticket
// lookups by type stop at the first match.
void UOstraAIBoard::ApplyTraits(const UOstraAIDef& Definition)
{
    RegisteredTraits.emplace_back("Aggression");
    if (Definition.bUseTicketBoard)
    {
        RegisteredTraits.emplace_back("TicketBoard");
        for (const auto& [Type, Max] : Definition.TicketBoard.TicketConfiguration)
        {
            // Each configured type starts with its maximum and no holders, so a type set to 2 can
            // be given out twice before HasTicketToGive turns false.
            TicketBoard.push_back({Type, FTicketEntry{Max, {}}});
        }
    }
    if (Definition.bUseTicketUser)
    {
        RegisteredTraits.emplace_back("TicketUser");
    }
}

void UOstraAIBoard::StopAllActions()
{
    for (UOstraAIActionExecutionContext* Action : ActiveActions)
    {
        if (Action)
        {
            Action->EndAction();
        }
    }
}

// The changed flag goes up only if an entry was really erased. The sensed list is left alone, so a
// former hostile can still be sensed.
void UOstraAIBoard::RemoveHostile(const UOstraAIStub* Stub)
{
    if (Stub && std::erase_if(Hostiles, [Stub](const auto& Entry) { return Entry.Get() == Stub; }) > 0)
    {
        bHostilesChanged = true;
    }
}

// Time base for the timestamps kept on this board. It is world time in seconds, or 0 without a
// world.
double UOstraAIBoard::Now() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

UOstraAIBoard::UOstraAIBoard() { CharacterPose = TAG_OstraAI_CharacterPose_Left; }

void UOstraAIBoard::SetCombatTarget(UOstraAIStub* NewTarget)
{
    // Read before the overwrite because the subsystem is told the old target at the end. A target
    // that has been destroyed reads as null here, so setting null afterwards counts as no change.
    UOstraAIStub* OldTarget = Target.Get();
    if (OldTarget == NewTarget)
    {
        return;
    }
    Target = NewTarget;
    UOstraAIStub* Own = GetAIStub();
    if (Own)
    {
        Own->SetFocus(NewTarget);
    }
    if (NewTarget)
    {
        // A newly set target counts as seen at this moment, so its last seen time does not carry
        // over from the previous target.
        Combat.TargetLastSeenTime = float(Now());
    }
    if (Combat.bUseLookAtTarget)
    {
        AddLookAtTarget(NewTarget);
    }
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        // Reported last, when the target, focus and look-at are already updated, so a listener
        // that reads this board finds the new state.
        AI->OnStubTargetChanged(Own, OldTarget);
    }
}

// Drops the target and the focus only. Unlike SetCombatTarget with null, it does not notify the
// subsystem and does not touch the look-at target.
void UOstraAIBoard::ClearTarget()
{
    Target.Reset();
    if (UOstraAIStub* Own = GetAIStub())
    {
        Own->SetFocus(nullptr);
    }
}

// An agent cannot be forced onto itself; that request is dropped before anything changes. Null
// ends the forced state by removing the flag, while a live stub sets it.
void UOstraAIBoard::SetForcedTarget(UOstraAIStub* Stub, float Duration)
{
    if (Stub && Stub == GetAIStub())
    {
        return;
    }
    ForcedTarget = Stub;
    // Stored as an absolute time: a duration of 5 given at time 20 ends at 25. This method does
    // not watch the clock itself.
    ForcedTargetEndTime = Now() + Duration;
    if (!Stub)
    {
        RemoveTag(TAG_OstraAI_Flag_ForceCombat);
    }
    else if (ForcedTarget.IsValid())
    {
        // The forced target is also made hostile, and through that sensed, so the rest of the
        // board treats it like an enemy found in the normal way.
        BP_AddHostile(Stub);
        AddTag(TAG_OstraAI_Flag_ForceCombat);
    }
    else
    {
        // Reached when Stub is not null but the weak pointer made from it is already invalid, as
        // for an object being destroyed. Nothing is made hostile then.
        ForcedTarget.Reset();
    }
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        // Runs for setting and clearing alike, since both change whom the agent should fight.
        AI->MarkAggressionDirty();
    }
}

bool UOstraAIBoard::RemoveTag(const FGameplayTag& Tag) { return Tags.RemoveTag(Tag); }

void UOstraAIBoard::RemoveTags(const FGameplayTagContainer& InTags) { Tags.RemoveTags(InTags); }

namespace
{
// The board class's property of that name when Accepts its type; else null, with a warning naming the property.
template <typename FAccepts>
const FProperty* FindSettableProperty(const UOstraAIBoard& Board, FName PropertyName, const char* Function, const char* Kind, FAccepts&& Accepts)
{
    const FProperty* Property = Board.GetClass()->FindPropertyByName(PropertyName);
    // A missing property and one of the wrong type end in the same warning and the same null, so
    // callers have a single failure case and write nothing.
    if (!Property || !Accepts(Property->GetType()))
    {
        QS_LOG(LogOstraAI, Warning, "%s: %s has no %s property %s", Function, Board.GetClass()->GetName().c_str(), Kind, PropertyName.ToString().c_str());
        return nullptr;
    }
    return Property;
}

// Writes straight into the object's memory at the property's place, so the type check must come
// first: the cast to T is valid only because the property was found to be exactly T.
template <typename T>
void SetPropertyByName(UOstraAIBoard& Board, FName PropertyName, const T& Value, const char* Function, const char* Kind)
{
    // Compares the addresses of the type descriptors, which allows no conversion: an int property
    // is refused by the float setter and the other way round.
    const auto IsT = [](const FPropertyType& Type) { return &Type == &PropertyTypeOf<T>(); };
    if (const FProperty* Property = FindSettableProperty(Board, PropertyName, Function, Kind, IsT))
    {
        *static_cast<T*>(Property->ContainerPtrToValuePtr(static_cast<void*>(&Board))) = Value;
    }
}
} // namespace

void UOstraAIBoard::SetFloatPropertyByName(FName PropertyName, float Value)
{
    SetPropertyByName(*this, PropertyName, Value, "SetFloatPropertyByName", "float");
}

void UOstraAIBoard::SetIntPropertyByName(FName PropertyName, int32 Value)
{
    SetPropertyByName(*this, PropertyName, Value, "SetIntPropertyByName", "int");
}

void UOstraAIBoard::SetVectorPropertyByName(FName PropertyName, const FVector& Value)
{
    SetPropertyByName(*this, PropertyName, Value, "SetVectorPropertyByName", "vector");
}

void UOstraAIBoard::SetObjectPropertyByName(FName PropertyName, UObject* Value)
{
    // Null fits any object property. Otherwise the value must be of the property's class or
    // derived from it, unless the property names no class. This keeps a later typed read from
    // meeting an object of the wrong kind.
    const auto Holds = [Value](const FPropertyType& Type) {
        return Type.IsObjectReference() && (!Value || !Type.GetPropertyClass() || Value->IsA(Type.GetPropertyClass()));
    };
    if (const FProperty* Property = FindSettableProperty(*this, PropertyName, "SetObjectPropertyByName", "matching object", Holds))
    {
        *static_cast<UObject**>(Property->ContainerPtrToValuePtr(static_cast<void*>(this))) = Value;
    }
}

// Null and the agent itself are ignored, which keeps an agent from becoming its own enemy.
void UOstraAIBoard::BP_AddHostile(UOstraAIStub* Stub)
{
    if (!Stub || Stub == GetAIStub())
    {
        return;
    }
    if (!Contains(Hostiles, Stub))
    {
        Hostiles.emplace_back(Stub);
        bHostilesChanged = true;
    }
    // Called even when the stub was already hostile, since it may have dropped out of the sensed
    // list meanwhile. AddSensedObject ignores one that is still there.
    AddSensedObject(Stub);
}

bool UOstraAIBoard::HasHostile(const UOstraAIStub* Stub) const { return Contains(Hostiles, Stub); }

int32 UOstraAIBoard::NumHostiles() const { return NumLive(Hostiles); }

// Points into the CurrentReaction slot and is null if the slot is empty. The pointer must not be
// kept past a reset or replacement of that slot.
FOstraAIRunningReactionContext* UOstraAIBoard::GetRunningReaction() { return CurrentReaction.GetMutablePtr<FOstraAIRunningReactionContext>(); }

const FOstraAIRunningReactionContext* UOstraAIBoard::GetRunningReaction() const { return CurrentReaction.GetPtr<FOstraAIRunningReactionContext>(); }

// Null means either that no reaction is running or that it carries no parameters.
const UScriptStruct* UOstraAIBoard::GetRunningReactionParamsType() const
{
    const auto* Running = CurrentReaction.GetPtr<FOstraAIRunningReactionContext>();
    return Running ? Running->Params.GetScriptStruct() : nullptr;
}

void UOstraAIBoard::StopReaction()
{
    const auto* Running = CurrentReaction.GetPtr<FOstraAIRunningReactionContext>();
    if (!Running)
    {
        return;
    }
    // Its coroutine's end callback then finds the slot empty and does nothing.
    FOstraAIService_LogicTree::StopReactionExecution(Running->Execution.lock());
    // The controller is found through the processor, and either can be missing. The reaction is
    // then simply not unregistered, and the slot is still emptied below.
    if (Running->Processor && Running->Processor->Controller)
    {
        Running->Processor->Controller->RemoveRunningReaction(Running->Params.GetScriptStruct(), Cast<UOstraAIStub>(GetOuter()));
    }
    // Must come last, because Running points into this slot and the steps above still read its
    // execution, processor and parameters.
    CurrentReaction.Reset();
}

void UOstraAIBoard::StopPlayingMontagesByActions()
{
    // Iterates over a copy, so the loop stays valid if stopping a montage ends an action and
    // changes ActiveActions. The copy holds plain pointers and does not keep the actions alive.
    const std::vector<UOstraAIActionExecutionContext*> Actions = ActiveActions;
    for (UOstraAIActionExecutionContext* Action : Actions)
    {
        if (Action)
        {
            Action->StopPlayingMontages(0.0f);
        }
    }
}


// True when at least one tag matches, so an empty container gives false. The parameter hides the
// board's own Tags member.
bool UOstraAIBoard::HasAnyActiveAction(const FGameplayTagContainer& Tags) const
{
    return std::any_of(Tags.begin(), Tags.end(), [this](const FGameplayTag& Tag) { return HasActiveActionWithTag(Tag); });
}

int32 UOstraAIBoard::NumObservers() const { return NumLive(Observers); }

// Records the sighting on both sides: the other board gains this agent as an observer, and this
// board gains the other as sensed. A stub already sensed changes nothing and raises no flag.
void UOstraAIBoard::AddSensedObject(UOstraAIStub* Stub)
{
    if (!Stub || Contains(Sensed, Stub))
    {
        return;
    }
    // A stub without a board can still be sensed; only the observer half is skipped.
    if (UOstraAIBoard* Other = Stub->GetAIBoard(); Other && !Contains(Other->Observers, GetAIStub()))
    {
        Other->Observers.emplace_back(GetAIStub());
        Other->bObserversChanged = true;
    }
    Sensed.emplace_back(Stub);
    bSensedChanged = true;
}

bool UOstraAIBoard::HasSensedObject(const UOstraAIStub* Stub) const { return Contains(Sensed, Stub); }

// Undoes both halves of AddSensedObject. The Contains test also rejects null, which is why Stub
// can be dereferenced below.
void UOstraAIBoard::RemoveSensedObject(UOstraAIStub* Stub)
{
    if (!Contains(Sensed, Stub))
    {
        return;
    }
    if (UOstraAIBoard* Other = Stub->GetAIBoard())
    {
        std::erase(Other->Observers, TWeakObjectPtr<UOstraAIStub>(GetAIStub()));
        Other->bObserversChanged = true;
    }
    std::erase(Sensed, TWeakObjectPtr<UOstraAIStub>(Stub));
    bSensedChanged = true;
}

// Keeps the newest attack at the front and the length at no more than MaxRecentAttacks.
void UOstraAIBoard::RecordRecentAttack(const FOstraAI_Attack_Payload& Attack, const FGameplayTag& AttackerPose)
{
    std::vector<FOstraAI_Attack_Payload>& Attacks = Combat.RecentAttacks;
    if (Attacks.size() >= FOstraAIBoardFragment_Combat::MaxRecentAttacks)
    {
        // Drops the oldest entries from the back to make room for one. With a limit of 5, a list
        // of five is cut to four and the insertion brings it back to five.
        Attacks.resize(FOstraAIBoardFragment_Combat::MaxRecentAttacks - 1);
    }
    Attacks.insert(Attacks.begin(), Attack);
    Combat.LastAttackCombatPose = AttackerPose;
}

// A tag without an entry gives 0.0, so callers need no separate lookup to read a time.
double UOstraAIBoard::GetActionTimestamp(const FGameplayTag& Tag) const
{
    const auto Found = ActionTimestamps.find(Tag);
    return Found != ActionTimestamps.end() ? Found->second : 0.0;
}

double UOstraAIBoard::GetActionEndTimestamp(const FGameplayTag& Tag) const
{
    const auto Found = ActionEndTimestamps.find(Tag);
    return Found != ActionEndTimestamps.end() ? Found->second : 0.0;
}

// Time is the greatest allowed age in seconds, with the limit included. At time 100, an action
// stamped 97 has an age of 3 and passes for Time 5 but not for Time 2.
bool UOstraAIBoard::HasPerformedActionRecently(const FGameplayTag& Tag, double Time) const { return Time >= Now() - GetActionTimestamp(Tag); }

// The same age test, measured from the end of the action instead of its start.
bool UOstraAIBoard::HasFinishedActionRecently(const FGameplayTag& Tag, double Time) const { return Time >= Now() - GetActionEndTimestamp(Tag); }

// Stacks an icon in the row of its priority and returns the id needed to change or remove it
// later. Pushing to the bottom puts it beneath the others of that row, so it shows only once they
// are gone.
int32 UOstraAIBoard::AddIndicatorState(EOstraIndicatorStatePriority Priority, const FOstraIndicatorState& State, bool bPushToBottom)
{
    // Taken before the row changes, so that BroadcastIndicatorChange can tell whether the visible
    // icon differs afterwards.
    const EOstraIndicatorIconType Before = GetCurrentIndicatorIconType();
    const int32 Id = Indicator.NextEntryId++;
    // A priority beyond the last row is clamped to that row, which keeps the index in range.
    std::vector<FOstraAIBoardFragment_Indicator::FEntry>& Row = Indicator.Rows[std::min<size_t>(size_t(Priority), Indicator.Rows.size() - 1)];
    const FOstraAIBoardFragment_Indicator::FEntry Entry{State.IconType, Id};
    if (bPushToBottom)
    {
        Row.insert(Row.begin(), Entry);
    }
    else
    {
        Row.push_back(Entry);
    }
    BroadcastIndicatorChange(Before);
    return Id;
}

// Ids come from a rising counter, so the search can stop at the first hit. False means the id is
// unknown or was already removed. Removing a covered entry triggers no broadcast.
bool UOstraAIBoard::RemoveIndicatorState(int32 Id)
{
    const EOstraIndicatorIconType Before = GetCurrentIndicatorIconType();
    for (auto& Row : Indicator.Rows)
    {
        const auto Found = std::find_if(Row.begin(), Row.end(), [Id](const auto& Entry) { return Entry.Id == Id; });
        if (Found != Row.end())
        {
            Row.erase(Found);
            BroadcastIndicatorChange(Before);
            return true;
        }
    }
    return false;
}

// Switches an attack icon to its parry variant in place, so the entry keeps its id and its
// position in the stack. Icons outside the attack range stay unchanged.
void UOstraAIBoard::ActivateParryWindowForIndicatorState(int32 Id)
{
    const EOstraIndicatorIconType Before = GetCurrentIndicatorIconType();
    for (auto& Row : Indicator.Rows)
    {
        for (auto& Entry : Row)
        {
            const uint8 Type = uint8(Entry.IconType);
            if (Entry.Id == Id && Type >= uint8(EOstraIndicatorIconType::AttackingFromTheLeft) &&
                Type <= uint8(EOstraIndicatorIconType::AttackingFromTheBottom))
            {
                // Relies on the enum placing each parry icon exactly 4 values after the matching
                // attack icon; an attack value of n becomes n + 4. Reordering the enum or
                // inserting values between them breaks this.
                Entry.IconType = EOstraIndicatorIconType(Type + 4);
            }
        }
    }
    BroadcastIndicatorChange(Before);
}

// The highest row that is not empty wins, and within it the last entry. With A in row 0 and B, C
// in row 2, the result is C; once row 2 is empty it is A. With no entries at all it is Defending.
EOstraIndicatorIconType UOstraAIBoard::GetCurrentIndicatorIconType() const
{
    for (auto Row = Indicator.Rows.rbegin(); Row != Indicator.Rows.rend(); ++Row)
    {
        if (!Row->empty())
        {
            return Row->back().IconType;
        }
    }
    return EOstraIndicatorIconType::Defending;
}

// Listeners hear only about a change of the visible icon. Callers must pass the type read before
// their edit.
void UOstraAIBoard::BroadcastIndicatorChange(EOstraIndicatorIconType Before)
{
    if (const EOstraIndicatorIconType After = GetCurrentIndicatorIconType(); After != Before)
    {
        Indicator.OnIndicatorIconTypeChanged.Broadcast(After);
    }
}

// --- combat geometry ---

namespace
{
// Uses 4000 whenever the chain from stub to definition to config breaks at some point, so callers
// always have a radius.
float FallbackGuardRadius(const UOstraAIStub* Stub)
{
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    return Config ? Config->FallbackCombatGuardAreaRadius : 4000.0f;
}

// Ignores height and stays squared, so callers compare it with a squared radius and save the root.
double HorizontalDistSquared(const FVector& A, const FVector& B) { return (A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y); }

// The point of the horizontal circle around Centre towards Location, at Height; +X from the centre when Location is
// within 0.01 of it.
FVector PointOnCircleTowards(const FVector& Centre, double Radius, const FVector& Location, double Height)
{
    const double DistSquared = HorizontalDistSquared(Location, Centre);
    // The limit is 0.01 squared. Closer than that there is no usable direction, and the division
    // below would blow up.
    if (DistSquared < 1e-4)
    {
        return FVector(Centre.X + Radius, Centre.Y, Height);
    }
    // For a centre at (0, 0), radius 100 and a location at (30, 40), the squared distance is 2500
    // and the scale 100 / 50 = 2, giving (60, 80). Points inside the circle are pushed outwards in
    // the same way.
    const double Scale = Radius / std::sqrt(DistSquared);
    return FVector(Centre.X + (Location.X - Centre.X) * Scale, Centre.Y + (Location.Y - Centre.Y) * Scale, Height);
}
} // namespace

void UOstraAIBoard::SetInGuardArea(UObject* GuardArea, bool bInside)
{
    // Counted before dead areas are purged, so losing an area that was destroyed also leads to an
    // event.
    const size_t Before = EnteredGuardAreas.size();
    std::erase_if(EnteredGuardAreas, [](const TWeakObjectPtr<UObject>& Area) { return !Area.IsValid(); });
    // Searched only after the purge, because erasing from the vector invalidates iterators into
    // it.
    const auto Found = std::find(EnteredGuardAreas.begin(), EnteredGuardAreas.end(), TWeakObjectPtr<UObject>(GuardArea));
    if (bInside && GuardArea && Found == EnteredGuardAreas.end())
    {
        EnteredGuardAreas.emplace_back(GuardArea);
    }
    else if (!bInside && Found != EnteredGuardAreas.end())
    {
        EnteredGuardAreas.erase(Found);
    }
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // The event concerns the number of areas. Entering one in the same call that purges a dead one
    // leaves the number equal and sends nothing.
    if (EnteredGuardAreas.size() != Before && AI)
    {
        AI->SendEvent(GetAIStub(), TAG_OstraAI_Event_RestrictedArea_NumEnteredChanged, FInstancedStruct());
    }
}

// Anchors the fallback combat circle at the agent's current place, but only if combat has never
// been active or went quiet more than 30 seconds ago. With a last activity at 100, a call at 120
// keeps the origin and one at 131 moves it. This stops the circle from creeping along during a
// fight.
void UOstraAIBoard::UpdateCombatOrigin()
{
    if (std::abs(Combat.LastActiveTime) > 1e-8 && Now() <= Combat.LastActiveTime + 30.0)
    {
        return;
    }
    if (const UOstraAIStub* Stub = GetAIStub())
    {
        Combat.Origin = Stub->GetStubLocation();
    }
}

// An assigned guard area supplies its own edge. The combat circle is used only without one.
FVector UOstraAIBoard::GetClosestEdgePointOnCombatGuardArea(const FVector& Location) const
{
    if (const IGuardAreaInterface* Area = Cast<IGuardAreaInterface>(Combat.GuardArea.Get()))
    {
        return Area->GetClosestCombatBufferEdgePoint(Location);
    }
    return GetClosestPointOnCombatCircle(Location);
}

FVector UOstraAIBoard::GetClosestPointOnCombatCircle(const FVector& Location) const
{
    const UOstraAIStub* Stub = GetAIStub();
    // Centre and radius start with the fallback values and are replaced only if there is a
    // formation, since GetFormationCombatArea leaves them alone when it returns false.
    FVector Centre = Combat.Origin;
    double Radius = FallbackGuardRadius(Stub);
    if (GetFormationCombatArea(Centre, Radius))
    {
        // A kind of group that sets no combat area has its edge at its centre.
        Radius = std::max(Radius, 0.0);
    }
    // The point takes the agent's own height rather than that of the centre, so a centre on
    // another level does not lift or lower it.
    return PointOnCircleTowards(Centre, Radius, Location, Stub ? Stub->GetStubLocation().Z : Centre.Z);
}

// Tests the agent's own position against the first area that applies: the formation, then the
// guard area, then the circle around the combat origin.
bool UOstraAIBoard::IsInsideCombatGuardArea() const
{
    const UOstraAIStub* Stub = GetAIStub();
    if (!Stub)
    {
        return false;
    }
    FVector Centre;
    double FormationRadius = 0.0;
    if (GetFormationCombatArea(Centre, FormationRadius))
    {
        // A formation without a combat area contains nobody here, whereas
        // IsStubInsideMyCombatGuardArea treats that case as unrestricted. The formation distance
        // includes height; the circle test below does not.
        return FormationRadius > 0.0 && FVector::DistSquared(Stub->GetStubLocation(), Centre) <= FormationRadius * FormationRadius;
    }
    const double Radius = FallbackGuardRadius(Stub);
    if (const IGuardAreaInterface* Area = Cast<IGuardAreaInterface>(Combat.GuardArea.Get()))
    {
        return Area->IsWithinRadiusOfArea(Stub->GetStubLocation(), float(Radius));
    }
    return HorizontalDistSquared(Stub->GetStubLocation(), Combat.Origin) <= Radius * Radius;
}

// Decides whether another agent may be fought under this agent's area limits. True is the
// permissive answer and is also given where no limit can be worked out.
bool UOstraAIBoard::IsStubInsideMyCombatGuardArea(const UOstraAIStub* OtherStub) const
{
    // An agent bound to a formation that no longer exists has no area left to respect, so it is
    // not held back.
    if (Combat.bIgnoreGuardAreas || !OtherStub || !IsValid(OtherStub) || (Combat.bBoundToFormation && !Formation.IsValid()))
    {
        return true;
    }
    const UOstraAIStub* Own = GetAIStub();
    if (Formation.IsValid())
    {
        // A formation fights where it is: only this agent's own distance from it counts.
        FVector Centre;
        double AreaRadius = 0.0;
        if (!GetFormationCombatArea(Centre, AreaRadius) || AreaRadius <= 0.0 || !Own)
        {
            return true;
        }
        return FVector::DistSquared(Own->GetStubLocation(), Centre) <= AreaRadius * AreaRadius;
    }
    const double Radius = FallbackGuardRadius(Own);
    if (const IGuardAreaInterface* Area = Cast<IGuardAreaInterface>(Combat.GuardArea.Get()))
    {
        return Area->IsWithinRadiusOfArea(OtherStub->GetStubLocation(), float(Radius));
    }
    // Measured from the combat origin, not from this agent, so chasing a target does not widen the
    // area.
    return HorizontalDistSquared(OtherStub->GetStubLocation(), Combat.Origin) <= Radius * Radius;
}

// Returns false and leaves both outputs untouched without a live formation, so callers can preset
// them. A true result may still carry a radius of zero or less, which callers must handle.
bool UOstraAIBoard::GetFormationCombatArea(FVector& OutCentre, double& OutRadius) const
{
    const UOstraFormationGroup* Group = Formation.Get();
    if (!Group)
    {
        return false;
    }
    OutCentre = Group->Position;
    OutRadius = Group->GetActiveCombatAreaSize();
    return true;
}

// A custom mapping can make one blocking direction cover several. Without one, the direction
// stands for itself.
FGameplayTagContainer UOstraAIBoard::GetBlockingDirections() const
{
    if (const auto Found = Combat.CustomGuardDirectionMappings.find(Combat.BlockingDirection); Found != Combat.CustomGuardDirectionMappings.end())
    {
        return Found->second;
    }
    return FGameplayTagContainer(Combat.BlockingDirection);
}

// --- remembered fears ---

void UOstraAIBoard::AddRememberFear(UOstraAIStub* Stub, float ReactionEnd, float RememberFor, const FGameplayTag& SituationTag, bool bRenew)
{
    // Without bRenew nothing is stored, not even for a stub that has no record yet.
    if (!bRenew || !Stub)
    {
        return;
    }
    auto Found = std::find_if(RememberedFears.begin(), RememberedFears.end(), [Stub](const FRememberedFear& Fear) { return Fear.Stub.Get() == Stub; });
    if (Found == RememberedFears.end())
    {
        // Takes the iterator returned by insert, because growing the vector invalidates the old
        // one. There is one record per stub, and the lines below overwrite its values on a repeat.
        Found = RememberedFears.insert(RememberedFears.end(), FRememberedFear{Stub});
    }
    Found->ReactionEnd = ReactionEnd;
    Found->RememberFor = RememberFor;
    Found->SituationTag = SituationTag;
}

// Null matches records whose stub has been destroyed, so passing null clears those out.
// HasRememberFear answers null with false.
void UOstraAIBoard::RemoveRememberFear(const UOstraAIStub* Stub)
{
    std::erase_if(RememberedFears, [Stub](const FRememberedFear& Fear) { return Fear.Stub.Get() == Stub; });
}

bool UOstraAIBoard::HasRememberFear(const UOstraAIStub* Stub) const
{
    return Stub && std::any_of(RememberedFears.begin(), RememberedFears.end(), [Stub](const FRememberedFear& Fear) { return Fear.Stub.Get() == Stub; });
}

// --- tickets ---

bool UOstraAIBoard::HasTicketOfType(const FGameplayTag& Type) const
{
    // HeldTickets are those this agent has received; TicketBoard holds those it can hand out to
    // others. The types must be equal; a parent tag does not match.
    return std::any_of(HeldTickets.begin(), HeldTickets.end(), [&Type](const FHeldTicket& Ticket) { return Ticket.Type == Type; });
}

bool UOstraAIBoard::HasTicketToGive(const FGameplayTag& Type) const
{
    const auto Found = std::find_if(TicketBoard.begin(), TicketBoard.end(), [&Type](const auto& Entry) { return Entry.first == Type; });
    // A type that is not configured has nothing to give. The holder count is not filtered for live
    // holders. With a maximum of 2, one holder leaves a ticket and two leave none.
    return Found != TicketBoard.end() && Found->second.Holders.size() < Found->second.MaxTickets;
}

bool UOstraAIBoard::IsSomeoneHoldingTicket(const FGameplayTag& Type) const
{
    const auto Found = std::find_if(TicketBoard.begin(), TicketBoard.end(), [&Type](const auto& Entry) { return Entry.first == Type; });
    return Found != TicketBoard.end() && !Found->second.Holders.empty();
}

namespace
{
template <typename FAdd>
void ForEachLiveAttacker(const FOstraAIBoardFragment_Aggression& Aggression, FAdd&& Add)
{
    // Both lists keep the start order, so the record is nearly always at the same place.
    auto InPlace = Aggression.Attackers.begin();
    // Walks the order list and the records side by side and falls back to a lookup by id where
    // they disagree. Add must not change the attackers, since iterators into the records are held
    // throughout.
    const auto Records = Aggression.Attackers.end();
    for (const uint32 Id : Aggression.AttackerOrder)
    {
        const bool bInPlace = InPlace != Records && InPlace->first == Id;
        const FOstraAIAggressionAttacker* Found = bInPlace ? &InPlace->second : Aggression.Attackers.Find(Id);
        if (InPlace != Records)
        {
            // Advances even after a mismatch, so the two stay in step by position. For order 7, 9,
            // 4 and records 7, 4, 9, the first is found in place and the other two by lookup; the
            // result order is still 7, 9, 4.
            ++InPlace;
        }
        if (UOstraAIStub* Stub = Found ? Found->Attacker.Get() : nullptr)
        {
            Add(Stub);
        }
    }
}
} // namespace

// Lists live attackers in the order in which they started, so the result can be shorter than
// GetNumEngagedStubs says.
std::vector<UOstraAIStub*> UOstraAIBoard::GetAttackers() const
{
    std::vector<UOstraAIStub*> Result;
    ForEachLiveAttacker(Aggression, [&Result](UOstraAIStub* Stub) { Result.push_back(Stub); });
    return Result;
}

// Gives the same list in an array supplied by the caller, whose earlier content is dropped.
void UOstraAIBoard::GetAttackers(TOstraAIInlineArray<UOstraAIStub*, FOstraAIBoardFragment_Aggression::InlineAttackers>& Out) const
{
    Out.Empty();
    ForEachLiveAttacker(Aggression, [&Out](UOstraAIStub* Stub) { Out.Add(Stub); });
}

void FOstraAIBoardFragment_Aggression::AddAttacker(UOstraAIStub* Attacker)
{
    if (!Attacker)
    {
        return;
    }
    const uint32 Id = Attacker->GetStubId();
    Attackers.Add(Id, FOstraAIAggressionAttacker{Attacker});
    // The version rises even when the id was already listed, so a difference means that the
    // attackers may have changed, not that they did.
    ++AttackersVersion;
    for (const uint32 Listed : AttackerOrder)
    {
        if (Listed == Id)
        {
            // A repeated attacker keeps its original place, and the order list holds each id only
            // once.
            return;
        }
    }
    AttackerOrder.Add(Id);
}

// Works by id, so an attacker whose stub is already gone can still be removed.
void FOstraAIBoardFragment_Aggression::RemoveAttacker(uint32 AttackerId)
{
    Attackers.Remove(AttackerId);
    ++AttackersVersion;
    for (size_t Index = 0; Index < AttackerOrder.Num(); ++Index)
    {
        if (AttackerOrder[Index] == AttackerId)
        {
            AttackerOrder.RemoveAt(Index);
            // Stopping here is enough because an id is listed once. It also avoids going on with
            // an index that RemoveAt has shifted.
            return;
        }
    }
}

// Replaces the whole list, with the input order becoming the start order. Null entries are skipped
// by AddAttacker. The version rises once for the clearing and once per added attacker, so three
// stubs raise it by 4.
void FOstraAIBoardFragment_Aggression::SetAttackers(const std::vector<UOstraAIStub*>& InAttackers)
{
    Attackers.Empty();
    AttackerOrder.Empty();
    ++AttackersVersion;
    for (UOstraAIStub* Attacker : InAttackers)
    {
        AddAttacker(Attacker);
    }
}

// --- running actions ---

namespace
{
// An ended action may still be in ActiveActions, so queries about running ones filter with this.
bool IsRunning(const UOstraAIActionExecutionContext* Action) { return Action && !Action->IsEnded(); }
} // namespace

// An invalid tag asks for the most recently listed running action, hence the backward search. A
// valid tag gives the first running match from the front, and only the action's own tag counts.
UOstraAIActionExecutionContext* UOstraAIBoard::GetActiveAction(const FGameplayTag& Tag) const
{
    if (!Tag.IsValid())
    {
        const auto Last = std::find_if(ActiveActions.rbegin(), ActiveActions.rend(), IsRunning);
        return Last != ActiveActions.rend() ? *Last : nullptr;
    }
    const auto Found = std::find_if(ActiveActions.begin(), ActiveActions.end(),
                                    [&Tag](const UOstraAIActionExecutionContext* Action) { return IsRunning(Action) && Action->MatchesActionTag(Tag); });
    return Found != ActiveActions.end() ? *Found : nullptr;
}

// One shared tag between an action and InTags is enough.
bool UOstraAIBoard::HasAnyActiveActionWithTags(const FGameplayTagContainer& InTags) const
{
    return std::any_of(ActiveActions.begin(), ActiveActions.end(),
                       [&InTags](const UOstraAIActionExecutionContext* Action) { return IsRunning(Action) && Action->GetTags().HasAny(InTags); });
}

bool UOstraAIBoard::HasAnyUnbreakableActiveAction() const
{
    return std::any_of(ActiveActions.begin(), ActiveActions.end(), [](const UOstraAIActionExecutionContext* Action) {
        return IsRunning(Action) && Action->GetActionDesc().bUnbreakableDuringCinematics;
    });
}

// Counts running actions that the current phase and behaviour do not list as interruptible. An
// action is exempt if its own tag or one of its other tags is on the list. With one ended, one
// exempt and one other action, the result is 1.
int32 UOstraAIBoard::CountActionsBlockingSettling() const
{
    if (ActiveActions.empty())
    {
        return 0;
    }
    const UOstraAIStub* Stub = GetAIStub();
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    // Without a stub, definition or config, the default list applies, so the count still works on
    // an incomplete setup.
    const FGameplayTagContainer& Interruptible =
        Config ? Config->GetInterruptibleActions(CurrentPhaseName, CurrentBehaviorName) : UOstraAIConfig::GetDefaultInterruptibleActions();
    return int32(std::count_if(ActiveActions.begin(), ActiveActions.end(), [&Interruptible](const UOstraAIActionExecutionContext* Action) {
        return IsRunning(Action) && !Action->GetActionDesc().ActionTag.MatchesAny(Interruptible) && !Action->GetTags().HasAny(Interruptible);
    }));
}

// --- the running reaction ---

UOstraAIStub* UOstraAIBoard::GetReactionInstigator() const
{
    // Null can mean that no reaction is running or that its instigator has since been destroyed;
    // callers cannot tell these apart.
    const FOstraAIRunningReactionContext* Running = GetRunningReaction();
    return Running ? Running->Instigator.Get() : nullptr;
}

bool UOstraAIBoard::GetReactionIsResumed() const
{
    const FOstraAIRunningReactionContext* Running = GetRunningReaction();
    return Running && Running->bResumed;
}

FGameplayTag UOstraAIBoard::GetReactionSituationTag() const
{
    const FOstraAIRunningReactionContext* Running = GetRunningReaction();
    return Running ? Running->Situation : FGameplayTag();
}

FVector UOstraAIBoard::GetReactionSituationOrigin() const
{
    const FOstraAIRunningReactionContext* Running = GetRunningReaction();
    return Running ? Running->Origin : FVector();
}

// False also when nothing is running or when the parameters are not of the reaction type, so it
// does not prove that a reaction is there.
bool UOstraAIBoard::IsReactionInteruptableByCutscene() const
{
    const FOstraAIRunningReactionContext* Running = GetRunningReaction();
    const auto* Params = Running ? Running->Params.GetPtr<FOstraAIParams_Reaction>() : nullptr;
    return Params && Params->IsInteruptableByCutscene();
}

double UOstraAIBoard::GetReactionLastSignalTime() const
{
    const FOstraAIRunningReactionContext* Running = GetRunningReaction();
    return Running ? Running->LastSignalTime : 0.0;
}

// Does nothing without a running reaction; the time lives in the reaction's context and disappears
// with it.
void UOstraAIBoard::UpdateReactionLastSignalTime()
{
    if (FOstraAIRunningReactionContext* Running = GetRunningReaction())
    {
        Running->LastSignalTime = Now();
    }
}

void UOstraAIBoard::OverrideReactionParams(const FGameplayTag& SituationTag, const FInstancedStruct& Params, UOstraAIStub* Instigator, bool bIgnoreConditions)
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // The running context is not edited here. The parameters travel with a new signal for the same
    // situation, and the reactions controller decides what becomes of it.
    if (UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr)
    {
        Reactions->SignalSituationToStub(GetAIStub(), SituationTag, Instigator, false, false, SituationTag, Params, bIgnoreConditions);
    }
}

// --- combat ---

bool UOstraAIBoard::IsBeingAttackedBy(const UOstraAIStub* Attacker) const
{
    // Looks only at whether the attacker has a running attack action. Whether that attacker is
    // engaged with this agent is a matter for the attacker list, which IsBeingAttacked walks.
    const UOstraAIBoard* Board = Attacker && IsValid(Attacker) ? Attacker->GetAIBoard() : nullptr;
    return Board && Board->GetActiveAction(TAG_OstraAI_Action_Attack) != nullptr;
}

bool UOstraAIBoard::IsBeingAttacked() const
{
    bool bAttacked = false;
    // The walk cannot stop early, but after the first hit the short circuit skips the remaining
    // action checks.
    ForEachLiveAttacker(Aggression, [this, &bAttacked](const UOstraAIStub* Attacker) { bAttacked = bAttacked || IsBeingAttackedBy(Attacker); });
    return bAttacked;
}

bool UOstraAIBoard::HasAttacker(const UOstraAIStub* Stub) const
{
    const FOstraAIAggressionAttacker* Found = Stub ? Aggression.Attackers.Find(Stub->GetStubId()) : nullptr;
    // The pointer is compared as well, so a record whose stub is gone, or one that belongs to
    // another stub, does not count.
    return Found && Found->Attacker.Get() == Stub;
}

// The direction itself stays the same, but what it covers may not, so listeners are told through
// the block direction event. It is sent on each call, even for an equal map.
void UOstraAIBoard::SetCustomGuardDirectionMappings(const std::unordered_map<FGameplayTag, FGameplayTagContainer>& Map)
{
    Combat.CustomGuardDirectionMappings = Map;
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        FOstraAI_Action_Payload Payload;
        Payload.Stub = GetAIStub();
        Payload.ActionTag = Combat.BlockingDirection;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_NPCBlockDirectionChanged;
        Event.Payload = FInstancedStruct::Make(std::move(Payload));
        AI->ReportEvent(std::move(Event));
    }
}

// Setting the current mode again is silent. Otherwise the mode is stored first, so a listener
// reads the new one; without a stub or subsystem it is stored with no event.
void UOstraAIBoard::Temp_BP_SetCombatMode(const FGameplayTag& Tag)
{
    if (CombatMode == Tag)
    {
        return;
    }
    CombatMode = Tag;
    UOstraAIStub* Own = GetAIStub();
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get(); AI && Own)
    {
        FOstraAI_CombatMode_Payload Payload;
        Payload.Stub = Own;
        Payload.CombatModeTag = Tag;
        AI->SendEvent(Own, TAG_OstraAI_Event_CombatModeChanged, FInstancedStruct::Make(std::move(Payload)));
    }
}

// Null if the arena is unset, destroyed or not an actor.
AActor* UOstraAIBoard::GetCombatArena() const { return Cast<AActor>(Combat.CombatArena.Get()); }

UOstraFormationGroup* UOstraAIBoard::GetFormation() const { return Formation.Get(); }

// --- guard area ---

void UOstraAIBoard::SetGuardArea(UObject* Area)
{
    // Must be read before the overwrite, because the subsystem moves the agent's membership from
    // the old area to the new one. Either may be null, for joining a first area or leaving the
    // last.
    UObject* Old = Combat.GuardArea.Get();
    Combat.GuardArea = Area;
    UOstraAIStub* Own = GetAIStub();
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (AI && Own && Old != Area)
    {
        AI->MoveGuardAreaMember(Own, Old, Area);
    }
}

// A source without a live guard area leaves this agent's own area in place. The copy goes through
// SetGuardArea so that the membership moves too.
void UOstraAIBoard::CopyGuardAreaFromStub(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Other = Stub && IsValid(Stub) ? Stub->GetAIBoard() : nullptr;
    if (UObject* Area = Other ? Other->Combat.GuardArea.Get() : nullptr)
    {
        SetGuardArea(Area);
    }
}

// Falls back to the agent's own position without a guard area or an actor for it.
FVector UOstraAIBoard::GetGuardAreaLocation() const
{
    if (IGuardAreaInterface* Area = Cast<IGuardAreaInterface>(Combat.GuardArea.Get()))
    {
        if (const AActor* Actor = Area->GetGuardAreaActor())
        {
            return Actor->GetActorLocation();
        }
    }
    const UOstraAIStub* Own = GetAIStub();
    return Own ? Own->GetStubLocation() : FVector();
}

bool UOstraAIBoard::IsInsideGuardArea() const
{
    const UOstraAIStub* Own = GetAIStub();
    return Own && IsInsideGuardArea(Own->GetStubLocation());
}

// No guard area means false. There is no fallback circle as in IsInsideCombatGuardArea.
bool UOstraAIBoard::IsInsideGuardArea(const FVector& Location) const
{
    const IGuardAreaInterface* Area = Cast<IGuardAreaInterface>(Combat.GuardArea.Get());
    return Area && Area->IsInside(Location);
}

// A formation replaces the guard area, so its combat circle supplies the edge. With neither, the
// result is the combat origin itself and not a point on the circle around it.
FVector UOstraAIBoard::GetClosestEdgePointOnGuardArea(const FVector& Location) const
{
    if (Formation.IsValid())
    {
        return GetClosestPointOnCombatCircle(Location);
    }
    if (const IGuardAreaInterface* Area = Cast<IGuardAreaInterface>(Combat.GuardArea.Get()))
    {
        return Area->GetClosestEdgePoint(Location);
    }
    return Combat.Origin;
}

// --- population triggers ---

bool UOstraAIBoard::IsInsidePopulationTriggerOfClass(const UClass* TriggerClass)
{
    // Dead triggers are purged first because the search below dereferences each entry without a
    // check. This is also why the query is not const.
    std::erase_if(OverlappedPopulationTriggers, [](const TWeakObjectPtr<AActor>& Trigger) { return !Trigger.IsValid(); });
    return TriggerClass && std::any_of(OverlappedPopulationTriggers.begin(), OverlappedPopulationTriggers.end(),
                                       [TriggerClass](const TWeakObjectPtr<AActor>& Trigger) { return Trigger->IsA(TriggerClass); });
}

// Counts records, including those whose stub has been destroyed but not yet removed.
int32 UOstraAIBoard::GetNumEngagedStubs() const { return int32(Aggression.Attackers.Num()); }

// Uses the first running action that carries the tag in either place. The -1 for no match stays
// distinct from an action that started at time 0.
double UOstraAIBoard::GetActiveActionStartTime(const FGameplayTag& Tag) const
{
    for (const UOstraAIActionExecutionContext* Action : ActiveActions)
    {
        if (IsRunning(Action) && (Action->MatchesActionTag(Tag) || Action->GetTags().HasTag(Tag)))
        {
            return Action->GetTimeStamp();
        }
    }
    return -1.0;
}

bool UOstraAIBoard::HasAgentEntry(const UOstraAIStub* Agent) const
{
    return Agent && std::any_of(AgentEntries.begin(), AgentEntries.end(), [Agent](const TWeakObjectPtr<UOstraAIStub>& Entry) { return Entry.Get() == Agent; });
}

// Keeps one entry per agent; null and repeats are ignored.
void UOstraAIBoard::AddAgentEntry(UOstraAIStub* Agent)
{
    if (Agent && !HasAgentEntry(Agent))
    {
        AgentEntries.emplace_back(Agent);
    }
}

UOstraAIStub* UOstraAIBoard::GetTicketHolder(const FGameplayTag& Ticket) const { return UOstraAITicketsController::FirstHolderOf(*this, Ticket); }

void UOstraAIBoard::GiveTicket(const FGameplayTag& Ticket, UOstraAIStub* Holder)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    UOstraAITicketsController* Tickets = AI ? AI->GetTicketsController() : nullptr;
    // Checked before the release below, so a call with a null holder does not take the ticket from
    // those who have it.
    if (!Tickets || !Holder)
    {
        return;
    }
    // Takes the ticket back from its current holders first, so the new holder does not share it
    // with them, even if the type allows several.
    ReleaseTicket(Ticket);
    Tickets->GiveTicket(Ticket, Holder, GetAIStub());
}

// Takes back this ticket type from its live holders through the controller instead of editing the
// lists here. Other types are untouched.
void UOstraAIBoard::ReleaseTicket(const FGameplayTag& Ticket)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    UOstraAITicketsController* Tickets = AI ? AI->GetTicketsController() : nullptr;
    if (!Tickets)
    {
        return;
    }
    // Restoring changes the holder lists: the holders are gathered first.
    std::vector<UOstraAIStub*> Holders;
    for (const auto& [Type, Entry] : TicketBoard)
    {
        if (Type != Ticket)
        {
            continue;
        }
        for (const FTicketHolder& Holder : Entry.Holders)
        {
            if (UOstraAIStub* Held = Holder.Get())
            {
                Holders.push_back(Held);
            }
        }
    }
    for (UOstraAIStub* Held : Holders)
    {
        Tickets->BP_RestoreTicket(Ticket, Held, GetAIStub());
    }
}
