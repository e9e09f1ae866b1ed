#pragma once
// Loads content documents into packages: "/Game/Data/DA_Regions" becomes the package of that name
// holding the asset object "DA_Regions", of the class the document's "Class" names, with the document's
// other members set as its properties (see Platform/Content/README.md for the format).
//
// A package is loaded once; later requests answer it from memory. A document that is missing, is not
// JSON, names an unknown class or sets a property badly is reported (LogContent, naming the file and the
// problem) and gives null; nothing of it stays findable. Hard references between documents (object
// and class properties) load what they name at once and must not form a cycle; soft references load on
// demand. Documents loading documents and inline objects nest at most MaxImportNesting deep together. This layer is what TSoftObjectPtr::LoadSynchronous, FSoftObjectPath::TryLoad and object
// properties of content load through. Game thread only.
#include "Object/Property.h"

#include <functional>

namespace FContentLoader
{
// The package, loaded now when it is not in memory yet; null when it cannot be loaded.
UPackage* LoadPackage(std::string_view PackageName);
// The object a path names ("/Game/Data/DA_X.DA_X", or "/Game/Data/DA_X"), loading its package when needed.
UObject* LoadObject(const FSoftObjectPath& Path);
template <typename T>
T* LoadObject(const FSoftObjectPath& Path)
{
    return Cast<T>(LoadObject(Path));
}

// A class named as documents name classes: a native name or path ("QuillstoneGameModeBase",
// "/Script/Quillstone.QuillstoneGameModeBase"), or the path of a content class, loaded on demand
// ("/Game/BP/BP_X.BP_X_C"). Null when unknown.
UClass* ResolveClass(std::string_view NameOrPath);

// Reads and parses a package's document without making objects (for loaders that build their own, such
// as maps). False, with the reason in OutError (naming the file), when it is missing, not a JSON object or
// nested deeper than MaxJsonDepth.
bool ReadDocument(std::string_view PackageName, FJson& OutDocument, FString& OutError);

// Content classes derive from each other at most this deep (the document's own class counted).
inline constexpr int32 MaxClassChain = 64;
// Loads the content classes that ParentClass and its parents name, the topmost first, so that each finds
// its parent already made. False, with the reason, for a chain deeper than MaxClassChain or one that comes
// back to a class on it or to a document being loaded; a document that cannot be read ends the walk
// (loading it reports why).
bool LoadClassChain(std::string_view ParentClass, FString& OutError);

// How the documents of a class (and its subclasses) fill their asset, in place of setting properties from
// the document's members. Answers false with Context.Error set when the document is wrong.
using FDocumentImporter = std::function<bool(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)>;
void RegisterDocumentImporter(UClass* Class, FDocumentImporter Importer);
// The default import: every member but "Class" sets the property of that name.
bool ImportDocumentProperties(UObject* Asset, const FJson& Document, FPropertyImportContext& Context);
// Calls PostLoad on the object and everything it owns, the owned objects first.
void PostLoadObjects(UObject* Root);
} // namespace FContentLoader
