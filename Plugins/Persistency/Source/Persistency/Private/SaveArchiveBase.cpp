/*
 * Sets up the flags common to save archives, logs errors under the archive's name, and reads and
 * writes short strings as one count byte followed by one byte per character.
 */
#include "SaveArchiveBase.h"
#include "PersistencyLog.h"
#include "SaveTextCodec.h"

SaveArchiveBase::SaveArchiveBase(bool bLoading)
{
    SetIsLoading(bLoading);
    SetIsSaveGame(true);
    SetIsPersistent(false);
}

void SaveArchiveBase::OnError(const FString& Reason)
{
    if (bLogsErrors)
    {
        QS_LOG(LogPersistency, Error, "%s: %s", GetArchiveName().c_str(), Reason.c_str());
    }
}

void SaveArchiveBase::SerializeShortString(FString& Value)
{
    if (IsSaving())
    {
        FString Bytes;
        const int64 Characters = SaveTextCodec::AppendLowBytes(Value, Bytes);
        // Must come before the count is narrowed to a byte; a string that is too long sets an
        // error and writes nothing.
        if (Characters > SaveFileLayout::MaxShortStringCharacters)
        {
            SetError(QS::Printf("short string of %lld characters is longer than %d", (long long)Characters,
                                SaveFileLayout::MaxShortStringCharacters));
            return;
        }
        uint8 Count = uint8(Characters);
        *this << Count;
        Serialize(Bytes.data(), int64(Bytes.size()));
        return;
    }
    uint8 Count = 0;
    *this << Count;
    // Cleared before the checks, so a failed read leaves an empty string, not the old value.
    Value.clear();
    if (IsError() || !IsCountPlausible(Count, 1))
    {
        return;
    }
    uint8 Bytes[SaveFileLayout::MaxShortStringCharacters];
    Serialize(Bytes, Count);
    if (!IsError())
    {
        Value = SaveTextCodec::Widen(std::span<const uint8>(Bytes, Count));
    }
}
