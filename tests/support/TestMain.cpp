// The main of every test program (and of the benchmarks built on the fixtures). Before any test
// runs, the per-user places the program writes to (runtime, configuration, data, cache and
// temporary directories) are pointed into one private directory of this process, removed at the
// end: no test writes outside it, whatever it forgets to redirect itself.
#include "tests/support/RunShared.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/velmora-tests-XXXXXX"));
    if (!sandbox.isValid()) {
        std::fprintf(stderr, "cannot make the tests' private directory in %s\n", qPrintable(QDir::tempPath()));
        return 2;
    }
    // A desktop case asked to keep its directory keeps the sandbox it lives in.
    sandbox.setAutoRemove(!qEnvironmentVariableIsSet("VELMORA_E2E_KEEP"));
    for (const char* name :
         {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMPDIR"}) {
        const QString dir = sandbox.filePath(QString::fromLatin1(name).toLower());
        if (!QDir().mkdir(dir) || !QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(dir));
            return 2;
        }
        qputenv(name, QFile::encodeName(dir));
    }
    // Settled here, so that helper processes forked by a test keep their parent's run, and handed
    // down to programs a test starts.
    qputenv("VELMORA_TEST_RUN", QFile::encodeName(vtest::RunDirectory()));
    return RUN_ALL_TESTS();
}
