/*
 * Fills a combo box with the package pricing choices and selects among them by code. A code
 * without a list entry is shown through an extra entry flagged under UnlistedRole, and both
 * functions go by that flag to tell it from listed ones.
 */
#include "orders/windows/PackagePricingCombo.h"

#include "orders/engine/velPricePerPersonAllocation.h"

#include <QComboBox>
#include <vector>

namespace {

// Marks the entry made for a code the list lacks.
constexpr int UnlistedRole = Qt::UserRole + 1;

bool IsUnlisted(const QComboBox& combo, int position)
{
    return position >= 0 && combo.itemData(position, UnlistedRole).toBool();
}

} // namespace

void ReloadPackagePricingList(QComboBox& combo)
{
    // clear() drops the items with their data, so the selection is read first.
    const int current = combo.currentIndex();
    const QString selected = current >= 0 ? combo.currentText() : QString();
    const bool unlisted = IsUnlisted(combo, current);
    const int code = current >= 0 ? combo.itemData(current).toInt() : 0;
    std::vector<PackagePricingChoice> choices;
    FillPackagePricingList(choices);
    combo.clear();
    for (const PackagePricingChoice& choice : choices)
        combo.addItem(choice.text, choice.code);
    // An unlisted code goes back by code and so lands on a regular entry once the list has one.
    if (unlisted)
        SelectPackagePricing(combo, code);
    else
        combo.setCurrentIndex(selected.isNull() ? -1 : combo.findText(selected, Qt::MatchExactly));
}

void SelectPackagePricing(QComboBox& combo, int code)
{
    int position = combo.findData(code);
    if (position < 0) {
        // Counting down keeps the positions still to come valid while entries are removed.
        for (int entry = combo.count() - 1; entry >= 0; --entry) {
            if (IsUnlisted(combo, entry))
                combo.removeItem(entry);
        }
        const PackagePricingChoice choice = UnlistedPackagePricingChoice(code);
        combo.addItem(choice.text, choice.code);
        position = combo.count() - 1;
        combo.setItemData(position, true, UnlistedRole);
    }
    combo.setCurrentIndex(position);
}
