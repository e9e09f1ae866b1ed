/*
 * Writes FactValue under FactTag to the facts database whenever a pawn begins to overlap the
 * actor. The handler is bound in BeginPlay and unbound in EndPlay through the stored handle.
 */
#include "Flow/DemoFactTrigger.h"
#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemInterface.h"

QS_IMPLEMENT_CLASS(ADemoFactTrigger, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, FactTag);
    QS_PROPERTY(C, FactValue);
})

void ADemoFactTrigger::BeginPlay()
{
    AStaticMeshActor::BeginPlay();
    OverlapHandle = OnActorBeginOverlap.AddUObject(this, &ADemoFactTrigger::OnEntered);
}

void ADemoFactTrigger::EndPlay(EEndPlayReason Reason)
{
    OnActorBeginOverlap.Remove(OverlapHandle);
    AStaticMeshActor::EndPlay(Reason);
}

void ADemoFactTrigger::OnEntered(AActor* Self, AActor* Other)
{
    const UWorld* World = GetWorld();
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    // Actors that are not pawns are ignored, and so is an entry while the facts database cannot be
    // reached.
    if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr; Facts && Cast<APawn>(Other))
    {
        // The value is set, not added, so entering again with the default of 1 writes 1 once more.
        Facts->FactSetInt(FactTag, FactValue);
    }
}
