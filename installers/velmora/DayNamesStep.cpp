/*
 * Turns an answer into one of three day sets and runs the Dayseed program with the matching word.
 * Failures to start, to finish in time or to end well come back as text and not as exceptions, so
 * the caller must look at the returned string.
 */
#include "installers/velmora/DayNamesStep.h"

#include <QProcess>

namespace vinstaller {

DayNameCountry CountryFromAnswer(const QString& answer)
{
    // Blanks, case and dots are removed before comparing, so " u.s.a. " becomes "USA".
    QString word = answer.trimmed().toUpper();
    word.remove(u'.');
    if (word == QStringLiteral("USA"))
        return DayNameCountry::Usa;
    if (word == QStringLiteral("NEITHER"))
        return DayNameCountry::Neither;
    return DayNameCountry::Canada;
}

QString DayseedWord(DayNameCountry country)
{
    switch (country) {
    case DayNameCountry::Usa: return QStringLiteral("USA");
    case DayNameCountry::Neither: return QStringLiteral("NEITHER");
    case DayNameCountry::Canada: break;
    }
    return QStringLiteral("CANADA");
}

QString RunDayNames(const QString& dayseed, const QString& dayNamesTable, DayNameCountry country, int timeoutMs)
{
    const QString what = QStringLiteral("Unable to install statutory holidays in db (%1.)").arg(dayseed);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(dayseed, {dayNamesTable, DayseedWord(country)});
    // Blocks the calling thread, first until the start is known and then for at most timeoutMs.
    if (!process.waitForStarted())
        return QStringLiteral("%1 It could not be started: %2").arg(what, process.errorString());
    if (!process.waitForFinished(timeoutMs)) {
        // Left running it would hold the new database while the site starts using it.
        process.kill();
        // kill() does not wait for the process to end, so this second wait does.
        process.waitForFinished();
        // Three significant digits keep short limits readable: 180000 prints as 180 and 2500 as
        // 2.5.
        return QStringLiteral("%1 It did not finish within %2 seconds and was stopped.")
            .arg(what)
            .arg(timeoutMs / 1000.0, 0, 'g', 3);
    }
    // Tested before the exit code, which is meaningful only after a normal exit.
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("%1 It ended abnormally.").arg(what);
    if (process.exitCode() != 0)
        return QStringLiteral("%1 It ended with status %2.").arg(what).arg(process.exitCode());
    return {};
}

} // namespace vinstaller
