/*
 * Appends what is saved to a byte vector, or reads such a vector from the front through ReadAt.
 * For a round trip, save through one archive and hand its Bytes to a second one through the
 * loading constructor. After an error Serialize does nothing, so later reads leave their targets
 * untouched.
 */
#pragma once
// Save-record tests: a save archive over bytes in memory, of one save version, without sections.
#include "SaveArchiveBase.h"

#include <cstring>
#include <vector>

class FMemorySaveArchive final : public SaveArchiveBase
{
public:
    explicit FMemorySaveArchive(ESaveVersion InVersion) : SaveArchiveBase(false), Version(InVersion) {}
    FMemorySaveArchive(ESaveVersion InVersion, std::vector<uint8> InBytes) : SaveArchiveBase(true), Version(InVersion), Bytes(std::move(InBytes)) {}

    ESaveVersion GetSaveVersion() const override { return Version; }
    EGameVersion GetGameVersion() const override { return EGameVersion::Current; }
    bool OpenSection(FName) override { return true; }
    void CloseSection() override {}
    void Serialize(void* Data, int64 Num) override
    {
        if (IsError())
            return;
        if (IsSaving())
        {
            const auto* From = static_cast<const uint8*>(Data);
            Bytes.insert(Bytes.end(), From, From + Num);
            return;
        }
        // With 8 bytes held and ReadAt at 6, a read of 4 fails (10 > 8): the caller gets zeros and
        // ReadAt stays at 6.
        if (ReadAt + size_t(Num) > Bytes.size())
        {
            std::memset(Data, 0, size_t(Num));
            SetError("read past the end");
            return;
        }
        std::memcpy(Data, Bytes.data() + ReadAt, size_t(Num));
        ReadAt += size_t(Num);
    }
    int64 Tell() const override { return IsSaving() ? int64(Bytes.size()) : int64(ReadAt); }
    int64 TotalSize() const override { return int64(Bytes.size()); }

    ESaveVersion Version;
    std::vector<uint8> Bytes;
    size_t ReadAt = 0;
};
