/*
 * Keeps scalar material parameters per world on top of the defaults in a shared asset. The library
 * functions find the world through the context object, ask it for its instance of the collection,
 * and read or write there. The asset decides which names exist; the instance stores only the
 * values that were set, so the asset itself is not changed by a write.
 */
#include "Framework/MaterialParameterCollection.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogMaterialParameters);
QS_DEFINE_LOG_CATEGORY(LogMaterialParameters, Log);

QS_IMPLEMENT_CLASS(UMaterialParameterCollection, "Engine", [](auto& C) {
    QS_PROPERTY(C, ScalarParameters);
})
QS_IMPLEMENT_CLASS(UMaterialParameterCollectionInstance, "Engine")

bool UMaterialParameterCollectionInstance::SetScalarParameterValue(FName ParameterName, float Value)
{
    const UMaterialParameterCollection* Asset = Collection.Get();
    // Refusing undeclared names here keeps ScalarValues to names the asset declared when they were
    // set. The collection is held weakly, so it has to be tested on each call.
    if (!Asset || !Asset->HasScalarParameter(ParameterName))
    {
        return false;
    }
    ScalarValues[ParameterName] = Value;
    return true;
}

bool UMaterialParameterCollectionInstance::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    const UMaterialParameterCollection* Asset = Collection.Get();
    // Once the asset is gone the answer is false, even for a value that was set earlier.
    if (!Asset)
    {
        return false;
    }
    // The world's own value comes before the default: with a default of 1 and 3 set in this world,
    // this answers 3, while an instance without a set value answers 1.
    if (const auto It = ScalarValues.find(ParameterName); It != ScalarValues.end())
    {
        OutValue = It->second;
        return true;
    }
    if (const auto It = Asset->ScalarParameters.find(ParameterName); It != Asset->ScalarParameters.end())
    {
        OutValue = It->second;
        return true;
    }
    return false;
}

namespace
{
UMaterialParameterCollectionInstance* FindInstance(const UObject* WorldContextObject, UMaterialParameterCollection* Collection)
{
    if (!Collection || !WorldContextObject)
    {
        return nullptr;
    }
    UWorld* World = WorldContextObject->GetWorld();
    return World ? World->GetParameterCollectionInstance(Collection) : nullptr;
}
} // namespace

void UKismetMaterialLibrary::SetScalarParameterValue(const UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName,
                                                     float ParameterValue)
{
    UMaterialParameterCollectionInstance* Instance = FindInstance(WorldContextObject, Collection);
    // A missing instance is passed over silently; only a name refused by the instance is logged.
    // Collection can be used in the message because FindInstance gives no instance for a null one.
    if (Instance && !Instance->SetScalarParameterValue(ParameterName, ParameterValue))
    {
        QS_LOG(LogMaterialParameters, Verbose, "SetScalarParameterValue: no scalar parameter %s in collection %s", ParameterName.ToString().c_str(),
               Collection->GetPathName().c_str());
    }
}

float UKismetMaterialLibrary::GetScalarParameterValue(const UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName)
{
    // This zero is also the answer when there is no instance, as the condition below is then
    // skipped.
    float Value = 0.0f;
    UMaterialParameterCollectionInstance* Instance = FindInstance(WorldContextObject, Collection);
    if (Instance && !Instance->GetScalarParameterValue(ParameterName, Value))
    {
        QS_LOG(LogMaterialParameters, Verbose, "GetScalarParameterValue: no scalar parameter %s in collection %s", ParameterName.ToString().c_str(),
               Collection->GetPathName().c_str());
        return 0.0f;
    }
    return Value;
}
