/*
 * Registers the tree's version numbers, base node structs, schemas and settings with the object
 * system, and implements the default schema. That schema admits only structs derived from the
 * condition base and offers no context data.
 */
#include "OstraHLTreeNodeBase.h"
#include "OstraHLTreeSchema.h"
#include "OstraHLTreeSettings.h"

#include "Core/CustomVersion.h"
#include "Object/ClassRegistration.h"

namespace
{
// The asset's layout and the per-instance storage's, as this build writes them.
const FCustomVersionRegistration GRegisterHLTreeAssetVersion(FGuid(0x3863CF31u, 0x89D74D8Du, 0xA618A40Eu, 0x69D97497u), 16, "OstraHLTreeAsset");
const FCustomVersionRegistration GRegisterHLTreeInstanceDataVersion(FGuid(0xA275078Fu, 0xF87B4D1Au, 0x9229189Bu, 0x07EE1E0Bu), 1,
                                                                    "OstraHLTreeInstanceData");
} // namespace

QS_IMPLEMENT_STRUCT(FOstraHLTreeExternalDataHandle, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, DataHandle); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeExternalDataDesc, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Handle);
    QS_PROPERTY(S, Requirement);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeNodeBase, "OstraHLTree", [](auto& S) {
    // These fields belong to the common node base; the condition base below registers only what it
    // adds to them.
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, BindingsBatch);
    QS_PROPERTY(S, InstanceTemplateIndex);
    QS_PROPERTY(S, InstanceDataHandle);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeConditionBase, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Operand);
    QS_PROPERTY(S, DeltaIndent);
    QS_PROPERTY(S, EvaluationMode);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeConditionCommonBase, "OstraHLTree")

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraHLTreeSchema, "OstraHLTree")
QS_IMPLEMENT_CLASS(UOstraHLTreeDefaultSchema, "OstraHLTree")
QS_IMPLEMENT_CLASS(UOstraHLTreeSettings, "OstraHLTree", [](auto& C) {
    C.Config("OstraHLTree");
    QS_CONFIG_PROPERTY(C, bAutoStartDebuggerTracesOnNonEditorTargets);
})

bool UOstraHLTreeDefaultSchema::IsStructAllowed(const UScriptStruct* Struct) const
{
    // A null struct is refused before its parents are looked at. The condition base itself is
    // accepted along with the structs derived from it.
    return Struct && Struct->IsChildOf(FOstraHLTreeConditionBase::StaticStruct());
}

const std::vector<FOstraHLTreeExternalDataDesc>& UOstraHLTreeDefaultSchema::GetContextDataDescs() const
{
    // The function returns a reference, so the empty list is static and outlives the call.
    static const std::vector<FOstraHLTreeExternalDataDesc> None;
    return None;
}
