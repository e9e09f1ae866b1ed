#pragma once
// Quest conditions that work on actor references: the trigger zone whose time progression counts only for the
// player, the population area that reports the referenced actors, hostile actions against the NPCs of community
// entries.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionObserverType.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"
#include "TimeSystem/TimeSystemTypes.h"
#include "Conditions/QuestStubSetObserver.h"
#include "OstraAITagListenerHandle.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class APawn;
class UQuestActorObserver;
class UQuestComponent;
class UPopulationAreaManagerInterface;
enum class ECombinedPopulationAreaConditionType : uint8;
class UAbilitySystemComponent;
class UCombatComponentBase;
class UDrinkBloodSubsystem;

// Kinds of a trigger condition, stored by name: 1 and 2 are states (computed), 3 and 4 events (latched, final).
QS_ENUM(ETriggerConditionType, uint8, Unknown = 0, IsInside = 1, IsOutside = 2, Enter = 3, Exit = 4)

// Watches actors of ActorRef entering or leaving the quest triggers of TriggerRef, through the quest middleman: the
// event kinds latch the report; the state kinds test the overlap at each evaluation and, for tagged references, are
// evaluated afresh (the node woken at input 0) whenever an actor of the tag streams in or out.
class UQuestConditionTriggerType : public UQuestConditionObserverType
{
    QS_CLASS(UQuestConditionTriggerType, UQuestConditionObserverType)
public:
    // A new condition takes "IsInside" under a branch node and "Enter" under a pause node.
    void PostInitProperties() override;
    // Every kind but the two states.
    bool IsFinal() const override;
    bool EvaluateCondition() const override;
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    void EndEvaluation(FQuestRunContext& Context) override;
    // Event kinds only: a forced trigger counts as registered and does not register again.
    void ForceEvaluatingConditionToTrue() override;
    void ForceEvaluatingConditionToFalse() override;
    // The middleman's callback: an actor entered or left a trigger of TriggerRef.
    void OnTriggerEvent(UObject* Other);
    // The names the editor offers for Condition under the owning node: the states under a branch, states and events
    // under a pause, none elsewhere.
    std::vector<FName> GetConditionNames() const;
    // The kind Condition names; Unknown for a name that is none of them.
    ETriggerConditionType GetConditionType() const;
    // The time that passes on entering: only the player's trigger moves time on.
    EQuestTimeProgressionType GetEffectiveTimeProgressionType() const;
    bool IsLatched() const { return bLatched; }

    // The quest triggers watched.
    FActorReference TriggerRef;
    // The actors whose entering or leaving counts.
    FActorReference ActorRef;
    FName Condition;
    EQuestTimeProgressionType TimeProgressionType = EQuestTimeProgressionType::None;

private:
    void OnQuestComponentChanged(UQuestComponent* Component);
    void StopObservingActors();

    bool bLatched = false;
    // The tag whose actors streaming in or out wake the node, and the observer told of them.
    FGameplayTag ObservedTag;
    TWeakObjectPtr<UQuestActorObserver> ActorObserver;
    FDelegateHandle RegisteredHandle;
    FDelegateHandle UnregisteredHandle;
};

// Kinds of a population-area condition, stored by name: 1 and 2 are states (computed), 3 and 4 events (latched).
QS_ENUM(EPopulationAreaConditionType, uint8, Unknown = 0, PlayerInside = 1, PlayerOutside = 2, PlayerEnters = 3, PlayerExits = 4)

// Watches the player and the population areas of PopulationAreaRef: the states ask the areas resolved now whether
// the player is inside or outside; the events latch the area manager's report of the player entering or leaving one.
class UQuestConditionPopulationAreaType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionPopulationAreaType, UQuestConditionType)
public:
    // A new condition takes "PlayerInside" under a branch node and "PlayerEnters" under a pause node.
    void PostInitProperties() override;
    // Every kind but the two states.
    bool IsFinal() const override;
    // States: an area of the reference reports the player inside (PlayerInside) or outside (PlayerOutside); events:
    // the controller's latch; an unknown name: false.
    bool EvaluateCondition() const override;
    // Event kinds only: set or clear the controller's latch.
    void ForceEvaluatingConditionToTrue() override;
    void ForceEvaluatingConditionToFalse() override;
    UClass* GetControllerClass() const override;
    // The names the editor offers under the owning node: the states under a branch, states and events under a
    // pause, none elsewhere.
    std::vector<FName> GetConditionNames() const;
    // The kind Condition names; Unknown for a name that is none of them.
    EPopulationAreaConditionType GetConditionType() const;
    // Whether an actor the area reports is one the reference stands for. A static actor reference compares
    // its loaded actor only, so an actor of an unloaded level never matches.
    bool IsReportedActorReferenced(UWorld* World, const AActor* Actor) const;

    FActorReference PopulationAreaRef;
    FName Condition;
};

