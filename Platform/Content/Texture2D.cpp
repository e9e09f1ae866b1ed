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
