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

uint64 UMappinSystemInterface::MakeStubMappinId(const FGuid& SourceId, uint32 StubId)
{
    uint8 Bytes[20];
    const uint32 Words[5] = {SourceId.A, SourceId.B, SourceId.C, SourceId.D, StubId};
    for (int32 Word = 0; Word < 5; ++Word)
    {
        for (int32 Byte = 0; Byte < 4; ++Byte)
        {
            Bytes[Word * 4 + Byte] = uint8(Words[Word] >> (8 * Byte));
        }
    }
    return CityHash64(Bytes, sizeof(Bytes));
}
