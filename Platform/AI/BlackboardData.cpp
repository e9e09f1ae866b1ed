#include "AI/BlackboardData.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBlackboardData, "AIModule")
QS_IMPLEMENT_STRUCT(FBlackboardKeySelector, "AIModule", [](auto& S) { QS_PROPERTY(S, SelectedKeyName); })

const FBlackboardEntry* UBlackboardData::FindKey(FName KeyName) const
{
    for (const FBlackboardEntry& Entry : Keys)
    {
        if (Entry.EntryName == KeyName)
        {
            return &Entry;
        }
    }
    return nullptr;
}

int32 UBlackboardData::GetKeyID(FName KeyName) const
{
    const FBlackboardEntry* Entry = FindKey(KeyName);
    return Entry ? int32(Entry - Keys.data()) : INDEX_NONE;
}

void FBlackboardKeySelector::ResolveSelectedKey(const UBlackboardData* Asset)
{
    SelectedKeyType = EBlackboardKeyType::None;
    const FBlackboardEntry* Entry = Asset ? Asset->FindKey(SelectedKeyName) : nullptr;
    if (!Entry)
    {
        return;
    }
    bool bAccepted = AllowedTypes.empty();
    for (const FFilter& Filter : AllowedTypes)
    {
        if (Filter.Type != Entry->KeyType)
        {
            continue;
        }
        if ((Filter.Type != EBlackboardKeyType::Object && Filter.Type != EBlackboardKeyType::Class) || !Filter.BaseClass)
        {
            bAccepted = true;
            break;
        }
        const UClass* KeyClass = Entry->BaseClass ? Entry->BaseClass : UObject::StaticClass();
        if (KeyClass->IsChildOf(Filter.BaseClass))
        {
            bAccepted = true;
            break;
        }
    }
    if (bAccepted)
    {
        SelectedKeyType = Entry->KeyType;
    }
}
