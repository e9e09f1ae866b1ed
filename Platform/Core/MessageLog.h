#pragma once
// The message log: entries for the people who build the game's content (a missing link, a broken set-up), each with
// its category, severity, a key naming the kind of problem and its text. Every entry is also printed to the log
// (category LogMessageLog) and kept for tests and tools to read. Any thread.
#include "Core/CoreTypes.h"

#include <vector>

enum class EMessageSeverity : uint8
{
    Error,
    Warning,
    Info,
};

struct FMessageLogEntry
{
    FString Category;
    EMessageSeverity Severity = EMessageSeverity::Info;
    FString Key;
    FString Text;
};

class FMessageLog
{
public:
    explicit FMessageLog(FString InCategory) : Category(std::move(InCategory)) {}

    void Error(const FString& Key, const FString& Text) const { Add(EMessageSeverity::Error, Key, Text); }
    void Warning(const FString& Key, const FString& Text) const { Add(EMessageSeverity::Warning, Key, Text); }
    void Info(const FString& Key, const FString& Text) const { Add(EMessageSeverity::Info, Key, Text); }
    void Add(EMessageSeverity Severity, const FString& Key, const FString& Text) const;

    // Every entry kept since the last clear, in the order added.
    static std::vector<FMessageLogEntry> GetEntries();
    // How many kept entries have the category and key.
    static int32 Count(const FString& Category, const FString& Key);
    static void ClearEntries();

private:
    FString Category;
};
