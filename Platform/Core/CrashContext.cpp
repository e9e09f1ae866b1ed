/*
 * Keeps the crash data in one mutex-guarded list that every function here reaches through Data().
 * Writers and readers wait for the lock, while the crash printer only tries it. Entries stay in a
 * vector rather than a map, which preserves insertion order and makes each lookup a linear scan.
 */
#include "Core/CrashContext.h"

#include "Core/StringUtils.h"

#include <algorithm>
#include <mutex>

namespace
{
struct FGameData
{
    std::mutex Mutex;
    std::vector<std::pair<FString, FString>> Entries;
};

FGameData& Data()
{
    static FGameData Instance;
    return Instance;
}
} // namespace

void FGenericCrashContext::SetGameData(std::string_view Key, std::string_view Value)
{
    FGameData& D = Data();
    std::lock_guard Lock(D.Mutex);
    // This search keeps keys unique without regard to case: setting "Quest" and then "QUEST"
    // leaves one entry, still spelled "Quest".
    auto It = std::find_if(D.Entries.begin(), D.Entries.end(), [Key](const auto& Entry) { return QS::EqualsIgnoreCase(Entry.first, Key); });
    if (Value.empty())
    {
        if (It != D.Entries.end())
        {
            D.Entries.erase(It);
        }
    }
    else if (It != D.Entries.end())
    {
        // In place: a value set again and again (where the player stands) reuses the entry's storage.
        It->second.assign(Value);
    }
    else
    {
        D.Entries.emplace_back(FString(Key), FString(Value));
    }
}

FString FGenericCrashContext::GetGameData(std::string_view Key)
{
    FGameData& D = Data();
    std::lock_guard Lock(D.Mutex);
    for (const auto& [Name, Value] : D.Entries)
    {
        if (QS::EqualsIgnoreCase(Name, Key))
        {
            // The copy is made while the lock is held, so the caller's string does not depend on
            // later changes.
            return Value;
        }
    }
    return FString();
}

std::vector<std::pair<FString, FString>> FGenericCrashContext::GetAllGameData()
{
    FGameData& D = Data();
    std::lock_guard Lock(D.Mutex);
    return D.Entries;
}

void FGenericCrashContext::PrintGameData(std::FILE* Stream)
{
    FGameData& D = Data();
    std::unique_lock Lock(D.Mutex, std::try_to_lock);
    if (!Lock.owns_lock())
    {
        return;
    }
    for (const auto& [Name, Value] : D.Entries)
    {
        std::fprintf(Stream, "Crash context: %s=%s\n", Name.c_str(), Value.c_str());
    }
}
