/*
 * Builds a pop-up panel for choosing a text format and shows the choice on a sample label. The
 * controls hold the state: a setter moves a control, a getter reads it back, and two optionals
 * stand in for a font name or size that its list lacks. Changes in the controls lead to
 * UpdateSample, which reads the format through the public getters. Ok and Cancel just call the
 * owner's handlers; closing the panel and taking the values are left to the owner.
 */
#include "components/textformats/mxFormattedTextPicker.h"

#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxColorComboBox.h"
#include "components/forms/mxTypSup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {

const QStringList SizeItems = {"6",  "7",  "8",  "9",  "10", "11", "12", "14", "16",
                               "18", "20", "22", "24", "26", "28", "30", "32"};
// The order is a code: in the position, the bit worth 2 means bold and the bit worth 1 italic.
// StylePosition and FontStyle both count on it.
const QStringList StyleItems = {"Regular", "Italic", "Bold", "Bold Italic"};
const QStringList AlignmentItems = {"Left", "Center", "Right"};

// The style list's positions: 0 regular, 1 italic, 2 bold, 3 bold italic.
int StylePosition(std::uint8_t style)
{
    // Underline and strikeout bits are ignored here, as they have their own boxes. Bold with
    // italic gives 2 + 1 = 3, the last list entry.
    return ((style & moxFontStyles::Bold) ? 2 : 0) + ((style & moxFontStyles::Italic) ? 1 : 0);
}

// The alignment list's positions 0, 1, 2 are left, centred and right.
int AlignmentPosition(moxTextAlignment alignment)
{
    switch (alignment) {
    case moxTextAlignment::Left: return 0;
    case moxTextAlignment::Center: return 1;
    case moxTextAlignment::Right: return 2;
    }
    return 0;
}

QToolButton* AddButton(QWidget& panel, const QRect& bounds, const QString& caption, QStyle::StandardPixmap glyph)
{
    auto* button = new QToolButton(&panel);
    button->setGeometry(bounds);
    button->setText(caption);
    button->setIcon(panel.style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The lists and boxes are connected to UpdateSample before the sample label exists. Until it is
// made, UpdateSample returns at once, so the label can be created late.
moxFormatInfo::moxFormatInfo(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags)
{
    resize(PanelWidth, PanelHeight);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    m_font = AddList({5, 16, 145, 21}, QStringLiteral("Font"), InstalledFontNames());
    m_size = AddList({160, 16, 60, 21}, QStringLiteral("Size"), SizeItems);
    m_style = AddList({230, 16, 82, 21}, QStringLiteral("Style"), StyleItems);
    m_textColor = new moxColorComboBox(this);
    m_textColor->setGeometry(5, 52, 104, 22);
    m_backColor = new moxColorComboBox(this);
    m_backColor->setGeometry(118, 52, 104, 22);
    m_backColor->SetSelectedColor(moxColors::White);
    for (auto [combo, caption] : {std::pair{m_textColor, QStringLiteral("Text Color")},
                                  std::pair{m_backColor, QStringLiteral("Background Color")}}) {
        combo->SetEsLabelCaption(caption);
        combo->SetEsLabelVisible(true);
        connect(combo, &moxColorComboBox::SelectedColorChanged, this, &moxFormatInfo::UpdateSample);
        combo->installEventFilter(this);
    }
    m_alignment = AddList({231, 52, 81, 21}, QStringLiteral("Alignment"), AlignmentItems);
    m_alignment->setCurrentIndex(0);

    m_underline = new moxCheckBox(this);
    m_underline->setGeometry(135, 79, 84, 21);
    m_underline->SetCaption(QStringLiteral("Underline"));
    m_strikeout = new moxCheckBox(this);
    m_strikeout->setGeometry(135, 110, 84, 21);
    m_strikeout->SetCaption(QStringLiteral("Strikeout"));
    for (moxCheckBox* box : {m_underline, m_strikeout}) {
        box->OnStateChange = [this](QObject*) { UpdateSample(); };
        box->installEventFilter(this);
    }

    m_ok = AddButton(*this, {231, 79, 81, 25}, QStringLiteral("Ok"), QStyle::SP_DialogOkButton);
    m_cancel = AddButton(*this, {231, 106, 81, 25}, QStringLiteral("Cancel"), QStyle::SP_DialogCancelButton);
    // The handler is looked up when the button is clicked, so the owner may set or change it after
    // the panel is built; while it is unset, the click does nothing.
    connect(m_ok, &QToolButton::clicked, this, [this] {
        if (OnBtnOkClick)
            OnBtnOkClick(this);
    });
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        if (OnBtnCancelClick)
            OnBtnCancelClick(this);
    });

    m_sample = new QLabel(QStringLiteral("AaJj"), this);
    m_sample->setGeometry(5, 79, 125, 52);
    m_sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_sample->setAutoFillBackground(true);

    // activated reports a pick by the user and not a setCurrentIndex call, so the setters can move
    // a list without this dropping a kept name or size.
    connect(m_font, &QComboBox::activated, this, [this] { m_unlistedFontName.reset(); });
    connect(m_size, &QComboBox::activated, this, [this] { m_unlistedFontSize.reset(); });
    // The size and style lists stay at -1 here, so their getters answer from the panel's font
    // until something is set or picked.
    SetFontName(font().family());
    UpdateSample();
}

moxCTEdit* moxFormatInfo::AddList(const QRect& bounds, const QString& caption, const QStringList& items)
{
    auto* list = new moxCTEdit(this);
    list->setGeometry(bounds);
    list->addItems(items);
    // Adding items to an empty combo box selects the first one; -1 undoes that, so the getters can
    // tell that nothing is chosen yet. The list is connected further down, so this change sends no
    // update.
    list->setCurrentIndex(-1);
    list->SetEsLabelCaption(caption);
    list->SetEsLabelVisible(true);
    list->installEventFilter(this);
    connect(list, &QComboBox::currentIndexChanged, this, &moxFormatInfo::UpdateSample);
    return list;
}

