#include "Debug/TextRenderTestComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTextRenderTestComponent, "Quillstone", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_STRUCT(FTestPS, "Quillstone", [](auto& S) { QS_PROPERTY(S, Value); })

