#include "Debug/TextRenderTestComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UTextRenderTestComponent, "Quillstone")
QS_IMPLEMENT_STRUCT(FTestPS, "Quillstone", [](auto& S) { QS_PROPERTY(S, Value); })

