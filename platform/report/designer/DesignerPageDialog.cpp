/*
 * Edits paper size, orientation and margins in millimetres and hands them back as micrometres. The
 * paper and orientation boxes only steer the width and height boxes; Setup reads the result from
 * those, replacing the measures of a named paper with the exact ones from the table. Problem
 * checks what Setup returns, both after a value changes and when the dialog is accepted. The given
 * setup is copied and not changed, so the caller has to fetch the result with Setup.
 */
#include "platform/report/designer/DesignerPageDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace vrep {

namespace {

struct Paper {
    const char* name;
    int width;
    int height;
};

// Portrait measures in micrometres; Letter's height as the layouts have always measured it.
constexpr std::array<Paper, 4> Papers{{
    {"Letter", 215900, 279401},
    {"Legal", 215900, 355600},
    {"A4", 210000, 297000},
    {"A5", 148000, 210000},
}};
const char CustomPaper[] = "Custom";
// Equals 5 m, so the boxes below go up to 5000 mm.
constexpr int MaxPaperUnits = 5 * 1000 * 1000; // as the layout reader takes it

QDoubleSpinBox* MillimetreBox(QWidget* parent, double maximum)
{
    auto* box = new QDoubleSpinBox(parent);
    // One decimal means steps of 100 micrometres: 279401 is shown as 279.4 and would read back as
    // 279400.
    box->setDecimals(1);
    box->setRange(0, maximum);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" mm"));
    // With tracking off, valueChanged comes when an entry is finished and not at each key, so
    // half-typed numbers raise no message.
    box->setKeyboardTracking(false);
    return box;
}

double Mm(int units)
{
    return units / 1000.0;
}

int Units(const QDoubleSpinBox& box)
{
    // Rounds instead of truncating, because a product such as 215.9 * 1000 may land just below the
    // whole number.
    return qRound(box.value() * 1000);
}

// The paper whose measures these are, either way round; -1 for none.
int PaperOf(int width, int height)
{
    for (size_t index = 0; index < Papers.size(); ++index) {
        const Paper& paper = Papers[index];
        // The match is exact, without tolerance: 297000 x 210000 is A4 turned round, while 210100
        // x 297000 is no named paper.
        if ((paper.width == width && paper.height == height) || (paper.width == height && paper.height == width))
            return int(index);
    }
    return -1;
}

} // namespace

DesignerPageDialog::DesignerPageDialog(const PageSetup& setup, QWidget* parent) : QDialog(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("DesignerPageDialog"));
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    cbxPaper = new QComboBox(this);
    for (const Paper& paper : Papers)
        cbxPaper->addItem(QString::fromLatin1(paper.name));
    // Custom follows the papers, so its index is Papers.size(). The methods below rely on that to
    // tell it from a named paper.
    cbxPaper->addItem(QString::fromLatin1(CustomPaper));
    cbxOrientation = new QComboBox(this);
    cbxOrientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    edtWidth = MillimetreBox(this, Mm(MaxPaperUnits));
    edtHeight = MillimetreBox(this, Mm(MaxPaperUnits));
    edtLeft = MillimetreBox(this, Mm(MaxPaperUnits));
    edtTop = MillimetreBox(this, Mm(MaxPaperUnits));
    edtRight = MillimetreBox(this, Mm(MaxPaperUnits));
    edtBottom = MillimetreBox(this, Mm(MaxPaperUnits));
    form->addRow(QStringLiteral("&Paper:"), cbxPaper);
    form->addRow(QStringLiteral("&Orientation:"), cbxOrientation);
    form->addRow(QStringLiteral("&Width:"), edtWidth);
    form->addRow(QStringLiteral("&Height:"), edtHeight);
    form->addRow(QStringLiteral("&Left margin:"), edtLeft);
    form->addRow(QStringLiteral("&Top margin:"), edtTop);
    form->addRow(QStringLiteral("&Right margin:"), edtRight);
    form->addRow(QStringLiteral("&Bottom margin:"), edtBottom);
    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setWordWrap(true);
    layout->addWidget(lblProblem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // accept is virtual, so OK runs this class's override with its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The values are set before the handlers are connected below, so filling the dialog does not
    // trigger them.
    edtWidth->setValue(Mm(setup.paperWidth));
    edtHeight->setValue(Mm(setup.paperHeight));
    edtLeft->setValue(Mm(setup.marginLeft));
    edtTop->setValue(Mm(setup.marginTop));
    edtRight->setValue(Mm(setup.marginRight));
    edtBottom->setValue(Mm(setup.marginBottom));
    // Looks at the setup and not at the boxes, whose rounding would make Letter's 279401 miss its
    // table entry.
    const int paper = PaperOf(setup.paperWidth, setup.paperHeight);
    cbxPaper->setCurrentIndex(paper >= 0 ? paper : int(Papers.size()));
    cbxOrientation->setCurrentIndex(setup.paperWidth > setup.paperHeight ? 1 : 0);
    // Width and height can be typed only for custom paper; for a named one they follow the table.
    edtWidth->setEnabled(paper < 0);
    edtHeight->setEnabled(paper < 0);

    // activated reports choices by the user only, so setting an index in code does not call these
    // handlers.
    connect(cbxPaper, &QComboBox::activated, this, [this] { PaperChosen(); });
    connect(cbxOrientation, &QComboBox::activated, this, [this] { OrientationChosen(); });
    for (QDoubleSpinBox* box : {edtWidth, edtHeight, edtLeft, edtTop, edtRight, edtBottom})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { lblProblem->setText(Problem()); });
}

