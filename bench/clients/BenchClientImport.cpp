// Time and peak memory of a delimited client import into a new site, 50,000 lines unless the first
// argument gives another count: names and addresses from parts, an office phone and an e-mail
// address per client.
#include "bench/BenchSite.h"
#include "bench/PeakMemory.h"
#include "catalog/engine/CatalogHooks.h"
#include "clients/engine/ClientHooks.h"
#include "clients/engine/velClientCSVImportFile.h"
#include "clients/engine/velClientSupportFiles.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/OrdersHooks.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookHooks.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int g_lines = 50'000;

QString ImportFile()
{
    QString data;
    data.reserve(g_lines * 140);
    for (int i = 1; i <= g_lines; ++i) {
        data += QStringLiteral(
                    "M%1,Smith%2,Jane,Ms,\"%3 Main St, Suite %4\",Springfield,IL,62701,555-%5,jane%1@example.org\r\n")
                    .arg(i)
                    .arg(i % 977)
                    .arg(i % 400 + 1)
                    .arg(i % 30)
                    .arg(i % 10000, 4, 10, QLatin1Char('0'));
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        g_lines = std::max(1, std::atoi(argv[1]));
    InstallRoomBookHooks();
    InstallOrdersHooks();
    InstallCatalogHooks();
    InstallClientHooks();
    vbench::Site site;
    TMainDatabase& module = site.Module();
    TcsFiles files(module);

    const QString data = ImportFile();
    const TClientImportOptions options{
        .fields = {QStringLiteral("External Id"), QStringLiteral("Company Name, Surname"),
                   QStringLiteral("Company Name, Given Names"), QStringLiteral("Company Name, Title"),
                   QStringLiteral("Address, Line 1"), QStringLiteral("Address, City"),
                   QStringLiteral("Address, State/Province"), QStringLiteral("Address, Zip/Postal Code"),
                   QStringLiteral("Phone, Office"), QStringLiteral("E-Mail Address")},
        .separator = QLatin1Char(','),
        .skipFirstLine = false};
    const long before = vbench::PeakMemoryKb();
    QElapsedTimer timer;
    timer.start();
    const int imported = ImportDelimitedClients(module, data, options);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const long peak = vbench::PeakMemoryKb();

    vdb::Table clients(module.db(), QStringLiteral("ClientList.DB"));
    clients.Open();
    vdb::Table phones(module.db(), QStringLiteral("PhoneNumbers.DB"));
    phones.Open();
    std::printf("ImportDelimitedClients, %d lines (%d clients, %d phone rows written): %.2f s, %.1f us per line\n",
                imported, clients.RecordCount(), phones.RecordCount(), seconds, seconds * 1e6 / g_lines);
    std::printf("peak resident memory: %.1f MiB before the import (file text in memory), %.1f MiB after\n",
                double(before) / 1024, double(peak) / 1024);
    return 0;
}
