#pragma once

#include <QString>
#include <QStringList>

class moxTable;
class VelmoraGlobals;

// The rules of e-mailing a report: who may, who sends, to whom, and where the page images live.

// Empty when the logged-in user may e-mail reports now, else why not: e-mail is off for the site,
// or, with site security on, the user lacks "Can EMail".
QString EMailRefusal();

// The sender of a report e-mail. With site security on it is fixed: the user's own "EMail", or
// the site's "Default From Address" when the user has none, with the user's name to show; with
// security off it is the site's address, which the user may change.
struct TEMailSender {
    QString Address;
    QString DisplayName;
    bool Fixed = false;
    QString SignOn; // the EHLO name
};

// The logged-in user's row of "UserList.DB" as e-mail needs it.
struct TEMailUser {
    bool CanEMail = false;
    QString Name;
    QString EMail;
    QString SignOn;
};
TEMailUser CurrentEMailUser();
TEMailSender EMailSenderFor(const VelmoraGlobals& globals, const TEMailUser& user);

// The "Phone Number" of the owner's "E-Mail" phone row; empty when the phone types have no
// "E-Mail" entry or the owner has no such row.
QString DefaultRecipient(int transactionNumber);

// The prefix reduced to letters, digits, blank, "_" and "-" ("Report" when nothing is left).
QString SafeEMailPrefix(const QString& prefix);

// A fresh directory of its own inside the session's private directory for one run's page images;
// it goes, with everything in it, when the object does.
class TEMailPageImages final {
public:
    // Raises std::runtime_error when the directory cannot be made.
    TEMailPageImages(const QString& privateDirectory, const QString& prefix);
    ~TEMailPageImages();
    TEMailPageImages(const TEMailPageImages&) = delete;
    TEMailPageImages& operator=(const TEMailPageImages&) = delete;

    const QString& Directory() const { return m_directory; }
    // The name the JPEG device numbers: directory + prefix + " Page .JPG".
    QString FileName() const;
    void Remove();

private:
    QString m_directory;
    QString m_prefix;
};

// Adds the sent message to "EMailLog.db" (the table open on it).
void LogSentEMail(moxTable& log, const QString& from, const QString& to, const QString& subject,
                  const QStringList& attachments, const QString& comments);
