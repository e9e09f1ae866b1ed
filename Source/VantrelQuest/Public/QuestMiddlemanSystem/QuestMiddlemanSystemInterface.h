#pragma once
// The quest middleman, a game-instance service between waiting quest nodes and conditions and the actors they wait
// on. A registrant never holds its actor: it registers a callback under an actor reference (a placed actor's path,
// a quest tag, a community stub) and the actor reports what happens to it; the middleman calls the callbacks
// registered under that actor's keys. It also keeps the trigger notice, the time-cost proximity indicator shown
// while the player's pawn stands in the notice zone of a trigger whose entry costs game time.
//
// Game thread only. Nothing of it is saved. Registrations live until they are unregistered or play ends. Callers find
// it by this class; the implementation is UQuestMiddlemanSystemImpl.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "QuestObjective.h"
#include "_New/QuestRuntimeTypes.h"

#include <string_view>

class AActor;
class UActorReferenceType;

// The codes that trigger actors report and trigger conditions wait for.
QS_ENUM(ECombinedTriggerConditionType, uint8, Unknown = 0, IsInsideOrEnter = 1, IsOutsideOrExit = 2)
// What an interactable reports to the quests that wait on its actor.
QS_ENUM(EInteractionConditionType, uint8, Started = 0, Ended = 1, Triggered = 2)

// The actor that entered or left (null when it is gone).
using FQuestTriggerFunc = TDelegate<void(UObject*)>;
using FQuestInteractionActionFunc = TDelegate<void()>;
// A matching interaction actor announced itself.
using FQuestInteractionRegisteredFunc = TDelegate<void(AActor*)>;

// One registered trigger callback.
struct FQuestTriggerActorFunc
{
    // The registrant's node (a condition registers with its owning node's key).
    FQuestNodeKey Id;
    ECombinedTriggerConditionType Action = ECombinedTriggerConditionType::Unknown;
    // The game time the registrant attaches to entering the zone; None costs nothing.
    EQuestTimeProgressionType TimeProgressionType = EQuestTimeProgressionType::None;
    FQuestTriggerFunc Func;
};

// One registered interaction callback.
struct FQuestInteractionActorFunc
{
    FQuestNodeKey Id;
    EInteractionConditionType Type = EInteractionConditionType::Started;
    FQuestInteractionActionFunc ActionFunc;
    FQuestInteractionRegisteredFunc OnRegisteredFunc;
};

// (active, the time progression shown, whether a quest raised it by hand).
using FOnTriggerNoticeStateUpdated = TMulticastDelegate<void(bool, EQuestTimeProgressionType, bool)>;

class UQuestMiddlemanSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestMiddlemanSystemInterface, UGameInstanceSubsystem)
public:
    // Play began in a world; nothing to do.
    virtual void OnBeginPlay() = 0;
    // Play ended: every registration is dropped (the notice zones and the notice flag stay as they are).
    virtual void OnEndPlay() = 0;
    // Adds a callback under a static reference's path or a tagged reference's tag and recomputes the notice; any
    // other reference kind, an empty path, a none tag or a null reference adds nothing. Registering the same
    // (Id, Action) twice gives two entries.
    virtual void RegisterTriggerActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, ECombinedTriggerConditionType Action,
                                          EQuestTimeProgressionType TimeProgressionType, FQuestTriggerFunc Func) = 0;
    // Removes every entry under the reference's key with this (Id, Action); recomputes the notice only when one went.
    virtual void UnregisterTriggerActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, ECombinedTriggerConditionType Action) = 0;
    // Other entered (IsInsideOrEnter) or left (IsOutsideOrExit) TriggerActor: calls the entries of that code under
    // the trigger's path, then under each of its quest tags, and logs the dispatch ("Quest trigger: <trigger> <code>
    // by <other>, <n> callbacks"). Other may be null.
    virtual void ExecuteTriggerAction(AActor* TriggerActor, UObject* Other, ECombinedTriggerConditionType Action) = 0;
    // Other entered or left TriggerActor's notice zone; only the player's pawn counts.
    virtual void TriggerNotifyFunc(AActor* TriggerActor, UObject* Other, ECombinedTriggerConditionType Action) = 0;
    // Recomputes the notice from the player's setting, the manual-notice fact and the occupied notice zones, and
    // broadcasts OnTriggerNoticeStateUpdated when it turned on or off.
    virtual void UpdateTriggerNotice() = 0;
    // An interaction actor announces itself (its interactable at begin play): the OnRegisteredFunc of every entry
    // under its keys is called, whatever the entry's type. Null is ignored.
    virtual void RegisterInteractionActor(AActor* Actor) = 0;
    // An interaction actor's end of play; nothing is kept about it.
    virtual void UnregisterInteractionActor(AActor* Actor) = 0;
    // Adds an interaction callback under a static, tagged or community-stub reference; other kinds are ignored.
    // An actor that announced itself earlier is not reported to it.
    virtual void RegisterInteractionActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, EInteractionConditionType Type,
                                              FQuestInteractionActionFunc ActionFunc, FQuestInteractionRegisteredFunc OnRegisteredFunc) = 0;
    // Removes every entry under the reference's key with this (Id, Type).
    virtual void UnregisterInteractionActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, EInteractionConditionType Type) = 0;
    // An interaction on Actor started, ended or triggered: calls the entries of that type under its path, its quest
    // tags and its community stub.
    virtual void ExecuteInteractionAction(AActor* Actor, EInteractionConditionType Type) = 0;

    // The notice turned on or off.
    FOnTriggerNoticeStateUpdated OnTriggerNoticeStateUpdated;
};

// The text a path key is made of: the soft path's text after its first dot (the whole text without one).
std::string_view QuestMiddlemanPathKeyText(std::string_view SoftPath);
// The text of a community-stub key, "<community>:<stub>", each name as the engine writes it ("Row_2" for number 3).
FString QuestMiddlemanStubKeyText(FName Community, FName Stub);
// The 32-bit key of a path or stub key text: the facts database's case-insensitive name hash.
uint32 HashQuestMiddlemanKey(std::string_view KeyText);
