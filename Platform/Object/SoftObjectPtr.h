#pragma once
// References to assets and classes by path that load on demand.
//
// An asset path is "/Game/Data/DA_Regions.DA_Regions" (package, dot, object); "/Game/Data/DA_Regions"
// alone means the object of the package's own name. A native class path is "/Script/Module.ClassName".
#include "Object/WeakObjectPtr.h"

class FSoftObjectPath
{
public:
    FSoftObjectPath() = default;
    FSoftObjectPath(std::string_view Path);
    FSoftObjectPath(const char* Path) : FSoftObjectPath(std::string_view(Path ? Path : "")) {}
    FSoftObjectPath(const FString& Path) : FSoftObjectPath(std::string_view(Path)) {}
    explicit FSoftObjectPath(const UObject* Object);

    bool IsNull() const { return Path.empty(); }
    bool IsValid() const { return !Path.empty(); }
    void Reset() { Path.clear(); }
    // "/Game/Data/DA_Regions.DA_Regions"
    const FString& ToString() const { return Path; }
    // "/Game/Data/DA_Regions"
    FString GetLongPackageName() const { return FString(GetLongPackageNameView()); }
    // "DA_Regions"
    FString GetAssetName() const { return FString(GetAssetNameView()); }
    // The same within the path, for lookups that copy nothing.
    std::string_view GetLongPackageNameView() const;
    std::string_view GetAssetNameView() const;

    // The object if it is loaded, else null.
    UObject* ResolveObject() const;
    // Loads it now if needed (null when it cannot be loaded).
    UObject* TryLoad() const;

    bool operator==(const FSoftObjectPath& Other) const;
    bool operator<(const FSoftObjectPath& Other) const;

private:
    FString Path;
};

template <>
struct std::hash<FSoftObjectPath>
{
    size_t operator()(const FSoftObjectPath& P) const noexcept;
};

// How soft references load: installed by the content layer (the object layer alone finds loaded ones).
namespace FSoftObjectLoader
{
using FLoadFn = UObject* (*)(const FSoftObjectPath& Path);
void SetLoader(FLoadFn Loader);
UObject* Load(const FSoftObjectPath& Path);
} // namespace FSoftObjectLoader

template <typename T = UObject>
class TSoftObjectPtr
{
public:
    TSoftObjectPtr() = default;
    TSoftObjectPtr(const FSoftObjectPath& InPath) : Path(InPath) {}
    TSoftObjectPtr(const T* Object) : Path(Object), Cached(Object) {}

    bool IsNull() const { return Path.IsNull(); }
    // Names an object that is not loaded yet.
    bool IsPending() const { return !IsNull() && !Get(); }
    bool IsValid() const { return Get() != nullptr; }
    T* Get() const
    {
        if (T* Object = Cached.Get())
        {
            return Object;
        }
        T* Found = Cast<T>(Path.ResolveObject());
        Cached = Found;
        return Found;
    }
    T* LoadSynchronous() const
    {
        if (T* Object = Get())
        {
            return Object;
        }
        T* Loaded = Cast<T>(Path.TryLoad());
        Cached = Loaded;
        return Loaded;
    }
    const FSoftObjectPath& ToSoftObjectPath() const { return Path; }
    FString ToString() const { return Path.ToString(); }
    FString GetAssetName() const { return Path.GetAssetName(); }
    FString GetLongPackageName() const { return Path.GetLongPackageName(); }
    void Reset()
    {
        Path.Reset();
        Cached.Reset();
    }
    bool operator==(const TSoftObjectPtr& Other) const { return Path == Other.Path; }
    bool operator<(const TSoftObjectPtr& Other) const { return Path < Other.Path; }

private:
    FSoftObjectPath Path;
    mutable TWeakObjectPtr<T> Cached;
};

template <typename T>
struct std::hash<TSoftObjectPtr<T>>
{
    size_t operator()(const TSoftObjectPtr<T>& P) const noexcept { return std::hash<FSoftObjectPath>()(P.ToSoftObjectPath()); }
};

// A class by path; a class made from content loads on demand.
template <typename T = UObject>
class TSoftClassPtr
{
public:
    TSoftClassPtr() = default;
    TSoftClassPtr(const FSoftObjectPath& InPath) : Path(InPath) {}
    TSoftClassPtr(const UClass* Class);

    bool IsNull() const { return Path.IsNull(); }
    bool IsPending() const { return !IsNull() && !Get(); }
    // The class if it exists (native, or content already loaded) and derives from T.
    UClass* Get() const;
    UClass* LoadSynchronous() const;
    const FSoftObjectPath& ToSoftObjectPath() const { return Path; }
    FString ToString() const { return Path.ToString(); }
    void Reset() { Path.Reset(); }
    bool operator==(const TSoftClassPtr& Other) const { return Path == Other.Path; }

private:
    FSoftObjectPath Path;
};

namespace QSPrivate
{
UClass* ResolveSoftClass(const FSoftObjectPath& Path, bool bLoad);
FSoftObjectPath ClassPath(const UClass* Class);
} // namespace QSPrivate

template <typename T>
TSoftClassPtr<T>::TSoftClassPtr(const UClass* Class) : Path(QSPrivate::ClassPath(Class))
{
}

template <typename T>
UClass* TSoftClassPtr<T>::Get() const
{
    UClass* Class = QSPrivate::ResolveSoftClass(Path, false);
    return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr;
}

template <typename T>
UClass* TSoftClassPtr<T>::LoadSynchronous() const
{
    UClass* Class = QSPrivate::ResolveSoftClass(Path, true);
    return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr;
}
