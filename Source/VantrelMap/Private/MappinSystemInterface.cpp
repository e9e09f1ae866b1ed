/*
 * Registers the module and the abstract pin-service class, and supplies the empty default for the
 * per-target pin query.
 */
#include "MappinSystemInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelMap)
QS_IMPLEMENT_ABSTRACT_CLASS(UMappinSystemInterface, "VantrelMap")

const FMappinIdSet& UMappinSystemInterface::GetMappinInstancesForTarget(EMappinTarget) const
{
    // Static because a reference is returned and must outlive the call.
    static const FMappinIdSet None;
    return None;
}
