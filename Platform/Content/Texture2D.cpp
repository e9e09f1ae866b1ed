/*
 * Registers the texture's properties and records streaming requests. An accepted request changes
 * the resident level count at once and bumps its own counter; a refused one returns false and
 * changes nothing.
 */
#include "Content/Texture2D.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTexture2D, "Engine", [](auto& C) {
    QS_PROPERTY(C, SourceImage);
    QS_PROPERTY(C, SizeX);
    QS_PROPERTY(C, SizeY);
    QS_PROPERTY(C, NumMips);
    QS_PROPERTY(C, ResidentMips);
    QS_PROPERTY(C, bNeverStream);
})

bool UTexture2D::RequestAllMips()
{
    if (!IsStreamable())
    {
        return false;
    }
    ++MipRequests;
    ResidentMips = NumMips;
    return true;
}

void UTexture2D::SetForceMipLevelsToBeResident(bool bForce)
{
    bForceMipLevelsToBeResident = bForce;
    ++(bForce ? ForcedResidentSets : ForcedResidentClears);
}

bool UTexture2D::StreamIn(int32 NewMipCount, bool)
{
    // With 8 levels and 3 resident, 4 to 8 pass; asking for 3 again is refused.
    if (!IsStreamable() || NewMipCount <= ResidentMips || NewMipCount > NumMips)
    {
        return false;
    }
    ++StreamInRequests;
    RequestedMips = ResidentMips = NewMipCount;
    return true;
}

bool UTexture2D::StreamOut(int32 NewMipCount)
{
    // With 3 resident, 1 or 2 pass, so one level stays.
    if (!IsStreamable() || NewMipCount >= ResidentMips || NewMipCount < 1)
    {
        return false;
    }
    ++StreamOutRequests;
    RequestedMips = ResidentMips = NewMipCount;
    return true;
}
