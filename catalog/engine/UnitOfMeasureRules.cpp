/*
 * Holds the decisions behind a unit's six related-unit choices and the flag that asks for recipe
 * costs to be recalculated. For a choice, UnitChoiceSystem gives the system to list,
 * UnitChoiceEnabled says whether it applies, and UnitChoiceList reads the names from the table.
 * UnitCostFlag needs Loaded first, because its other methods judge a change by the state
 * remembered there.
 */
#include "catalog/engine/UnitOfMeasureRules.h"

#include "catalog/engine/RecipeCosting.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace vcatalog {

QString UnitChoiceField(UnitChoice choice)
{
    switch (choice) {
    case UnitChoice::Smaller: return QStringLiteral("Smaller Unit");
    case UnitChoice::Larger: return QStringLiteral("Larger Unit");
    case UnitChoice::Metric: return QStringLiteral("Equivalent Metric Unit");
    case UnitChoice::US: return QStringLiteral("Equivalent US Unit");
    case UnitChoice::Imperial: return QStringLiteral("Equivalent Imperial Unit");
    case UnitChoice::Avoirdupois: return QStringLiteral("Equivalent Avoir du Pois");
    }
    return {};
}

int UnitChoiceSystem(UnitChoice choice, int measureType, int ownSystem)
{
    switch (choice) {
    case UnitChoice::Smaller:
    case UnitChoice::Larger: return ownSystem;
    case UnitChoice::Metric: return MetricSystem;
    case UnitChoice::US: return USSystem;
    // Imperial volume units are kept under a system code of their own, so the measure type decides
    // which of the two is listed.
    case UnitChoice::Imperial: return measureType == VolumeType ? ImperialVolumeSystem : ImperialSystem;
    case UnitChoice::Avoirdupois: return AvoirdupoisSystem;
    }
    return ownSystem;
}

bool UnitChoiceEnabled(UnitChoice choice, int measureType, int system)
{
    switch (choice) {
    case UnitChoice::Smaller:
    case UnitChoice::Larger: return true;
    // An equivalent in the unit's own system is pointless, so each equivalent is disabled there;
    // counts have no equivalents at all.
    case UnitChoice::Metric: return measureType != CountsType && system != MetricSystem;
    case UnitChoice::US: return measureType == VolumeType && system != USSystem;
    case UnitChoice::Imperial:
        return (measureType == VolumeType && system != ImperialVolumeSystem) ||
               (measureType == LengthType && system != ImperialSystem);
    case UnitChoice::Avoirdupois: return measureType == WeightType && system != AvoirdupoisSystem;
    }
    return false;
}

bool UnitChoiceMovesCost(UnitChoice choice)
{
    return choice == UnitChoice::Metric || choice == UnitChoice::US || choice == UnitChoice::Avoirdupois;
}

QStringList UnitChoiceList(vdb::Table& units, int measureType, int system, const QString& ownName)
{
    QStringList names{QString::fromLatin1(NoUnit)};
    units.SetIndexName(QStringLiteral("by System Of Measure"));
    units.SetRange({system}, {system});
    for (units.First(); !units.Eof(); units.Next()) {
        const QString name = Text(units, QStringLiteral("Unit Name"));
        // Skips blank names, the unit itself and units of another measure type, since the range
        // narrows by system only.
        if (name.isEmpty() || name.compare(ownName, Qt::CaseInsensitive) == 0 ||
            units.FieldByName(QStringLiteral("Measure Type")).AsInteger() != measureType)
            continue;
        names << name;
    }
    // Only the range is lifted; the index chosen above stays in force for the caller.
    units.CancelRange();
    return names;
}

void UnitCostFlag::Loaded(double baseUnits, bool existing)
{
    m_baseUnits = baseUnits;
    m_existing = existing;
}

void UnitCostFlag::TypeOrSystemChanged()
{
    // Once set, the flag stays set until Clear; a unit entered as new never sets it.
    m_set = m_set || m_existing;
}

void UnitCostFlag::Chosen(UnitChoice choice)
{
    m_set = m_set || (m_existing && UnitChoiceMovesCost(choice));
}

void UnitCostFlag::Posted(double baseUnits)
{
    // Loaded with 8 and posted with 10, an existing unit sets the flag, and posting 8 again
    // doesn't take that back.
    if (m_existing && baseUnits != m_baseUnits)
        m_set = true;
    m_baseUnits = baseUnits;
}

} // namespace vcatalog
