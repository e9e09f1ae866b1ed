#include "Content/ContentLoader.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLog.h"
#include "Core/CustomVersion.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <nlohmann/json.hpp>

namespace
{
// One document being imported, and the packages loaded for it meanwhile (in completion order).
struct FLoadFrame
{
    FString Key; // lower-case package name
    std::vector<UPackage*> Loaded;
};

// The versions each loaded document recorded, until its objects' PostLoad has read them.
std::unordered_map<const UPackage*, FCustomVersionContainer>& PendingVersions()
{
    static std::unordered_map<const UPackage*, FCustomVersionContainer> Versions;
    return Versions;
}

struct FLoaderState
{
    // The documents being imported, outermost first.
    std::vector<FLoadFrame> Frames;
    std::vector<std::pair<UClass*, FContentLoader::FDocumentImporter>> Importers;

    bool IsLoading(const FString& Key) const
    {
        return std::any_of(Frames.begin(), Frames.end(), [&](const FLoadFrame& Frame) { return Frame.Key == Key; });
    }
};

FLoaderState& State()
{
    static FLoaderState* Instance = new FLoaderState;
    return *Instance;
}

// Finds the reason a text is not JSON (the parser reports it without throwing).
class FParseErrorFinder final : public nlohmann::json_sax<FJson>
{
public:
    FString Message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& Error) override
    {
        Message = Error.what();
        return false;
    }
};

FString DescribeParseError(const FString& Text)
{
    FParseErrorFinder Finder;
    FJson::sax_parse(Text, &Finder);
    return Finder.Message.empty() ? FString("not valid JSON") : Finder.Message;
}

// A copy: an importer may register another while it runs.
FContentLoader::FDocumentImporter FindImporter(const UClass* Class)
{
    for (const UClass* Current = Class; Current; Current = Current->GetSuperClass())
    {
        for (const auto& [ImporterClass, Importer] : State().Importers)
        {
            if (ImporterClass == Current)
            {
                return Importer;
            }
        }
    }
    return FContentLoader::FDocumentImporter();
}

// Packages loaded inside another document's import join it; the outermost load calls PostLoad on every
// package it brought in once all of them are complete.
void FinishLoaded(const std::vector<UPackage*>& Loaded)
{
    FLoaderState& S = State();
    if (!S.Frames.empty())
    {
        std::vector<UPackage*>& Outer = S.Frames.back().Loaded;
        Outer.insert(Outer.end(), Loaded.begin(), Loaded.end());
        return;
    }
    for (UPackage* Package : Loaded)
    {
        FCustomVersionContainer Versions;
        if (auto It = PendingVersions().find(Package); It != PendingVersions().end())
        {
            Versions = std::move(It->second);
            PendingVersions().erase(It);
        }
        const FScopedLoadCustomVersions VersionScope(Versions);
        FContentLoader::PostLoadObjects(Package);
    }
}

UObject* LoadForSoftReference(const FSoftObjectPath& Path) { return FContentLoader::LoadObject(Path); }

[[maybe_unused]] const bool GLoaderInstalled = (FSoftObjectLoader::SetLoader(&LoadForSoftReference), true);
} // namespace

void FContentLoader::RegisterDocumentImporter(UClass* Class, FDocumentImporter Importer)
{
    if (!Class || !Importer)
    {
        return;
    }
    for (auto& Entry : State().Importers)
    {
        if (Entry.first == Class)
        {
            Entry.second = std::move(Importer);
            return;
        }
    }
    State().Importers.emplace_back(Class, std::move(Importer));
}

bool FContentLoader::ImportDocumentProperties(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    FJson Members = Document;
    Members.erase("Class");
    Members.erase("CustomVersions");
    return ImportPropertiesFromJson(Asset->GetClass(), Asset, Members, Context);
}

void FContentLoader::PostLoadObjects(UObject* Root)
{
    if (!Root)
    {
        return;
    }
    // PostLoad may create objects: visit the ones that were there.
    const std::vector<UObject*> Inners = Root->GetInnerObjects();
    for (UObject* Inner : Inners)
    {
        PostLoadObjects(Inner);
    }
    Root->PostLoad();
}

