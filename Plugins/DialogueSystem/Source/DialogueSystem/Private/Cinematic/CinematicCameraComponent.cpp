#include "Cinematic/CinematicCameraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCinematicCameraComponent, "DialogueSystem")
