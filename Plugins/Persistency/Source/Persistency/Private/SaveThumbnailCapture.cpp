/*
 * Turns one presented frame into PNG bytes, passing the work from the window event to a worker
 * task and back to the game thread. Once the frame is copied, the steps read only that copy, and
 * the queued lambdas hold a shared pointer that keeps the object alive. Failures after the hook
 * fires take the same path as success and end in Finish, so the completion still runs and a new
 * capture becomes possible.
 */
#include "SaveThumbnailCapture.h"
#include "Core/Tasks.h"
#include "Framework/GameViewportClient.h"
#include "PersistencyLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Builds the 32-bit pattern directly: the exponent is rebiased from 15 to 127 and the 10-bit
// mantissa moves up by 13. 0x3C00 has exponent 15 and mantissa 0, giving 0x3F800000, which is 1.0.
float HalfToFloat(uint16 Half)
{
    const uint32 Sign = uint32(Half >> 15) << 31;
    const uint32 Exponent = (Half >> 10) & 0x1F;
    const uint32 Mantissa = Half & 0x3FF;
    uint32 Bits;
    if (Exponent == 0)
    {
        if (Mantissa == 0)
        {
            Bits = Sign;
        }
        else
        {
            // Subnormal: normalise it.
            int32 Shift = 0;
            uint32 M = Mantissa;
            // Shifts until the implicit leading bit appears, lowering the exponent once per shift.
            // Mantissa 0x200 needs one shift and gets exponent 112, which is 2^-15.
            while ((M & 0x400) == 0)
            {
                M <<= 1;
                ++Shift;
            }
            Bits = Sign | uint32(127 - 15 - Shift + 1) << 23 | (M & 0x3FF) << 13;
        }
    }
    else if (Exponent == 0x1F)
    {
        // Infinity and NaN keep an all-ones exponent; a nonzero mantissa stays nonzero, so NaN
        // remains NaN for Quantise to catch.
        Bits = Sign | 0x7F800000u | Mantissa << 13;
    }
    else
    {
        Bits = Sign | (Exponent + 127 - 15) << 23 | Mantissa << 13;
    }
    float Value;
    std::memcpy(&Value, &Bits, sizeof(Value));
    return Value;
}

// 0..1 to a byte, rounded; NaN and anything below 0 give 0, anything above 1 gives 255.
uint8 Quantise(float Value)
{
    // The test is negated because comparisons with NaN are false; Value <= 0 would let NaN reach
    // the cast.
    if (!(Value > 0.0f))
        return 0;
    if (Value >= 1.0f)
        return 255;
    return uint8(Value * 255.0f + 0.5f);
}
} // namespace

SaveThumbnailCapture::~SaveThumbnailCapture() { Unhook(); }

bool SaveThumbnailCapture::Start(UGameViewportClient* InViewport, float InIconWidth, float InIconHeight, FCompletion InCompletion)
{
    FViewportWindow* InWindow = IsValid(InViewport) ? InViewport->GetWindow() : nullptr;
    // The negated comparisons refuse a NaN box size as well. A refused call leaves the previous
    // PNG untouched, since Reset comes later.
    if (!InWindow || IsCapturing() || !(InIconWidth >= 1.0f) || !(InIconHeight >= 1.0f))
    {
        return false;
    }
    Reset();
    Viewport = InViewport;
    Window = InWindow;
    IconWidth = InIconWidth;
    IconHeight = InIconHeight;
    Completion = std::move(InCompletion);
    // A weak pointer keeps the window's delegate from owning the capture. The object must itself
    // be held by a shared_ptr, or the lock in the lambda fails and no frame is taken.
    std::weak_ptr<SaveThumbnailCapture> Weak = weak_from_this();
    BackBufferHook = Window->OnBackBufferReady.AddLambda([Weak](FViewportWindow& EventWindow, FBackBuffer* BackBuffer) {
        if (auto Self = Weak.lock())
            Self->OnBackBufferReady(EventWindow, BackBuffer);
    });
    bCapturing.store(true, std::memory_order_release);
    return true;
}

void SaveThumbnailCapture::Cancel()
{
    // A valid hook means that no frame has arrived yet. After that the completion and bCapturing
    // belong to Finish, and Cancel changes nothing.
    if (BackBufferHook.IsValid())
    {
        Unhook();
        Completion = nullptr;
        bCapturing.store(false, std::memory_order_release);
    }
}

void SaveThumbnailCapture::Unhook()
{
    // Window is a raw pointer, so it is used only while the weak Viewport is still valid.
    if (BackBufferHook.IsValid() && Viewport.IsValid() && Window)
    {
        Window->OnBackBufferReady.Remove(BackBufferHook);
    }
    BackBufferHook.Reset();
    Window = nullptr;
}

void SaveThumbnailCapture::OnBackBufferReady(FViewportWindow& EventWindow, FBackBuffer* BackBuffer)
{
    if (&EventWindow != Window)
    {
        return;
    }
    // Unhooked before the copy so that one Start takes one frame.
    Unhook();
    // No render thread here: the event arrives where the copy must happen.
    ReadBackBufferForThumbnail(BackBuffer);
}

