/*
 * Registers the traversal metadata class together with its interface and exposes the bAntiGravable
 * flag as a property.
 */
#include "Traversal/QuillstoneTraversalMetaData.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneTraversalMetaDataInterface, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstoneTraversalMetaData, "Quillstone", [](auto& C) {
    C.template Interface<IQuillstoneTraversalMetaDataInterface>();
    QS_PROPERTY(C, bAntiGravable);
})
