#pragma once
// Settings that name a file or a directory.
#include "Object/ObjectMacros.h"
#include "Core/CoreTypes.h"

struct FFilePath
{
    QS_STRUCT(FFilePath)
    FString FilePath;
    bool operator==(const FFilePath&) const = default;
};

struct FDirectoryPath
{
    QS_STRUCT(FDirectoryPath)
    FString Path;
    bool operator==(const FDirectoryPath&) const = default;
};
