/*
 * Gives each shared field name one constant, so that a misspelt name fails to compile instead of
 * failing when the field is looked up by its text at run time.
 */
#pragma once
// Names of fields that many tables share, written once for every file that names them.
#include <QString>

namespace vfields {

inline const QString AttachedTo = QStringLiteral("Attached To");
inline const QString BookingNumber = QStringLiteral("Booking Number");
inline const QString CatalogShortName = QStringLiteral("Catalog Short Name");
inline const QString CustomerNumber = QStringLiteral("Customer Number");
inline const QString EffectiveDate = QStringLiteral("Effective Date");
// The text differs from the constant's name here: the field is "External Customer Id". The string
// is what has to match the table, so renaming a constant is harmless while editing its text points
// every user at another field.
inline const QString ExternalId = QStringLiteral("External Customer Id");
inline const QString IngredientShortName = QStringLiteral("Ingredient Short Name");
inline const QString OwnerTransactionNumber = QStringLiteral("Owner Transaction Number");
inline const QString RecipeShortName = QStringLiteral("Recipe Short Name");
inline const QString RoomShortName = QStringLiteral("Room Short Name");
inline const QString SupplierShortName = QStringLiteral("Supplier Short Name");
inline const QString TemplateShortName = QStringLiteral("Template Short Name");
inline const QString Title = QStringLiteral("Title");
inline const QString TransactionNumber = QStringLiteral("Transaction Number");
inline const QString UnitCost = QStringLiteral("Unit Cost");
inline const QString UnitName = QStringLiteral("Unit Name");

} // namespace vfields
