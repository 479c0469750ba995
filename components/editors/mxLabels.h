#pragma once

#include "components/editors/mxEdit.h"
#include "platform/base/DateTime.h"

#include <QColor>
#include <QLabel>
#include <QMetaObject>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <array>

class moxTable;
enum class moxMessageStates;

// Gives a caption the font, text colour and background of the message state; the background shows
// only on a caption that fills it (autoFillBackground).
void ApplyMessageStateStyle(QLabel& caption, moxMessageStates state);

// A label that draws its CaptionLines, never its text, inside margin() pixels of its edges:
// horizontally as alignment() says, vertically at the top, centre or bottom (the vertical flags of
// alignment()). Starts top-left, word-wrapped, filled with Color(). "&" is drawn as it is.
class moxLabel : public QLabel {
    Q_OBJECT
public:
    explicit moxLabel(QWidget* parent = nullptr);

    const QStringList& CaptionLines() const { return m_captionLines; }
    // Copies the lines and repaints at once.
    void SetCaptionLines(const QStringList& lines);

    QColor Color() const;
    void SetColor(const QColor& colour);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);

    // The lines as drawn: trailing line breaks and blanks dropped, so trailing blank lines do not
    // push centred text upwards.
    QString DrawnText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_captionLines;
    bool m_transparent = false;
};

// The title bar of a page: white text, one line centred vertically, as wide as its place and
// 1.6 font heights high, on the colour of its tab-sheet depth (TabDepthColours): green directly
// on a form or on a first-level page, navy one level deeper, and so on modulo 8.
class moxTSLabel final : public moxLabel {
    Q_OBJECT
public:
    explicit moxTSLabel(QWidget* parent = nullptr);

    int TabSheetDepth() const { return m_depth; }

protected:
    // The depth is taken again when the label changes parent and whenever it is shown, so a form
    // built from the innermost page outwards still colours it right.
    bool event(QEvent* event) override;

private:
    void ApplyDepthColour();

    int m_depth = 0;
};

enum class dlFormats { dlLong, dlMedium, dlShort };

// A large navy date caption with a white highlight down-right; starts showing today in the long
// format although no date is stored yet (0).
class moxDateLabel final : public QLabel {
    Q_OBJECT
public:
    explicit moxDateLabel(QWidget* parent = nullptr);

    vbase::TDateTime Date() const { return m_date; }
    // A value equal to the stored one does nothing.
    void SetDate(vbase::TDateTime date);
    dlFormats DateFormat() const { return m_dateFormat; }
    void SetDateFormat(dlFormats format);

    // "dddd, mmmm d, yyyy", "mmmm d, yyyy" or "d-mmm-yyyy" with the default locale's names; empty for
    // a date of 0 or less, a format outside the three and a date that cannot be shown.
    static QString FormatDate(dlFormats format, vbase::TDateTime date);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    vbase::TDateTime m_date = 0;
    dlFormats m_dateFormat = dlFormats::dlLong;
};

// The strip at the bottom of editor forms: who created the current record of DataTable and when,
// who changed it last and when, in four read-only edits outside the tab order, each under its
// caption; a caption turns the msNormal colours while its edit has the focus, msNone after.
// 44 pixels high with the four in one row; too narrow for that, the entries wrap and the panel
// grows to hold the rows. A lowered outer and a raised inner bevel.
class moxAuditPanel final : public QWidget {
    Q_OBJECT
public:
    explicit moxAuditPanel(QWidget* parent = nullptr);
    ~moxAuditPanel() override;

    moxTable* DataTable() const { return m_dataTable; }
    // Not owned; a destroyed table unbinds the panel.
    void SetDataTable(moxTable* table);

    // The edit and the caption of "Created By", "Created On", "Last Modified By", "Last Modified On",
    // in that order (0 to 3).
    moxEdit* AuditEdit(int index) const { return m_entries.at(index).edit; }
    QLabel* AuditCaption(int index) const { return m_entries.at(index).caption; }

    // 44, and a row more for each wrapped row.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AuditEntry {
        QString fieldName; // also the caption
        int width = 0;
        moxEdit* edit = nullptr;
        QLabel* caption = nullptr;
    };

    void BuildControls();
    void AddCaption(AuditEntry& entry);
    std::size_t EntriesPerRow(int panelWidth) const;
    // Left and right margins included.
    int RowWidth(std::size_t count) const;
    int RowCount(std::size_t perRow) const;
    void PlaceControls(std::size_t perRow);
    void ClearEdits();

    std::array<AuditEntry, 4> m_entries;
    moxTable* m_dataTable = nullptr;
    QMetaObject::Connection m_tableDestroyed;
};

// The system's page control: the platform's tab widget as it is.
class moxPageControl final : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;
};

// The panel along the bottom of the organizer forms: 43 pixels high, a sunken single border.
class moxOrganizerPanel final : public QWidget {
    Q_OBJECT
public:
    explicit moxOrganizerPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
