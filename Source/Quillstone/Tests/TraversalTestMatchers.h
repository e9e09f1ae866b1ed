#pragma once
#include "Core/ConsoleManager.h"
#include "Core/Math.h"

#include <gmock/gmock.h>

// Vectors equal within a tolerance, printed on failure.
MATCHER_P2(VectorNear, Expected, Tolerance, "")
{
    return arg.Equals(Expected, Tolerance);
}

// Sets a console variable for a scope, then puts it back to its default as if never set.
class FScopedConsoleVariable
{
public:
    FScopedConsoleVariable(const char* Name, const std::string& Value) : Variable(FConsoleManager::Get().FindVariable(Name)) { Variable->Set(Value); }
    ~FScopedConsoleVariable() { Variable->ResetToDefault(); }
    FScopedConsoleVariable(const FScopedConsoleVariable&) = delete;
    FScopedConsoleVariable& operator=(const FScopedConsoleVariable&) = delete;
    void Set(const std::string& Value) { Variable->Set(Value); }

private:
    IConsoleVariable* Variable;
};
