/*
 * Keeps message entries in one process-wide list and prints each to the log. Instances hold just a
 * category; the list and its mutex are shared, and every access to the list here takes that lock.
 */
#include "Core/MessageLog.h"
#include "Core/Log.h"

#include <mutex>

QS_DEFINE_LOG_CATEGORY(LogMessageLog, Log);

namespace
{
std::mutex& EntriesMutex()
{
    static std::mutex Mutex;
    return Mutex;
}
std::vector<FMessageLogEntry>& Entries()
{
    static std::vector<FMessageLogEntry> List;
    return List;
}
} // namespace

void FMessageLog::Add(EMessageSeverity Severity, const FString& Key, const FString& Text) const
{
    {
        // The inner block releases the mutex before printing, so slow log output doesn't hold up
        // other threads. The mutex is not recursive: a log call that re-entered this class under
        // the lock would deadlock.
        std::scoped_lock Lock(EntriesMutex());
        Entries().push_back({Category, Severity, Key, Text});
    }
    switch (Severity)
    {
    case EMessageSeverity::Error:
        QS_LOG(LogMessageLog, Error, "[%s] %s: %s", Category.c_str(), Key.c_str(), Text.c_str());
        break;
    case EMessageSeverity::Warning:
        QS_LOG(LogMessageLog, Warning, "[%s] %s: %s", Category.c_str(), Key.c_str(), Text.c_str());
        break;
    case EMessageSeverity::Info:
        QS_LOG(LogMessageLog, Log, "[%s] %s: %s", Category.c_str(), Key.c_str(), Text.c_str());
        break;
    }
}

std::vector<FMessageLogEntry> FMessageLog::GetEntries()
{
    std::scoped_lock Lock(EntriesMutex());
    // The copy is made before the lock is released, so later additions don't affect it.
    return Entries();
}

int32 FMessageLog::Count(const FString& Category, const FString& Key)
{
    std::scoped_lock Lock(EntriesMutex());
    int32 Found = 0;
    for (const FMessageLogEntry& Entry : Entries())
    {
        Found += (Entry.Category == Category && Entry.Key == Key) ? 1 : 0;
    }
    return Found;
}

void FMessageLog::ClearEntries()
{
    std::scoped_lock Lock(EntriesMutex());
    Entries().clear();
}
