#include "Content/Texture2D.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTexture2D, "Engine", [](auto& C) {
    QS_PROPERTY(C, SourceImage);
    QS_PROPERTY(C, SizeX);
    QS_PROPERTY(C, SizeY);
})
