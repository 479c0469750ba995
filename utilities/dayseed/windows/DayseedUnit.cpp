/*
 * Builds the form that fills a day-names table with holidays, and runs the job. SetPath settles
 * which table is meant and whether Create is allowed. The widgets themselves hold the path, years
 * and set, and Create reads them into a CreateRequest when it starts. CreateDayNames then does the
 * work, calling back for the confirmation, the day label and the progress bar. Failures go through
 * Report, which picks a message box or the error output.
 */
#include "utilities/dayseed/windows/DayseedUnit.h"

#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/MessageBoxes.h"
#include "utilities/dayseed/engine/DayNamesFile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace vdayseed;

TForm1::TForm1(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Make Holidays"));
    SetEscapeCancels(true);

    edtDayNamesFile = new QLineEdit(this);
    // Read-only, so the text changes through SetPath, which keeps Create's enabled state in step
    // with it.
    edtDayNamesFile->setReadOnly(true);
    edtDayNamesFile->setMinimumWidth(edtDayNamesFile->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
    btnSelectFile = new QPushButton(QStringLiteral("..."), this);
    btnSelectFile->setToolTip(QStringLiteral("Select Day Names Table"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtDayNamesFile, 1);
    fileRow->addWidget(btnSelectFile);

    cbxStartYear = new QComboBox(this);
    cbxEndYear = new QComboBox(this);
    // Both lists hold the years in order without gaps, because Create turns an index back into a
    // year by adding FirstYear: index 3 means FirstYear + 3. The defaults below span the whole
    // range.
    for (int year = FirstYear; year <= LastYear; ++year) {
        cbxStartYear->addItem(QString::number(year));
        cbxEndYear->addItem(QString::number(year));
    }
    cbxStartYear->setCurrentIndex(0);
    cbxEndYear->setCurrentIndex(LastYear - FirstYear);

    auto* types = new QGroupBox(QStringLiteral("Types To Create"), this);
    rbCanadian = new QRadioButton(QStringLiteral("&Canadian Holidays"), types);
    rbUS = new QRadioButton(QStringLiteral("&U.S. Holidays"), types);
    m_types = new QButtonGroup(this);
    // The button ids are the HolidaySet values themselves, which lets HolidaySet() cast the
    // checked id straight back.
    m_types->addButton(rbCanadian, static_cast<int>(HolidaySet::Canadian));
    m_types->addButton(rbUS, static_cast<int>(HolidaySet::US));
    rbCanadian->setChecked(true);
    auto* typesLayout = new QVBoxLayout(types);
    typesLayout->addWidget(rbCanadian);
    typesLayout->addWidget(rbUS);

    auto* fields = new QFormLayout;
    auto* fileLabel = new QLabel(QStringLiteral("Day &Names File"), this);
    // The path field cannot be typed in, so the label's mnemonic leads to the button that changes
    // it.
    fileLabel->setBuddy(btnSelectFile);
    fields->addRow(fileLabel, fileRow);
    auto* startLabel = new QLabel(QStringLiteral("&Start Year"), this);
    startLabel->setBuddy(cbxStartYear);
    fields->addRow(startLabel, cbxStartYear);
    auto* endLabel = new QLabel(QStringLiteral("&End Year"), this);
    endLabel->setBuddy(cbxEndYear);
    fields->addRow(endLabel, cbxEndYear);

    btnCreate = new QPushButton(QStringLiteral("C&reate"), this);
    btnCreate->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("Cl&ose"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnClose);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    lblDay = new QLabel(this);
    ShowProgress(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(types);
    layout->addLayout(buttons);
    layout->addWidget(ProgressBar1);
    layout->addWidget(lblDay);
    vui::AssignMnemonics({btnSelectFile});

    connect(btnSelectFile, &QPushButton::clicked, this, &TForm1::SelectFile);
    connect(btnCreate, &QPushButton::clicked, this, [this] { Create(false); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TForm1::SetPath(const QString& chosen)
{
    const QString path = DayNamesPathOf(chosen);
    edtDayNamesFile->setText(path);
    const bool exists = !path.isEmpty() && DayNamesTableExists(path);
    btnCreate->setEnabled(exists);
    // A long path shows whole here; so does why Create stays off.
    edtDayNamesFile->setToolTip(path.isEmpty() || exists ? path : path + QLatin1Char('\n') + MissingTableText(path));
}

QString TForm1::Path() const
{
    return edtDayNamesFile->text();
}

void TForm1::SetHolidaySet(vdayseed::HolidaySet set)
{
    // An exclusive group refuses to uncheck its checked button. Lifting that for a moment lets a
    // set that is neither Canadian nor US leave both buttons clear.
    m_types->setExclusive(false);
    rbCanadian->setChecked(set == HolidaySet::Canadian);
    rbUS->setChecked(set == HolidaySet::US);
    m_types->setExclusive(true);
}

HolidaySet TForm1::HolidaySet() const
{
    // checkedId() is -1 when no button is checked, which becomes None.
    const int id = m_types->checkedId();
    return id < 0 ? HolidaySet::None : static_cast<vdayseed::HolidaySet>(id);
}

void TForm1::SelectFile()
{
    // The site's tables live in its database file: choosing that file chooses its day names.
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select Day Names Table"), Path(),
        QStringLiteral("Site Database (%1);;All Files (*)").arg(QLatin1String(vdb::Database::FileName)));
    if (chosen.isEmpty())
        return;
    SetPath(chosen);
    // SetPath shows the chosen path even when no table is there, so the box explains why Create is
    // off.
    if (!btnCreate->isEnabled())
        Report(MissingTableText(Path()), false);
}

void TForm1::ShowProgress(bool on)
{
    ProgressBar1->setVisible(on);
    lblDay->setVisible(on);
}

void TForm1::Report(const QString& text, bool unattended)
{
    if (unattended)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    else
        vui::MessageDlg(text, vui::MessageIcon::Error, vui::MessageButtons::Ok);
}

DayseedExit TForm1::Create(bool unattended)
{
    // The work runs on the interface thread, so the window repaints during it only when events are
    // processed here. Without a current Application this does nothing.
    const auto processMessages = [] {
        if (vui::Application* application = vui::Application::Current())
            application->ProcessMessages();
    };
    // Disabled before any events are processed; otherwise a second click on Create could start
    // another run inside this one.
    setEnabled(false);
    ProgressBar1->setValue(0);
    ShowProgress(true);
    processMessages();

    CreateRequest request;
    request.path = Path();
    request.set = HolidaySet();
    request.startYear = FirstYear + cbxStartYear->currentIndex();
    request.endYear = FirstYear + cbxEndYear->currentIndex();
    // Left unset in an unattended run, so there is no question to wait on.
    if (!unattended)
        request.confirmEmpty = [this] { return vui::Confirm(ConfirmEmptyText(Path()), vui::MessageButtons::YesNo); };
    // At least 1, since this is the divisor of the progress below and a set may have no rules.
    const int rules = std::max(1, DayNameWriter::RuleCount(request.set));
    int done = 0;
    request.onRuleStarted = [&](const QString& name) {
        lblDay->setText(name);
        processMessages();
    };
    // Multiplied before dividing to keep the integer result useful: with 8 rules, the third gives
    // 300 / 8 = 37 and the last gives 100. Dividing first would stay at 0 until the end.
    request.onRuleDone = [&] { ProgressBar1->setValue(++done * 100 / rules); };

    DayseedExit status = DayseedExit::Done;
    try {
        // NotDayNames is the one returned outcome that counts as a failure; any other leaves the
        // status at Done.
        if (CreateDayNames(request) == CreateOutcome::NotDayNames) {
            status = DayseedExit::Failed;
            Report(NotDayNamesText(Path()), unattended);
        }
    } catch (const std::exception& error) {
        // Caught here so that a failed run still reaches the lines that enable the form and hide
        // the progress.
        status = DayseedExit::Failed;
        Report(QString::fromUtf8(error.what()), unattended);
    }
    setEnabled(true);
    ShowProgress(false);
    return status;
}

#include "moc_DayseedUnit.cpp"
