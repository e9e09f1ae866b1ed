// Save thumbnails: the capture of the next frame, its scaling and pixel formats, writing it beside the save and
// reading it back as a texture.
#include "Core/Tasks.h"
#include "Framework/BackBuffer.h"
#include "Framework/GameViewportClient.h"
#include "SaveGame/PngImage.h"
#include "SaveSystemTestFixture.h"
#include "SaveThumbnailCapture.h"

#include <cstring>
#include <gmock/gmock.h>

namespace
{
// Runs the capture's steps on a given buffer and answers the decoded thumbnail (an invalid image without one).
FBgraImage CaptureOf(const FBackBuffer* Buffer, float* OutScale = nullptr)
{
    // A fresh capture per call keeps the pictures and scales of earlier calls out of the result.
    auto Capture = std::make_shared<SaveThumbnailCapture>();
    Capture->ReadBackBufferForThumbnail(Buffer);
    // The background tasks are waited for before the queue is drained, so whatever they queue for
    // the game thread also runs here, ahead of the readiness check.
    FTasks::WaitUntilIdle();
    FGameThreadQueue::Drain();
    EXPECT_TRUE(Capture->IsPngReady());
    FBgraImage Image;
    // Without a PNG the image stays as constructed, which callers see as IsValid() being false.
    if (const auto Png = Capture->TakePng())
    {
        EXPECT_TRUE(FPngImage::Decode(*Png, Image));
    }
    if (OutScale)
        *OutScale = Capture->GetScale();
    return Image;
}

// Rebiases the exponent from 127 to 15 and keeps the top 10 of the 23 mantissa bits. For 0.5 the
// exponent field 126 becomes 14, giving 0x3800; -1.0 gives 0xBC00, with the sign moved from bit 31
// to bit 15.
uint16 FloatToHalf(float Value)
{
    // Enough for the test values: normal numbers, no rounding.
    uint32 Bits;
    std::memcpy(&Bits, &Value, 4);
    const uint32 Sign = (Bits >> 16) & 0x8000;
    const int32 Exponent = int32((Bits >> 23) & 0xFF) - 127 + 15;
    // Zero has an exponent field of 0, which would rebias to -112 and spill over the sign bit, so
    // it returns early with just its sign.
    if ((Bits & 0x7FFFFFFF) == 0)
        return uint16(Sign);
    return uint16(Sign | uint32(Exponent) << 10 | (Bits >> 13 & 0x3FF));
}
} // namespace

TEST(SaveThumbnail, FitsTheIconBoxKeepingTheAspect)
{
    struct FCase
    {
        int32 Width, Height, ThumbWidth, ThumbHeight;
    };
    // The divisor differs by shape. 1024 x 768 is divided by 1024 / 320 = 3.2, so its height of
    // 240 goes past 180, while the portrait 1080 x 1920 is divided by 1920 / 180 = 10.67, which
    // leaves a width of 101.25, kept as 101. The last case already has the thumbnail's size and
    // must keep it.
    for (const FCase& Case : {FCase{1920, 1080, 320, 180}, FCase{1024, 768, 320, 240}, FCase{1080, 1920, 101, 180}, FCase{320, 180, 320, 180}})
    {
        FBackBuffer Buffer;
        Buffer.Reset(Case.Width, Case.Height, EPixelFormat::PF_B8G8R8A8);
        float Scale = 0.0f;
        const FBgraImage Image = CaptureOf(&Buffer, &Scale);
        EXPECT_EQ(Image.Width, Case.ThumbWidth) << Case.Width << "x" << Case.Height;
        EXPECT_EQ(Image.Height, Case.ThumbHeight) << Case.Width << "x" << Case.Height;
        if (Case.Width == 1920)
        {
            // The scale is source size over thumbnail size, 1920 / 320 = 6, not its inverse.
            EXPECT_FLOAT_EQ(Scale, 6.0f);
        }
    }
}

