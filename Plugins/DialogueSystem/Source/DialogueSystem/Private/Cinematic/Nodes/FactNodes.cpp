// The nodes that read and change facts, and the sequencer's fact condition.
#include "Cinematic/Nodes/FlowNode_AddIntValueToFact.h"
#include "Cinematic/Nodes/FlowNode_ConditionFactInt.h"
#include "Cinematic/Nodes/FlowNode_DoesFactExist.h"
#include "Cinematic/Nodes/FlowNode_FactBranchInt.h"
#include "Cinematic/Nodes/FlowNode_ObserverOnFactChange.h"
#include "Cinematic/Nodes/FlowNode_RemoveFact.h"
#include "Cinematic/Nodes/FlowNode_SetFactInt.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "FactsDBTypes.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "MovieScene/MovieSceneFactCondition.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemInterface.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UFactNode, "DialogueSystem")
QS_IMPLEMENT_CLASS(UFlowNode_SetFactInt, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, FactTag);
    QS_PROPERTY(C, Value);
})
QS_IMPLEMENT_CLASS(UFlowNode_AddIntValueToFact, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, FactToChange);
    QS_PROPERTY(C, ValueToAdd);
})
QS_IMPLEMENT_CLASS(UFlowNode_RemoveFact, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, FactTagToRemove); })
QS_IMPLEMENT_CLASS(UFlowNode_DoesFactExist, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, FactTag); })
QS_IMPLEMENT_ABSTRACT_CLASS(UFlowNode_FactTest, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, TagToObserve);
    QS_PROPERTY(C, bInverseCondition);
})
QS_IMPLEMENT_CLASS(UFlowNode_FactBranch, "DialogueSystem")
QS_IMPLEMENT_CLASS(UFlowNode_FactBranchInt, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, IntValue);
    QS_PROPERTY(C, Operation);
})
QS_IMPLEMENT_CLASS(UFlowNode_FactObserver, "DialogueSystem")
QS_IMPLEMENT_CLASS(UFlowNode_ConditionFactInt, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, IntValue);
    QS_PROPERTY(C, Operation);
})
QS_IMPLEMENT_CLASS(UFlowNode_ObserverOnFactChange, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, FactTag);
    QS_PROPERTY(C, bUnregisterOnChange);
})
QS_IMPLEMENT_CLASS(UMovieSceneFactCondition, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, FactTag);
    QS_PROPERTY(C, ConditionType);
    QS_PROPERTY(C, Value);
})

namespace
{
// Shared by the nodes and the sequencer condition. The result is null when the world has no quest
// system, so callers test it before use.
UFactsDB* FactsDBOfWorld(const UWorld* World)
{
    const auto* QuestSystem = GetSubsystem<UQuestSystemInterface>(World);
    return QuestSystem ? QuestSystem->GetFactsDB() : nullptr;
}
} // namespace

// Value stands on the left of the operator: GreaterThan with Value 5 and Reference 3 is true, and
// LessThan with the same numbers is false.
bool CompareFlowValue(EFlowValueComparator Comparator, int32 Value, int32 Reference)
{
    switch (Comparator)
    {
    case EFlowValueComparator::Equal: return Value == Reference;
    case EFlowValueComparator::GreaterThan: return Value > Reference;
    case EFlowValueComparator::LessThan: return Value < Reference;
    case EFlowValueComparator::LessOrEqual: return Value <= Reference;
    case EFlowValueComparator::GreaterOrEqual: return Value >= Reference;
    }
    // Reached only by a number outside the enumeration, since each named case returns.
    return false;
}

// --- the base ---

UFactsDB* UFactNode::FindFactsDB() const { return FactsDBOfWorld(GetWorld()); }

void UFactNode::InitializeInstance()
{
    UFlowNode::InitializeInstance();
    // The cache is written only when a database is found. UFlowNode_FactObserver looks again when
    // it starts observing.
    if (UFactsDB* Facts = FindFactsDB())
    {
        CachedFactsDB = Facts;
    }
}

// --- writing ---

void UFlowNode_SetFactInt::ExecuteInput(const FName& PinName)
{
    // A missing database or an invalid tag skips the write, but the output below fires either way,
    // so the graph does not stall.
    if (UFactsDB* Facts = GetFactsDB(); Facts && FactTag.IsValid())
    {
        Facts->FactSetInt(FactTag, Value);
    }
    TriggerFirstOutput(true);
}

