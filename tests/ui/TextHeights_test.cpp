/*
 * Checks TextHeights against Qt's own font metrics and counts how often it really measures. One
 * object goes through all the steps in order, so what each step expects depends on what the
 * earlier ones left remembered.
 */
#include "platform/ui/TextHeights.h"

#include <QFontMetrics>
#include <QRect>
#include <gtest/gtest.h>

namespace {

const int Wrapping = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The rectangle is 1 << 20 high, far more than the text needs, so only the width decides where
// lines break.
int Shaped(const QFont& font, int width, int flags, const QString& text)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 20), flags, text).height();
}

// A height is what the font metrics give, measured once; a change of font, width, flags or
// text is measured anew.
TEST(TextHeights, MeasuresEachFontWidthFlagsAndTextOnce)
{
    const QFont plain(QStringLiteral("DejaVu Sans"), 9);
    QFont bold = plain;
    bold.setBold(true);
    const QString text = QStringLiteral("Cocktail reception on the terrace, then dinner in the Orangery");
    const struct {
        const char* name;
        QFont font;
        int width;
        int flags;
        QString text;
        // False only for a combination met before. "first again" comes after five others and is
        // still known, so more than the latest result has to be kept.
        bool measured;
    } steps[] = {
        {"first", plain, 80, Wrapping, text, true},
        {"again", plain, 80, Wrapping, text, false},
        {"narrower", plain, 40, Wrapping, text, true},
        {"bold", bold, 80, Wrapping, text, true},
        {"unwrapped", plain, 80, Qt::AlignLeft, text, true},
        {"other text", plain, 80, Wrapping, text + QStringLiteral("!"), true},
        {"empty", plain, 80, Wrapping, QString(), true},
        {"first again", plain, 80, Wrapping, text, false},
    };
    vui::TextHeights heights;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Measured is a running total, so only its change over one call tells whether that call
        // measured.
        const quint64 before = heights.Measured();
        EXPECT_EQ(heights.Height(step.font, step.width, step.flags, step.text),
                  Shaped(step.font, step.width, step.flags, step.text));
        EXPECT_EQ(heights.Measured() - before, step.measured ? 1u : 0u);
    }
    EXPECT_GT(heights.Height(plain, 40, Wrapping, text), heights.Height(plain, 80, Wrapping, text));
}

} // namespace
