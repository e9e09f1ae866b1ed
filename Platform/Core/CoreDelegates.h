#pragma once
// Process-wide hooks that the platform calls and modules bind at start-up.
#include "Core/Delegate.h"

#include <array>

namespace FCoreDelegates
{
// Asked for the 32-byte key when an encrypted content archive is mounted; answers false when there is none.
using FContentArchiveKeyDelegate = TDelegate<bool(std::array<uint8, 32>& OutKey)>;
FContentArchiveKeyDelegate& GetContentArchiveKeyDelegate();
// The project's name; empty until the primary game module names its project.
FString& ProjectName();
} // namespace FCoreDelegates
