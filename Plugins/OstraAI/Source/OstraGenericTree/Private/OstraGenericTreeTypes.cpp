/*
 * Registers the generic tree's plain structures and their properties with the object system, and
 * picks a readable text colour for a node's background. Decorators derive their text colour from
 * their own background colour through the same function.
 */
#include "OstraGenericTreeTypes.h"

#include "Object/ClassRegistration.h"
#include "OstraGenericTreeSchema.h"

QS_IMPLEMENT_STRUCT(FOstraGenericTreeBindingInfo, "OstraGenericTree", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Behaviour);
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Source);
    QS_PROPERTY(S, SourceIndex);
    QS_PROPERTY(S, PropertyID);
    QS_PROPERTY(S, PropertyName);
    QS_PROPERTY(S, Path);
});
QS_IMPLEMENT_STRUCT(FOstraGenericTreeBindingData, "OstraGenericTree", [](auto& S) {
    QS_PROPERTY(S, Target);
    QS_PROPERTY(S, TargetIndex);
    QS_PROPERTY(S, Properties);
});
QS_IMPLEMENT_STRUCT(FOstraGenericTreeIndex16, "OstraGenericTree", [](auto& S) { QS_PROPERTY(S, Value); });
QS_IMPLEMENT_STRUCT(FOstraGenericTreeIndex8, "OstraGenericTree", [](auto& S) { QS_PROPERTY(S, Value); });
QS_IMPLEMENT_STRUCT(FOstraGenericTreeStateHandle, "OstraGenericTree", [](auto& S) { QS_PROPERTY(S, Index); });
QS_IMPLEMENT_STRUCT(FOstraGenericTreeStateGuidToHandle, "OstraGenericTree", [](auto& S) {
    QS_PROPERTY(S, Guid);
    QS_PROPERTY(S, Handle);
});
QS_IMPLEMENT_STRUCT(FOstraGenericTreeNodeDecorator, "OstraGenericTree");
QS_IMPLEMENT_STRUCT(FOstraGenericTreeSimpleNodeDecorator, "OstraGenericTree");

FColor OstraGenericTreeTextColorFor(const FColor& Background)
{
    // Perceived luminance of the channels as 0 to 255, in single precision as the views compute it.
    const float Luminance = 0.2126f * float(Background.R) + 0.7152f * float(Background.G) + 0.0722f * float(Background.B);
    // The weights add up to 1, so a grey keeps its own value: grey 160 gets black text, grey 100
    // white. Pure green scores about 182 and gets black, pure red about 54 and gets white. Alpha
    // plays no part.
    return Luminance >= 150.0f ? FColor{0, 0, 0, 255} : FColor{255, 255, 255, 255};
}

// Computed on each call and not stored, so it follows whatever GetColor returns.
FColor FOstraGenericTreeNodeDecorator::GetTextColor() const { return OstraGenericTreeTextColorFor(GetColor()); }