void SaveThumbnailCapture::ReadBackBufferForThumbnail(const FBackBuffer* BackBuffer)
{
    // A missing buffer still goes through the task, because only Finish runs the completion and
    // clears bCapturing on this path.
    const bool bHasPixels = BackBuffer && BackBuffer->IsValid();
    if (bHasPixels)
    {
        const FPixelFormatInfo Info = GetPixelFormatInfo(BackBuffer->Format);
        PixelFormat = BackBuffer->Format;
        Width = BackBuffer->Width;
        Height = BackBuffer->Height;
        RowPitch = BackBuffer->RowPitch;
        // Rows counts rows of blocks, rounded up: 1081 pixel rows in blocks of 4 make 271.
        Rows = (Height + Info.BlockSizeY - 1) / Info.BlockSizeY;
        BlockSizeX = Info.BlockSizeX;
        BlockSizeY = Info.BlockSizeY;
        BlockBytes = Info.BlockBytes;
        // Never reads past the source; a copy that comes out too short is rejected in
        // MakeThumbnailImage.
        const size_t Copied = std::min(BackBuffer->Bytes.size(), size_t(int64(RowPitch) * Rows));
        RawPixels.assign(BackBuffer->Bytes.begin(), BackBuffer->Bytes.begin() + std::ptrdiff_t(Copied));
    }
    FTasks::Launch([Self = shared_from_this(), bHasPixels] {
        if (!bHasPixels)
        {
            Self->Finish(nullptr);
            return;
        }
        Self->EncodeThumbnailPng(Self->MakeThumbnailImage());
    });
}

FBgraImage SaveThumbnailCapture::MakeThumbnailImage()
{
    FBgraImage Image;
    const int64 RowBytes = int64((Width + BlockSizeX - 1) / std::max(BlockSizeX, 1)) * BlockBytes;
    // The last row needs only its pixels, not the padding up to RowPitch, so a buffer that ends
    // right after them is accepted.
    if (Width <= 0 || Height <= 0 || BlockBytes <= 0 || Rows <= 0 || RowPitch < RowBytes ||
        int64(RawPixels.size()) < int64(RowPitch) * (Rows - 1) + RowBytes)
    {
        return Image;
    }
    // The longer source side is matched to its side of the box, and both axes share the factor:
    // 2560x1080 with a 320x180 box gives C = 8 and a 320x135 image.
    const float C = Height < Width ? float(Width) / IconWidth : float(Height) / IconHeight;
    if (!(C > 0.0f))
    {
        return Image;
    }
    Scale = C;
    Image.Width = std::clamp(int32(float(Width) / C), 1, FPngImage::MaxDimension);
    Image.Height = std::clamp(int32(float(Height) / C), 1, FPngImage::MaxDimension);
    Image.Pixels.resize(size_t(Image.Width) * size_t(Image.Height) * 4);
    uint8* Out = Image.Pixels.data();
    for (int32 Y = 0; Y < Image.Height; ++Y)
    {
        // The min keeps the sample inside the source when the scaled position reaches its end.
        const int32 SourceY = std::min(int32(float(Y) * C), Height - 1);
        const uint8* Row = RawPixels.data() + int64(SourceY / BlockSizeY) * RowPitch;
        for (int32 X = 0; X < Image.Width; ++X, Out += 4)
        {
            const int32 SourceX = std::min(int32(float(X) * C), Width - 1);
            const uint8* Pixel = Row + int64(SourceX / BlockSizeX) * BlockBytes;
            switch (PixelFormat)
            {
            case EPixelFormat::PF_B8G8R8A8:
                Out[0] = Pixel[0];
                Out[1] = Pixel[1];
                Out[2] = Pixel[2];
                break;
            case EPixelFormat::PF_FloatRGBA:
            {
                uint16 Half[4];
                std::memcpy(Half, Pixel, sizeof(Half));
                // The source holds red first and the image blue first, so channels 0 and 2 trade
                // places.
                Out[0] = Quantise(HalfToFloat(Half[2]));
                Out[1] = Quantise(HalfToFloat(Half[1]));
                Out[2] = Quantise(HalfToFloat(Half[0]));
                break;
            }
            default:
            {
                // Taken as A2B10G10R10: R in the low bits.
                uint32 Packed;
                std::memcpy(&Packed, Pixel, sizeof(Packed));
                Out[0] = Quantise(float((Packed >> 20) & 0x3FF) / 1023.0f);
                Out[1] = Quantise(float((Packed >> 10) & 0x3FF) / 1023.0f);
                Out[2] = Quantise(float(Packed & 0x3FF) / 1023.0f);
                break;
            }
            }
            Out[3] = 255;
        }
    }
    return Image;
}

void SaveThumbnailCapture::EncodeThumbnailPng(const FBgraImage& Image)
{
    auto Encoded = std::make_shared<std::vector<uint8>>();
    if (!Image.IsValid() || !FPngImage::Encode(Image, *Encoded))
    {
        QS_LOG(LogPersistency, Warning, "SaveThumbnailCapture: the thumbnail could not be encoded");
        // Finish then receives null instead of an empty or partial buffer.
        Encoded.reset();
    }
    Finish(std::move(Encoded));
}

void SaveThumbnailCapture::Finish(std::shared_ptr<std::vector<uint8>> InPng)
{
    Png = std::move(InPng);
    // The release store follows the write of Png and pairs with the acquire in IsPngReady, so a
    // thread that sees the flag also sees the pointer.
    bPngReady.store(true, std::memory_order_release);
    FGameThreadQueue::Enqueue([Self = shared_from_this()] {
        FCompletion Done = std::move(Self->Completion);
        Self->Completion = nullptr;
        if (Done)
        {
            Done();
        }
        // Cleared after the completion, so a Start made from inside the completion is refused.
        Self->bCapturing.store(false, std::memory_order_release);
    });
}

std::shared_ptr<std::vector<uint8>> SaveThumbnailCapture::TakePng()
{
    if (!IsPngReady())
    {
        return nullptr;
    }
    // The pointer is moved out: a second call returns null even though the ready flag stays up
    // until Reset.
    return std::move(Png);
}

void SaveThumbnailCapture::Reset()
{
    bPngReady.store(false, std::memory_order_release);
    Png.reset();
    RawPixels.clear();
}
