#pragma once

#include "components/data/mxColorComboBoxColors.h"
#include "components/editors/mxEditProtocol.h"

#include <QComboBox>

// Picks one of the listed colours, each shown with its swatch; bound, it edits an integer field that
// holds a colour. A colour that is not listed (a system colour, a mixed one) is shown by its swatch
// alone and kept until the user picks another.
class moxColorComboBox : public QComboBox, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxColorComboBox(QWidget* parent = nullptr);

    moxColor SelectedColor() const { return m_selected; }
    // Selects the colour; does not mark the combo modified.
    void SetSelectedColor(moxColor color);
    // Modified: the user's selection differs from the colour at entry.
    using moxDataEditor::SetModified;
    using moxDataEditor::SetReadOnly;

    void LoadFromField() override;
    void WriteToField() override;
    void Loaded() override;

signals:
    void SelectedColorChanged(moxColor color);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Chosen(int index);

    moxColor m_selected = moxColors::Black;
    moxColor m_atEntry = moxColors::Black;
};
