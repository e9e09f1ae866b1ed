/*
 * Turns an identity tag into the dialogue's bound character by way of the matching participant's
 * speaker tag.
 */
#include "DialogueParticipantLookup.h"
#include "Cinematic/CinematicDialogue.h"
#include "Framework/Actor.h"

AActor* DialogueParticipants::FindActorByIdentity(const UCinematicDialogue* Dialogue, const FGameplayTag& IdentityTag)
{
    if (!Dialogue || !IdentityTag.IsValid())
    {
        return nullptr;
    }
    for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
    {
        if (Participant.IdentityTag == IdentityTag)
        {
            // The first match decides: a null from here is returned without trying later
            // participants.
            return Dialogue->FindBoundCharacter(Dialogue->GetSpeakerTagOf(Participant));
        }
    }
    return nullptr;
}