TEST(SaveThumbnail, SamplesTheNearestPixelAndClampsHdrFormats)
{
    // 640 x 360 halves to the 320 x 180 box, one format at a time.
    FBackBuffer Bgra;
    Bgra.Reset(640, 360, EPixelFormat::PF_B8G8R8A8);
    // The thumbnail's pixel (1, 0) samples the source at (2, 0).
    const uint8 Pixel[4] = {10, 20, 30, 0};
    // Four bytes per pixel put the source pixel (2, 0) at byte 8 of the first row.
    std::memcpy(Bgra.Bytes.data() + 2 * 4, Pixel, 4);
    FBgraImage Image = CaptureOf(&Bgra);
    ASSERT_TRUE(Image.IsValid());
    // Byte 4 starts the thumbnail's pixel (1, 0). The colours must arrive unchanged, and the
    // source's alpha of 0 must come out opaque.
    EXPECT_THAT(std::vector<uint8>(Image.Pixels.begin() + 4, Image.Pixels.begin() + 8), testing::ElementsAre(10, 20, 30, 255));

    FBackBuffer Float;
    Float.Reset(640, 360, EPixelFormat::PF_FloatRGBA);
    // One half lies above the range, one inside it and one below. Red 4.0 clamps to 255, green 0.5
    // becomes 127.5 and rounds to 128, and blue -1.0 clamps to 0.
    const uint16 Halves[4] = {FloatToHalf(4.0f), FloatToHalf(0.5f), FloatToHalf(-1.0f), FloatToHalf(1.0f)}; // R, G, B, A
    std::memcpy(Float.Bytes.data(), Halves, sizeof(Halves));
    Image = CaptureOf(&Float);
    ASSERT_TRUE(Image.IsValid());
    // The source is in R, G, B, A order but the image is in B, G, R, A, so the clamped blue comes
    // first and the clamped red third.
    EXPECT_THAT(std::vector<uint8>(Image.Pixels.begin(), Image.Pixels.begin() + 4), testing::ElementsAre(0, 128, 255, 255));

    FBackBuffer Packed;
    Packed.Reset(640, 360, EPixelFormat::PF_A2B10G10R10);
    // Red sits in the low ten bits, green from bit 10 and blue from bit 20. Green gives 512 / 1023
    // * 255 = 127.6, so 128. The two alpha bits on top stay 0, yet the thumbnail is expected to be
    // opaque.
    const uint32 Value = 1023u | 512u << 10 | 0u << 20; // R full, G half, B none
    std::memcpy(Packed.Bytes.data(), &Value, 4);
    Image = CaptureOf(&Packed);
    ASSERT_TRUE(Image.IsValid());
    EXPECT_THAT(std::vector<uint8>(Image.Pixels.begin(), Image.Pixels.begin() + 4), testing::ElementsAre(0, 128, 255, 255));
}

// CaptureOf still expects IsPngReady() here: a capture without a source has to report its end, or
// a save waiting on it would not go on.
TEST(SaveThumbnail, WithoutABackBufferTheCaptureEndsWithoutAPicture)
{
    const FBgraImage Image = CaptureOf(nullptr);
    EXPECT_FALSE(Image.IsValid());
}

TEST_F(FSaveSystemTest, ASaveCapturesTheNextFrameAndWritesItsThumbnailWithItsData)
{
    AddSavable();
    PassCooldown();
    FBackBuffer* Buffer = Engine()->GameViewport->GetWindow()->GetBackBuffer();
    ASSERT_NE(Buffer, nullptr);
    // The fill also sets alpha to 200, which lets the check on the decoded pixel tell the copied
    // colours from the alpha forced to 255.
    std::fill(Buffer->Bytes.begin(), Buffer->Bytes.end(), uint8(200));
    std::vector<FString> Thumbnails;
    Service()->BindOnSaveThumbnailSaved(USaveSystemInterface::FOnSaveThumbnailSaved::CreateLambda([&](const FString& Slot) { Thumbnails.push_back(Slot); }));

    ASSERT_TRUE(Service()->TryQuicksave());
    // The quicksave call itself starts the capture; the picture is taken with the frame that
    // follows.
    EXPECT_TRUE(Service()->GetThumbnailCapture()->IsCapturing());
    NextFrame();
    // The slot's files wait for the picture: nothing of the save is in the slot until all of it is.
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::AsyncSaving);
    EXPECT_FALSE(Storage.HasFile("Quicksave0", ESaveFileKind::Data));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_THAT(Thumbnails, testing::ElementsAre("Quicksave0"));
    // One write of each kind shows that waiting for the picture does not make the save write its
    // data a second time.
    EXPECT_EQ(Storage.GetWrites(ESaveFileKind::Data), 1);
    EXPECT_EQ(Storage.GetWrites(ESaveFileKind::Thumbnail), 1);
    FBgraImage Image;
    ASSERT_TRUE(FPngImage::Decode(Storage.GetFile("Quicksave0", ESaveFileKind::Thumbnail), Image));
    EXPECT_EQ(Image.Width, 320);
    EXPECT_EQ(Image.Height, 180);
    EXPECT_THAT(std::vector<uint8>(Image.Pixels.begin(), Image.Pixels.begin() + 4), testing::ElementsAre(200, 200, 200, 255));

    std::vector<uint8> Png;
    // The service hands back the stored PNG bytes as they are, not decoded pixels, so they must
    // equal the file.
    EXPECT_TRUE(Service()->LoadSaveThumbnail("Quicksave0", Png));
    EXPECT_EQ(Png, Storage.GetFile("Quicksave0", ESaveFileKind::Thumbnail));
    EXPECT_FALSE(Service()->LoadSaveThumbnail("Missing", Png));
}

TEST_F(FSaveSystemTest, WithoutABackBufferTheSaveGoesOnWithoutAThumbnail)
{
    AddSavable();
    PassCooldown();
    // A window of no size leaves the capture without a back buffer to read.
    Engine()->GameViewport->GetWindow()->Resize(0, 0);
    ASSERT_TRUE(Service()->TryQuicksave());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Storage.HasFile("Quicksave0", ESaveFileKind::Data));
    EXPECT_FALSE(Storage.HasFile("Quicksave0", ESaveFileKind::Thumbnail));
    // The lock taken for the screenshot has to be released on this path too, or it would go on
    // blocking later saves.
    EXPECT_NE(Service()->GetSaveLockReason(), ESaveLockReason::TakingScreenshot);
}

