#include "Cinematic/DialogueLevelSequencePlayer.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDialogueLevelSequencePlayer, "DialogueSystem")
