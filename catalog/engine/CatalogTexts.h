/*
 * Being inline, each constant is one object for the whole program, however many files include the
 * header. The security areas are QString objects, while UpdatingText is a plain compile-time char
 * array and not a QString.
 */
#pragma once
// Security areas and texts that several catalog windows share.
#include <QString>

namespace vcatalog {

inline const QString CatalogRight = QStringLiteral("Catalog");
inline const QString TaxRight = QStringLiteral("Tax Definitions");
inline const QString TemplatesRight = QStringLiteral("Templates");
inline const QString IngredientRight = QStringLiteral("Ingredient List");
inline const QString SupplierRight = QStringLiteral("Ingredient Suppliers");
inline const QString UnitRight = QStringLiteral("Units Of Measure");
inline const QString EventBarsRight = QStringLiteral("Event Bars");
inline const QString ContractsRight = QStringLiteral("Contracts");
inline constexpr char UpdatingText[] = "Please wait, updating quotes & orders . . .";

} // namespace vcatalog