// ---- Properties

QString moxFormatInfo::FontName() const
{
    if (m_unlistedFontName)
        return *m_unlistedFontName;
    return m_font->currentIndex() >= 0 ? m_font->currentText() : font().family();
}

void moxFormatInfo::SetFontName(const QString& name)
{
    // MatchFixedString ignores case: "ARIAL" selects a listed "Arial", and FontName then returns
    // the list's spelling. An empty name is not kept aside, so the getter falls back to the
    // panel's font.
    const int index = m_font->findText(name, Qt::MatchFixedString);
    m_font->setCurrentIndex(index);
    m_unlistedFontName = index < 0 && !name.isEmpty() ? std::optional(name) : std::nullopt;
    // Going from one unlisted name to another leaves the index at -1 and sends no signal, so the
    // sample has to be refreshed by hand.
    UpdateSample();
}

int moxFormatInfo::FontSize() const
{
    if (m_unlistedFontSize)
        return *m_unlistedFontSize;
    return m_size->currentIndex() >= 0 ? m_size->currentText().toInt() : font().pointSize();
}

void moxFormatInfo::SetFontSize(int size)
{
    if (size <= 0)
        return;
    // 12 is found at index 6; 13 is not listed, so the list goes to -1 and 13 is kept aside for
    // FontSize.
    const int index = m_size->findText(QString::number(size));
    m_size->setCurrentIndex(index);
    m_unlistedFontSize = index < 0 ? std::optional(size) : std::nullopt;
    UpdateSample();
}

std::uint8_t moxFormatInfo::FontStyle() const
{
    int style = 0; // the flags' | promotes to int; narrowed once at the end
    const int position = m_style->currentIndex();
    // With no style chosen, bold and italic come from the panel's own font; underline and
    // strikeout come from their boxes either way.
    if (position < 0) {
        style |= font().bold() ? moxFontStyles::Bold : 0;
        style |= font().italic() ? moxFontStyles::Italic : 0;
    } else {
        style |= (position & 2) ? moxFontStyles::Bold : 0;
        style |= (position & 1) ? moxFontStyles::Italic : 0;
    }
    style |= m_underline->Checked() ? moxFontStyles::Underline : 0;
    style |= m_strikeout->Checked() ? moxFontStyles::StrikeOut : 0;
    return static_cast<std::uint8_t>(style);
}

void moxFormatInfo::SetFontStyle(std::uint8_t style)
{
    m_style->setCurrentIndex(StylePosition(style));
    m_underline->SetChecked(style & moxFontStyles::Underline);
    m_strikeout->SetChecked(style & moxFontStyles::StrikeOut);
    UpdateSample();
}

moxColor moxFormatInfo::FontColor() const
{
    return m_textColor->SelectedColor();
}
void moxFormatInfo::SetFontColor(moxColor color)
{
    m_textColor->SetSelectedColor(color);
}
moxColor moxFormatInfo::BackColor() const
{
    return m_backColor->SelectedColor();
}
void moxFormatInfo::SetBackColor(moxColor color)
{
    m_backColor->SetSelectedColor(color);
}

moxTextAlignment moxFormatInfo::Alignment() const
{
    switch (m_alignment->currentIndex()) {
    case 1: return moxTextAlignment::Center;
    case 2: return moxTextAlignment::Right;
    default: return moxTextAlignment::Left;
    }
}

void moxFormatInfo::SetAlignment(moxTextAlignment alignment)
{
    m_alignment->setCurrentIndex(AlignmentPosition(alignment));
    UpdateSample();
}

void moxFormatInfo::SetBorderStyle(BorderStyles style)
{
    m_borderStyle = style;
    setFrameStyle(style == BorderStyles::Single ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

// ---- Sample and keys

void moxFormatInfo::UpdateSample()
{
    if (!m_sample)
        return;
    QFont sampleFont = font();
    sampleFont.setFamily(FontName());
    // pointSize() is -1 for a font sized in pixels; the sample then keeps the size of the panel's
    // font.
    if (FontSize() > 0)
        sampleFont.setPointSize(FontSize());
    const std::uint8_t style = FontStyle();
    sampleFont.setBold(style & moxFontStyles::Bold);
    sampleFont.setItalic(style & moxFontStyles::Italic);
    sampleFont.setUnderline(style & moxFontStyles::Underline);
    sampleFont.setStrikeOut(style & moxFontStyles::StrikeOut);
    m_sample->setFont(sampleFont);
    QPalette palette = m_sample->palette();
    // A label draws its text in WindowText and fills itself with Window, the latter because the
    // constructor turned autoFillBackground on.
    palette.setColor(QPalette::WindowText, ColorToQColor(FontColor()));
    palette.setColor(QPalette::Window, ColorToQColor(BackColor()));
    m_sample->setPalette(palette);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (Alignment() == moxTextAlignment::Center)
        horizontal = Qt::AlignHCenter;
    else if (Alignment() == moxTextAlignment::Right)
        horizontal = Qt::AlignRight;
    m_sample->setAlignment(horizontal | Qt::AlignVCenter);
}

bool moxFormatInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Pressing the button, not calling the handler, keeps keys and mouse on one path.
            // Returning true stops the control from acting on Escape itself.
            m_cancel->click();
            return true;
        }
        // The modifiers must be Alt alone; a plain Up still reaches the control.
        if (key->key() == Qt::Key_Up && key->modifiers() == Qt::AltModifier) {
            m_ok->click();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

#include "moc_mxFormattedTextPicker.cpp"
