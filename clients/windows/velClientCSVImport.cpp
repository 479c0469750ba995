/*
 * Lets the user build the column order of a delimited client file by moving field names between
 * two lists, then decodes the file and hands it to ImportDelimitedClients with the chosen options.
 * A field's real name sits in the Qt::UserRole data of its input entry, because the visible text
 * carries a position number. UpdateButtons is the common end of the list changes: it renumbers the
 * entries, sets the buttons and, once the kept list has been restored, writes the order back to
 * the property that the form settings keep.
 */
#include "clients/windows/velClientCSVImport.h"

#include "clients/engine/velMemberFile.h"

#include "clients/engine/velClientCSVImportFile.h"
#include "components/forms/mxFormSettings.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

TClientCSVImport::TClientCSVImport(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Import Client Information"));
    setObjectName(QStringLiteral("ClientCSVImport"));
    lbAvailableFields = new QListWidget(this);
    lbAvailableFields->setObjectName(QStringLiteral("lbAvailableFields"));
    lbAvailableFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbAvailableFields->addItems(ImportFieldNames());
    lbInputFields = new QListWidget(this);
    lbInputFields->setObjectName(QStringLiteral("lbInputFields"));
    lbInputFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnAdd = new QPushButton(QStringLiteral("Add To Input List"), this);
    btnRemove = new QPushButton(QStringLiteral("Remove From Input List"), this);
    btnMoveUp = new QPushButton(QStringLiteral("Move Up"), this);
    btnMoveDown = new QPushButton(QStringLiteral("Move Down"), this);
    cbFieldSeparator = new QComboBox(this);
    // btnImportClick tells the separator by index, 1 being Tab, so the order of these two entries
    // matters.
    cbFieldSeparator->addItems({QStringLiteral("Comma"), QStringLiteral("Tab")});
    cbSkipFirstLine = new QCheckBox(QStringLiteral("Skip First Input Line"), this);
    inFileName = new QLineEdit(this);
    btnFindFile = new QPushButton(QStringLiteral("..."), this);
    btnImport = new QPushButton(QStringLiteral("Begin Import"), this);
    pbProgress = new QProgressBar(this);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Available Fields"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Fields In Input File"), this), 0, 2);
    lists->addWidget(lbAvailableFields, 1, 0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {btnAdd, btnRemove, btnMoveUp, btnMoveDown})
        buttons->addWidget(button);
    buttons->addStretch();
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(lbInputFields, 1, 2);
    auto* format = new QGroupBox(QStringLiteral("Input File Format"), this);
    auto* formatLayout = new QHBoxLayout(format);
    formatLayout->addWidget(new QLabel(QStringLiteral("Field Separator"), format));
    formatLayout->addWidget(cbFieldSeparator);
    formatLayout->addWidget(cbSkipFirstLine);
    formatLayout->addStretch();
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral(" Input File Name"), this));
    file->addWidget(inFileName, 1);
    file->addWidget(btnFindFile);
    auto* run = new QHBoxLayout;
    run->addWidget(btnImport);
    run->addWidget(pbProgress, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(format);
    layout->addLayout(file);
    layout->addLayout(run);
    resize(640, 480);

    connect(btnAdd, &QPushButton::clicked, this, &TClientCSVImport::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TClientCSVImport::btnRemoveClick);
    connect(btnMoveUp, &QPushButton::clicked, this, &TClientCSVImport::btnMoveUpClick);
    connect(btnMoveDown, &QPushButton::clicked, this, &TClientCSVImport::btnMoveDownClick);
    connect(btnFindFile, &QPushButton::clicked, this, &TClientCSVImport::btnFindFileClick);
    connect(btnImport, &QPushButton::clicked, this, &TClientCSVImport::btnImportClick);
    connect(lbAvailableFields, &QListWidget::itemDoubleClicked, this, &TClientCSVImport::btnAddClick);
    connect(lbInputFields, &QListWidget::itemDoubleClicked, this, &TClientCSVImport::btnRemoveClick);
    connect(lbAvailableFields, &QListWidget::itemSelectionChanged, this, &TClientCSVImport::UpdateButtons);
    connect(lbInputFields, &QListWidget::itemSelectionChanged, this, &TClientCSVImport::UpdateButtons);
    connect(inFileName, &QLineEdit::textChanged, this, &TClientCSVImport::UpdateButtons);
    // The field list, the skip flag, the file name and the separator are kept per user.
    lbInputFields->setProperty(FieldListProperty, QString());
    // The entries of a list widget are not one of its properties, so a dynamic property on
    // lbInputFields carries them as one text, the names joined by tabs. UpdateButtons writes it
    // and RestoreInputFields reads it.
    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("lbInputFields.") + QLatin1String(FieldListProperty),
                               QStringLiteral("cbSkipFirstLine.checked"), QStringLiteral("inFileName.text"),
                               QStringLiteral("cbFieldSeparator.currentText")});
    // The settings above address the widgets by object name, so a renamed object must be renamed
    // in its settings path too.
    cbSkipFirstLine->setObjectName(QStringLiteral("cbSkipFirstLine"));
    inFileName->setObjectName(QStringLiteral("inFileName"));
    cbFieldSeparator->setObjectName(QStringLiteral("cbFieldSeparator"));
    if (TMainDatabase* module = MainDatabase())
        FormSettings->SetDataSet(&module->UserDisplaySettings);
    OnShow = [this] { RestoreInputFields(); };
    UpdateButtons();
}