void UFlowNode_AddIntValueToFact::ExecuteInput(const FName& PinName)
{
    if (UFactsDB* Facts = GetFactsDB())
    {
        Facts->AddToFactInt(FactToChange, ValueToAdd);
    }
    TriggerFirstOutput(true);
}

void UFlowNode_RemoveFact::ExecuteInput(const FName& PinName)
{
    // As with setting a fact, nothing is removed without a database and a valid tag, and the flow
    // goes on regardless.
    if (UFactsDB* Facts = GetFactsDB(); Facts && FactTagToRemove.IsValid())
    {
        Facts->RemoveFact(FactTagToRemove);
    }
    TriggerFirstOutput(true);
}

// --- branching ---

UFlowNode_DoesFactExist::UFlowNode_DoesFactExist() { OutputPins = {FFlowPin("Fact_DoesExist"), FFlowPin("Fact_DoesNotExist")}; }

void UFlowNode_DoesFactExist::ExecuteInput(const FName& PinName)
{
    const UFactsDB* Facts = GetFactsDB();
    // Without a database no fact can exist, so the node takes the negative branch.
    if (!Facts)
    {
        TriggerOutput("Fact_DoesNotExist", true);
        return;
    }
    if (!FactTag.IsValid())
    {
        return;
    }
    // These names must match the pins made in the constructor.
    TriggerOutput(Facts->FactDoesExist(FactTag) ? "Fact_DoesExist" : "Fact_DoesNotExist", true);
}

bool UFlowNode_FactTest::IsConditionMet() const
{
    const UFactsDB* Facts = GetFactsDB();
    return Facts && Facts->FactDoesExist(TagToObserve) && !bInverseCondition;
}

UFlowNode_FactBranch::UFlowNode_FactBranch() { OutputPins = {FFlowPin("True"), FFlowPin("False")}; }

// The condition is tested once, at the moment of execution. Derived nodes change the test by
// supplying their own IsConditionMet, while the pins stay the same.
void UFlowNode_FactBranch::ExecuteInput(const FName& PinName) { TriggerOutput(IsConditionMet() ? "True" : "False", true); }

namespace
{
// An operation outside the five is false whatever the inversion.
bool CompareFactWithInversion(EFlowValueComparator Operation, int32 Value, int32 Reference, bool bInverse)
{
    // The range check relies on GreaterOrEqual being the last value of the enumeration. A
    // comparator added after it would be refused here. Without the check, inversion would turn
    // CompareFlowValue's false into true.
    if (uint8(Operation) > uint8(EFlowValueComparator::GreaterOrEqual))
    {
        return false;
    }
    // Comparing with != flips the result when bInverse is set. For Equal with reference 5 and
    // inversion on, a value of 5 gives true != true, which is false, and a value of 4 gives false
    // != true, which is true.
    return CompareFlowValue(Operation, Value, Reference) != bInverse;
}
} // namespace

bool UFlowNode_FactBranchInt::IsConditionMet() const
{
    const UFactsDB* Facts = GetFactsDB();
    // Existence is not tested here, unlike in UFlowNode_ConditionFactInt: a fact that is not there
    // is compared through whatever FactGetInt returns for it.
    return Facts && CompareFactWithInversion(Operation, Facts->FactGetInt(TagToObserve), IntValue, bInverseCondition);
}

// --- waiting on a fact ---

void UFlowNode_FactObserver::ExecuteInput(const FName& PinName) { StartObserving(); }

// Loading takes the same path as the input pin, so the fact's present state is tested at once and
// later changes are observed again.
void UFlowNode_FactObserver::OnLoad() { StartObserving(); }

// Registers for changes and then tests the fact as it stands, so the node can fire during this
// call.
void UFlowNode_FactObserver::StartObserving()
{
    CachedFactsDB = FindFactsDB();
    // Held in a member because Cleanup must hand the same delegate back to remove the observer.
    ObserverDelegate = MakeFactObserverDelegate(this, "&UFlowNode_FactObserver::OnFactEntryChanged", &UFlowNode_FactObserver::OnFactEntryChanged);
    UFactsDB* Facts = GetFactsDB();
    if (!Facts)
    {
        return;
    }
    Facts->AddFactObserver(TagToObserve, ObserverDelegate);
    // A fact that already has the wanted value may never change again, so waiting for a
    // notification alone could leave the node hanging.
    if (Facts->FactDoesExist(TagToObserve))
    {
        EvaluateObservedFact(TagToObserve);
    }
}

