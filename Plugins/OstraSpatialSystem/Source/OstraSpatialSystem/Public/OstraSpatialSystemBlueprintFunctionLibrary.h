#pragma once
// The designers' queries of the spatial index, on UOstraSpatialSubsystem::Instance.
#include "Object/BlueprintFunctionLibrary.h"
#include "OstraSpatialQueryRequest.h"

class AActor;
class UOstraSpatialElementDefinition;
class UOstraSpatialElementDefinition_Complex;
class UOstraSpatialQueryResultsContainer;
struct FOstraSpatialElement_QueryResult;

class UOstraSpatialSystemBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraSpatialSystemBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // Runs the request in each layer of its InLayers, in order (a tag naming no layer is skipped); an empty container
    // without a spatial subsystem.
    static UOstraSpatialQueryResultsContainer* RunQuery(const FOstraSpatialQueryRequest& Query);
    // A request of the layers around Center within Distance, without criteria (the world context is not needed).
    static UOstraSpatialQueryResultsContainer* GetElementsFromLayersInDistance(const UObject* WorldContextObject, const FGameplayTagContainer& Layers,
                                                                              const FVector& Center, float Distance);
    static FVector GetElementLocation(const FOstraSpatialElement_QueryResult& Element);
    // None once the actor is gone.
    static AActor* GetElementActor(const FOstraSpatialElement_QueryResult& Element);
    // The result's definition, whatever its class: DefinitionType only types the output for scripts.
    static UOstraSpatialElementDefinition* GetElementDefinitionAs(const FOstraSpatialElement_QueryResult& Element,
                                                                 TSubclassOf<UOstraSpatialElementDefinition_Complex> DefinitionType);
};
