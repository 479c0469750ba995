/*
 * Checks the helpers shared by the forms, from start values, fonts and variants to drawing and
 * finding a control's tab page or toolbar. Tests that need fonts, palette or widgets first call
 * TypSupTestApp, which dereferences the application object, so one must already exist. The toolbar
 * tests build small widget trees with a fake toolbar that records its calls as text, and compare
 * those records. The fake is a Q_OBJECT class defined in a source file, which is why the .moc file
 * is included at the end.
 */
#include "components/forms/mxTypSup.h"

#include "tests/components/mxTypSupTestApp.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TEST(TypSupGlobals, StartValues)
{
    // Holds as long as nothing earlier in the same process has set a user.
    EXPECT_EQ(CurrentUserName(), "<<NO ONE>>");
    EXPECT_TRUE(CurrentUserFullName().isEmpty());
    EXPECT_EQ(MinDateTime(), 0.0);
    // The last millisecond of the day is compared, so the conversion must not round up into the
    // next day.
    EXPECT_EQ(vbase::ToQDateTime(MaxDateTime()), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
}

TEST(TypSupGlobals, TabDepthColoursAreTheStandardPaletteInOrder)
{
    // Position matters: the arrays are compared element by element.
    const std::array<QColor, 8> expected = {QColor(Qt::darkGreen), QColor(Qt::darkBlue),  QColor(Qt::darkMagenta),
                                            QColor(Qt::darkCyan),  QColor(Qt::black),     QColor(Qt::darkRed),
                                            QColor(Qt::darkGray),  QColor(Qt::darkYellow)};
    EXPECT_EQ(TabDepthColours(), expected);
}

TEST(TypSupGlobals, MessageStateStyles)
{
    TypSupTestApp();
    // Held by reference while other states are fetched and compared again at the end, so each
    // state needs a style object of its own that stays in place.
    const moxMessageStateStyle& none = MessageStateStyles(moxMessageStates::msNone);
    EXPECT_EQ(none.font.family(), "Arial");
    EXPECT_EQ(none.font.pointSize(), 8);
    EXPECT_EQ(none.background, QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(MessageStateStyles(moxMessageStates::msNormal).background, QColor(0, 255, 0));
    EXPECT_EQ(MessageStateStyles(moxMessageStates::msWarn).background, QColor(255, 255, 0));
    const moxMessageStateStyle& error = MessageStateStyles(moxMessageStates::msError);
    EXPECT_EQ(error.background, QColor(255, 0, 0));
    EXPECT_EQ(error.fontColour, QColor(Qt::white));
    EXPECT_EQ(error.font, none.font);
}

TEST(TypSupGlobals, FontNamesAreScalableSortedAndDistinct)
{
    TypSupTestApp();
    // The leftover entry shows that the list is replaced and not appended to.
    QStringList names{"left over"};
    GetFontNames(names);
    EXPECT_FALSE(names.contains("left over"));
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(QFontDatabase::isScalable(names[i])) << names[i].toStdString();
        if (i > 0) {
            // Strictly less, so two names that differ only in case would fail as well.
            EXPECT_LT(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0);
        }
    }
    EXPECT_EQ(InstalledFontNames(), names);
}

TEST(ReverseBackslashParts, ShowsStoredNamesFirstNameFirst)
{
    // The text is split at each backslash and the parts are joined in reverse order with one
    // space. Empty parts are kept, so two backslashes in a row leave two spaces, and one at either
    // end leaves a space at the opposite end.
    const std::pair<const char*, const char*> cases[] = {
        {"Smith\\John", "John Smith"},
        {"A\\B\\C", "C B A"},
        {"Smith\\", " Smith"},
        {"\\John", "John "},
        {"A\\\\C", "C  A"},
        {"No Backslash", "No Backslash"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReverseBackslashParts(QString::fromLatin1(text)), QString::fromLatin1(expected)) << text;
}

TEST(TypSupVariants, NullOrEmpty)
{
    EXPECT_TRUE(VarIsNullOrEmpty(vbase::Variant::Null()));
    EXPECT_TRUE(VarIsNullOrEmpty(vbase::Variant::Empty()));
    // Zero and a null QString are values; only the Null and Empty kinds count as missing.
    EXPECT_FALSE(VarIsNullOrEmpty(vbase::Variant(0)));
    EXPECT_FALSE(VarIsNullOrEmpty(vbase::Variant(QString())));
}

TEST(TypSupVariants, BytesRoundTrip)
{
    // The length is given because the zero byte would otherwise end the literal.
    const QByteArray bytes("\x01\x00\xff", 3);
    const vbase::Variant value = BytesToVarArray(bytes);
    EXPECT_EQ(value.kind(), vbase::Variant::Kind::Bytes);
    QByteArray buffer(3, 'x');
    VarArrayToBytes(value, buffer);
    EXPECT_EQ(buffer, bytes);
}

TEST(TypSupVariants, VarArrayToBytesClearsTheBufferAndKeepsItsSize)
{
    // The caller's buffer sets the size: short data is padded with zeros, long data is cut, and a
    // value that is no byte array leaves zeros. Filling with x beforehand makes any byte left
    // untouched show up.
    QByteArray buffer(4, 'x');
    VarArrayToBytes(vbase::Variant::Null(), buffer);
    EXPECT_EQ(buffer, QByteArray(4, 0));

    buffer.fill('x');
    VarArrayToBytes(vbase::Variant("text is no array"), buffer);
    EXPECT_EQ(buffer, QByteArray(4, 0));

    buffer.fill('x');
    VarArrayToBytes(BytesToVarArray(QByteArray("ab")), buffer);
    EXPECT_EQ(buffer, QByteArray("ab\0\0", 4));

    buffer.fill('x');
    VarArrayToBytes(BytesToVarArray(QByteArray("abcdef")), buffer);
    EXPECT_EQ(buffer, QByteArray("abcd"));
}

TEST(HasRight, ReadsTheLevelByteWithinBounds)
{
    // The first number picks a byte and the second is the level it must reach: byte 2 holds 3, so
    // level 3 passes, while byte 1 holds 1, so level 2 fails.
    const vbase::Variant rights = BytesToVarArray(QByteArray("\x00\x01\x03\xff", 4));
    EXPECT_TRUE(HasRight(rights, 0, 0));
    EXPECT_FALSE(HasRight(rights, 0, 1));
    EXPECT_TRUE(HasRight(rights, 2, 3));
    EXPECT_FALSE(HasRight(rights, 1, 2));
    EXPECT_TRUE(HasRight(rights, 3, 255)); // compared unsigned
    EXPECT_FALSE(HasRight(rights, 4, 0));  // one past the upper bound
    EXPECT_FALSE(HasRight(rights, -1, 0));
}

TEST(HasRight, IrregularRightsAnswerFalse)
{
    // Level 0 would pass for any byte that can be read, so false here comes from the shape of the
    // value and not from its level. Text is not read as bytes, even if its characters would do.
    EXPECT_FALSE(HasRight(vbase::Variant::Null(), 0, 0));
    EXPECT_FALSE(HasRight(vbase::Variant::Empty(), 0, 0));
    EXPECT_FALSE(HasRight(vbase::Variant(3), 0, 0));
    EXPECT_FALSE(HasRight(vbase::Variant("\x03\x03"), 0, 0));
    EXPECT_FALSE(HasRight(BytesToVarArray(QByteArray()), 0, 0));
}

TEST(Draw3DFrame, FillsWithButtonFaceAndFramesOutsideRaised)
{
    TypSupTestApp();
    QImage image(20, 20, QImage::Format_RGB32);
    // Magenta marks pixels that the drawing must not touch.
    image.fill(Qt::magenta);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        // Left 5, top 6, width 8 and height 4 fill columns 5 to 12 and rows 6 to 9. The frame lies
        // one pixel outside, at columns 4 and 13 and rows 5 and 10; columns 3 and 14 stay magenta,
        // so it is one pixel wide.
        Draw3DFrame(painter, 5, 6, 8, 4);
        // The painter comes back without a pen, so a caller that goes on to draw lines has to set
        // one.
        EXPECT_EQ(painter.pen().style(), Qt::NoPen);
    }
    const QPalette palette = QGuiApplication::palette();
    const QRgb face = palette.color(QPalette::Button).rgb();
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    EXPECT_EQ(image.pixel(5, 6), face);
    EXPECT_EQ(image.pixel(12, 9), face);
    EXPECT_EQ(image.pixel(4, 7), light); // left edge
    EXPECT_EQ(image.pixel(8, 5), light); // top edge
    EXPECT_EQ(image.pixel(13, 7), dark); // right edge
    EXPECT_EQ(image.pixel(8, 10), dark); // bottom edge
    EXPECT_EQ(image.pixel(3, 7), QColor(Qt::magenta).rgb());
    EXPECT_EQ(image.pixel(14, 7), QColor(Qt::magenta).rgb());
}

TEST(ShowControl, ActivatesTabPagesShowsPanelsAndFocusesTheControl)
{
    TypSupTestApp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget;
    layout->addWidget(tabs);
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs->addTab(first, "First");
    tabs->addTab(second, "Second");
    auto* firstEdit = new QLineEdit(first);
    auto* panel = new QGroupBox(second);
    auto* edit = new QLineEdit(panel);
    panel->hide();
    window.show();
    // Focus starts on the other page, so the last check proves that it moved.
    firstEdit->setFocus();

    // Connected after the pages were added, so the list holds just the changes made by
    // ShowControl: a single one, to index 1.
    QList<int> changes;
    QObject::connect(tabs, &QTabWidget::currentChanged, [&](int index) { changes.append(index); });
    ShowControl(edit);

    EXPECT_EQ(tabs->currentWidget(), second);
    EXPECT_EQ(changes, QList<int>{1});
    // isHidden tells whether the panel itself was hidden, whatever the state of its parents.
    EXPECT_FALSE(panel->isHidden());
    // Asks the window and not the application, since the window need not be the active one in a
    // test run.
    EXPECT_EQ(window.focusWidget(), edit);
}

// Q_INTERFACES lets qobject_cast find moxToolBarSink on a plain widget pointer. Each call becomes
// one line of text with the state as a number, so a test can compare kind, arguments and order in
// one go.
class FakeToolBar : public QWidget, public moxToolBarSink {
    Q_OBJECT
    Q_INTERFACES(moxToolBarSink)

public:
    explicit FakeToolBar(QWidget* parent, bool loading = false) : QWidget(parent), m_loading(loading) {}

    void SetControlStatus(QWidget* control, const QString& caption, moxMessageStates state,
                          const QString& message) override
    {
        calls.append(QStringLiteral("status %1 %2 %3 %4")
                         .arg(control->objectName(), caption)
                         .arg(static_cast<int>(state))
                         .arg(message));
    }
    void SetMessage(const QString& text, moxMessageStates state) override
    {
        calls.append(QStringLiteral("message %1 %2").arg(text).arg(static_cast<int>(state)));
    }
    void ResetCounts() override { calls.append(QStringLiteral("reset")); }
    bool IsLoading() const override { return m_loading; }

    QStringList calls;

private:
    bool m_loading;
};

TEST(NotifyToolBar, CallsTheNearestToolBarByKind)
{
    TypSupTestApp();
    QWidget form;
    auto* formBar = new FakeToolBar(&form);
    auto* panel = new QWidget(&form);
    auto* edit = new QLineEdit(panel);
    edit->setObjectName("edtName");

    // The notice picks the method: Message drops the caption, and ResetCounts drops texts and
    // state.
    NotifyToolBar(edit, "Name", "Required", moxMessageStates::msError, moxToolBarNotice::ControlStatus);
    NotifyToolBar(edit, "Name", "Name: Required", moxMessageStates::msWarn, moxToolBarNotice::Message);
    NotifyToolBar(edit, {}, {}, moxMessageStates::msNone, moxToolBarNotice::ResetCounts);
    EXPECT_EQ(formBar->calls, (QStringList{"status edtName Name 3 Required", "message Name: Required 2", "reset"}));

    // A toolbar nearer the control wins over the form's.
    auto* panelBar = new FakeToolBar(panel);
    NotifyToolBar(edit, {}, {}, moxMessageStates::msNone, moxToolBarNotice::ResetCounts);
    EXPECT_EQ(panelBar->calls.size(), 1);
    // Still the three earlier calls: the search ends at the first toolbar that takes the notice.
    EXPECT_EQ(formBar->calls.size(), 3);
}

TEST(NotifyToolBar, SearchesFromTheLastChildAndSkipsToolBarsStillLoading)
{
    TypSupTestApp();
    QWidget form;
    // Creation order is child order. From the end, the loading toolbar is passed over without
    // stopping the search, "later" takes the notice and "earlier" is not reached, although it too
    // is a sibling of the control.
    auto* earlier = new FakeToolBar(&form);
    auto* edit = new QLineEdit(&form);
    auto* later = new FakeToolBar(&form);
    auto* loading = new FakeToolBar(&form, true);

    NotifyToolBar(edit, {}, {}, moxMessageStates::msNone, moxToolBarNotice::ResetCounts);
    EXPECT_TRUE(earlier->calls.isEmpty());
    EXPECT_EQ(later->calls.size(), 1);
    EXPECT_TRUE(loading->calls.isEmpty());
}

TEST(NotifyToolBar, StopsAtTheControlsWindow)
{
    TypSupTestApp();
    QWidget mainWindow;
    auto* mainBar = new FakeToolBar(&mainWindow);
    // The Dialog flag makes this a window of its own although mainWindow is its parent, so the
    // climb from the control ends here and does not reach mainBar.
    auto* dialog = new QWidget(&mainWindow, Qt::Dialog);
    auto* edit = new QLineEdit(dialog);

    NotifyToolBar(edit, {}, {}, moxMessageStates::msNone, moxToolBarNotice::ResetCounts);
    // A null control is accepted and notifies no toolbar.
    NotifyToolBar(nullptr, {}, {}, moxMessageStates::msNone, moxToolBarNotice::ResetCounts);
    EXPECT_TRUE(mainBar->calls.isEmpty());
}

} // namespace

#include "mxTypSup_test.moc"
