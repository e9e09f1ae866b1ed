/*
 * Keeps an index of the JSON documents under the content root and the mounted directories, and
 * answers path, class and tag queries from it. Queries go through EnsureScanned, which walks the
 * directories when the index is stale and fills Entries with names taken from the file paths
 * alone. A document's text is read later, by Describe, or by GetAssets when it filters by class,
 * and the outcome stays in the entry until the next scan. Changing the root or a mount only clears
 * bScanned, so the walk falls on the next query. Public queries hand out copies, so a later scan
 * cannot pull a result from under its caller.
 */
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Content/ContentLog.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Object/Object.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <nlohmann/json.hpp>

QS_DEFINE_LOG_CATEGORY(LogContent, Log);

namespace fs = std::filesystem;

namespace
{
constexpr std::string_view GameMount = "/Game/";
constexpr std::string_view DocumentExtension = ".json";

// Both the index and its lookups use this form, so "/GAME/Data/DA_X" and "/game/data/da_x" meet in
// one entry. A key made any other way would miss.
FString Key(std::string_view PackageName) { return QS::ToLower(QS::TrimView(PackageName)); }
} // namespace

// One document of the index. The scan sets File and the three names in Data; AssetClass and Tags
// stay empty until bDescribed is set, so code that needs them goes through Describe or
// DescribeText first.
struct FAssetRegistry::FEntry
{
    FString File;
    FAssetData Data;
    // Also set when the document could not be read or parsed, so a bad file is not tried again
    // until a rescan replaces the entry.
    bool bDescribed = false;
    // The document's class as a look over its text found it, for class queries to pass over other classes' documents
    // without parsing them: unset until looked, or when the look could not tell (the parse then decides).
    bool bClassLooked = false;
    // Set but empty means that the look found no class name, which rules the entry out of class
    // queries; unset leaves the question to the parse.
    std::optional<FString> LookedClass;
};

namespace
{
// The top level of a JSON object stepped over without parsing its values: the last string value of its "Class"
// member ("" when it has none or its value is no string), or nothing when the text is not plainly such an object
// (an escape in a key or in the class, an unexpected character). A document the full parse refuses may still get a
// class here: this only tells which documents cannot be of a class, never which are.
std::optional<FString> LookAtDocumentClass(std::string_view Text)
{
    // The one cursor that all the lambdas below share. Each leaves it just past what it consumed,
    // so the order of the calls is the grammar being read.
    size_t At = 0;
    auto SkipSpace = [&] {
        while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t' || Text[At] == '\n' || Text[At] == '\r'))
            ++At;
    };
    // A string at At without escapes, its quotes stepped over.
    auto PlainString = [&]() -> std::optional<std::string_view> {
        // Expects At on the opening quote, which the callers have checked. A backslash ends the
        // scan and gives no value, since the raw bytes would then differ from the decoded string.
        const size_t Start = ++At;
        while (At < Text.size() && Text[At] != '"' && Text[At] != '\\')
            ++At;
        if (At >= Text.size() || Text[At] != '"')
            return std::nullopt;
        // The length is taken from At before the increment steps over the closing quote: for
        // "Class" with its quote at 10, Start is 11, At stops at 16, the length is 5 and At ends
        // at 17.
        return Text.substr(Start, At++ - Start);
    };
    // Any value: strings with their escapes, nested containers by their brackets, scalars to their end.
    auto SkipValue = [&]() -> bool {
        // Counts open brackets without checking that their kinds pair up. The loop runs once for a
        // string or scalar, and for a container until its count is back at 0.
        int32 Depth = 0;
        do
        {
            if (At >= Text.size())
                return false;
            const char C = Text[At];
            if (C == '"')
            {
                for (++At; At < Text.size() && Text[At] != '"'; ++At)
                {
                    // Steps over the escaped character too, so that an escaped quote does not end
                    // the string.
                    if (Text[At] == '\\')
                        ++At;
                }
                if (At >= Text.size())
                    return false;
                ++At;
            }
            else if (C == '{' || C == '[')
            {
                ++Depth;
                ++At;
            }
            else if (C == '}' || C == ']')
            {
                // A closing bracket with none open means that the value itself is missing, as in
                // {"A":}.
                if (--Depth < 0)
                    return false;
                ++At;
            }
            else if (Depth > 0)
            {
                // Inside a container, everything but strings and brackets is passed over one
                // character at a time; commas and colons there have no meaning for the look.
                ++At;
            }
            else
            {
                while (At < Text.size() && Text[At] != ',' && Text[At] != '}' && Text[At] != ' ' && Text[At] != '\t' && Text[At] != '\n' &&
                       Text[At] != '\r')
                    ++At;
            }
        } while (Depth > 0);
        return true;
    };
    SkipSpace();
    if (At >= Text.size() || Text[At] != '{')
        return std::nullopt;
    ++At;
    FString Class;
    SkipSpace();
    if (At < Text.size() && Text[At] == '}')
        return Class;
    while (true)
    {
        SkipSpace();
        if (At >= Text.size() || Text[At] != '"')
            return std::nullopt;
        const std::optional<std::string_view> Key = PlainString();
        if (!Key)
            return std::nullopt;
        SkipSpace();
        if (At >= Text.size() || Text[At] != ':')
            return std::nullopt;
        ++At;
        SkipSpace();
        if (*Key == "Class")
        {
            if (At < Text.size() && Text[At] == '"')
            {
                const std::optional<std::string_view> Value = PlainString();
                if (!Value)
                    return std::nullopt;
                Class = FString(*Value);
            }
            else
            {
                // As in the parse, the last of repeated members counts, so a later "Class" that is
                // no string wipes out an earlier one.
                Class.clear();
                if (!SkipValue())
                    return std::nullopt;
            }
        }
        else if (!SkipValue())
        {
            return std::nullopt;
        }
        SkipSpace();
        if (At < Text.size() && Text[At] == ',')
        {
            // The next round demands a key, so a trailing comma gives no answer instead of a
            // class.
            ++At;
            continue;
        }
        // Text after the closing brace is not looked at; the full parse refuses a document that
        // has any.
        if (At < Text.size() && Text[At] == '}')
            return Class;
        return std::nullopt;
    }
}
} // namespace

