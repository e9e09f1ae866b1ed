#include "Object/SoftObjectPtr.h"
#include "Core/StringUtils.h"

#include <atomic>

namespace
{
std::atomic<FSoftObjectLoader::FLoadFn> GLoader{nullptr};

// "/Game/Data/DA_X" means "/Game/Data/DA_X.DA_X"; "Class'/Game/X.X'" wrapping is dropped.
FString Normalize(std::string_view Path)
{
    Path = QS::TrimView(Path);
    const size_t Quote = Path.find('\'');
    if (Quote != std::string_view::npos && Path.size() > Quote + 1 && Path.back() == '\'')
    {
        Path = Path.substr(Quote + 1, Path.size() - Quote - 2);
    }
    if (Path.empty() || QS::EqualsIgnoreCase(Path, "None"))
    {
        return FString();
    }
    FString Result(Path);
    const size_t Slash = Result.rfind('/');
    if (!Result.empty() && Result[0] == '/' && Result.find('.', Slash == FString::npos ? 0 : Slash) == FString::npos)
    {
        Result += "." + Result.substr(Slash + 1);
    }
    return Result;
}
} // namespace

FSoftObjectPath::FSoftObjectPath(std::string_view InPath) : Path(Normalize(InPath)) {}

FSoftObjectPath::FSoftObjectPath(const UObject* Object)
{
    if (Object)
    {
        Path = Object->GetPathName();
    }
}

std::string_view FSoftObjectPath::GetLongPackageNameView() const
{
    const std::string_view Whole(Path);
    const size_t Slash = Whole.rfind('/');
    const size_t Dot = Whole.find('.', Slash == std::string_view::npos ? 0 : Slash);
    return Dot == std::string_view::npos ? Whole : Whole.substr(0, Dot);
}

std::string_view FSoftObjectPath::GetAssetNameView() const
{
    const std::string_view Whole(Path);
    const size_t Slash = Whole.rfind('/');
    const size_t Dot = Whole.find('.', Slash == std::string_view::npos ? 0 : Slash);
    if (Dot == std::string_view::npos)
    {
        return Slash == std::string_view::npos ? Whole : Whole.substr(Slash + 1);
    }
    const std::string_view Rest = Whole.substr(Dot + 1);
    return Rest.substr(0, Rest.find('.'));
}

UObject* FSoftObjectPath::ResolveObject() const { return Path.empty() ? nullptr : FindObjectByPath(Path); }

UObject* FSoftObjectPath::TryLoad() const
{
    if (Path.empty())
    {
        return nullptr;
    }
    if (UObject* Loaded = ResolveObject())
    {
        return Loaded;
    }
    return FSoftObjectLoader::Load(*this);
}

bool FSoftObjectPath::operator==(const FSoftObjectPath& Other) const { return QS::EqualsIgnoreCase(Path, Other.Path); }
bool FSoftObjectPath::operator<(const FSoftObjectPath& Other) const { return QS::CompareIgnoreCase(Path, Other.Path) < 0; }

size_t std::hash<FSoftObjectPath>::operator()(const FSoftObjectPath& P) const noexcept { return std::hash<std::string>()(QS::ToLower(P.ToString())); }

void FSoftObjectLoader::SetLoader(FLoadFn Loader) { GLoader.store(Loader); }

UObject* FSoftObjectLoader::Load(const FSoftObjectPath& Path)
{
    const FLoadFn Loader = GLoader.load();
    return Loader ? Loader(Path) : nullptr;
}

FSoftObjectPath QSPrivate::ClassPath(const UClass* Class) { return Class ? FSoftObjectPath(Class->GetPathName()) : FSoftObjectPath(); }

UClass* QSPrivate::ResolveSoftClass(const FSoftObjectPath& Path, bool bLoad)
{
    if (Path.IsNull())
    {
        return nullptr;
    }
    const FString& Text = Path.ToString();
    if (QS::StartsWith(Text, "/Script/"))
    {
        return UClass::FindClass(Text);
    }
    // A content class is named by its class path ("/Game/BP/BP_X.BP_X_C") or by its document ("/Game/BP/BP_X").
    FString ClassText = Text;
    if (!QS::EndsWith(Path.GetAssetName(), "_C"))
    {
        ClassText = Path.GetLongPackageName() + "." + Path.GetAssetName() + "_C";
    }
    if (UClass* Class = FindContentClass(ClassText))
    {
        return Class;
    }
    if (!bLoad)
    {
        return nullptr;
    }
    FSoftObjectLoader::Load(FSoftObjectPath(ClassText));
    return FindContentClass(ClassText);
}
