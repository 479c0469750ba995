// The uninstaller: "velmora-uninstall PRODUCT [--yes] [--remove-database]". It lists what the
// product's install recorded, asks, removes it, and keeps the site database unless its removal is
// asked for and confirmed.
#include "installers/kit/KitLinux.h"
#include "installers/kit/KitUninstall.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// The flush makes the question appear before the read blocks. At end of input readLine gives a
// null string, which matches neither answer, so a closed stdin counts as a refusal. Case and
// surrounding blanks are ignored.
bool Confirmed(QTextStream& in, QTextStream& out, const QString& question, const QString& answer)
{
    out << question << Qt::flush;
    return in.readLine().trimmed().compare(answer, Qt::CaseInsensitive) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList words;
    bool yes = false;
    bool removeDatabase = false;
    // Switches may stand anywhere; every other word, a mistyped switch included, becomes part of
    // the product name.
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        if (argument == QStringLiteral("--yes"))
            yes = true;
        else if (argument == QStringLiteral("--remove-database"))
            removeDatabase = true;
        else
            words.append(argument);
    }
    QTextStream out(stdout);
    QTextStream in(stdin);
    // Status 2 marks wrong usage, as opposed to 1 for a refusal or failure and 0 for success.
    if (words.isEmpty()) {
        std::fputs("usage: velmora-uninstall PRODUCT [--yes] [--remove-database]\n", stderr);
        return 2;
    }
    // Lets a name with blanks be typed without quotes: the words Velmora and Server become
    // "Velmora Server".
    const QString product = words.join(u' ');
    // Installed below an "opt" folder it knows its install's folders; elsewhere those of this process.
    const QString here = QCoreApplication::applicationDirPath();
    vkit::LinuxPlatform platform(here.contains(QStringLiteral("/opt/")) ? vkit::InstallLocations::ForPrefix(here)
                                                                        : vkit::InstallLocations::ForThisProcess());
    vkit::SetPlatform(&platform);
    vkit::TUninstallPlan plan;
    try {
        plan = vkit::ReadUninstallPlan(product);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-uninstall: cannot read what %s installed: %s\n", qPrintable(product),
                     error.what());
        return 1;
    }
    // Having nothing to remove counts as success, so a repeated run ends with 0.
    if (plan.Empty()) {
        out << "Nothing of " << product << " is installed here.\n";
        return 0;
    }
    // The list is printed even with --yes, and before any question, so the user sees what the
    // answer covers.
    out << "Uninstalling " << product << " removes:\n";
    for (const QString& line : plan.Describe(removeDatabase))
        out << "  " << line << '\n';
    if (!yes && !Confirmed(in, out, QStringLiteral("Remove all of this? Type yes: "), QStringLiteral("yes")))
        return 1;
    // Refusing here only spares the database; the rest is still removed. The question is skipped
    // when the plan holds no database folder, and --yes answers it too, so --yes with
    // --remove-database deletes the records without asking.
    if (removeDatabase && !plan.DatabaseFolders.isEmpty() && !yes &&
        !Confirmed(in, out, QStringLiteral("The database and every record in it will be lost. Type DELETE: "),
                   QStringLiteral("DELETE")))
        removeDatabase = false;
    const vkit::TUninstallResult result = vkit::RunUninstall(plan, removeDatabase);
    for (const QString& kept : result.Kept)
        out << "Kept: " << kept << '\n';
    for (const QString& failure : result.Failures)
        out << "Not removed: " << failure << '\n';
    out << (result.Failures.isEmpty() ? "Done.\n" : "Run the uninstaller again once the causes are mended.\n");
    // A failure gives status 1, while things deliberately kept do not count as failures.
    return result.Failures.isEmpty() ? 0 : 1;
}
