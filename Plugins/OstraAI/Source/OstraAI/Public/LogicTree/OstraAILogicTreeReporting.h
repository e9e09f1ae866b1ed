#pragma once
// Where the logic-tree runtime's diagnostics go: formatted texts ("[Function] ..." or "Function: ...") handed to the
// AI plug-in's report sink, the OstraAI module object. Reporting never changes what the caller does next.
#include "Core/StringUtils.h"

#include <functional>

struct FOstraAIService_LogicTree;

namespace OstraAILogicTree
{
// Hands the message to the sink when bReport is set.
void ReportMessage(const FString& Message, bool bReport);
void ReportMessage(const FString& Message);
// printf-style form of the second.
void ReportMessagef(const char* Format, ...) __attribute__((format(printf, 1, 2)));
// IsTracing, inline beside the service (OstraAIService_LogicTree.h), tells whether steps are recorded.
// Records one step with the AI's test controller while tracing.
void TraceStep(const FOstraAIService_LogicTree* Service, const char* EventTag, const char* EventName, int32 ContextId, int32 NodeId, const FString& NodeDesc);
} // namespace OstraAILogicTree
