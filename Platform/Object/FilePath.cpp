/*
 * Registers both path structures, each with its one string as a property.
 */
#include "Object/FilePath.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FFilePath, "CoreUObject", [](auto& S) { QS_PROPERTY(S, FilePath); })
QS_IMPLEMENT_STRUCT(FDirectoryPath, "CoreUObject", [](auto& S) { QS_PROPERTY(S, Path); })
