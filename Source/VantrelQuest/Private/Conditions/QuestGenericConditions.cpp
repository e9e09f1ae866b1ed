/*
 * Implements conditions that combine other conditions, follow the day phase clock, or ask a
 * service a yes-or-no question. Combined and phase conditions are watched by a controller: Start
 * passes the watching on to the children or subscribes to the clock, and Stop undoes it. A phase
 * controller remembers a passed transition in its own flag and in the clock's record, then wakes
 * the node, whose condition reads the flag. The logical condition keeps the values of its final
 * children in the quest helper, so OnRestore can force those that were true.
 */
#include "Conditions/QuestConditionIsNewGamePlus.h"
#include "Conditions/QuestConditionLogicalType.h"
#include "Conditions/QuestConditionObserverType.h"
#include "Conditions/QuestConditionPhaseTransition.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "QuestActorObserver.h"
#include "QuestBlockSystemInterface.h"
#include "QuestHelperInterface.h"
#include "QuestSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestConditionLogicalType, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, Operation);
    // Inline children; instances of the node share its template's children (the platform copies single inline objects only).
    QS_PROPERTY(C, Conditions);
})
QS_IMPLEMENT_CLASS(UQuestConditionLogicalType_Controller, "VantrelQuest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestConditionObserverType, "VantrelQuest")
QS_IMPLEMENT_CLASS(UQuestConditionPhaseTransition, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, TargetPhase);
    QS_PROPERTY(C, bTriggerWhenSkippingEntirePhase);
})
QS_IMPLEMENT_CLASS(UQuestConditionPhaseTransition_Controller, "VantrelQuest")
QS_IMPLEMENT_CLASS(UQuestConditionActivePhaseTransition, "VantrelQuest")
QS_IMPLEMENT_CLASS(UQuestConditionIsNewGamePlus, "VantrelQuest")

namespace
{
// The game instance of the quest system a condition runs under.
UGameInstance* ConditionGameInstance(const UQuestConditionType& Condition)
{
    const UQuestSystemInterface* System = Condition.GetQuestSystem();
    return System ? System->GetGameInstance() : nullptr;
}

template <typename T>
T* ConditionService(const UQuestConditionType& Condition)
{
    // Null when a link from condition to node, quest system, game instance or service is missing;
    // callers then answer false or skip the step.
    UGameInstance* GameInstance = ConditionGameInstance(Condition);
    return GameInstance ? Cast<T>(GameInstance->GetSubsystemBase(T::StaticClass())) : nullptr;
}
} // namespace

// --- logical ---

UClass* UQuestConditionLogicalType::GetControllerClass() const { return UQuestConditionLogicalType_Controller::StaticClass(); }

// Folds the children from left to right: the first value seeds the result, since seeding AND with
// false would fix it at false. XOR over true, true, true gives false after the second and true
// after the third, so it tells an odd number of true children; NXOR negates that.
bool UQuestConditionLogicalType::EvaluateCondition() const
{
    UQuestHelperInterface* Helper = ConditionService<UQuestHelperInterface>(*this);
    bool bResult = false;
    bool bFirst = true;
    for (const UQuestConditionType* Child : Conditions)
    {
        if (!Child)
        {
            // A null child answers false at once, also for the negated operations, and the
            // children after it are not evaluated.
            return false;
        }
        // There is no short circuit: a later child is evaluated even when the result is settled,
        // because its value may have to be saved below.
        const bool bValue = Child->EvaluateCondition();
        if (Child->IsFinal() && Helper)
        {
            FLogicalConditionSaveData Kept = Helper->GetLogicalConditionSaveData(Child->GetRuntimeId());
            if (Kept.bValue != bValue)
            {
                Kept.bValue = bValue;
                Helper->SetLogicalConditionSaveData(Kept);
            }
        }
        if (bFirst)
        {
            bResult = bValue;
            bFirst = false;
            continue;
        }
        switch (Operation)
        {
        case ELogicalOperationType::AND:
        case ELogicalOperationType::NAND:
            bResult = bResult && bValue;
            break;
        case ELogicalOperationType::OR:
        case ELogicalOperationType::NOR:
            bResult = bResult || bValue;
            break;
        case ELogicalOperationType::XOR:
        case ELogicalOperationType::NXOR:
            bResult = bResult != bValue;
            break;
        }
    }
    // An empty list leaves bResult false, so AND, OR and XOR answer false and the negated three
    // answer true.
    const bool bNegated = Operation == ELogicalOperationType::NAND || Operation == ELogicalOperationType::NOR || Operation == ELogicalOperationType::NXOR;
    return bNegated ? !bResult : bResult;
}

