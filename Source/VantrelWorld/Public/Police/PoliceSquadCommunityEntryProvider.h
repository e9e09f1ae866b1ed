#pragma once
// The community of one police squad: hands the squad's data table to the community system, which makes its entries
// and stubs. Its name is empty.
#include "CommunityDataSource.h"
#include "Object/Object.h"

class UDataTable;

class UPoliceSquadCommunityEntryProvider : public UObject, public ICommunityDataSource
{
    QS_CLASS(UPoliceSquadCommunityEntryProvider, UObject)
public:
    UObject* GetDataSourceObject() const override { return const_cast<UPoliceSquadCommunityEntryProvider*>(this); }
    const UDataTable* GetCommunityTable() const override { return DataSource; }

    // The squad's community entries.
    UDataTable* DataSource = nullptr;
    // The community the system registered for the squad; 0 while none is.
    uint32 CommunityId = 0;
};
