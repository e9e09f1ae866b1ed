#include "AI/Reactions/QuillstoneAIReactionsController.h"

#include "OstraAISubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneAIReactionsController, "Quillstone")

UQuillstoneAIReactionsController* UQuillstoneAIReactionsController::Get()
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    return AI ? Cast<UQuillstoneAIReactionsController>(AI->GetReactionsController()) : nullptr;
}
