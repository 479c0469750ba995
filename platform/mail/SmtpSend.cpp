/*
 * Sends one message over SMTP with libcurl while the caller's event loop keeps running. Start
 * checks its arguments, fills a State with the message, the addresses and a configured curl
 * handle, and starts a worker thread on SmtpTrace::Run. There libcurl calls back with the
 * dialogue, which SmtpTrace turns into steps and answers; each new step and the end are posted as
 * queued calls to the thread the SmtpSend lives in. Ended joins the worker before it copies the
 * result, so while a send runs the atomic cancel flag is what the two threads exchange directly.
 */
#include "platform/mail/SmtpSend.h"

#include "platform/mail/MailMessage.h"

#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vmail {

namespace {

// Start copies this value and the time-outs into the State, so a worker already running does not
// see a later change.
QString& TestAuthority()
{
    static QString file;
    return file;
}

SmtpTimeouts& Timeouts()
{
    static SmtpTimeouts timeouts;
    return timeouts;
}

// curl_global_init has to come before the first handle is made; call_once keeps it to one call
// even when several SmtpSend objects start at once.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The host is pasted into a URL, so characters that would shift its parts, such as '/', '@' or a
// bare ':', must not pass. "mail.example.org" and "[::1]" match; "::1" without brackets, "a/b" and
// "-a" do not.
bool IsHostName(const QString& host)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression literal(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    return name.match(host).hasMatch() || literal.match(host).hasMatch();
}

SmtpStepReport StepReport(SmtpStep step)
{
    SmtpStepReport report;
    report.Step = step;
    return report;
}

// Takes the code from the first three characters, so "250-SIZE" gives 250. A line that does not
// start with a number gives 0, which OnResponse counts neither as a refusal nor as an acceptance.
int ResponseCode(const QByteArray& line)
{
    bool ok = false;
    const int code = line.left(3).toInt(&ok);
    return ok ? code : 0;
}

} // namespace

// Everything one send needs, kept at one address from Start to Ended. The curl handle holds
// pointers into it, so it must outlive the handle.
struct SmtpSend::State {
    CURL* easy = nullptr;
    curl_slist* recipients = nullptr;
    QByteArray message;
    qsizetype sent = 0;
    QByteArray url;
    QByteArray from;
    QByteArray account;
    QByteArray password;
    QByteArray authority;
    SmtpTimeouts timeouts;
    char error[CURL_ERROR_SIZE] = {};
    std::thread worker;
    std::atomic<bool> cancel{false};

    // Only the worker touches these until it has ended.
    SmtpResult result;
    SmtpStep step = SmtpStep::Connect;
    std::chrono::steady_clock::time_point stepStart;
    bool timedOut = false;
    bool dataSent = false;  // DATA went out
    bool dataGoing = false; // the server asked for the text
    bool dataAccepted = false;
    qsizetype refusedStep = -1; // the step of the server's first refusal

    // The worker is joined first, because it may still be using the handle and the recipient list.
    // Run sets easy to null once it has cleaned up itself; the handle is freed here only when the
    // worker never ran, as when Start throws midway.
    ~State()
    {
        if (worker.joinable())
            worker.join();
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(recipients);
        password.fill('\0');
    }
};

// The dialogue on the worker thread: what the client and the server said, line by line, from
// libcurl's trace; the step each command opens; the time-outs and the cancel.
struct SmtpTrace {
    SmtpSend& send;
    SmtpSend::State& state;

    // Opens a step unless it is the current one: the second EHLO after STARTTLS stays in the
    // Greeting step that the first one opened. The clock that Progress reads starts anew with each
    // step.
    void EnterStep(SmtpStep step)
    {
        if (!state.result.Steps.isEmpty() && state.result.Steps.last().Step == step)
            return;
        state.step = step;
        state.result.Steps.append(StepReport(step));
        state.stepStart = std::chrono::steady_clock::now();
        QPointer<SmtpSend> target(&send);
        // m_step is written on the object's own thread, so CurrentStep needs no lock. Queued calls
        // keep their order, so the steps arrive before the call to Ended that Run posts last.
        QMetaObject::invokeMethod(
            &send,
            [target, step] {
                if (target) {
                    target->m_step = step;
                    emit target->StepStarted(step);
                }
            },
            Qt::QueuedConnection);
    }