void UQuestConditionLogicalType::OnRestore(FQuestRunContext&, UQuestGraphInstance*)
{
    UQuestHelperInterface* Helper = ConditionService<UQuestHelperInterface>(*this);
    if (!Helper)
    {
        return;
    }
    for (UQuestConditionType* Child : Conditions)
    {
        // A final child whose saved value is false, or a child that is not final, is left to
        // evaluate afresh.
        if (Child && Child->IsFinal() && Helper->GetLogicalConditionSaveData(Child->GetRuntimeId()).bValue)
        {
            Child->ForceEvaluatingConditionToTrue();
        }
    }
}

void UQuestConditionLogicalType_Controller::Start(FQuestRunContext& Context)
{
    auto* Logical = Cast<UQuestConditionLogicalType>(GetOwner());
    if (!Logical)
    {
        return;
    }
    // A child that is itself logical creates its own controller in StartWatching and starts its
    // children there, so nested conditions are reached level by level.
    for (UQuestConditionType* Child : Logical->Conditions)
    {
        if (Child)
        {
            Child->StartWatching(Context, GraphInstance.Get());
        }
    }
}

void UQuestConditionLogicalType_Controller::Stop(FQuestRunContext& Context)
{
    auto* Logical = Cast<UQuestConditionLogicalType>(GetOwner());
    if (!Logical)
    {
        return;
    }
    UQuestHelperInterface* Helper = ConditionService<UQuestHelperInterface>(*Logical);
    for (UQuestConditionType* Child : Logical->Conditions)
    {
        if (!Child)
        {
            continue;
        }
        if (Child->IsFinal() && Helper)
        {
            // The saved value goes with the watching, otherwise a later run under the same runtime
            // id could restore a true from this one.
            Helper->RemoveLogicalConditionSaveData(Child->GetRuntimeId());
        }
        Child->StopWatching(Context);
    }
}

// --- observer ---

void UQuestConditionObserverType::EndEvaluation(FQuestRunContext& Context)
{
    // Whatever a kind bound on the actor observer's two lists goes with the watching (the quest system keeps no
    // observer list of its own yet).
    UQuestSystemInterface* Quests = Context.GameInstance ? Context.GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    Quests = Quests ? Quests : GetQuestSystem();
    if (UQuestActorObserver* Observer = Quests ? Quests->GetActorObserver() : nullptr)
    {
        Observer->OnQuestComponentRegistered.RemoveAll(this);
        Observer->OnQuestComponentUnregistered.RemoveAll(this);
    }
    // These are reset even when no observer was found, so the condition does not pass for
    // registered.
    bRegistered = false;
    ObservedObject.Reset();
}

// --- day phases ---

UClass* UQuestConditionPhaseTransition::GetControllerClass() const { return UQuestConditionPhaseTransition_Controller::StaticClass(); }

// Answers false until a controller exists and has seen the transition, so the condition has to be
// watched before it can become true.
bool UQuestConditionPhaseTransition::EvaluateCondition() const
{
    const auto* Controller = Cast<UQuestConditionPhaseTransition_Controller>(FindWaitController());
    return Controller && Controller->bTransitionSeen;
}

// Start, OnEvent and Stop have to build the same key, or the record added by one is not found by
// the others. Without a node it is 0.
uint64 UQuestConditionPhaseTransition_Controller::GetNodeKey() const
{
    const UQuestNode* Node = GetNode();
    return Node ? MakeQuestBlockKey(*Node, GraphInstance.Get()) : 0;
}

