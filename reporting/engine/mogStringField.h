#pragma once

#include "platform/report/TextComponents.h"

#include <QStringList>

// The parts of an address of lines: the lines (at least three), then city, state or province,
// postal code and country.
QStringList ParseAddress(const QString& address);

// A string field with the system's name form, address parts and suppression.
class mogStringField final : public vrep::DataText {
public:
    mogStringField() : DataText(QStringLiteral("mogStringField")) {}

    // "Surname\Given" prints "Given Surname".
    bool IsName() const { return m_isName; }
    void SetIsName(bool on) { m_isName = on; }
    bool SuppressZeroBlank() const { return m_suppressZeroBlank; }
    void SetSuppressZeroBlank(bool on) { m_suppressZeroBlank = on; }
    // 0 the entire address, 1 .. 7 entries of ParseAddress; only the "Address" field keeps one.
    int AddressPart() const { return m_addressPart; }
    void SetAddressPart(int part) { m_addressPart = part; }
    void SetDataField(const QString& field);
    static QStringList AddressPartNames();

    QString Text(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    bool TakesNoSpace(vrep::PrintContext& context, const QString& text) override;

private:
    bool m_isName = false;
    bool m_suppressZeroBlank = false;
    int m_addressPart = 0;
};
