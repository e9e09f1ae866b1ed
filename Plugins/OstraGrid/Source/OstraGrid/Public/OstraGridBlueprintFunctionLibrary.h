#pragma once
// The designers' query of the actor grids.
#include "Core/Math.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/SubclassOf.h"

#include <vector>

class AActor;

class UOstraGridBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraGridBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The actors of the grid (through its "ToPawn" converter when it has one) strictly within Radius of Position in
    // three dimensions, of ActorClassFilter when one is given (an actor is where its root is; the origin without
    // one). False, with OutActors empty, for an unknown grid, a context without a world or when none is found.
    static bool GetActorsFromGridInRadius(const UObject* WorldContextObject, FName GridName, const FVector& Position, float Radius,
                                          TSubclassOf<AActor> ActorClassFilter, std::vector<AActor*>& OutActors);
};
