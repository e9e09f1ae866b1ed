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
    // The first level in memory: 0 holds the whole chain.
    int32 GetFirstResidentMipIndex() const { return NumMips > ResidentMips ? NumMips - ResidentMips : 0; }
    // A streaming change or the first set-up of the resource under way; headless a change completes inside its call.
    bool HasPendingInitOrStreaming() const { return false; }
    // Asks for NewMipCount levels to be resident, more (in) or fewer (out); refused for a texture that does not stream
    // or a count outside 1 .. NumMips. Recorded in RequestedMips.
    bool StreamIn(int32 NewMipCount, bool bHighPriority);
    bool StreamOut(int32 NewMipCount);
    // While set, the levels stay resident whatever the streamer would drop.
    void SetForceMipLevelsToBeResident(bool bForce);
    bool IsForcedResident() const { return bForceMipLevelsToBeResident; }

    // What was asked, for tests: the requests for every level, and each time the resident flag was set and cleared.
    int32 MipRequests = 0;
    // The level count of the last stream-in or stream-out (-1: none yet) and how many of each were asked.
    int32 RequestedMips = -1;
    int32 StreamInRequests = 0;
    int32 StreamOutRequests = 0;
    int32 ForcedResidentSets = 0;
    int32 ForcedResidentClears = 0;

private:
    bool bForceMipLevelsToBeResident = false;
};
