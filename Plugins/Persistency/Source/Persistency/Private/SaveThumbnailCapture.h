#pragma once
// The thumbnail of the next save: the next frame the game window presents, scaled down to fit the save-icon
// box and encoded as PNG.
//
//   game thread    Start: hook the window's back-buffer event, bCapturing set (saving is locked meanwhile)
//   game thread    next presented frame: unhook, copy the back buffer's rows (the readback)
//   worker task    MakeThumbnailImage, EncodeThumbnailPng; the PNG is published with bPngReady
//   game thread    the completion runs (it takes the PNG), then bCapturing is cleared
//
// The capture object is shared between the service and the task; bPngReady and bCapturing are atomic, and the
// PNG is only touched by the task before bPngReady is published and by the game thread after it.
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Framework/BackBuffer.h"
#include "Object/WeakObjectPtr.h"
#include "SaveGame/PngImage.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class UGameViewportClient;

class SaveThumbnailCapture : public std::enable_shared_from_this<SaveThumbnailCapture>
{
public:
    using FCompletion = std::function<void()>;

    SaveThumbnailCapture() = default;
    ~SaveThumbnailCapture();
    QS_NONCOPYABLE(SaveThumbnailCapture)

    // Captures the next frame of the viewport's window into a thumbnail that fits IconWidth x IconHeight; the
    // completion runs on the game thread when the capture ends, with or without a PNG. False (nothing captured,
    // the completion dropped) without a viewport window, with an empty icon box, or while a capture runs.
    bool Start(UGameViewportClient* Viewport, float IconWidth, float IconHeight, FCompletion Completion);
    // Stops waiting for a frame (the completion is dropped); a task that already runs still finishes.
    void Cancel();

    bool IsCapturing() const { return bCapturing.load(std::memory_order_acquire); }
    bool IsPngReady() const { return bPngReady.load(std::memory_order_acquire); }
    // The PNG of the ended capture (null when it ended without one, or has not ended).
    std::shared_ptr<std::vector<uint8>> TakePng();
    // Ready for the next capture: the PNG released, the copied pixels emptied.
    void Reset();
    // The scale factor of the last image (source pixels per thumbnail pixel).
    float GetScale() const { return Scale; }

    // The steps, callable on their own (tests):
    // Copies the back buffer (null: the window had none) and hands the rest to a worker task.
    void ReadBackBufferForThumbnail(const FBackBuffer* BackBuffer);
    // The copied pixels scaled by nearest sample into 8-bit BGRA (alpha 255); HDR formats are clamped to 0..1.
    FBgraImage MakeThumbnailImage();
    // Encodes the image and ends the capture.
    void EncodeThumbnailPng(const FBgraImage& Image);

private:
    void OnBackBufferReady(FViewportWindow& InWindow, FBackBuffer* BackBuffer);
    void Unhook();
    // Publishes the end of the capture (with or without a PNG) and runs the completion on the game thread.
    void Finish(std::shared_ptr<std::vector<uint8>> InPng);

    FCompletion Completion;
    TWeakObjectPtr<UGameViewportClient> Viewport;
    FViewportWindow* Window = nullptr;
    FDelegateHandle BackBufferHook;
    float IconWidth = 320.0f;
    float IconHeight = 180.0f;

    EPixelFormat PixelFormat = EPixelFormat::PF_Unknown;
    int32 Width = 0;
    int32 Height = 0;
    int32 RowPitch = 0;
    int32 Rows = 0;
    int32 BlockSizeX = 1;
    int32 BlockSizeY = 1;
    int32 BlockBytes = 0;
    std::vector<uint8> RawPixels;
    std::shared_ptr<std::vector<uint8>> Png;
    std::atomic<bool> bPngReady{false};
    std::atomic<bool> bCapturing{false};
    float Scale = 1.0f;
};
