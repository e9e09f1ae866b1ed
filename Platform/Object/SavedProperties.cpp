#include "Object/SavedProperties.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Object/Property.h"

#include <optional>
#include <utility>

namespace
{
// Layout: per property, a 32-bit little-endian length and the name, then the same for the value's text.
void AppendSavedChunk(std::vector<uint8>& Out, std::string_view Text)
{
    const uint32 Size = uint32(Text.size());
    for (int32 Shift = 0; Shift < 32; Shift += 8)
    {
        Out.push_back(uint8(Size >> Shift));
    }
    Out.insert(Out.end(), Text.begin(), Text.end());
}

std::optional<std::string_view> ReadSavedChunk(const std::vector<uint8>& Bytes, size_t& Offset)
{
    if (Bytes.size() - Offset < 4)
    {
        return std::nullopt;
    }
    uint32 Size = 0;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Size |= uint32(Bytes[Offset + size_t(Index)]) << (8 * Index);
    }
    Offset += 4;
    if (Bytes.size() - Offset < Size)
    {
        return std::nullopt;
    }
    const std::string_view Text(reinterpret_cast<const char*>(Bytes.data() + Offset), Size);
    Offset += Size;
    return Text;
}
} // namespace

void FSavedProperties::Write(const UObject& Object, std::vector<uint8>& OutBytes)
{
    OutBytes.clear();
    for (const FProperty* Property : Object.GetClass()->GetAllProperties())
    {
        if (Property->HasAnyFlags(EPropertyFlags::SaveGame))
        {
            AppendSavedChunk(OutBytes, Property->GetName());
            AppendSavedChunk(OutBytes, Property->ExportText(&Object));
        }
    }
}

namespace
{
// Reads the saved values into the object; with bStopAtRefused a refused value ends the read and is answered,
// otherwise it is skipped with a warning. A cut-short array changes nothing.
FString ReadSavedProperties(UObject& Object, const std::vector<uint8>& Bytes, bool bStopAtRefused)
{
    std::vector<std::pair<std::string_view, std::string_view>> Entries;
    for (size_t Offset = 0; Offset < Bytes.size();)
    {
        const auto Name = ReadSavedChunk(Bytes, Offset);
        const auto Value = Name ? ReadSavedChunk(Bytes, Offset) : std::nullopt;
        if (!Value)
        {
            return QS::Printf("cut short at byte %zu", Offset);
        }
        Entries.emplace_back(*Name, *Value);
    }
    UClass* Class = Object.GetClass();
    for (const auto& [Name, Value] : Entries)
    {
        const FProperty* Property = Class->FindPropertyByName(FName(Name));
        if (!Property || !Property->HasAnyFlags(EPropertyFlags::SaveGame))
        {
            continue;
        }
        FPropertyImportContext Context;
        Context.Outer = &Object;
        if (!Property->ImportText(Value, &Object, Context))
        {
            if (bStopAtRefused)
            {
                return FString(Name) + ": " + Context.Error;
            }
            QS_LOG(LogCore, Warning, "Saved property %s of %s skipped: %s", FString(Name).c_str(), Object.GetPathName().c_str(), Context.Error.c_str());
        }
    }
    return FString();
}
} // namespace

bool FSavedProperties::Read(UObject& Object, const std::vector<uint8>& Bytes)
{
    const FString Problem = ReadSavedProperties(Object, Bytes, false);
    if (!Problem.empty())
    {
        QS_LOG(LogCore, Error, "Saved properties of %s are %s; nothing was read", Object.GetPathName().c_str(), Problem.c_str());
        return false;
    }
    return true;
}

FString FSavedProperties::ReadWhole(UObject& Object, const std::vector<uint8>& Bytes) { return ReadSavedProperties(Object, Bytes, true); }
