#pragma once

#include "platform/mail/SmtpSend.h"
#include "platform/ui/Form.h"
#include "reporting/engine/velRepEMail.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class moxEdit;
class moxFormattedText;
class moxTable;
class moxToolBar;

// "Send E-Mail": the report's page images attached, the recipient, subject and sender filled in;
// sends over SMTP and logs every message the server accepted.
class TRepEMailSend final : public vui::Form {
    Q_OBJECT

public:
    static constexpr int HelpContext = 50100;

    explicit TRepEMailSend(QWidget* parent = nullptr);
    ~TRepEMailSend() override;

    // What the report window gives before the first show.
    int EMailToTNo = 0;
    QString EMailSubject;
    QStringList EMailFiles;

    void SendClick();
    void AddClick();
    void RemoveClick();
    bool Sending() const { return m_send != nullptr; }
    QStringList Attachments() const;
    QString StatusText() const;

    // The open dialog's choice; tests put their own in.
    using FileChooser = std::function<QStringList(QWidget* parent)>;
    static void SetFileChooser(FileChooser chooser);

    moxToolBar* ToolBar = nullptr;
    moxEdit* edtFrom = nullptr;
    moxEdit* edtTo = nullptr;
    moxEdit* edtSubject = nullptr;
    moxFormattedText* memComments = nullptr;
    QListWidget* lstAttachments = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QLabel* StatusBar = nullptr;
    std::unique_ptr<moxTable> EMailLog;

private:
    void FirstShow();
    void CheckFields();
    void SetStatus(const QString& text);
    bool AskCredentials(const QString& account, bool refused);
    void StartSend();
    void StepStarted(vmail::SmtpStep step);
    void SendFinished();
    void EndSend(const QString& status);
    void AddAttachment(const QString& path);

    TEMailSender m_sender;
    std::unique_ptr<vmail::SmtpSend> m_send;
    QTimer* m_dots = nullptr;
    QString m_status;
    bool m_shown = false;
    bool m_closeAfterSend = false;
    std::optional<vmail::SmtpCredentials> m_credentials;
};
