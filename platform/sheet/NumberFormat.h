#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace vsheet {

// A cell's number format: "General", or one section of digit placeholders such as "0", "#,0",
// "0.00", "#,##0.00", "0%", "0.0%", optionally led by "$". "0" always shows a digit, "#" only
// a significant one, "," in the whole part groups thousands. Halves round away from zero.
class NumberFormat final {
public:
    static constexpr QStringView General = u"General";

    // nullopt for anything outside the forms above.
    static std::optional<NumberFormat> Parse(QStringView pattern);
    QString Apply(double number) const;
    // The pattern as cells keep it ("general" becomes "General").
    const QString& Pattern() const { return m_pattern; }

private:
    QString m_pattern;
    bool m_general = true;
    bool m_currency = false;
    bool m_grouping = false;
    bool m_percent = false;
    bool m_point = false;
    int m_minWholeDigits = 0;
    int m_minDecimals = 0;
    int m_maxDecimals = 0;
};

} // namespace vsheet
