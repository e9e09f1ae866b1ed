/*
 * Translates between the JSON metadata stored with a save and the record shown for its slot.
 * Reading parses the text, takes its "Meta" object and fetches fields one by one; a missing field
 * or one of the wrong kind gives 0, false or an empty string instead of an error. Writing builds
 * the same "Meta" object from a list of typed values. Both sides take their field names from the
 * key enum, so renaming an enumerator changes the stored format.
 */
#include "SaveMetadata.h"
#include "Core/Math.h"
#include "Core/StringUtils.h"
#include "Object/Class.h"

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace
{
const FJson* FindField(const FJson& Meta, ESaveMetadataKey Key)
{
    if (!Meta.is_object())
        return nullptr;
    const auto It = Meta.find(GetSaveMetadataKeyName(Key));
    return It == Meta.end() ? nullptr : &*It;
}

FGuid ReadGuid(const FJson& Meta, ESaveMetadataKey Key)
{
    FGuid Guid;
    FGuid::Parse(ReadSaveMetadataString(Meta, Key), Guid);
    return Guid;
}

// Prefers the type's name, which does not depend on the enum's numbering, and falls back to the
// number when the name is missing or unknown.
ESaveType TypeFromMeta(const FJson& Meta)
{
    if (const FJson* TypeString = FindField(Meta, ESaveMetadataKey::TypeString); TypeString && TypeString->is_string())
    {
        const int64 Value = StaticEnum<ESaveType>()->GetValueByName(TypeString->get_ref<const std::string&>());
        if (Value != INDEX_NONE)
            return ESaveType(Value);
    }
    const int32 Type = ReadSaveMetadataNumber(Meta, ESaveMetadataKey::Type);
    const FString SaveName = ReadSaveMetadataString(Meta, ESaveMetadataKey::SaveName);
    // Older saves numbered the types differently; their slot names tell the two ambiguous ones apart.
    if (Type == 3)
        return QS::StartsWith(SaveName, "ReturnToSafety") ? ESaveType::ReturnToSafetyAuto : ESaveType::Debug;
    // As with 3 above: a 4 whose save name is "Quick2" becomes Quick, and with another name Debug.
    // The remaining numbers are taken as enum values directly, and a missing one counts as 0.
    if (Type == 4)
        return QS::StartsWith(SaveName, "Quick") ? ESaveType::Quick : ESaveType::Debug;
    return ESaveType(uint8(Type));
}

void ToJson(nlohmann::ordered_json& Out, const SaveMetadataValue& Value)
{
    std::visit(
        [&Out](const auto& V) {
            using T = std::decay_t<decltype(V)>;
            // Stored as a floating-point number, so 5 is written as 5.0 and values above 2^53 may
            // be rounded.
            if constexpr (std::is_same_v<T, uint64>)
                Out = double(V);
            else
                Out = V;
        },
        Value);
}
} // namespace

const FString& GetSaveMetadataKeyName(ESaveMetadataKey Key)
{
    static const auto Names = [] {
        // Indexed by enum value, so the keys must run from 0 without gaps and PlaythroughId must
        // stay the highest; a key above it would get the empty name.
        std::array<FString, size_t(ESaveMetadataKey::PlaythroughId) + 1> Result;
        for (size_t I = 0; I < Result.size(); ++I)
            Result[I] = StaticEnum<ESaveMetadataKey>()->GetNameStringByValue(int64(I));
        return Result;
    }();
    static const FString Unknown;
    return size_t(Key) < Names.size() ? Names[size_t(Key)] : Unknown;
}

int32 ReadSaveMetadataNumber(const FJson& Meta, ESaveMetadataKey Key)
{
    const FJson* Field = FindField(Meta, Key);
    // A number in quotes does not count as a number: "7" reads as 0, while 7.9 reads as 7.
    if (!Field || !Field->is_number())
        return 0;
    const double Value = Field->get<double>();
    // An infinity is no number the metadata meant either.
    return std::isfinite(Value) ? FMath::TruncToInt32(Value) : 0;
}

FString ReadSaveMetadataString(const FJson& Meta, ESaveMetadataKey Key)
{
    const FJson* Field = FindField(Meta, Key);
    return Field && Field->is_string() ? Field->get<std::string>() : FString();
}

bool ReadSaveMetadataBool(const FJson& Meta, ESaveMetadataKey Key)
{
    const FJson* Field = FindField(Meta, Key);
    // Only a JSON true counts; the number 1 reads as false.
    return Field && Field->is_boolean() && Field->get<bool>();
}

std::shared_ptr<const FJson> ParseSaveMetadata(std::string_view MetadataText)
{
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // check turns into null.
    FJson Document = FJson::parse(MetadataText.begin(), MetadataText.end(), nullptr, false);
    if (Document.is_discarded() || !Document.is_object())
        return nullptr;
    const auto It = Document.find("Meta");
    if (It == Document.end() || !It->is_object())
        return nullptr;
    return std::make_shared<const FJson>(std::move(*It));
}

