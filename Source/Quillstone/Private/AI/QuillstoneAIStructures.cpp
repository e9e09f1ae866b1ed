#include "AI/LogicTree/QuillstoneAILogicNode_Filter_MyRegionIs.h"
#include "AI/Reactions/QuillstoneAIReactionCondition_CreatureType.h"
#include "AI/Services/QuillstoneAIService_Combat.h"
#include "AI/Services/QuillstoneAIService_Indicator.h"
#include "AI/Services/QuillstoneAIService_RootMotionScaling.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FQuillstoneAIService_Combat, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIService_RootMotionScaling, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIService_Indicator, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAILogicNode_Filter_MyRegionIs, "Quillstone", [](auto& S) { QS_PROPERTY(S, RegionTags); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_CreatureType, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, CreatureType);
})

FQuillstoneAIService_Indicator::FQuillstoneAIService_Indicator()
{
    // The indicator service gives its base's settings their defaults itself.
    TickInterval = 0.0f;
    bIsEnabled = true;
    bAutoStart = false;
    bRunning = false;
}

FQuillstoneAILogicNode_Filter_MyRegionIs::FQuillstoneAILogicNode_Filter_MyRegionIs()
{
    bNot = false;
    bAlwaysPass = false;
}
