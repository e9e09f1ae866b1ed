/*
 * Parses ini text into ordered sections and caches the result per base name in three layers: the
 * project's file, the user's file, and the two merged. GetFile fills all three on first use, and
 * the other cache calls that need a loaded file go through it. Reads use the merged layer, except
 * GetProjectString. SetString changes the merged and user layers, so WriteUserFile can save the
 * user's part alone. One mutex guards the maps during a call, but a file reference handed out is
 * used outside that lock.
 */
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"

#include <mutex>

namespace
{
// Recursive because methods that hold the lock call GetFile, which takes it again; a plain mutex
// would deadlock there. It is never deleted, so it outlasts other statics.
std::recursive_mutex& ConfigMutex()
{
    static std::recursive_mutex* M = new std::recursive_mutex;
    return *M;
}
} // namespace

bool FConfigLessIgnoreCase::operator()(std::string_view A, std::string_view B) const { return QS::CompareIgnoreCase(A, B) < 0; }

FString ConfigUnquote(std::string_view Value)
{
    // Unless a quote stands at both ends, the text is returned as it is; the size check keeps a
    // lone quote from counting as both.
    if (Value.size() < 2 || Value.front() != '"' || Value.back() != '"')
    {
        return FString(Value);
    }
    FString Result;
    for (size_t I = 1; I + 1 < Value.size(); ++I)
    {
        // The escaped character must lie before the closing quote, so a backslash just before that
        // quote stays a plain backslash. Unknown escapes keep theirs too: "C:\Temp" is unchanged
        // inside.
        if (Value[I] == '\\' && I + 2 < Value.size())
        {
            const char Next = Value[I + 1];
            if (Next == '"' || Next == '\\')
            {
                Result += Next;
                ++I;
                continue;
            }
            if (Next == 'n')
            {
                Result += '\n';
                ++I;
                continue;
            }
        }
        Result += Value[I];
    }
    return Result;
}

namespace
{
// Folds the case of the key but not of the value. The newline keeps key "ab" with value "c" apart
// from key "a" with value "bc".
FString PairKey(std::string_view Key, std::string_view Value) { return QS::ToLower(Key) + '\n' + FString(Value); }
} // namespace

// The counts answer for an absent key without a scan. Otherwise the search runs from the back, so
// the value added last wins.
const FString* FConfigSection::Find(std::string_view Key) const
{
    if (!KeyCounts.contains(QS::ToLower(Key)))
    {
        return nullptr;
    }
    for (auto It = Pairs.rbegin(); It != Pairs.rend(); ++It)
    {
        if (QS::EqualsIgnoreCase(It->first, Key))
        {
            return &It->second;
        }
    }
    return nullptr;
}

std::vector<FString> FConfigSection::FindAll(std::string_view Key) const
{
    std::vector<FString> Values;
    if (!KeyCounts.contains(QS::ToLower(Key)))
    {
        return Values;
    }
    for (const auto& Pair : Pairs)
    {
        if (QS::EqualsIgnoreCase(Pair.first, Key))
        {
            Values.push_back(Pair.second);
        }
    }
    return Values;
}

// Every pair enters through here, which keeps both counts in step with Pairs; code that erases a
// pair must call Forget for it.
void FConfigSection::Append(std::string_view Key, std::string_view Value)
{
    Pairs.emplace_back(FString(Key), FString(Value));
    ++KeyCounts[QS::ToLower(Key)];
    ++PairCounts[PairKey(Key, Value)];
}

// Takes one pair out of the counts. An entry that reaches zero is erased, because the other
// methods use its mere presence to mean that the key or pair exists.
void FConfigSection::Forget(const FString& Key, const FString& Value)
{
    if (auto It = KeyCounts.find(QS::ToLower(Key)); It != KeyCounts.end() && --It->second == 0)
    {
        KeyCounts.erase(It);
    }
    if (auto It = PairCounts.find(PairKey(Key, Value)); It != PairCounts.end() && --It->second == 0)
    {
        PairCounts.erase(It);
    }
}

// Drops all values of the key and appends the new one, so the key moves to the end of the section.
// The arguments must not point into this section's own pairs, which RemoveKey may free before
// Append reads them.
void FConfigSection::Set(std::string_view Key, std::string_view Value)
{
    RemoveKey(Key);
    Append(Key, Value);
}

void FConfigSection::Add(std::string_view Key, std::string_view Value, bool bUnique)
{
    // Values compare with case: adding "a" twice as unique keeps one, while "A" is added beside
    // it.
    if (bUnique && PairCounts.contains(PairKey(Key, Value)))
    {
        return;
    }
    Append(Key, Value);
}