// The text "Empty", in any case, is a marker for a slot without metadata and is ruled out before
// parsing.
bool IsSaveMetadataValid(std::string_view MetadataText)
{
    return !MetadataText.empty() && !QS::EqualsIgnoreCase(MetadataText, "Empty") && ParseSaveMetadata(MetadataText) != nullptr;
}

// Tells the failures apart: no text gives "BrokenMeta", the marker gives "Empty", and text that
// does not parse gives "INVALID". Valid metadata without a save name gives an empty string.
FString GetSaveSlotDisplayName(std::string_view MetadataText)
{
    if (MetadataText.empty())
        return "BrokenMeta";
    if (QS::EqualsIgnoreCase(MetadataText, "Empty"))
        return "Empty";
    const auto Meta = ParseSaveMetadata(MetadataText);
    return Meta ? ReadSaveMetadataString(*Meta, ESaveMetadataKey::SaveName) : FString("INVALID");
}

ESaveType GetSaveTypeFromMetadata(std::string_view MetadataText)
{
    const auto Meta = ParseSaveMetadata(MetadataText);
    // Manual applies only when the metadata cannot be read at all; readable metadata without a
    // type goes through the fallback in TypeFromMeta.
    return Meta ? TypeFromMeta(*Meta) : ESaveType::Manual;
}

// Fills a slot's record from its metadata. The name is set first, so a slot whose metadata is
// empty or unreadable is still listed, with bHasMetadata at its default and the other fields
// untouched.
FUISaveInfo MakeSaveInfo(std::string_view SlotName, std::string_view MetadataText)
{
    FUISaveInfo Info;
    Info.Name = FString(SlotName);
    Info.DisplayName = Info.Name;
    if (MetadataText.empty() || QS::EqualsIgnoreCase(MetadataText, "Empty"))
        return Info;
    const auto Meta = ParseSaveMetadata(MetadataText);
    if (!Meta)
        return Info;
    Info.bHasMetadata = true;
    FDateTime::Parse(ReadSaveMetadataString(*Meta, ESaveMetadataKey::Date), Info.Date);
    // Zero ticks is taken as "no date", so listings can tell an undated save from a dated one.
    Info.bHasValidDate = Info.Date.GetTicks() != 0;
    Info.Day = ReadSaveMetadataNumber(*Meta, ESaveMetadataKey::Day);
    Info.SaveType = TypeFromMeta(*Meta);
    Info.QuestID = ReadGuid(*Meta, ESaveMetadataKey::Quest);
    Info.PlayTime = ReadSaveMetadataNumber(*Meta, ESaveMetadataKey::PlayTime);
    Info.ActiveQuests = ReadSaveMetadataString(*Meta, ESaveMetadataKey::ActiveQuests);
    Info.Source = ReadSaveMetadataString(*Meta, ESaveMetadataKey::Source);
    Info.SourceLocation = ReadSaveMetadataString(*Meta, ESaveMetadataKey::SourceLocation);
    Info.WasSavingLocked = ReadSaveMetadataNumber(*Meta, ESaveMetadataKey::WasSavingLocked);
    Info.GameVersion = ReadSaveMetadataNumber(*Meta, ESaveMetadataKey::GameVersion);
    Info.SaveVersion = ReadSaveMetadataNumber(*Meta, ESaveMetadataKey::SaveVersion);
    Info.PlaythroughId.Value = ReadGuid(*Meta, ESaveMetadataKey::PlaythroughId);
    Info.NewGamePlusCounter = ReadSaveMetadataNumber(*Meta, ESaveMetadataKey::NewGamePlusCounter);
    Info.bCanBeBaseForNewGamePlus = ReadSaveMetadataBool(*Meta, ESaveMetadataKey::CanBeBaseForNewGamePlus);
    // Kept only for metadata that parsed; the early returns above leave it unset.
    Info.MetadataText = FString(MetadataText);
    return Info;
}

FString BuildSaveMetadataJson(const FSaveMetadataMap& Metadata)
{
    // The ordered type keeps the fields in the order of the map's entries, where plain
    // nlohmann::json would sort them by name.
    nlohmann::ordered_json Meta = nlohmann::ordered_json::object();
    for (const auto& [Key, Value] : Metadata.GetEntries())
    {
        ToJson(Meta[GetSaveMetadataKeyName(Key)], Value);
    }
    nlohmann::ordered_json Document = nlohmann::ordered_json::object();
    // ParseSaveMetadata looks for this very name, so the two have to change together.
    Document["Meta"] = std::move(Meta);
    // Text that is not UTF-8 (a slot name from a script) is replaced, never refused.
    return Document.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace);
}
