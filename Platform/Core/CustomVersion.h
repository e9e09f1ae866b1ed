#pragma once
// Custom versions: a data layout's key, version number and friendly name, registered at start-up by the module
// that owns the layout. A saved document records the versions its objects declared; an object loaded from it asks,
// in PostLoad (a structure, in its step after import), which number the document recorded (none when the document
// predates the key).
//
//   One .cpp:  static const FCustomVersionRegistration GRegisterMyVersion(MyGuid, 0, "MyLayout");
//
// Loading a map sets the document's versions for the current thread while its objects load and run PostLoad
// (FScopedLoadCustomVersions); tests set them the same way.
#include "Core/CoreTypes.h"
#include "Core/Guid.h"

#include <optional>
#include <utility>
#include <vector>

struct FCustomVersion
{
    FGuid Key;
    int32 Version = 0;
    FString FriendlyName;
};

// The versions a document recorded (or an archive declared), by key.
class FCustomVersionContainer
{
public:
    // Adds the key or replaces its number.
    void SetVersion(const FGuid& Key, int32 Version);
    std::optional<int32> GetVersion(const FGuid& Key) const;
    const std::vector<std::pair<FGuid, int32>>& GetAll() const { return Versions; }
    bool IsEmpty() const { return Versions.empty(); }

    // The versions of the document whose objects load on this thread; empty outside a load.
    static const FCustomVersionContainer& GetCurrentLoad();

private:
    std::vector<std::pair<FGuid, int32>> Versions;
};

// Makes the container the current load's versions until it goes out of scope (scopes nest).
class FScopedLoadCustomVersions
{
public:
    explicit FScopedLoadCustomVersions(const FCustomVersionContainer& Versions);
    ~FScopedLoadCustomVersions();
    FScopedLoadCustomVersions(const FScopedLoadCustomVersions&) = delete;
    FScopedLoadCustomVersions& operator=(const FScopedLoadCustomVersions&) = delete;

private:
    const FCustomVersionContainer* Previous;
};

// The version a content document loading on this thread was written with: its recorded number, else the registered
// version (a document that names none was written by this build), else 0.
int32 GetCustomVersion(const FGuid& Key);

namespace FCustomVersionRegistry
{
// The registered version of the key, or none.
const FCustomVersion* Find(const FGuid& Key);
std::vector<FCustomVersion> GetAll();
} // namespace FCustomVersionRegistry

// Registers a version for the program's life; a second registration of one key is a start-up error.
class FCustomVersionRegistration
{
public:
    FCustomVersionRegistration(const FGuid& Key, int32 Version, const char* FriendlyName);
    ~FCustomVersionRegistration();
    FCustomVersionRegistration(const FCustomVersionRegistration&) = delete;
    FCustomVersionRegistration& operator=(const FCustomVersionRegistration&) = delete;

private:
    FGuid Key;
};
