/*
 * Gives script tests a ready install and the steps around it: add files to a container, pack them
 * into the archive, then run. AddFile writes the source to disk, Ship packs it under the file's
 * UniqueID, and Run processes the install. Ship has to come before Run, because the install takes
 * its files from that archive.
 */
#pragma once

#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TCoblCompress.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TInstallRegistry.h"
#include "tests/kit/KitFixture.h"

#include <functional>

// A script with a bare install at its root, installing into "target" from the archive "ship/files.1".
class ScriptFixture : public KitFixture {
protected:
    ScriptFixture()
    {
        m_install.Information.ProductName = QStringLiteral("Velmora");
        m_install.Information.CompanyName = QStringLiteral("Cobbleway");
        m_install.Information.Version = QStringLiteral("2.1");
        m_install.MainDirectory = Path(QStringLiteral("target"));
        m_install.SourceDirectory = Path(QStringLiteral("ship"));
        m_install.SetArchiveFile(Path(QStringLiteral("ship/files.1")));
    }

    vkit::TInstallFile& AddFile(vkit::TInstallContainer& container, const QString& name, const QByteArray& contents,
                                double date = 45000.5)
    {
        // The dots are dropped to form the component name: "guide.pdf" becomes "ifguidepdf".
        auto& file = m_script.Create<vkit::TInstallFile>(QStringLiteral("if") + QString(name).remove(u'.'));
        file.SetContainer(&container);
        file.SetSource(MakeFile(QStringLiteral("source/") + name, contents, date));
        return file;
    }

    // Builds the archive the way the builder does: one record per file, under its file number.
    void Ship(const std::vector<vkit::TInstallFile*>& files)
    {
        vkit::TCoblCompress builder;
        builder.SetCompressedFile(Path(QStringLiteral("ship/files.1")));
        for (vkit::TInstallFile* file : files) {
            builder.SetFilesToProcess({file->SourcePath()});
            builder.Compress(vkit::TlzhCommand::lzcOnlyAdd, file->UniqueID());
        }
    }

    // The passes run after the install's own processing and while Running is still set, so
    // components processed there act as part of the same run.
    void Run(const std::function<void()>& passes = {})
    {
        m_install.Running = true;
        m_install.Process();
        if (passes)
            passes();
        m_install.Running = false;
        m_install.ResetRun();
    }

    QString Target(const QString& relative) const { return Path(QStringLiteral("target/") + relative); }

    vkit::TScript m_script;
    // Declared after m_script because its initializer uses it; members are built in declaration
    // order.
    vkit::TInstall& m_install = m_script.Create<vkit::TInstall>(QStringLiteral("Install"));
};
