/*
 * Registers the activator component's class with the engine's reflection, without properties.
 */
#include "Characters/Components/PlayerInteractableActivatorComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPlayerInteractableActivatorComponent, "Quillstone")
