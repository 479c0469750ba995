#pragma once

#include "installers/kit/exceptions_Cobbleway.h"

#include <QHash>
#include <QString>
#include <QVariantList>

namespace vkit {

// The kit's message translation. Every kit text is written in English and passes through the
// active translator, which gives it in the user's language when its table holds a translation.
// Placeholder for the language files: a translator is filled through AddMessage only; reading
// language files, translating forms and choosing fonts come with the translator proper.
class TTranslator final {
public:
    void AddMessage(const QString& english, const QString& translated);
    QString TranslateMessage(const QString& message) const;

private:
    QHash<QString, QString> m_messages;
};

// The translator every kit message passes through; none leaves the texts in English.
TTranslator* ActiveTranslator();
void SetActiveTranslator(TTranslator* translator);
QString TranslateMessage(const QString& message);

// Base of the install objects' errors: the message or format is translated before it is used,
// and a format is filled after translating.
class IException : public ECustomCobblewayAbnormal {
public:
    explicit IException(const QString& message);
    IException(const QString& format, const QVariantList& arguments);
};

} // namespace vkit