bool FContentLoader::ReadDocument(std::string_view PackageName, FJson& OutDocument, FString& OutError)
{
    FAssetRegistry& Registry = FAssetRegistry::Get();
    const FString File = Registry.GetFilename(PackageName);
    if (File.empty())
    {
        OutError = QS::Printf("%.*s: no such asset (no document under %s)", int(PackageName.size()), PackageName.data(), Registry.GetContentRoot().c_str());
        return false;
    }
    FString Text;
    if (!FFileHelper::LoadFileToString(Text, File))
    {
        OutError = File + ": cannot be read";
        return false;
    }
    if (const std::optional<size_t> TooDeep = FindJsonTextTooDeep(Text))
    {
        OutDocument = FJson();
        OutError = File + ": " + DescribeJsonTextTooDeep(*TooDeep);
        return false;
    }
    OutDocument = FJson::parse(Text, nullptr, false);
    if (OutDocument.is_discarded())
    {
        OutError = File + ": not JSON: " + DescribeParseError(Text);
        return false;
    }
    if (!OutDocument.is_object())
    {
        OutError = File + ": a document is a JSON object";
        return false;
    }
    return true;
}

bool FContentLoader::LoadClassChain(std::string_view ParentClass, FString& OutError)
{
    // Walk up by reading the documents only, then load from the top down: each class then finds its
    // parent loaded, and a long chain costs no stack.
    std::vector<FString> Unloaded; // package names, nearest parent first
    FString Current = QS::Trim(ParentClass);
    while (!Current.empty() && Current.front() == '/' && !QS::StartsWith(Current, "/Script/") &&
           !QSPrivate::ResolveSoftClass(FSoftObjectPath(Current), false))
    {
        const FString Package = FSoftObjectPath(Current).GetLongPackageName();
        const FString Key = QS::ToLower(Package);
        const bool bSeen = std::any_of(Unloaded.begin(), Unloaded.end(), [&](const FString& Name) { return QS::ToLower(Name) == Key; });
        if (bSeen || State().IsLoading(Key))
        {
            OutError = "its chain of parent classes comes back to " + Package + " (a cycle of content classes)";
            return false;
        }
        if (int32(Unloaded.size()) + 1 >= MaxClassChain)
        {
            OutError = QS::Printf("its chain of content classes is deeper than %d", MaxClassChain);
            return false;
        }
        FJson Document;
        FString Ignored;
        if (!ReadDocument(Package, Document, Ignored))
        {
            break; // loading it reports why
        }
        Unloaded.push_back(Package);
        const auto ParentIt = Document.find("ParentClass");
        Current = ParentIt != Document.end() && ParentIt->is_string() ? ParentIt->get<std::string>() : FString();
    }
    for (auto It = Unloaded.rbegin(); It != Unloaded.rend(); ++It)
    {
        if (!LoadPackage(*It))
        {
            break; // logged; the class that needed it reports its parent unknown
        }
    }
    return true;
}

UClass* FContentLoader::ResolveClass(std::string_view NameOrPath)
{
    const std::string_view Text = QS::TrimView(NameOrPath);
    if (Text.empty() || QS::EqualsIgnoreCase(Text, "None"))
    {
        return nullptr;
    }
    if (Text.front() != '/' || QS::StartsWith(Text, "/Script/"))
    {
        return UClass::FindClass(Text);
    }
    return QSPrivate::ResolveSoftClass(FSoftObjectPath(Text), true);
}

