/*
 * Defines the single global OnForceFadeOut delegate and registers the default pawn provider class.
 */
#include "Cinematic/CinematicDialogueEvents.h"
#include "Cinematic/CinematicDefaultPawnProvider.h"
#include "Object/ClassRegistration.h"

TScriptMulticastDelegate<void()> OnForceFadeOut;

QS_IMPLEMENT_CLASS(UCinematicDefaultPawnProvider, "DialogueSystem")
