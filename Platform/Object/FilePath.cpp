#include "Object/FilePath.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FFilePath, "CoreUObject", [](auto& S) { S.Property("FilePath", &FFilePath::FilePath); })
QS_IMPLEMENT_STRUCT(FDirectoryPath, "CoreUObject", [](auto& S) { S.Property("Path", &FDirectoryPath::Path); })
