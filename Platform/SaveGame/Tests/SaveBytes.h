#pragma once
// Save data written from text, for tests that only need some recognisable bytes.
#include "Core/CoreTypes.h"

#include <string_view>
#include <vector>

using FBytes = std::vector<uint8>;

inline FBytes Bytes(std::string_view Text) { return FBytes(Text.begin(), Text.end()); }
