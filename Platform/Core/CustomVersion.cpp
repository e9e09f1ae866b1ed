/*
 * Holds two sources of version numbers: a process-wide, mutex-guarded table filled by registration
 * objects, and a per-thread pointer to the versions of the document being loaded. GetCustomVersion
 * joins them, asking the document first and the table second. The scope object sets the pointer
 * and restores it afterwards.
 */
#include "Core/CustomVersion.h"

#include "Core/Log.h"

#include <algorithm>
#include <mutex>

namespace
{
struct FCustomVersionTable
{
    std::mutex Mutex;
    std::vector<FCustomVersion> Entries;
};
FCustomVersionTable& VersionTable()
{
    static FCustomVersionTable* Table = new FCustomVersionTable; // outlives every static registration
    return *Table;
}
// Borrowed, not owned: the container given to FScopedLoadCustomVersions must outlive that scope.
// Being thread-local, a load on one thread does not affect lookups on another.
thread_local const FCustomVersionContainer* GCurrentLoadVersions = nullptr;
} // namespace

void FCustomVersionContainer::SetVersion(const FGuid& Key, int32 Version)
{
    for (auto& [K, V] : Versions)
    {
        if (K == Key)
        {
            V = Version;
            return;
        }
    }
    Versions.emplace_back(Key, Version);
}

std::optional<int32> FCustomVersionContainer::GetVersion(const FGuid& Key) const
{
    for (const auto& [K, V] : Versions)
    {
        if (K == Key)
            return V;
    }
    return std::nullopt;
}

const FCustomVersionContainer& FCustomVersionContainer::GetCurrentLoad()
{
    // A static empty container lets callers take a reference without a null test when no load is
    // running.
    static const FCustomVersionContainer Empty;
    return GCurrentLoadVersions ? *GCurrentLoadVersions : Empty;
}

// Remembers the outer scope's pointer so that the destructor can put it back; nested scopes must
// therefore end in reverse order.
FScopedLoadCustomVersions::FScopedLoadCustomVersions(const FCustomVersionContainer& Versions) : Previous(GCurrentLoadVersions)
{
    GCurrentLoadVersions = &Versions;
}
FScopedLoadCustomVersions::~FScopedLoadCustomVersions() { GCurrentLoadVersions = Previous; }

const FCustomVersion* FCustomVersionRegistry::Find(const FGuid& Key)
{
    FCustomVersionTable& Table = VersionTable();
    std::lock_guard Lock(Table.Mutex);
    // Entries are only appended during static initialisation, so the address stays valid afterwards.
    for (const FCustomVersion& Entry : Table.Entries)
    {
        if (Entry.Key == Key)
            return &Entry;
    }
    return nullptr;
}

std::vector<FCustomVersion> FCustomVersionRegistry::GetAll()
{
    FCustomVersionTable& Table = VersionTable();
    std::lock_guard Lock(Table.Mutex);
    return Table.Entries;
}

FCustomVersionRegistration::FCustomVersionRegistration(const FGuid& InKey, int32 Version, const char* FriendlyName) : Key(InKey)
{
    FCustomVersionTable& Table = VersionTable();
    std::lock_guard Lock(Table.Mutex);
    for (const FCustomVersion& Entry : Table.Entries)
    {
        // Keys must be unique, because Find returns the first match and the destructor erases by
        // key alone.
        if (Entry.Key == Key)
            QSFatalError("custom version " + Key.ToString() + " (" + FriendlyName + ") is registered twice");
    }
    Table.Entries.push_back(FCustomVersion{Key, Version, FriendlyName});
}

FCustomVersionRegistration::~FCustomVersionRegistration()
{
    FCustomVersionTable& Table = VersionTable();
    std::lock_guard Lock(Table.Mutex);
    std::erase_if(Table.Entries, [this](const FCustomVersion& Entry) { return Entry.Key == Key; });
}

int32 GetCustomVersion(const FGuid& Key)
{
    // Tests whether a number was recorded, not whether it is nonzero: with 0 recorded and 3
    // registered the answer is 0.
    if (const std::optional<int32> Recorded = FCustomVersionContainer::GetCurrentLoad().GetVersion(Key))
    {
        return *Recorded;
    }
    const FCustomVersion* Registered = FCustomVersionRegistry::Find(Key);
    return Registered ? Registered->Version : 0;
}
