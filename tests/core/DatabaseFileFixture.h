#pragma once

#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vtest {

// An empty database in a temporary directory, without the central module, for the tests that
// make the few files they need.
class DatabaseFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Velmora"));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
};

} // namespace vtest
