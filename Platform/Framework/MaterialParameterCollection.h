#pragma once
// A collection of named material parameters shared by many materials; values are kept, nothing is rendered.
//
// The collection asset holds the parameters and their defaults. Each world gives the collection its own run-time
// values (UMaterialParameterCollectionInstance, made on first use); scripts reach them through
// UKismetMaterialLibrary.
#include "Object/WeakObjectPtr.h"

#include <map>

class UMaterialParameterCollection : public UObject
{
    QS_CLASS(UMaterialParameterCollection, UObject)
public:
    // Default values of the scalar parameters by name.
    std::map<FName, float> ScalarParameters;

    bool HasScalarParameter(FName ParameterName) const { return ScalarParameters.count(ParameterName) != 0; }
};

// The run-time values of one collection in one world; parameters not set yet answer their defaults.
class UMaterialParameterCollectionInstance : public UObject
{
    QS_CLASS(UMaterialParameterCollectionInstance, UObject)
public:
    void SetCollection(const UMaterialParameterCollection* InCollection) { Collection = InCollection; }
    // Null once the collection asset is gone.
    const UMaterialParameterCollection* GetCollection() const { return Collection.Get(); }

    // False (nothing set) for a parameter the collection does not declare.
    bool SetScalarParameterValue(FName ParameterName, float Value);
    // False (OutValue untouched) for a parameter the collection does not declare.
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;

private:
    TWeakObjectPtr<UMaterialParameterCollection> Collection;
    std::map<FName, float> ScalarValues;
};

// Material parameters for scripts, in the world of a context object.
namespace UKismetMaterialLibrary
{
// Sets the world's value; a missing collection does nothing, an undeclared parameter is ignored (logged verbosely:
// scripts write the same names every frame).
void SetScalarParameterValue(const UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName, float ParameterValue);
// The world's value; 0 for a missing collection or world, and for an undeclared parameter.
float GetScalarParameterValue(const UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName);
} // namespace UKismetMaterialLibrary
