#pragma once
// The region map: an uncompressed bitmap of four bits per pixel whose pixel values are region indices.
// Only the pixel-data offset (u32 at byte 10), the width (i32 at 18), the height (i32 at 22) and the bit
// count (read as 32 bits at 28) are used; rows are stored bottom-up with a stride of
// ((width * 4 + 31) / 32) * 4 bytes, and the high nibble of a byte is the even pixel.
//
// Nothing in the file is trusted: another bit count, a width or height of 0 or less, or pixel rows that do not
// fit the file make the read fail, and a failed read leaves the map empty (every pixel then holds 0).
#include "Core/CoreTypes.h"

#include <vector>

class FRegionMap
{
public:
    // Takes the whole file; false (and an empty map) when it is not a usable 4-bit bitmap.
    bool Read(std::vector<uint8> File);
    bool IsEmpty() const { return File.empty(); }
    int32 GetWidth() const { return Width; }
    int32 GetHeight() const { return Height; }
    // The region index of the pixel, the pixel clamped into the map; 0 for an empty map.
    int32 GetIndex(int32 X, int32 Y) const;

private:
    std::vector<uint8> File;
    uint32 PixelDataOffset = 0;
    int32 Width = 0;
    int32 Height = 0;
    int64 Stride = 0;
};