UPackage* FContentLoader::LoadPackage(std::string_view PackageNameText)
{
    const std::string_view PackageName = QS::TrimView(PackageNameText);
    if (PackageName.empty())
    {
        return nullptr;
    }
    // A package still being imported is found too: hard references may form cycles.
    if (UObject* Loaded = StaticFindObject(UPackage::StaticClass(), nullptr, FName(PackageName)))
    {
        return static_cast<UPackage*>(Loaded);
    }
    FJson Document;
    FString Error;
    if (!ReadDocument(PackageName, Document, Error))
    {
        QS_LOG(LogContent, Error, "%s", Error.c_str());
        return nullptr;
    }
    FAssetRegistry& Registry = FAssetRegistry::Get();
    const FString File = Registry.GetFilename(PackageName);
    const auto ClassIt = Document.find("Class");
    if (ClassIt == Document.end() || !ClassIt->is_string())
    {
        QS_LOG(LogContent, Error, "%s: the document names no \"Class\"", File.c_str());
        return nullptr;
    }
    FLoaderState& S = State();
    const FString Key = QS::ToLower(PackageName);
    if (S.IsLoading(Key))
    {
        // Only a document naming itself as its own class (directly or through others) gets here.
        QS_LOG(LogContent, Error, "%s: its class is made from the document itself", File.c_str());
        return nullptr;
    }
    const QSPrivate::FImportNesting Nesting;
    if (Nesting.TooDeep())
    {
        QS_LOG(LogContent, Error, "%s: documents and inline objects loading it nest deeper than %d levels", File.c_str(), MaxImportNesting);
        return nullptr;
    }
    S.Frames.push_back({Key, {}});
    UClass* Class = ResolveClass(ClassIt->get<std::string>());
    if (!Class || Class->HasAnyClassFlags(EClassFlags::Abstract | EClassFlags::Interface) || !Class->GetFactory())
    {
        // What was loaded to look for the class is complete and stays.
        FLoadFrame Frame = std::move(S.Frames.back());
        S.Frames.pop_back();
        FinishLoaded(Frame.Loaded);
        const FString Problem = Class ? "class " + Class->GetName() + " cannot have instances" : "unknown class " + ClassIt->get<std::string>();
        QS_LOG(LogContent, Error, "%s: %s", File.c_str(), Problem.c_str());
        return nullptr;
    }

    // The file's spelling names the package, whatever spelling the reference used.
    const FName CanonicalName = Registry.FindPackageName(PackageName);
    const FString CanonicalText = CanonicalName.ToString();
    UPackage* Package = NewObject<UPackage>(nullptr, nullptr, CanonicalName);
    if (auto It = Document.find("CustomVersions"); It != Document.end())
    {
        bool bValid = It->is_object();
        for (const auto& [Key, Version] : bValid ? It->items() : FJson::object().items())
        {
            const std::optional<FGuid> Guid = FGuid::Parse(Key);
            bValid = bValid && Guid && Version.is_number_integer();
            if (bValid)
            {
                PendingVersions()[Package].SetVersion(*Guid, Version.get<int32>());
            }
        }
        if (!bValid)
        {
            FLoadFrame Frame = std::move(S.Frames.back());
            S.Frames.pop_back();
            PendingVersions().erase(Package);
            Package->MarkAsGarbage();
            FinishLoaded(Frame.Loaded);
            QS_LOG(LogContent, Error, "%s: CustomVersions maps version keys (GUIDs) to whole numbers", File.c_str());
            return nullptr;
        }
    }
    FObjectCreateParams Params;
    Params.Outer = Package;
    Params.Class = Class;
    Params.Name = FName(CanonicalText.substr(CanonicalText.rfind('/') + 1));
    UObject* Asset = StaticConstructObject(Params);
    FPropertyImportContext Context;
    Context.Outer = Asset;
    bool bImported = false;
    if (Asset)
    {
        // A value that brings itself up to date as it is read sees the document's versions.
        const auto Recorded = PendingVersions().find(Package);
        const FCustomVersionContainer DocumentVersions = Recorded != PendingVersions().end() ? Recorded->second : FCustomVersionContainer();
        const FScopedLoadCustomVersions ImportVersions(DocumentVersions);
        // A member may name an object the document makes later (a node naming a later node).
        FDeferredObjectReferenceScope LaterObjects(CanonicalText);
        const FDocumentImporter Importer = FindImporter(Class);
        bImported = Importer ? Importer(Asset, Document, Context) : ImportDocumentProperties(Asset, Document, Context);
        bImported = bImported && LaterObjects.Resolve(Context.Error);
    }
    else
    {
        Context.Error = "cannot create the asset of class " + Class->GetName();
    }

    FLoadFrame Frame = std::move(S.Frames.back());
    S.Frames.pop_back();
    if (!bImported)
    {
        // Nothing of a broken document stays findable, nor what was loaded for it: those documents may
        // refer back to the broken asset.
        Package->MarkAsGarbage();
        PendingVersions().erase(Package);
        for (UPackage* Dependency : Frame.Loaded)
        {
            Dependency->MarkAsGarbage();
            PendingVersions().erase(Dependency);
        }
        QS_LOG(LogContent, Error, "%s: %s", File.c_str(), Context.Error.empty() ? "cannot be imported" : Context.Error.c_str());
        return nullptr;
    }
    Frame.Loaded.push_back(Package);
    FinishLoaded(Frame.Loaded);
    return Package;
}

UObject* FContentLoader::LoadObject(const FSoftObjectPath& Path)
{
    if (Path.IsNull())
    {
        return nullptr;
    }
    if (UObject* Loaded = Path.ResolveObject())
    {
        return Loaded;
    }
    if (!LoadPackage(Path.GetLongPackageName()))
    {
        return nullptr;
    }
    if (UObject* Loaded = Path.ResolveObject())
    {
        return Loaded;
    }
    // A content class's path names a class, which is not an object of the package.
    if (QSPrivate::FindContentClass(Path.ToString()))
    {
        return nullptr;
    }
    if (State().IsLoading(QS::ToLower(Path.GetLongPackageName())))
    {
        QS_LOG(LogContent, Error, "%s is still loading: a class it declares is asked for before it is made (a cycle of content classes)",
               Path.GetLongPackageName().c_str());
    }
    else
    {
        QS_LOG(LogContent, Error, "%s: the package has no object %s", Path.GetLongPackageName().c_str(), Path.GetAssetName().c_str());
    }
    return nullptr;
}
