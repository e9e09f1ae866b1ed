#pragma once
// A texture asset. Nothing is drawn headless: its mip streaming is a record of what was asked (levels resident, the
// flag that keeps them resident, how often each was asked), for the screens that stream textures in ahead of time.
#include "Object/Object.h"

class UTexture2D : public UObject
{
    QS_CLASS(UTexture2D, UObject)
public:
    FString SourceImage;
    // Pixels, as the document states them (0 when it does not).
    int32 SizeX = 0;
    int32 SizeY = 0;
    int32 GetSizeX() const { return SizeX; }
    int32 GetSizeY() const { return SizeY; }

    // Mip levels: NumMips in all (0 for none), ResidentMips of them in memory. A texture with bNeverStream keeps all
    // of them and does not stream.
    int32 NumMips = 1;
    int32 ResidentMips = 1;
    bool bNeverStream = false;
    bool IsStreamable() const { return !bNeverStream; }
    int32 GetNumMips() const { return NumMips; }
    int32 GetNumResidentMips() const { return ResidentMips; }
    // Asks for every level to be resident (at once, headless); refused for a texture that does not stream.
    bool RequestAllMips();
    // While set, the levels stay resident whatever the streamer would drop.
    void SetForceMipLevelsToBeResident(bool bForce);
    bool IsForcedResident() const { return bForceMipLevelsToBeResident; }

    // What was asked, for tests: the requests for every level, and each time the resident flag was set and cleared.
    int32 MipRequests = 0;
    int32 ForcedResidentSets = 0;
    int32 ForcedResidentClears = 0;

private:
    bool bForceMipLevelsToBeResident = false;
};
