#pragma once

#include "components/editors/mxEditProtocol.h"

#include <QLineEdit>
#include <QSet>
#include <optional>

// A time of day typed with quick forms (930p, 10, n, m). Its value is its text; 0 is both midnight
// and no time and shows empty; 1.0 is 24:00, the end of the day. A text that is no time holds the
// editor in msError and is written nowhere.
class moxTimeEdit : public QLineEdit, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxTimeEdit(QWidget* parent = nullptr);

    // These read the text normalised (the shown text is rewritten, the modified flag kept): 0 or
    // empty for an empty or unreadable text.
    vbase::TDateTime GetAsTime();
    QString GetAsString();
    int GetAsMinutes();
    // Empty for 0, else the short time format; a different text marks the editor modified.
    void SetAsTime(vbase::TDateTime time);
    // Shows the text's time formatted (midnight for an unreadable text); marks the editor modified.
    void SetAsString(const QString& text);
    // Minutes after midnight; a value outside 0..1439 becomes 0.
    void SetAsMinutes(int minutes);

    bool ReadOnly() const override { return isReadOnly(); }
    bool Modified() const override { return isModified(); }
    void LoadFromField() override;
    void WriteToField() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void NormalizeShownText();
    // The time the normalised text stands for; nullopt when it is none.
    std::optional<vbase::TDateTime> ShownTime();
    // Shows the time formatted and keeps in mind a 24:00 shown.
    void ShowFormatted(vbase::TDateTime time);
    // A modified text becomes its time in the short format; one that is no time is a value fault.
    void ConvertTypedText();

    QSet<QChar> m_accepted;
    // The text shown for 24:00 until the user types: on a 12-hour clock it is 12:00 AM, which read
    // as typed is the midnight that starts the day.
    QString m_endOfDayText;
};