// --- FAssetData -------------------------------------------------------------------------------------------------

FString FAssetData::GetObjectPathString() const
{
    return IsValid() ? PackageName.ToString() + "." + AssetName.ToString() : FString();
}

// Only looks among the objects that exist and never starts a load, unlike GetAsset.
bool FAssetData::IsAssetLoaded() const { return IsValid() && FindObjectByPath(GetObjectPathString()) != nullptr; }

UObject* FAssetData::GetAsset() const { return IsValid() ? FContentLoader::LoadObject(ToSoftObjectPath()) : nullptr; }

UClass* FAssetData::GetClass() const
{
    if (AssetClass.empty())
    {
        return nullptr;
    }
    return FContentLoader::ResolveClass(AssetClass);
}

bool FAssetData::GetTagValue(std::string_view Tag, FString& OutValue) const
{
    // Tags is keyed by exact spelling, so a lookup that ignores case has to walk it. When two tags
    // differ only by case, the first in map order wins. OutValue is left untouched when nothing
    // matches.
    for (const auto& [Name, Value] : Tags)
    {
        if (QS::EqualsIgnoreCase(Name, Tag))
        {
            OutValue = Value;
            return true;
        }
    }
    return false;
}

// --- FAssetRegistry ---------------------------------------------------------------------------------------------

// The engine's basic content (shapes and materials) stands in as documents of the platform's own.
FAssetRegistry::FAssetRegistry() { Mounts.emplace_back("/Engine/", FPaths::Combine(FPaths::SourceRoot(), "Platform/EngineContent")); }
FAssetRegistry::~FAssetRegistry() = default;

FAssetRegistry& FAssetRegistry::Get()
{
    // Allocated once and never deleted, so the registry can still be used while other static
    // objects are being destroyed at exit.
    static FAssetRegistry* Instance = new FAssetRegistry;
    return *Instance;
}

void FAssetRegistry::SetContentRoot(std::string_view Directory)
{
    // The old entries stay in place until the next query calls EnsureScanned, which clears them.
    RootOverride = FString(Directory);
    bScanned = false;
}

void FAssetRegistry::ClearContentRoot()
{
    RootOverride.reset();
    bScanned = false;
}

FString FAssetRegistry::GetContentRoot() const { return RootOverride ? *RootOverride : FPaths::ProjectContentDir(); }

void FAssetRegistry::Rescan() { bScanned = false; }

void FAssetRegistry::FinishLoadingAssets()
{
    if (!bHeldLoading)
    {
        return;
    }
    // Cleared before the broadcast, so listeners already see IsLoadingAssets as false and a nested
    // call does not broadcast twice. Without a hold nothing is broadcast.
    bHeldLoading = false;
    FilesLoaded.Broadcast();
}