// The kept list comes back once, when the form settings have been applied at the first show.
void TClientCSVImport::RestoreInputFields()
{
    if (m_restored)
        return;
    // Set before the early return below, so that UpdateButtons begins to write the property even
    // when nothing was kept. Until then it leaves the property alone; otherwise the call at the
    // end of the constructor would replace the kept order with an empty one.
    m_restored = true;
    const QString kept = lbInputFields->property(FieldListProperty).toString();
    if (kept.isEmpty() || lbInputFields->count() > 0)
        return;
    for (const QString& name : kept.split(QLatin1Char('\t'))) {
        const QList<QListWidgetItem*> available = lbAvailableFields->findItems(name, Qt::MatchExactly);
        // A name that is no longer offered is passed over. The same holds for a repeated one: from
        // A, B, A the second A finds nothing, because the first took it out of the available list.
        // The skip entry stays available and may therefore come back several times.
        if (available.isEmpty())
            continue;
        auto* entry = new QListWidgetItem(lbInputFields);
        entry->setData(Qt::UserRole, name);
        if (name != QLatin1String(SkipInputField))
            delete available.front();
    }
    UpdateButtons();
}

QStringList TClientCSVImport::InputFields() const
{
    QStringList fields;
    for (int row = 0; row < lbInputFields->count(); ++row)
        fields << lbInputFields->item(row)->data(Qt::UserRole).toString();
    return fields;
}

void TClientCSVImport::UpdateButtons()
{
    const QList<QListWidgetItem*> chosen = lbInputFields->selectedItems();
    const int current = lbInputFields->currentRow();
    // isFile also turns down an empty name, a folder and a path that does not exist. The file is
    // looked up again at each change of the name's text, so the button follows the typing.
    btnImport->setEnabled(MayImport() && lbInputFields->count() > 0 && QFileInfo(inFileName->text()).isFile());
    btnAdd->setEnabled(!lbAvailableFields->selectedItems().isEmpty());
    btnRemove->setEnabled(!chosen.isEmpty());
    btnMoveUp->setEnabled(!chosen.isEmpty() && current > 0);
    btnMoveDown->setEnabled(!chosen.isEmpty() && current >= 0 && current < lbInputFields->count() - 1);
    // Each entry shows its position.
    for (int row = 0; row < lbInputFields->count(); ++row) {
        QListWidgetItem* item = lbInputFields->item(row);
        // The number is padded to three places, so the first entry reads "  1 :  Name" and the
        // tenth " 10 :  Name". The text is for display; code that needs the name takes the item's
        // data.
        item->setText(QStringLiteral("%1 :  %2").arg(row + 1, 3).arg(item->data(Qt::UserRole).toString()));
    }
    if (m_restored)
        lbInputFields->setProperty(FieldListProperty, InputFields().join(QLatin1Char('\t')));
}

void TClientCSVImport::btnAddClick()
{
    // Two passes over the same row numbers: the first copies the names while the rows are still in
    // place, the second deletes. Deleting in the first pass would shift the rows that follow.
    std::vector<int> rows;
    for (const QListWidgetItem* item : lbAvailableFields->selectedItems())
        rows.push_back(lbAvailableFields->row(item));
    // The selection comes in no promised order; sorting makes the fields enter the input list in
    // the order in which they are shown.
    std::sort(rows.begin(), rows.end());
    for (const int row : rows) {
        const QString name = lbAvailableFields->item(row)->text();
        auto* entry = new QListWidgetItem(lbInputFields);
        entry->setData(Qt::UserRole, name);
    }
    // From the bottom up, so the rows above keep their places; the skip entry stays available.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (lbAvailableFields->item(*row)->text() != QLatin1String(SkipInputField))
            delete lbAvailableFields->takeItem(*row);
    }
    UpdateButtons();
}

