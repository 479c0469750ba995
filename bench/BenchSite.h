#pragma once

#include "core/engine/velMainDatabase.h"
#include "platform/db/Aliases.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vbench {

// A new embedded site in a temporary directory, with the central module open on it. Hooks a
// benchmark needs are installed before it is made.
class Site final {
public:
    Site() : m_aliases(m_directory.filePath(QStringLiteral("aliases.ini")))
    {
        m_aliases.SetAlias(QStringLiteral("Velmora"), m_directory.path());
        m_module = std::make_unique<TMainDatabase>(m_aliases, QStringList{});
    }

    QString Directory() const { return m_directory.path(); }
    TMainDatabase& Module() { return *m_module; }

private:
    QTemporaryDir m_directory;
    vdb::AliasFile m_aliases;
    std::unique_ptr<TMainDatabase> m_module;
};

} // namespace vbench