void FAssetRegistry::MountContent(std::string_view MountPoint, std::string_view Directory)
{
    // Brought to the form "/Name/", so "MyPlugin" becomes "/MyPlugin/". ScanDirectory appends
    // relative paths straight to it and relies on the closing slash.
    FString Mount(MountPoint);
    if (Mount.empty() || Mount.front() != '/')
    {
        Mount.insert(Mount.begin(), '/');
    }
    if (Mount.back() != '/')
    {
        Mount.push_back('/');
    }
    // The shortest mount that passes is one character between slashes, as in "/A/"; an empty name
    // gives "/" and is refused here.
    if (Mount.size() < 3 || QS::EqualsIgnoreCase(Mount, GameMount))
    {
        QS_LOG(LogContent, Warning, "Asset registry: %s cannot be mounted", Mount.c_str());
        return;
    }
    for (auto& [Existing, ExistingDirectory] : Mounts)
    {
        if (QS::EqualsIgnoreCase(Existing, Mount))
        {
            // Replaced in place, so the root keeps its position in the mounting order, which
            // decides between documents of the same package name.
            ExistingDirectory = FString(Directory);
            bScanned = false;
            return;
        }
    }
    Mounts.emplace_back(Mount, FString(Directory));
    bScanned = false;
}

void FAssetRegistry::EnsureScanned()
{
    const FString Root = GetContentRoot();
    // The root is compared as well as the flag, so a project content directory that has changed
    // since the last scan is noticed without a call to Rescan.
    if (bScanned && Root == ScannedRoot)
    {
        return;
    }
    bScanned = true;
    ScannedRoot = Root;
    // Destroys every FEntry, so no entry pointer or reference from Describe may be kept across a
    // call that can scan.
    Entries.clear();
    // The content root goes first and ScanDirectory keeps the first entry of a name, so a "/Game/"
    // document wins over one mounted under the same package name.
    ScanDirectory(Root, GameMount);
    for (const auto& [Mount, Directory] : Mounts)
    {
        ScanDirectory(Directory, Mount);
    }
}

namespace
{
// The walk names every entry below Root by Root's own path and the rest, so that rest is the entry's place below
// Root; only a link may lead elsewhere, and only a link has its path resolved (system calls for every part of it).
fs::path ScannedRelative(const fs::directory_entry& Entry, const fs::path& Root, std::error_code& Ec)
{
    // With Root "/c" and the entry "/c/Data/DA_X.json", the prefix and the slash after it are
    // dropped, leaving "Data/DA_X.json". Working on the strings spares the file system calls of
    // fs::relative for ordinary files.
    const std::string& Full = Entry.path().native();
    const std::string& Base = Root.native();
    if (Entry.is_symlink(Ec) || Ec || Base.empty() || Full.compare(0, Base.size(), Base) != 0)
    {
        // An empty path together with a set Ec tells ScanDirectory to skip the entry.
        return Ec ? fs::path() : fs::relative(Entry.path(), Root, Ec);
    }
    size_t Start = Base.size();
    while (Start < Full.size() && Full[Start] == '/')
    {
        ++Start;
    }
    return fs::path(Full.substr(Start));
}
} // namespace

void FAssetRegistry::ScanDirectory(const FString& Root, std::string_view Mount)
{
    const fs::path RootPath(Root);
    std::error_code Ec;
    fs::recursive_directory_iterator It(fs::path(Root), fs::directory_options::skip_permission_denied, Ec);
    // A directory that cannot be opened adds no entries, and the other mounts are still scanned.
    if (Ec)
    {
        QS_LOG(LogContent, Warning, "Asset registry: cannot read the content directory %s: %s", Root.c_str(), Ec.message().c_str());
        return;
    }
    for (const fs::recursive_directory_iterator End; It != End; It.increment(Ec))
    {
        if (Ec)
        {
            QS_LOG(LogContent, Warning, "Asset registry: %s: %s", Root.c_str(), Ec.message().c_str());
            break;
        }
        const fs::path& File = It->path();
        // The extension is compared with its case, so "DA_X.JSON" is not taken as a document.
        if (!It->is_regular_file(Ec) || File.extension() != DocumentExtension)
        {
            continue;
        }
        FString Relative = ScannedRelative(*It, RootPath, Ec).replace_extension().generic_string();
        // A link may resolve to a place outside Root, which shows as a path that starts with "..";
        // such a file has no package name under this mount.
        if (Ec || Relative.empty() || QS::StartsWith(Relative, ".."))
        {
            continue;
        }
        const FString PackageName = FString(Mount) + Relative;
        auto Entry = std::make_unique<FEntry>();
        Entry->File = File.string();
        // Always found, as Mount ends in a slash. "/Game/Data/DA_X" splits at 10 into the path
        // "/Game/Data" and the name "DA_X"; a document right under the root gets the path "/Game".
        const size_t Slash = PackageName.rfind('/');
        Entry->Data.PackageName = FName(PackageName);
        Entry->Data.PackagePath = FName(PackageName.substr(0, Slash));
        Entry->Data.AssetName = FName(PackageName.substr(Slash + 1));
        const FString EntryKey = Key(PackageName);
        // Happens when two file names differ only by case, or when one mount lies below another.
        // Within one directory the walk's order is unspecified, so which file comes first is too.
        if (Entries.contains(EntryKey))
        {
            QS_LOG(LogContent, Warning, "Asset registry: %s and %s name the same package; the first is used", Entries[EntryKey]->File.c_str(),
                   Entry->File.c_str());
            continue;
        }
        Entries.emplace(EntryKey, std::move(Entry));
    }
}

