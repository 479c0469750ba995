#pragma once

#include "platform/ui/Form.h"

#include <QFont>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;
class moxToolBar;
class mogLogicalField;

// "Text To Display For True & False Values": the two texts a logical field prints, in the field's
// font. Save and Close end it with OK, Cancel and Escape without.
class TmogLogicalValuesForm final : public vui::Form {
    Q_OBJECT
public:
    explicit TmogLogicalValuesForm(QWidget* parent = nullptr);

    moxToolBar* ToolBar = nullptr;
    QLineEdit* edtTrueText = nullptr;
    QLineEdit* edtFalseText = nullptr;
    QToolButton* btnFont = nullptr;
    // The font dialog on the True edit's font; nothing when it is cancelled.
    std::function<std::optional<QFont>(QWidget* parent, const QFont& current)> ChooseFont;

    // The chosen font goes to both edits.
    void FontClick();
};

// "Set Display Values" of a logical field: the dialog on the field's texts and font; after OK the
// field takes both texts and the True edit's font. Returns whether it ended with OK.
bool EditLogicalValues(mogLogicalField& field, QWidget* parent = nullptr);
