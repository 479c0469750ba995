// velmora-sample-database <folder> <list>: makes the sample database "Play" the main install ships,
// as the main program makes a new site's (every table and code list, empty), and writes the list
// of its files as C++ string literals for the install script, which must name them when it runs
// on a machine without the folder.
#include "core/engine/velMainDatabase.h"
#include "platform/db/Aliases.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: velmora-sample-database <folder> <list>\n", stderr);
        return 2;
    }
    try {
        const QString folder = QDir(arguments.at(1)).absolutePath();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QTemporaryDir work;
        vdb::AliasFile aliases(work.filePath(QStringLiteral("aliases.ini")));
        aliases.SetAlias(QString::fromLatin1(TMainDatabase::DefaultAlias), folder);
        {
            const TMainDatabase module(aliases, {});
        }
        QFile list(arguments.at(2));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + arguments.at(2).toStdString());
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            list.write("\"" + name.toUtf8() + "\",\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-sample-database: %s\n", error.what());
        return 1;
    }
}
