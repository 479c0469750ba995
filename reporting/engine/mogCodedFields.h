#pragma once

#include "platform/report/TextComponent.h"

#include <QPointer>

class moxCodeList;

// A coded field: the description its code list gives the field's code.
class mogCodedField final : public vrep::TextComponent {
public:
    mogCodedField() : TextComponent(QStringLiteral("mogCodedField")) {}

    static QString ErrorText() { return QStringLiteral("**err**"); }

    QString Text(vrep::PrintContext& context) override;
    // Repeated codes compare by code, not by description.
    void StartRun(vrep::PrintContext& context) override;

protected:
    vrep::Piece Generate(vrep::PrintContext& context, const vrep::Slot& slot) override;

private:
    moxCodeList* CodeList(vrep::PrintContext& context);

    QPointer<moxCodeList> m_codeList;
    QString m_listField; // the data field the kept list belongs to
    bool m_listLooked = false;
};

// A logical field printed as one of two texts; null or unreadable values print the false text.
class mogLogicalField final : public vrep::TextComponent {
public:
    mogLogicalField();

    const QString& TrueText() const { return m_trueText; }
    void SetTrueText(const QString& text) { m_trueText = text; }
    const QString& FalseText() const { return m_falseText; }
    void SetFalseText(const QString& text) { m_falseText = text; }

    QString Text(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

private:
    QString m_trueText = QStringLiteral("yes");
    QString m_falseText = QStringLiteral("no");
};

// The phone number of one type of the record that owns the phones ("Transaction Number" of the
// report's main pipeline unless a pipeline and field are set).
class mogPhoneNumber final : public vrep::TextComponent {
public:
    mogPhoneNumber() : TextComponent(QStringLiteral("mogPhoneNumber")) {}

    int PhoneType() const { return m_phoneType; }
    void SetPhoneType(int type) { m_phoneType = type; }
    // The names of the layout editor's value list: the phone types in code order.
    static QStringList PhoneTypeNames(moxCodeList* phoneTypes);

    QString Text(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

private:
    int m_phoneType = 0;
};
