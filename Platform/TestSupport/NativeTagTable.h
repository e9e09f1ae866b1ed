#pragma once
// A module's table of native tags checked whole: each constant carries its name, is declared by the module (and
// plug-in) without a developer comment, and is the tag its name resolves to once the program runs.
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

#include <span>

struct FNativeTagRow
{
    const FNativeGameplayTag* Tag;
    const char* Name;
};

inline void ExpectNativeTagTable(std::span<const FNativeTagRow> Rows, std::string_view Module, std::string_view Plugin)
{
    for (const FNativeTagRow& Row : Rows)
    {
        SCOPED_TRACE(Row.Name);
        EXPECT_EQ(Row.Tag->GetTagNameText(), Row.Name);
        EXPECT_EQ(Row.Tag->GetModuleName(), Module);
        EXPECT_EQ(Row.Tag->GetPluginName(), Plugin);
        EXPECT_EQ(Row.Tag->GetDevComment(), "");
        EXPECT_EQ(FGameplayTag::RequestGameplayTag(FName(std::string_view(Row.Name), 0), false), Row.Tag->GetTag());
    }
}
