/*
 * Converts raw BGRA pixels to PNG bytes and back with libpng's simplified API. Both directions
 * check the dimensions before allocating a buffer, empty their output first and leave it empty on
 * failure, so a caller that gets false never holds a partial result.
 */
#include "SaveGame/PngImage.h"
#include "Core/Log.h"

#include <png.h>

QS_DECLARE_LOG_CATEGORY(LogPngImage);
QS_DEFINE_LOG_CATEGORY(LogPngImage, Log);

bool FPngImage::Encode(const FBgraImage& Image, std::vector<uint8>& OutPng)
{
    OutPng.clear();
    if (!Image.IsValid() || Image.Width > MaxDimension || Image.Height > MaxDimension)
    {
        QS_LOG(LogPngImage, Warning, "Encode: an image of %d x %d with %zu bytes is refused", Image.Width, Image.Height, Image.Pixels.size());
        return false;
    }
    png_image Png{};
    Png.version = PNG_IMAGE_VERSION;
    Png.width = png_uint_32(Image.Width);
    Png.height = png_uint_32(Image.Height);
    // With this format and the row stride of 0 passed below, libpng takes rows as packed: a 2 x 2
    // image is 8 bytes a row, 16 in all.
    Png.format = PNG_FORMAT_BGRA;
    png_alloc_size_t Size = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&Png, nullptr, &Size, 0, Image.Pixels.data(), 0, nullptr))
    {
        QS_LOG(LogPngImage, Warning, "Encode: %s", Png.message);
        return false;
    }
    OutPng.resize(Size);
    if (!png_image_write_to_memory(&Png, OutPng.data(), &Size, 0, Image.Pixels.data(), 0, nullptr))
    {
        QS_LOG(LogPngImage, Warning, "Encode: %s", Png.message);
        OutPng.clear();
        return false;
    }
    OutPng.resize(Size);
    return true;
}

bool FPngImage::Decode(std::span<const uint8> Bytes, FBgraImage& OutImage)
{
    OutImage = FBgraImage();
    png_image Png{};
    Png.version = PNG_IMAGE_VERSION;
    if (Bytes.empty() || !png_image_begin_read_from_memory(&Png, Bytes.data(), Bytes.size()))
    {
        QS_LOG(LogPngImage, Warning, "Decode: not a PNG (%s)", Bytes.empty() ? "no bytes" : Png.message);
        return false;
    }
    if (Png.width == 0 || Png.height == 0 || Png.width > png_uint_32(MaxDimension) || Png.height > png_uint_32(MaxDimension))
    {
        QS_LOG(LogPngImage, Warning, "Decode: an image of %u x %u is refused", Png.width, Png.height);
        // The begun read holds libpng state; leaving before png_image_finish_read needs this free.
        png_image_free(&Png);
        return false;
    }
    // Beginning the read set the format to the file's own. Overriding it before PNG_IMAGE_SIZE is
    // used makes a 320 x 180 image take 230400 bytes whatever the file stores.
    Png.format = PNG_FORMAT_BGRA;
    std::vector<uint8> Pixels(PNG_IMAGE_SIZE(Png));
    if (!png_image_finish_read(&Png, nullptr, Pixels.data(), 0, nullptr))
    {
        QS_LOG(LogPngImage, Warning, "Decode: %s", Png.message);
        png_image_free(&Png);
        return false;
    }
    OutImage.Width = int32(Png.width);
    OutImage.Height = int32(Png.height);
    OutImage.Pixels = std::move(Pixels);
    return true;
}
