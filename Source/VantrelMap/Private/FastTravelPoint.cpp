/*
 * Sets up a fast travel point with its trigger sphere and camera, and reports changes of its map
 * pin to the rest of the game: the facts database hears of the unlock, the open world journal of
 * each attempt.
 */
#include "FastTravelPoint.h"
#include "FactsDB.h"
#include "Framework/WorldContextSubsystem.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "QuestSystemInterface.h"
#include "VantrelMapSettings.h"
#include "Framework/CameraComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/SphereComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOpenWorldJournalInterface, "VantrelMap")
QS_IMPLEMENT_CLASS(AFastTravelPoint, "VantrelMap", [](auto& C) {
    QS_PROPERTY(C, DestinationPoint);
    QS_PROPERTY(C, GameplayTag);
    QS_PROPERTY(C, UnlockedFactTag);
    QS_PROPERTY(C, RegularStateSphereDetector);
    QS_PROPERTY(C, InteractionViewCamera);
})

AFastTravelPoint::AFastTravelPoint()
{
    RegularStateSphereDetector = CreateDefaultSubobject<USphereComponent>("RegularStateSphereDetector");
    RegularStateSphereDetector->SetCollisionProfileName(FName("PlayerPawnTrigger"));
    // Read once at construction, so nothing here resizes an existing sphere if the setting changes
    // later.
    RegularStateSphereDetector->SetSphereRadius(GetDefault<UVantrelMapSettings>()->FastTravelPointUnlockDistance);
    RegularStateSphereDetector->SetupAttachment(GetRootComponent());
    InteractionViewCamera = CreateDefaultSubobject<UCameraComponent>("InteractionViewCamera");
    InteractionViewCamera->SetupAttachment(GetRootComponent());
}

void AFastTravelPoint::TryToSetMappinState(EMappinState State)
{
    // Must be read before the base call, which may change it. The comparison below then finds the
    // step into Completed, and a repeat call on a completed point does not raise the fact again.
    const EMappinState Before = GetMappinState();
    Super::TryToSetMappinState(State);
    if (Before != EMappinState::Completed && State == EMappinState::Completed && UnlockedFactTag.IsValid())
    {
        const auto* Quests = GetSubsystem<UQuestSystemInterface>(this);
        if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
        {
            Facts->AddToFactInt(UnlockedFactTag, 1);
        }
    }
    // Sent on every call, whatever the state and whether or not it changed. The journal receives
    // only the tag.
    if (GameplayTag.IsValid())
    {
        if (UOpenWorldJournalInterface* Journal = FindJournal())
        {
            Journal->OnTryToSetFastTravelMappinState.Broadcast(GameplayTag);
        }
    }
}
