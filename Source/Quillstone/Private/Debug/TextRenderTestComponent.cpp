/*
 * Shows a text chosen by the number in the owning actor's persistent FTestPS record, read once at
 * begin play; without such a record the text stays as it was.
 */
#include "Debug/TextRenderTestComponent.h"
#include "PersistencySystemInterface.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTextRenderTestComponent, "Quillstone", [](auto& C) { C.Config("Engine"); })
QS_IMPLEMENT_STRUCT(FTestPS, "Quillstone", [](auto& S) { QS_PROPERTY(S, Value); })

void UTextRenderTestComponent::ShowTestValue(int32 Value)
{
    switch (Value)
    {
    case 1:
        SetText(FText::AsLocalizable("Debug", "One", "One"));
        break;
    case 2:
        SetText(FText::AsLocalizable("Debug", "Two", "Two"));
        break;
    case 3:
        SetText(FText::AsLocalizable("Debug", "Three", "Three"));
        break;
    // Zero, negative numbers and anything above 3 end up here.
    default:
        SetText(FText::AsLocalizable("Debug", "DefaultState", "Default State"));
        break;
    }
}

void UTextRenderTestComponent::BeginPlay()
{
    UWorld* World = GetWorld();
    if (auto* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr)
    {
        const int32 Id = Persistency->GetIdForActor(GetOwner());
        // Id 0 counts as no id, so the lookup is skipped for it.
        if (const FTestPS* Record = Id != 0 ? Persistency->GetPersistentData<FTestPS>(Id, false) : nullptr)
        {
            ShowTestValue(Record->Value);
        }
    }
    // The parent begins last, so it already starts with the chosen text.
    UTextRenderComponent::BeginPlay();
}