    void OnCommand(const QByteArray& line)
    {
        // Only MAIL opens the Send step, so the RCPT commands, DATA and the message text all count
        // towards it and share its time limit.
        const QByteArray verb = line.split(' ').constFirst().toUpper();
        // Without this a credential line that happened to read like a command, say "DATA", would
        // be taken for one. MAIL or QUIT ends the authentication step.
        if (state.step == SmtpStep::Authentication && verb != "MAIL" && verb != "QUIT")
            return; // the continuation lines of AUTH carry the credentials
        if (verb == "EHLO" || verb == "HELO" || verb == "STARTTLS")
            EnterStep(SmtpStep::Greeting);
        else if (verb == "AUTH")
            EnterStep(SmtpStep::Authentication);
        else if (verb == "MAIL")
            EnterStep(SmtpStep::Send);
        else if (verb == "DATA")
            state.dataSent = true;
        else if (verb == "QUIT")
            EnterStep(SmtpStep::Quit);
    }

    void OnResponse(const QByteArray& line)
    {
        // The server's first banner arrives before any EHLO and is therefore filed under Connect.
        if (!state.result.Steps.isEmpty())
            state.result.Steps.last().Responses << QString::fromUtf8(line);
        const int code = ResponseCode(line);
        // In a reply of several lines all but the last have '-' after the code: "250-SIZE" goes
        // on, "250 OK" or a bare "250" ends it.
        const bool final = line.size() <= 3 || line.at(3) != '-';
        if (final && code >= 400 && state.refusedStep < 0)
            state.refusedStep = state.result.Steps.size() - 1;
        // The verdict on the message is the first complete reply after 354. With DATA, 354, text,
        // 250 the flags go from dataSent to dataGoing to dataAccepted; a 552 in place of the 250
        // leaves dataAccepted false.
        if (state.dataSent && code == 354) {
            state.dataSent = false;
            state.dataGoing = true;
        } else if (state.dataGoing && final) {
            state.dataGoing = false;
            state.dataAccepted = code >= 200 && code < 300;
        }
    }

    // Header lines alone are looked at, so the message text and the raw TLS data are passed over.
    // The data has no terminating zero and may hold several lines, hence the explicit size and the
    // split.
    static int Line(CURL*, curl_infotype info, char* data, size_t size, void* user)
    {
        if (info != CURLINFO_HEADER_IN && info != CURLINFO_HEADER_OUT)
            return 0;
        auto* trace = static_cast<SmtpTrace*>(user);
        const QByteArray text(data, static_cast<qsizetype>(size));
        for (const QByteArray& line : text.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.isEmpty())
                continue;
            if (info == CURLINFO_HEADER_IN)
                trace->OnResponse(trimmed);
            else
                trace->OnCommand(trimmed);
        }
        return 0;
    }

    // libcurl calls this regularly, also while it waits for the server, and a return other than 0
    // aborts the transfer. That makes it the place where both a cancel and an overrun step take
    // effect.
    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* trace = static_cast<SmtpTrace*>(user);
        SmtpSend::State& state = trace->state;
        if (state.cancel.load())
            return 1;
        // The limit runs from the start of the step, not from the last answer: by default 900
        // seconds for the whole Send step and 120 for each of the others.
        const auto limit = state.step == SmtpStep::Send ? state.timeouts.Data : state.timeouts.Step;
        if (std::chrono::steady_clock::now() - state.stepStart > limit) {
            state.timedOut = true;
            return 1;
        }
        return 0;
    }

    // Hands out the next piece of the message and moves the sent position on. Once nothing is left
    // it returns 0, which tells libcurl that the upload is complete.
    static size_t Read(char* buffer, size_t size, size_t count, void* user)
    {
        SmtpSend::State& state = static_cast<SmtpTrace*>(user)->state;
        const qsizetype left = state.message.size() - state.sent;
        const auto take = std::min<qsizetype>(left, static_cast<qsizetype>(size * count));
        std::memcpy(buffer, state.message.constData() + state.sent, static_cast<size_t>(take));
        state.sent += take;
        return static_cast<size_t>(take);
    }

    // Runs the whole dialogue on the worker and then judges it. The callbacks get a pointer to
    // this object, which lives on the worker's stack, so the handle must be cleaned up before Run
    // returns.
    void Run()
    {
        CURL* easy = state.easy;
        curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &SmtpTrace::Line);
        curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &SmtpTrace::Progress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &SmtpTrace::Read);
        curl_easy_setopt(easy, CURLOPT_READDATA, this);
        EnterStep(SmtpStep::Connect);
        const CURLcode code = curl_easy_perform(easy);
        // QUIT goes out here, on this thread, and not when the handle is cleaned up.
        curl_easy_cleanup(easy);
        // Keeps ~State from cleaning up the same handle a second time.
        state.easy = nullptr;
        SmtpResult& result = state.result;
        if (code != CURLE_OK && !result.Steps.isEmpty()) {
            // libcurl says QUIT after a refusal; the refusal's step is the one that failed.
            SmtpStepReport& last = state.refusedStep >= 0 ? result.Steps[state.refusedStep] : result.Steps.last();
            last.Ok = false;
            last.ErrorCode = code;
            // The time-out is asked first, so a cancel that arrives after the limit has struck
            // does not hide it. A limit of 120000 ms is reported as "within 120 seconds".
            if (state.timedOut) {
                const auto limit = state.step == SmtpStep::Send ? state.timeouts.Data : state.timeouts.Step;
                last.Error = QStringLiteral("no answer from the server within %1 seconds")
                                 .arg(static_cast<double>(limit.count()) / 1000.0);
            } else if (state.cancel.load()) {
                last.Error = QStringLiteral("stopped by the user");
            } else {
                last.Error =
                    (state.error[0] ? QString::fromUtf8(state.error) : QString::fromUtf8(curl_easy_strerror(code)))
                        .trimmed();
            }
        }
        result.AuthenticationRefused = code == CURLE_LOGIN_DENIED;
        // Once the server has acknowledged the data the message is out: a failed or stopped QUIT
        // after it changes nothing.
        result.Sent = code == CURLE_OK || state.dataAccepted;
        result.Cancelled = !result.Sent && state.cancel.load() && !state.timedOut;
        // Close is added only now, since the code above blames the last step when the server
        // refused nothing.
        EnterStep(SmtpStep::Close);
        QPointer<SmtpSend> target(&send);
        QMetaObject::invokeMethod(
            &send,
            [target] {
                if (target)
                    target->Ended();
            },
            Qt::QueuedConnection);
    }
};

