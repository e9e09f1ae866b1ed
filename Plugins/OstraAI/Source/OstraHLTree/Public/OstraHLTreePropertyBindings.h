#pragma once
// The compiled property bindings of a high-level tree and their resolution: each binding's source and target paths
// are walked into indirection steps and the copy between their leaves is chosen. A binding that does not resolve
// becomes a no-op copy; the walk goes on with the others so that one pass marks every broken binding. Runs on the
// thread that loads the asset.
#include "OstraHLTreeTypes.h"

#include <functional>
#include <optional>

class FInstancedPropertyBag;
class FPropertyType;

struct FOstraHLTreePropertyBindings
{
    QS_STRUCT(FOstraHLTreePropertyBindings)

    std::vector<FOstraHLTreeBindableStructDesc> SourceStructs;
    std::vector<FOstraHLTreePropertyCopyBatch> CopyBatches;
    std::vector<FOstraHLTreePropertyPathBinding> PropertyPathBindings;
    // Built by ResolvePaths: one copy per path binding, and the accesses of the reference paths.
    std::vector<FOstraHLTreePropertyCopy> PropertyCopies;
    std::vector<FOstraHLTreePropertyRefPath> PropertyReferencePaths;
    std::vector<FOstraHLTreePropertyAccess> PropertyAccesses;
    std::vector<FOstraHLTreePropertyIndirection> PropertyIndirections;

    // The parameter bag a data handle leads to, or null: a bag has no registered structure, so its paths are walked
    // through its own properties, and a description or target of it needs no structure type.
    using FFindBag = std::function<const FInstancedPropertyBag*(const FOstraHLTreeDataHandle&)>;
    // True only when every binding and reference path resolved. Messages of failed paths go to OutErrors when given.
    bool ResolvePaths(std::vector<FString>* OutErrors = nullptr, const FFindBag& FindBag = {});
    // Set by ResolvePaths unless a binding's source could not be found at all.
    bool AreBindingsResolved() const { return bBindingsResolved; }

    const FOstraHLTreeBindableStructDesc* FindSourceStruct(const FOstraHLTreeDataHandle& Handle) const;

private:
    bool bBindingsResolved = false;
};

// Where a resolved path ends.
struct FOstraHLTreeResolvedPath
{
    // The first step appended to the indirections, none for a path without segments.
    FOstraHLTreeIndex16 FirstIndirection;
    // The leaf property, and the type of the value it names (an element's for an indexed array).
    const FProperty* Leaf = nullptr;
    const FPropertyType* LeafType = nullptr;
};

// Walks the path from the structure (and its value, when at hand, which also checks array indices and instanced
// values), appending its steps to Indirections. None, with the reason in OutError, when it does not resolve.
std::optional<FOstraHLTreeResolvedPath> ResolveIndirections(const FOstraHLTreePropertyPath& Path, const UStruct* Struct, void* Value,
                                                            std::vector<FOstraHLTreePropertyIndirection>& Indirections, FString& OutError);
// The same from a parameter bag: the first segment names one of the bag's own properties, with the bag's value at
// hand (the bag has no registered structure; the leaf then has a type but no registered property).
std::optional<FOstraHLTreeResolvedPath> ResolveIndirections(const FOstraHLTreePropertyPath& Path, const FInstancedPropertyBag& Bag,
                                                            std::vector<FOstraHLTreePropertyIndirection>& Indirections, FString& OutError);
// How a value of the source type may reach a target of the other type.
EOstraHLTreePropertyCompatibility GetPropertyCompatibility(const FPropertyType& Source, const FPropertyType& Target);
// Chooses the copy between the leaves (a null SourceLeaf binds the whole source structure); false, leaving the
// copy's type None, when the target cannot take the source.
bool ResolveCopyType(const FPropertyType* SourceLeaf, const UStruct* SourceStruct, const FPropertyType& TargetLeaf, FOstraHLTreePropertyCopy& Copy);
