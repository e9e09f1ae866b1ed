#include "QuestBlockSystemInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelQuest)
QS_IMPLEMENT_CLASS(UQuestBlockSystemInterface, "VantrelQuest", [](auto& C) { C.Abstract(); })

void UQuestBlockSystemInterface::OnBeginPlay() { QSFatalError("Pure virtual not implemented (UQuestBlockSystemInterface::OnBeginPlay)"); }
void UQuestBlockSystemInterface::OnEndPlay() { QSFatalError("Pure virtual not implemented (UQuestBlockSystemInterface::OnEndPlay)"); }
bool UQuestBlockSystemInterface::CanProceed(FQuestBlockCheckKind) const
{
    QSFatalError("Pure virtual not implemented (UQuestBlockSystemInterface::CanProceed)");
}
void UQuestBlockSystemInterface::RegisterWaiter(uintptr_t, FQuestBlockCheckKind, TDelegate<void()>)
{
    QSFatalError("Pure virtual not implemented (UQuestBlockSystemInterface::RegisterWaiter)");
}
void UQuestBlockSystemInterface::UnregisterWaiter(uintptr_t) { QSFatalError("Pure virtual not implemented (UQuestBlockSystemInterface::UnregisterWaiter)"); }