void FConfigSection::RemoveValue(std::string_view Key, std::string_view Value)
{
    if (!PairCounts.contains(PairKey(Key, Value)))
    {
        return;
    }
    // The predicate runs once per pair, before that pair is moved or erased, so Forget sees its
    // text intact and lowers each count once.
    std::erase_if(Pairs, [&](const auto& Pair) {
        const bool bMatch = QS::EqualsIgnoreCase(Pair.first, Key) && Pair.second == Value;
        if (bMatch)
            Forget(Pair.first, Pair.second);
        return bMatch;
    });
}

void FConfigSection::RemoveKey(std::string_view Key)
{
    if (!KeyCounts.contains(QS::ToLower(Key)))
    {
        return;
    }
    std::erase_if(Pairs, [&](const auto& Pair) {
        const bool bMatch = QS::EqualsIgnoreCase(Pair.first, Key);
        if (bMatch)
            Forget(Pair.first, Pair.second);
        return bMatch;
    });
}

// Applies lines in order, so later text wins over earlier. From P=a, +P=b and -P=a only b remains;
// a following P=c replaces it with c.
void FConfigFile::Combine(std::string_view Text)
{
    FConfigSection* Current = nullptr;
    for (const FString& RawLine : QS::Split(Text, "\n", true))
    {
        const std::string_view Line = QS::TrimView(RawLine);
        if (Line.empty() || Line[0] == ';' || Line[0] == '#')
        {
            continue;
        }
        if (Line.front() == '[' && Line.back() == ']')
        {
            // A repeated header reopens the existing section, which lets a second file layer over
            // the first. The pointer stays good while sections are added, since map nodes do not
            // move.
            Current = &FindOrAddSection(Line.substr(1, Line.size() - 2));
            continue;
        }
        // Entries before the first section header are dropped.
        if (!Current)
        {
            continue;
        }
        const size_t Eq = Line.find('=');
        // A line without "=" is ignored, even one that clears a key: it must be written "!Key=".
        if (Eq == std::string_view::npos)
        {
            continue;
        }
        std::string_view Key = QS::TrimView(Line.substr(0, Eq));
        const FString Value = ConfigUnquote(QS::TrimView(Line.substr(Eq + 1)));
        if (Key.empty())
        {
            continue;
        }
        const char Op = Key[0];
        if (Op == '+' || Op == '.' || Op == '-' || Op == '!')
        {
            Key.remove_prefix(1);
        }
        switch (Op)
        {
        case '+': Current->Add(Key, Value, true); break;
        case '.': Current->Add(Key, Value, false); break;
        case '-': Current->RemoveValue(Key, Value); break;
        case '!': Current->RemoveKey(Key); break;
        default: Current->Set(Key, Value); break;
        }
    }
}

const FConfigSection* FConfigFile::FindSection(std::string_view Section) const
{
    auto It = Sections.find(Section);
    return It == Sections.end() ? nullptr : &It->second;
}

FConfigSection& FConfigFile::FindOrAddSection(std::string_view Section)
{
    auto It = Sections.find(Section);
    if (It == Sections.end())
    {
        // Keeps the spelling and position of the first mention; the map itself sorts by name,
        // ignoring case.
        Order.emplace_back(Section);
        It = Sections.emplace(FString(Section), FConfigSection()).first;
    }
    return It->second;
}

std::vector<FString> FConfigFile::GetSectionNames() const { return Order; }

FString FConfigFile::ToText() const
{
    FString Text;
    for (const FString& Name : Order)
    {
        const FConfigSection* Section = FindSection(Name);
        if (!Section)
        {
            continue;
        }
        Text += "[" + Name + "]\n";
        for (const auto& [Key, Value] : Section->GetPairs())
        {
            Text += Key + "=" + Value + "\n";
        }
        Text += "\n";
    }
    return Text;
}

FConfigCache& FConfigCache::Get()
{
    static FConfigCache* Instance = new FConfigCache;
    return *Instance;
}

FConfigFile& FConfigCache::GetFile(std::string_view Base)
{
    std::lock_guard Lock(ConfigMutex());
    auto It = Files.find(Base);
    if (It != Files.end())
    {
        return It->second;
    }
    // A file that cannot be loaded leaves its layer empty, and that result is cached as well, so
    // the disk is not tried again until LoadFile or Reset.
    FConfigFile File;
    FString Text;
    if (FFileHelper::LoadFileToString(Text, FPaths::Combine(FPaths::ProjectConfigDir(), "Default" + FString(Base) + ".ini")))
    {
        File.Combine(Text);
    }
    // Copied before the user's text is applied, so this layer holds project values alone.
    ProjectLayers[FString(Base)] = File;
    FConfigFile User;
    if (FFileHelper::LoadFileToString(Text, FPaths::Combine(FPaths::UserConfigDir(), FString(Base) + ".ini")))
    {
        // The user's text is applied twice: over the project's values for reading, and on its own
        // for saving. With P=a in the project and +P=b from the user, the merged file holds a and
        // b, the user layer just b.
        File.Combine(Text);
        User.Combine(Text);
    }
    UserLayers[FString(Base)] = std::move(User);
    return Files.emplace(FString(Base), std::move(File)).first->second;
}

