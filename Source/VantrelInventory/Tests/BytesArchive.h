/*
 * Keeps a byte stream in memory: a default-constructed archive appends what it serializes to
 * Bytes, while one built from bytes copies them out from Cursor and so reads back what another
 * wrote.
 */
#pragma once
// Test archives of the inventory records.
#include "SaveGame/Archive.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A byte stream in memory; names go as text.
class FBytesArchive : public FArchive
{
public:
    FBytesArchive() { SetIsLoading(false); }
    explicit FBytesArchive(std::vector<uint8> InBytes) : Bytes(std::move(InBytes)) { SetIsLoading(true); }
    void Serialize(void* Data, int64 Num) override
    {
        if (IsError())
        {
            if (IsLoading())
                std::memset(Data, 0, size_t(Num));
            return;
        }
        if (IsLoading())
        {
            // Cursor never passes the size, so the subtraction cannot wrap. A read that does not
            // fit yields zeros, sets the error and leaves Cursor in place.
            if (Num < 0 || size_t(Num) > Bytes.size() - Cursor)
            {
                std::memset(Data, 0, size_t(std::max<int64>(Num, 0)));
                SetError("read past the end");
                return;
            }
            std::memcpy(Data, Bytes.data() + Cursor, size_t(Num));
            Cursor += size_t(Num);
            return;
        }
        const auto* From = static_cast<const uint8*>(Data);
        Bytes.insert(Bytes.end(), From, From + Num);
    }
    int64 Tell() const override { return int64(IsLoading() ? Cursor : Bytes.size()); }
    int64 TotalSize() const override { return int64(Bytes.size()); }
    std::vector<uint8> Bytes;

private:
    size_t Cursor = 0;
};
