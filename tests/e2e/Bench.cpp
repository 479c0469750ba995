/*
 * Gives each end-to-end case a temporary directory, a desktop with its own screen size and locale,
 * and the program running on a new site. SetUp makes the site's directory, lets the case fill it
 * through PrepareSite and then starts the program; TearDown takes a picture of a failed case while
 * the desktop is still there and then lets it go. Cases read the outcome from the screen or from
 * the database.
 */
#include "tests/e2e/Bench.h"

#include <QDir>

#include <cstdio>

namespace e2e {

QSize BenchCase::ScreenSize() const
{
    return QSize(1366, 768);
}

QString BenchCase::Locale() const
{
    return QStringLiteral("en_US.UTF-8");
}

void BenchCase::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    Desktop::Options options;
    options.dir = m_dir.path();
    options.size = ScreenSize();
    options.locale = Locale();
    // The macro must be a quoted string, since QStringLiteral takes a literal.
    options.program = QStringLiteral(VELMORA_DRIVEN_PROGRAM);
    m_desktop = std::make_unique<Desktop>(options);
    ASSERT_TRUE(QDir().mkpath(m_desktop->SiteDirectory()));
    PrepareSite(m_desktop->SiteDirectory());
    m_desktop->StartProgram();
}

void BenchCase::TearDown()
{
    // VELMORA_E2E_KEEP keeps the desktop's directory (the site, logs and pictures) to look at.
    const bool keep = qEnvironmentVariableIsSet("VELMORA_E2E_KEEP");
    m_dir.setAutoRemove(!keep);
    if (keep)
        std::fprintf(stderr, "desktop directory kept: %s\n", qPrintable(m_dir.path()));
    if (HasFailure()) {
        std::fprintf(stderr, "desktop directory: %s (logs/, shots/)\n", qPrintable(m_dir.path()));
        // A failed assertion in SetUp still leads here, possibly before there is a desktop.
        if (m_desktop)
            m_desktop->Shot(QStringLiteral("failed"));
    }
    m_desktop.reset();
}

Window BenchCase::ControlPanel()
{
    std::optional<Window> panel;
    desk().WaitUntil(
        [&] {
            for (const Window& w : desk().Windows())
                // Framed and placed by its frame: its buttons stay where they are seen.
                if (w.Class() == QLatin1String("TMainControlPanelForm") && w.Active() && w.Frame().top() >= 0 &&
                    w.Frame().top() < w.Rect().top()) {
                    panel = w;
                    return true;
                }
            return false;
        },
        QStringLiteral("the control panel"));
    return *panel;
}

Site BenchCase::SiteDatabase() const
{
    return Site(QDir(m_desktop->SiteDirectory()).filePath(QStringLiteral("velmora.sqlite")));
}

} // namespace e2e
