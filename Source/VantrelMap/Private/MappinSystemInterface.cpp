#include "MappinSystemInterface.h"
#include "Core/Hash.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelMap)
QS_IMPLEMENT_ABSTRACT_CLASS(UMappinSystemInterface, "VantrelMap")


uint32 UMappinSystemInterface::MakeMappinKey(const FGuid& SourceId, const FGuid& ItemId)
{
    return HashCombineFast(uint32(std::hash<FGuid>()(SourceId)), uint32(std::hash<FGuid>()(ItemId)));
}
