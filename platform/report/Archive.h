#pragma once

#include "platform/report/Device.h"

#include <QByteArray>
#include <QString>

namespace vrep {

// Report archives (".raf"): the generated pages of a run, kept to preview or print again without
// the data. A binary format of our own: "VRAF", a version, the page setup, the pages and their
// draw commands, "END.". The reader checks every count and length against the bytes left, caps
// sizes, and refuses (FormatError) anything cut, damaged or of another version.
constexpr quint16 ArchiveVersion = 1;
constexpr qint64 MaxArchiveBytes = 512LL * 1024 * 1024;
constexpr int MaxArchivePages = 100000;
constexpr int MaxPageCommands = 1000000;

QByteArray WriteArchive(const Document& document);
Document ReadArchive(const QByteArray& bytes);
void SaveArchive(const Document& document, const QString& fileName);
Document LoadArchive(const QString& fileName);

class ArchiveDevice final : public Device {
public:
    explicit ArchiveDevice(QString fileName) : m_fileName(std::move(fileName)) {}
    DeviceType Type() const override { return DeviceType::Archive; }
    void Print(const Document& document) override { SaveArchive(document, m_fileName); }

private:
    QString m_fileName;
};

} // namespace vrep
