#pragma once
// Where the logic-tree runtime's diagnostics go: formatted texts ("[Function] ..." or "Function: ...") handed to the
// AI plug-in's report sink, the OstraAI module object. Reporting never changes what the caller does next.
#include "Core/StringUtils.h"

#include <functional>

namespace OstraAILogicTree
{
// Hands the message to the sink when bReport is set.
void ReportMessage(const FString& Message, bool bReport);
void ReportMessage(const FString& Message);
// printf-style form of the second.
void ReportMessagef(const char* Format, ...) __attribute__((format(printf, 1, 2)));
} // namespace OstraAILogicTree
