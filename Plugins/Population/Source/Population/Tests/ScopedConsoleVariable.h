#pragma once
// Sets a console variable for the scope of a test, back to its default after.
#include "Core/ConsoleManager.h"

#include <gtest/gtest.h>

class FScopedConsoleVariable
{
public:
    FScopedConsoleVariable(const char* Name, const char* Value) : Variable(FConsoleManager::Get().FindVariable(Name))
    {
        EXPECT_TRUE(Variable && Variable->Set(Value, EConsoleSetBy::Code)) << Name;
    }
    ~FScopedConsoleVariable()
    {
        if (Variable)
            Variable->ResetToDefault();
    }
    FScopedConsoleVariable(const FScopedConsoleVariable&) = delete;
    FScopedConsoleVariable& operator=(const FScopedConsoleVariable&) = delete;

private:
    IConsoleVariable* Variable;
};
