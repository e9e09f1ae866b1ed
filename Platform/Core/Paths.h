#pragma once
// Where the project's configuration, content and the user's saved files are.
#include "Core/CoreTypes.h"

#include <limits>
#include <vector>

namespace FPaths
{
// The project root (holds Config/ and Content/). Defaults to the source tree this build came from.
// The repository checkout this build was configured from (tests find their content under it).
const FString& SourceRoot();
const FString& ProjectDir();
void SetProjectDir(std::string_view Dir);
FString ProjectConfigDir();  // <Project>/Config
FString ProjectContentDir(); // <Project>/Content
// The user's saved directory (user configuration, save games); defaults to <Project>/Saved.
const FString& ProjectSavedDir();
void SetProjectSavedDir(std::string_view Dir);
FString UserConfigDir(); // <Saved>/Config
FString SaveGameDir();   // <Saved>/SaveGames

FString Combine(std::string_view A, std::string_view B);
bool FileExists(std::string_view Path);
bool DirectoryExists(std::string_view Path);
// Creates the directory and its parents; answers whether it exists afterwards.
bool MakeDirectory(std::string_view Path);
FString GetBaseFilename(std::string_view Path); // without directory and extension
FString GetExtension(std::string_view Path);    // without the dot
FString GetPath(std::string_view Path);         // the directory part
} // namespace FPaths

namespace FFileHelper
{
// Opens an existing file for reading, only when it is a regular file: a FIFO, a device or a directory at the
// path is refused at once (it is opened without blocking, then checked), never waited on. Answers the
// descriptor (the caller closes it), or -1 with the reason in OutError ("it is a named pipe, not a file"), which
// stays empty when nothing is there.
int OpenRegularFileForReading(std::string_view Path, FString* OutError = nullptr);
// The whole content of a regular file of at most MaxBytes. False when there is no file, and with an error
// logged that names the path when it is not a regular file, is larger or cannot be read.
bool LoadFileToBytes(std::vector<uint8>& Out, std::string_view Path, int64 MaxBytes = std::numeric_limits<int64>::max());
// What a file that is not a regular file is, from its lstat or stat mode: "a directory", "a named pipe",
// "a symbolic link", "a device", "a socket".
const char* DescribeFileType(uint32 Mode);
// As LoadFileToBytes, into text.
bool LoadFileToString(FString& Out, std::string_view Path);
// Writes beside the target and renames over it, so the file is either the old or the new one.
bool SaveStringToFile(std::string_view Text, std::string_view Path);
} // namespace FFileHelper
