/*
 * Keeps the chosen colour in m_selected rather than in the combo's current index, so a colour
 * outside the list can be loaded, painted and written back unchanged. User picks, loads and
 * outside callers change it through SetSelectedColor, and WriteToField stores it in the field.
 * m_atEntry holds the colour of the last load or focus entry: a pick is compared with it for the
 * modified flag, and a pick in a read-only combo falls back to it.
 */
#include "components/editors/mxColorComboBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStylePainter>

namespace {

const QSize SwatchSize(20, 12);

QIcon Swatch(moxColor color)
{
    QPixmap picture(SwatchSize);
    picture.fill(ColorToQColor(color));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // A one-pixel pen covers one pixel more than the size given, so 19 by 11 outlines the full 20
    // by 12 swatch.
    painter.drawRect(0, 0, SwatchSize.width() - 1, SwatchSize.height() - 1);
    return QIcon(picture);
}

} // namespace

moxColorComboBox::moxColorComboBox(QWidget* parent)
    : QComboBox(parent), moxDataEditor(*this, {true, false, moxLabelStyling::EditorFontFirst})
{
    setIconSize(SwatchSize);
    for (const moxListedColor& listed : ListedColors())
        addItem(Swatch(listed.color), listed.name, listed.color);
    setCurrentIndex(0);
    // QComboBox emits activated for the user's picks, not for setCurrentIndex, so selecting by
    // code does not run Chosen.
    connect(this, &QComboBox::activated, this, &moxColorComboBox::Chosen);
}

void moxColorComboBox::SetSelectedColor(moxColor color)
{
    // An unlisted colour gives -1 and leaves no item current. This runs before the equality test
    // because a pick in a read-only combo has already moved the index while m_selected is
    // unchanged, and the index must still go back.
    setCurrentIndex(findData(color));
    if (color == m_selected)
        return;
    m_selected = color;
    update();
    emit SelectedColorChanged(color);
}

void moxColorComboBox::Chosen(int index)
{
    if (ReadOnly()) {
        SetSelectedColor(m_atEntry);
        return;
    }
    SetSelectedColor(itemData(index).toInt());
    SetModified(m_selected != m_atEntry);
}

void moxColorComboBox::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    moxColor color = moxColors::Black;
    try {
        if (vdb::Field* field = BoundField(); field && !field->IsNull())
            color = field->AsInteger();
    } catch (const std::exception&) {
        // A missing field, a null and a failed read all end as black.
        color = moxColors::Black;
    }
    SetSelectedColor(color);
    // A change the user makes after this reload is measured against the loaded colour.
    m_atEntry = color;
    Validate();
    SetModified(false);
    repaint();
}

void moxColorComboBox::WriteToField()
{
    if (!ReadyToWrite())
        return;
    EnsureEditMode();
    BoundField()->SetAsInteger(m_selected);
    SetModified(false);
}

void moxColorComboBox::Loaded()
{
    moxDataEditor::Loaded();
    if (EsLabel())
        EsLabel()->setToolTip(toolTip());
    if (IsBoundToOpenTable())
        LoadFromField();
}

void moxColorComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (!Entering(*event))
        return;
    EnterEditor();
    m_atEntry = m_selected;
}

void moxColorComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (Leaving(*event) && !EndInPlaceEdit())
        LeaveWrite();
}

void moxColorComboBox::keyPressEvent(QKeyEvent* event)
{
    if (ReadOnly() || !HandleEscape(*event))
        QComboBox::keyPressEvent(event);
}

void moxColorComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The icon comes from m_selected, not from the current item, so a colour with index -1 still
    // shows its swatch beside an empty text.
    option.currentIcon = Swatch(m_selected);
    option.iconSize = SwatchSize;
    option.currentText = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

#include "moc_mxColorComboBox.cpp"
