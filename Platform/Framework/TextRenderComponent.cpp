/*
 * Registers the text component's class with the object system under "Engine".
 */
#include "Framework/TextRenderComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTextRenderComponent, "Engine")