void DesignerPageDialog::PaperChosen()
{
    const int index = cbxPaper->currentIndex();
    const bool custom = index < 0 || index >= int(Papers.size());
    edtWidth->setEnabled(custom);
    edtHeight->setEnabled(custom);
    // Changing to Custom keeps the present measures as a starting point.
    if (custom)
        return;
    const Paper& paper = Papers[size_t(index)];
    const bool landscape = cbxOrientation->currentIndex() == 1;
    edtWidth->setValue(Mm(landscape ? paper.height : paper.width));
    edtHeight->setValue(Mm(landscape ? paper.width : paper.height));
}

void DesignerPageDialog::OrientationChosen()
{
    const bool landscape = cbxOrientation->currentIndex() == 1;
    const double width = edtWidth->value();
    const double height = edtHeight->value();
    // Swaps only when the measures disagree with the choice: 210 x 297 becomes 297 x 210 for
    // Landscape, and choosing Landscape again changes nothing. A square has no orientation to
    // change. Both values were read beforehand, since the first setValue overwrites one of them.
    if ((width > height) != landscape && width != height) {
        edtWidth->setValue(height);
        edtHeight->setValue(width);
    }
}

PageSetup DesignerPageDialog::Setup() const
{
    // Starts from the given setup, so settings the dialog does not show are passed through.
    PageSetup setup = m_setup;
    const int index = cbxPaper->currentIndex();
    setup.paperWidth = Units(*edtWidth);
    setup.paperHeight = Units(*edtHeight);
    if (index >= 0 && index < int(Papers.size())) {
        // Named paper keeps its exact measures, whatever the boxes' rounding.
        const Paper& paper = Papers[size_t(index)];
        // The orientation comes from the measures in the boxes, not from the orientation box. For
        // Letter, 279.4 x 215.9 is wider than high and gives 279401 x 215900.
        const bool landscape = setup.paperWidth > setup.paperHeight;
        setup.paperWidth = landscape ? paper.height : paper.width;
        setup.paperHeight = landscape ? paper.width : paper.height;
        setup.paperName = QString::fromLatin1(paper.name);
    } else {
        setup.paperName = QString::fromLatin1(CustomPaper);
    }
    setup.marginLeft = Units(*edtLeft);
    setup.marginTop = Units(*edtTop);
    setup.marginRight = Units(*edtRight);
    setup.marginBottom = Units(*edtBottom);
    return setup;
}

QString DesignerPageDialog::Problem() const
{
    const PageSetup setup = Setup();
    // The paper is checked first, so a zero size is not blamed on the margins. The boxes allow 0,
    // which makes this case reachable.
    if (setup.paperWidth <= 0 || setup.paperHeight <= 0)
        return QStringLiteral("The paper needs a width and a height.");
    const QRect area = setup.PrintableArea();
    if (area.width() <= 0)
        return QStringLiteral("The left and right margins leave no room on the paper's width.");
    if (area.height() <= 0)
        return QStringLiteral("The top and bottom margins leave no room on the paper's height.");
    return {};
}

void DesignerPageDialog::accept()
{
    // Checked again here because the message is otherwise refreshed only when a value changes; a
    // setup that came in with a problem would have shown none yet. While a problem remains, the
    // dialog stays open and shows it.
    const QString problem = Problem();
    lblProblem->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

} // namespace vrep
