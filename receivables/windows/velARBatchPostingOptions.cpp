/*
 * Asks with two large buttons whether the ready entries are to be posted, and answers through the
 * form's modal result. Nothing is posted here: a click just sets the result, and Escape takes the
 * cancelling way, so the code that shows the form has to act on Ok alone.
 */
#include "receivables/windows/velARBatchPostingOptions.h"

#include "platform/ui/ButtonKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TARBatchPostingOptions::TARBatchPostingOptions(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("ARBatchPostingOptions"));
    setWindowTitle(QStringLiteral("Post A/R Batch Ready Entries?"));
    lText = new QLabel(QStringLiteral("This function will POST all batch entries which are marked as Ready To Post. "
                                      "Once the entries are posted you will not be able to change them. They will be "
                                      "moved from the batch to the A/R Ledger."),
                       this);
    lText->setWordWrap(true);
    lText->setAlignment(Qt::AlignCenter);
    lText->setStyleSheet(QStringLiteral("color: red;"));
    btnPost = new QPushButton(QStringLiteral("POST"), this);
    btnDontPost = new QPushButton(QStringLiteral("DON'T POST"), this);
    // Both buttons get the same look. The font is scaled from the button's own size, so it follows
    // the application font: 10 points become 14.
    for (QPushButton* button : {btnPost, btnDontPost}) {
        button->setMinimumSize(140, 44);
        QFont font = button->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.4);
        button->setFont(font);
    }
    vui::AssignMnemonics({btnPost, btnDontPost});
    // The refusing button is the default, so the dialog leans towards the answer that changes
    // nothing.
    btnDontPost->setDefault(true);
    connect(btnPost, &QPushButton::clicked, this, [this] { SetModalResult(vui::ModalResult::Ok); });
    connect(btnDontPost, &QPushButton::clicked, this, [this] { SetModalResult(vui::ModalResult::Cancel); });
    SetEscapeCancels(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(lText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPost);
    buttons->addWidget(btnDontPost);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    resize(460, 200);
}
