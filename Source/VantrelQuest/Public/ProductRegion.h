#pragma once
// The product region of this process: one record, Global until something sets it (the first read sets Global).
// Game thread.
#include "OstraBlueprintFunctionLibrary.h"

EOstraSKURegion GetCurrentProductRegion();
void SetCurrentProductRegion(EOstraSKURegion Region);
