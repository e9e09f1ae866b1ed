#pragma once
// The pixels a game window presents. Nothing renders here: a window presents its back buffer as it is
// (cleared when it is made), and tests write pixels into it to stand in for a rendered frame. Every presented
// frame raises the window's OnBackBufferReady on the game thread, which stands in for the render thread.
#include "Core/Delegate.h"
#include "Object/ObjectMacros.h"
#include "Render/PixelFormat.h"

#include <vector>

// How a format packs pixels: blocks of BlockSizeX x BlockSizeY pixels, BlockBytes bytes each.
struct FPixelFormatInfo
{
    int32 BlockSizeX = 1;
    int32 BlockSizeY = 1;
    int32 BlockBytes = 0; // 0: not a format pixels can be stored in
};
FPixelFormatInfo GetPixelFormatInfo(EPixelFormat Format);

struct FBackBuffer
{
    int32 Width = 0;
    int32 Height = 0;
    EPixelFormat Format = EPixelFormat::PF_B8G8R8A8;
    // Bytes from one row of blocks to the next (at least the row's blocks).
    int32 RowPitch = 0;
    std::vector<uint8> Bytes;

    // Width x Height pixels of the format, all bytes zero, rows without padding; an empty buffer when a size is
    // not positive or the format holds no pixels.
    void Reset(int32 InWidth, int32 InHeight, EPixelFormat InFormat);
    bool IsValid() const;
};

class FViewportWindow
{
public:
    FViewportWindow(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = EPixelFormat::PF_B8G8R8A8);
    QS_NONCOPYABLE(FViewportWindow)

    int32 GetSizeX() const { return SizeX; }
    int32 GetSizeY() const { return SizeY; }
    EPixelFormat GetPixelFormat() const { return Format; }
    // Changes the size and format; the back buffer is made again on its next request.
    void Resize(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = EPixelFormat::PF_B8G8R8A8);
    // The buffer the next frame presents, made on first request (a headless window holds no pixels until
    // something reads them); null when the window has no area.
    FBackBuffer* GetBackBuffer();
    // Presents a frame: raises OnBackBufferReady with the back buffer (null when the window has none).
    void Present();

    TMulticastDelegate<void(FViewportWindow& Window, FBackBuffer* BackBuffer)> OnBackBufferReady;

private:
    int32 SizeX;
    int32 SizeY;
    EPixelFormat Format;
    FBackBuffer BackBuffer;
    bool bBackBufferMade = false;
};