void UFlowNode_FactObserver::OnFactEntryChanged(FGameplayTag Tag) { EvaluateObservedFact(Tag); }

void UFlowNode_FactObserver::EvaluateObservedFact(const FGameplayTag& Tag)
{
    // When the condition fails nothing is undone; the observer stays registered and the next
    // change is tested again.
    if (IsConditionMet())
    {
        TriggerFirstOutput(true);
    }
}

void UFlowNode_FactObserver::Cleanup()
{
    if (UFactsDB* Facts = GetFactsDB())
    {
        // Uses the tag and delegate given to AddFactObserver, and must run before the delegate is
        // reset below.
        Facts->RemoveFactObserver(TagToObserve, ObserverDelegate);
    }
    ObserverDelegate = FFactObserverDelegate();
}

bool UFlowNode_ConditionFactInt::IsConditionMet() const
{
    const UFactsDB* Facts = GetFactsDB();
    // A missing fact fails before any inversion is applied. With Equal, IntValue 3 and inversion
    // on, an absent fact is still not met, whereas an existing fact of 4 is.
    if (!Facts || !Facts->FactDoesExist(TagToObserve))
    {
        return false;
    }
    return CompareFactWithInversion(Operation, Facts->FactGetInt(TagToObserve), IntValue, bInverseCondition);
}

// --- watching a fact change ---

UFlowNode_ObserverOnFactChange::UFlowNode_ObserverOnFactChange()
{
    // ExecuteInput and OnFactChanged address these pins by name, so a renamed pin has to be
    // changed there too.
    InputPins = {FFlowPin(FlowPins::DefaultInput), FFlowPin("Unregister")};
    OutputPins = {FFlowPin("Default"), FFlowPin("OnChange")};
}

void UFlowNode_ObserverOnFactChange::ExecuteInput(const FName& PinName)
{
    UFactNode::ExecuteInput(PinName);
    if (PinName == FlowPins::DefaultInput)
    {
        // Observing starts before Default fires. If the fact already exists, OnChange is therefore
        // triggered ahead of Default.
        StartObserving();
        TriggerOutput("Default");
    }
    else if (PinName == FName("Unregister"))
    {
        // Ends the watch on request, without triggering an output.
        Finish();
    }
}

void UFlowNode_ObserverOnFactChange::OnLoad() { StartObserving(); }

void UFlowNode_ObserverOnFactChange::StartObserving()
{
    UFactsDB* Facts = GetFactsDB();
    if (!Facts)
    {
        return;
    }
    ObserverDelegate = MakeFactObserverDelegate(this, "&UFlowNode_ObserverOnFactChange::OnFactChanged", &UFlowNode_ObserverOnFactChange::OnFactChanged);
    Facts->AddFactObserver(FactTag, ObserverDelegate);
    // A fact that exists already counts as a first change, so OnChange does not wait for the next
    // write.
    if (Facts->FactDoesExist(FactTag))
    {
        OnFactChanged(FactTag);
    }
}

void UFlowNode_ObserverOnFactChange::OnFactChanged(FGameplayTag Tag)
{
    // Only the watched tag is let through; a notification for any other tag is ignored.
    if (!GetFactsDB() || Tag != FactTag)
    {
        return;
    }
    // The flag is passed as the finish argument. When it is false the node stays active and
    // triggers OnChange again on each later change.
    TriggerOutput("OnChange", bUnregisterOnChange);
}

void UFlowNode_ObserverOnFactChange::Cleanup()
{
    if (UFactsDB* Facts = GetFactsDB())
    {
        // Removal needs the same tag and delegate as the registration, so the delegate is reset
        // only afterwards.
        Facts->RemoveFactObserver(FactTag, ObserverDelegate);
    }
    ObserverDelegate = FFactObserverDelegate();
}

// --- the sequencer's condition ---

bool UMovieSceneFactCondition::EvaluateCondition(const FMovieSceneObjectBindingID& Binding, IMovieScenePlayer& Player) const
{
    // The condition has no node and so no cached database; it finds one through the world of the
    // player's playback context. If there is no database, the condition is false.
    const UObject* Context = Player.GetPlaybackContext();
    const UFactsDB* Facts = FactsDBOfWorld(Context ? Context->GetWorld() : nullptr);
    // The two enumerations share their values: the fact on the left, greater (0) to less (4).
    return Facts && CompareFactValue(EFactCompareSign(uint8(ConditionType)), Facts->FactGetInt(FactTag), Value);
}
