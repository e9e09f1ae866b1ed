/*
 * Creates the quest double's observer, journal and facts database when the subsystem initializes,
 * logs autosave requests and passes component registrations on to that observer.
 */
#include "QuestSystemDouble.h"
#include "QuestComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestQuestSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestQuestMiddleman, "QSTestDoubles", [](auto& C) { C.TestDouble(); })

void UTestQuestSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UQuestSystemInterface::Initialize(Collection);
    Observer = NewObject<UQuestActorObserver>(this);
    Journal = NewObject<UJournal>(this);
    Facts = NewObject<UFactsDB>(this);
}

void UTestQuestSystem::ScheduleAutosave(const FString& Source, const FString& Location, bool, EQuestAutosaveType)
{
    DoubleCalls().push_back("Quest.Autosave " + Source + " " + Location);
}

// Observer is null until Initialize has created it, so Initialize must have run first.
void UTestQuestSystem::Register(UQuestComponent* Component) { Observer->RegisterQuestComponent(Component); }