void UQuestConditionPhaseTransition_Controller::Start(FQuestRunContext& Context)
{
    UGameInstance* GameInstance = Context.GameInstance;
    if (!GameInstance)
    {
        const auto* Condition = Cast<UQuestConditionType>(GetOwner());
        GameInstance = Condition ? ConditionGameInstance(*Condition) : nullptr;
    }
    auto* Clock = GameInstance ? Cast<UTimeSystemInterface>(GameInstance->GetSubsystemBase(UTimeSystemInterface::StaticClass())) : nullptr;
    if (!Clock)
    {
        return;
    }
    TimeSystem = Clock;
    // A transition already recorded under this key is taken over as seen, and no subscription is
    // made since nothing is left to wait for.
    if (Clock->HasPassedPhaseTransition(GetNodeKey()))
    {
        bTransitionSeen = true;
        return;
    }
    StartedHandle = Clock->OnDayPhaseTransitionApplied.AddUObject(this, &UQuestConditionPhaseTransition_Controller::OnPhaseTransitionApplied);
    SkippedHandle = Clock->OnDayPhaseSkipped.AddUObject(this, &UQuestConditionPhaseTransition_Controller::OnPhaseSkipped);
}

void UQuestConditionPhaseTransition_Controller::Stop(FQuestRunContext&)
{
    UTimeSystemInterface* Clock = TimeSystem.Get();
    if (!Clock)
    {
        return;
    }
    // The record is dropped on stop so that a later wait under the same key starts unseen.
    if (bTransitionSeen)
    {
        Clock->RemovePassedPhaseTransition(GetNodeKey());
    }
    Clock->OnDayPhaseTransitionApplied.Remove(StartedHandle);
    Clock->OnDayPhaseSkipped.Remove(SkippedHandle);
    StartedHandle.Reset();
    SkippedHandle.Reset();
}

void UQuestConditionPhaseTransition_Controller::OnPhaseTransitionApplied(EDayPhase NewPhase)
{
    // One event of the clock is two for the condition: the new phase started and the other one ended.
    OnEvent(EEvent::Started, NewPhase);
    if (NewPhase == EDayPhase::Day || NewPhase == EDayPhase::Night)
    {
        OnEvent(EEvent::Ended, NewPhase == EDayPhase::Day ? EDayPhase::Night : EDayPhase::Day);
    }
}

void UQuestConditionPhaseTransition_Controller::OnPhaseSkipped(EDayPhase SkippedPhase) { OnEvent(EEvent::Skipped, SkippedPhase); }

// The first accepted event latches bTransitionSeen, and later ones return early. A skip is
// accepted by its flag whatever Type says: with Type End, TargetPhase Night and the flag set, a
// skipped Night counts.
void UQuestConditionPhaseTransition_Controller::OnEvent(EEvent Event, EDayPhase Phase)
{
    const auto* Condition = Cast<UQuestConditionPhaseTransition>(GetOwner());
    UTimeSystemInterface* Clock = TimeSystem.Get();
    if (bTransitionSeen || !Condition || !Clock)
    {
        return;
    }
    const bool bAccepted = (Event == EEvent::Started && Condition->Type == EPhaseTransitionType::Start) ||
                           (Event == EEvent::Ended && Condition->Type == EPhaseTransitionType::End) ||
                           (Event == EEvent::Skipped && Condition->bTriggerWhenSkippingEntirePhase);
    // Comparing the raw numbers needs the two enums to give a phase the same value.
    const bool bPhaseMatches = Condition->TargetPhase == ETransitionTargetPhase::Both || uint8(Condition->TargetPhase) == uint8(Phase);
    if (!bAccepted || !bPhaseMatches)
    {
        return;
    }
    // Record and flag are set before the wake-up, because the node may evaluate the condition
    // during that call.
    Clock->AddPassedPhaseTransition(GetNodeKey());
    bTransitionSeen = true;
    WakeUpQuestNode(GetNode(), -1);
}

bool UQuestConditionActivePhaseTransition::EvaluateCondition() const
{
    const UTimeSystemInterface* Clock = ConditionService<UTimeSystemInterface>(*this);
    return Clock && Clock->IsPhaseTransitionQueuedOrInProgress();
}

// --- New Game+ ---

bool UQuestConditionIsNewGamePlus::EvaluateCondition() const
{
    const UNewGamePlusSystemInterface* NewGamePlus = ConditionService<UNewGamePlusSystemInterface>(*this);
    return NewGamePlus && NewGamePlus->IsNewGamePlus();
}
