#pragma once
// The AI plug-in's module object. It is the sink of the logic-tree runtime's reports: each one is logged as a warning
// of LogOstraAI and the latest ones are kept for readers (tests, debug views).
#include "Core/ModuleManager.h"
#include "Core/Text.h"

#include <deque>

class FOstraAIModule : public FDefaultModuleImpl
{
public:
    static constexpr size_t MaxKeptReports = 256;

    void ReportMessage(const FText& Message);
    // Oldest first; at most MaxKeptReports.
    const std::deque<FString>& GetReports() const { return Reports; }
    void ClearReports() { Reports.clear(); }

private:
    std::deque<FString> Reports;
};
