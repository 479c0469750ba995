/*
 * Builds a web distribution, serves its files.1 over HTTPS on the local machine and installs from
 * it, checking both what arrives and what is refused. SetUp starts the server first, since the
 * script's location needs its port. BuildAndServe then writes the build folder and publishes the
 * archive, and Install runs the setup over that folder. The shell collects the messages, and the
 * grab call and the after-install event record the progress and the archive used, which the tests
 * read once the run is over.
 */
#include "installers/kit/KitBuild.h"
#include "installers/kit/KitTrailer.h"
#include "installers/kit/cmp_TNetInstallLocation.h"
#include "tests/kit/HttpsTestServer.h"
#include "tests/kit/ScriptFixture.h"
#include "tests/support/SmtpTestServer.h"

namespace {

// Takes the place of the user interface: messages are kept for the tests to read, RebootMachine
// answers false and the other requests do nothing, so a run needs no window.
struct Shell final : vkit::TInstallShell {
    QStringList messages;
    void ShowMessage(const QString& message) override { messages.append(message); }
    void RequestEnd(int) override {}
    bool RebootMachine() override { return false; }
    void StartProgram(const QString&) override {}
};

// A web distribution built from a small script and served by a local HTTPS server whose
// certificate the test's own authority signed; installs run from the build's folder.
class NetDistribution : public ScriptFixture {
protected:
    void SetUp() override
    {
        QDir().mkpath(Path(QStringLiteral("certificates")));
        m_certificates = vtest::TestCertificates::Make(Path(QStringLiteral("certificates")));
        ASSERT_TRUE(m_certificates.Error.isEmpty()) << m_certificates.Error.toStdString();
        m_server = std::make_unique<HttpsTestServer>(m_certificates.ServerCertificate, m_certificates.Key);
        const quint16 port = m_server->Start();
        ASSERT_NE(port, 0);
        m_location = &m_script.Create<vkit::TNetInstallLocation>(QStringLiteral("NetLocation"));
        m_location->LoginInformation.Hostname = QStringLiteral("127.0.0.1:%1").arg(port);
        m_location->LoginInformation.Directory = QStringLiteral("\\velmora\\6.51");
        m_location->CertificateAuthorityFile = m_certificates.Authority;
        m_install.SetNetLocation(m_location);
        m_install.SetDistributeType(vkit::TDistributeType::dtWeb);
        m_install.Shell = &m_shell;
        auto& programs = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Programs"));
        QByteArray big;
        // The values are scattered but the same on every run: n = 1 gives 7919 and n = 2 gives
        // 15838 % 10007 = 5831. The bulk matters, because the tests need more than one progress
        // report and a point to cancel before the end.
        for (int n = 0; n < 30000; ++n)
            big += QByteArray::number(n * 7919 % 10007) + ' ';
        AddFile(programs, QStringLiteral("velmora"), big);
        AddFile(programs, QStringLiteral("notes.txt"), "the notes");
        m_program = MakeFile(QStringLiteral("dev/velmora-install"), "the install program");
        MakeFile(QStringLiteral("kit/velmora-setup-loader"), "LOADER");
        auto& grab = m_script.Create<vkit::TGrabCall>(QStringLiteral("Grab"));
        grab.OnCall = [this](vkit::TInstallContainer*, int call, vkit::TKitObject* po) {
            // A parameter of another type casts to null and is passed over, as is another call
            // number. A negative m_cancelAt never cancels; with 30, the first report of 30 percent
            // or more sets the abort flag.
            if (auto* status = dynamic_cast<vkit::TDownloadStatusParameter*>(po); status && call == -988) {
                m_progress.push_back(status->PercentDone);
                if (m_cancelAt >= 0 && status->PercentDone >= m_cancelAt)
                    vkit::TNetInstallLocation::SetDownloadAbort(true);
            }
        };
        // Notes the archive's path during the run, because afterwards a test checks that its
        // folder is gone.
        m_install.OnAfterInstallObjects = [this](vkit::TInstallContainer&, bool) {
            m_usedArchive = m_install.GetArchivePath();
        };
    }
    // The abort flag is static, so a cancelled run would otherwise reach into the next test.
    void TearDown() override { vkit::TNetInstallLocation::SetDownloadAbort(false); }

    QString Built(const QString& name) const { return Path(QStringLiteral("build/") + name); }
    void BuildAndServe(bool selfExtracting = false)
    {
        // Each call builds again and replaces the server's answer, which undoes a changed body, a
        // status of 403 or an emptied answer list from the case before. When the build throws, the
        // answer stays as it was.
        vkit::BuildDistribution(m_install, m_program, Path(QStringLiteral("build")), selfExtracting,
                                Path(QStringLiteral("kit")));
        m_server->Answers["/velmora/6.51/files.1"] = {200, Read(Built(QStringLiteral("files.1")))};
    }
    // A run as the loader starts one: from the folder the setup was unpacked into.
    void Install()
    {
        m_install.ProgramPath = m_program;
        m_install.Arguments = {QStringLiteral("-s") + Path(QStringLiteral("build"))};
        // The failure test runs the same m_install once per case, so ResetRun comes between
        // loading and each Run.
        m_install.Loaded();
        m_install.ResetRun();
        m_install.Run();
    }