class UQuestConditionPopulationAreaType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionPopulationAreaType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionPopulationAreaType_Controller() override;
    // When the reference names something: listens to the area manager's player-entered reports (the inside kinds)
    // or player-exited reports (the outside kinds) until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // The manager reported an area: a referenced one latches the condition and wakes the node.
    void HandleActorReported(AActor* Actor);

    TWeakObjectPtr<UQuestConditionPopulationAreaType> Condition;

private:
    void Unsubscribe();

    TWeakObjectPtr<UPopulationAreaManagerInterface> Manager;
    ECombinedPopulationAreaConditionType SubscribedKind{};
    FDelegateHandle Subscription;
};

// A hostile action against the NPCs of community entries: a hit (the NPC goes into hit-stun, or the AI reports an
// attack on it that succeeded), the player drinking its blood, a death-from-above attack on it, or the community's
// hostile-action event for one of the entries. Final: the controller's latch.
class UQuestConditionHostileActionType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionHostileActionType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    // With bHitAction: the latch, or a spawned NPC of the set in hit-stun (which latches too); with only the other
    // two: the latch; with none of the three: false.
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    // The NPCs of community entries whom a hostile action must hit.
    FActorReference ActorRef;
    bool bHitAction = true;
    bool bDrinkBloodAction = true;
    bool bDeathFromAboveAction = true;
};

class UQuestConditionHostileActionType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionHostileActionType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionHostileActionType_Controller() override;
    // Follows the reference's NPCs (those spawned now and those that spawn later) and listens to the community's
    // entry events, the drink-blood service and the player's abilities, until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // A hostile action naming an entry of ActorRef's rows latches the condition and wakes the node; other kinds of
    // event, events of other tables or without an entry, and references that are not to community entries are
    // ignored.
    void HandleCommunityEvent(const FCommunityEntryEvent& Event);
    // The player drank from Victim.
    void OnBloodDrinking(AActor* Victim);
    // Sets the latch and wakes the node.
    void Trigger();
    // Whether a spawned NPC of the set is in hit-stun now.
    bool IsAnyNpcInHitstun() const;

    // The NPCs bound, each with its own AI-event listener.
    size_t GetBoundNpcCount() const { return BoundNpcs.size(); }

    TWeakObjectPtr<UQuestConditionHostileActionType> Condition;

private:
    struct FBoundNpc
    {
        uint32 StubId = 0;
        TWeakObjectPtr<UCombatComponentBase> Combat;
        FOstraAITagListenerHandle Listener;
    };
    void BindNpc(uint32 StubId, APawn* Pawn);
    void UnbindAll();

    std::unique_ptr<FQuestStubSetObserver> Observer;
    std::vector<FBoundNpc> BoundNpcs;
    TWeakObjectPtr<UWorld> World;
    TWeakObjectPtr<UCommunitySystemInterface> BoundCommunities;
    FDelegateHandle CommunityEventHandle;
    TWeakObjectPtr<UDrinkBloodSubsystem> BoundDrinkBlood;
    FDelegateHandle DrinkBloodHandle;
    TWeakObjectPtr<UAbilitySystemComponent> BoundPlayerAbilities;
    FDelegateHandle AbilityHandle;
};

// Whether any actor of Reference passes Check; resolution stops at the first that does.
bool AnyReferencedActor(UWorld* World, const FActorReference& Reference, const std::function<bool(AActor*)>& Check);

// Where the map pin of a placed-actor reference stands: the loaded actor's root location (the origin when it
// has no root component); no location while the actor is not loaded.
std::optional<FVector> GetStaticReferenceMappinLocation(const UStaticBaseReference& Reference);

// Shows the quest's map pin of the item (its identifier made from the item's GUID and index 0) for Reference: at
// a community NPC's stub, or at the location above for a placed actor; showing it again moves it. False when nothing
// was shown: no map-pin service, no stub, an actor that is not loaded, or another kind of reference.
bool ShowReferenceMappin(UWorld* World, const FActorReference& Reference, const FGuid& QuestGuid, const FGuid& ItemGuid);
