#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class QLocalServer;

// Lets the desktop suite read what the screen shows: the windows, their controls with their
// texts and places on the screen, the focus. It only reads; every action the suite takes goes
// through the X server as real input. One JSON request per line, one JSON answer per line.
class DesktopProbe final : public QObject {
    Q_OBJECT
public:
    explicit DesktopProbe(QObject* parent = nullptr);
    // Listens on a socket at path (inside the suite's private directory); false with why.
    bool Listen(const QString& path, QString& why);

    // The answer to one request (public so that it can be tested without a socket).
    static QJsonObject Answer(const QJsonObject& request);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Serve();
    QLocalServer* m_server = nullptr;
};
