#pragma once

#include "platform/report/Band.h"
#include "platform/report/PageModel.h"
#include "platform/report/PageSetup.h"
#include "platform/report/PrintContext.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace vdb {
class Table;
}

namespace vrep {

class DataPipeline;
class Device;
class PreviewWindow;

// Raised at the end of every page of both passes.
struct PageEnd {
    int pageNumber = 0;
    int pageCount = 0; // 0 in the first pass
    bool lastPage = false;
    bool secondPass = false;
    int copy = 1;
};

// A report: its layout (page, bands, groups, components, sub-reports), the pipelines its layout
// names, and the run. The run makes two passes: the first counts the pages, the second generates
// them once per copy, in order, into a Document of draw commands that every device prints from.
class Report final {
public:
    Report();
    ~Report();

    PageSetup& PrinterSetup() { return m_setup; }
    const PageSetup& PrinterSetup() const { return m_setup; }
    // The pipeline whose records drive the detail band ("" : the detail prints once).
    const QString& DataPipelineName() const { return m_pipelineName; }
    void SetDataPipeline(const QString& name) { m_pipelineName = name; }
    // One pass leaves the page count unknown (0) and the last-page flag unset until the end.
    bool TwoPass() const { return m_twoPass; }
    void SetTwoPass(bool on) { m_twoPass = on; }

    // The window or form that holds the report; report fields look up its helpers among its children.
    QObject* Owner() const { return m_owner; }
    void SetOwner(QObject* owner) { m_owner = owner; }

    // Where the layout was loaded from when it is kept in a layouts table: the table (on the
    // layout's row) and the row's unique name; nullptr and "" otherwise.
    vdb::Table* TemplateTable() const { return m_templateTable; }
    const QString& TemplateName() const { return m_templateName; }
    void SetTemplate(vdb::Table* layouts, const QString& uniqueName)
    {
        m_templateTable = layouts;
        m_templateName = uniqueName;
    }

    // Bands; each kind but group bands at most once.
    Band& AddBand(BandKind kind);
    Band* FindBand(BandKind kind) const;
    Group& AddGroup(const QString& name, const QString& breakField);
    const std::vector<std::unique_ptr<Band>>& Bands() const { return m_bands; }
    const std::vector<std::unique_ptr<Group>>& Groups() const { return m_groups; }
    Component* FindComponent(const QString& name) const;
    // Drops bands, groups and components and puts the page back to its defaults.
    void ClearLayout();

    // The pipelines the layout names (not owned; a sub-report uses its main report's).
    void AddPipeline(DataPipeline& pipeline);
    void ClearPipelines();
    DataPipeline* FindPipeline(const QString& name) const;
    const std::vector<DataPipeline*>& Pipelines() const { return m_pipelines; }

    // Events of a run (the report window's copy names hang on these).
    std::function<void()> BeforePrint;
    std::function<void()> OnStartSecondPass;
    std::function<void(const PageEnd&)> OnEndPage;
    // Raised by the screen device (platform/preview) once its window is made.
    std::function<void(PreviewWindow&)> OnPreviewFormCreate;

    // Generates every page for the device type; the pipelines are back where they were after.
    Document Generate(DeviceType device = DeviceType::Screen);
    // The first pass alone: the number of pages of one copy.
    int CountPages(DeviceType device = DeviceType::Screen);
    // Generates for the device and hands it the pages.
    void Print(Device& device);

    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

private:
    PageSetup m_setup;
    QString m_pipelineName;
    bool m_twoPass = true;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<DataPipeline*> m_pipelines;
    QPointer<QObject> m_owner;
    vdb::Table* m_templateTable = nullptr;
    QString m_templateName;
};

} // namespace vrep