// Erases all three layers, because GetFile returns early while a merged entry exists. Values set
// in memory but not written are lost, and references from earlier GetFile calls for this base
// become invalid.
FConfigFile& FConfigCache::LoadFile(std::string_view Base)
{
    std::lock_guard Lock(ConfigMutex());
    if (auto It = Files.find(Base); It != Files.end())
    {
        Files.erase(It);
    }
    if (auto It = UserLayers.find(Base); It != UserLayers.end())
    {
        UserLayers.erase(It);
    }
    if (auto It = ProjectLayers.find(Base); It != ProjectLayers.end())
    {
        ProjectLayers.erase(It);
    }
    return GetFile(Base);
}

// Invalidates every file reference handed out before, and drops unsaved values.
void FConfigCache::Reset()
{
    std::lock_guard Lock(ConfigMutex());
    Files.clear();
    UserLayers.clear();
    ProjectLayers.clear();
}

// The text becomes the project layer and the user layer is emptied, so a later WriteUserFile saves
// just what SetString has added since.
void FConfigCache::SetFileText(std::string_view Base, std::string_view Text)
{
    std::lock_guard Lock(ConfigMutex());
    FConfigFile File;
    File.Combine(Text);
    ProjectLayers[FString(Base)] = File;
    Files[FString(Base)] = std::move(File);
    UserLayers[FString(Base)] = FConfigFile();
}

std::optional<FString> FConfigCache::GetProjectString(std::string_view Section, std::string_view Key, std::string_view Base)
{
    std::lock_guard Lock(ConfigMutex());
    // Called for its side effect: it fills the project layer that the next line looks up.
    GetFile(Base);
    const auto It = ProjectLayers.find(Base);
    const FConfigSection* S = It != ProjectLayers.end() ? It->second.FindSection(Section) : nullptr;
    const FString* Value = S ? S->Find(Key) : nullptr;
    return Value ? std::optional<FString>(*Value) : std::nullopt;
}

std::optional<FString> FConfigCache::GetString(std::string_view Section, std::string_view Key, std::string_view Base)
{
    std::lock_guard Lock(ConfigMutex());
    const FConfigSection* S = GetFile(Base).FindSection(Section);
    const FString* Value = S ? S->Find(Key) : nullptr;
    // Returns a copy made under the lock, so the caller's value survives a later change or reload.
    return Value ? std::optional<FString>(*Value) : std::nullopt;
}

std::optional<bool> FConfigCache::GetBool(std::string_view Section, std::string_view Key, std::string_view Base)
{
    const auto Text = GetString(Section, Key, Base);
    // A missing key and text that does not parse as a bool both give an empty result.
    return Text ? QS::ParseBool(*Text) : std::nullopt;
}

std::optional<int32> FConfigCache::GetInt(std::string_view Section, std::string_view Key, std::string_view Base)
{
    const auto Text = GetString(Section, Key, Base);
    if (!Text)
    {
        return std::nullopt;
    }
    const auto Value = QS::ParseInt(*Text);
    return Value ? std::optional<int32>(int32(*Value)) : std::nullopt;
}

std::optional<float> FConfigCache::GetFloat(std::string_view Section, std::string_view Key, std::string_view Base)
{
    const auto Text = GetString(Section, Key, Base);
    if (!Text)
    {
        return std::nullopt;
    }
    const auto Value = QS::ParseDouble(*Text);
    return Value ? std::optional<float>(float(*Value)) : std::nullopt;
}

// A missing section or key gives an empty array.
std::vector<FString> FConfigCache::GetArray(std::string_view Section, std::string_view Key, std::string_view Base)
{
    std::lock_guard Lock(ConfigMutex());
    const FConfigSection* S = GetFile(Base).FindSection(Section);
    return S ? S->FindAll(Key) : std::vector<FString>();
}

void FConfigCache::SetString(std::string_view Section, std::string_view Key, std::string_view Value, std::string_view Base)
{
    std::lock_guard Lock(ConfigMutex());
    GetFile(Base).FindOrAddSection(Section).Set(Key, Value);
    // Written to the user layer too, since that is the one WriteUserFile saves. In both layers it
    // replaces every earlier value of the key.
    UserLayers[FString(Base)].FindOrAddSection(Section).Set(Key, Value);
}

bool FConfigCache::WriteUserFile(std::string_view Base)
{
    std::lock_guard Lock(ConfigMutex());
    // Loads the user layer first if it is not cached yet; without this, an empty layer would
    // overwrite the user's existing file.
    GetFile(Base);
    return FFileHelper::SaveStringToFile(UserLayers[FString(Base)].ToText(), FPaths::Combine(FPaths::UserConfigDir(), FString(Base) + ".ini"));
}
