/*
 * Registers the sprite class with its image name as reflected property.
 */
#include "Content/PaperSprite.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPaperSprite, "Paper2D", [](auto& C) { QS_PROPERTY(C, SourceImage); })
