#include "Core/Log.h"
#include "SaveGame/PngImage.h"

#include <gtest/gtest.h>

TEST(PngImage, AThumbnailRoundTripsPixelForPixel)
{
    FBgraImage Image;
    Image.Width = 320;
    Image.Height = 180;
    Image.Pixels.resize(size_t(Image.Width) * Image.Height * 4);
    for (size_t I = 0; I < Image.Pixels.size(); I += 4)
    {
        Image.Pixels[I] = uint8(I / 4 % 256);
        Image.Pixels[I + 1] = uint8(I / 4 / 320);
        Image.Pixels[I + 2] = uint8(255 - I / 4 % 256);
        Image.Pixels[I + 3] = 255;
    }
    std::vector<uint8> Png;
    ASSERT_TRUE(FPngImage::Encode(Image, Png));
    ASSERT_GT(Png.size(), 8u);
    EXPECT_EQ(Png[1], 'P');
    FBgraImage Decoded;
    ASSERT_TRUE(FPngImage::Decode(Png, Decoded));
    EXPECT_EQ(Decoded.Width, 320);
    EXPECT_EQ(Decoded.Height, 180);
    EXPECT_EQ(Decoded.Pixels, Image.Pixels);
}

TEST(PngImage, RefusesBadImagesAndDamagedFiles)
{
    FLogCapture Quiet;
    std::vector<uint8> Png;
    FBgraImage Mismatched;
    Mismatched.Width = 4;
    Mismatched.Height = 4;
    Mismatched.Pixels.resize(10);
    EXPECT_FALSE(FPngImage::Encode(Mismatched, Png));
    FBgraImage Tiny;
    Tiny.Width = 2;
    Tiny.Height = 2;
    Tiny.Pixels.assign(16, 200);
    ASSERT_TRUE(FPngImage::Encode(Tiny, Png));
    FBgraImage Decoded;
    // Every cut before the closing 12-byte chunk loses part of the image.
    for (size_t Length = 0; Length < Png.size() - 12; ++Length)
    {
        EXPECT_FALSE(FPngImage::Decode(std::span<const uint8>(Png.data(), Length), Decoded)) << Length;
    }
    // A header that claims a huge image is refused before anything is allocated for it.
    std::vector<uint8> Huge = Png;
    Huge[16] = 0x7F; // width's high byte in the IHDR chunk
    EXPECT_FALSE(FPngImage::Decode(Huge, Decoded));
    EXPECT_FALSE(Decoded.IsValid());
}
