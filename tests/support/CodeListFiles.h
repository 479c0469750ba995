#pragma once

#include "components/data/mxCodeList.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace vtest {

// A code-list file of the entries (code, description) in the database's directory, record 0
// holding the default code 0, and a list of that many entries loaded from it.
inline std::unique_ptr<moxCodeList> CodeListFromFile(const vdb::Database& database, const QString& directory,
                                                     const QString& name, int maxEntries,
                                                     const std::vector<std::pair<int, QString>>& entries)
{
    QByteArray bytes = CodeListEntry{}.ToBytes();
    for (const auto& [code, description] : entries) {
        CodeListEntry entry;
        entry.code = code;
        entry.description = description;
        bytes += entry.ToBytes();
    }
    QFile file(QDir(directory).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    auto list = std::make_unique<moxCodeList>();
    list->setObjectName(name);
    list->SetMaxEntries(maxEntries);
    list->SetFileName(name);
    list->SetDatabase(&database);
    return list;
}

} // namespace vtest
