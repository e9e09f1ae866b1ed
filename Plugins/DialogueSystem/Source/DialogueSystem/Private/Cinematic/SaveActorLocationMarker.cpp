/*
 * Records where a marker stood when it was destroyed, as the saved transform for a character of
 * the active dialogue.
 */
#include "Cinematic/SaveActorLocationMarker.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"

QS_IMPLEMENT_CLASS(ASaveActorLocationMarker, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, CharacterTag); })
QS_IMPLEMENT_CLASS(USaveActorLocationMarkerComponent, "DialogueSystem")
QS_IMPLEMENT_CLASS(UStreamingMarkerVisualizationComponent, "DialogueSystem")
QS_IMPLEMENT_CLASS(UForceFadeOutHandler, "DialogueSystem")

void ASaveActorLocationMarker::EndPlay(EEndPlayReason Reason)
{
    UWorld* World = GetWorld();
    UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    // Other reasons for ending play, such as a level being unloaded, save nothing.
    if (Reason == EEndPlayReason::Destroyed && Cinematics)
    {
        // A marker without a tag stands for the player.
        const FGameplayTag Tag = CharacterTag.IsValid() ? CharacterTag : UCinematicSettings::Get()->PlayerIdentityTag;
        const UCinematicDialogue* Active = Cinematics->ActiveDialogue.Get();
        if (Active && Active->FindBoundCharacter(Tag))
        {
            const USceneComponent* Root = GetRootComponent();
            // Replaces an earlier transform saved under the same tag.
            Cinematics->SavedCharacterTransforms[Tag] = Root ? Root->GetComponentTransform() : FTransform();
        }
    }
    AActor::EndPlay(Reason);
}
