#pragma once

#include "platform/preview/ArchiveReader.h"
#include "platform/ui/Form.h"

class QLabel;
class QToolBar;
class QToolButton;
namespace vrep {
class PageSpinner;
class PageViewer;
} // namespace vrep

// Reprinta's window: opens a report archive, shows its pages, previews and prints them. It needs
// neither the data nor a database.
class TRAFPrinter final : public vui::Form {
    Q_OBJECT
public:
    static constexpr char ProgramName[] = "Reprinta";
    static constexpr char NoFileText[] = "Select A File To Print";

    explicit TRAFPrinter(QWidget* parent = nullptr);
    ~TRAFPrinter() override;

    // The start with the program's parameters: the archive the first one names is opened.
    void Start(const QStringList& parameters);
    // False, with the window as it was, when the file cannot be read.
    bool OpenArchive(const QString& fileName);
    void OpenBtnClick();
    void PreviewBtnClick();
    void PrintBtnClick();
    void ExitBtnClick();

    QLabel* Label1 = nullptr;
    vrep::PageSpinner* Spinner = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* OpenBtn = nullptr;
    QToolButton* PreviewBtn = nullptr;
    QToolButton* PrintBtn = nullptr;
    QToolButton* ExitBtn = nullptr;
    vrep::PageViewer* ppViewer1 = nullptr;
    vrep::ArchiveReader ppArchiveReader1;
    vrep::ArchiveFileDialog OpenDialog1;

private:
    QToolButton* AddButton(const QString& caption, const QString& tip, int picture, const QKeySequence& key,
                           void (TRAFPrinter::*click)());
    void PrintTo(vrep::DeviceType type);
};
