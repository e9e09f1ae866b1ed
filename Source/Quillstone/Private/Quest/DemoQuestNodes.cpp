/*
 * Lets a quest branch wait for a fact: the node leaves at once when the fact is set, and otherwise
 * hands the waiting to a controller that observes the fact. Each change wakes the node, which
 * checks the value again and either leaves or goes on waiting. The controller remembers the tag it
 * observes between Start and Stop.
 */
#include "Quest/DemoQuestNodes.h"
#include "Conditions/QuestConditionType.h"
#include "FactsDB.h"
#include "_New/QuestGraphInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDemoQuestNodeWaitForFact, "Quillstone", [](auto& C) { QS_PROPERTY(C, Fact); })
QS_IMPLEMENT_CLASS(UDemoQuestNodeWaitForFact_Controller, "Quillstone")

namespace
{
TScriptDelegate<void(FGameplayTag)> ObserverOf(UDemoQuestNodeWaitForFact_Controller* Controller)
{
    // Start and Stop both build the delegate here, so the one removed names the same object and
    // function as the one added.
    return TScriptDelegate<void(FGameplayTag)>::Create(Controller, FName("OnFactChanged"), &UDemoQuestNodeWaitForFact_Controller::OnFactChanged);
}
} // namespace

UDemoQuestNodeWaitForFact::UDemoQuestNodeWaitForFact()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

UClass* UDemoQuestNodeWaitForFact::GetControllerClass() const { return UDemoQuestNodeWaitForFact_Controller::StaticClass(); }

bool UDemoQuestNodeWaitForFact::IsFactSet() const
{
    const UFactsDB* Facts = GetFactsDB();
    // A missing facts database, an invalid tag and a value of 0 all read as not set.
    return Facts && Fact.Tag.IsValid() && Facts->FactGetInt(Fact.Tag) >= 1;
}

void UDemoQuestNodeWaitForFact::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (IsFactSet())
    {
        Activation.TriggerOutputByName(FName("Out"));
        return;
    }
    // A controller that already waits for this node is kept, so a repeated activation adds no
    // second observer.
    if (!FindWaitController(this))
    {
        if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
        {
            Controller->Start(Context);
        }
    }
}

void UDemoQuestNodeWaitForFact::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // A change may leave the value below 1; then no output is triggered.
    if (IsFactSet())
    {
        Activation.TriggerOutputByName(FName("Out"));
    }
}

void UDemoQuestNodeWaitForFact_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UDemoQuestNodeWaitForFact>(GetNode());
    UFactsDB* Facts = Owner ? Owner->GetFactsDB() : nullptr;
    if (Facts && Owner->Fact.Tag.IsValid())
    {
        Observed = Owner->Fact.Tag;
        Facts->AddFactObserver(Observed, ObserverOf(this));
    }
}

void UDemoQuestNodeWaitForFact_Controller::Stop(FQuestRunContext&)
{
    const UQuestNode* Owner = GetNode();
    if (UFactsDB* Facts = Owner && Observed.IsValid() ? Owner->GetFactsDB() : nullptr)
    {
        Facts->RemoveFactObserver(Observed, ObserverOf(this));
    }
    // With the tag cleared, a second Stop finds nothing to remove.
    Observed = FGameplayTag();
}

void UDemoQuestNodeWaitForFact_Controller::OnFactChanged(FGameplayTag) { WakeUpQuestNode(GetNode(), -1); }
