// FAlphaBlendArgs as a reflected value: its JSON and configuration-text forms, the option by name, refusals.
#include "Object/AlphaBlendProperty.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Each row goes through the reflected type, as JSON or as text, into a value made fresh for it.
TEST(AlphaBlendArgsProperty, ReadsTimeAndOptionFromJsonAndTextAndRefusesWhatItCannotRead)
{
    const FPropertyType& Type = PropertyTypeOf<FAlphaBlendArgs>();
    struct FCase
    {
        const char* What;
        bool bJson;
        const char* Source;
        // When this is false, Time and Option are not compared; the row checks only that the read
        // fails.
        bool bRead;
        float Time;
        EAlphaBlendOption Option;
    };
    // A fresh value holds 0.2 and Linear, so a row that names one field also shows that the other
    // keeps its default: the row with only "Custom" still expects a time of 0.2.
    const FCase Cases[] = {
        {"JSON, both fields", true, R"({"BlendTime": 0.35, "BlendOption": "HermiteCubic"})", true, 0.35f, EAlphaBlendOption::HermiteCubic},
        {"JSON, the last option", true, R"({"BlendOption": "Custom"})", true, 0.2f, EAlphaBlendOption::Custom},
        {"JSON, time only keeps the linear option", true, R"({"BlendTime": 1.5})", true, 1.5f, EAlphaBlendOption::Linear},
        {"text, both fields", false, "(BlendTime=0.5,BlendOption=ExpOut)", true, 0.5f, EAlphaBlendOption::ExpOut},
        {"JSON, an unknown option", true, R"({"BlendOption": "Bouncy"})", false, 0.2f, EAlphaBlendOption::Linear},
        {"JSON, a time that is no number", true, R"({"BlendTime": "long"})", false, 0.2f, EAlphaBlendOption::Linear},
        {"JSON, no object", true, "7", false, 0.2f, EAlphaBlendOption::Linear},
        {"text, an unknown option", false, "(BlendOption=Bouncy)", false, 0.2f, EAlphaBlendOption::Linear},
    };
    for (const FCase& Case : Cases)
    {
        // Value and context are made anew for each row, so neither a field nor an error can carry
        // over from the row before.
        FAlphaBlendArgs Args;
        FPropertyImportContext Context;
        const bool bRead = Case.bJson ? ImportJsonText(Type, Case.Source, &Args, Context) : Type.ImportText(Case.Source, &Args, Context);
        EXPECT_EQ(bRead, Case.bRead) << Case.What << ": " << Context.Error;
        if (Case.bRead)
        {
            EXPECT_FLOAT_EQ(Args.BlendTime, Case.Time) << Case.What;
            EXPECT_EQ(Args.BlendOption, Case.Option) << Case.What;
        }
    }
}

TEST(AlphaBlendArgsProperty, WritesWhatItReadsBack)
{
    const FPropertyType& Type = PropertyTypeOf<FAlphaBlendArgs>();
    // Both fields differ from the defaults, so a reader that skipped one would leave 0.2 or Linear
    // in the copy and fail below.
    const FAlphaBlendArgs Source{0.75f, EAlphaBlendOption::CircularInOut};
    FString Text;
    Type.ExportText(Text, &Source);
    // The option must be written by name in both forms, not as its number.
    EXPECT_THAT(Text, testing::HasSubstr("BlendOption=CircularInOut"));
    const FString Json = ExportJsonText(Type, &Source);
    EXPECT_THAT(Json, testing::HasSubstr(R"("BlendOption":"CircularInOut")"));
    for (const bool bJson : {false, true})
    {
        FAlphaBlendArgs Copy;
        FPropertyImportContext Context;
        // A failed read ends the test here, since comparing a copy that was not filled would only
        // add misleading failures.
        ASSERT_TRUE(bJson ? ImportJsonText(Type, Json, &Copy, Context) : Type.ImportText(Text, &Copy, Context)) << Context.Error;
        EXPECT_FLOAT_EQ(Copy.BlendTime, 0.75f);
        EXPECT_EQ(Copy.BlendOption, EAlphaBlendOption::CircularInOut);
        // Compares through the type's own operation, which has to agree with the field by field
        // checks above.
        EXPECT_TRUE(Type.Identical(&Source, &Copy));
    }
}
