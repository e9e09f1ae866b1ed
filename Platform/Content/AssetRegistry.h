#pragma once
// The asset registry: which assets the content holds, addressed by the engine's paths.
//
// The package "/Game/Data/DA_Regions" is the document <content root>/Data/DA_Regions.json; its asset is
// "/Game/Data/DA_Regions.DA_Regions". The content root is FPaths::ProjectContentDir() unless set. Paths
// compare ignoring case. The file list is read on first use (and again after SetContentRoot or Rescan);
// an asset's class and tags are read from its document the first time a query needs them.
// Game thread only.
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class UClass;
class UObject;

struct FAssetData
{
    FName PackageName; // "/Game/Data/DA_Regions"
    FName PackagePath; // "/Game/Data"
    FName AssetName;   // "DA_Regions"
    // The document's "Class" as written; empty when the document cannot be read.
    FString AssetClass;
    // The document's top-level members that hold a text, number or bool ("ParentClass" of a content class).
    std::map<FString, FString> Tags;

    bool IsValid() const { return !PackageName.IsNone(); }
    // "/Game/Data/DA_Regions.DA_Regions"
    FString GetObjectPathString() const;
    FSoftObjectPath ToSoftObjectPath() const { return FSoftObjectPath(GetObjectPathString()); }
    bool IsAssetLoaded() const;
    // Loads the asset when needed; null (with the error logged) when it cannot be loaded.
    UObject* GetAsset() const;
    // The asset's class; a content class named by path is loaded on demand. Null when unknown.
    UClass* GetClass() const;
    // Tag names compare ignoring case.
    bool GetTagValue(std::string_view Tag, FString& OutValue) const;
};

// What GetAssets selects: every listed condition must hold.
struct FARFilter
{
    // Package paths ("/Game/Data"); empty means everywhere.
    std::vector<FString> PackagePaths;
    bool bRecursivePaths = false;
    // The asset's class is one of these (or, with bRecursiveClasses, derives from one); empty means any.
    std::vector<const UClass*> Classes;
    bool bRecursiveClasses = false;
    // The asset has one of these tags, with the given value when one is given (value compared ignoring case).
    std::vector<std::pair<FString, std::optional<FString>>> TagsAndValues;
};

class FAssetRegistry
{
public:
    static FAssetRegistry& Get();
    QS_NONCOPYABLE(FAssetRegistry)

    // Where "/Game/" documents are read from; changing it forgets the file list.
    void SetContentRoot(std::string_view Directory);
    // Back to the project's content directory.
    void ClearContentRoot();
    FString GetContentRoot() const;
    // Mounts a further content directory under its own root ("/MyPlugin/": the package "/MyPlugin/M_X" is
    // <Directory>/M_X.json), as a plug-in's content is; mounting the same root again moves it. "/Game/" cannot be
    // mounted.
    void MountContent(std::string_view MountPoint, std::string_view Directory);
    // Reads the file list again (documents added or removed on disk).
    void Rescan();
    // Whether the registry is still gathering its asset lists. The file list is read synchronously on first use,
    // so only a hold (tests standing in for a start-up still under way) keeps it loading.
    bool IsLoadingAssets() const { return bHeldLoading; }
    // Keeps the registry loading until FinishLoadingAssets, which tells OnFilesLoaded (once per hold).
    void HoldLoadingAssets() { bHeldLoading = true; }
    void FinishLoadingAssets();
    // Told when the asset lists are complete; bindings made while loading wait for it.
    TMulticastDelegate<void()>& OnFilesLoaded() { return FilesLoaded; }

    // The document file of a package ("/Game/Data/DA_X"), or empty when the content has none.
    FString GetFilename(std::string_view PackageName);
    // The package's name as its file spells it, or None when the content has no such package.
    FName FindPackageName(std::string_view PackageName);
    // Whether the content holds the asset: the package's own asset, or the class of a content class
    // ("/Game/BP/BP_X.BP_X_C").
    bool DoesAssetExist(const FSoftObjectPath& Path);

    // The record of an asset; invalid when the content does not hold it.
    FAssetData GetAssetByObjectPath(const FSoftObjectPath& Path);
    // The assets directly in a package path ("/Game/Data"), or under it too when recursive. Ordered by path.
    std::vector<FAssetData> GetAssetsByPath(std::string_view PackagePath, bool bRecursive);
    // The assets of a class (or of it and its subclasses). Ordered by path.
    std::vector<FAssetData> GetAssetsByClass(const UClass* Class, bool bSearchSubClasses);
    std::vector<FAssetData> GetAssets(const FARFilter& Filter);
    // Every asset, ordered by path: what the registry holds.
    std::vector<FAssetData> GetAllAssets();

private:
    FAssetRegistry();
    ~FAssetRegistry();

    struct FEntry;
    void EnsureScanned();
    const FAssetData& Describe(FEntry& Entry);
    const FAssetData& DescribeText(FEntry& Entry, const FString& Text);
    FEntry* FindEntry(std::string_view PackageName);
    void ScanDirectory(const FString& Root, std::string_view Mount);

    std::optional<FString> RootOverride;
    FString ScannedRoot;
    bool bScanned = false;
    bool bHeldLoading = false;
    TMulticastDelegate<void()> FilesLoaded;
    // By lower-case package name, so that a path's sub-paths are a contiguous range.
    std::map<FString, std::unique_ptr<FEntry>> Entries;
    // Further roots and their directories, in mounting order.
    std::vector<std::pair<FString, FString>> Mounts;
};
