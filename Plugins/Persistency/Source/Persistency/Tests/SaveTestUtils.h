#pragma once
// Small helpers of the save format tests: building files byte by byte, writing a payload, opening one.
#include "SaveReaderImpl.h"
#include "SaveWriterImpl.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace SaveTest
{
using FBytes = std::vector<uint8>;

// Appends little-endian values to a byte array.
struct FByteBuilder
{
    FBytes Bytes;

    int32 Size() const { return int32(Bytes.size()); }
    FByteBuilder& Raw(std::string_view Text)
    {
        Bytes.insert(Bytes.end(), Text.begin(), Text.end());
        return *this;
    }
    template <typename T>
    FByteBuilder& Put(T Value)
    {
        uint8 Buffer[sizeof(T)];
        std::memcpy(Buffer, &Value, sizeof(T));
        Bytes.insert(Bytes.end(), Buffer, Buffer + sizeof(T));
        return *this;
    }
    FByteBuilder& U8(uint8 V) { return Put(V); }
    FByteBuilder& U16(uint16 V) { return Put(V); }
    FByteBuilder& I16(int16 V) { return Put(V); }
    FByteBuilder& I32(int32 V) { return Put(V); }
    FByteBuilder& F64(double V) { return Put(V); }
    // A length-prefixed name table entry.
    FByteBuilder& NameEntry(std::string_view Text)
    {
        U8(uint8(Text.size()));
        return Raw(Text);
    }
    FByteBuilder& SectionEntry(uint16 NameIndex, int16 Next, int16 Child, int32 Start, int32 Size)
    {
        return U16(NameIndex).U16(0).I16(Next).I16(Child).I32(Start).I32(Size);
    }
    void PatchI32(size_t Offset, int32 Value) { std::memcpy(Bytes.data() + Offset, &Value, 4); }
};

inline int32 ReadI32(const FBytes& Bytes, size_t Offset)
{
    int32 Value = 0;
    std::memcpy(&Value, Bytes.data() + Offset, 4);
    return Value;
}

// Writes a payload: header, the body that Body writes, tables and footer. Error text (when given) gets
// the writer's error.
inline FBytes WriteSave(FName Format, ESaveVersion Version, const std::function<void(FSaveWriterImpl&)>& Body, FString* OutError = nullptr,
                        bool* bOutOk = nullptr)
{
    FBytes Output;
    FBytes Scratch(SaveFileLayout::ScratchSize);
    FSaveWriterImpl Writer(Output, Scratch, Format, Version);
    Writer.WriteHeader();
    Body(Writer);
    Writer.WriteTablesAndFooter();
    if (OutError)
        *OutError = Writer.GetErrorText();
    if (bOutOk)
        *bOutOk = !Writer.IsError();
    return Output;
}

// A reader over its own copy of the bytes and scratch buffer.
struct FOpenedSave
{
    std::vector<uint8> Scratch = std::vector<uint8>(SaveFileLayout::ScratchSize);
    std::unique_ptr<FSaveReaderImpl> Reader;
    bool bOpened = false;

    explicit FOpenedSave(FBytes Bytes)
    {
        Reader = std::make_unique<FSaveReaderImpl>(std::make_shared<const FBytes>(std::move(Bytes)), Scratch);
        bOpened = Reader->Open();
    }
    FSaveReaderImpl& operator*() { return *Reader; }
    FSaveReaderImpl* operator->() { return Reader.get(); }
};
} // namespace SaveTest
