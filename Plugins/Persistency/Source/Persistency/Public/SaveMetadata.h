#pragma once
// A save's metadata: a JSON text beside the slot's data, {"Meta": {"Date": "...", "SaveName": "...", ...}}, so
// that menus list saves without opening them. The field names are the ESaveMetadataKey enumerator names.
//
// Reading never fails: a number key that is missing or not a number reads as 0, a string key as empty, a
// boolean key as false, and a GUID or date that does not parse as zero.
#include "SaveSystemTypes.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>

using FJson = nlohmann::json;

// The JSON field name of a key ("PlayTime"), built once from the enumeration's names.
const FString& GetSaveMetadataKeyName(ESaveMetadataKey Key);

// The object of the field "Meta", or null when the text does not parse or has no object "Meta".
std::shared_ptr<const FJson> ParseSaveMetadata(std::string_view MetadataText);
// Not empty, not "Empty" (any case), and holding the "Meta" object.
bool IsSaveMetadataValid(std::string_view MetadataText);
// "BrokenMeta" for an empty text, "Empty" for "Empty", "INVALID" without the "Meta" object, else SaveName.
FString GetSaveSlotDisplayName(std::string_view MetadataText);
// TypeString when it names a save type; otherwise the number Type, with the fix-up of saves written before
// TypeString existed (3 and 4 are told apart by the slot's name).
ESaveType GetSaveTypeFromMetadata(std::string_view MetadataText);
// The listed record of a slot; without valid metadata only Name and DisplayName are set.
FUISaveInfo MakeSaveInfo(std::string_view SlotName, std::string_view MetadataText);
// The metadata text of the map: one field per entry, in the map's order, inside "Meta".
FString BuildSaveMetadataJson(const FSaveMetadataMap& Metadata);

// Readers of one key of a parsed "Meta" object, for subsystems with keys of their own.
int32 ReadSaveMetadataNumber(const FJson& Meta, ESaveMetadataKey Key);
FString ReadSaveMetadataString(const FJson& Meta, ESaveMetadataKey Key);
bool ReadSaveMetadataBool(const FJson& Meta, ESaveMetadataKey Key);
