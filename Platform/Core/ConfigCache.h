#pragma once
// Configuration files in the engine's ini form.
//
// A file is named by its base ("Game", "Engine", "Input", ...): Config/Default<Base>.ini is read first,
// then the user's <Saved>/Config/<Base>.ini over it. Lines are "[Section]", "Key=Value" (replaces),
// "+Key=Value" (appends unless already there), ".Key=Value" (appends always), "-Key=Value" (removes
// that value), "!Key=" (clears the key); ";" and "#" start comments. Sections and keys ignore case.
#include "Core/CoreTypes.h"

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

struct FConfigLessIgnoreCase
{
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const;
};

class FConfigSection
{
public:
    // The last value of the key, if any.
    const FString* Find(std::string_view Key) const;
    // Every value of the key in order (for arrays written with "+Key=").
    std::vector<FString> FindAll(std::string_view Key) const;
    void Set(std::string_view Key, std::string_view Value);
    void Add(std::string_view Key, std::string_view Value, bool bUnique);
    void RemoveValue(std::string_view Key, std::string_view Value);
    void RemoveKey(std::string_view Key);
    const std::vector<std::pair<FString, FString>>& GetPairs() const { return Pairs; }

private:
    void Append(std::string_view Key, std::string_view Value);
    void Forget(const FString& Key, const FString& Value);

    std::vector<std::pair<FString, FString>> Pairs;
    // How many pairs hold each key and each key-value pair (lower-case key, then '\n' and the value), so
    // that adding to a long section does not search it.
    std::unordered_map<FString, int32> KeyCounts;
    std::unordered_map<FString, int32> PairCounts;
};

class FConfigFile
{
public:
    // Applies ini text over what the file already holds.
    void Combine(std::string_view Text);
    const FConfigSection* FindSection(std::string_view Section) const;
    FConfigSection& FindOrAddSection(std::string_view Section);
    std::vector<FString> GetSectionNames() const;
    // The file as ini text.
    FString ToText() const;

private:
    std::map<FString, FConfigSection, FConfigLessIgnoreCase> Sections;
    std::vector<FString> Order;
};

class FConfigCache
{
public:
    static FConfigCache& Get();

    // The file, loaded on first use; never null.
    FConfigFile& GetFile(std::string_view Base);
    // Forgets every loaded file (tests and a changed project or saved directory).
    void Reset();
    // Forgets one file and reads it again from disk (a file another program or an earlier run rewrote).
    FConfigFile& LoadFile(std::string_view Base);
    // Replaces a file's contents with ini text (tests).
    void SetFileText(std::string_view Base, std::string_view Text);

    std::optional<FString> GetString(std::string_view Section, std::string_view Key, std::string_view Base);
    std::optional<bool> GetBool(std::string_view Section, std::string_view Key, std::string_view Base);
    std::optional<int32> GetInt(std::string_view Section, std::string_view Key, std::string_view Base);
    std::optional<float> GetFloat(std::string_view Section, std::string_view Key, std::string_view Base);
    std::vector<FString> GetArray(std::string_view Section, std::string_view Key, std::string_view Base);
    // The value the project's own file gives, without the user's file over it (what a refused user value falls back to).
    std::optional<FString> GetProjectString(std::string_view Section, std::string_view Key, std::string_view Base);
    // Sets a value in memory; WriteUserFile saves the file's user layer.
    void SetString(std::string_view Section, std::string_view Key, std::string_view Value, std::string_view Base);
    bool WriteUserFile(std::string_view Base);

private:
    FConfigCache() = default;
    std::map<FString, FConfigFile, FConfigLessIgnoreCase> Files;
    std::map<FString, FConfigFile, FConfigLessIgnoreCase> UserLayers;
    std::map<FString, FConfigFile, FConfigLessIgnoreCase> ProjectLayers;
};

// Removes one level of surrounding double quotes and the escapes inside them.
FString ConfigUnquote(std::string_view Value);