Security SecurityFromText(const QString& text)
{
    const QString clean = text.trimmed();
    if (clean.compare(QStringLiteral("TLS"), Qt::CaseInsensitive) == 0)
        return Security::Tls;
    if (clean.compare(QStringLiteral("None"), Qt::CaseInsensitive) == 0)
        return Security::None;
    // A mistyped setting therefore ends with encryption required, not with a plain connection.
    return Security::StartTls;
}

QString SecurityText(Security security)
{
    switch (security) {
    case Security::Tls: return QStringLiteral("TLS");
    case Security::None: return QStringLiteral("None");
    case Security::StartTls: break;
    }
    return QStringLiteral("STARTTLS");
}

// The names are matched without regard to case or outer spaces, and an empty port means 25. "587"
// gives 587, while "0", "70000" and "abc" give 0, which Start refuses.
int SmtpPortNumber(const QString& port)
{
    const QString clean = port.trimmed().toLower();
    if (clean.isEmpty() || clean == QLatin1String("smtp"))
        return 25;
    if (clean == QLatin1String("submission"))
        return 587;
    if (clean == QLatin1String("submissions") || clean == QLatin1String("smtps"))
        return 465;
    bool ok = false;
    const int number = clean.toInt(&ok);
    return ok && number > 0 && number < 65536 ? number : 0;
}

QString SmtpStepName(SmtpStep step)
{
    switch (step) {
    case SmtpStep::Connect: return QStringLiteral("connect");
    case SmtpStep::Greeting: return QStringLiteral("greeting");
    case SmtpStep::Authentication: return QStringLiteral("authentication");
    case SmtpStep::Send: return QStringLiteral("send");
    case SmtpStep::Quit: return QStringLiteral("quit");
    case SmtpStep::Close: break;
    }
    return QStringLiteral("close");
}

QString SmtpResult::FailureText() const
{
    // Asked before the steps, because a message that was accepted can still have a failed Quit
    // step.
    if (Sent)
        return {};
    for (const SmtpStepReport& report : Steps) {
        if (report.Ok)
            continue;
        QString text = QStringLiteral("The %1 step failed: %2").arg(SmtpStepName(report.Step), report.Error);
        if (!report.Responses.isEmpty())
            text += QStringLiteral("\nThe server answered: ") + report.Responses.last();
        return text;
    }
    return Cancelled ? QStringLiteral("The send was stopped.") : QStringLiteral("The message was not accepted.");
}

SmtpSend::SmtpSend(QObject* parent) : QObject(parent)
{
}

// The worker posts to this object, so it has to end before the object goes. The wait lasts until
// libcurl next calls Progress, which sees the flag.
SmtpSend::~SmtpSend()
{
    if (m_state) {
        m_state->cancel = true;
        if (m_state->worker.joinable())
            m_state->worker.join();
    }
}

void SmtpSend::SetTestAuthority(const QString& caFile)
{
    TestAuthority() = caFile;
}

void SmtpSend::SetTestTimeouts(const SmtpTimeouts& timeouts)
{
    Timeouts() = timeouts;
}

