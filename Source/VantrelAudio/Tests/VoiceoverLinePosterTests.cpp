#include "EngineTestFixture.h"
#include "Voiceover/VoiceoverLinePoster.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

namespace
{
class VoiceoverLinePosterTest : public FEngineTest
{
};
} // namespace

TEST_F(VoiceoverLinePosterTest, AnArgumentThatWouldLeaveTheVoiceoverFolderIsRefusedByName)
{
    struct FCase
    {
        const char* Args;
        const char* Refusal;
    };
    for (const FCase& Case : std::vector<FCase>{
             {"-filename=../../Saved/secret", "refused filename=\"../../Saved/secret\": it holds \"..\""},
             {"-filename=VO_Line -lang=en/x", "refused lang=\"en/x\": it holds a path separator"},
             {"-filename=VO_Line -lang=en\\x", "refused lang=\"en\\x\": it holds a path separator"},
             {"-filename=VO_Line -locspace=Sub:Space", "refused locspace=\"Sub:Space\": it holds the character ':'"},
             {"-filename=\"VO Line\"", "refused filename=\"VO Line\": it holds the character ' '"},
             // The line GUIDs and language codes the game uses pass: nothing is refused (there is no such file here).
             {"-filename=3F2504E0-4F89-11D3-9A0C-0305E82C3301 -lang=en-US -locspace=Dialogue_Main -nopostprocess", nullptr},
         })
    {
        const FLogCapture Log;
        EXPECT_EQ(PostVoiceoverLine(Case.Args, "Play_vo_Cutscene_TEST", World(), false, nullptr), 0u) << Case.Args;
        if (Case.Refusal)
        {
            EXPECT_TRUE(Log.Contains(Case.Refusal)) << Case.Args;
        }
        else
        {
            EXPECT_FALSE(Log.Contains("refused")) << Case.Args;
        }
    }
}