void TClientCSVImport::btnRemoveClick()
{
    for (QListWidgetItem* item : lbInputFields->selectedItems()) {
        const QString name = item->data(Qt::UserRole).toString();
        // The skip entry never left the available list, so putting it back would show it twice.
        if (name != QLatin1String(SkipInputField))
            lbAvailableFields->addItem(name);
        delete item;
    }
    // A returned name is appended at the end, hence the sort.
    lbAvailableFields->sortItems();
    UpdateButtons();
}

void TClientCSVImport::MoveSelected(int step)
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : lbInputFields->selectedItems())
        rows.push_back(lbInputFields->row(item));
    std::sort(rows.begin(), rows.end());
    // The selected rows move together or not at all: when the leading one already stands at the
    // edge, nothing moves, so their order and the gaps between them are kept.
    if (rows.empty() || (step < 0 && rows.front() == 0) || (step > 0 && rows.back() == lbInputFields->count() - 1))
        return;
    // Moving down has to start at the bottom. With rows 1 and 2 and a step of 1, 2 goes to 3 and
    // then 1 to 2; started from the top, the item put at row 2 would be picked up a second time.
    if (step > 0)
        std::reverse(rows.begin(), rows.end());
    for (const int row : rows) {
        QListWidgetItem* item = lbInputFields->takeItem(row);
        lbInputFields->insertItem(row + step, item);
        // An item taken out of the list loses its selection, which a repeated click on Move Up or
        // Move Down relies on.
        item->setSelected(true);
    }
    // The current row follows the leading item of the move, since UpdateButtons compares it with
    // the list's ends: rows 1 and 2 moved up make row 0 current, and Move Up goes off. NoUpdate
    // leaves the selection as it is.
    lbInputFields->setCurrentRow(rows.front() + step, QItemSelectionModel::NoUpdate);
    UpdateButtons();
}

void TClientCSVImport::btnMoveUpClick()
{
    MoveSelected(-1);
}

void TClientCSVImport::btnMoveDownClick()
{
    MoveSelected(1);
}

void TClientCSVImport::btnFindFileClick()
{
    const QString folder = inFileName->text().isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : QFileInfo(inFileName->text()).absolutePath();
    const QString name = QFileDialog::getOpenFileName(
        this, QString(), folder, QStringLiteral("Text Files (*.txt);;CSV Files (*.csv);;All Files (*)"));
    // A cancelled dialog returns an empty name and the old one stays. A new name reaches
    // UpdateButtons through textChanged.
    if (!name.isEmpty())
        inFileName->setText(name);
}

// A bulk rewrite of the client list: both rights are tested here, not only by the menu.
bool TClientCSVImport::MayImport()
{
    return UserHasRight(QStringLiteral("Clients"), 2) && UserHasRight(QStringLiteral("Client Import"), 3);
}

void TClientCSVImport::btnImportClick()
{
    if (!MayImport()) {
        vui::ShowMessage(QStringLiteral(
            "Importing clients needs the right to change clients (Clients, level 2) and to import them (Client Import, "
            "level 3)."));
        return;
    }
    pbProgress->setValue(0);
    QFile file(inFileName->text());
    if (!file.open(QIODevice::ReadOnly)) {
        vui::ShowMessage(QStringLiteral("Unable to open file \"%1\".").arg(inFileName->text()));
        return;
    }
    // Read as the member file is: UTF-8 when it is that, else Windows-1252, never a replacement character.
    const QString contents = DecodeMemberFile(file.readAll());
    TClientImportOptions options;
    options.fields = InputFields();
    options.separator = cbFieldSeparator->currentIndex() == 1 ? QLatin1Char('\t') : QLatin1Char(',');
    options.skipFirstLine = cbSkipFirstLine->isChecked();
    int count = 0;
    // The form takes no input while the import runs. Both ways out enable it again before their
    // message is shown.
    setEnabled(false);
    try {
        // Its scope ends with the try block, so the hour glass is gone before either message box
        // opens.
        const vui::HourGlass hourGlass;
        count = ImportDelimitedClients(RequireMainDatabase(), contents, options,
                                       [this](int percent) { pbProgress->setValue(percent); });
    } catch (const std::exception& error) {
        setEnabled(true);
        vui::MessageDlg(QString::fromUtf8(error.what()), vui::MessageIcon::Error, vui::MessageButtons::Ok);
        return;
    }
    setEnabled(true);
    vui::ShowMessage(QStringLiteral("Client import completed. Total of %1 records imported.").arg(count));
}

#include "moc_velClientCSVImport.cpp"