FAssetRegistry::FEntry* FAssetRegistry::FindEntry(std::string_view PackageName)
{
    // The scan has to come before the lookup, as it may replace the whole map. The pointer
    // returned is good until the next scan.
    EnsureScanned();
    const auto It = Entries.find(Key(PackageName));
    return It == Entries.end() ? nullptr : It->second.get();
}

const FAssetData& FAssetRegistry::Describe(FEntry& Entry)
{
    if (Entry.bDescribed)
    {
        return Entry.Data;
    }
    FString Text;
    if (!FFileHelper::LoadFileToString(Text, Entry.File))
    {
        // An unreadable document keeps its names and so stays a valid asset, with no class and no
        // tags.
        Entry.bDescribed = true;
        return Entry.Data;
    }
    return DescribeText(Entry, Text);
}

const FAssetData& FAssetRegistry::DescribeText(FEntry& Entry, const FString& Text)
{
    // Called directly by GetAssets when it already holds the text; marking the entry here keeps
    // the Describe that follows from reading the file again.
    Entry.bDescribed = true;
    // Too deep to load, so nothing to describe (loading it gives the reason).
    const FJson Document = FindJsonTextTooDeep(Text) ? FJson() : FJson::parse(Text, nullptr, false);
    // The parse is told not to throw, so malformed text arrives here as a discarded value, which
    // is no object either.
    if (!Document.is_object())
    {
        return Entry.Data;
    }
    for (const auto& [Member, Value] : Document.items())
    {
        if (Member == "Class")
        {
            if (Value.is_string())
            {
                Entry.Data.AssetClass = Value.get<std::string>();
            }
        }
        else if (Value.is_string())
        {
            Entry.Data.Tags[Member] = Value.get<std::string>();
        }
        else if (Value.is_number() || Value.is_boolean())
        {
            // The tag holds the JSON spelling, such as "true" or "5", and a filter's value is
            // compared with that. Null, arrays and nested objects give no tag.
            Entry.Data.Tags[Member] = Value.dump();
        }
    }
    return Entry.Data;
}

FString FAssetRegistry::GetFilename(std::string_view PackageName)
{
    const FEntry* Entry = FindEntry(PackageName);
    return Entry ? Entry->File : FString();
}

FName FAssetRegistry::FindPackageName(std::string_view PackageName)
{
    const FEntry* Entry = FindEntry(PackageName);
    return Entry ? Entry->Data.PackageName : NAME_None;
}

// Rests on the file list and the names: a document that cannot be parsed still counts as existing,
// though the query does read it.
bool FAssetRegistry::DoesAssetExist(const FSoftObjectPath& Path) { return GetAssetByObjectPath(Path).IsValid(); }

FAssetData FAssetRegistry::GetAssetByObjectPath(const FSoftObjectPath& Path)
{
    FEntry* Entry = FindEntry(Path.GetLongPackageName());
    if (!Entry)
    {
        return FAssetData();
    }
    const FString Asset = Path.GetAssetName();
    const FString Own = Entry->Data.AssetName.ToString();
    // For the package "/Game/BP/BP_X" both "BP_X" and "BP_X_C" are accepted and give the same
    // record; any other name in the package is not found.
    if (QS::EqualsIgnoreCase(Asset, Own) || QS::EqualsIgnoreCase(Asset, Own + "_C"))
    {
        return Describe(*Entry);
    }
    return FAssetData();
}

std::vector<FAssetData> FAssetRegistry::GetAssetsByPath(std::string_view PackagePath, bool bRecursive)
{
    FARFilter Filter;
    Filter.PackagePaths.emplace_back(PackagePath);
    Filter.bRecursivePaths = bRecursive;
    return GetAssets(Filter);
}

