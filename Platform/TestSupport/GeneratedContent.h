#pragma once
// A content root of documents a test makes, in a fresh temporary directory: damaged copies of bundled documents,
// too large or too broken to keep as files. It is the registry's content root while it lives; the root before it
// comes back after.
#include "Core/CoreTypes.h"

#include <nlohmann/json.hpp>

#include <filesystem>

class FGeneratedContent
{
public:
    FGeneratedContent();
    ~FGeneratedContent();
    FGeneratedContent(const FGeneratedContent&) = delete;
    FGeneratedContent& operator=(const FGeneratedContent&) = delete;

    // The JSON of a document of the checkout (its path from the checkout's root), to damage and write back.
    static nlohmann::json ReadSource(const FString& RelativePath);
    // Copies every document of a directory of the checkout under a package directory ("/Game/BehaviorTree").
    void CopySourceDirectory(const FString& RelativeDirectory, const FString& PackageDirectory);
    // Writes the document of a package ("/Game/AI/BT_Damaged").
    void Write(const FString& Package, const FString& Text);
    void Write(const FString& Package, const nlohmann::json& Document) { Write(Package, FString(Document.dump())); }
    // Loads the package and answers what was logged while it failed, a line each; empty when it loaded.
    static FString LoadFails(const FString& Package);

private:
    std::filesystem::path FileOf(const FString& Package) const;

    std::filesystem::path Root;
    FString PreviousRoot;
};
