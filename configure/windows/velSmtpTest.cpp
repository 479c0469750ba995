/*
 * Sends one test message and keeps a readable log of the exchange. While the send runs, step
 * signals add a line and a countdown, and a timer rewrites that countdown in place. When the send
 * ends, this provisional part is cut away and written anew from the result, with the server's
 * answers and error codes. A non-null m_send marks a running test, and a send that is refused at
 * the start goes through the same closing path as one that ran.
 */
#include "configure/windows/velSmtpTest.h"

#include "platform/base/DateTime.h"
#include "platform/mail/MailMessage.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace {

constexpr char Subject[] = "VELMORA Test E-Mail Message";
constexpr char Body[] = "This is a message sent to test VELMORA's e-mail configuration";
constexpr double MsPerDay = 86400000.0;

} // namespace

TSmtpTest::TSmtpTest(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TSmtpTest::Tick);
}

QString TSmtpTest::WaitLine(int seconds)
{
    return QStringLiteral("   waiting, %1 seconds remaining.").arg(seconds);
}

QString TSmtpTest::StepLine(vmail::SmtpStep step)
{
    switch (step) {
    case vmail::SmtpStep::Connect: return QStringLiteral("Connecting . . .");
    case vmail::SmtpStep::Greeting: return QStringLiteral("Attaching to server . . .");
    case vmail::SmtpStep::Authentication: return QStringLiteral("Signing on . . .");
    case vmail::SmtpStep::Send: return QStringLiteral("Sending . . .");
    case vmail::SmtpStep::Quit: return QStringLiteral("Detaching from server . . .");
    case vmail::SmtpStep::Close: break;
    }
    return QStringLiteral("Closing connection . . .");
}

void TSmtpTest::Start(const Request& request)
{
    if (Running())
        return;
    m_log << QString() << QStringLiteral("START TEST");
    // Marks where Finish cuts the log, so earlier tests and this heading stay. In an empty log the
    // blank line and the heading take places 0 and 1, and the mark is 2.
    m_testStart = m_log.size();
    m_steps.clear();
    vmail::MailMessage message;
    message.FromAddress = request.Address;
    message.To = {request.Address};
    message.Subject = QString::fromLatin1(Subject);
    message.Body = QString::fromLatin1(Body);
    message.UserAgent = QStringLiteral("VELMORA Version") + request.ProgramVersion;
    auto* send = new vmail::SmtpSend(this);
    connect(send, &vmail::SmtpSend::StepStarted, this, &TSmtpTest::StepStarted);
    connect(send, &vmail::SmtpSend::Finished, this, &TSmtpTest::Finished);
    try {
        send->Start(request.Server, request.Credentials, request.Address, message.To,
                    vmail::BuildMessage(message, QDateTime::currentDateTime()));
    } catch (const std::exception& error) {
        // m_send has not been set yet, so Running() is already false when Finish emits Ended. The
        // refusal is wrapped in a one-step result to give the log its usual ending, and the
        // exception then goes on to the caller.
        delete send;
        vmail::SmtpResult refused;
        vmail::SmtpStepReport report;
        report.Ok = false;
        report.Error = QString::fromUtf8(error.what());
        refused.Steps.append(report);
        Finish(refused);
        throw;
    }
    m_send = send;
    // Shows the first step at once. Should the send have reported the same step already, the
    // repeat is ignored.
    StepStarted(vmail::SmtpStep::Connect);
    m_timer.start();
}

void TSmtpTest::Stop()
{
    if (m_send)
        m_send->Cancel();
}

void TSmtpTest::StepStarted(vmail::SmtpStep step)
{
    // Close has no countdown, and a repeat of the current step would start its countdown afresh.
    if (step == vmail::SmtpStep::Close || (!m_steps.empty() && m_steps.back().Step == step))
        return;
    m_log << StepLine(step);
    m_steps.push_back({step, WaitLine(WaitSeconds)});
    m_stepStarted = vbase::Clock::Now();
    m_shownSeconds = WaitSeconds;
    // The wait line must stay the last line of the log while the step runs, because Tick
    // overwrites the last line.
    m_log << m_steps.back().WaitLine;
    emit LogChanged();
}

void TSmtpTest::Tick()
{
    if (m_steps.empty() || !Running())
        return;
    const double elapsed = (vbase::Clock::Now() - m_stepStarted) * MsPerDay;
    // The elapsed days are turned into milliseconds and the remainder is cut to whole seconds:
    // after 250 ms, 119.75 gives 119. Once the 120 seconds have passed, it stays at 0.
    const int seconds = std::max(0, static_cast<int>((WaitSeconds * 1000.0 - std::round(elapsed)) / 1000.0));
    if (seconds == m_shownSeconds)
        return;
    m_shownSeconds = seconds;
    m_steps.back().WaitLine = WaitLine(seconds);
    m_log.last() = m_steps.back().WaitLine;
    emit LogChanged();
}

void TSmtpTest::Finished()
{
    vmail::SmtpSend* send = m_send;
    // Cleared before Finish emits Ended, so that a listener sees the test as over and may start
    // another.
    m_send = nullptr;
    m_timer.stop();
    const vmail::SmtpResult result = send->Result();
    // The send is still emitting the signal that led here, so its deletion is left to the event
    // loop. The result was copied before that.
    send->deleteLater();
    Finish(result);
}

// The dialogue in order: each step's line, its countdown as last shown, what the server answered
// and the request's error code; then the end of the test.
void TSmtpTest::Finish(const vmail::SmtpResult& result)
{
    m_log.erase(m_log.begin() + m_testStart, m_log.end());
    bool connected = false;
    int request = 0;
    for (const vmail::SmtpStepReport& report : result.Steps) {
        if (report.Step == vmail::SmtpStep::Close)
            continue;
        m_log << StepLine(report.Step);
        // Takes the countdown as it last stood on screen. A step that was reported but never shown
        // gets no wait line.
        const auto shown =
            std::find_if(m_steps.begin(), m_steps.end(), [&](const StepLog& s) { return s.Step == report.Step; });
        if (shown != m_steps.end())
            m_log << shown->WaitLine;
        for (const QString& response : report.Responses)
            m_log << QStringLiteral("   ") + response;
        if (!report.Ok && !report.Error.isEmpty())
            m_log << QStringLiteral("   ") + report.Error;
        m_log << QStringLiteral("   Request %1, Error Code %2").arg(++request).arg(report.ErrorCode);
        if (report.Step == vmail::SmtpStep::Greeting && report.Ok)
            connected = true;
        // A report for a later step implies that the greeting was passed, so it counts as
        // connected even if that step failed.
        if (report.Step != vmail::SmtpStep::Connect && report.Step != vmail::SmtpStep::Greeting)
            connected = true;
    }
    const bool connectFailed =
        std::any_of(result.Steps.begin(), result.Steps.end(), [](const vmail::SmtpStepReport& r) {
            return !r.Ok && (r.Step == vmail::SmtpStep::Connect || r.Step == vmail::SmtpStep::Greeting);
        });
    // An empty result also ends here, because no step has set connected. A failure after the
    // greeting, such as at sign-on, does not add this line.
    if (!connected || connectFailed)
        m_log << QStringLiteral("Unable to connect - time out or cancelled.");
    m_log << QStringLiteral("Closing connection . . .") << QStringLiteral("TEST COMPLETE.");
    m_lastResult = result;
    // Emptied before the signals, which come last so that listeners find the log and the result
    // complete.
    m_steps.clear();
    emit LogChanged();
    emit Ended();
}
