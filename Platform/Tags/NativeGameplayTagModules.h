#pragma once
// Which modules declare a native tag name: the record behind start-up's warning of a name declared twice, and what
// tests read to count a module's tags.
#include "Core/Name.h"

#include <vector>

// The modules whose native tags of this name exist, in registration order: one for a native tag; none for a tag that
// only configuration or content adds, an implicit parent or an unknown name. Two or more is a name declared twice,
// which registration warned about naming both modules; the tags manager keeps the first declaration's comment.
std::vector<FName> GetNativeGameplayTagModules(FName TagName);

// Logs a warning for each name that native tags declare more than once, by name, naming the modules; the tags manager
// calls it once when it is created, after every native tag of static initialisation registered.
void WarnOfNativeGameplayTagsDeclaredTwice();
