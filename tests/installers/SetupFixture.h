/*
 * Gives installer tests a machine of their own in a temporary folder. SetUp lays out the folders
 * and a copy of the program under test, Build runs that copy to make dist/setup, and Install runs
 * the result with an answers file. They must come in that order, as each needs the files the one
 * before it left. Programs start through Run, whose environment points home, XDG and temporary
 * folders into the tree, which goes away with the fixture.
 */
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

// An install project as a user gets it: the program built with -b from a folder whose BUILD.INF
// names "dist", its self-extracting setup run unattended, the uninstaller it installed, all as
// programs in a temporary HOME with XDG folders.
class SetupFixture : public ::testing::Test {
protected:
    explicit SetupFixture(QString program) : m_program(std::move(program)) {}

    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("home/.local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("home/.config")));
        // The system-wide search lists lead back to the user's folders, so a program that follows
        // the XDG rules does not pick up entries or settings of the machine running the tests.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), Path(QStringLiteral("home/.local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), Path(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("run")));
        environment.insert(QStringLiteral("TMPDIR"), Path(QStringLiteral("tmp")));
        // Applied last, so an entry in m_extra replaces a variable inherited from the system or
        // set above.
        for (const auto& [name, value] : m_extra)
            environment.insert(name, value);
        return environment;
    }

    // Exit code and the merged standard output and error.
    std::pair<int, QString> Run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // Two minutes. The wait also fails when the program could not be started, so -1 covers
        // both cases; a program still running is killed as process is destroyed.
        if (!process.waitForFinished(120000))
            return {-1, QStringLiteral("did not finish")};
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    void SetUp() override
    {
        for (const char* folder : {"dev", "tmp", "home/Desktop", "home/.config"})
            QDir().mkpath(Path(QLatin1String(folder)));
        QDir().mkdir(Path(QStringLiteral("run")));
        // Open to the owner alone, as the XDG rules demand of a runtime folder.
        QFile(Path(QStringLiteral("run"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(m_program, Setup()));
        QFile inf(Path(QStringLiteral("dev/BUILD.INF")));
        ASSERT_TRUE(inf.open(QIODevice::WriteOnly));
        inf.write(QFile::encodeName(Path(QStringLiteral("dist"))) + "\n");
    }

    QString Setup() const { return Path(QStringLiteral("dev/") + QFileInfo(m_program).fileName()); }

    void Build() const
    {
        const auto [status, output] = Run(Setup(), {QStringLiteral("-b")});
        ASSERT_EQ(status, 0) << output.toStdString();
        ASSERT_TRUE(QFileInfo(Path(QStringLiteral("dist/setup"))).isExecutable());
    }

    // The answers file, then the self-extracting setup run with it.
    std::pair<int, QString> Install(const QByteArray& answers) const
    {
        QFile file(Path(QStringLiteral("answers")));
        // ASSERT_TRUE works only in functions returning void, so a failure is reported in the form
        // Run uses.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {-1, QStringLiteral("cannot write the answers")};
        file.write(answers);
        // Closed before the run, so that the setup reads the whole text and not what was flushed
        // so far.
        file.close();
        // The option and its path are one argument, with no space between them.
        return Run(Path(QStringLiteral("dist/setup")), {QStringLiteral("-u") + Path(QStringLiteral("answers"))});
    }

    // Every file below the folder, by relative path, with its digest.
    static std::map<QString, QByteArray> Digests(const QString& folder)
    {
        std::map<QString, QByteArray> digests;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                digests[QDir(folder).relativeFilePath(file.fileName())] =
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        }
        return digests;
    }

    QString m_program;
    std::map<QString, QString> m_extra;
    QTemporaryDir m_dir;
};
