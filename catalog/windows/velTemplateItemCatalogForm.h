#pragma once

#include "catalog/windows/TemplateLineEditor.h"

#include <QString>

class TPriceListGrid;
class moxLookUpCombo;

// "Template Item From Catalog": a catalog item on a template with the line's own overrides. The
// item's texts, taxes and cost are shown read-only; choosing another item fills the line from it.
class TTemplateItemCatalogForm final : public vcatalog::TemplateLineEditor {
    Q_OBJECT
public:
    static constexpr int RequiredMessage = 5; // of clErrorsAndWarnings

    explicit TTemplateItemCatalogForm(QWidget* parent = nullptr);

    // The lookup's name differs from the one it held at entry: the line takes the item (ignoring
    // case on leaving the lookup, exactly at the close of its drop-down list).
    void ItemChosen(bool ignoringCase);

    moxTable* Catalog = nullptr;
    moxLookUpCombo* cbCatalogItem = nullptr;
    QWidget* ItemPanel = nullptr;
    TPriceListGrid* Prices = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LineLoaded() override;
    void EvaluateItem();
    QString LineItem() const;

    QString m_rememberedItem;
};
