#pragma once
// Private to Platform/Animation: the checks its documents share. An animation document is read like any other,
// then its class's Validate names the first broken field; the loader refuses the document with that error.
#include "Content/ContentLoader.h"
#include "Core/Math.h"

#include <cmath>

namespace QSAnim
{
inline bool IsFinite(double V) { return std::isfinite(V); }
inline bool IsFinite(const FVector& V) { return IsFinite(V.X) && IsFinite(V.Y) && IsFinite(V.Z); }
inline bool IsFinite(const FQuat& Q) { return IsFinite(Q.X) && IsFinite(Q.Y) && IsFinite(Q.Z) && IsFinite(Q.W); }
inline bool IsFinite(const FRotator& R) { return IsFinite(R.Pitch) && IsFinite(R.Yaw) && IsFinite(R.Roll); }
inline bool IsFinite(const FTransform& T) { return IsFinite(T.Rotation) && IsFinite(T.Translation) && IsFinite(T.Scale3D); }

template <typename T>
bool ImportValidated(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    if (!FContentLoader::ImportDocumentProperties(Asset, Document, Context))
    {
        return false;
    }
    Context.Error = static_cast<T*>(Asset)->Validate();
    return Context.Error.empty();
}
} // namespace QSAnim

// Registers the class's documents to be validated after their properties are read.
#define QS_ANIM_VALIDATED_DOCUMENT(Class)                                                                              \
    namespace                                                                                                          \
    {                                                                                                                  \
    [[maybe_unused]] const bool GValidated##Class =                                                                    \
        (FContentLoader::RegisterDocumentImporter(Class::StaticClass(), &QSAnim::ImportValidated<Class>), true);       \
    }
