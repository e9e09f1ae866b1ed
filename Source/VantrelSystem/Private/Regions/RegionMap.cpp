/*
 * Holds a 4-bit bitmap in memory and tells which of its 16 values a pixel has. Read checks the
 * header and the size before it keeps the bytes, which lets GetIndex work with clamped coordinates
 * alone. After a failed Read the map is empty and answers 0 for any pixel.
 */
#include "Regions/RegionMap.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t HeaderBytes = 32; // up to and with the 32-bit read of the bit count
constexpr uint32 BitsPerPixel = 4;

template <typename T>
T ReadAt(const std::vector<uint8>& Bytes, size_t Offset)
{
    // Copied byte by byte because offsets such as 10 and 18 are not aligned for a 32-bit read.
    T Value;
    std::memcpy(&Value, Bytes.data() + Offset, sizeof(T));
    return Value; // little-endian, as the file and this platform are
}
} // namespace

bool FRegionMap::Read(std::vector<uint8> InFile)
{
    *this = FRegionMap();
    if (InFile.size() < HeaderBytes)
    {
        return false;
    }
    const uint32 Offset = ReadAt<uint32>(InFile, 10);
    const int32 InWidth = ReadAt<int32>(InFile, 18);
    const int32 InHeight = ReadAt<int32>(InFile, 22);
    const uint32 BitCount = ReadAt<uint32>(InFile, 28);
    if (BitCount != BitsPerPixel || InWidth <= 0 || InHeight <= 0)
    {
        return false;
    }
    // Rows are padded to whole groups of 4 bytes: 9 pixels take 36 bits, and (36 + 31) / 32 * 4
    // gives 8 bytes.
    const int64 InStride = ((int64(InWidth) * BitsPerPixel + 31) / 32) * 4;
    // Every pixel row must lie inside the file.
    if (int64(Offset) + InStride * int64(InHeight) > int64(InFile.size()))
    {
        return false;
    }
    File = std::move(InFile);
    PixelDataOffset = Offset;
    Width = InWidth;
    Height = InHeight;
    Stride = InStride;
    return true;
}

int32 FRegionMap::GetIndex(int32 X, int32 Y) const
{
    if (File.empty())
    {
        return 0;
    }
    X = std::clamp(X, 0, Width - 1);
    Y = std::clamp(Y, 0, Height - 1);
    // Rows are stored bottom first, so with a Height of 10, Y 0 reads stored row 9. A byte holds
    // two pixels with the even X in the high half: X 4 and X 5 share byte 2 of the row.
    const uint8 Byte = File[size_t(int64(PixelDataOffset) + int64(Height - 1 - Y) * Stride + X / 2)];
    return (X % 2) ? (Byte & 0x0F) : (Byte >> 4);
}
