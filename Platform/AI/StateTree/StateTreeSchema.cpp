/*
 * Supplies the permissive base schema: a structure passes when it descends from one of four node
 * bases, and no context data is asked for.
 */
#include "AI/StateTree/StateTreeSchema.h"
#include "AI/StateTree/StateTreeConditionBase.h"
#include "AI/StateTree/StateTreeConsiderationBase.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "AI/StateTree/StateTreeTaskBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UStateTreeSchema, "StateTreeModule")

bool UStateTreeSchema::IsStructAllowed(const UScriptStruct* Struct) const
{
    // The null test comes first because the rest dereferences Struct; one matching base is enough.
    return Struct && (Struct->IsChildOf(FStateTreeTaskBase::StaticStruct()) || Struct->IsChildOf(FStateTreeConditionCommonBase::StaticStruct()) ||
                      Struct->IsChildOf(FStateTreePropertyFunctionCommonBase::StaticStruct()) ||
                      Struct->IsChildOf(FStateTreeConsiderationCommonBase::StaticStruct()));
}

const std::vector<FStateTreeExternalDataDesc>& UStateTreeSchema::GetContextDataDescs() const
{
    // Static because the caller receives a reference that must outlive this call.
    static const std::vector<FStateTreeExternalDataDesc> None;
    return None;
}
