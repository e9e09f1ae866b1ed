#pragma once
// What the save writer and the save reader share: the versions of the save, named sections and short
// strings. Savables get one of these in Save and Load and test GetSaveVersion() before reading data that a
// later version added.
//
// Sections: every savable's data sits in a section named after it, and sections nest. The writer opens
// a section wherever it is; the reader finds it by name among the sections of the same level (in any
// order), and closing a section on the reader moves past whatever of it was not read.
#include "SaveFileLayout.h"
#include "SaveGame/Archive.h"
#include "SaveVersion.h"

class SaveArchiveBase : public FArchive
{
public:
    virtual ESaveVersion GetSaveVersion() const = 0;
    virtual EGameVersion GetGameVersion() const = 0;

    // Writer: opens a new section inside the innermost open one (false and the error state when the save
    // has too many). Reader: finds the section among the current level's and moves to its start; false
    // when there is none (the caller decides whether that is an error).
    virtual bool OpenSection(FName Name) = 0;
    // Closes the innermost section; closing when none is open is an error.
    virtual void CloseSection() = 0;
    // Bytes between the position and the end of the innermost open section; the bytes left in the whole archive
    // when the archive does not know where that section ends (a writer, an archive without sections).
    virtual int64 RemainingSectionBytes() const { return RemainingBytes(); }
    // For loading counts of a section's records: whether Count records of at least MinElementBytes each fit in
    // what is left of the section.
    bool CanHoldInSection(int64 Count, int64 MinElementBytes) const { return CountFits(Count, MinElementBytes, RemainingSectionBytes()); }

    // A short string: a uint8 count of characters, then one byte per character (the low 8 bits of its
    // code, so characters above 255 lose their high byte). The writer refuses more than 255 characters.
    void SerializeShortString(FString& Value);

    // An archive logs its first error unless the one driving it reports that error itself, once, with what the
    // archive cannot know (the section, the slot).
    void SetLogsErrors(bool bLogs) { bLogsErrors = bLogs; }
    // A savable refusing its record puts the archive in error with this reason unless the record's reader gave one:
    // the save system reports the refusal in one line, with the section and the archive's reason.
    void RefuseRecord(const FString& Reason)
    {
        if (!IsError())
        {
            SetError(Reason);
        }
    }
    // Whether savables log the records they write or read, as a save or a load reports them: off for a state the
    // save system keeps in memory for a while, which is neither.
    void SetReportsRecords(bool bReports) { bReportsRecords = bReports; }
    bool ReportsRecords() const { return bReportsRecords; }

protected:
    explicit SaveArchiveBase(bool bLoading);
    void OnError(const FString& Reason) override;

private:
    bool bLogsErrors = true;
    bool bReportsRecords = true;
};

// Opens a section for its lifetime: `SaveSection Section(Ar, "WorldInfo"); if (!Section) ...`
class SaveSection
{
public:
    SaveSection(SaveArchiveBase& InArchive, FName Name) : Archive(InArchive), bOpen(InArchive.OpenSection(Name)) {}
    ~SaveSection()
    {
        if (bOpen)
        {
            Archive.CloseSection();
        }
    }
    QS_NONCOPYABLE(SaveSection)

    bool IsOpen() const { return bOpen; }
    explicit operator bool() const { return bOpen; }

private:
    SaveArchiveBase& Archive;
    bool bOpen;
};