std::vector<FAssetData> FAssetRegistry::GetAssetsByClass(const UClass* Class, bool bSearchSubClasses)
{
    // An empty class list means any class, so null is answered here with no assets.
    if (!Class)
    {
        return {};
    }
    FARFilter Filter;
    Filter.Classes.push_back(Class);
    Filter.bRecursiveClasses = bSearchSubClasses;
    return GetAssets(Filter);
}

std::vector<FAssetData> FAssetRegistry::GetAllAssets() { return GetAssets(FARFilter()); }

std::vector<FAssetData> FAssetRegistry::GetAssets(const FARFilter& Filter)
{
    EnsureScanned();
    std::vector<FString> Prefixes;
    for (const FString& Path : Filter.PackagePaths)
    {
        // "/Game/Data/" becomes "/game/data/". The one closing slash keeps "/Game/DataOld" from
        // matching, and without recursion a further slash after the prefix marks a document in a
        // deeper path.
        FString Prefix = Key(Path);
        while (!Prefix.empty() && Prefix.back() == '/')
        {
            Prefix.pop_back();
        }
        Prefixes.push_back(Prefix + '/');
    }
    auto InPaths = [&](const FString& EntryKey) {
        return Prefixes.empty() || std::any_of(Prefixes.begin(), Prefixes.end(), [&](const FString& Prefix) {
                   return QS::StartsWith(EntryKey, Prefix, false) && (Filter.bRecursivePaths || EntryKey.find('/', Prefix.size()) == FString::npos);
               });
    };
    // Gathered before any class is resolved, since resolving may load content. The pointers hold
    // only as long as nothing rescans, and they keep the key order of Entries, which gives the
    // result its order.
    std::vector<FEntry*> Candidates;
    for (auto& [EntryKey, Entry] : Entries)
    {
        if (InPaths(EntryKey))
        {
            Candidates.push_back(Entry.get());
        }
    }
    std::vector<FAssetData> Result;
    auto ClassMatches = [&](const UClass* AssetClass) {
        return AssetClass && std::any_of(Filter.Classes.begin(), Filter.Classes.end(), [&](const UClass* Wanted) {
                   return Filter.bRecursiveClasses ? AssetClass->IsChildOf(Wanted) : AssetClass == Wanted;
               });
    };
    for (FEntry* Entry : Candidates)
    {
        // A class query parses only the documents whose class may be one it asks for.
        const UClass* LookedClass = nullptr;
        bool bLooked = false;
        if (!Filter.Classes.empty() && !Entry->bDescribed)
        {
            FString Text;
            if (!Entry->bClassLooked)
            {
                // Set before the read, so a file that cannot be read is not looked at again. A
                // later query for another class reuses LookedClass without opening the file.
                Entry->bClassLooked = true;
                if (FFileHelper::LoadFileToString(Text, Entry->File))
                {
                    Entry->LookedClass = LookAtDocumentClass(Text);
                }
            }
            if (Entry->LookedClass)
            {
                bLooked = true;
                LookedClass = Entry->LookedClass->empty() ? nullptr : FContentLoader::ResolveClass(*Entry->LookedClass);
                // An empty class name resolves to null here and null never matches, so a document
                // without a class is dropped without a parse.
                if (!ClassMatches(LookedClass))
                {
                    continue;
                }
            }
            // The text read for the look is parsed as it is; otherwise the description reads the file again.
            if (!Text.empty())
            {
                DescribeText(*Entry, Text);
            }
        }
        const FAssetData& Data = Describe(*Entry);
        if (!Filter.Classes.empty())
        {
            // The class the look resolved, unless the parse found the document to be none.
            const UClass* AssetClass = bLooked && Data.AssetClass == *Entry->LookedClass ? LookedClass : Data.GetClass();
            if (!ClassMatches(AssetClass))
            {
                continue;
            }
        }
        if (!Filter.TagsAndValues.empty())
        {
            // One matching tag is enough. A filter entry without a value asks only that the tag is
            // present.
            const bool bTagMatches = std::any_of(Filter.TagsAndValues.begin(), Filter.TagsAndValues.end(), [&](const auto& Wanted) {
                FString Value;
                return Data.GetTagValue(Wanted.first, Value) && (!Wanted.second || QS::EqualsIgnoreCase(Value, *Wanted.second));
            });
            if (!bTagMatches)
            {
                continue;
            }
        }
        Result.push_back(Data);
    }
    return Result;
}
