#pragma once

#include "platform/base/Variant.h"
#include "platform/report/TextComponent.h"

namespace vrep {

// A fixed text.
class Label : public TextComponent {
public:
    Label() : TextComponent(QStringLiteral("Label")) {}
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    QString Text(PrintContext& context) override;
    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

private:
    QString m_caption;
};

// A field of the current record through the display format.
class DataText : public TextComponent {
public:
    DataText() : TextComponent(QStringLiteral("DataText")) {}
    QString Text(PrintContext& context) override;

protected:
    explicit DataText(QString kind) : TextComponent(std::move(kind)) {}
};

// A memo field: word-wrapped and stretching, so a long text goes on over pages.
class DataMemo : public DataText {
public:
    DataMemo() : DataMemo(QStringLiteral("DataMemo")) {}

protected:
    explicit DataMemo(QString kind);
};

// Page numbers and the time of printing.
class SystemVariable : public TextComponent {
public:
    enum class Variable { PageNumber, PageCount, PageNofM, Date, Time, DateTime };
    SystemVariable() : TextComponent(QStringLiteral("SystemVariable")) {}
    Variable VariableType() const { return m_variable; }
    void SetVariable(Variable variable) { m_variable = variable; }
    QString Text(PrintContext& context) override;
    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

private:
    Variable m_variable = Variable::PageNumber;
};

// Whether a value counts as zero for "blank when zero".
bool IsZeroValue(const vbase::Variant& value);

} // namespace vrep