    vtest::TestCertificates m_certificates;
    std::unique_ptr<HttpsTestServer> m_server;
    vkit::TNetInstallLocation* m_location = nullptr;
    Shell m_shell;
    QString m_program;
    std::vector<int> m_progress;
    int m_cancelAt = -1;
    QString m_usedArchive;
};

TEST_F(NetDistribution, TheBuildLeavesTheFilesForTheServerAndCarriesTheirDigest)
{
    BuildAndServe(true);
    const QByteArray digest = vkit::FileSha256(Built(QStringLiteral("files.1")));
    EXPECT_EQ(Read(Built(QLatin1String(vkit::kArchiveDigestFile))).trimmed(), digest);
    // The digest has to travel in setup.1, apart from the served files.1: an install without it is
    // refused, as the failure test shows.
    vkit::TCoblCompress setup;
    setup.SetCompressedFile(Built(QStringLiteral("setup.1")));
    QStringList names;
    for (int i = 0; i < setup.FileCount(); ++i) {
        vkit::TlzhFileStats stats;
        setup.GetFileStats(i, stats);
        names.append(QFileInfo(stats.FileName).fileName());
    }
    EXPECT_TRUE(names.contains(QLatin1String(vkit::kArchiveDigestFile))) << qPrintable(names.join(u' '));
    const auto trailer = vkit::ReadSelfExtractTrailer(Built(QStringLiteral("setup")));
    ASSERT_TRUE(trailer.has_value());
    EXPECT_EQ(trailer->FilesStart, 0) << "the self-extracting setup carries the server's files";

    // Credentials never go into a distribution; nor does a server that is not HTTPS.
    m_location->LoginInformation.Anonymous = false;
    m_location->LoginInformation.Username = QStringLiteral("builder");
    EXPECT_THROW(BuildAndServe(), vkit::ENIL_Refused);
    // Only some files on the server is not a distribution this kit builds; no location, no web.
    EXPECT_NE(KitErrorOf([&] { m_install.SetDistributeType(vkit::TDistributeType::dtTraditionalNet); }),
              QStringLiteral("no error"));
    // Taking the location away turns the type back into dtTraditional without a call to
    // SetDistributeType.
    m_install.SetNetLocation(nullptr);
    EXPECT_EQ(m_install.DistributeType(), vkit::TDistributeType::dtTraditional);
}

TEST_F(NetDistribution, AnInstallDownloadsChecksAndInstallsTheServersFiles)
{
    BuildAndServe();
    // Nothing local to fall back on: what is installed came from the server.
    QFile::rename(Built(QStringLiteral("files.1")), Path(QStringLiteral("elsewhere.1")));
    Install();
    EXPECT_TRUE(m_shell.messages.isEmpty()) << qPrintable(m_shell.messages.join(u'\n'));
    EXPECT_EQ(Read(Target(QStringLiteral("notes.txt"))), QByteArray("the notes"));
    EXPECT_EQ(Read(Target(QStringLiteral("velmora"))), Read(Path(QStringLiteral("source/velmora"))));
    // One request in all: the archive is fetched once, though two files come out of it.
    EXPECT_EQ(m_server->Asked(), QStringList{QStringLiteral("/velmora/6.51/files.1")});
    ASSERT_GT(m_progress.size(), 1u);
    EXPECT_EQ(m_progress.back(), 100);
    EXPECT_FALSE(m_usedArchive.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_usedArchive).absolutePath())) << "the download stayed after the run";
}

TEST_F(NetDistribution, WhatCannotBeCheckedOrFetchedIsNotInstalled)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString message; // the start of what the user is told
    } const cases[] = {
        {"a changed file on the server", [this] { m_server->Answers["/velmora/6.51/files.1"].body[100] ^= 1; },
         QStringLiteral("The file files.1 from the server is not the one the distribution was built with")},
        {"no digest beside the program", [this] { QFile::remove(Built(QLatin1String(vkit::kArchiveDigestFile))); },
         QStringLiteral("The distribution holds no digest of its files")},
        {"not on the server", [this] { m_server->Answers.clear(); },
         QStringLiteral("Could not find the file files.1 on the server")},
        {"refused by the server", [this] { m_server->Answers["/velmora/6.51/files.1"].status = 403; },
         QStringLiteral("Cannot open file files.1 on server")},
        {"cancelled in the copy window", [] {}, QString()},
    };
    for (const Case& c : cases) {
        // The rebuild restores what the last case spoiled, and the spoiling has to follow it or it
        // would be overwritten.
        BuildAndServe();
        c.spoil();
        m_shell.messages.clear();
        m_progress.clear();
        // An empty message marks the cancelled case, which is judged by Aborted and by a last
        // report under 100 percent rather than by a message.
        m_cancelAt = c.message.isEmpty() ? 30 : -1;
        vkit::TNetInstallLocation::SetDownloadAbort(false);
        Install();
        EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("notes.txt")))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("velmora")))) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_install.Aborted()) << c.name;
            ASSERT_FALSE(m_progress.empty()) << c.name;
            EXPECT_LT(m_progress.back(), 100) << c.name;
        } else {
            ASSERT_EQ(m_shell.messages.size(), 1) << c.name;
            EXPECT_TRUE(m_shell.messages[0].startsWith(c.message)) << c.name << ": " << qPrintable(m_shell.messages[0]);
        }
    }
}

} // namespace