TEST_F(FSaveSystemTest, TexturesAreDecodedOnceKeptByTheFirstRequestAndDroppedByTheNextSave)
{
    AddSavable();
    PassCooldown();
    ASSERT_TRUE(Service()->SaveToSlot("Slot"));
    ASSERT_TRUE(RunUntilIdle());

    std::vector<FSaveThumbnailTexturePtr> Answers;
    // Both requests are made before a frame has run, so the second cannot find a texture kept by
    // the first, and each gets its own answer.
    for (int32 I = 0; I < 2; ++I)
        EXPECT_TRUE(Service()->RequestSaveThumbnailTexture("Slot", [&](FSaveThumbnailTexturePtr Texture) { Answers.push_back(Texture); }));
    EXPECT_TRUE(Answers.empty());
    // The frame limit turns an answer that does not come into a failed assertion below instead of
    // an endless loop.
    for (int32 Frame = 0; Frame < 200 && Answers.size() < 2; ++Frame)
    {
        NextFrame();
    }
    ASSERT_EQ(Answers.size(), 2u);
    ASSERT_NE(Answers[0], nullptr);
    ASSERT_NE(Answers[1], nullptr);
    EXPECT_EQ(Answers[0]->Width, 320);
    EXPECT_EQ(Service()->GetSaveInfo("Slot").Thumbnail, Answers[0]) << "only the first is kept";

    // Cached: answered at once.
    FSaveThumbnailTexturePtr Cached;
    // No frame runs between this request and the check, so the callback has to be called inside
    // the request itself.
    EXPECT_TRUE(Service()->RequestSaveThumbnailTexture("Slot", [&](FSaveThumbnailTexturePtr Texture) { Cached = Texture; }));
    EXPECT_EQ(Cached, Answers[0]);

    // A new save in the slot drops it.
    PassCooldown();
    ASSERT_TRUE(Service()->SaveToSlot("Slot"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Service()->GetSaveInfo("Slot").Thumbnail, nullptr);

    bool bCalled = false;
    // Starting from a valid texture means the final null check passes only if the callback really
    // delivered null.
    FSaveThumbnailTexturePtr Missing = Answers[0];
    // A request for an unknown slot is still accepted; the failure arrives later, as a null
    // texture in the callback.
    EXPECT_TRUE(Service()->RequestSaveThumbnailTexture("Nowhere", [&](FSaveThumbnailTexturePtr Texture) {
        bCalled = true;
        Missing = Texture;
    }));
    for (int32 Frame = 0; Frame < 200 && !bCalled; ++Frame)
    {
        NextFrame();
    }
    EXPECT_TRUE(bCalled);
    EXPECT_EQ(Missing, nullptr);
}

TEST_F(FSaveSystemTest, ASaveWaitingForItsPictureKeepsLaterSavesOutEvenWhenTheyIgnoreTheLock)
{
    AddSavable();
    PassCooldown();
    ASSERT_TRUE(Service()->TryQuicksave());
    // A single frame is enough to reach the AsyncSaving stage but leaves the picture unfinished,
    // which is the window this test needs.
    NextFrame();
    ASSERT_TRUE(Service()->GetThumbnailCapture()->IsCapturing());
    FLogCapture Capture;
    EXPECT_FALSE(Service()->TryAutosave("Cheat", "", true, EQuestAutosaveType::Debug));
    EXPECT_TRUE(Capture.Contains("even despite ignoring save lock because of save game stage: [AsyncSaving]"));
    // The refused autosave must not disturb the first save, which still ends with its thumbnail,
    // and must leave no file of its own.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Storage.HasFile("Quicksave0", ESaveFileKind::Thumbnail));
    EXPECT_FALSE(Storage.HasFile("Debugsave0", ESaveFileKind::Data));
}

TEST_F(FSaveSystemTest, ASaveWithoutAPictureTakesTheSlotsOldThumbnailAway)
{
    AddSavable();
    PassCooldown();
    ASSERT_TRUE(Service()->SaveToSlot("Slot"));
    ASSERT_TRUE(RunUntilIdle());
    // Without an old thumbnail in place, the check for its absence at the end would prove nothing.
    ASSERT_TRUE(Storage.HasFile("Slot", ESaveFileKind::Thumbnail));
    // A capture that ends without calling back (cancelled with its window) lets the save go on without a picture.
    PassCooldown();
    ASSERT_TRUE(Service()->SaveToSlot("Slot"));
    // Cancelled before a frame has run, so this save gets no picture. The cast is needed because
    // the service gives out its capture as const.
    const_cast<SaveThumbnailCapture*>(Service()->GetThumbnailCapture())->Cancel();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Storage.HasFile("Slot", ESaveFileKind::Data));
    EXPECT_FALSE(Storage.HasFile("Slot", ESaveFileKind::Thumbnail)) << "the old picture belongs to the old save";
}
