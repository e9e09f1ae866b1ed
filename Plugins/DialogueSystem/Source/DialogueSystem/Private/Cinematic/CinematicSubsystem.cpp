#include "Cinematic/CinematicSubsystem.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCinematicDialogue, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, PlaybackMode); })
QS_IMPLEMENT_ABSTRACT_CLASS(UCinematicSubsystem, "DialogueSystem")

const FDialogueSpeakerEntry* UCinematicDialogue::FindSpeakerEntry(const ACharacter* Character) const
{
    if (!Character)
    {
        return nullptr;
    }
    for (const FDialogueSpeakerEntry& Entry : Speakers)
    {
        if (Entry.Character.Get() == Character)
        {
            return &Entry;
        }
    }
    return nullptr;
}
