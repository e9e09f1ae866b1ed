/*
 * Sizes, checks and hands out the pixel memory a window presents. The format table gives the block
 * size, Reset allocates from it, and IsValid tests the same arithmetic again. A window makes its
 * buffer on the first request after construction or Resize, and Present asks for it only when
 * someone listens.
 */
#include "Framework/BackBuffer.h"

FPixelFormatInfo GetPixelFormatInfo(EPixelFormat Format)
{
    switch (Format)
    {
    case EPixelFormat::PF_B8G8R8A8: return {1, 1, 4};
    case EPixelFormat::PF_FloatRGBA: return {1, 1, 8};
    case EPixelFormat::PF_A2B10G10R10: return {1, 1, 4};
    // Render-graph formats only: a back buffer never holds them.
    case EPixelFormat::PF_FloatR11G11B10:
    case EPixelFormat::PF_DepthStencil:
    case EPixelFormat::PF_Unknown: break;
    }
    // Zero BlockBytes is what makes Reset leave the buffer empty and IsValid refuse it.
    return {1, 1, 0};
}

void FBackBuffer::Reset(int32 InWidth, int32 InHeight, EPixelFormat InFormat)
{
    const FPixelFormatInfo Info = GetPixelFormatInfo(InFormat);
    Format = InFormat;
    Bytes.clear();
    if (InWidth <= 0 || InHeight <= 0 || Info.BlockBytes == 0)
    {
        Width = Height = RowPitch = 0;
        return;
    }
    Width = InWidth;
    Height = InHeight;
    // Rounds up to whole blocks: 5 pixels in blocks of 4 would take (5 + 3) / 4 = 2 blocks.
    RowPitch = (Width + Info.BlockSizeX - 1) / Info.BlockSizeX * Info.BlockBytes;
    Bytes.assign(size_t(RowPitch) * size_t((Height + Info.BlockSizeY - 1) / Info.BlockSizeY), 0);
}

bool FBackBuffer::IsValid() const
{
    const FPixelFormatInfo Info = GetPixelFormatInfo(Format);
    if (Width <= 0 || Height <= 0 || Info.BlockBytes == 0)
    {
        return false;
    }
    const int64 RowBytes = int64((Width + Info.BlockSizeX - 1) / Info.BlockSizeX) * Info.BlockBytes;
    const int64 Rows = (Height + Info.BlockSizeY - 1) / Info.BlockSizeY;
    // The last row needs no padding: 3 x 2 pixels of 4 bytes with a RowPitch of 16 need 16 + 12 =
    // 28 bytes.
    return RowPitch >= RowBytes && int64(Bytes.size()) >= int64(RowPitch) * (Rows - 1) + RowBytes;
}

FViewportWindow::FViewportWindow(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat) : SizeX(InSizeX), SizeY(InSizeY), Format(InFormat) {}

void FViewportWindow::Resize(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat)
{
    SizeX = InSizeX;
    SizeY = InSizeY;
    Format = InFormat;
    BackBuffer = FBackBuffer();
    bBackBufferMade = false;
}

FBackBuffer* FViewportWindow::GetBackBuffer()
{
    if (!bBackBufferMade)
    {
        BackBuffer.Reset(SizeX, SizeY, Format);
        // Set even when Reset left the buffer empty, so a window without area does not try again
        // until Resize.
        bBackBufferMade = true;
    }
    return BackBuffer.IsValid() ? &BackBuffer : nullptr;
}

void FViewportWindow::Present()
{
    if (!OnBackBufferReady.IsBound())
    {
        return;
    }
    OnBackBufferReady.Broadcast(*this, GetBackBuffer());
}
