#include "Cinematic/CinematicDialogueEvents.h"
#include "Cinematic/CinematicDefaultPawnProvider.h"
#include "Object/ClassRegistration.h"

TScriptMulticastDelegate<void()> OnAnyCinematicDialogueStarted;

QS_IMPLEMENT_CLASS(UCinematicDefaultPawnProvider, "DialogueSystem")
