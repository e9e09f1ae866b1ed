#pragma once
// A stub's debug log: the last lines written about it, kept in a ring (oldest first when read).
#include "Object/Object.h"

#include <vector>

QS_ENUM(EStubLogSeverity, uint8, Message = 0, Warning = 1, Error = 2)

class UActorStubDebugLogLine : public UObject
{
    QS_CLASS(UActorStubDebugLogLine, UObject)
public:
    EStubLogSeverity Severity = EStubLogSeverity::Message;
    FString Line;
};

class UActorStubDebug : public UObject
{
    QS_CLASS(UActorStubDebug, UObject)
public:
    // The debug drawing shows the stub's stored location.
    bool bShowLocation = false;
    // The ring's elements; once full, OldestIndex names the oldest line and the next one written replaces it.
    std::vector<UActorStubDebugLogLine*> LogLines;
    int32 OldestIndex = 0;

    // The lines in the order they were written: from the oldest to the end of the array, then from its start up to
    // the oldest.
    std::vector<UActorStubDebugLogLine*> GetLogLines() const;
};
