/*
 * Resolves an identity tag to an actor in the engine's current game world, since no world context
 * is passed in. The player's tag from the cinematic settings is answered from the first
 * controller's pawn, and other valid tags by a scan over cinematic characters.
 */
#include "Dialogue/DemoIdentityTagSelector.h"
#include "Cinematic/CinematicCharacter.h"
#include "Framework/Engine.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuestComponent.h"
#include "Settings/CinematicSettings.h"

QS_IMPLEMENT_CLASS(UDemoIdentityTagSelector, "Quillstone", [](auto& C) { QS_PROPERTY(C, IdentityTag); })

UObject* UDemoIdentityTagSelector::GetSelectedObject() const
{
    UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
    if (!World || !IdentityTag.IsValid())
    {
        return nullptr;
    }
    // This branch returns in every case, so a player without a pawn, or with a pawn that is no
    // ACinematicCharacter, yields null and does not fall through to the scan.
    if (IdentityTag == UCinematicSettings::Get()->PlayerIdentityTag)
    {
        const APlayerController* Controller = World->GetFirstPlayerController();
        return Controller ? Cast<ACinematicCharacter>(Controller->GetPawn()) : nullptr;
    }
    AActor* Found = nullptr;
    World->ForEachActor(ACinematicCharacter::StaticClass(), [this, &Found](AActor* Actor) {
        const auto* Quest = Actor->FindComponentByClass<UQuestComponent>();
        // The callback cannot stop the iteration, so the !Found test is what keeps the first match
        // when several characters carry the tag. The match is exact: a character tagged only with
        // a child of IdentityTag is not selected.
        if (!Found && Quest && Quest->IDTags.HasTagExact(IdentityTag))
        {
            Found = Actor;
        }
    });
    return Found;
}
