/*
 * Controls which fonts the tests can use. HideInstalledFonts writes a fontconfig file and names it
 * in the environment; LoadTestFonts then registers the font files from a directory fixed at build
 * time and redirects other family names to them. Both use fatal gtest assertions, which leave only
 * the function they stand in, so the caller carries on after a failure.
 */
#include "tests/support/TestFonts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <utility>
#include <vector>

namespace vtest {

namespace {

// The six faces of fonts-dejavu-core; italics are synthesised, as on a machine without the extras.
const char* const kFontFiles[] = {"DejaVuSans.ttf",       "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf",
                                  "DejaVuSerif-Bold.ttf", "DejaVuSansMono.ttf",  "DejaVuSansMono-Bold.ttf"};

// Each entry pairs a loaded family with the names it stands in for; the table is built on first
// use.
const std::vector<std::pair<QString, QStringList>>& Substitutions()
{
    static const std::vector<std::pair<QString, QStringList>> table = {
        {QStringLiteral("DejaVu Sans"),
         {"Arial", "Helvetica", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Verdana", "Segoe UI",
          "Sans Serif", "Sans", "sans-serif"}},
        {QStringLiteral("DejaVu Serif"), {"Times New Roman", "Times", "Serif", "serif"}},
        {QStringLiteral("DejaVu Sans Mono"), {"Courier New", "Courier", "Monospace", "monospace"}},
    };
    return table;
}

} // namespace

void HideInstalledFonts(const QString& configDir)
{
    const QString path = QDir(configDir).filePath(QStringLiteral("fonts.conf"));
    QFile config(path);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The path is escaped because an ampersand in it would make the XML invalid.
    const QString text =
        QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>%1</cachedir>\n</fontconfig>\n")
            .arg(QDir(configDir).filePath(QStringLiteral("cache")).toHtmlEscaped());
    config.write(text.toUtf8());
    config.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
}

void LoadTestFonts()
{
    const QDir dir(QStringLiteral(VELMORA_TEST_FONT_DIR));
    for (const char* file : kFontFiles) {
        const QString path = dir.filePath(QLatin1String(file));
        // Qt gives -1 for a font it cannot load; valid ids start at 0.
        ASSERT_GE(QFontDatabase::addApplicationFont(path), 0)
            << "cannot load the test font " << path.toStdString() << " (scripts/install-deps installs it)";
    }
    for (const auto& [family, names] : Substitutions())
        for (const QString& name : names)
            QFont::insertSubstitution(name, family);
}

} // namespace vtest
