/*
 * Joins the eight subsystem catalogues into the one list from which the main database creates its
 * missing tables.
 */
#include "core/tables/velSchema.h"

#include "components/tables/velComponentTables.h"
#include "core/tables/velCoreTables.h"
#include "orders/tables/velOrderTables.h"
#include "clients/tables/velClientTables.h"
#include "catalog/tables/velCatalogTables.h"
#include "rooms/tables/velRoomTables.h"
#include "receivables/tables/velReceivableTables.h"
#include "reporting/tables/velReportTables.h"

const std::vector<vdb::TableDef>& VelmoraTables()
{
    // The lambda runs on the first call only; later calls return the same vector, so references
    // into it stay valid.
    static const std::vector<vdb::TableDef> tables = [] {
        std::vector<vdb::TableDef> all;
        for (const auto* catalogue : {&ComponentTables(), &CoreTables(), &OrderTables(), &ClientTables(),
                                      &CatalogTables(), &RoomTables(), &ReceivableTables(), &ReportTables()})
            all.insert(all.end(), catalogue->begin(), catalogue->end());
        return all;
    }();
    return tables;
}