void SmtpSend::Start(const SmtpServer& server, const std::optional<SmtpCredentials>& credentials,
                     const QString& envelopeFrom, const QStringList& recipients, QByteArray message)
{
    // All checks come before anything is changed, so a call that throws here leaves a running send
    // or the last result untouched.
    if (Busy())
        throw std::logic_error("A message is being sent already.");
    const QString host = server.Host.trimmed();
    if (host.isEmpty())
        throw std::invalid_argument("No SMTP host name is set.");
    if (!IsHostName(host))
        throw std::invalid_argument(QStringLiteral("\"%1\" is no host name.").arg(CleanHeaderText(host)).toStdString());
    const int port = SmtpPortNumber(server.Port);
    if (port == 0)
        throw std::invalid_argument(
            QStringLiteral("\"%1\" is no SMTP port: give a number, \"smtp\", \"submission\" or \"submissions\".")
                .arg(CleanHeaderText(server.Port))
                .toStdString());
    if (!IsValidAddress(envelopeFrom))
        throw std::invalid_argument(
            QStringLiteral("\"%1\" is no valid sender address.").arg(CleanHeaderText(envelopeFrom)).toStdString());
    if (recipients.isEmpty())
        throw std::invalid_argument("No recipient is given.");
    if (const QString bad = FirstInvalidAddress(recipients); !bad.isEmpty())
        throw std::invalid_argument(
            QStringLiteral("\"%1\" is no valid recipient address.").arg(CleanHeaderText(bad)).toStdString());
    if (credentials && server.Protection == Security::None)
        throw std::invalid_argument("A password is never sent without encryption.");

    GlobalInit();
    // Held locally until all is set up: if something throws before the move into m_state, ~State
    // frees the handle and the list, and Busy stays false.
    auto state = std::make_unique<State>();
    state->message = std::move(message);
    const QString scheme = server.Protection == Security::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    const QByteArray signOn = QUrl::toPercentEncoding(CleanHeaderText(server.SignOn).trimmed());
    state->url =
        (scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(port)).toLatin1() + '/' + signOn;
    state->from = '<' + envelopeFrom.toLatin1() + '>';
    for (const QString& recipient : recipients)
        state->recipients = curl_slist_append(state->recipients, ('<' + recipient.toLatin1() + '>').constData());
    state->authority = TestAuthority().toLocal8Bit();
    state->timeouts = Timeouts();
    state->easy = curl_easy_init();
    if (!state->easy)
        throw std::runtime_error("The mail library could not be started.");

    // libcurl keeps the error buffer and the recipient list by pointer, without copying them,
    // which is why both live in the State.
    CURL* easy = state->easy;
    curl_easy_setopt(easy, CURLOPT_URL, state->url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // The transfer runs outside the main thread, where libcurl must not use signals for its
    // time-outs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->error);
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, state->from.constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, state->recipients);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(state->message.size()));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, where CURLUSESSL_TRY
    // would carry on unencrypted.
    curl_easy_setopt(easy, CURLOPT_USE_SSL,
                     static_cast<long>(server.Protection == Security::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    if (!state->authority.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, state->authority.constData());
    if (credentials) {
        state->account = credentials->Account.toUtf8();
        state->password = credentials->Password.toUtf8();
        curl_easy_setopt(easy, CURLOPT_USERNAME, state->account.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, state->password.constData());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Timeouts().Step.count()));
    // This option takes whole seconds, so the limit is rounded up and is at least 1: 1500 ms gives
    // 2, 120000 ms gives 120.
    const long seconds = std::max<long>(1, static_cast<long>((state->timeouts.Step.count() + 999) / 1000));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);

    m_result = {};
    m_step = SmtpStep::Connect;
    m_state = std::move(state);
    State& own = *m_state;
    // The State does not move when its unique_ptr does, and it is destroyed only after a join, so
    // the reference stays valid for as long as the thread runs.
    own.worker = std::thread([this, &own] {
        SmtpTrace trace{*this, own};
        trace.Run();
    });
}

// Only raises the flag; the worker notices it in Progress, and m_state stays set until Ended has
// run.
void SmtpSend::Cancel()
{
    if (m_state)
        m_state->cancel = true;
}

void SmtpSend::Ended()
{
    if (!m_state)
        return;
    // After the join nothing else touches the State, so the result can be copied without a lock.
    if (m_state->worker.joinable())
        m_state->worker.join();
    m_result = m_state->result;
    // Released before Finished is emitted, so that a slot sees Busy() as false and may call Start
    // again.
    m_state.reset();
    m_step = SmtpStep::Close;
    emit Finished();
}

} // namespace vmail
