#pragma once

#include "platform/base/DateTime.h"
#include "platform/report/TextFit.h"

#include <QString>

namespace vrep {

class DataPipeline;
class Report;

// Where a report goes; the delimited-text quoting of the report fields reads it.
enum class DeviceType { Screen, Printer, Archive, Pdf, Jpeg, TextFile };
// PDF and JPEG pages are exports: the text components leave their texts unquoted there.
inline bool IsExportDevice(DeviceType type)
{
    return type == DeviceType::Pdf || type == DeviceType::Jpeg;
}

// What a component may ask while its report generates pages.
class PrintContext final {
public:
    explicit PrintContext(const Report& report) : m_report(report) {}

    const Report& MainReport() const { return m_report; }
    DataPipeline* FindPipeline(const QString& name) const;
    DeviceType Device() const { return m_device; }
    int PageNumber() const { return m_pageNumber; }
    int PageCount() const { return m_pageCount; } // 0 until the first pass has counted them
    bool SecondPass() const { return m_secondPass; }
    bool LastPage() const { return m_secondPass && m_pageNumber == m_pageCount; }
    int CopyNumber() const { return m_copy; }
    vbase::TDateTime PrintStarted() const { return m_started; }
    TextFitMemo& TextFits() { return m_textFits; }

    // The engine's.
    void SetDevice(DeviceType device) { m_device = device; }
    void SetPage(int number) { m_pageNumber = number; }
    void StartPass(bool second, int pageCount, int copy)
    {
        m_secondPass = second;
        m_pageCount = pageCount;
        m_copy = copy;
        m_pageNumber = 0;
    }
    void SetStarted(vbase::TDateTime started) { m_started = started; }

private:
    const Report& m_report;
    DeviceType m_device = DeviceType::Screen;
    int m_pageNumber = 0;
    int m_pageCount = 0;
    bool m_secondPass = false;
    int m_copy = 1;
    vbase::TDateTime m_started = 0;
    TextFitMemo m_textFits;
};

} // namespace vrep
