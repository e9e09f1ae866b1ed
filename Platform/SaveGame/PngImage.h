#pragma once
// PNG encoding and decoding of 8-bit BGRA images (save thumbnails). Decoding refuses damaged files and
// images larger than MaxDimension on either side, so a hostile thumbnail cannot exhaust memory.
#include "Core/CoreTypes.h"

#include <span>
#include <vector>

struct FBgraImage
{
    int32 Width = 0;
    int32 Height = 0;
    // Width * Height pixels, 4 bytes each (B, G, R, A), rows top to bottom without padding.
    std::vector<uint8> Pixels;

    bool IsValid() const { return Width > 0 && Height > 0 && Pixels.size() == size_t(Width) * size_t(Height) * 4; }
};

namespace FPngImage
{
inline constexpr int32 MaxDimension = 8192;

bool Encode(const FBgraImage& Image, std::vector<uint8>& OutPng);
bool Decode(std::span<const uint8> Png, FBgraImage& OutImage);
} // namespace FPngImage
