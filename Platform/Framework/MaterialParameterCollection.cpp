#include "Framework/MaterialParameterCollection.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMaterialParameterCollection, "Engine", [](auto& C) {
    C.Property("ScalarParameters", &UMaterialParameterCollection::ScalarParameters);
})
