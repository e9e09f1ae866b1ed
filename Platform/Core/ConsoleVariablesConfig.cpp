/*
 * Walks the section's pairs in order and applies each to the console manager's variable of that
 * name. Each pair ends in one of three ways: its own value is taken, the project file's value is
 * taken instead, or it is skipped with a warning. The first two count towards the result, and a
 * bad line does not stop the ones after it.
 */
#include "Core/ConsoleVariablesConfig.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"

#include <optional>

QS_DEFINE_LOG_CATEGORY(LogConsoleVariablesConfig, Log);

int32 ApplyConsoleVariablesFromConfig(FConfigCache& Config, std::string_view Base)
{
    const FConfigSection* Section = Config.GetFile(Base).FindSection("ConsoleVariables");
    if (!Section)
    {
        return 0;
    }
    int32 Applied = 0;
    for (const auto& [Key, RawValue] : Section->GetPairs())
    {
        const FString Name = QS::Trim(Key);
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
        if (!Variable)
        {
            QS_LOG(LogConsoleVariablesConfig, Warning, "[ConsoleVariables] of %.*s names no console variable '%s': skipped.",
                   int(Base.size()), Base.data(), Name.c_str());
            continue;
        }
        // Trimmed before unquoting, so spaces around the quotes go before ConfigUnquote sees the
        // value.
        const FString Value = ConfigUnquote(QS::Trim(RawValue));
        if (Variable->Set(Value, EConsoleSetBy::SystemSettingsIni))
        {
            ++Applied;
            continue;
        }
        // The user's file refused: the project's own value stands, as if the user's line were not there.
        const std::optional<FString> Project = Config.GetProjectString("ConsoleVariables", Key, Base);
        const FString ProjectValue = Project ? ConfigUnquote(QS::Trim(*Project)) : FString();
        // The test for a differing value keeps a value just refused from being tried again: when
        // both files say the same, the line goes straight to the skipped warning.
        if (Project && ProjectValue != Value && Variable->Set(ProjectValue, EConsoleSetBy::SystemSettingsIni))
        {
            QS_LOG(LogConsoleVariablesConfig, Warning, "[ConsoleVariables] of %.*s: console variable '%s' refuses the value '%s': keeps the project's '%s'.",
                   int(Base.size()), Base.data(), Name.c_str(), Value.c_str(), ProjectValue.c_str());
            ++Applied;
            continue;
        }
        QS_LOG(LogConsoleVariablesConfig, Warning, "[ConsoleVariables] of %.*s: console variable '%s' refuses the value '%s': skipped.",
               int(Base.size()), Base.data(), Name.c_str(), Value.c_str());
    }
    return Applied;
}
